#pragma once
#include "MenuModel.h"

// The framework's special items. On Linux there is no application menu:
// About goes to Help, Preferences and Quit to File.
class DesktopApplicationMenuItem : public MenuItem {
    Q_OBJECT
    using MenuItem::MenuItem;
};
class DesktopPreferencesMenuItem : public MenuItem {
    Q_OBJECT
    using MenuItem::MenuItem;
};
class DesktopQuitMenuItem : public MenuItem {
    Q_OBJECT
    using MenuItem::MenuItem;
};

// The program's one menu bar: File, Edit, Voices, Font, Options, History, Help.
class Menu : public MenuBar {
    Q_OBJECT
public:
    static Menu* instance();
    static void resetForTests();

private:
    Menu();
    void Untitled0();
    void Untitled1();
    void Untitled2();
    void Untitled3();
    void Untitled4();
    void Untitled5();
    void Untitled6();
    void addTopLevel(const QString& name, bool autoEnabled, const QString& text);
    MenuItem* addItem(const QString& menu, MenuItem* item, const QString& name, bool autoEnabled, const QString& text,
                      const QString& shortcut, bool visible = true, bool arrayElement = false);
};

// The Options item "AutoAdjust" through the application's menu bar.
MenuItem* AutoAdjust();
