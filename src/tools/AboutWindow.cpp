/*
 * Builds the About box as a fixed 389 by 227 black window holding one picture label with three
 * text labels laid on it. Layout sets up the window itself, and _CreateControls0 creates the
 * children. The labels are children of the picture, so their frames are given in window
 * coordinates and shifted into the picture's. A click anywhere in the window closes it, and so
 * does a loss of activation once it has been active; both go through HandlerGuard::run.
 */
#include "AboutWindow.h"

#include "DialogLook.h"
#include "HandlerGuard.h"
#include "Pictures.h"

#include <QLabel>
#include <QMouseEvent>

namespace {
const QColor kCream(0xFF, 0xF1, 0xBE);

QFont labelFont(const QString& family, int pixelSize) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

// A one-line label on the picture, which keeps its colours in either mode;
// `frame` is in the window's coordinates.
QLabel* makeLabel(QLabel* canvas, const char* name, const QString& text, const QRect& frame, const QFont& font,
                  const QColor& colour, Qt::Alignment alignment) {
    // Shifts the frame by the canvas position: StaticText1 at (134, 80) on a canvas at (93, 6)
    // lands at (41, 74) inside the canvas.
    QLabel* label =
        DialogLook::label(canvas, name, text, frame.translated(-canvas->pos()), font, colour, DialogLook::Ground::Own);
    label->setAlignment(alignment | Qt::AlignTop);
    return label;
}
}  // namespace

AboutWindow::AboutWindow() { openWindow(WhenClosed::Deleted, &AboutWindow::Event_Opening); }

void AboutWindow::Layout() {
    setObjectName("AboutWindow");
    // Black in light and dark mode alike.
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QString("Brindlecot ") + QChar(0x2122));
    setFixedSize(389, 227);
    placeWindow(this);
}

void AboutWindow::_CreateControls0() {
    canvas1_ = new QLabel(this);
    canvas1_->setObjectName("Canvas1");
    canvas1_->setGeometry(93, 6, 252, 221);
    canvas1_->setPixmap(Pictures::tqm2());
    // The picture is stretched to fill the label's 252 by 221 frame.
    canvas1_->setScaledContents(true);
    canvas1_->setFocusPolicy(Qt::NoFocus);

    staticText1_ = makeLabel(canvas1_, "StaticText1", "v3.9", QRect(134, 80, 135, 20), labelFont("Arial", 10), kCream,
                             Qt::AlignHCenter);
    copytext_ = makeLabel(canvas1_, "Copytext",
                          QString("Copyright ") + QChar(0x00A9) + " Brindlecot Works. All rights reserved.\n" +
                              "Brindlecot is a trademark of Brindlecot Works.",
                          QRect(117, 131, 182, 55), labelFont("Arial Narrow", 9), kCream, Qt::AlignHCenter);
    copytext_->setWordWrap(true);
    staticText2_ = makeLabel(canvas1_, "StaticText2", "Brindlecot Works", QRect(134, 20, 100, 20),
                             labelFont("Arial", 9), QColor(0x00, 0x80, 0xFF), Qt::AlignLeft);
}

void AboutWindow::Event_Opening() { copytext_->setFont(labelFont("Arial Narrow", 9)); }

void AboutWindow::Event_Deactivated() { close(); }

void AboutWindow::Event_MouseDown() { close(); }

void AboutWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    // Activation must be seen first, so a deactivation that arrives before the box was ever active
    // leaves it open.
    if (isActiveWindow())
        becameActive_ = true;
    else if (becameActive_)
        HandlerGuard::run([this] { Event_Deactivated(); });
}

void AboutWindow::mousePressEvent(QMouseEvent* event) {
    // Accepted so the press is not passed on to a parent widget.
    event->accept();
    HandlerGuard::run([this] { Event_MouseDown(); });
}
