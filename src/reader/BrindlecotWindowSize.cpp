// The window's resizes: the user's told from the program's, the size kept
// once they settle.
#include "Brindlecot.h"

#include "HandlerGuard.h"
#include "Menu.h"
#include "subTextArea.h"

#include <QTimer>

namespace {
constexpr int kResizeSettleMs = 500;
}  // namespace

void Brindlecot::Event_Resizing() { windowSize_.SkipResize = false; }

void Brindlecot::Event_Resized() {
    MenuItem* autoAdjust = ::AutoAdjust();
    if (!TextDisplay()->document()->isEmpty() && autoAdjust && autoAdjust->HasCheckMark() && !windowSize_.SkipResize)
        windowSize_.SaveWindow(windowSize_.SelectedHistoryMenuItem, width(), height(), LastFontUsed);
}

void Brindlecot::resizeByProgram(int width, int height) {
    const QSize target = QSize(width, height).expandedTo(minimumSize()).boundedTo(maximumSize());
    if (target == size()) return;
    programSizes_.append(target);
    resize(target);
}

bool Brindlecot::resizeSettling() const { return resizedTimer_ && resizedTimer_->isActive(); }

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
