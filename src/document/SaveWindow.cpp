/*
 * Asks in a fixed-size, application-modal dialog whether to save before going on, and leaves the
 * answer in Globaly flags: Yes sets Ok, Cancel sets Canceled, and No clears Ok and drops the
 * unsaved state of the document, the lock and the Save controls. Every button runs its handler
 * through guarded and closes the window with closeByButton.
 */
#include "SaveWindow.h"

#include "DialogLook.h"
#include "Document.h"
#include "Globaly.h"
#include "HandlerGuard.h"
#include "Menu.h"
#include "ReaderLink.h"
#include "Toolbar.h"

#include <QLabel>
#include <QPushButton>

namespace {
QFont promptFont() { return DialogLook::timesFont(12, true); }

QLabel* promptLabel(QWidget* parent, const char* name, const QRect& frame, const QColor& colour) {
    QLabel* label =
        DialogLook::label(parent, name, "Do you wish to save before you continue?", frame, promptFont(), colour);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}
}  // namespace

SaveWindow::SaveWindow() { openWindow(WhenClosed::KeptForCaller); }

void SaveWindow::Layout() {
    setObjectName("SaveWindow");
    // No title-bar buttons: only the three buttons answer.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QString("Brindlecot ") + QChar(0x2122));
    // The frames below fit inside: the labels reach x 335, and the buttons end by x 310 and y 83.
    setFixedSize(335, 113);
}

void SaveWindow::_CreateControls0() {
    staticText2_ = promptLabel(this, "StaticText2", QRect(2, 14, 333, 32), QColor(0xCC, 0xCC, 0xCC));
    // The second label lies on the first, on the same frame.
    staticText1_ = promptLabel(staticText2_, "StaticText1", QRect(0, 0, 333, 32), QColor(0, 0, 0));
    noButton_ = DialogLook::button(this, "NoButton", "No", QRect(143, 63, 69, 20));
    noButton_->setFont(promptFont());
    yesButton_ = DialogLook::button(this, "YesButton", "Yes", QRect(241, 63, 69, 20));
    yesButton_->setFont(promptFont());
    // Enter answers Yes.
    yesButton_->setDefault(true);
    cancelBtn_ = DialogLook::button(this, "CancelBtn", "Cancel", QRect(34, 62, 80, 20));
    // Tab goes No, Yes, Cancel, though Cancel stands leftmost.
    setTabOrder(noButton_, yesButton_);
    setTabOrder(yesButton_, cancelBtn_);
    // Ended with no answer (the program quits while it asks), it changes nothing.
    setUnansweredButton(cancelBtn_);

    connect(noButton_, &QPushButton::clicked, this, guarded(this, &SaveWindow::NoButton_Pressed));
    connect(yesButton_, &QPushButton::clicked, this, guarded(this, &SaveWindow::YesButton_Pressed));
    connect(cancelBtn_, &QPushButton::clicked, this, guarded(this, &SaveWindow::CancelBtn_Pressed));
}

void SaveWindow::YesButton_Pressed() {
    // Only the answer is recorded here; no saving happens in the prompt.
    Globaly::Ok = true;
    closeByButton();
}

void SaveWindow::NoButton_Pressed() {
    Globaly::Ok = false;
    // With no reader registered, only the global flags below change.
    if (ReaderLink* reader = ReaderLink::get()) {
        // The document counts as saved, is locked again, and its Save button and menu entry are
        // disabled.
        reader->document().CheckForSave = false;
        reader->ChangeLock("lock");
        reader->setButtonEnabled("TBSave", false);
        if (MenuItem* save = Menu::instance()->find("Save")) save->setEnabled(false);
    }
    Globaly::bookmarkchange = false;
    Globaly::EditMode = false;
    closeByButton();
}

void SaveWindow::CancelBtn_Pressed() {
    // Ok is left as it was; Canceled alone marks the abandon.
    Globaly::Canceled = true;
    closeByButton();
}

void SaveWindow::paintEvent(QPaintEvent* event) {
    // The fixed grey only outside dark mode; in dark mode the system's background shows.
    DialogLook::paintBackground(this);
    QDialog::paintEvent(event);
}
