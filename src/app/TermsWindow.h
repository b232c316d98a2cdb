#pragma once
#include <functional>

#include "DialogLook.h"
#include "SingleWindow.h"

class QLabel;
class QPushButton;

// The terms agreement of the first run: the terms text and two buttons, the
// only ways out (closing it otherwise would leave the program running with no
// window at all). Agree records the agreement and shows the main window;
// Disagree quits.
class TermsWindow : public SingleWindow<TermsWindow, DialogLook::ButtonClosedDialog> {
    Q_OBJECT
    friend SingleWindow;

public:
    TermsWindow();

    QPushButton* Yes() const { return yes_; }
    QPushButton* No() const { return no_; }
    QLabel* StaticText1() const { return staticText1_; }

    void Yes_Pressed(QPushButton* button);
    void No_Pressed(QPushButton* button);
    // Writes the terms marker; throws IOError when it cannot.
    void WriteCheck();

    // Shows the main window once the terms are agreed to.
    std::function<void()> showMainWindow;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Layout();
    void _CreateControls0();

    QPushButton* yes_ = nullptr;
    QPushButton* no_ = nullptr;
    QLabel* staticText1_ = nullptr;
};
