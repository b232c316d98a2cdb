#pragma once
#include <QString>
#include <functional>

#include "ReaderLink.h"
#include "RescuedFile.h"

class subTextArea;

// The open document: its name and unsaved state, loading a text into the
// reader (plain text read directly, other formats through textutil) and
// saving it, and the save-changes protocol around the prompt. The main
// window owns the one instance and hands it out through ReaderLink.
class Document {
public:
    explicit Document(ReaderLink& reader);

    enum class SaveTextResult { Saved, Cancelled, Failed };

    QString FileName;
    // The name the document's own files (its sections and notes) and the
    // names its saves suggest go by: FileName, or "" while the reader shows
    // a page of its own (a new page, or the reader emptied under a kept name).
    QString pageName() const { return emptied_ ? QString() : FileName; }
    bool CheckForSave = false;
    QString file_Ext;
    int AmountOfLines = 0;
    // True while a text loads: its selection changes are not the user's.
    bool Skip = false;

    // The open dialog; "" when cancelled, else the chosen file's absolute path.
    QString askForDocument();
    // Loads `file` into the reader. A file that is missing, no regular file
    // or unreadable is reported and leaves the reader as it was.
    bool GetTextFile(const QString& file);
    // Whether `path` names a regular file that can be read; when not, the
    // user is told why.
    static bool openableFile(const QString& path);
    QString TEXTutil(const QString& file);
    static QString Get_File_Ext(const QString& file);
    SaveTextResult SaveText();
    // For a termination signal: a text edited since it was last saved or
    // opened is written, as a save would write it, to a new file in the
    // rescued-text folder (never over the document). Says nothing itself:
    // the report goes into the one message of the quit. Not kept when that
    // cannot be done: the program must not end.
    RescuedFile::Outcome keepEditedTextForQuit();
    // ~/.local/share/Brindlecot/Rescued text
    static QString rescuedTextFolder();
    // What the files rescued for the page are named after: the document's
    // base name, or "no name" for a page of the reader's own.
    QString rescuedName() const;
    // The save-changes protocol around the prompt, in the caller's form.
    // True when the caller's action goes on; false when it is abandoned
    // (Cancel, or a save after Yes that failed).
    bool RunSaveProtocol(const SavePolicy& policy);
    // No document shown: the text, the list and the title emptied. The name
    // stays, but what follows is a new page, which writes none of its files.
    void emptyReader();
    // The name up to its first ".": documents that agree there share their
    // sections file.
    static QString baseName(const QString& fileName);
    // Tests run textutil stand-ins; "" restores our own textutil.
    static void setTextutilPathForTests(const QString& program);
    // Runs an opening step; the errors that leave no sound state end the program.
    static bool guardedOpening(const std::function<bool()>& step);

private:
    subTextArea* text() const;
    // The bytes a save writes: the text as UTF-8 and one line ending.
    QByteArray savedBytes() const;
    static QString notOpened(const QString& path, const QString& reason);
    // The text is still to be saved: marked so, for the next save and the prompt.
    SaveTextResult textNotSaved();

    ReaderLink& reader_;
    // Whether the open document's text came through textutil (its saved
    // text is then offered as plain text).
    bool convertedText_ = false;
    // The reader was emptied since FileName was last set.
    bool emptied_ = false;
};
