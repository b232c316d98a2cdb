#include "web.h"

#include "HandlerGuard.h"
#include "Menu.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// A closed sheet is gone: the next showing starts with an empty field.
web::web(QWidget* parent) : SingleWindow(parent) { openWindow(WhenClosed::Deleted); }

void web::Layout() {
    setObjectName("web");
    // A close box only; it answers as Cancel does.
    setWindowFlags(Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::WindowModal);
    setWindowTitle("Web");
    setFixedSize(600, 115);
}

void web::_CreateControls0() {
    urlText_ = new QLineEdit(this);
    urlText_->setObjectName("URLtext");
    urlText_->setPlaceholderText("http://");
    urlText_->setGeometry(16, 42, 564, 22);
    DialogLook::whiteField(urlText_);
    staticText1_ = DialogLook::label(this, "StaticText1", "Enter URL:", QRect(15, 14, 113, 20), Qt::black);
    okbtn_ = DialogLook::button(this, "okbtn", "Ok", QRect(498, 83, 80, 20));
    okbtn_->setDefault(true);
    pushButton1_ = DialogLook::button(this, "PushButton1", "Cancel", QRect(399, 83, 80, 20));
    setTabOrder(urlText_, okbtn_);
    setTabOrder(okbtn_, pushButton1_);

    connect(okbtn_, &QPushButton::clicked, this, guarded(this, &web::okbtn_Pressed));
    connect(pushButton1_, &QPushButton::clicked, this, guarded(this, &web::PushButton1_Pressed));
}

void web::okbtn_Pressed() {
    // The text goes as typed; the fetch closes the sheet once the request is out.
    if (getURL) getURL(urlText_->text());
}

void web::PushButton1_Pressed() { closeByButton(); }

void web::Event_MenuBarSelected() {
    if (MenuItem* item = Menu::instance()->find("EditSelectAll")) item->setEnabled(true);
}

void web::paintEvent(QPaintEvent* event) {
    DialogLook::paintBackground(this);
    QDialog::paintEvent(event);
}
