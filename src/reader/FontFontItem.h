#pragma once
#include "MenuModel.h"

// A further element of the Font menu's item array "FontFont": it installs
// itself in its owner's menu bar after the elements already there, with the
// next index.
class FontFontItem : public MenuItem {
    Q_OBJECT
public:
    explicit FontFontItem(MenuBar* owner = nullptr);
    void _Install(QObject* obj);

    MenuBar* owner = nullptr;
};
