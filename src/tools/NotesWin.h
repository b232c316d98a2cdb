#pragma once
#include <QWidget>

#include "RescuedFile.h"
#include "SingleWindow.h"

class QPushButton;
class QPlainTextEdit;

// The notes window: a free text kept per document in
// Documents/Brindlecot/Notes/<base name>.note, loaded when the window opens
// and saved when it closes. The notes stay with the document they were
// loaded for, whatever the reader has opened since.
class NotesWin : public SingleWindow<NotesWin> {
    Q_OBJECT
    friend SingleWindow;

public:
    NotesWin();

    // The notes were changed since they were loaded or last saved.
    bool NotesSave = false;

    QPlainTextEdit* NotesArea() const { return notesArea_; }
    QPushButton* Close() const { return close_; }

    bool NotesArea_KeyDown(const QString& key);
    void NotesArea_Opening();
    void Close_Pressed();
    void Event_Opening();
    void Event_Closing();
    void SaveNotes();
    void OpenNotes();

    // Documents/Brindlecot/Notes/<base name>.note of the document the notes
    // were loaded for.
    QString notesFile() const;
    static QString notesFileFor(const QString& documentName);

    // What the reader asks of the notes: show them (loading them first when
    // the window is new), close them (saving), the size of their text in
    // pixels (the window is made, hidden, when there is none), and a new
    // page's notes going along with it when it is saved under a name that
    // has no notes file yet.
    static void showNotes();
    // False when the notes could not be saved: the window then stays, shown,
    // with its text, and the caller's action must stop.
    static bool closeNotes();
    // For a termination signal: typed notes are saved, and notes that their
    // own file cannot take are written to a new file in the rescued-notes
    // folder. Says nothing itself: the report goes into the one message of
    // the quit, which the caller shows before closeKeptNotes(). Not kept only
    // when the notes are in no file: the program must not end.
    static RescuedFile::Outcome keepNotesForQuit();
    // Closes the window when nothing in it is unsaved; else brings it to the
    // front with its text.
    static void closeKeptNotes();
    // ~/.local/share/Brindlecot/Rescued notes
    static QString rescuedNotesFolder();
    static void setNotesAreaFontSize(int pixels);
    static void carryNewPageNotesTo(const QString& documentName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Layout();
    void _CreateControls0();
    QString notesText() const;
    // Writes the notes file; "" when it is written (or nothing needed
    // writing), else the message that says why not, and in `whatToDo` what
    // the user can do about it where there is something.
    QString saveNotesFile(QString* whatToDo = nullptr);
    void bringToFront();

    QPlainTextEdit* notesArea_ = nullptr;
    QPushButton* close_ = nullptr;
    // The document the notes belong to: its name when the window opened.
    QString documentName_;
    bool loading_ = false;
    // Why the notes file could not be read ("" when it could, or was not
    // there): an empty area then says nothing about the notes, and the file
    // is never removed or replaced.
    QString loadError_;
};
