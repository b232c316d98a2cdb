#pragma once

class QString;

// The windows and modules of the reading tools and preferences that the
// reader calls. Those not built yet do nothing until they are.
namespace NotesWinLink {
void Show();
// Saves and closes the notes; false when they could not be saved: the window
// then stays with them, and the action that closed it must stop.
bool CloseIfOpen();
void SetNotesAreaFontSize(int size);
// A new page saved as `documentName` takes its open notes along.
void CarryTo(const QString& documentName);
}  // namespace NotesWinLink

namespace WebLink {
void ShowURLSheet();
}

namespace PrefsWindLink {
void SetFontSizeRow(int row);
}

// Speech, whose Voice::term_shell the menu enabling reads.
#include "Voice.h"
