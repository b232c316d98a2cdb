// The window size kept per History entry.
#include "Brindlecot.h"

void Brindlecot::SaveWindow(const QString&, int, int) {}
void Brindlecot::GetWindow(const QString&) {}
void Brindlecot::Event_Resizing() {}
void Brindlecot::Event_Resized() {}
