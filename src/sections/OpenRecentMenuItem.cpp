/*
 * Each History menu entry keeps its document's absolute path. When the entry is chosen, it runs
 * the reader's save prompt under the history's policy and then opens that path. The same policy is
 * used by the history sheet before it removes an entry.
 */
#include "OpenRecentMenuItem.h"

#include "Document.h"
#include "Errors.h"
#include "Globaly.h"
#include "ReaderLink.h"

#include <QFileInfo>

OpenRecentMenuItem::OpenRecentMenuItem(const QString& file) {
    if (file.isEmpty()) throw NilObjectError("History entry without a file");
    mFile = file;
    AutoEnabled = true;
    // The menu shows only the file name; AddToHistory turns away names already listed, ignoring
    // case.
    setText(QFileInfo(file).fileName());
}

SavePolicy OpenRecentMenuItem::savePolicy() {
    SavePolicy policy;
    policy.sections = SavePolicy::Sections::Always;
    policy.text = SavePolicy::Text::ByFlag;
    policy.clearCheckBetweenSaves = true;
    // CheckForSave is settled once it is known whether a document opened.
    policy.clearFlagsAfterYes = false;
    policy.cancelSetsCheckForSave = true;
    policy.retestCheckForSave = false;
    return policy;
}

bool OpenRecentMenuItem::Event_MenuItemSelected() {
    ReaderLink* reader = ReaderLink::get();
    if (!reader) return false;
    const bool goOn = reader->runSaveProtocol(savePolicy());
    Globaly::Ok = false;
    if (!goOn) return false;

    bool opened = false;
    // While a file is loading nothing opens, and the selection reports false.
    if (!Globaly::LoadingFile) {
        OpenOptions options;
        options.history = OpenOptions::History::Keep;
        options.entrySize = true;
        opened = reader->openDocument(mFile, options) != OpenResult::NotOpened;
    }
    // When nothing opened, the document still shown keeps its unsaved state.
    if (opened) {
        reader->document().CheckForSave = false;
        Globaly::EditMode = false;
        Globaly::UnlockedMode = false;
    }
    return opened;
}
