// Toolbar and menu commands, menu enabling, fonts, and the window's events.
#include "Brindlecot.h"

void Brindlecot::BCToolbar_Pressed(Toolbar1*, DesktopToolbarButton*) {}
void Brindlecot::BCToolbar_MenuItemSelected(Toolbar1*, DesktopToolbarButton*, MenuItem*) {}
void Brindlecot::AddMenuHandlers() {}
bool Brindlecot::_Open_Action() { return false; }
bool Brindlecot::_Save_Action() { return false; }
bool Brindlecot::_AutoAdjust_Action() { return true; }
bool Brindlecot::_EditSelectAll_Action() { return true; }
bool Brindlecot::_EditPaste_Action() { return true; }
bool Brindlecot::_EditClear_Action() { return true; }
void Brindlecot::Adjust() {}
void Brindlecot::Event_MenuBarSelected() {}
void Brindlecot::FontMaster() {}
bool Brindlecot::_FontFont_Action(int) { return false; }
void Brindlecot::FontSizeMaster(int) {}
void Brindlecot::Event_Opening() {}
bool Brindlecot::Event_KeyDown(const QString&) { return false; }
bool Brindlecot::Event_CancelClosing(bool) { return false; }
void Brindlecot::Event_Closing() {}
