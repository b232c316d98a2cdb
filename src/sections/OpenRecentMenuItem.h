#pragma once
#include "MenuModel.h"

struct SavePolicy;

// A History menu entry: one per document in the history. It reopens its
// document itself; no handler of the main window is bound to it.
class OpenRecentMenuItem : public MenuItem {
    Q_OBJECT
public:
    // `file` is the document's absolute path; an empty one is a nil object.
    explicit OpenRecentMenuItem(const QString& file);

    QString mFile;

    bool handlesItself() const override { return true; }
    bool Event_MenuItemSelected() override;

    // The save-changes prompt as the history runs it: on Yes the sections
    // whatever the flag, then the text when edited.
    static SavePolicy savePolicy();
};
