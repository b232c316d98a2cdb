// The history list and file, and the History window's menu command.
#include "Brindlecot.h"

void Brindlecot::GetHistory() {}
void Brindlecot::SaveHistory() {}
void Brindlecot::AddToHistory(const QString&) {}
bool Brindlecot::_OptionsHistory_Action() { return false; }
