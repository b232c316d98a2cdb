#pragma once
#include "MenuModel.h"

// A further element of an item array of the menu bar (the Font and Voices
// entries): it installs itself in its owner's menu bar after the elements
// already there, in the menu of element 0, with the next index.
class ArrayMenuItem : public MenuItem {
    Q_OBJECT
public:
    void _Install(QObject* obj);

    MenuBar* owner = nullptr;

protected:
    // With no owner the application's menu bar installs it.
    ArrayMenuItem(MenuBar* owner, const QString& name, bool autoEnabled, const QString& text);
};
