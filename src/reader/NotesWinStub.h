#pragma once

// Placeholder until the notes window exists: opening a document closes it.
// The notes window's own class replaces this file.
class NotesWin {
public:
    static void closeIfOpen() {}
};
