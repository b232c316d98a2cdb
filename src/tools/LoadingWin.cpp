#include "LoadingWin.h"

#include "HandlerGuard.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

LoadingWin::LoadingWin(QWidget* parent) : QDialog(parent) {
    claim(this);
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    _CreateControls0();
}

LoadingWin::~LoadingWin() { release(this); }

void LoadingWin::Layout() {
    setObjectName("LoadingWin");
    // No title-bar buttons: only Cancel and the fetch close it.
    setWindowFlags(Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::WindowModal);
    setWindowTitle("Accessing");
    setFixedSize(315, 93);
}

void LoadingWin::_CreateControls0() {
    progressBar1_ = new QProgressBar(this);
    progressBar1_->setObjectName("ProgressBar1");
    progressBar1_->setRange(0, 100);
    progressBar1_->setValue(0);
    progressBar1_->setTextVisible(false);
    progressBar1_->setFocusPolicy(Qt::NoFocus);
    progressBar1_->setGeometry(6, 38, 303, 20);
    staticText1_ = new QLabel("Accessing file...", this);
    staticText1_->setObjectName("StaticText1");
    staticText1_->setGeometry(3, 8, 306, 20);
    staticText1_->setTextInteractionFlags(Qt::NoTextInteraction);
    timer1_ = new QTimer(this);
    timer1_->setObjectName("Timer1");
    timer1_->setInterval(1);
    pushButton1_ = new QPushButton("Cancel", this);
    pushButton1_->setObjectName("PushButton1");
    pushButton1_->setGeometry(222, 64, 80, 20);
    pushButton1_->setAutoDefault(false);

    connect(timer1_, &QTimer::timeout, this, [this] { HandlerGuard::run([this] { Timer1_Action(); }); });
    connect(pushButton1_, &QPushButton::clicked, this,
            [this] { HandlerGuard::run([this] { PushButton1_Pressed(); }); });
}

void LoadingWin::PushButton1_Pressed() {
    // Dropped before the sheet goes, so no late answer reaches the reader.
    if (abandonFetch) abandonFetch();
    close();
}

void LoadingWin::Event_Opening() { progressBar1_->setMaximum(0); }

void LoadingWin::Event_Closing() { timer1_->stop(); }

void LoadingWin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!opened_) {
        opened_ = true;
        HandlerGuard::run([this] { Event_Opening(); });
    }
}

void LoadingWin::closeEvent(QCloseEvent* event) {
    // The window manager's close request is not Cancel: it is ignored.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    HandlerGuard::run([this] { Event_Closing(); });
    event->accept();
    release(this);
}
