/*
 * Builds the program's single menu bar on first request and hands out that same bar afterwards.
 * The constructor runs the seven Untitled steps in order. Each step adds one top-level menu with
 * addTopLevel, then adds its items with addItem, which finds that menu again by the name just
 * given to it, so a step's items must follow its own addTopLevel. The bar lives until
 * resetForTests deletes it, and AutoAdjust reaches one of its items through the application rather
 * than through this singleton.
 */
#include "Menu.h"

#include "App.h"
#include "Errors.h"

namespace {
Menu* theMenu = nullptr;
}

Menu* Menu::instance() {
    // Created lazily with no parent, so only resetForTests ever frees it.
    if (!theMenu) theMenu = new Menu;
    return theMenu;
}

void Menu::resetForTests() {
    delete theMenu;
    theMenu = nullptr;
    // App was handed this bar at start-up, so its pointer is cleared too; AutoAdjust then throws
    // instead of using the deleted bar.
    App::instance().setMenuBar(nullptr);
}

Menu::Menu() {
    setObjectName("Menu");
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
    Untitled5();
    Untitled6();
}

void Menu::addTopLevel(const QString& name, bool autoEnabled, const QString& text) {
    auto* item = new MenuItem;
    item->Name = name;
    item->AutoEnabled = autoEnabled;
    item->setText(text);
    item->setVisible(true);
    // Top-level entries get a name but no object name and no shortcut, unlike the items that
    // addItem builds.
    item->setShortcut(QString());
    append(item);
}

MenuItem* Menu::addItem(const QString& menu, MenuItem* item, const QString& name, bool autoEnabled, const QString& text,
                        const QString& shortcut, bool visible, bool arrayElement) {
    item->Name = name;
    item->setObjectName(name);
    item->AutoEnabled = autoEnabled;
    // Only array elements get Index 0; here those are the Voices and Font entries.
    if (arrayElement) item->Index = 0;
    item->setText(text);
    item->setVisible(visible);
    item->setShortcut(shortcut);
    topLevel(menu)->append(item);
    return item;
}

void Menu::Untitled0() {
    addTopLevel("UntitledMenu4", false, "File");
    addItem("UntitledMenu4", new MenuItem, "Open", false, "Open", "Cmd+O");
    addItem("UntitledMenu4", new MenuItem, "Save", false, "Save", "Cmd+S");
    addItem("UntitledMenu4", new MenuItem, "FileWeb", true, "Web", "Cmd+I");
    // Built but hidden: its visible argument is false.
    addItem("UntitledMenu4", new MenuItem, "FileExportTextToAudio", true, "Export Text To Audio", "Cmd+E", false);
    // Preferences and Quit close the File menu here, as Linux programs do.
    addItem("UntitledMenu4", new DesktopPreferencesMenuItem, "Prefs", true, "Preferences...", "Cmd+,");
    addItem("UntitledMenu4", new DesktopQuitMenuItem, "FileQuit", true, "Quit", "Cmd+Q");
}

void Menu::Untitled1() {
    addTopLevel("UntitledMenu2", false, "Edit");
    addItem("UntitledMenu2", new MenuItem, "EditUndo", false, "Undo", "Cmd+Z");
    addItem("UntitledMenu2", new MenuItem, "UntitledMenu3", false, "-", QString());
    addItem("UntitledMenu2", new MenuItem, "EditCut", false, "Cut", "Cmd+X");
    addItem("UntitledMenu2", new MenuItem, "EditCopy", false, "Copy", "Cmd+C");
    addItem("UntitledMenu2", new MenuItem, "EditPaste", false, "Paste", "Cmd+V");
    addItem("UntitledMenu2", new MenuItem, "EditClear", false, "Clear", QString());
    addItem("UntitledMenu2", new MenuItem, "EditSelectAll", true, "Select All...", "Cmd+A");
    addItem("UntitledMenu2", new MenuItem, "EditStartTalk", true, "Start Talking", "Cmd+t");
    addItem("UntitledMenu2", new MenuItem, "EditStopTalk", true, "Stop Talking", "Cmd+.");
}

void Menu::Untitled2() {
    addTopLevel("VoicesMenu", false, "Voices");
    addItem("VoicesMenu", new MenuItem, "VoiceItem", true, "Default", QString(), true, true);
}

void Menu::Untitled3() {
    addTopLevel("UntitledMenu0", false, "Font");
    addItem("UntitledMenu0", new MenuItem, "FontFont", false, "Font", QString(), true, true);
}

void Menu::Untitled4() {
    addTopLevel("UntitledMenu1", false, "Options");
    addItem("UntitledMenu1", new MenuItem, "OptionsHistory", false, "Edit History", "Cmd+H");
    addItem("UntitledMenu1", new MenuItem, "OptionsFind", false, "Find", "Cmd+F");
    addItem("UntitledMenu1", new MenuItem, "FindAgain", false, "Find Again", "Cmd+G");
    addItem("UntitledMenu1", new MenuItem, "Bookmark", true, "Bookmark", "Cmd+B");
    addItem("UntitledMenu1", new MenuItem, "AutoBookmark", true, "Auto Bookmark", "Cmd+Shift+B");
    addItem("UntitledMenu1", new MenuItem, "AutoAdjust", false, "Auto Adjust ", "Cmd+J");
}

// History gets no items here; it starts empty, and the main window's opening looks it up in the
// bar.
void Menu::Untitled5() { addTopLevel("HistoryMenu", true, "History"); }

void Menu::Untitled6() {
    addTopLevel("HelpMenu", true, "Help");
    addItem("HelpMenu", new MenuItem, "HelpHowto", true, "Brindlecot Help", QString());
    // The About item lives in the Help menu on Linux.
    addItem("HelpMenu", new DesktopApplicationMenuItem, "About", false, "About Brindlecot...", QString());
}

MenuItem* AutoAdjust() {
    MenuBar* bar = App::instance().MenuBar_();
    // A missing bar, as after resetForTests, is reported by throwing rather than by returning
    // null.
    if (!bar) throw NilObjectError("no application menu bar");
    return bar->find("AutoAdjust");
}
