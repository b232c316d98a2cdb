#include "BinaryFile.h"

#include "Errors.h"
#include "Folders.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
const char* const kNotRegular = "it is not a regular file";
const char* const kTooLarge = "the file is too large to be one of ours";

// Why a write, flush or fsync with errno cleared before it failed. A write
// cut short leaves Qt no reason to give ("Unknown error"); the system's is
// in errno then.
std::string writeFailure(const QFileDevice& file) {
    return errno != 0 ? std::strerror(errno) : file.errorString().toStdString();
}

// A file made read-only says "do not change this": it is never replaced,
// even where its folder would allow it. Root may write any file, so for root
// (as for anyone) a file that nobody may write counts as read-only.
void refuseReadOnly(const QByteArray& path, const struct stat& status) {
    if (::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0) throw IOError(std::strerror(errno));
    if ((status.st_mode & 0222) == 0) throw IOError(std::strerror(EACCES));
}

// The new file takes the old one's permissions, and its owner and group
// where the system lets this user give them (others keep the writer's).
void keepModeAndOwner(int fd, const struct stat& old) {
    // Root gives both; a member of the file's group gives that one.
    [[maybe_unused]] const bool owned =
        ::fchown(fd, old.st_uid, old.st_gid) == 0 || ::fchown(fd, uid_t(-1), old.st_gid) == 0;
    // After the owner: a change of owner clears the set-ID bits.
    [[maybe_unused]] const int set = ::fchmod(fd, old.st_mode & 07777);
}

// A rename lives in its folder: until the folder is on disk too, a power
// loss can bring the old file back, or lose a new one. A failure here is not
// reported: the file is already in place with its bytes on disk, and some
// file systems cannot sync a folder at all.
void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    [[maybe_unused]] const int synced = ::fsync(fd);
    ::close(fd);
}
}  // namespace

std::int32_t BinaryReader::readInt32() {
    if (remaining() < 4) throw IOError("unexpected end of data");
    const auto* p = reinterpret_cast<const unsigned char*>(data_.constData() + pos_);
    pos_ += 4;
    const std::uint32_t v =
        (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
    return static_cast<std::int32_t>(v);
}

QByteArray BinaryReader::readBytes(qint64 count) {
    if (count < 0 || count > remaining()) throw IOError("unexpected end of data");
    QByteArray out = data_.mid(pos_, count);
    pos_ += count;
    return out;
}

QString BinaryReader::readPString() {
    if (remaining() < 1) throw IOError("unexpected end of data");
    const int length = static_cast<unsigned char>(data_.at(pos_));
    ++pos_;
    const QByteArray bytes = readBytes(length);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) return QString::fromLatin1(bytes);
    return text;
}

void BinaryWriter::writeInt32(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    data_.append(bytes, 4);
}

void BinaryWriter::writePString(const QString& text) {
    const QByteArray bytes = BinaryFile::utf8Fitting(text, 255);
    data_.append(char(bytes.size()));
    data_.append(bytes);
}

namespace BinaryFile {
QByteArray utf8Fitting(const QString& text, int maxBytes) {
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= maxBytes) return bytes;
    int cut = maxBytes;
    // Step back over continuation bytes so no character is split.
    while (cut > 0 && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80) --cut;
    return bytes.left(cut);
}

QByteArray readDataFile(const QString& path, qint64 maxBytes) {
    const QFileInfo info(path);
    if (!info.isFile()) throw IOError(kNotRegular);
    if (info.size() > maxBytes) throw IOError(kTooLarge);
    // Opened without waiting and looked at again through the open handle: a
    // pipe put in the file's place since the look above must not block.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw IOError(std::strerror(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw IOError(kNotRegular);
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw IOError(file.errorString().toStdString());
    }
    // One byte more than allowed tells a file that grew since from one that fits.
    QByteArray data = file.read(maxBytes + 1);
    if (file.error() != QFile::NoError) throw IOError(file.errorString().toStdString());
    if (data.size() > maxBytes) throw IOError(kTooLarge);
    return data;
}

void writeAtomically(const QString& path, const QByteArray& data) {
    const QByteArray encoded = QFile::encodeName(path);
    struct stat old {};
    const bool replacing = ::stat(encoded.constData(), &old) == 0;
    if (replacing) refuseReadOnly(encoded, old);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw IOError(file.errorString().toStdString());
    // Qt 6.4's commit() renames the new file into place even when the flush
    // inside it failed (a full disk leaves it empty). So the bytes are put on
    // disk and checked here first; on any failure the new file is dropped
    // and the old one was never touched.
    auto fail = [&file](const std::string& reason) {
        file.cancelWriting();
        throw IOError(reason);
    };
    errno = 0;
    if (file.write(data) != data.size() || !file.flush() || file.error() != QFileDevice::NoError)
        fail(writeFailure(file));
    // Before commit() the handle is the new file's.
    if (replacing) keepModeAndOwner(file.handle(), old);
    if (::fsync(file.handle()) != 0) fail(writeFailure(file));
    if (!file.commit()) throw IOError(file.errorString().toStdString());
    // Through a link, the file replaced is the one it names.
    const QString placed = QFileInfo(path).canonicalFilePath();
    syncFolder(QFileInfo(placed.isEmpty() ? path : placed).absolutePath());
}

bool writeNewFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    // Created exclusively (O_CREAT | O_EXCL): a link by that name fails too.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        const QFileInfo there(path);
        if (there.exists() || there.isSymLink()) return false;
        throw IOError(file.errorString().toStdString());
    }
    // On disk before the program goes on, as it may be about to end.
    errno = 0;
    const bool written = file.write(data) == data.size() && file.flush() && ::fsync(file.handle()) == 0;
    if (!written) {
        const std::string reason = writeFailure(file);
        file.close();
        file.remove();
        throw IOError(reason);
    }
    file.close();
    syncFolder(QFileInfo(path).absolutePath());
    return true;
}

void replaceAtomically(const QString& path, const QByteArray& data) {
    const QFileInfo info(path);
    if (!info.isSymLink()) {
        writeAtomically(path, data);
        return;
    }
    // QSaveFile would write to the link's target. The new file is made beside
    // the link under a name of its own and renamed over it: rename(2) replaces
    // the link itself.
    QString beside;
    do {
        beside = info.absolutePath() + "/.brindlecot-" + QString::number(QRandomGenerator::global()->generate64(), 16);
    } while (Folders::taken(beside));
    writeAtomically(beside, data);
    if (std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        QFile::remove(beside);
        throw IOError(std::strerror(error));
    }
    syncFolder(info.absolutePath());
}
}  // namespace BinaryFile
