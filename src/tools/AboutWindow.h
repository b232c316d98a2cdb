#pragma once
#include <QWidget>

#include "SingleWindow.h"

class QLabel;

// The About box: the program's picture with the version, the maker's name
// and notice on it. It closes on a click and when it stops being active.
class AboutWindow : public SingleWindow<AboutWindow> {
    Q_OBJECT
    friend SingleWindow;

public:
    AboutWindow();

    QLabel* Canvas1() const { return canvas1_; }
    QLabel* StaticText1() const { return staticText1_; }
    QLabel* Copytext() const { return copytext_; }
    QLabel* StaticText2() const { return staticText2_; }

    void Event_Opening();
    void Event_Deactivated();
    void Event_MouseDown();

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Layout();
    void _CreateControls0();

    // Only a deactivation after the box became active closes it.
    bool becameActive_ = false;
    QLabel* canvas1_ = nullptr;
    QLabel* staticText1_ = nullptr;
    QLabel* copytext_ = nullptr;
    QLabel* staticText2_ = nullptr;
};
