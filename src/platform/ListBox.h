#pragma once
#include <QTreeWidget>
#include <QVariant>

// A one-column list box with a heading, rows of a cell text and a cell tag.
class DesktopListBox : public QTreeWidget {
    Q_OBJECT
public:
    explicit DesktopListBox(const QString& heading, QWidget* parent = nullptr);

    void AddRow(const QString& text);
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

private:
    int lastAdded_ = -1;
};
