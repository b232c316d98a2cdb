#pragma once
#include "Toolbar.h"

// The main window's toolbar; its buttons are made by the window's opening.
class Toolbar1 : public DesktopToolbar {
    Q_OBJECT
public:
    explicit Toolbar1(QWidget* parent = nullptr) : DesktopToolbar(parent) {}
};
