// Opening a document with what goes with it, the lock and the editing state.
#include "Brindlecot.h"

#include "Folders.h"
#include "Globaly.h"
#include "ListBox.h"
#include "Menu.h"
#include "NotesWin.h"
#include "Pictures.h"
#include "SystemState.h"
#include "Toolbar1.h"
#include "subTextArea.h"

#include <QFile>
#include <QFileInfo>

OpenResult Brindlecot::openDocument(const QString& given, const OpenOptions& options) {
    OpenResult result = OpenResult::NotOpened;
    Document::guardedOpening([&] {
        // LoadingFile holds for the whole opening and is cleared on every way out.
        struct Loading {
            Loading() { Globaly::LoadingFile = true; }
            ~Loading() { Globaly::LoadingFile = false; }
        } loading;
        QString path = given.isEmpty() ? document_.askForDocument() : QFileInfo(given).absoluteFilePath();
        if (path.isEmpty()) return false;
        // A file that cannot be read changes nothing: a chosen one joins no
        // history, and the notes and sections of the shown document stay.
        if (!Document::openableFile(path)) return false;
        const QString name = QFileInfo(path).fileName();
        const bool leavingNewPage = document_.pageName().isEmpty();
        const QString leftFile = sections_.sectionsFilePath();
        // A text saved under a name takes its sections along only to their own
        // file or to a name that has none yet: another document's stored
        // sections are never replaced, and the list shows them instead.
        const QString savedFile = Sections::sectionsFilePathFor(name);
        const bool carry = options.carrySections && (savedFile == leftFile || !Folders::taken(savedFile));
        // Rows that stay behind must be in their own file before the list
        // shows another's; when they cannot be written there, nothing changes.
        if (options.carrySections && !carry && !sections_.sectionsStored() && !sections_.SaveSections()) return false;
        // A new page saved under a name takes its open notes along; other
        // notes typed for the page being left are saved under its name.
        // Notes that could not be saved stop the opening before anything
        // changes, except after a text save: the text is already written
        // under the new name, and the notes window stays open with its text.
        if (options.carrySections && leavingNewPage) NotesWin::carryNewPageNotesTo(name);
        if (!NotesWin::closeNotes() && !options.carrySections) return false;
        // A large text keeps the window busy for a while: the dialog or menu
        // that chose it is gone from the screen and the wait cursor shows first.
        SystemState::WaitCursor wait;
        SystemState::showScreenNow();
        if (options.history == OpenOptions::History::AddFirst) history_.AddToHistory(path);
        const QList<Sections::SectionRow> carried = carry ? sections_.SectionRows() : QList<Sections::SectionRow>();
        if (!document_.GetTextFile(path)) return false;
        result = OpenResult::Opened;
        if (options.history == OpenOptions::History::AddOnceOpen) history_.AddToHistory(path);
        if (options.loadSections || (options.carrySections && !carry)) {
            if (options.entrySize) textDisplay_->hide();
            sections_.LoadSections();
            if (options.entrySize) {
                textDisplay_->setScrollPosition(0);
                textDisplay_->setSelStart(0);
                textDisplay_->show();
            }
        }
        if (carry) {
            // The list holds what it held before, and never is a sections
            // file rewritten from the list that the reopening emptied.
            sections_.PutBackSectionRows(carried);
            if (!carried.isEmpty()) {
                if (!sections_.SaveSections()) result = OpenResult::SectionsNotSaved;
                // Carried to their own file, a new page's sections must not
                // also stay in the file every nameless page shares, where the
                // next such page would find them.
                else if (leavingNewPage && savedFile != leftFile && QFileInfo(leftFile).isFile())
                    QFile::remove(leftFile);
            }
        }
        if (options.entrySize) {
            windowSize_.SelectedHistoryMenuItem = name;
            if (MenuItem* autoAdjust = AutoAdjust(); autoAdjust && autoAdjust->HasCheckMark()) {
                windowSize_.SkipResize = true;
                windowSize_.GetWindow(name);
            }
        }
        return true;
    });
    return result;
}

void Brindlecot::OpenIt() {
    openDocument(QString(), OpenOptions{});
    Globaly::Ok = false;
    document_.CheckForSave = false;
}

void Brindlecot::ChangeLock(const QString& word) {
    const QString w = word.toLower();
    if (w == "lock" || w == "locked") {
        textDisplay_->setReadOnlyKeepingKeyboard(true);
        TBLock->setIcon(Pictures::closedlock());
        TBLock->setCaption("Locked");
    } else if (w == "unlocked") {
        textDisplay_->setReadOnlyKeepingKeyboard(false);
        TBLock->setIcon(Pictures::openLock());
        TBLock->setCaption("Unlocked");
    }
}

void Brindlecot::LockSwitch() {
    if (TBLock->Caption().compare("Locked", Qt::CaseInsensitive) == 0) {
        ChangeLock("unlocked");
        Globaly::UnlockedMode = true;
    } else {
        ChangeLock("locked");
        // EditMode stays: edits made while unlocked are still saved on Yes.
        Globaly::UnlockedMode = false;
        Globaly::NewPage = false;
    }
    if (textDisplay_->document()->isEmpty()) document_.file_Ext.clear();
}
