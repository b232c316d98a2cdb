#pragma once
#include "ArrayMenuItem.h"

// A further element of the Font menu's item array "FontFont".
class FontFontItem : public ArrayMenuItem {
    Q_OBJECT
public:
    explicit FontFontItem(MenuBar* owner = nullptr) : ArrayMenuItem(owner, "FontFont", false, "Font") {}
};
