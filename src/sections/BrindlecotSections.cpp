// The section list, the sections file and adding sections.
#include "Brindlecot.h"

#include "BinaryFile.h"
#include "Dialogs.h"
#include "Errors.h"
#include "Folders.h"
#include "Globaly.h"
#include "ListBox.h"
#include "SectionWin.h"
#include "SystemState.h"
#include "Toolbar.h"
#include "subTextArea.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QTextBlock>

namespace {
// Larger than any list of sections a reader keeps; a bigger file is not ours
// and would only fill the memory with rows.
constexpr qint64 kLargestSectionsFile = 16 * 1024 * 1024;

// The program's folder under the user's documents. LoadSections returns early when it is missing,
// and the sections folder lies inside it.
QString documentsBrindlecot() { return Folders::documents() + "/Brindlecot"; }
QString sectionsFolder() { return documentsBrindlecot() + "/Sections"; }
}  // namespace

// --- The sections file -------------------------------------------------------

QString Brindlecot::SectionsFilePath() const {
    // Documents whose names agree up to the first "." share one file.
    const qsizetype dot = FileName.indexOf('.');
    // Keeps everything before the first dot, so "Book.txt" and "Book.part1.txt" both use
    // Sections/Book.brc. A name with no dot is used whole, and one starting with a dot gives
    // ".brc".
    const QString base = dot < 0 ? FileName : FileName.left(dot);
    return sectionsFolder() + "/" + base + ".brc";
}

// Writes the list as binary data: the last row index as a 32-bit integer, then for each row its
// name as a Pascal string and its line tag as a 32-bit integer. On success it clears the unsaved
// flags and disables Save. It returns false, after telling the user, when the file cannot be
// removed or written.
bool Brindlecot::SaveSections() {
    DesktopListBox* list = TesselListBox();
    const QString path = SectionsFilePath();
    if (list->RowCount() == 0) {
        // An empty list writes nothing, so an emptied reader or a new page
        // never wipes a document's sections; only the user's own deletions
        // of this document's sections remove its file.
        if (!sectionsEmptiedByUser_ || sectionsEmptiedFor_ != FileName) return true;
        // Only an emptying that noteUserDeletion recorded for this same FileName gets here; a file
        // that does not exist counts as removed.
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            Dialogs::instance().message("The sections could not be saved: \"" + path + "\" could not be removed.");
            return false;
        }
        // The recorded emptying is used once, so a later save of an empty list writes nothing
        // again.
        sectionsEmptiedByUser_ = false;
        CheckForSave = false;
        TBSave->setEnabled(false);
        Globaly::bookmarkchange = false;
        return true;
    }
    // The result of mkpath is not used; whether the folder exists is checked directly afterwards.
    QDir().mkpath(sectionsFolder());
    if (!QFileInfo(sectionsFolder()).isDir()) {
        Dialogs::instance().message("Cannot save. Sections folder is missing.");
        return false;
    }

    const int rows = list->RowCount();
    QProgressBar* bar = ProgressBar1();
    bar->setMaximum(rows + AmountOfLines);
    bar->setVisible(true);
    // The bar is redrawn on each visible step only, not on each of many rows.
    const int step = std::max(1, rows / 100);
    // The last index is stored, not the count: 3 rows store 2, and LoadSections reads rows while
    // its index is at most that value. An empty list never reaches this point.
    BinaryWriter writer;
    writer.writeInt32(rows - 1);
    for (int i = 0; i < rows; ++i) {
        writer.writePString(list->CellTextAt(i));
        writer.writeInt32(static_cast<std::int32_t>(list->CellTagAt(i).toLongLong()));
        // With 250 rows the step is 2, so the bar moves on every second row and on the last. Under
        // 200 rows the step is 1.
        if ((i + 1) % step == 0 || i + 1 == rows) bar->setValue(i + 1);
    }
    try {
        // Any IOError from the write is reported here. The bar is hidden and reset on both paths.
        BinaryFile::writeAtomically(path, writer.data());
    } catch (const IOError& e) {
        bar->setVisible(false);
        bar->setValue(0);
        Dialogs::instance().message("The sections could not be saved to \"" + path + "\": " +
                                    QString::fromStdString(e.what()));
        return false;
    }
    bar->setVisible(false);
    bar->setValue(0);
    // A successful write settles the state as the removal above does: no pending emptying, nothing
    // unsaved, Save disabled.
    sectionsEmptiedByUser_ = false;
    CheckForSave = false;
    TBSave->setEnabled(false);
    Globaly::bookmarkchange = false;
    return true;
}

// Reads this document's sections file and hands its rows to the list's AddRows in one call.
// Without the program folder nothing changes, not even whether the list is enabled. With that
// folder but no sections folder or file, the list is only enabled. A file that is not regular, is
// over 16 MiB or cannot be read is reported, and the list is enabled.
void Brindlecot::LoadSections() {
    DesktopListBox* list = TesselListBox();
    // Cleared on every load, so an emptying recorded earlier cannot make a later save remove a
    // file.
    sectionsEmptiedByUser_ = false;
    // Reading never creates a folder; without the program's own folder the
    // list stays as opening left it.
    if (!QFileInfo(documentsBrindlecot()).isDir()) return;
    const QString path = SectionsFilePath();
    if (!QFileInfo(sectionsFolder()).isDir() || !QFileInfo::exists(path)) {
        list->setEnabled(true);
        return;
    }
    QByteArray data;
    try {
        // A folder or a pipe in the file's place would block or fail the read.
        const QFileInfo info(path);
        if (!info.isFile()) throw IOError("it is not a regular file");
        if (info.size() > kLargestSectionsFile) throw IOError("the file is too large to hold sections");
        data = BinaryFile::readAll(path);
    } catch (const IOError& e) {
        Dialogs::instance().message("The sections could not be read from \"" + path + "\": " +
                                    QString::fromStdString(e.what()));
        list->setEnabled(true);
        return;
    }
    // The stored count is not trusted: reading stops at the end of the data
    // and keeps the rows read whole.
    BinaryReader reader(std::move(data));
    QList<std::pair<QString, QVariant>> rows;
    try {
        // The first integer is the last row index, as SaveSections writes it; a negative value
        // reads no rows.
        const std::int32_t last = reader.readInt32();
        for (std::int32_t i = 0; i <= last && !reader.atEnd(); ++i) {
            const QString name = reader.readPString();
            const std::int32_t line = reader.readInt32();
            rows.append({name, static_cast<qint64>(line)});
            // A cancel by the user keeps the rows read so far.
            if (SystemState::userCancelled()) break;
        }
    } catch (const IOError&) {
    }
    // Rows read before a truncated row, or before a cancel, are still added.
    list->AddRows(rows);
    list->setEnabled(true);
}

// Copies the list into plain name and tag pairs, in list order; PutBackSectionRows gives them
// back.
QList<Brindlecot::SectionRow> Brindlecot::SectionRows() const {
    QList<SectionRow> rows;
    const DesktopListBox* list = TesselListBox();
    rows.reserve(list->RowCount());
    for (int i = 0; i < list->RowCount(); ++i) rows.append({list->CellTextAt(i), list->CellTagAt(i).toLongLong()});
    return rows;
}

// Adds the rows in order and enables the list; the unsaved flags and Save button are left as they
// are.
void Brindlecot::PutBackSectionRows(const QList<SectionRow>& rows) {
    QList<std::pair<QString, QVariant>> cells;
    cells.reserve(rows.size());
    for (const SectionRow& row : rows) cells.append({row.name, row.line});
    TesselListBox()->AddRows(cells);
    TesselListBox()->setEnabled(true);
}

// --- Adding ------------------------------------------------------------------

void Brindlecot::addSection(const QString& name, qint64 line) {
    // Appends a row named name, tags it with line, and marks the list unsaved. Globaly::Ok is
    // reset to false, so askAndAddSection adds nothing after a later dialog unless something sets
    // it again.
    TBSave->setEnabled(true);
    CheckForSave = true;
    // An added section is an unsaved change of the list like any other, so
    // that every save writes it.
    Globaly::bookmarkchange = true;
    // A new row cancels a pending emptying, so the next save writes rows rather than removing the
    // file.
    sectionsEmptiedByUser_ = false;
    DesktopListBox* list = TesselListBox();
    list->AddRow(name);
    // The tag goes on the row the list reports as last added, which AddRow has just made.
    list->setCellTagAt(list->LastAddedRowIndex(), line);
    list->setEnabled(true);
    Globaly::Ok = false;
}

// Offers the selected text as the name in SectionWin. A section is added only when Globaly::Ok is
// true afterwards, and it is named by Globaly::MarkerName.
void Brindlecot::askAndAddSection(bool lineAfterSelStart) {
    subTextArea* t = TextDisplay();
    SectionWin* sheet = SectionWin::instance();
    sheet->Name()->setText(t->SelText());
    sheet->exec();
    if (!Globaly::Ok) return;
    if (lineAfterSelStart) TBAdd->setEnabled(false);
    // With lineAfterSelStart, the line is that of the character one past the selection start, so a
    // start on a line's closing break gives the next line.
    addSection(Globaly::MarkerName, t->LineNumber(lineAfterSelStart ? t->SelStart() + 1 : t->SelStart()));
}

void Brindlecot::AddBookMark() { askAndAddSection(false); }

bool Brindlecot::_Bookmark_Action() {
    AddBookMark();
    return false;
}

// Adds the selection as the section name without asking, using the line after the selection start.
// A blank or whitespace-only selection beeps instead. Returns true either way.
bool Brindlecot::_AutoBookmark_Action() {
    subTextArea* t = TextDisplay();
    const QString selected = t->SelText();
    if (selected.trimmed().isEmpty()) {
        SystemState::beep();
        return true;
    }
    addSection(selected, t->LineNumber(t->SelStart() + 1));
    return true;
}

// --- Deleting ----------------------------------------------------------------

void Brindlecot::noteUserDeletion() {
    // Only an emptied list counts: deleting one row of several records nothing. FileName is
    // recorded so that SaveSections removes only this document's file.
    if (TesselListBox()->RowCount() != 0) return;
    sectionsEmptiedByUser_ = true;
    sectionsEmptiedFor_ = FileName;
    TBDelete->setEnabled(false);
}

// Removes the selected row, if any, and marks the document unsaved. Only for the main section list
// can this record an emptying.
void Brindlecot::DeleteSections(DesktopListBox* list) {
    const int row = list->SelectedRowIndex();
    if (row < 0) return;
    list->RemoveRowAt(row);
    CheckForSave = true;
    if (list == TesselListBox()) noteUserDeletion();
}

// --- The text view -----------------------------------------------------------

void Brindlecot::TextDisplay_SelectionChanged(subTextArea* control) {
    // Ignores selections the program makes: while Skip is set, or while
    // TesselListBox_SelectionChanged moves to a section.
    if (Skip || jumpingToSection_) return;
    const bool hasText = !control->Text().isEmpty();
    // Add is enabled only while MouserDown is set, which TextDisplay_MouseDown does.
    if (hasText && MouserDown) TBAdd->setEnabled(true);
    // With the Option key held, each selection change asks for a section at once, using the line
    // after the selection start.
    if (SystemState::optionKeyDown() && hasText) askAndAddSection(true);
}

// Builds the text view's menu: Add and the two speech items, plus Auto Add and a separator when
// the selection holds more than whitespace. An empty text gets no items.
bool Brindlecot::TextDisplay_ConstructContextualMenu(subTextArea* control, MenuItem* base, int, int) {
    if (control->Text().isEmpty()) return true;
    auto add = [base](const QString& text) {
        auto* item = new MenuItem;
        item->setText(text);
        base->append(item);
    };
    add("Add");
    if (!control->SelText().trimmed().isEmpty()) {
        add("Auto Add");
        add("-");
    }
    add("Start Talking");
    add("Stop Talking");
    return true;
}

bool Brindlecot::TextDisplay_ContextualMenuItemSelected(subTextArea* control, MenuItem* item) {
    const QString text = item->Text();
    // Items are matched by text, ignoring case, so these strings must agree with those in
    // TextDisplay_ConstructContextualMenu.
    if (text.compare("Add", Qt::CaseInsensitive) == 0) {
        if (!control->Text().isEmpty()) {
            TBAdd->setEnabled(false);
            AddBookMark();
        }
    } else if (text.compare("Auto Add", Qt::CaseInsensitive) == 0) {
        // Unlike the Auto Add menu command, this uses the line at the last clicked point, which
        // TextDisplay_MouseDown stores, and does not check for a blank selection.
        addSection(control->SelText(), control->LineNumber(Insert_Point));
    } else if (text.compare("Start Talking", Qt::CaseInsensitive) == 0) {
        _EditStartTalk_Action();
    } else if (text.compare("Stop Talking", Qt::CaseInsensitive) == 0) {
        _EditStopTalk_Action();
    }
    return false;
}

bool Brindlecot::TextDisplay_MouseDown(subTextArea* control, int x, int y) {
    MouserDown = true;
    // The character under the click, kept for the contextual Auto Add.
    Insert_Point = control->CharPosAtXY(x, y);
    return false;
}

void Brindlecot::TextDisplay_FocusLost(subTextArea*) { TBAdd->setEnabled(false); }

// --- The list ----------------------------------------------------------------

void Brindlecot::TesselListBox_Opening(DesktopListBox* list) {
    // Sorting stays off, so rows keep the order the user gave them, and SaveSections writes them
    // in that order.
    list->setSortingEnabled(false);
    list->header()->setSortIndicator(-1, Qt::AscendingOrder);
    list->header()->setSortIndicatorShown(false);
    // The heading and the frame above it make the top 17 points of the list.
    list->header()->setFixedHeight(17 - list->frameWidth());
}

// Selecting a row jumps the text to its section: the row's tag is the line, which is selected and
// scrolled to the top.
void Brindlecot::TesselListBox_SelectionChanged(DesktopListBox* list) {
    const int row = list->SelectedRowIndex();
    if (row < 0) {
        TBDelete->setEnabled(false);
        return;
    }
    subTextArea* t = TextDisplay();
    const qint64 tag = list->CellTagAt(row).toLongLong();
    // Clamped to between -1 and INT_MAX-1 so that line + 1 below cannot overflow; a tag of
    // 5,000,000,000 becomes INT_MAX-1.
    const int line = static_cast<int>(std::clamp<qint64>(tag, -1, std::numeric_limits<int>::max() - 1));
    QTextDocument* doc = t->document();
    const int end = doc->characterCount() - 1;
    int start = 0;
    int length = 0;
    // A line at or past the block count places the cursor at the end of the text with nothing
    // selected.
    if (line >= doc->blockCount()) {
        start = end;  // past the end: nothing selected, at the end of the text
    } else {
        const int here = t->CharPosAtLineNum(line);
        // The selection starts one character before the line, but never below 0, and is as long as
        // the distance to the next line's start.
        start = std::max(0, here - 1);
        length = t->CharPosAtLineNum(line + 1) - here;
    }
    // The flag makes TextDisplay_SelectionChanged ignore these two changes made by the program.
    jumpingToSection_ = true;
    t->setSelStart(start);
    t->setSelLength(length);
    jumpingToSection_ = false;
    // After the selection, which scrolls to show its start on the line before:
    // the section's line is the first one shown. Lines are logical lines; the
    // scroll bar counts wrapped ones.
    const QTextBlock block = doc->findBlockByNumber(std::max(line, 0));
    // A line of -1 uses block 0. An invalid block falls back to the last block's first wrapped
    // line.
    t->setScrollPosition(block.isValid() ? block.firstLineNumber() : doc->lastBlock().firstLineNumber());
    TBAdd->setEnabled(false);
    TBDelete->setEnabled(true);
    Globaly::bookmarkchange = true;
}

// A double-click opens the row's name for editing. With Option held, the selected row is then
// deleted and Save is enabled.
void Brindlecot::TesselListBox_DoublePressed(DesktopListBox* list) {
    const int row = list->SelectedRowIndex();
    if (row >= 0) {
        list->EditCellAt(row, 0);
        Globaly::bookmarkchange = true;
    }
    if (SystemState::optionKeyDown() && list->SelectedRowIndex() >= 0) {
        DeleteSections(list);
        TBSave->setEnabled(true);
        Globaly::bookmarkchange = true;
    }
}

bool Brindlecot::TesselListBox_CellKeyDown(DesktopListBox* list, int row, int, const QString& key) {
    if (row >= 0 && row <= list->RowCount()) {
        CheckForSave = true;
        // Return (character 13) enables Save; any other key in a valid row only marks the list
        // unsaved.
        if (key == QString(QChar(13))) {
            TBSave->setEnabled(true);
            Globaly::bookmarkchange = true;
        }
    }
    return false;
}

// Save and Delete are enabled when a cell loses focus only if something has been marked unsaved.
void Brindlecot::TesselListBox_CellFocusLost(DesktopListBox*, int, int) {
    if (!CheckForSave) return;
    TBSave->setEnabled(true);
    TBDelete->setEnabled(true);
}

bool Brindlecot::TesselListBox_CellPressed(DesktopListBox*, int, int, int, int) { return false; }

void Brindlecot::TesselListBox_FocusLost(DesktopListBox*) { TBDelete->setEnabled(false); }

bool Brindlecot::TesselListBox_DragRow(DesktopListBox* list, int row) {
    // Rows can be reordered only when the drag starts on a row.
    list->setRowReorderEnabled(row >= 0);
    return false;
}

bool Brindlecot::TesselListBox_DragReorderRows(DesktopListBox*, int newPosition, int) {
    // A negative target refuses the drop by returning true. Any real move marks the list unsaved,
    // since the row order is saved.
    if (newPosition < 0) return true;
    TBSave->setEnabled(true);
    CheckForSave = true;
    Globaly::bookmarkchange = true;
    return false;
}

bool Brindlecot::TesselListBox_MouseDown(DesktopListBox*, int, int y) {
    // The heading band: no sorting, no selection.
    return y <= 16;
}

bool Brindlecot::TesselListBox_ConstructContextualMenu(DesktopListBox* list, MenuItem* base, int, int) {
    // Delete and Delete All are offered only when a row is selected.
    if (list->SelectedRowIndex() < 0) return false;
    for (const char* text : {"Delete", "-", "Delete All"}) {
        auto* item = new MenuItem;
        item->setText(text);
        base->append(item);
    }
    return false;
}

bool Brindlecot::TesselListBox_ContextualMenuItemSelected(DesktopListBox* list, MenuItem* item) {
    const QString text = item->Text();
    if (text.compare("Delete", Qt::CaseInsensitive) == 0) {
        DeleteSections(list);
        TBSave->setEnabled(true);
        Globaly::bookmarkchange = true;
    } else if (text.compare("Delete All", Qt::CaseInsensitive) == 0) {
        // Removes rows from the last to the first, so each remaining index stays valid while
        // removing.
        for (int row = list->RowCount() - 1; row >= 0; --row) list->RemoveRowAt(row);
        Globaly::bookmarkchange = true;
        CheckForSave = true;
        TBSave->setEnabled(true);
        // As with a single delete, an emptied main list is recorded, so the next save removes its
        // file.
        if (list == TesselListBox()) noteUserDeletion();
    }
    return false;
}

bool Brindlecot::TesselListBox_PaintCellBackground(DesktopListBox*, QPainter& g, const QRect& cell, int row, int) {
    const bool even = row % 2 == 0;
    // Alternate rows are shaded: even rows are darker than odd ones in both dark and light mode.
    const QColor colour = SystemState::isDarkMode() ? (even ? QColor(0x27, 0x27, 0x27) : QColor(0x32, 0x32, 0x32))
                                                    : (even ? QColor(0xF1, 0xF1, 0xF1) : QColor(0xFF, 0xFF, 0xFF));
    g.fillRect(cell, colour);
    return false;
}

bool Brindlecot::TesselListBox_PaintCellText(DesktopListBox*, QPainter&, int, int, int, int) { return false; }
