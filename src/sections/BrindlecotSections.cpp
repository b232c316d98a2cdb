// The section list, the sections file and adding sections.
#include "Brindlecot.h"

bool Brindlecot::SaveSections() { return true; }
void Brindlecot::LoadSections() {}
void Brindlecot::DeleteSections(DesktopListBox*) {}
void Brindlecot::AddBookMark() {}
bool Brindlecot::_Bookmark_Action() { return false; }
bool Brindlecot::_AutoBookmark_Action() { return true; }
void Brindlecot::TextDisplay_SelectionChanged(subTextArea*) {}
bool Brindlecot::TextDisplay_ConstructContextualMenu(subTextArea*, MenuItem*, int, int) { return false; }
bool Brindlecot::TextDisplay_ContextualMenuItemSelected(subTextArea*, MenuItem*) { return false; }
bool Brindlecot::TextDisplay_MouseDown(subTextArea*, int, int) { return false; }
void Brindlecot::TextDisplay_FocusLost(subTextArea*) {}
bool Brindlecot::TesselListBox_DragRow(DesktopListBox*, int) { return true; }
bool Brindlecot::TesselListBox_CellKeyDown(DesktopListBox*, int, int, const QString&) { return false; }
void Brindlecot::TesselListBox_CellFocusLost(DesktopListBox*, int, int) {}
bool Brindlecot::TesselListBox_CellPressed(DesktopListBox*, int, int, int, int) { return false; }
bool Brindlecot::TesselListBox_PaintCellBackground(DesktopListBox*, QPainter&, const QRect&, int, int) { return false; }
void Brindlecot::TesselListBox_FocusLost(DesktopListBox*) {}
void Brindlecot::TesselListBox_DoublePressed(DesktopListBox*) {}
void Brindlecot::TesselListBox_SelectionChanged(DesktopListBox*) {}
bool Brindlecot::TesselListBox_DragReorderRows(DesktopListBox*, int, int) { return false; }
void Brindlecot::TesselListBox_Opening(DesktopListBox*) {}
bool Brindlecot::TesselListBox_MouseDown(DesktopListBox*, int, int) { return false; }
bool Brindlecot::TesselListBox_ConstructContextualMenu(DesktopListBox*, MenuItem*, int, int) { return false; }
bool Brindlecot::TesselListBox_ContextualMenuItemSelected(DesktopListBox*, MenuItem*) { return false; }
bool Brindlecot::TesselListBox_PaintCellText(DesktopListBox*, QPainter&, int, int, int, int) { return false; }
