// Toolbar and menu commands, menu enabling, fonts, and the window's events.
#include "App.h"
#include "Brindlecot.h"
#include "Dialogs.h"
#include "Errors.h"
#include "FontFontItem.h"
#include "Globaly.h"
#include "ListBox.h"
#include "Menu.h"
#include "NotesWin.h"
#include "Pictures.h"
#include "PrefsWind.h"
#include "ProcessRunner.h"
#include "SystemState.h"
#include "Toolbar1.h"
#include "Voice.h"
#include "subTextArea.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace {
// Yes saves the sections when touched and the text when edited; the action
// goes on only when CheckForSave is clear afterwards.
const SavePolicy kOpenPolicy{};

// Yes always saves the sections, and the edited text too, so that nothing
// the user chose to keep is dropped with the page.
SavePolicy newPagePolicy() {
    SavePolicy p;
    p.sections = SavePolicy::Sections::Always;
    p.retestCheckForSave = false;
    return p;
}

// The program is closing: nothing is cleared after Yes, and Cancel keeps the
// window open with the changes still marked.
SavePolicy closingPolicy() {
    SavePolicy p;
    p.clearFlagsAfterYes = false;
    p.cancelSetsCheckForSave = false;
    p.retestCheckForSave = false;
    return p;
}
}  // namespace

// --- Toolbar ------------------------------------------------------------------

void Brindlecot::BCToolbar_Pressed(Toolbar1*, DesktopToolbarButton* button) {
    const QString name = button->Name();
    takeOpenEdits();
    auto is = [&name](const char* candidate) {
        return name.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0;
    };
    if (is("TBOpen")) {
        if (document_.RunSaveProtocol(kOpenPolicy)) OpenIt();
    } else if (is("TBNew")) {
        if (!document_.RunSaveProtocol(newPagePolicy())) return;
        // Notes typed for the page being left are saved under its name;
        // notes that could not be saved keep the page as it is.
        if (!NotesWin::closeNotes()) return;
        document_.file_Ext.clear();
        TBNotes->setEnabled(true);
        ChangeLock("unlocked");
        TextDisplay()->setText(QString());
        TesselListBox()->RemoveAllRows();
        setWindowTitle("Brindlecot");
        Globaly::NewPage = true;
        document_.FileName.clear();
    } else if (is("TBSave")) {
        sections_.SaveSections();
        if (Globaly::EditMode) document_.SaveText();
    } else if (is("TBAdd")) {
        if (TextDisplay()->hasText()) sections_.AddBookMark();
    } else if (is("TBDelete")) {
        // Nothing is selected: nothing to delete.
        if (TesselListBox()->SelectedRowIndex() < 0) return;
        sections_.DeleteSections(TesselListBox());
        TBSave->setEnabled(true);
    } else if (is("TBWeb")) {
        _FileWeb_Action();
    } else if (is("TBLock")) {
        LockSwitch();
    } else if (is("TBNotes")) {
        NotesWin::showNotes();
    }
}

void Brindlecot::BCToolbar_MenuItemSelected(Toolbar1*, DesktopToolbarButton*, MenuItem* item) {
    const QString text = item->Text();
    takeOpenEdits();
    const int size = text.toInt();
    // The new font lays the text out anew by itself: the text stays in place,
    // with the reader's place in it and its undo history, and a large text
    // is not copied and read in again.
    QFont font = TextDisplay()->font();
    if (size > 0) font.setPixelSize(size);
    TextDisplay()->setFont(font);
    NotesWin::setNotesAreaFontSize(size);
    for (int s = 12; s <= 30; ++s) {
        if (text.compare(QString::number(s), Qt::CaseInsensitive) == 0) {
            FontSizeMaster(s - 12);
            // Creates the sheet hidden when there is none.
            PrefsWind::instance()->selectFontSizeRow(s - 12);
        }
    }
}

// --- Menu handlers ------------------------------------------------------------

void Brindlecot::AddMenuHandlers() {
    MenuBar* bar = Menu::instance();
    auto add = [this, bar](const char* name, bool (Brindlecot::*handler)()) {
        bar->registerHandler(this, name, [this, handler](int) { return (this->*handler)(); });
    };
    auto addIndexed = [this, bar](const char* name, bool (Brindlecot::*handler)(int)) {
        bar->registerHandler(this, name, [this, handler](int index) { return (this->*handler)(index); });
    };
    // Commands that a subsystem owns are still the window's: it is their target.
    auto addFor = [this, bar](const char* name, auto* owner,
                              bool (std::remove_pointer_t<decltype(owner)>::*handler)()) {
        bar->registerHandler(this, name, [owner, handler](int) { return (owner->*handler)(); });
    };
    add("Open", &Brindlecot::_Open_Action);
    add("Save", &Brindlecot::_Save_Action);
    add("About", &Brindlecot::_About_Action);
    add("OptionsHistory", &Brindlecot::_OptionsHistory_Action);
    add("OptionsFind", &Brindlecot::_OptionsFind_Action);
    addIndexed("FontFont", &Brindlecot::_FontFont_Action);
    add("FindAgain", &Brindlecot::_FindAgain_Action);
    add("AutoAdjust", &Brindlecot::_AutoAdjust_Action);
    addFor("Bookmark", &sections_, &Sections::_Bookmark_Action);
    addFor("AutoBookmark", &sections_, &Sections::_AutoBookmark_Action);
    add("Prefs", &Brindlecot::_Prefs_Action);
    add("HelpHowto", &Brindlecot::_HelpHowto_Action);
    add("EditSelectAll", &Brindlecot::_EditSelectAll_Action);
    add("FileWeb", &Brindlecot::_FileWeb_Action);
    add("EditPaste", &Brindlecot::_EditPaste_Action);
    add("EditClear", &Brindlecot::_EditClear_Action);
    add("EditStartTalk", &Brindlecot::_EditStartTalk_Action);
    add("EditStopTalk", &Brindlecot::_EditStopTalk_Action);
    addIndexed("VoiceItem", &Brindlecot::_VoiceItem_Action);
    add("FileExportTextToAudio", &Brindlecot::_FileExportTextToAudio_Action);
}

bool Brindlecot::_Open_Action() {
    if (document_.RunSaveProtocol(kOpenPolicy)) OpenIt();
    return false;
}

bool Brindlecot::_Save_Action() {
    if (Globaly::bookmarkchange) sections_.SaveSections();
    if (Globaly::EditMode) document_.SaveText();
    return false;
}

bool Brindlecot::_OptionsHistory_Action() {
    if (!NotesWin::closeNotes()) return false;
    history_.showHistoryWindow(this);
    return false;
}

bool Brindlecot::_AutoAdjust_Action() {
    Adjust();
    AutoAdjust()->setHasCheckMark(!AutoAdjust()->HasCheckMark());
    return true;
}

bool Brindlecot::_EditSelectAll_Action() { return true; }
bool Brindlecot::_EditPaste_Action() { return true; }
bool Brindlecot::_EditClear_Action() { return true; }
void Brindlecot::Adjust() {}

void Brindlecot::takeOpenEdits() { tesselListBox_->takeTypedEdit(); }

void Brindlecot::Event_MenuBarSelected() {
    const bool empty = !TextDisplay()->hasText();
    Open()->setEnabled(true);
    About()->setEnabled(true);
    EditCut()->setEnabled(false);
    FileWeb()->setEnabled(true);
    EditCopy()->setEnabled(true);
    EditClear()->setEnabled(false);
    AutoAdjust()->setEnabled(true);
    EditSelectAll()->setEnabled(false);
    EditStopTalk()->setEnabled(false);
    OptionsHistory()->setEnabled(history_.Parent && history_.Parent->Enabled());
    if (TBSave->Enabled()) Save()->setEnabled(true);
    if (Voice::term_shell && Voice::term_shell->isRunning()) EditStopTalk()->setEnabled(true);
    const bool markable = !empty && TextDisplay()->SelStart() > 0;
    Bookmark()->setEnabled(markable);
    AutoBookmark()->setEnabled(markable);
    OptionsFind()->setEnabled(!empty);
    EditStartTalk()->setEnabled(!empty);
    FindAgain()->setEnabled(!Globaly::SearchTxt.isEmpty());
    if (!empty) {
        // Only entries that exist can be enabled, whatever the font count now.
        const int n = static_cast<int>(SystemState::installedFonts().size());
        for (int i = 0; i < n; ++i)
            if (MenuItem* entry = FontFont(i)) entry->setEnabled(true);
    }
    FileExportTextToAudio()->setEnabled(!empty);
}

// --- Fonts --------------------------------------------------------------------

void Brindlecot::FontMaster() {
    try {
        const QStringList fonts = SystemState::installedFonts();
        // A bare machine may list no fonts: the placeholder entry stays.
        if (fonts.isEmpty()) return;
        FontFont(0)->setText(fonts.at(0));
        for (int i = 1; i < fonts.size(); ++i) {
            auto* element = new FontFontItem;
            element->setText(fonts.at(i));
        }
        // No entry is marked when neither Arial nor the family it resolves to is listed.
        const int arial = arialFontEntry();
        if (arial >= 0) FontFont(arial)->setHasCheckMark(true);
        LastFontUsed = arial;
    } catch (...) {
        Dialogs::instance().message("An unknown error has occured in Font.");
        SystemState::quit();
        throw QuitRequest{};
    }
}

int Brindlecot::arialFontEntry() const {
    const QStringList fonts = SystemState::installedFonts();
    for (int i = 0; i < fonts.size(); ++i)
        if (fonts.at(i).compare("Arial", Qt::CaseInsensitive) == 0) return i;
    // No family is called Arial here (Debian lists Liberation Sans in its
    // place): the entry is the family that the name really shows.
    QFont arial("Arial");
    arial.setPixelSize(14);
    return static_cast<int>(fonts.indexOf(QFontInfo(arial).family()));
}

void Brindlecot::checkFontEntry(int index) {
    if (MenuItem* old = FontFont(LastFontUsed)) old->setHasCheckMark(false);
    LastFontUsed = index;
    if (MenuItem* entry = FontFont(index)) entry->setHasCheckMark(true);
}

bool Brindlecot::_FontFont_Action(int index) {
    MenuItem* chosen = FontFont(index);
    if (index == LastFontUsed) {
        // A cancelled preview may have left the view on another family than
        // the marked entry: choosing the entry then applies it.
        const QFont shown = TextDisplay()->font();
        const QString entry = chosen ? chosen->Text() : QString();
        if (!chosen || shown.family().compare(entry, Qt::CaseInsensitive) == 0 ||
            QFontInfo(shown).family().compare(entry, Qt::CaseInsensitive) == 0)
            return false;
    }
    if (!chosen) throw OutOfBoundsError("no Font entry " + std::to_string(index));
    // Hiding the view would move the focus to the list; only the painting waits.
    TextDisplay()->setUpdatesEnabled(false);
    QFont font = TextDisplay()->font();
    font.setFamily(chosen->Text());
    TextDisplay()->setFont(font);
    TextDisplay()->setUpdatesEnabled(true);
    checkFontEntry(index);
    return false;
}

void Brindlecot::FontSizeMaster(int index) {
    if (index == LastFontindex) return;
    MenuItem* sizes = TBFontSize->Menu();
    MenuItem* entry = sizes->Child(index);
    if (!entry) throw OutOfBoundsError("no size entry " + std::to_string(index));
    if (MenuItem* old = sizes->Child(LastFontindex)) old->setHasCheckMark(false);
    LastFontindex = index;
    entry->setHasCheckMark(true);
}

// --- Window events --------------------------------------------------------------

void Brindlecot::Event_Opening() {
    OpenCheck();
    // The program's own resizes never count as the user's.
    resizeByProgram(width(), height() + 1);
    resizeByProgram(width(), height() - 1);
    history_.Parent = App::instance().MenuBar_()->topLevel("HistoryMenu");
    history_.GetHistory();
    AutoAdjust()->setHasCheckMark(true);
    document_.CheckForSave = false;
    Globaly::Ok = false;
    Globaly::LoadingFile = false;
    Globaly::EditMode = false;
    Globaly::UnlockedMode = false;
    Globaly::NewPage = false;
    Globaly::bookmarkchange = false;
    {
        QPalette p = TextDisplay()->palette();
        const QColor colour = SystemState::isDarkMode() ? Qt::white : Qt::black;
        p.setColor(QPalette::Active, QPalette::Text, colour);
        p.setColor(QPalette::Inactive, QPalette::Text, colour);
        TextDisplay()->setPalette(p);
    }
    FontMaster();
    FontSizeMaster(2);
    GetPrefs();
    TBNotes->setEnabled(false);
    FillFVoicesMenu();
}

bool Brindlecot::Event_KeyDown(const QString& key) {
    if (key == QString(QChar(12))) TextDisplay()->setScrollPosition(TextDisplay()->ScrollPosition() + 25);
    if (key == QString(QChar(11))) TextDisplay()->setScrollPosition(TextDisplay()->ScrollPosition() - 25);
    return false;
}

bool Brindlecot::Event_CancelClosing(bool) { return !document_.RunSaveProtocol(closingPolicy()); }

void Brindlecot::Event_Closing() {
    // The speech this program started ends with it.
    Voice::endForQuit();
    SystemState::quit();
}
