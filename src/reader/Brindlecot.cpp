/*
 * Builds and runs the reader's main window. The constructor registers the window with ReaderLink,
 * opens it, installs the quit hook for termination signals and the export shortcut, runs the
 * toolbar's and list's openings, shows the window and only then runs Event_Opening. The destructor
 * undoes the registration and clears the controls' hooks and connections back to the window.
 * _CreateControls0 makes the controls and routes their events to the handlers named after them.
 * layoutControls stretches the text view and the list with the content area on each resize, while
 * closing and forced quit decide what becomes of unsaved notes, text and sections.
 */
#include "Brindlecot.h"

#include "App.h"
#include "Dialogs.h"
#include "HandlerGuard.h"
#include "ListBox.h"
#include "Menu.h"
#include "NotesWin.h"
#include "Pictures.h"
#include "TerminationSignals.h"
#include "Toolbar1.h"
#include "URLConnection.h"
#include "Voice.h"
#include "subTextArea.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QProgressBar>
#include <QResizeEvent>
#include <QShortcut>
#include <QTextCursor>
#include <QTimer>

#include <memory>
#include <utility>

namespace {
// Frames of the controls in the content area the window was laid out for:
// the text view keeps its distance to all four edges, the list to the left,
// top and bottom.
constexpr int kLayoutWidth = 950;
constexpr int kLayoutHeight = 600;
const QRect kTextFrame(236, 7, 701, 572);
const QRect kListFrame(12, 6, 212, 573);
}  // namespace

Brindlecot::Brindlecot() {
    // Registered before anything else runs; the destructor clears the link only while it still
    // points to this window.
    ReaderLink::set(this);
    openWindow(WhenClosed::Deleted);
    AddMenuHandlers();
    // A logout or a kill keeps the notes, the edited text and the changed
    // sections; the program ends only once they are in files, and its speech
    // ends with it.
    TerminationSignals::setBeforeQuit([] {
        // A false result, when something stayed in no file, returns before the speech is ended;
        // true lets the quit go on with the voice stopped.
        if (!keepUnsavedWorkForQuit()) return false;
        Voice::endForQuit();
        return true;
    });
    // Qt never fires a hidden item's shortcut, and Export Text To Audio stays
    // hidden: its key is the window's own, checked against the item's state.
    auto* exportKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this);
    exportKey->setObjectName("ExportTextToAudioShortcut");
    // Passes the shortcut's combined key code to the menu bar, which chooses the item carrying
    // that shortcut.
    connect(exportKey, &QShortcut::activated, this,
            [this, exportKey] { menuBar_->chooseByShortcut(exportKey->key()[0].toCombined()); });
    // The controls' opening events run before the window's own.
    BCToolbar_Opening(bcToolbar_);
    TesselListBox_Opening(tesselListBox_);
    show();
    // Event_Opening runs last, after the controls' openings and with the window already shown.
    HandlerGuard::run([this] { Event_Opening(); });
}

Brindlecot::~Brindlecot() {
    if (ReaderLink::get() == this) ReaderLink::set(nullptr);
    // The controls outlive this part of the window for a moment; their
    // events must not reach handlers of a window being destroyed.
    textDisplay_->KeyDown = nullptr;
    textDisplay_->MouseDown = nullptr;
    textDisplay_->FocusLost = nullptr;
    textDisplay_->ConstructContextualMenu = nullptr;
    textDisplay_->ContextualMenuItemSelected = nullptr;
    tesselListBox_->clearHooks();
    // Each listed control drops every connection whose receiver or context is this window, so the
    // lambdas set up by the wire methods can no longer run.
    for (QObject* control : {static_cast<QObject*>(textDisplay_), static_cast<QObject*>(tesselListBox_),
                             static_cast<QObject*>(bcToolbar_), static_cast<QObject*>(urlConnection1_)})
        control->disconnect(this);
    // Stops a pending resize timeout so that it does not fire while the window is being destroyed.
    if (resizedTimer_) resizedTimer_->stop();
    // The Quit action set in _CreateControls0 captures this window, and the menu bar's default
    // window points to it, so both are dropped.
    if (MenuItem* quit = FileQuit()) quit->selfAction = nullptr;
    menuBar_->setDefaultWindow(nullptr);
}

void Brindlecot::Layout() {
    // The menu bar comes from the shared Menu instance, and this window becomes its default window
    // until the destructor resets it to null.
    menuBar_ = Menu::instance();
    setMenuBar(menuBar_->createMenuBar(this));
    menuBar_->setDefaultWindow(this);
    setObjectName("Brindlecot");
    setWindowTitle(" Brindlecot");
    // The minimum height equals the 600 the window is first resized to, while the width may drop
    // 50 below its starting 950.
    setMinimumSize(900, 600);
    setMaximumSize(32000, 32000);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    resize(kLayoutWidth, kLayoutHeight);
    placeWindow(this);
}

void Brindlecot::_CreateControls0() {
    auto* content = new QWidget(this);
    content->setObjectName("Content");
    {
        // The window's own fixed dark grey, the same in light and dark mode;
        // the menu bar and toolbar keep the desktop's colours.
        QPalette p = content->palette();
        p.setColor(QPalette::Window, QColor(0x1C, 0x1C, 0x1C));
        content->setPalette(p);
        content->setAutoFillBackground(true);
    }
    setCentralWidget(content);

    textDisplay_ = new subTextArea(content);
    textDisplay_->setObjectName("TextDisplay");
    {
        // The view keeps the system's background; the text starts in the
        // layout's grey until the opening picks the colour for the mode.
        QPalette p = textDisplay_->palette();
        p.setColor(QPalette::Text, QColor(0x32, 0x31, 0x32));
        textDisplay_->setPalette(p);
        QFont font("Arial");
        font.setPixelSize(14);
        textDisplay_->setFont(font);
        textDisplay_->setReadOnlyKeepingKeyboard(true);
        textDisplay_->setFrameShape(QFrame::StyledPanel);
    }
    // Paste through the menu, registered against the text view, runs the view's own paste action;
    // the item index is ignored.
    Menu::instance()->registerHandler(textDisplay_, "EditPaste",
                                      [this](int) { return textDisplay_->_EditPaste_Action(); });

    tesselListBox_ = new DesktopListBox("Sections", content);
    tesselListBox_->setObjectName("TesselListBox");
    {
        QFont font("Courier");
        font.setPixelSize(12);
        // Bold stays when the settings sheet changes the list font, since ReaderFonts edits only
        // the family and pixel size of the font already set.
        font.setBold(true);
        tesselListBox_->setFont(font);
        tesselListBox_->setEnabled(false);
        tesselListBox_->setDragEnabled(true);
        tesselListBox_->setDragDropMode(QAbstractItemView::InternalMove);
        tesselListBox_->setDropIndicatorShown(false);
        tesselListBox_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tesselListBox_->setGridLineStyle(3);
    }

    bcToolbar_ = new Toolbar1(this);
    bcToolbar_->setObjectName("BCToolbar");
    addToolBar(Qt::TopToolBarArea, bcToolbar_);

    progressBar1_ = new QProgressBar(content);
    progressBar1_->setObjectName("ProgressBar1");
    progressBar1_->setGeometry(395, -58, 110, 12);
    progressBar1_->setRange(0, 100);
    progressBar1_->setValue(0);
    progressBar1_->setFocusPolicy(Qt::NoFocus);
    progressBar1_->hide();

    urlConnection1_ = new URLConnection(this);
    urlConnection1_->setObjectName("URLConnection1");

    setTabOrder(textDisplay_, tesselListBox_);

    // Wiring comes after all the controls and the connection exist, as the wire methods use them.
    wireTextDisplay();
    wireTesselListBox();
    wireToolbarAndConnection();

    // Quit closes the main window, so that its closing runs.
    if (MenuItem* quit = FileQuit())
        quit->selfAction = [this] {
            close();
            return true;
        };
    // The controls are placed once for the current content size; resizeEvent repeats this on every
    // later resize.
    layoutControls();
}

void Brindlecot::wireTextDisplay() {
    auto* t = textDisplay_;
    {
        // A click that only moves the caret changes no selection in Qt's
        // terms but is a selection change here; both signals come for one
        // change, so each change is reported once.
        auto last = std::make_shared<std::pair<int, int>>(0, 0);
        auto changed = [this, t, last, handler = guarded(this, &Brindlecot::TextDisplay_SelectionChanged, t)] {
            const QTextCursor c = t->textCursor();
            // Anchor and position are compared as a pair: a caret move from 5 to 9 gives (9,9)
            // against (5,5) and is reported, while the second signal for that same move finds
            // (9,9) again and is dropped.
            const std::pair<int, int> now(c.anchor(), c.position());
            if (now == *last) return;
            *last = now;
            handler();
        };
        connect(t, &QPlainTextEdit::selectionChanged, this, changed);
        connect(t, &QPlainTextEdit::cursorPositionChanged, this, changed);
    }
    connect(t, &QPlainTextEdit::textChanged, this, guarded(this, &Brindlecot::TextDisplay_TextChanged, t));
    t->ConstructContextualMenu = guarded(this, &Brindlecot::TextDisplay_ConstructContextualMenu, t);
    t->ContextualMenuItemSelected = guarded(this, &Brindlecot::TextDisplay_ContextualMenuItemSelected, t);
    t->KeyDown = guarded(this, &Brindlecot::TextDisplay_KeyDown, t);
    t->MouseDown = guarded(this, &Brindlecot::TextDisplay_MouseDown, t);
    t->FocusLost = guarded(this, &Brindlecot::TextDisplay_FocusLost, t);
}

void Brindlecot::wireTesselListBox() {
    auto* l = tesselListBox_;
    // Only the selection change is a Qt signal; the other events are callback members of the list,
    // and the destructor calls clearHooks on it.
    connect(l, &QTreeWidget::itemSelectionChanged, this, guarded(this, &Brindlecot::TesselListBox_SelectionChanged, l));
    l->DoublePressed = guarded(this, &Brindlecot::TesselListBox_DoublePressed, l);
    l->MouseDown = guarded(this, &Brindlecot::TesselListBox_MouseDown, l);
    l->CellPressed = guarded(this, &Brindlecot::TesselListBox_CellPressed, l);
    l->CellKeyDown = guarded(this, &Brindlecot::TesselListBox_CellKeyDown, l);
    l->CellFocusLost = guarded(this, &Brindlecot::TesselListBox_CellFocusLost, l);
    l->FocusLost = guarded(this, &Brindlecot::TesselListBox_FocusLost, l);
    l->DragRow = guarded(this, &Brindlecot::TesselListBox_DragRow, l);
    l->DragReorderRows = guarded(this, &Brindlecot::TesselListBox_DragReorderRows, l);
    l->ConstructContextualMenu = guarded(this, &Brindlecot::TesselListBox_ConstructContextualMenu, l);
    l->ContextualMenuItemSelected = guarded(this, &Brindlecot::TesselListBox_ContextualMenuItemSelected, l);
    l->PaintCellBackground = guarded(this, &Brindlecot::TesselListBox_PaintCellBackground, l);
    l->PaintCellText = guarded(this, &Brindlecot::TesselListBox_PaintCellText, l);
}

void Brindlecot::wireToolbarAndConnection() {
    // Toolbar presses and menu choices, and the connection's error and content signals, each reach
    // their handler along with the sending object.
    connect(bcToolbar_, &DesktopToolbar::Pressed, this, guarded(this, &Brindlecot::BCToolbar_Pressed, bcToolbar_));
    connect(bcToolbar_, &DesktopToolbar::MenuItemSelected, this,
            guarded(this, &Brindlecot::BCToolbar_MenuItemSelected, bcToolbar_));
    connect(urlConnection1_, &URLConnection::Error, this,
            guarded(this, &Brindlecot::URLConnection1_Error, urlConnection1_));
    connect(urlConnection1_, &URLConnection::ContentReceived, this,
            guarded(this, &Brindlecot::URLConnection1_ContentReceived, urlConnection1_));
}

QPlainTextEdit* Brindlecot::textView() { return textDisplay_; }

// Linear search by name ignoring case, so "tbsave" finds TBSave; the first match wins, and nullptr
// means no such button.
DesktopToolbarButton* Brindlecot::toolbarButton(const QString& name) {
    for (int i = 0; i < bcToolbar_->ButtonCount(); ++i) {
        DesktopToolbarButton* button = bcToolbar_->ButtonAt(i);
        if (button->Name().compare(name, Qt::CaseInsensitive) == 0) return button;
    }
    return nullptr;
}

// The margins from the 950x600 layout stay fixed: kTextFrame.right() is 236+701-1 = 936, so
// textRight is 950-936-1 = 13, and textBottom and listBottom are both 600-578-1 = 21. At a
// 1200x700 content area the text view gets 1200-236-13 = 951 by 700-7-21 = 672, and the list keeps
// width 212 with height 673.
void Brindlecot::layoutControls() {
    QWidget* content = centralWidget();
    if (!content || !textDisplay_) return;
    const int w = content->width();
    const int h = content->height();
    const int textRight = kLayoutWidth - kTextFrame.right() - 1;
    const int textBottom = kLayoutHeight - kTextFrame.bottom() - 1;
    const int listBottom = kLayoutHeight - kListFrame.bottom() - 1;
    // std::max keeps both sizes from going negative when the content area is smaller than the
    // margins.
    textDisplay_->setGeometry(kTextFrame.left(), kTextFrame.top(), std::max(0, w - kTextFrame.left() - textRight),
                              std::max(0, h - kTextFrame.top() - textBottom));
    tesselListBox_->setGeometry(kListFrame.left(), kListFrame.top(), kListFrame.width(),
                                std::max(0, h - kListFrame.top() - listBottom));
}

// Builds the toolbar from a table: each row makes a button, sets its caption and icon when given,
// its name and style, adds it to the toolbar and stores it in the Brindlecot member the row points
// to.
void Brindlecot::BCToolbar_Opening(Toolbar1* toolbar) {
    using S = DesktopToolbarButton;
    struct Row {
        DesktopToolbarButton* Brindlecot::*property;
        const char* name;
        const char* caption;
        QPixmap (*picture)();
        S::Style style;
    };
    const Row rows[] = {
        {&Brindlecot::TBSpace, "TBSpace", nullptr, nullptr, S::FlexibleSpace},
        {&Brindlecot::TBOpen, "TBOpen", "Open", Pictures::book_open, S::PushButton},
        {&Brindlecot::TBNew, "TBNew", "New", Pictures::newPageIcon, S::PushButton},
        {&Brindlecot::TBWeb, "TBWeb", "Web", Pictures::web_button, S::PushButton},
        {&Brindlecot::TBLock, "TBLock", "Locked", Pictures::closedlock, S::PushButton},
        {&Brindlecot::TBFontSize, "TBFontSize", "Font Size", Pictures::fontsizeIcon, S::DropDown},
        {&Brindlecot::TBNotes, "TBNotes", "Notes", Pictures::NOTES_blank, S::PushButton},
        {&Brindlecot::TBSave, "TBSave", "Save", Pictures::documentsave, S::PushButton},
        {&Brindlecot::TBAdd, "TBAdd", "Add", Pictures::Add, S::PushButton},
        {&Brindlecot::TBDelete, "TBDelete", "Delete", Pictures::delete_, S::PushButton},
    };
    for (const Row& row : rows) {
        auto* button = new DesktopToolbarButton(toolbar);
        if (row.caption) button->setCaption(row.caption);
        button->setName(row.name);
        if (row.picture) button->setIcon(row.picture());
        button->setButtonStyle(row.style);
        // The drop-down gets a menu of 19 sizes from 12 to 30 whose Index is size-12, so entry
        // "16" has Index 4 and the indices run 0-18, like the settings sheet's FontSize rows.
        if (row.style == S::DropDown) {
            auto* sizes = new MenuItem;
            sizes->setText("Font Size");
            for (int size = 12; size <= 30; ++size) {
                auto* entry = new MenuItem;
                entry->Name = "FontSizeEntry";
                entry->Index = size - 12;
                entry->setText(QString::number(size));
                sizes->append(entry);
            }
            button->setMenu(sizes);
        }
        toolbar->AddButton(button);
        this->*row.property = button;
    }
    TBSave->setEnabled(false);
    TBAdd->setEnabled(false);
    TBDelete->setEnabled(false);
    // The same flexible space closes the row.
    toolbar->AddButton(TBSpace);
}

// --- Window events wired from Qt --------------------------------------------

void Brindlecot::closeEvent(QCloseEvent* event) {
    // The notes go first: notes that could not be saved keep the program
    // running, before anything is asked about the document.
    const bool notesClosed = HandlerGuard::run([] { return NotesWin::closeNotes(); });
    // The || short-circuits: when the notes did not close, Event_CancelClosing is never called, so
    // nothing is asked about the document. A true result from it keeps the window open.
    const bool keepOpen = !notesClosed || HandlerGuard::run([this] { return Event_CancelClosing(false); });
    if (keepOpen) {
        event->ignore();
        return;
    }
    // The base class handles the accepted close before Event_Closing runs.
    SingleWindow::closeEvent(event);
    HandlerGuard::run([this] { Event_Closing(); });
}

bool Brindlecot::keepUnsavedWorkForQuit() {
    // A section name being edited is kept with the sections.
    if (Brindlecot* w = existing()) w->takeOpenEdits();
    const RescuedFile::Outcome notes = NotesWin::keepNotesForQuit();
    // The text and the sections are never written over their files unasked:
    // they go to files of their own.
    Brindlecot* w = existing();
    const RescuedFile::Outcome text = w ? w->document_.keepEditedTextForQuit() : RescuedFile::Outcome{};
    const RescuedFile::Outcome sections = w ? w->sections_.keepSectionsForQuit() : RescuedFile::Outcome{};
    // Reports are joined in the order notes, text, sections, with empty ones skipped.
    QStringList report;
    for (const RescuedFile::Outcome* o : {&notes, &text, &sections})
        if (!o->report.isEmpty()) report << o->report;
    QStringList held;  // what is in no file and stays on show
    if (!notes.kept) held << "the notes";
    if (!text.kept) held << "the text";
    if (!sections.kept) held << "the sections";
    // Names what stayed in no file: all three give "the notes, the text and the sections", and one
    // gives just its name. Only "the text" alone takes "it is"; "the notes" and "the sections"
    // take "they are".
    if (!held.isEmpty()) {
        const QString last = held.takeLast();
        const QString what = held.isEmpty() ? last : held.join(", ") + " and " + last;
        report << "Brindlecot keeps running, with " + what + " open, so that " +
                      (what == "the text" ? "it is" : "they are") + " not lost.";
    }
    if (!report.isEmpty()) Dialogs::instance().message(report.join("\n"));
    // The message ran an event loop: the windows are looked up again.
    if ((!text.kept || !sections.kept) && (w = existing())) {
        if (w->isMinimized()) w->showNormal();
        w->raise();
        w->activateWindow();
    }
    // Runs after the message, whatever the three outcomes were.
    NotesWin::closeKeptNotes();
    return notes.kept && text.kept && sections.kept;
}

void Brindlecot::keyPressEvent(QKeyEvent* event) {
    // The framework's texts for the page keys.
    QString key = event->text();
    if (event->key() == Qt::Key_PageDown) key = QString(QChar(12));
    if (event->key() == Qt::Key_PageUp) key = QString(QChar(11));
    // A false result from Event_KeyDown passes the key on to QMainWindow.
    if (!HandlerGuard::run([&] { return Event_KeyDown(key); })) QMainWindow::keyPressEvent(event);
}

void Brindlecot::resizeEvent(QResizeEvent* event) {
    // The base handler runs first; then the controls follow the new size, and noteResize records
    // it to tell the user's resizes from the program's.
    QMainWindow::resizeEvent(event);
    layoutControls();
    noteResize(event->size());
}

// --- Menu-item accessors ----------------------------------------------------

MenuItem* Brindlecot::HelpMenu() const { return menuBar_->find("HelpMenu"); }
// Each accessor looks up its item in the menu bar by name on every call; FontFont and VoiceItem
// choose among items sharing a name by index.
MenuItem* Brindlecot::HelpHowto() const { return menuBar_->find("HelpHowto"); }
MenuItem* Brindlecot::HistoryMenu() const { return menuBar_->find("HistoryMenu"); }
MenuItem* Brindlecot::UntitledMenu1() const { return menuBar_->find("UntitledMenu1"); }
MenuItem* Brindlecot::AutoAdjust() const { return menuBar_->find("AutoAdjust"); }
MenuItem* Brindlecot::AutoBookmark() const { return menuBar_->find("AutoBookmark"); }
MenuItem* Brindlecot::Bookmark() const { return menuBar_->find("Bookmark"); }
MenuItem* Brindlecot::FindAgain() const { return menuBar_->find("FindAgain"); }
MenuItem* Brindlecot::OptionsFind() const { return menuBar_->find("OptionsFind"); }
MenuItem* Brindlecot::OptionsHistory() const { return menuBar_->find("OptionsHistory"); }
MenuItem* Brindlecot::UntitledMenu0() const { return menuBar_->find("UntitledMenu0"); }
MenuItem* Brindlecot::FontFont(int index) const { return menuBar_->find("FontFont", index); }
MenuItem* Brindlecot::About() const { return menuBar_->find("About"); }
MenuItem* Brindlecot::VoicesMenu() const { return menuBar_->find("VoicesMenu"); }
MenuItem* Brindlecot::VoiceItem(int index) const { return menuBar_->find("VoiceItem", index); }
MenuItem* Brindlecot::UntitledMenu2() const { return menuBar_->find("UntitledMenu2"); }
MenuItem* Brindlecot::EditStopTalk() const { return menuBar_->find("EditStopTalk"); }
MenuItem* Brindlecot::EditStartTalk() const { return menuBar_->find("EditStartTalk"); }
MenuItem* Brindlecot::EditSelectAll() const { return menuBar_->find("EditSelectAll"); }
MenuItem* Brindlecot::EditClear() const { return menuBar_->find("EditClear"); }
MenuItem* Brindlecot::EditPaste() const { return menuBar_->find("EditPaste"); }
MenuItem* Brindlecot::EditCopy() const { return menuBar_->find("EditCopy"); }
MenuItem* Brindlecot::EditCut() const { return menuBar_->find("EditCut"); }
MenuItem* Brindlecot::UntitledMenu3() const { return menuBar_->find("UntitledMenu3"); }
MenuItem* Brindlecot::EditUndo() const { return menuBar_->find("EditUndo"); }
MenuItem* Brindlecot::UntitledMenu4() const { return menuBar_->find("UntitledMenu4"); }
MenuItem* Brindlecot::Prefs() const { return menuBar_->find("Prefs"); }
MenuItem* Brindlecot::FileQuit() const { return menuBar_->find("FileQuit"); }
MenuItem* Brindlecot::FileExportTextToAudio() const { return menuBar_->find("FileExportTextToAudio"); }
MenuItem* Brindlecot::FileWeb() const { return menuBar_->find("FileWeb"); }
MenuItem* Brindlecot::Save() const { return menuBar_->find("Save"); }
MenuItem* Brindlecot::Open() const { return menuBar_->find("Open"); }
