#include "SaveWindow.h"

#include "DialogLook.h"
#include "Document.h"
#include "Globaly.h"
#include "HandlerGuard.h"
#include "Menu.h"
#include "ReaderLink.h"
#include "Toolbar.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {
QFont promptFont() { return DialogLook::timesFont(12, true); }

QLabel* makeLabel(QWidget* parent, const char* name, const QRect& frame, const QColor& colour) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    label->setGeometry(frame);
    label->setFont(promptFont());
    label->setText("Do you wish to save before you continue?");
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QRect& frame, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(frame);
    button->setAutoDefault(false);
    return button;
}
}  // namespace

SaveWindow::SaveWindow() {
    claim(this);
    Layout();
    _CreateControls0();
}

SaveWindow::~SaveWindow() { release(this); }

void SaveWindow::Layout() {
    setObjectName("SaveWindow");
    // No title-bar buttons: only the three buttons answer.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QString("Brindlecot ") + QChar(0x2122));
    setFixedSize(335, 113);
}

void SaveWindow::_CreateControls0() {
    staticText2_ = makeLabel(this, "StaticText2", QRect(2, 14, 333, 32), QColor(0xCC, 0xCC, 0xCC));
    // The second label lies on the first, on the same frame.
    staticText1_ = makeLabel(staticText2_, "StaticText1", QRect(0, 0, 333, 32), QColor(0, 0, 0));
    noButton_ = makeButton(this, "NoButton", QRect(143, 63, 69, 20), "No");
    noButton_->setFont(promptFont());
    yesButton_ = makeButton(this, "YesButton", QRect(241, 63, 69, 20), "Yes");
    yesButton_->setFont(promptFont());
    yesButton_->setDefault(true);
    cancelBtn_ = makeButton(this, "CancelBtn", QRect(34, 62, 80, 20), "Cancel");
    setTabOrder(noButton_, yesButton_);
    setTabOrder(yesButton_, cancelBtn_);

    connect(noButton_, &QPushButton::clicked, this, [this] { HandlerGuard::run([this] { NoButton_Pressed(); }); });
    connect(yesButton_, &QPushButton::clicked, this, [this] { HandlerGuard::run([this] { YesButton_Pressed(); }); });
    connect(cancelBtn_, &QPushButton::clicked, this, [this] { HandlerGuard::run([this] { CancelBtn_Pressed(); }); });
}

void SaveWindow::YesButton_Pressed() {
    Globaly::Ok = true;
    done(QDialog::Accepted);
}

void SaveWindow::NoButton_Pressed() {
    Globaly::Ok = false;
    if (ReaderLink* reader = ReaderLink::get()) {
        reader->document().CheckForSave = false;
        reader->ChangeLock("lock");
        if (DesktopToolbarButton* save = reader->toolbarButton("TBSave")) save->setEnabled(false);
        if (MenuItem* save = Menu::instance()->find("Save")) save->setEnabled(false);
    }
    Globaly::bookmarkchange = false;
    Globaly::EditMode = false;
    done(QDialog::Accepted);
}

void SaveWindow::CancelBtn_Pressed() {
    Globaly::Canceled = true;
    done(QDialog::Accepted);
}

void SaveWindow::paintEvent(QPaintEvent* event) {
    // The fixed grey only outside dark mode; in dark mode the system's background shows.
    DialogLook::paintBackground(this);
    QDialog::paintEvent(event);
}

void SaveWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
