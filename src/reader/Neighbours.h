#pragma once

// The windows and modules of the reading tools and preferences that the
// reader calls. Those not built yet do nothing until they are.
namespace NotesWinLink {
void Show();
void CloseIfOpen();
void SetNotesAreaFontSize(int size);
}  // namespace NotesWinLink

namespace WebLink {
void ShowURLSheet();
}

namespace PrefsWindLink {
void SetFontSizeRow(int row);
}

// Speech, whose Voice::term_shell the menu enabling reads.
#include "Voice.h"
