// The window size kept per History entry.
#include "WindowSize.h"

#include "BinaryFile.h"
#include "Errors.h"
#include "Folders.h"
#include "ReaderLink.h"

#include <QDir>
#include <QFileInfo>

namespace {
// A settings file is 12 bytes; one far larger is not ours.
constexpr qint64 kLargestSettingsFile = 4096;

// The name comes from data (a document's name): only a plain file name may
// name a file in the settings folder.
QString settingsFile(const QString& name) {
    if (!Folders::isPlainFileName(name)) return {};
    return Folders::preferences() + "/Brindlecot Settings/" + name;
}
}  // namespace

WindowSize::WindowSize(ReaderLink& reader) : reader_(reader) { claim(this); }

WindowSize::~WindowSize() { release(this); }

void WindowSize::SaveWindow(const QString& name, int width, int height, int fontIndex) {
    const QString path = settingsFile(name);
    if (path.isEmpty()) return;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return;
    // Only a regular file is ever replaced.
    const QFileInfo existing(path);
    if (existing.isSymLink() || (existing.exists() && !existing.isFile())) return;
    BinaryWriter writer;
    writer.writeInt32(width);
    writer.writeInt32(height);
    writer.writeInt32(fontIndex);
    // The sizes are a cache: a failed write costs nothing but the size.
    try {
        BinaryFile::writeAtomically(path, writer.data());
    } catch (const IOError&) {
    }
}

void WindowSize::GetWindow(const QString& name) {
    const QString path = settingsFile(name);
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    QByteArray data;
    try {
        data = BinaryFile::readDataFile(path, kLargestSettingsFile);
    } catch (const IOError&) {
        return;
    }
    if (data.size() < 8) return;
    BinaryReader reader(data);
    const int width = reader.readInt32();
    const int height = reader.readInt32();
    if (width <= 0 || height <= 0) return;
    reader_.resizeByProgram(width, height);
}
