#pragma once
#include "ArrayMenuItem.h"

// A further element of the Voices menu's item array "VoiceItem", one per
// installed voice after "Default".
class VoiceItemItem : public ArrayMenuItem {
    Q_OBJECT
public:
    explicit VoiceItemItem(MenuBar* owner = nullptr) : ArrayMenuItem(owner, "VoiceItem", true, "Default") {}
};
