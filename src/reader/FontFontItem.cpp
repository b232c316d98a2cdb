/*
 * Adds a further FontFont entry to the Font menu, just after the last entry of that name. Its
 * Index is the number of such entries already there. The menu bar is the one given, or else the
 * application's.
 */
#include "FontFontItem.h"

#include "App.h"
#include "Errors.h"

FontFontItem::FontFontItem(MenuBar* bar) : owner(bar) {
    if (!owner) owner = App::instance().MenuBar_();
    if (!owner) throw NilObjectError("no menu bar for a Font entry");
    Name = "FontFont";
    setObjectName(Name);
    AutoEnabled = false;
    Index = 0;
    setText("Font");
    setVisible(true);
    setShortcut(QString());
    MenuItem* first = owner->find("FontFont", 0);
    // The Font menu is taken as the parent of the first FontFont entry, so at least one such entry
    // must already be in a menu.
    if (!first || !first->parentItem()) throw NilObjectError("no Font menu");
    MenuItem* menu = first->parentItem();
    int last = -1;
    int count = 0;
    for (int i = 0; i < menu->Count(); ++i) {
        if (menu->Child(i)->Name == Name) {
            last = i;
            ++count;
        }
    }
    // Example: entries at positions 2, 3 and 4 give last 4 and count 3, so this entry gets Index 3
    // and goes in at position 5.
    Index = count;
    menu->insert(last + 1, this);
}

void FontFontItem::_Install(QObject* obj) {
    auto* bar = qobject_cast<MenuBar*>(obj);
    if (!bar) throw AppError("not a menu bar");
    owner = bar;
}
