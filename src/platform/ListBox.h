#pragma once
#include <QPointer>
#include <QTreeWidget>
#include <QVariant>
#include <functional>

class MenuItem;
class QPainter;

// A one-column list box with a heading, rows of a cell text and a cell tag.
// Its events go to the owner's handlers through the hooks below, hooked in
// one place when the owner makes its controls; an unset hook leaves the
// list's own behaviour.
class DesktopListBox : public QTreeWidget {
    Q_OBJECT
public:
    explicit DesktopListBox(const QString& heading, QWidget* parent = nullptr);

    void AddRow(const QString& text);
    // Appends rows of a cell text and a cell tag in one go.
    void AddRows(const QList<std::pair<QString, QVariant>>& rows);
    // After a removal no row is selected (Qt would select a neighbour); the
    // selection-changed signal fires once when a selection went away.
    void RemoveRowAt(int row);
    void RemoveAllRows();
    int RowCount() const { return topLevelItemCount(); }
    int LastAddedRowIndex() const { return lastAdded_; }
    int LastRowIndex() const { return RowCount() - 1; }

    QString CellTextAt(int row) const;
    void setCellTextAt(int row, const QString& text);
    QVariant CellTagAt(int row) const;
    void setCellTagAt(int row, const QVariant& tag);

    // -1 when no row is selected.
    int SelectedRowIndex() const;
    void setSelectedRowIndex(int row);
    int RowFromXY(int x, int y) const;

    // Opens a cell's text for editing in place.
    void EditCellAt(int row, int column);
    // Takes an open cell edit as Return does: CellKeyDown hears the Return,
    // then the typed text becomes the cell's and the editor closes
    // (CellFocusLost). False when no cell is being edited.
    bool takeEdit();
    // The same for an edit that something was typed into; a cell opened
    // and left as it was stays open.
    bool takeTypedEdit();
    // Whether rows may be moved by dragging.
    bool RowReorderEnabled() const { return rowReorder_; }
    void setRowReorderEnabled(bool enabled) { rowReorder_ = enabled; }
    // The row a drop at `pos` (viewport coordinates) moves the dragged row
    // to, counted after the move; -1 for a drop on no row position.
    int DropPositionAt(const QPoint& pos) const;
    // Moves a row, keeping it selected without a new selection-changed
    // signal (the same row stays selected).
    void MoveRow(int from, int to);
    // What a drop at `pos` (viewport coordinates) does with the dragged,
    // that is the selected, row: asks DragReorderRows, then moves it.
    void DropSelectedRowAt(const QPoint& pos);

    // Grid lines between cells: 0 none, 1 horizontal, 2 vertical, 3 both.
    int GridLineStyle() const { return gridLineStyle_; }
    void setGridLineStyle(int style);

    // Hooks. Coordinates are from the control's top-left corner (header and
    // frame included); rows and columns count from 0. A hook answering true
    // has handled the event.
    std::function<bool(int x, int y)> MouseDown;  // every button
    std::function<bool(int row, int column, int x, int y)> CellPressed;
    std::function<bool(int row, int column, const QString& key)> CellKeyDown;  // while a cell is edited
    std::function<void(int row, int column)> CellFocusLost;                    // a cell edit ended
    std::function<void()> FocusLost;
    std::function<void()> DoublePressed;   // anywhere in the rows' area, over a row or not
    std::function<bool(int row)> DragRow;  // a drag starts; rows move only while reordering is on
    std::function<bool(int newPosition, int parentRow)> DragReorderRows;  // true keeps the rows
    std::function<bool(MenuItem* base, int x, int y)> ConstructContextualMenu;
    std::function<bool(MenuItem* item)> ContextualMenuItemSelected;
    // The painter's origin is the cell's top-left corner; `cell` is (0, 0, width, height).
    std::function<bool(QPainter& g, const QRect& cell, int row, int column)> PaintCellBackground;
    std::function<bool(QPainter& g, int row, int column, int x, int y)> PaintCellText;
    // Unhooks every handler (the owner is going away).
    void clearHooks();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class DesktopListBoxDelegate;
    void clearSelectionQuietly(bool hadSelection);
    QPointer<QWidget> editor_;
    int editingRow_ = -1;
    int editingColumn_ = -1;
    int lastAdded_ = -1;
    bool rowReorder_ = true;
    int gridLineStyle_ = 0;
};
