#include "web.h"

#include "DialogLook.h"
#include "HandlerGuard.h"
#include "Menu.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

web::web(QWidget* parent) : QDialog(parent) {
    claim(this);
    // A closed sheet is gone: the next showing starts with an empty field.
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    _CreateControls0();
}

web::~web() { release(this); }

void web::Layout() {
    setObjectName("web");
    // A close button only.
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
    staticText1_ = new QLabel("Enter URL:", this);
    staticText1_->setObjectName("StaticText1");
    staticText1_->setGeometry(15, 14, 113, 20);
    staticText1_->setTextInteractionFlags(Qt::NoTextInteraction);
    DialogLook::setTextColour(staticText1_, Qt::black);
    okbtn_ = new QPushButton("Ok", this);
    okbtn_->setObjectName("okbtn");
    okbtn_->setGeometry(498, 83, 80, 20);
    okbtn_->setAutoDefault(false);
    okbtn_->setDefault(true);
    pushButton1_ = new QPushButton("Cancel", this);
    pushButton1_->setObjectName("PushButton1");
    pushButton1_->setGeometry(399, 83, 80, 20);
    pushButton1_->setAutoDefault(false);
    setTabOrder(urlText_, okbtn_);
    setTabOrder(okbtn_, pushButton1_);

    connect(okbtn_, &QPushButton::clicked, this, [this] { HandlerGuard::run([this] { okbtn_Pressed(); }); });
    connect(pushButton1_, &QPushButton::clicked, this,
            [this] { HandlerGuard::run([this] { PushButton1_Pressed(); }); });
}

void web::okbtn_Pressed() {
    // The text goes as typed; the fetch closes the sheet once the request is out.
    if (getURL) getURL(urlText_->text());
}

void web::PushButton1_Pressed() { close(); }

void web::Event_MenuBarSelected() {
    if (MenuItem* item = Menu::instance()->find("EditSelectAll")) item->setEnabled(true);
}

void web::paintEvent(QPaintEvent* event) {
    DialogLook::paintBackground(this);
    QDialog::paintEvent(event);
}

void web::closeEvent(QCloseEvent* event) {
    // The close button acts as Cancel. (QDialog's own handler would ask reject(), which does nothing here.)
    event->accept();
    // Gone at once, though deleted later: a new showing builds a new sheet.
    release(this);
}
