#include "LegacyMigration.h"

#include "App.h"
#include "BinaryFile.h"
#include "Dialogs.h"
#include "Errors.h"
#include "Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace {
QString& baseOverride() {
    static QString base;
    return base;
}

// Every entry, hidden ones included, taken once before a pass starts so
// that the pass's own renames and moves never change what it visits.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool isVisible(const QString& name) { return !name.startsWith('.'); }

// Locked is the owner's write bit cleared. A symbolic link has no bits of
// its own: changing them would change its target, wherever that lies.
void unlock(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink()) return;
    const QFile::Permissions permissions = QFile::permissions(path);
    if (!(permissions & QFile::WriteOwner)) QFile::setPermissions(path, permissions | QFile::WriteOwner);
}

// A rename that never replaces an existing item and never copies across
// devices: the item either arrives whole or stays where it is.
bool moveWithoutReplacing(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the no-replace flag: look first.
    const QFileInfo existing(to);
    if (existing.exists() || existing.isSymLink()) return false;
    return std::rename(source.constData(), target.constData()) == 0;
}
}  // namespace

LegacyMigration::LegacyMigration(QString base) : base_(std::move(base)) {}

QString LegacyMigration::defaultBase() { return baseOverride().isEmpty() ? Folders::bundleContents() : baseOverride(); }

void LegacyMigration::setDefaultBaseForTests(const QString& base) { baseOverride() = base; }

QString LegacyMigration::markerPath() { return Folders::preferences() + "/.Update_brc"; }

void LegacyMigration::UpdateBRC() {
    try {
        if (QFileInfo::exists(markerPath())) return;
        const QString folder = base_ + "/Sections";
        if (!QFileInfo(folder).isDir()) return;
        const QStringList items = entries(folder);
        if (items.isEmpty()) return;
        bool allRenamed = true;
        for (const QString& name : items) {
            const QString path = folder + "/" + name;
            unlock(path);
            if (!isVisible(name) || name.right(3).compare("brc", Qt::CaseInsensitive) == 0) continue;
            if (!moveWithoutReplacing(path, folder + "/" + name.section('.', 0, 0) + ".brc")) allRenamed = false;
        }
        // An item left unrenamed is tried again at the next start.
        if (!allRenamed) return;
        QDir().mkpath(Folders::preferences());
        BinaryWriter marker;
        marker.writeInt32(App::instance().MajorVersion);
        marker.writePString("Updated to brc.");
        BinaryFile::writeAtomically(markerPath(), marker.data());
    } catch (const OutOfBoundsError&) {
        Dialogs::instance().message("Out Of Bounds Exception error in UpdateBRC");
    } catch (const std::exception&) {
        Dialogs::instance().message("An unknown error has occured in UpdateBRC.");
    }
}

void LegacyMigration::MoveFiles() {
    const QString folder = base_ + "/Sections";
    if (!QFileInfo(folder).isDir()) return;
    const QString sections = Folders::documents() + "/Brindlecot/Sections";
    QDir().mkpath(sections);
    if (!QFileInfo(sections).isDir()) {
        Dialogs::instance().message("Error in Move. Unable to create folder.");
        return;
    }
    const QStringList items = entries(folder);
    if (items.isEmpty()) return;
    for (auto name = items.crbegin(); name != items.crend(); ++name) {
        const QString path = folder + "/" + *name;
        unlock(path);
        if (isVisible(*name)) moveWithoutReplacing(path, sections + "/" + *name);
    }
    // Only an empty folder goes: whatever stayed behind keeps it.
    QDir().rmdir(folder);
}

void LegacyMigration::MoveHistory() {
    const QString legacy = base_ + "/History";
    if (!QFileInfo(legacy).isFile()) return;
    const QString folder = Folders::applicationSupport() + "/Brindlecot";
    QDir().mkpath(folder);
    if (!QFileInfo(folder).isDir()) return;
    moveWithoutReplacing(legacy, folder + "/History");
}
