#include "Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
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
QString bundleResources() { return bundleContents() + "/Resources"; }

void ensureBaseFolders() {
    for (const QString& dir : {documents(), applicationSupport(), preferences(), music()}) QDir().mkpath(dir);
}

bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains(QChar(0));
}

bool taken(const QString& path) {
    const QFileInfo item(path);
    return item.exists() || item.isSymLink();
}
}  // namespace Folders
