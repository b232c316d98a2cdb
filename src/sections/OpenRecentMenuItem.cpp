#include "OpenRecentMenuItem.h"

#include "Brindlecot.h"
#include "Errors.h"
#include "Globaly.h"
#include "Menu.h"
#include "subTextArea.h"

#include <QFileInfo>

OpenRecentMenuItem::OpenRecentMenuItem(const QString& file) {
    if (file.isEmpty()) throw NilObjectError("History entry without a file");
    mFile = file;
    AutoEnabled = true;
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
    Brindlecot* w = Brindlecot::instance();
    const bool goOn = w->RunSaveProtocol(savePolicy());
    Globaly::Ok = false;
    if (!goOn) return false;

    bool opened = false;
    if (!Globaly::LoadingFile) {
        opened = w->GetTextFile(mFile);
        if (opened) {
            subTextArea* text = w->TextDisplay();
            text->hide();
            w->LoadSections();
            text->setScrollPosition(0);
            text->setSelStart(0);
            text->show();
            w->SelectedHistoryMenuItem = Text();
            if (MenuItem* autoAdjust = AutoAdjust(); autoAdjust && autoAdjust->HasCheckMark()) {
                w->SkipResize = true;
                w->GetWindow(Text());
            }
        }
    }
    // When nothing opened, the document still shown keeps its unsaved state.
    if (opened) {
        w->CheckForSave = false;
        Globaly::EditMode = false;
        Globaly::UnlockedMode = false;
    }
    return opened;
}
