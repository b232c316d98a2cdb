#include "LegacyMigration.h"

#include "App.h"
#include "BinaryFile.h"
#include "Dialogs.h"
#include "Errors.h"
#include "Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {
// The paths of the items named so far; far more than any old layout held.
constexpr qint64 kLargestReportedFile = 1024 * 1024;

QString& baseOverride() {
    static QString base;
    return base;
}

QString sectionsFolder() { return Folders::documents() + "/Brindlecot/Sections"; }

// Every entry, hidden ones included, as the file system spells it, taken
// once before a pass starts so that the pass's own renames and moves never
// change what it visits. Qt's own listing leaves out names that are not
// UTF-8, and those too must be seen to be reported.
QList<QByteArray> entries(const QString& folder) {
    QList<QByteArray> names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") names << name;
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool isVisible(const QByteArray& name) { return !name.startsWith('.'); }

QByteArray rawPath(const QString& folder, const QByteArray& name) { return QFile::encodeName(folder) + "/" + name; }

// Locked is the owner's write bit cleared. A symbolic link has no bits of
// its own: changing them would change its target, wherever that lies.
void unlock(const QByteArray& path) {
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0 || S_ISLNK(status.st_mode)) return;
    if (!(status.st_mode & S_IWUSR)) ::chmod(path.constData(), (status.st_mode & 07777) | S_IWUSR);
}

// A rename that never replaces an existing item and never copies across
// devices: the item either arrives whole or stays where it is. Returns 0,
// or the reason as an errno value (EEXIST when the place is taken).
int moveWithoutReplacing(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // File systems without the no-replace flag: look first.
    if (Folders::taken(to)) return EEXIST;
    return std::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}

// Why a symbolic link may not go to `folder`, or "" when it may: it must
// still lead to the same item from there. A relative link moved elsewhere
// would point nowhere, or at something else.
QString linkProblem(const QString& link, const QString& folder) {
    const QString leadsTo = QFileInfo(link).canonicalFilePath();
    if (leadsTo.isEmpty()) return "it is a symbolic link to nothing";
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(QFile::encodeName(link).constData(), buffer, sizeof buffer);
    if (length < 0) return QString::fromLocal8Bit(std::strerror(errno));
    const QString target = QFile::decodeName(QByteArray(buffer, int(length)));
    const QString fromThere = QDir::isAbsolutePath(target) ? target : folder + "/" + target;
    if (QFileInfo(fromThere).canonicalFilePath() == leadsTo) return {};
    return "it is a symbolic link that would lead nowhere from " + folder;
}

QString moveProblem(int error, const QString& folder) {
    if (error == EEXIST || error == ENOTEMPTY) return folder + " already holds an item of that name";
    return QString::fromLocal8Bit(std::strerror(error));
}

QSet<QString> readReported() {
    QSet<QString> paths;
    const QString path = LegacyMigration::reportedPath();
    if (!QFileInfo::exists(path)) return paths;
    try {
        BinaryReader reader(BinaryFile::readDataFile(path, kLargestReportedFile));
        while (!reader.atEnd()) paths.insert(QString::fromUtf8(reader.readBytes(reader.readInt32())));
    } catch (const IOError&) {
        // Damaged or not ours: what was read whole still counts.
    }
    return paths;
}
}  // namespace

LegacyMigration::LegacyMigration(QString base) : base_(std::move(base)) {}

QString LegacyMigration::defaultBase() { return baseOverride().isEmpty() ? Folders::bundleContents() : baseOverride(); }

void LegacyMigration::setDefaultBaseForTests(const QString& base) { baseOverride() = base; }

QString LegacyMigration::markerPath() { return Folders::preferences() + "/.Update_brc"; }

QString LegacyMigration::reportedPath() { return Folders::preferences() + "/.Brindlecot left behind"; }

void LegacyMigration::leave(const QString& path, const QString& reason) { leftBehind_.append({path, reason}); }

void LegacyMigration::UpdateBRC() {
    try {
        if (QFileInfo::exists(markerPath())) return;
        const QString folder = base_ + "/Sections";
        if (!QFileInfo(folder).isDir()) return;
        const QList<QByteArray> items = entries(folder);
        if (items.isEmpty()) return;
        const QString destination = sectionsFolder();
        bool allRenamed = true;
        for (const QByteArray& raw : items) {
            unlock(rawPath(folder, raw));
            if (!isVisible(raw) || raw.right(3).toLower() == "brc") continue;
            if (!raw.isValidUtf8()) {
                // Named by the moving pass, which leaves it where it is.
                allRenamed = false;
                continue;
            }
            const QString name = QString::fromUtf8(raw);
            const QString renamed = name.section('.', 0, 0) + ".brc";
            // Renaming onto a name already used where the files are going
            // would only turn one clash into another at the next start.
            int error =
                Folders::taken(folder + "/" + renamed) || Folders::taken(destination + "/" + renamed) ? EEXIST : 0;
            if (!error) error = moveWithoutReplacing(folder + "/" + name, folder + "/" + renamed);
            if (error) {
                leave(folder + "/" + name, error == EEXIST ? "its new name " + renamed + " is taken"
                                                           : QString::fromLocal8Bit(std::strerror(error)));
                unrenamed_.insert(raw);
                allRenamed = false;
            }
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
    const QString sections = sectionsFolder();
    QDir().mkpath(sections);
    if (!QFileInfo(sections).isDir()) {
        Dialogs::instance().message("Error in Move. Unable to create folder.");
        return;
    }
    const QList<QByteArray> items = entries(folder);
    if (items.isEmpty()) return;
    for (auto raw = items.crbegin(); raw != items.crend(); ++raw) {
        unlock(rawPath(folder, *raw));
        if (!isVisible(*raw) || unrenamed_.contains(*raw)) continue;
        const QString name = QString::fromUtf8(*raw);
        const QString path = folder + "/" + name;
        if (!raw->isValidUtf8()) {
            leave(path, "its name is not UTF-8, and Brindlecot cannot open it by that name");
            continue;
        }
        if (QFileInfo(path).isSymLink()) {
            const QString problem = linkProblem(path, sections);
            if (!problem.isEmpty()) {
                leave(path, problem);
                continue;
            }
        }
        if (const int error = moveWithoutReplacing(path, sections + "/" + name)) leave(path, moveProblem(error, sections));
    }
    // Only an empty folder goes: whatever stayed behind keeps it.
    QDir().rmdir(folder);
}

void LegacyMigration::MoveHistory() {
    const QString legacy = base_ + "/History";
    const QFileInfo item(legacy);
    // A file, or a link that may have led to one.
    if (!item.isFile() && !(item.isSymLink() && !item.exists())) return;
    const QString folder = Folders::applicationSupport() + "/Brindlecot";
    QDir().mkpath(folder);
    if (!QFileInfo(folder).isDir()) return;
    if (item.isSymLink()) {
        const QString problem = linkProblem(legacy, folder);
        if (!problem.isEmpty()) {
            leave(legacy, problem);
            return;
        }
    }
    if (const int error = moveWithoutReplacing(legacy, folder + "/History")) leave(legacy, moveProblem(error, folder));
}

void LegacyMigration::reportLeftBehind() {
    const QString record = reportedPath();
    if (leftBehind_.isEmpty()) {
        // All moved: an item that stays behind later is news again.
        if (QFileInfo(record).isFile()) QFile::remove(record);
        return;
    }
    const QSet<QString> reported = readReported();
    QSet<QString> now;
    QStringList lines;
    for (const LeftBehind& item : leftBehind_) {
        now.insert(item.path);
        if (!reported.contains(item.path)) lines << item.path + "\n    " + item.reason + ".";
    }
    if (now != reported) {
        BinaryWriter writer;
        for (const LeftBehind& item : leftBehind_) {
            const QByteArray path = item.path.toUtf8();
            writer.writeInt32(path.size());
            writer.writeBytes(path);
        }
        // Not recorded: the same items are named again at the next start.
        try {
            QDir().mkpath(Folders::preferences());
            BinaryFile::writeAtomically(record, writer.data());
        } catch (const IOError&) {
        }
    }
    if (lines.isEmpty()) return;
    Dialogs::instance().message(
        "Some files from an older Brindlecot could not be moved into place and were left where they are:\n\n" +
        lines.join("\n\n") +
        "\n\nBrindlecot tries them again at every start and moves each one as soon as it can; this message does "
        "not name them again.");
}
