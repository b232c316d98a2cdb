#pragma once
#include <QString>
#include <QStringList>

#include "SingleInstance.h"

class MenuItem;
class QWidget;

// The history: the documents opened, in History menu order, kept in the
// history file and shown as History menu entries and in the history sheet.
// The main window owns the one instance.
class History : public SingleInstance<History> {
public:
    History();
    ~History();

    QStringList HistoryLocation;  // absolute paths, in History menu order
    MenuItem* Parent = nullptr;   // the History menu

    void GetHistory();
    void SaveHistory();
    void AddToHistory(const QString& file);
    // The history sheet over `parent`, filled afresh.
    void showHistoryWindow(QWidget* parent);
};
