// The handlers of the text view and the section list, their context menus
// included: the window's enabling around what the sections do.
#include "Brindlecot.h"

#include "Globaly.h"
#include "ListBox.h"
#include "SystemState.h"
#include "Toolbar1.h"
#include "subTextArea.h"

#include <QHeaderView>
#include <QPainter>

// --- The text view -----------------------------------------------------------

bool Brindlecot::TextDisplay_KeyDown(subTextArea*, const QString&) {
    // A key typed while the page is new or unlocked counts as an edit: EditMode and CheckForSave
    // are set so that the save protocol offers to keep the text, and the Save button lights. On a
    // locked page that is not new, typing changes no state.
    if (Globaly::NewPage || Globaly::UnlockedMode) {
        Globaly::EditMode = true;
        document_.CheckForSave = true;
        TBSave->setEnabled(true);
    }
    return false;
}

void Brindlecot::TextDisplay_TextChanged(subTextArea*) {
    // A Command-V paste is marked as an edit in the same way as typing. The keys are read when the
    // change arrives, so changes made by the program itself are not counted.
    if ((Globaly::NewPage || Globaly::UnlockedMode) && SystemState::commandKeyDown() &&
        SystemState::keyDown(Qt::Key_V)) {
        TBSave->setEnabled(true);
        Globaly::EditMode = true;
        document_.CheckForSave = true;
    }
    // The Save menu item follows the toolbar button only while the text is being edited. Nothing
    // here ever disables it.
    if (TBSave->Enabled() && Globaly::EditMode)
        if (MenuItem* save = Save()) save->setEnabled(true);
}

void Brindlecot::TextDisplay_SelectionChanged(subTextArea* control) {
    // Selections made while the document sets its own text (Skip) or while a section jump moves
    // the caret are not the user's. They must neither light Add nor add a section.
    if (document_.Skip || sections_.jumping()) return;
    const bool hasText = control->hasText();
    // Add lights only once a press in the view has set MouserDown (see TextDisplay_MouseDown).
    if (hasText && MouserDown) TBAdd->setEnabled(true);
    // With Option held, a selection over text asks for a section and adds it at once.
    if (SystemState::optionKeyDown() && hasText) sections_.askAndAddSection(true);
}

bool Brindlecot::TextDisplay_ConstructContextualMenu(subTextArea* control, MenuItem* base, int, int) {
    // An empty view gets none of these entries.
    if (!control->hasText()) return true;
    auto add = [base](const QString& text) {
        auto* item = new MenuItem;
        item->setText(text);
        base->append(item);
    };
    add("Add");
    // Auto Add needs a selection that is not blank, because it takes the selected text itself as
    // the section's title.
    if (!control->selectionIsBlank()) {
        add("Auto Add");
        add("-");
    }
    add("Start Talking");
    add("Stop Talking");
    return true;
}

bool Brindlecot::TextDisplay_ContextualMenuItemSelected(subTextArea* control, MenuItem* item) {
    const QString text = item->Text();
    if (text.compare("Add", Qt::CaseInsensitive) == 0) {
        if (control->hasText()) {
            TBAdd->setEnabled(false);
            sections_.AddBookMark();
        }
    } else if (text.compare("Auto Add", Qt::CaseInsensitive) == 0) {
        // The line used is that of Insert_Point, the character under the last mouse press, not the
        // selection's start.
        sections_.addSection(control->SelText(), control->LineNumber(Insert_Point));
    } else if (text.compare("Start Talking", Qt::CaseInsensitive) == 0) {
        _EditStartTalk_Action();
    } else if (text.compare("Stop Talking", Qt::CaseInsensitive) == 0) {
        _EditStopTalk_Action();
    }
    return false;
}

bool Brindlecot::TextDisplay_MouseDown(subTextArea* control, int x, int y) {
    MouserDown = true;
    // Insert_Point keeps the character under the press for the Auto Add entry of the context menu.
    Insert_Point = control->CharPosAtXY(x, y);
    return false;
}

// Add is offered only while the view holds the focus.
void Brindlecot::TextDisplay_FocusLost(subTextArea*) { TBAdd->setEnabled(false); }

// --- The list ----------------------------------------------------------------

void Brindlecot::TesselListBox_Opening(DesktopListBox* list) {
    // The rows stay in the order of the sections: sorting and its indicator are off, so a click in
    // the heading cannot reorder them.
    list->setSortingEnabled(false);
    list->header()->setSortIndicator(-1, Qt::AscendingOrder);
    list->header()->setSortIndicatorShown(false);
    // The heading and the frame above it make the top 17 points of the list.
    list->header()->setFixedHeight(17 - list->frameWidth());
}

void Brindlecot::TesselListBox_SelectionChanged(DesktopListBox* list) {
    const int row = list->SelectedRowIndex();
    // A cleared selection leaves nothing to delete.
    if (row < 0) {
        TBDelete->setEnabled(false);
        return;
    }
    // Selecting a row moves the text to that section. bookmarkchange is set because _Save_Action
    // writes the sections only when it is set.
    sections_.jumpToSection(row);
    TBAdd->setEnabled(false);
    TBDelete->setEnabled(true);
    Globaly::bookmarkchange = true;
}

void Brindlecot::TesselListBox_DoublePressed(DesktopListBox* list) {
    const int row = list->SelectedRowIndex();
    if (row >= 0) {
        // The first cell opens for renaming. With Option held, the selected row is then deleted as
        // well.
        list->EditCellAt(row, 0);
        Globaly::bookmarkchange = true;
    }
    if (SystemState::optionKeyDown() && list->SelectedRowIndex() >= 0) {
        sections_.DeleteSections(list);
        TBSave->setEnabled(true);
        Globaly::bookmarkchange = true;
    }
}

bool Brindlecot::TesselListBox_CellKeyDown(DesktopListBox* list, int row, int, const QString& key) {
    if (row >= 0 && row <= list->RowCount()) {
        // Any key in a cell marks the sections unsaved. Only Return (character 13) lights Save and
        // sets bookmarkchange.
        document_.CheckForSave = true;
        if (key == QString(QChar(13))) {
            TBSave->setEnabled(true);
            Globaly::bookmarkchange = true;
        }
    }
    return false;
}

void Brindlecot::TesselListBox_CellFocusLost(DesktopListBox*, int, int) {
    // Leaving a cell lights Save and Delete only when something is still unsaved.
    if (!document_.CheckForSave) return;
    TBSave->setEnabled(true);
    TBDelete->setEnabled(true);
}

bool Brindlecot::TesselListBox_CellPressed(DesktopListBox*, int, int, int, int) { return false; }

void Brindlecot::TesselListBox_FocusLost(DesktopListBox*) { TBDelete->setEnabled(false); }

bool Brindlecot::TesselListBox_DragRow(DesktopListBox* list, int row) {
    // Rows can be dragged only when a real row is grabbed.
    list->setRowReorderEnabled(row >= 0);
    return false;
}

bool Brindlecot::TesselListBox_DragReorderRows(DesktopListBox*, int newPosition, int) {
    // A drop at no valid position changes nothing. A real drop marks the sections changed so that
    // they are saved.
    if (newPosition < 0) return true;
    TBSave->setEnabled(true);
    document_.CheckForSave = true;
    Globaly::bookmarkchange = true;
    return false;
}

// Presses at y 16 or less fall in the heading band. TesselListBox_Opening makes that band 17
// points high, frame included.
bool Brindlecot::TesselListBox_MouseDown(DesktopListBox*, int, int y) {
    // The heading band: no sorting, no selection.
    return y <= 16;
}

bool Brindlecot::TesselListBox_ConstructContextualMenu(DesktopListBox* list, MenuItem* base, int, int) {
    // Without a selected row, no entries are added.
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
        sections_.DeleteSections(list);
        TBSave->setEnabled(true);
        Globaly::bookmarkchange = true;
    } else if (text.compare("Delete All", Qt::CaseInsensitive) == 0) {
        // Delete All goes to deleteAllSections alone; here it neither lights Save nor sets
        // bookmarkchange.
        sections_.deleteAllSections(list);
    }
    return false;
}

bool Brindlecot::TesselListBox_PaintCellBackground(DesktopListBox*, QPainter& g, const QRect& cell, int row, int) {
    // The rows alternate in colour. For example, in light mode row 0 is filled F1F1F1 and row 1
    // white; in dark mode the even rows are the darker of the two.
    const bool even = row % 2 == 0;
    const QColor colour = SystemState::isDarkMode() ? (even ? QColor(0x27, 0x27, 0x27) : QColor(0x32, 0x32, 0x32))
                                                    : (even ? QColor(0xF1, 0xF1, 0xF1) : QColor(0xFF, 0xFF, 0xFF));
    g.fillRect(cell, colour);
    return false;
}

bool Brindlecot::TesselListBox_PaintCellText(DesktopListBox*, QPainter&, int, int, int, int) { return false; }
