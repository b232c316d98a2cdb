/*
 * Finds the user's standard folders through QStandardPaths with a home-relative fallback, and
 * places the program's resources and helpers relative to the executable's folder, choosing the
 * build-tree or installed layout by one marker-file check kept for the whole run.
 */
#include "Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// An empty writable location falls back to home plus the given name: home "/h" and "Music" give
// "/h/Music".
QString location(QStandardPaths::StandardLocation loc, const char* fallback) {
    QString path = QStandardPaths::writableLocation(loc);
    if (path.isEmpty()) path = QDir::homePath() + "/" + fallback;
    return path;
}
}  // namespace

namespace Folders {
QString documents() { return location(QStandardPaths::DocumentsLocation, "Documents"); }
QString applicationSupport() { return location(QStandardPaths::GenericDataLocation, ".local/share"); }
QString preferences() { return location(QStandardPaths::GenericConfigLocation, ".config"); }
QString music() { return location(QStandardPaths::MusicLocation, "Music"); }
QString binDir() { return QCoreApplication::applicationDirPath(); }
QString bundleContents() { return QDir::cleanPath(binDir() + "/.."); }

bool inBuildTree() {
    // A function-local static: the marker is looked for once, so adding or removing it later
    // changes nothing.
    static const bool marked = QFileInfo(buildTreeMarker()).isFile();
    return marked;
}

QString buildTreeMarker() { return bundleContents() + "/brindlecot-build-tree"; }

QString bundleResources() { return bundleContents() + (inBuildTree() ? "/Resources" : "/share/brindlecot/Resources"); }

QString helperProgram(const QString& name) {
    return (inBuildTree() ? binDir() : bundleContents() + "/libexec/brindlecot") + "/" + name;
}

void ensureBaseFolders() {
    for (const QString& dir : {documents(), applicationSupport(), preferences(), music()}) QDir().mkpath(dir);
}

bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains(QChar(0));
}

bool taken(const QString& path) {
    const QFileInfo item(path);
    // exists() follows links and is false for a dangling one, which isSymLink still catches.
    return item.exists() || item.isSymLink();
}
}  // namespace Folders
