#pragma once
#include <QString>

class DesktopListBox;
class QMainWindow;
class QPlainTextEdit;

// What each caller of the save-changes prompt does around it.
struct SavePolicy {
    enum class Sections { ByFlag, Always };
    enum class Text { ByFlag, Never };
    Sections sections = Sections::ByFlag;  // on Yes
    Text text = Text::ByFlag;              // on Yes
    bool clearCheckBetweenSaves = false;   // CheckForSave cleared after the sections, before the text
    bool clearFlagsAfterYes = true;        // Ok and CheckForSave cleared after Yes (not when closing)
    bool cancelSetsCheckForSave = true;    // Cancel sets CheckForSave again
    bool retestCheckForSave = true;        // go on only when CheckForSave is now clear
};

// What the subsystems below the main window need of it. The main window
// implements it and registers itself for as long as it exists, so sections,
// preferences and the tools never include the window's own header.
class ReaderLink {
public:
    // The main window, or null before it exists and after it is gone.
    static ReaderLink* get();
    static void set(ReaderLink* link);

    virtual QMainWindow* readerWindow() = 0;
    virtual QPlainTextEdit* textView() = 0;     // TextDisplay
    virtual DesktopListBox* sectionList() = 0;  // TesselListBox
    // The open document's name (FileName): "" for a new page.
    virtual QString documentName() const = 0;
    // The save-changes protocol around the prompt, in the caller's form: true
    // when the caller's action goes on, false when it is abandoned.
    virtual bool runSaveProtocol(const SavePolicy& policy) = 0;
    // Every resize the program makes goes through here, so that it never
    // counts as the user's.
    virtual void resizeByProgram(int width, int height) = 0;
    // Locks the text as the toolbar's lock button does.
    virtual void lockText() {}
    // Opens a file in the reader without loading its sections, and enters it
    // in the history once it is open; false when it could not be opened.
    virtual bool openDocumentWithoutSections(const QString& /*path*/) { return false; }
    // The Font menu's check mark: the entry that has it (LastFontUsed), and
    // moving it to entry `index`, which LastFontUsed then names.
    virtual int checkedFontEntry() const { return -1; }
    virtual void checkFontEntry(int /*index*/) {}
    // Moves the toolbar size menu's check mark to row 0-18 (size 12 + row).
    virtual void checkFontSizeEntry(int /*row*/) {}
    // The Font menu entry that stands for "Arial" (where no family has that
    // name, the one it resolves to); -1 when none does.
    virtual int arialFontEntry() const { return -1; }

protected:
    ~ReaderLink() = default;
};
