// The section list, the sections file and adding sections.
#include "Sections.h"

#include "BinaryFile.h"
#include "Dialogs.h"
#include "Document.h"
#include "Errors.h"
#include "Folders.h"
#include "Globaly.h"
#include "ListBox.h"
#include "ReaderLink.h"
#include "SectionWin.h"
#include "SystemState.h"
#include "Toolbar.h"
#include "subTextArea.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QTextBlock>

namespace {
// Larger than any list of sections a reader keeps; a bigger file is not ours
// and would only fill the memory with rows.
constexpr qint64 kLargestSectionsFile = 16 * 1024 * 1024;

QString documentsBrindlecot() { return Folders::documents() + "/Brindlecot"; }
QString sectionsFolder() { return documentsBrindlecot() + "/Sections"; }
}  // namespace

Sections::Sections(ReaderLink& reader) : reader_(reader) { claim(this); }

Sections::~Sections() { release(this); }

// --- The sections file -------------------------------------------------------

QString Sections::sectionsFilePath() const { return sectionsFilePathFor(reader_.documentName()); }

QString Sections::sectionsFilePathFor(const QString& documentName) {
    // Documents whose names agree up to the first "." share one file.
    return sectionsFolder() + "/" + Document::baseName(documentName) + ".brc";
}

QByteArray Sections::encodedSections(QProgressBar* bar) const {
    const DesktopListBox* list = reader_.sectionList();
    const int rows = list->RowCount();
    // The bar is redrawn on each visible step only, not on each of many rows.
    const int step = std::max(1, rows / 100);
    BinaryWriter writer;
    writer.writeInt32(rows - 1);
    for (int i = 0; i < rows; ++i) {
        writer.writePString(list->CellTextAt(i));
        writer.writeInt32(static_cast<std::int32_t>(list->CellTagAt(i).toLongLong()));
        if (bar && ((i + 1) % step == 0 || i + 1 == rows)) bar->setValue(i + 1);
    }
    return writer.data();
}

bool Sections::sectionsStored() const {
    if (reader_.sectionList()->RowCount() == 0) return true;
    try {
        return BinaryFile::readDataFile(sectionsFilePath(), kLargestSectionsFile) == encodedSections(nullptr);
    } catch (const IOError&) {
        return false;
    }
}

bool Sections::sectionsUnsaved() const {
    if (!Globaly::bookmarkchange && !reader_.document().CheckForSave) return false;
    if (reader_.sectionList()->RowCount() > 0) return !sectionsStored();
    // Emptied by the user's deletions: a save would remove the file.
    return sectionsEmptiedByUser_ && sectionsEmptiedFor_ == reader_.documentName() &&
           QFileInfo::exists(sectionsFilePath());
}

QString Sections::rescuedSectionsFolder() { return RescuedFile::folder("Rescued sections"); }

RescuedFile::Outcome Sections::keepSectionsForQuit() {
    if (!sectionsUnsaved()) return {};
    // An emptied list comes out as a file of no sections, which reads back as such.
    const QByteArray bytes = encodedSections(nullptr);
    const QString sectionsFile = sectionsFilePath();
    if (bytes == rescuedBytes_ && sectionsFile == rescuedFor_) return {};
    const QString folder = rescuedSectionsFolder();
    try {
        const QString path = RescuedFile::write(folder, reader_.document().rescuedName(), ".brc", bytes);
        rescuedBytes_ = bytes;
        rescuedFor_ = sectionsFile;
        return {true, "The changed sections had not been saved; they were saved as \"" + path + "\" (copy it over \"" +
                          sectionsFile + "\" to use them)."};
    } catch (const IOError& e) {
        return {false, "The changed sections had not been saved, nor could they be saved in \"" + folder + "\" (" +
                           QString::fromUtf8(e.what()) + ")."};
    }
}

bool Sections::SaveSections() {
    DesktopListBox* list = reader_.sectionList();
    const QString path = sectionsFilePath();
    if (list->RowCount() == 0) {
        // An empty list writes nothing, so an emptied reader or a new page
        // never wipes a document's sections; only the user's own deletions
        // of this document's sections remove its file.
        if (!sectionsEmptiedByUser_ || sectionsEmptiedFor_ != reader_.documentName()) return true;
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            Dialogs::instance().message("The sections could not be saved: \"" + path + "\" could not be removed.");
            return false;
        }
        sectionsEmptiedByUser_ = false;
        reader_.document().CheckForSave = false;
        reader_.setButtonEnabled("TBSave", false);
        Globaly::bookmarkchange = false;
        return true;
    }
    QDir().mkpath(sectionsFolder());
    if (!QFileInfo(sectionsFolder()).isDir()) {
        Dialogs::instance().message("Cannot save. Sections folder is missing.");
        return false;
    }

    QProgressBar* bar = reader_.progressBar();
    bar->setMaximum(list->RowCount() + reader_.document().AmountOfLines);
    bar->setVisible(true);
    try {
        BinaryFile::writeAtomically(path, encodedSections(bar));
    } catch (const IOError& e) {
        bar->setVisible(false);
        bar->setValue(0);
        Dialogs::instance().message("The sections could not be saved to \"" + path +
                                    "\": " + QString::fromStdString(e.what()));
        return false;
    }
    bar->setVisible(false);
    bar->setValue(0);
    sectionsEmptiedByUser_ = false;
    reader_.document().CheckForSave = false;
    reader_.setButtonEnabled("TBSave", false);
    Globaly::bookmarkchange = false;
    return true;
}

void Sections::LoadSections() {
    DesktopListBox* list = reader_.sectionList();
    sectionsEmptiedByUser_ = false;
    // Reading never creates a folder; without the program's own folder the
    // list stays as opening left it.
    if (!QFileInfo(documentsBrindlecot()).isDir()) return;
    const QString path = sectionsFilePath();
    if (!QFileInfo(sectionsFolder()).isDir() || !QFileInfo::exists(path)) {
        list->setEnabled(true);
        return;
    }
    QByteArray data;
    try {
        // A folder or a pipe in the file's place would block or fail the read.
        data = BinaryFile::readDataFile(path, kLargestSectionsFile);
    } catch (const IOError& e) {
        Dialogs::instance().message("The sections could not be read from \"" + path +
                                    "\": " + QString::fromStdString(e.what()));
        list->setEnabled(true);
        return;
    }
    // The stored count is not trusted: reading stops at the end of the data
    // and keeps the rows read whole.
    BinaryReader reader(std::move(data));
    QList<std::pair<QString, QVariant>> rows;
    try {
        const std::int32_t last = reader.readInt32();
        for (std::int32_t i = 0; i <= last && !reader.atEnd(); ++i) {
            const QString name = reader.readPString();
            const std::int32_t line = reader.readInt32();
            rows.append({name, static_cast<qint64>(line)});
            if (SystemState::userCancelled()) break;
        }
    } catch (const IOError&) {
    }
    list->AddRows(rows);
    list->setEnabled(true);
}

QList<Sections::SectionRow> Sections::SectionRows() const {
    QList<SectionRow> rows;
    const DesktopListBox* list = reader_.sectionList();
    rows.reserve(list->RowCount());
    for (int i = 0; i < list->RowCount(); ++i) rows.append({list->CellTextAt(i), list->CellTagAt(i).toLongLong()});
    return rows;
}

void Sections::PutBackSectionRows(const QList<SectionRow>& rows) {
    QList<std::pair<QString, QVariant>> cells;
    cells.reserve(rows.size());
    for (const SectionRow& row : rows) cells.append({row.name, row.line});
    reader_.sectionList()->AddRows(cells);
    reader_.sectionList()->setEnabled(true);
}

// --- Adding ------------------------------------------------------------------

void Sections::addSection(const QString& name, qint64 line) {
    reader_.setButtonEnabled("TBSave", true);
    reader_.document().CheckForSave = true;
    // An added section is an unsaved change of the list like any other, so
    // that every save writes it.
    Globaly::bookmarkchange = true;
    sectionsEmptiedByUser_ = false;
    DesktopListBox* list = reader_.sectionList();
    list->AddRow(name);
    list->setCellTagAt(list->LastAddedRowIndex(), line);
    list->setEnabled(true);
    Globaly::Ok = false;
}

void Sections::askAndAddSection(bool lineAfterSelStart) {
    auto* t = reader_.textArea();
    SectionWin* sheet = SectionWin::instance();
    sheet->Name()->setText(t->SelText());
    Dialogs::instance().runModal(sheet);
    if (!Globaly::Ok) return;
    if (lineAfterSelStart) reader_.setButtonEnabled("TBAdd", false);
    addSection(Globaly::MarkerName, t->LineNumber(lineAfterSelStart ? t->SelStart() + 1 : t->SelStart()));
}

void Sections::AddBookMark() { askAndAddSection(false); }

bool Sections::_Bookmark_Action() {
    AddBookMark();
    return false;
}

bool Sections::_AutoBookmark_Action() {
    auto* t = reader_.textArea();
    if (t->selectionIsBlank()) {
        SystemState::beep();
        return true;
    }
    addSection(t->SelText(), t->LineNumber(t->SelStart() + 1));
    return true;
}

// --- Deleting ----------------------------------------------------------------

void Sections::noteUserDeletion() {
    if (reader_.sectionList()->RowCount() != 0) return;
    sectionsEmptiedByUser_ = true;
    sectionsEmptiedFor_ = reader_.documentName();
    reader_.setButtonEnabled("TBDelete", false);
}

void Sections::DeleteSections(DesktopListBox* list) {
    const int row = list->SelectedRowIndex();
    if (row < 0) return;
    list->RemoveRowAt(row);
    reader_.document().CheckForSave = true;
    if (list == reader_.sectionList()) noteUserDeletion();
}

void Sections::deleteAllSections(DesktopListBox* list) {
    for (int row = list->RowCount() - 1; row >= 0; --row) list->RemoveRowAt(row);
    Globaly::bookmarkchange = true;
    reader_.document().CheckForSave = true;
    reader_.setButtonEnabled("TBSave", true);
    if (list == reader_.sectionList()) noteUserDeletion();
}

// --- Jumping ----------------------------------------------------------------

void Sections::jumpToSection(int row) {
    DesktopListBox* list = reader_.sectionList();
    auto* t = reader_.textArea();
    const qint64 tag = list->CellTagAt(row).toLongLong();
    const int line = static_cast<int>(std::clamp<qint64>(tag, -1, std::numeric_limits<int>::max() - 1));
    QTextDocument* doc = t->document();
    const int end = doc->characterCount() - 1;
    int start = 0;
    int length = 0;
    if (line >= doc->blockCount()) {
        start = end;  // past the end: nothing selected, at the end of the text
    } else {
        const int here = t->CharPosAtLineNum(line);
        start = std::max(0, here - 1);
        length = t->CharPosAtLineNum(line + 1) - here;
    }
    jumpingToSection_ = true;
    t->setSelStart(start);
    t->setSelLength(length);
    jumpingToSection_ = false;
    // After the selection, which scrolls to show its start on the line before:
    // the section's line is the first one shown. Lines are logical lines; the
    // scroll bar counts wrapped ones.
    const QTextBlock block = doc->findBlockByNumber(std::max(line, 0));
    t->setScrollPosition(block.isValid() ? block.firstLineNumber() : doc->lastBlock().firstLineNumber());
}
