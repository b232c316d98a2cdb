#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include "RescuedFile.h"
#include "SingleInstance.h"

class DesktopListBox;
class QProgressBar;
class ReaderLink;

// The section list of the open document and its file: loading, saving,
// adding (by the sheet, automatically, from a selection), jumping to a
// section and deleting. The main window owns the one instance.
class Sections : public SingleInstance<Sections> {
public:
    explicit Sections(ReaderLink& reader);
    ~Sections();

    bool SaveSections();  // false when writing failed
    void LoadSections();
    // A section as a row of the list. Saving a page's text reopens it, which
    // empties the list: the caller takes the rows before and puts them back after.
    struct SectionRow {
        QString name;
        qint64 line = 0;
    };
    QList<SectionRow> SectionRows() const;
    void PutBackSectionRows(const QList<SectionRow>& rows);
    // Documents/Brindlecot/Sections/<base name>.brc of the open document,
    // and of a document of that name.
    QString sectionsFilePath() const;
    static QString sectionsFilePathFor(const QString& documentName);
    // Whether the open document's sections file holds the list as it is
    // (an empty list has nothing to lose).
    bool sectionsStored() const;
    // For a termination signal: sections changed since they were last saved
    // go, in the sections file's format, to a new file in the
    // rescued-sections folder, never over the document's own sections file.
    // Says nothing itself: the report goes into the one message of the quit.
    // Not kept when no file takes them: the program must not end.
    RescuedFile::Outcome keepSectionsForQuit();
    // ~/.local/share/Brindlecot/Rescued sections
    static QString rescuedSectionsFolder();
    void DeleteSections(DesktopListBox* list);
    void deleteAllSections(DesktopListBox* list);
    void AddBookMark();
    bool _Bookmark_Action();
    bool _AutoBookmark_Action();

    // Steps shared by every way of adding a section.
    void addSection(const QString& name, qint64 line);
    void askAndAddSection(bool lineAfterSelStart);
    // Selects the section's line and shows it first in the text view.
    void jumpToSection(int row);
    // True while a jump selects the section's line: that is not the user selecting text.
    bool jumping() const { return jumpingToSection_; }

private:
    // The list as the sections file holds it; the bar, when given, shows
    // the progress.
    QByteArray encodedSections(QProgressBar* bar) const;
    // Whether the user's own deletions emptied the list of this document
    // since it was loaded, added to or saved (saving then removes its file).
    void noteUserDeletion();
    // Whether a save would change the document's sections file, with the
    // list marked changed since it was last saved (a jump alone, or edits of
    // the text alone, change no section).
    bool sectionsUnsaved() const;

    ReaderLink& reader_;
    bool sectionsEmptiedByUser_ = false;
    QString sectionsEmptiedFor_;
    bool jumpingToSection_ = false;
    // What the last rescue wrote, for which sections file: a later signal
    // writes them again only after further changes.
    QByteArray rescuedBytes_;
    QString rescuedFor_;
};
