#include "OpenRecentMenuItem.h"

#include "Errors.h"

#include <QFileInfo>

OpenRecentMenuItem::OpenRecentMenuItem(const QString& file) {
    if (file.isEmpty()) throw NilObjectError("History entry without a file");
    mFile = file;
    AutoEnabled = true;
    setText(QFileInfo(file).fileName());
}

bool OpenRecentMenuItem::Event_MenuItemSelected() { return true; }
