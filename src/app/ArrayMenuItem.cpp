/*
 * Builds further elements of a menu-bar item array. The constructor finds element 0's parent menu,
 * counts the entries that share the element's Name, takes that count as its Index and inserts
 * itself right after the last of them. _Install replaces the owner with a given menu bar.
 */
#include "ArrayMenuItem.h"

#include "App.h"
#include "Errors.h"

ArrayMenuItem::ArrayMenuItem(MenuBar* bar, const QString& name, bool autoEnabled, const QString& text) : owner(bar) {
    if (!owner) owner = App::instance().MenuBar_();
    if (!owner) throw NilObjectError("no menu bar for a " + name.toStdString() + " entry");
    Name = name;
    setObjectName(Name);
    AutoEnabled = autoEnabled;
    Index = 0;
    setText(text);
    setVisible(true);
    setShortcut(QString());
    MenuItem* first = owner->find(Name, 0);
    if (!first || !first->parentItem()) throw NilObjectError("no menu for " + name.toStdString());
    MenuItem* menu = first->parentItem();
    int last = -1;
    int count = 0;
    // For example, entries with the same Name at positions 3, 4 and 5 give last = 5 and count = 3,
    // so the new item gets Index 3 and goes in at position 6.
    for (int i = 0; i < menu->Count(); ++i) {
        if (menu->Child(i)->Name == Name) {
            last = i;
            ++count;
        }
    }
    Index = count;
    menu->insert(last + 1, this);
}

void ArrayMenuItem::_Install(QObject* obj) {
    auto* bar = qobject_cast<MenuBar*>(obj);
    if (!bar) throw AppError("not a menu bar");
    owner = bar;
}
