/*
 * Builds the history sheet, a window-modal sheet listing the history's file names, with a label
 * for the selected entry's full path and Delete and Close buttons. Its rows mirror
 * History::HistoryLocation index for index, because History fills and extends them in that order,
 * so a selected row number is also an index into the path list and the History menu. Removal goes
 * through Remove: the reader's save prompt first, then the same index is dropped from the path
 * list, this list and the menu, the reader is emptied and the history file rewritten.
 */
#include "HistoryWindow.h"

#include "DialogLook.h"
#include "Dialogs.h"
#include "Document.h"
#include "Globaly.h"
#include "HandlerGuard.h"
#include "History.h"
#include "ListBox.h"
#include "MenuModel.h"
#include "OpenRecentMenuItem.h"
#include "ReaderLink.h"
#include "SystemState.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

namespace {
QLabel* sheetLabel(QWidget* parent, const char* name, const QString& text, const QRect& frame, int size, bool bold,
                   const QColor& colour) {
    return DialogLook::label(parent, name, text, frame, DialogLook::timesFont(size, bold), colour);
}

QPushButton* sheetButton(QWidget* parent, const char* name, const QString& caption, const QRect& frame) {
    QPushButton* button = DialogLook::button(parent, name, caption, frame);
    button->setFont(DialogLook::timesFont(12, true));
    return button;
}
}  // namespace

HistoryWindow::HistoryWindow(QWidget* parent) : SingleWindow(parent) { openWindow(WhenClosed::Deleted); }

// The list box's DoublePressed callback was bound to this window in _CreateControls0; clearing it
// leaves the list box holding no handler of a window being destroyed.
HistoryWindow::~HistoryWindow() { historyBox_->DoublePressed = nullptr; }

void HistoryWindow::Layout() {
    setObjectName("HistoryWindow");
    setWindowFlags(Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::WindowModal);
    // It asks nothing: the menu's shortcuts still work while it is up.
    MenuBar::letShortcutsThrough(this);
    setWindowTitle("History");
    // The size fits the frames set in _CreateControls0: the list spans x 18 to 669, leaving a
    // 20-pixel margin in the 689-wide sheet.
    setFixedSize(689, 506);
}

void HistoryWindow::_CreateControls0() {
    staticText3_ =
        sheetLabel(this, "StaticText3", "History:", QRect(18, 0, 49, 20), 12, true, QColor(0xCC, 0xCC, 0xCC));
    // Starts as a single space; HistoryBox_SelectionChanged fills it with the selected path, and
    // Remove clears it.
    locationText_ = sheetLabel(this, "LocationText", " ", QRect(19, 14, 649, 11), 10, false, QColor(0, 0, 0));
    historyBox_ = new DesktopListBox(QString(), this);
    historyBox_->setObjectName("HistoryBox");
    historyBox_->setHeaderHidden(true);
    historyBox_->setGeometry(18, 27, 651, 440);
    historyBox_->setFont(DialogLook::timesFont(12, true));
    historyBox_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    historyBox_->setDragEnabled(false);
    historyBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    staticText2_ = sheetLabel(this, "StaticText2", "Command +  DoubleClick To Delete", QRect(369, 480, 138, 20), 9,
                              false, QColor(0, 0, 0));
    staticText2_->setEnabled(false);
    staticText2_->hide();
    deleteButton_ = sheetButton(this, "DeleteButton", "Delete", QRect(519, 479, 69, 20));
    // Stays disabled until a selection in range enables it in HistoryBox_SelectionChanged.
    deleteButton_->setEnabled(false);
    close_ = sheetButton(this, "Close", "Close", QRect(600, 480, 69, 20));

    // Each handler goes through guarded with the control that sends it, which is the argument the
    // handler receives.
    connect(historyBox_, &QTreeWidget::itemSelectionChanged, this,
            guarded(this, &HistoryWindow::HistoryBox_SelectionChanged, historyBox_));
    historyBox_->DoublePressed = guarded(this, &HistoryWindow::HistoryBox_DoublePressed, historyBox_);
    connect(deleteButton_, &QPushButton::clicked, this,
            guarded(this, &HistoryWindow::DeleteButton_Pressed, deleteButton_));
    connect(close_, &QPushButton::clicked, this, guarded(this, &HistoryWindow::Close_Pressed, close_));
}

void HistoryWindow::HistoryBox_SelectionChanged(DesktopListBox* list) {
    // The first click of a Command-double-click shows nothing.
    if (SystemState::commandKeyDown()) return;
    const int row = list->SelectedRowIndex();
    History* h = History::existing();
    // The row is checked against the history too: with three entries, row 3 or -1 (no selection)
    // changes neither the label nor the button.
    if (row < 0 || !h || row >= h->HistoryLocation.size()) return;
    locationText_->setText(QDir::toNativeSeparators(h->HistoryLocation.at(row)));
    deleteButton_->setEnabled(true);
}

void HistoryWindow::HistoryBox_DoublePressed(DesktopListBox* list) {
    // With no selection the index is -1, and Remove reports it as out of bounds.
    if (SystemState::commandKeyDown()) Remove(list->SelectedRowIndex());
}

void HistoryWindow::DeleteButton_Pressed(QPushButton*) {
    const int row = historyBox_->SelectedRowIndex();
    // Returns early with no selection, so the button never reaches Remove's out-of-bounds message.
    if (row < 0) return;
    // After a Cancel nothing changed: the row stays selected and Delete usable.
    if (Remove(row)) deleteButton_->setEnabled(false);
}

void HistoryWindow::Close_Pressed(QPushButton*) { closeByButton(); }

bool HistoryWindow::Remove(int index) {
    History* h = History::existing();
    ReaderLink* reader = ReaderLink::get();
    if (!h || !reader) return false;
    const bool inRange = index >= 0 && index < h->HistoryLocation.size();
    if (inRange) {
        // Emptying the reader would lose unsaved changes: ask first.
        // A text saved on Yes enters the history, and this list, there.
        const bool goOn = reader->runSaveProtocol(OpenRecentMenuItem::savePolicy());
        // Globaly::Ok is reset after the prompt whatever its answer, as OpenRecentMenuItem does.
        Globaly::Ok = false;
        if (!goOn) return false;
    }
    // The reader is locked before the bounds check, so a bad index locks it too.
    reader->ChangeLock("lock");
    if (!inRange) {
        Dialogs::instance().message("Out of bounds in History.Remove  " + QString::number(index));
        return false;
    }
    // The three removals share one index: with entries a, b, c, removing 1 drops b from the list,
    // the sheet and the menu, and c becomes index 1 in each.
    h->HistoryLocation.removeAt(index);
    historyBox_->RemoveRowAt(index);
    // No row stays selected behind a disabled Delete button: the next click
    // selects afresh.
    historyBox_->setCurrentItem(nullptr);
    historyBox_->clearSelection();
    h->Parent->remove(index);
    // The reader is emptied only after the entry is gone, then the file is rewritten without it.
    reader->document().emptyReader();
    h->SaveHistory();
    locationText_->setText(QString());
    return true;
}

void HistoryWindow::paintEvent(QPaintEvent* event) {
    // The background is painted first, so the dialog's own painting lands on top of it.
    DialogLook::paintBackground(this);
    QDialog::paintEvent(event);
}
