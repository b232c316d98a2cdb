// The window size kept per History entry.
#include "Brindlecot.h"

#include "BinaryFile.h"
#include "Errors.h"
#include "Folders.h"
#include "HandlerGuard.h"
#include "Menu.h"
#include "subTextArea.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace {
constexpr int kResizeSettleMs = 500;

// The name comes from data (a document's name): only a plain file name may
// name a file in the settings folder.
QString settingsFile(const QString& name) {
    if (!Folders::isPlainFileName(name)) return {};
    return Folders::preferences() + "/Brindlecot Settings/" + name;
}
}  // namespace

void Brindlecot::SaveWindow(const QString& name, int width, int height) {
    const QString path = settingsFile(name);
    if (path.isEmpty()) return;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return;
    // Only a regular file is ever replaced.
    const QFileInfo existing(path);
    if (existing.isSymLink() || (existing.exists() && !existing.isFile())) return;
    BinaryWriter writer;
    writer.writeInt32(width);
    writer.writeInt32(height);
    writer.writeInt32(LastFontUsed);
    // The sizes are a cache: a failed write costs nothing but the size.
    try {
        BinaryFile::writeAtomically(path, writer.data());
    } catch (const IOError&) {
    }
}

void Brindlecot::GetWindow(const QString& name) {
    const QString path = settingsFile(name);
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    QByteArray data;
    try {
        data = BinaryFile::readAll(path);
    } catch (const IOError&) {
        return;
    }
    if (data.size() < 8) return;
    BinaryReader reader(data);
    const int width = reader.readInt32();
    const int height = reader.readInt32();
    if (width <= 0 || height <= 0) return;
    resizeByProgram(width, height);
}

void Brindlecot::Event_Resizing() { SkipResize = false; }

void Brindlecot::Event_Resized() {
    MenuItem* autoAdjust = ::AutoAdjust();
    if (!TextDisplay()->document()->isEmpty() && autoAdjust && autoAdjust->HasCheckMark() && !SkipResize)
        SaveWindow(SelectedHistoryMenuItem, width(), height());
}

void Brindlecot::resizeByProgram(int width, int height) {
    const QSize target = QSize(width, height).expandedTo(minimumSize()).boundedTo(maximumSize());
    if (target == size()) return;
    programSizes_.append(target);
    resize(target);
}

void Brindlecot::noteResize(const QSize& size) {
    // The size set before the window first shows is the layout's, not the user's.
    if (!isVisible()) return;
    const qsizetype mine = programSizes_.indexOf(size);
    if (mine >= 0)
        programSizes_.remove(0, mine + 1);
    else
        HandlerGuard::run([this] { Event_Resizing(); });
    if (!resizedTimer_) {
        resizedTimer_ = new QTimer(this);
        resizedTimer_->setSingleShot(true);
        resizedTimer_->setInterval(kResizeSettleMs);
        connect(resizedTimer_, &QTimer::timeout, this, [this] {
            // A size the window system never delivered is no longer expected.
            programSizes_.clear();
            HandlerGuard::run([this] { Event_Resized(); });
        });
    }
    resizedTimer_->start();
}
