// Opening documents, the lock and editing state, saving the text.
#include "Brindlecot.h"

void Brindlecot::OpenIt() {}
bool Brindlecot::GetTextFile(const QString&) { return false; }
QString Brindlecot::TEXTutil(const QString&) { return {}; }
// Returns "." for any name passed in.
QString Brindlecot::Get_File_Ext(const QString&) { return "."; }
void Brindlecot::ChangeLock(const QString&) {}
void Brindlecot::LockSwitch() {}
bool Brindlecot::TextDisplay_KeyDown(subTextArea*, const QString&) { return false; }
void Brindlecot::TextDisplay_TextChanged(subTextArea*) {}
// Returns Cancelled on every call and writes nothing.
Brindlecot::SaveTextResult Brindlecot::SaveText() { return SaveTextResult::Cancelled; }
// Returns true only while CheckForSave is false; the SavePolicy argument is not read.
bool Brindlecot::RunSaveProtocol(const SavePolicy&) { return !CheckForSave; }
