#pragma once
#include <functional>

#include "DialogLook.h"
#include "SingleWindow.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The progress sheet shown while a document is fetched: a line of text, a
// busy bar and Cancel. Only Cancel and the fetch itself close it.
class LoadingWin : public SingleWindow<LoadingWin, DialogLook::ButtonClosedDialog> {
    Q_OBJECT
    friend SingleWindow;

public:
    explicit LoadingWin(QWidget* parent = nullptr);

    QProgressBar* ProgressBar1() const { return progressBar1_; }
    QLabel* StaticText1() const { return staticText1_; }
    QTimer* Timer1() const { return timer1_; }
    QPushButton* PushButton1() const { return pushButton1_; }

    // What Cancel abandons: the fetch that showed the sheet sets it.
    std::function<void()> abandonFetch;

    void Timer1_Action() {}
    void PushButton1_Pressed();
    void Event_Opening();
    void Event_Closing();

    // The fetch's way of closing the sheet, whether or not it is open.
    static void closeIfOpen();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Layout();
    void _CreateControls0();

    bool opened_ = false;
    QProgressBar* progressBar1_ = nullptr;
    QLabel* staticText1_ = nullptr;
    QTimer* timer1_ = nullptr;
    QPushButton* pushButton1_ = nullptr;
};
