#include "ListBox.h"

#include <QHeaderView>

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
}

void DesktopListBox::AddRow(const QString& text) {
    auto* item = new QTreeWidgetItem(this, {text});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    lastAdded_ = indexOfTopLevelItem(item);
}

void DesktopListBox::RemoveRowAt(int row) {
    if (row < 0 || row >= RowCount()) return;
    delete takeTopLevelItem(row);
}

void DesktopListBox::RemoveAllRows() {
    clear();
    lastAdded_ = -1;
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
