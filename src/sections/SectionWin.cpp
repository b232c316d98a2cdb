#include "SectionWin.h"

#include "DialogLook.h"
#include "Globaly.h"
#include "HandlerGuard.h"
#include "ReaderLink.h"
#include "SystemState.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {
// The field selects its whole text whenever it gets the focus, however it got it.
class NameField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<void()> FocusReceived;

protected:
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        if (FocusReceived) FocusReceived();
    }
};

QFont sheetFont() { return DialogLook::timesFont(12, true); }

QWidget* readerWindow() { return ReaderLink::get() ? ReaderLink::get()->readerWindow() : nullptr; }
}  // namespace

SectionWin::SectionWin() : QDialog(readerWindow()) {
    claim(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("SectionWin");
    setWindowTitle(QString::fromUtf8("Brindlecot \u2122"));
    // A sheet: no title-bar buttons, fixed size, modal to the reader when there is one.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    setFixedSize(421, 135);
    setSizeGripEnabled(false);

    auto* field = new NameField(this);
    name_ = field;
    name_->setObjectName("Name");
    name_->setGeometry(22, 47, 380, 22);
    {
        QPalette p = name_->palette();
        p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xFF));
        p.setColor(QPalette::Text, QColor(0x00, 0x00, 0x00));
        name_->setPalette(p);
    }

    staticText1_ = new QLabel("Enter a section name:", this);
    staticText1_->setObjectName("StaticText1");
    staticText1_->setGeometry(22, 20, 118, 20);
    staticText1_->setTextInteractionFlags(Qt::NoTextInteraction);
    {
        QPalette p = staticText1_->palette();
        p.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x00));
        staticText1_->setPalette(p);
    }

    cancelButton_ = new QPushButton("Cancel", this);
    cancelButton_->setObjectName("CancelButton");
    cancelButton_->setGeometry(203, 95, 69, 20);
    cancelButton_->setAutoDefault(false);
    cancelButton_->setDefault(false);

    okbutton_ = new QPushButton("Ok", this);
    okbutton_->setObjectName("Okbutton");
    okbutton_->setGeometry(310, 95, 69, 20);
    okbutton_->setAutoDefault(false);
    okbutton_->setDefault(true);

    for (QWidget* w : std::initializer_list<QWidget*>{name_, staticText1_, cancelButton_, okbutton_})
        w->setFont(sheetFont());
    setTabOrder(name_, cancelButton_);
    setTabOrder(cancelButton_, okbutton_);

    field->FocusReceived = [this] { HandlerGuard::run([this] { Name_FocusReceived(); }); };
    connect(cancelButton_, &QPushButton::clicked, this, [this] { HandlerGuard::run([this] { CancelButton_Pressed(); }); });
    connect(okbutton_, &QPushButton::clicked, this, [this] { HandlerGuard::run([this] { Okbutton_Pressed(); }); });
}

SectionWin::~SectionWin() { release(this); }

void SectionWin::Name_FocusReceived() { name_->setSelection(0, static_cast<int>(name_->text().size())); }

void SectionWin::CancelButton_Pressed() {
    Globaly::Ok = false;
    Globaly::MarkerName.clear();
    finish();
}

void SectionWin::Okbutton_Pressed() {
    Globaly::Ok = true;
    Globaly::MarkerName = name_->text();
    finish();
}

void SectionWin::finish() {
    answered_ = true;
    close();
}

void SectionWin::paintEvent(QPaintEvent* event) {
    Event_Paint();
    QDialog::paintEvent(event);
}

void SectionWin::Event_Paint() { DialogLook::paintBackground(this); }

void SectionWin::keyPressEvent(QKeyEvent* event) {
    // No button is the cancel button: Escape closes nothing.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SectionWin::closeEvent(QCloseEvent* event) {
    // The sheet leaves the screen only through Ok or Cancel.
    if (!answered_) {
        event->ignore();
        return;
    }
    release(this);
    QDialog::closeEvent(event);
}
