#include "LoadingWin.h"

#include "HandlerGuard.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

// Its opening waits for the sheet to show: the bar turns busy then.
LoadingWin::LoadingWin(QWidget* parent) : SingleWindow(parent) { openWindow(WhenClosed::Deleted); }

void LoadingWin::closeIfOpen() {
    if (LoadingWin* sheet = existing()) sheet->closeByButton();
}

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
    staticText1_ = DialogLook::label(this, "StaticText1", "Accessing file...", QRect(3, 8, 306, 20), Qt::black);
    timer1_ = new QTimer(this);
    timer1_->setObjectName("Timer1");
    timer1_->setInterval(1);
    pushButton1_ = DialogLook::button(this, "PushButton1", "Cancel", QRect(222, 64, 80, 20));

    connect(timer1_, &QTimer::timeout, this, guarded(this, &LoadingWin::Timer1_Action));
    connect(pushButton1_, &QPushButton::clicked, this, guarded(this, &LoadingWin::PushButton1_Pressed));
}

void LoadingWin::PushButton1_Pressed() {
    // Dropped before the sheet goes, so no late answer reaches the reader.
    if (abandonFetch) abandonFetch();
    closeByButton();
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
    SingleWindow::closeEvent(event);
    if (event->isAccepted()) HandlerGuard::run([this] { Event_Closing(); });
}
