#pragma once
#include "DialogLook.h"
#include "SingleWindow.h"

class QLabel;
class QPushButton;

// The save-changes prompt; only its three buttons answer. Its answer goes back through Globaly::Ok and
// Globaly::Canceled; No also resets the main window's unsaved state. Each
// showing is a new window: the caller deletes it once it has closed.
class SaveWindow : public SingleWindow<SaveWindow, DialogLook::ButtonClosedDialog> {
    Q_OBJECT
    friend SingleWindow;

public:
    SaveWindow();

    QLabel* StaticText2() const { return staticText2_; }
    QLabel* StaticText1() const { return staticText1_; }
    QPushButton* NoButton() const { return noButton_; }
    QPushButton* YesButton() const { return yesButton_; }
    QPushButton* CancelBtn() const { return cancelBtn_; }

    void NoButton_Pressed();
    void YesButton_Pressed();
    void CancelBtn_Pressed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Layout();
    void _CreateControls0();

    QLabel* staticText2_ = nullptr;
    QLabel* staticText1_ = nullptr;
    QPushButton* noButton_ = nullptr;
    QPushButton* yesButton_ = nullptr;
    QPushButton* cancelBtn_ = nullptr;
};
