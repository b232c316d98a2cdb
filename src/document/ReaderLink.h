#pragma once
#include <QString>

class DesktopListBox;
class DesktopToolbarButton;
class Document;
class QMainWindow;
class QPlainTextEdit;
class QProgressBar;
class subTextArea;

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

// How a document is opened: every opening takes the same path, and these say
// what goes with it.
struct OpenOptions {
    enum class History { Keep, AddFirst, AddOnceOpen };
    History history = History::AddFirst;
    // Web pages open without sections.
    bool loadSections = true;
    // A text saved under a name: the list's rows go along and are saved there
    // when the name's sections file is theirs or there is none yet (else the
    // name's own are shown), and a new page's notes when it has none yet.
    bool carrySections = false;
    // A History entry: the size kept for it, the text shown from its start.
    bool entrySize = false;
};

enum class OpenResult { NotOpened, Opened, SectionsNotSaved };

// What the subsystems below the main window need of it. The main window
// implements it and registers itself for as long as it exists, so sections,
// preferences and the tools never include the window's own header. Nothing
// here has a default: whatever stands in for the window (a test's stand-in)
// answers every question itself, so no save or opening is reported that did
// not happen.
class ReaderLink {
public:
    // The main window, or null before it exists and after it is gone.
    static ReaderLink* get();
    static void set(ReaderLink* link);

    virtual QMainWindow* readerWindow() = 0;
    virtual QPlainTextEdit* textView() = 0;     // TextDisplay
    subTextArea* textArea();                    // the same, as the reader's own view
    virtual DesktopListBox* sectionList() = 0;  // TesselListBox
    // The name the open document's files go by (Document::pageName): its
    // FileName, "" for a new page and for an emptied reader.
    virtual QString documentName() const = 0;
    // The save-changes protocol around the prompt, in the caller's form: true
    // when the caller's action goes on, false when it is abandoned.
    virtual bool runSaveProtocol(const SavePolicy& policy) = 0;
    // Every resize the program makes goes through here, so that it never
    // counts as the user's.
    virtual void resizeByProgram(int width, int height) = 0;
    // The Font menu's check mark: the entry that has it (LastFontUsed), and
    // moving it to entry `index`, which LastFontUsed then names.
    virtual int checkedFontEntry() const = 0;
    virtual void checkFontEntry(int index) = 0;
    // Moves the toolbar size menu's check mark to row 0-18 (size 12 + row).
    virtual void checkFontSizeEntry(int row) = 0;
    // The Font menu entry that stands for "Arial" (where no family has that
    // name, the one it resolves to); -1 when none does.
    virtual int arialFontEntry() const = 0;

    // The open document: its name, unsaved state, opening and saving.
    virtual Document& document() = 0;
    // Opens `path` (made absolute; "" asks for a file) with what `options`
    // say goes with it.
    virtual OpenResult openDocument(const QString& path, const OpenOptions& options) = 0;
    // The section list into its file; false when writing failed.
    virtual bool saveSections() = 0;
    // The toolbar button of that Name, or null.
    virtual DesktopToolbarButton* toolbarButton(const QString& name) = 0;
    void setButtonEnabled(const QString& name, bool enabled);
    virtual QProgressBar* progressBar() = 0;
    // The lock display: "lock"/"locked" or "unlocked" (icon, caption, read-only).
    virtual void ChangeLock(const QString& word) = 0;

protected:
    ReaderLink() = default;
    ~ReaderLink() = default;
};
