/*
 * Shows the first-run terms dialog and acts on its two buttons. Agree writes the marker through
 * FirstRun, calls the showMainWindow callback and closes the dialog. Disagree shows a message and
 * quits without writing a marker, so the terms come back at the next start.
 */
#include "TermsWindow.h"

#include "Dialogs.h"
#include "Errors.h"
#include "FirstRun.h"
#include "HandlerGuard.h"
#include "SystemState.h"

#include <QLabel>
#include <QPushButton>

namespace {
const char* const kTerms =
    "BRINDLECOT AND ALL ITS ACCOMPANYING FILES AND DOCUMENTATION ARE GIVEN TO YOU BY BRINDLECOT WORKS AS THEY "
    "ARE, WITHOUT ANY GUARANTEE OR WARRANTY OF ANY KIND. YOU TAKE ALL RISK, RESPONSIBILITY AND LIABILITY ARISING "
    "FROM THEIR USE OR MISUSE, AND YOU RELEASE BRINDLECOT WORKS FROM ALL OF IT. THE SOFTWARE MAY NOT BE MODIFIED, "
    "REVERSE-ENGINEERED OR OTHERWISE CHANGED WITHOUT THE PRIOR WRITTEN CONSENT OF BRINDLECOT WORKS, WHICH "
    "RETAINS OWNERSHIP OF IT.\n"
    "\n"
    "By pressing Agree you agree to these terms and to those of the Read Me file that comes with Brindlecot. "
    "If you do not agree, press Disagree and remove Brindlecot and all files with it from your computer.";
}  // namespace

// Opened as a window that is deleted when closed, so each showing builds a fresh one.
TermsWindow::TermsWindow() { openWindow(WhenClosed::Deleted); }

void TermsWindow::Layout() {
    setObjectName("TermsWindow");
    // No title-bar buttons: the two buttons are the only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle("Terms");
    // The fixed 426 by 331 size holds every control rectangle: Agree ends at x 393, y 307, and the
    // text ends at x 415, y 275.
    setFixedSize(426, 331);
    placeWindow(this);
}

void TermsWindow::_CreateControls0() {
    // Neither button is the default: Return presses nothing.
    yes_ = DialogLook::button(this, "Yes", "Agree", QRect(324, 287, 69, 20));
    no_ = DialogLook::button(this, "No", "Disagree", QRect(224, 287, 69, 20));
    for (QPushButton* button : {yes_, no_}) button->setFont(DialogLook::timesFont(12, true));
    staticText1_ = DialogLook::label(this, "StaticText1", kTerms, QRect(13, 31, 402, 244),
                                     DialogLook::timesFont(12, true), Qt::black);
    staticText1_->setWordWrap(true);
    staticText1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTabOrder(yes_, no_);

    connect(yes_, &QPushButton::clicked, this, guarded(this, &TermsWindow::Yes_Pressed, yes_));
    connect(no_, &QPushButton::clicked, this, guarded(this, &TermsWindow::No_Pressed, no_));
}

void TermsWindow::WriteCheck() { FirstRun::writeMarker(); }

void TermsWindow::Yes_Pressed(QPushButton*) {
    try {
        WriteCheck();
    } catch (const IOError& e) {
        // The terms stay up: without the marker they would show again anyway.
        Dialogs::instance().message("Unable to record your agreement: " + QString::fromStdString(e.what()));
        return;
    }
    // The main window is shown before this dialog closes, so a window stays on screen throughout;
    // with no callback set, Agree only records the agreement and closes.
    if (showMainWindow) showMainWindow();
    closeByButton();
}

void TermsWindow::No_Pressed(QPushButton*) {
    Dialogs::instance().message(" Please remove Brindlecot and all files with it from your computer.");
    SystemState::quit();
}

void TermsWindow::paintEvent(QPaintEvent* event) {
    // The grey background is painted first, and the dialog's own painting then runs over it.
    DialogLook::paintBackground(this, QColor(0x58, 0x58, 0x58));
    QDialog::paintEvent(event);
}
