#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

// The record encoding shared by every data file: Int32 is signed big-endian,
// PString is one length byte followed by that many bytes of UTF-8 text.
class BinaryReader {
public:
    explicit BinaryReader(QByteArray data) : data_(std::move(data)) {}
    // Reads throw IOError when the data ends before the value does.
    std::int32_t readInt32();
    QString readPString();
    QByteArray readBytes(qint64 count);
    bool atEnd() const { return pos_ >= data_.size(); }
    qint64 remaining() const { return data_.size() - pos_; }
    qint64 position() const { return pos_; }

private:
    QByteArray data_;
    qint64 pos_ = 0;
};

class BinaryWriter {
public:
    void writeInt32(std::int32_t value);
    // Longer texts are cut at a character boundary to fit 255 bytes.
    void writePString(const QString& text);
    void writeBytes(const QByteArray& bytes) { data_.append(bytes); }
    const QByteArray& data() const { return data_; }

private:
    QByteArray data_;
};

namespace BinaryFile {
// Reads one of the program's data files: a regular file only (a pipe would
// block, a folder fail) of at most `maxBytes`; else throws IOError saying why.
QByteArray readDataFile(const QString& path, qint64 maxBytes);
// Replaces the file atomically: the old file stays until the new one is
// complete, which then takes its permissions (and owner where it can). A
// read-only file is not replaced ("Permission denied"), whoever runs this.
// Throws IOError with the system's reason on failure.
void writeAtomically(const QString& path, const QByteArray& data);
// The same, except that a symbolic link at `path` is itself replaced by the
// new file: nothing is written where it points.
void replaceAtomically(const QString& path, const QByteArray& data);
// Writes a file that is not there yet, by a name that nothing holds (not
// even a link, so nothing is written where one points). False, with nothing
// written, when the name is taken; throws IOError with the system's reason
// on any other failure, leaving no part of the file behind.
bool writeNewFile(const QString& path, const QByteArray& data);
// UTF-8 cut at a character boundary so that it fits in `maxBytes`.
QByteArray utf8Fitting(const QString& text, int maxBytes);
}  // namespace BinaryFile
