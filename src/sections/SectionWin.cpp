/*
 * Shows a small modal sheet asking for a section name. Ok sets Globaly::Ok to true and copies the
 * field into Globaly::MarkerName; Cancel sets Ok to false and clears the name. Callers read those
 * globals once the sheet has closed. Its parent is the reader window when ReaderLink has one;
 * otherwise it has no parent and is modal to the whole application.
 */
#include "SectionWin.h"

#include "DialogLook.h"
#include "Globaly.h"
#include "HandlerGuard.h"
#include "ReaderLink.h"
#include "SystemState.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>

namespace {
// The field selects its whole text whenever it gets the focus, however it got it.
class NameField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<void()> FocusReceived;

protected:
    // The callback runs after QLineEdit's own focus handling, so the whole-text selection it makes
    // is the one that remains.
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        if (FocusReceived) FocusReceived();
    }
};

QFont sheetFont() { return DialogLook::timesFont(12, true); }

// Null when there is no ReaderLink, which Layout turns into application modality.
QWidget* readerWindow() { return ReaderLink::get() ? ReaderLink::get()->readerWindow() : nullptr; }
}  // namespace

SectionWin::SectionWin() : SingleWindow(readerWindow()) { openWindow(WhenClosed::Deleted); }

void SectionWin::Layout() {
    setObjectName("SectionWin");
    setWindowTitle(QString::fromUtf8("Brindlecot \u2122"));
    // A sheet: no title-bar buttons, fixed size, modal to the reader when there is one.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    setFixedSize(421, 135);
    setSizeGripEnabled(false);
}

void SectionWin::_CreateControls0() {
    auto* field = new NameField(this);
    name_ = field;
    name_->setObjectName("Name");
    name_->setGeometry(22, 47, 380, 22);
    DialogLook::whiteField(name_);

    staticText1_ = DialogLook::label(this, "StaticText1", "Enter a section name:", QRect(22, 20, 118, 20), sheetFont(),
                                     QColor(0x00, 0x00, 0x00));
    cancelButton_ = DialogLook::button(this, "CancelButton", "Cancel", QRect(203, 95, 69, 20));
    okbutton_ = DialogLook::button(this, "Okbutton", "Ok", QRect(310, 95, 69, 20));
    // As the default button, Ok is pressed by Return from the name field.
    okbutton_->setDefault(true);

    for (QWidget* w : std::initializer_list<QWidget*>{name_, cancelButton_, okbutton_}) w->setFont(sheetFont());
    // Tab moves from the name to Cancel to Ok.
    setTabOrder(name_, cancelButton_);
    setTabOrder(cancelButton_, okbutton_);
    // Ended with no answer (the program quits while it asks), it adds nothing.
    setUnansweredButton(cancelButton_);

    field->FocusReceived = guarded(this, &SectionWin::Name_FocusReceived);
    connect(cancelButton_, &QPushButton::clicked, this, guarded(this, &SectionWin::CancelButton_Pressed));
    connect(okbutton_, &QPushButton::clicked, this, guarded(this, &SectionWin::Okbutton_Pressed));
}

// Selects from 0 to the text's length; with an empty field the selection is empty.
void SectionWin::Name_FocusReceived() { name_->setSelection(0, static_cast<int>(name_->text().size())); }

void SectionWin::CancelButton_Pressed() {
    Globaly::Ok = false;
    // Cleared so that no name from an earlier answer stays behind after a Cancel.
    Globaly::MarkerName.clear();
    closeByButton();
}

void SectionWin::Okbutton_Pressed() {
    Globaly::Ok = true;
    Globaly::MarkerName = name_->text();
    closeByButton();
}

void SectionWin::paintEvent(QPaintEvent* event) {
    Event_Paint();
    QDialog::paintEvent(event);
}

void SectionWin::Event_Paint() { DialogLook::paintBackground(this); }
