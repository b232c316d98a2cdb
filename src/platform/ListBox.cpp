#include "ListBox.h"

#include "MenuModel.h"
#include "SystemState.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

// Paints through the owner's hooks and reports the keys typed into a cell
// editor before the editor (and the delegate's own Return handling) sees them.
class DesktopListBoxDelegate : public QStyledItemDelegate {
public:
    explicit DesktopListBoxDelegate(DesktopListBox* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (list_->PaintCellBackground) {
            painter->save();
            painter->translate(option.rect.topLeft());
            list_->PaintCellBackground(*painter, QRect(QPoint(0, 0), option.rect.size()), index.row(), index.column());
            painter->restore();
        }
        bool handled = false;
        if (list_->PaintCellText) {
            painter->save();
            painter->translate(option.rect.topLeft());
            handled = list_->PaintCellText(*painter, index.row(), index.column(), 0, 0);
            painter->restore();
        }
        if (!handled) QStyledItemDelegate::paint(painter, option, index);
        paintGridLines(painter, option.rect);
    }

    // On the cell's bottom and right edges, so that neighbours share one line.
    void paintGridLines(QPainter* painter, const QRect& cell) const {
        const int style = list_->GridLineStyle();
        if (style == 0) return;
        painter->save();
        painter->setPen(list_->palette().color(QPalette::Mid));
        if (style & 1) painter->drawLine(cell.bottomLeft(), cell.bottomRight());
        if (style & 2) painter->drawLine(cell.topRight(), cell.bottomRight());
        painter->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        list_->editingRow_ = index.row();
        list_->editingColumn_ = index.column();
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        list_->editor_ = editor;
        return editor;
    }

protected:
    bool eventFilter(QObject* editor, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Return takes the name at once, by the same path as a command
            // chosen while the name is edited.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && editor == list_->editor_) {
                list_->takeEdit();
                return true;
            }
            // A modifier pressed on its own (the Ctrl of Ctrl+O) types nothing into the name.
            if (list_->CellKeyDown && !SystemState::isModifierKey(key->key()) &&
                list_->CellKeyDown(list_->editingRow_, list_->editingColumn_, key->text()))
                return true;
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    DesktopListBox* list_;
};

DesktopListBox::DesktopListBox(const QString& heading, QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    setHeaderLabels({heading});
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header()->setSectionResizeMode(QHeaderView::Stretch);
    header()->setSectionsMovable(false);
    setSortingEnabled(false);
    setItemDelegate(new DesktopListBoxDelegate(this));
    // Clicks on the heading reach the MouseDown hook like clicks on the rows.
    header()->viewport()->installEventFilter(this);
}

void DesktopListBox::setGridLineStyle(int style) {
    gridLineStyle_ = style;
    viewport()->update();
}

void DesktopListBox::clearHooks() {
    MouseDown = nullptr;
    CellPressed = nullptr;
    CellKeyDown = nullptr;
    CellFocusLost = nullptr;
    FocusLost = nullptr;
    DoublePressed = nullptr;
    DragRow = nullptr;
    DragReorderRows = nullptr;
    ConstructContextualMenu = nullptr;
    ContextualMenuItemSelected = nullptr;
    PaintCellBackground = nullptr;
    PaintCellText = nullptr;
}

void DesktopListBox::AddRow(const QString& text) { AddRows({{text, QVariant()}}); }

void DesktopListBox::AddRows(const QList<std::pair<QString, QVariant>>& rows) {
    // One insertion for many rows: the view updates once, not once a row.
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const auto& [text, tag] : rows) {
        auto* item = new QTreeWidgetItem(QStringList{text});
        item->setFlags((item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled);
        item->setData(0, Qt::UserRole, tag);
        items.append(item);
    }
    addTopLevelItems(items);
    if (!items.isEmpty()) lastAdded_ = RowCount() - 1;
}

void DesktopListBox::clearSelectionQuietly(bool hadSelection) {
    {
        const QSignalBlocker blocker(this);
        selectionModel()->clear();
    }
    if (hadSelection) emit itemSelectionChanged();
}

void DesktopListBox::RemoveRowAt(int row) {
    if (row < 0 || row >= RowCount()) return;
    const bool hadSelection = SelectedRowIndex() >= 0;
    {
        const QSignalBlocker blocker(this);
        delete takeTopLevelItem(row);
    }
    clearSelectionQuietly(hadSelection);
}

void DesktopListBox::RemoveAllRows() {
    const bool hadSelection = SelectedRowIndex() >= 0;
    {
        const QSignalBlocker blocker(this);
        clear();
    }
    lastAdded_ = -1;
    clearSelectionQuietly(hadSelection);
}

QString DesktopListBox::CellTextAt(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(0) : QString();
}

void DesktopListBox::setCellTextAt(int row, const QString& text) {
    if (QTreeWidgetItem* item = topLevelItem(row)) item->setText(0, text);
}

QVariant DesktopListBox::CellTagAt(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->data(0, Qt::UserRole) : QVariant();
}

void DesktopListBox::setCellTagAt(int row, const QVariant& tag) {
    if (QTreeWidgetItem* item = topLevelItem(row)) item->setData(0, Qt::UserRole, tag);
}

int DesktopListBox::SelectedRowIndex() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

void DesktopListBox::setSelectedRowIndex(int row) {
    if (QTreeWidgetItem* item = topLevelItem(row))
        setCurrentItem(item);
    else
        clearSelection();
}

int DesktopListBox::RowFromXY(int x, int y) const {
    QTreeWidgetItem* item = itemAt(QPoint(x, y));
    return item ? indexOfTopLevelItem(item) : -1;
}

void DesktopListBox::EditCellAt(int row, int column) {
    if (QTreeWidgetItem* item = topLevelItem(row)) editItem(item, column);
}

bool DesktopListBox::takeTypedEdit() {
    const auto* line = qobject_cast<const QLineEdit*>(editor_.data());
    if (line && !line->isModified()) return false;
    return takeEdit();
}

bool DesktopListBox::takeEdit() {
    // The hooks may run anything: the editor and the list are checked after each.
    const QPointer<QWidget> editor = editor_;
    const QPointer<DesktopListBox> self = this;
    if (!editor || state() != EditingState) return false;
    if (CellKeyDown && CellKeyDown(editingRow_, editingColumn_, QString(QChar(13)))) return true;
    if (!self || !editor) return true;
    commitData(editor);
    if (self && editor) closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    return true;
}

int DesktopListBox::DropPositionAt(const QPoint& pos) const {
    const int source = SelectedRowIndex();
    QTreeWidgetItem* item = itemAt(pos);
    if (!item || source < 0) return -1;
    int target = indexOfTopLevelItem(item);
    // The lower half of a row puts the dragged row after it.
    if (pos.y() >= visualItemRect(item).center().y()) ++target;
    // Counted after the dragged row has left its place.
    if (target > source) --target;
    return target;
}

void DesktopListBox::MoveRow(int from, int to) {
    if (from < 0 || from >= RowCount() || to < 0 || to >= RowCount() || from == to) return;
    const bool wasSelected = SelectedRowIndex() == from;
    const QSignalBlocker blocker(this);
    QTreeWidgetItem* item = takeTopLevelItem(from);
    insertTopLevelItem(to, item);
    if (wasSelected) setCurrentItem(item);
}

bool DesktopListBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == header()->viewport() && event->type() == QEvent::MouseButtonPress && MouseDown) {
        const QPoint p = header()->viewport()->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint());
        if (MouseDown(p.x(), p.y())) return true;
    }
    return QTreeWidget::eventFilter(watched, event);
}

void DesktopListBox::mousePressEvent(QMouseEvent* event) {
    const QPoint inViewport = event->position().toPoint();
    const QPoint p = viewport()->mapTo(this, inViewport);
    if (MouseDown && MouseDown(p.x(), p.y())) {
        event->accept();
        return;
    }
    if (CellPressed) {
        if (QTreeWidgetItem* item = itemAt(inViewport)) {
            const QRect cell = visualItemRect(item);
            const int column = columnAt(inViewport.x());
            if (CellPressed(indexOfTopLevelItem(item), column, inViewport.x() - cell.left(),
                            inViewport.y() - cell.top())) {
                event->accept();
                return;
            }
        }
    }
    // The right button opens the context menu over the rows without
    // selecting the row under the pointer: its entries act on the selection.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

// Qt reports a double-click only over a row; the owner acts on the selected
// row wherever in the list the user double-clicks.
void DesktopListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    if (DoublePressed) DoublePressed();
}

void DesktopListBox::focusOutEvent(QFocusEvent* event) {
    QTreeWidget::focusOutEvent(event);
    // A context menu takes the focus only for a moment.
    if (event->reason() != Qt::PopupFocusReason && FocusLost) FocusLost();
}

void DesktopListBox::contextMenuEvent(QContextMenuEvent* event) {
    if (!ConstructContextualMenu) return;
    MenuItem base;
    const QPoint p = event->pos();
    // The list's builder answers whether it handled the click, not whether
    // to show the menu: whatever it added is shown.
    ConstructContextualMenu(&base, p.x(), p.y());
    MenuItem* chosen = base.PopUp(event->globalPos());
    if (chosen && ContextualMenuItemSelected) ContextualMenuItemSelected(chosen);
}

void DesktopListBox::startDrag(Qt::DropActions) {
    const int row = SelectedRowIndex();
    if (DragRow) DragRow(row);
    if (!rowReorder_ || row < 0) return;
    // Our own drag: Qt's would remove the source rows after a move drop.
    auto* drag = new QDrag(this);
    drag->setMimeData(mimeData(selectedItems()));
    drag->exec(Qt::MoveAction);
}

void DesktopListBox::dragEnterEvent(QDragEnterEvent* event) {
    if (event->source() == this && rowReorder_)
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesktopListBox::dragMoveEvent(QDragMoveEvent* event) {
    if (event->source() == this && rowReorder_)
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesktopListBox::dropEvent(QDropEvent* event) {
    // Only rows of this list move, and only within it.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    DropSelectedRowAt(event->position().toPoint());
}

void DesktopListBox::DropSelectedRowAt(const QPoint& pos) {
    const int source = SelectedRowIndex();
    if (source < 0) return;
    const int position = DropPositionAt(pos);
    if (DragReorderRows && DragReorderRows(position, -1)) return;
    MoveRow(source, position);
}

void DesktopListBox::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTreeWidget::closeEditor(editor, hint);
    if (editor == editor_) editor_ = nullptr;
    const int row = editingRow_, column = editingColumn_;
    editingRow_ = editingColumn_ = -1;
    if (CellFocusLost) CellFocusLost(row, column);
}
