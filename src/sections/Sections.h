#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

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

    ReaderLink& reader_;
    bool sectionsEmptiedByUser_ = false;
    QString sectionsEmptiedFor_;
    bool jumpingToSection_ = false;
};
