#include "ReaderFixture.h"

#include "AboutWindow.h"
#include "BinaryFile.h"
#include "FindWindow.h"
#include "HistoryWindow.h"
#include "HowToWindow.h"
#include "Menu.h"
#include "NotesWin.h"
#include "PrefsWind.h"
#include "SystemState.h"
#include "web.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>

namespace {
// The menu's keys pressed in each of the program's windows, as the keyboard
// sends them: to the focused control of the window in front.
class ShortcutsTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        openDocument("a.txt");
    }

    void openDocument(const QString& name) {
        const QString path = writeFile("Documents/" + name, "first line\nsecond line\n");
        ASSERT_EQ(w->openDocument(path, OpenOptions{}), OpenResult::Opened);
    }

    // After Quit: a main window as at start, with the document open again.
    void startAgain() {
        TestSupport::settle();
        ASSERT_EQ(Brindlecot::existing(), nullptr);
        SystemState::resetQuitRequest();
        w = Brindlecot::instance();
        w->history().Parent = w->HistoryMenu();
        openDocument("a.txt");
    }

    // Brings the window to the front, then presses the key on its focused
    // control (on the window itself when nothing in it takes the focus).
    static void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        window->activateWindow();
        // A window that belongs to the main one counts as active with it: wait for this one itself.
        ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }))
            << window->objectName().toStdString();
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == window ? focus : window, key, modifiers);
    }

    QWidget* openNotes() {
        w->BCToolbar_Pressed(w->BCToolbar(), w->TBNotes);
        return NotesWin::existing();
    }

    struct Window {
        const char* name;
        std::function<QWidget*()> open;
    };
    // The main window first: there the bar's own shortcuts serve, once each.
    QList<Window> windows() {
        return {
            {"main window", [this] { return static_cast<QWidget*>(w); }},
            {"Notes", [this] { return openNotes(); }},
            {"Find",
             [] {
                 FindWindow::OptionsFind(QString(), 0);
                 return FindWindow::existing();
             }},
            {"History",
             [this] {
                 w->OptionsHistory()->choose();
                 return HistoryWindow::existing();
             }},
            {"About",
             [this] {
                 w->About()->choose();
                 return AboutWindow::existing();
             }},
            {"Help",
             [this] {
                 w->HelpHowto()->choose();
                 return HowToWindow::existing();
             }},
        };
    }
};
}  // namespace

TEST_F(ShortcutsTest, TheMenusKeysReachTheMainWindowFromEveryWindow) {
    struct Key {
        const char* name;
        Qt::Key key;
        std::function<void()> before;
        std::function<void()> check;
    };
    int opened = 0;
    bool adjust = false;
    const Key keys[] = {
        {"Ctrl+O", Qt::Key_O,
         [&] {
             opened = dialogs.openCount;
             dialogs.openAnswers.push_back("");
         },
         [&] { EXPECT_EQ(dialogs.openCount, opened + 1); }},
        {"Ctrl+J", Qt::Key_J, [&] { adjust = w->AutoAdjust()->HasCheckMark(); },
         [&] { EXPECT_NE(w->AutoAdjust()->HasCheckMark(), adjust); }},
        // Last: it closes every window.
        {"Ctrl+Q", Qt::Key_Q, [] {},
         [&] {
             EXPECT_TRUE(SystemState::quitRequested());
             TestSupport::settle();
             EXPECT_EQ(Brindlecot::existing(), nullptr);
         }},
    };
    for (const Window& window : windows()) {
        for (const Key& key : keys) {
            SCOPED_TRACE(std::string(window.name) + ", " + key.name);
            QWidget* shown = window.open();
            ASSERT_NE(shown, nullptr);
            key.before();
            press(shown, key.key);
            key.check();
        }
        startAgain();
        if (HasFatalFailure()) return;
    }
}

TEST_F(ShortcutsTest, TheMainWindowsEnablingDecidesInTheOtherWindowsToo) {
    struct Case {
        const char* name;
        std::function<void()> state;
        Qt::Key key;
        int saveDialogs;
    };
    const Case cases[] = {
        {"Save, nothing changed",
         [this] {
             Globaly::EditMode = true;
             w->TBSave->setEnabled(false);
             w->Save()->setEnabled(false);
         },
         Qt::Key_S, 0},
        {"Save, a change to save", [this] { w->TBSave->setEnabled(true); }, Qt::Key_S, 1},
        // The hidden item's key works as it does in the main window.
        {"Export Text To Audio, a text", [] {}, Qt::Key_E, 1},
        {"Export Text To Audio, no text", [this] { w->TextDisplay()->setText(QString()); }, Qt::Key_E, 0},
    };
    QWidget* notes = openNotes();
    ASSERT_NE(notes, nullptr);
    for (const Case& c : cases) {
        c.state();
        const int before = dialogs.saveCount;
        if (c.saveDialogs) dialogs.saveAnswers.push_back("");
        press(notes, c.key);
        EXPECT_EQ(dialogs.saveCount - before, c.saveDialogs) << c.name;
    }
}

TEST_F(ShortcutsTest, EditingKeysStayWithTheFocusedField) {
    w->TextDisplay()->setSelStart(3);
    QWidget* notes = openNotes();
    ASSERT_NE(notes, nullptr);
    QPlainTextEdit* area = NotesWin::existing()->NotesArea();
    QTest::keyClicks(area, "some notes");
    press(notes, Qt::Key_A);
    EXPECT_EQ(area->textCursor().selectedText(), "some notes");
    EXPECT_EQ(w->TextDisplay()->SelLength(), 0);

    FindWindow::OptionsFind(QString(), 0);
    FindWindow* find = FindWindow::existing();
    QApplication::clipboard()->setText("pasted");
    find->Findtext()->clear();
    find->activateWindow();
    find->Findtext()->setFocus();
    press(find, Qt::Key_V);
    EXPECT_EQ(find->Findtext()->text(), "pasted");
    EXPECT_EQ(w->TextDisplay()->Text(), "first line\nsecond line");
    EXPECT_FALSE(w->document().CheckForSave);
}

TEST_F(ShortcutsTest, NothingFiresWhileAModalQuestionIsUp) {
    QWidget* notes = openNotes();
    ASSERT_NE(notes, nullptr);
    QPlainTextEdit* area = NotesWin::existing()->NotesArea();
    const bool adjust = w->AutoAdjust()->HasCheckMark();
    // The keys typed in the notes while the question is up.
    auto pressKeys = [&] {
        QTest::keyClick(area, Qt::Key_J, Qt::ControlModifier);
        QTest::keyClick(area, Qt::Key_O, Qt::ControlModifier);
    };
    struct Case {
        const char* name;
        std::function<void()> whileUp;  // puts the question up, presses the keys, answers it
    };
    const Case cases[] = {
        {"save prompt",
         [&] {
             w->document().CheckForSave = true;
             dialogs.pressInNextModal("CancelBtn", [&](QDialog*) { pressKeys(); });
             press(notes, Qt::Key_O);
             w->document().CheckForSave = false;
         }},
        {"section-name sheet",
         [&] {
             w->TextDisplay()->setSelStart(3);
             dialogs.pressInNextModal("CancelButton", [&](QDialog*) { pressKeys(); });
             press(notes, Qt::Key_B);
         }},
        {"preferences sheet",
         [&] {
             w->Prefs()->choose();
             ASSERT_TRUE(PrefsWind::existing() && PrefsWind::existing()->isVisible());
             pressKeys();
             delete PrefsWind::existing();
         }},
        {"an open menu",
         [&] {
             QMenu menu;
             menu.addAction("entry");
             menu.popup(QPoint(0, 0));
             ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == &menu; }));
             pressKeys();
         }},
    };
    for (const Case& c : cases) {
        c.whileUp();
        EXPECT_EQ(dialogs.openCount, 0) << c.name;
        EXPECT_EQ(w->AutoAdjust()->HasCheckMark(), adjust) << c.name;
    }
    EXPECT_EQ(dialogs.modalsRun, QStringList({"SaveWindow", "SectionWin"}));
}

TEST_F(ShortcutsTest, CommandsFromOtherWindowsShowTheirWindowsInFront) {
    QWidget* notes = openNotes();
    ASSERT_NE(notes, nullptr);
    press(notes, Qt::Key_F);
    ASSERT_NE(FindWindow::existing(), nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(FindWindow::existing()));

    press(notes, Qt::Key_Comma);
    PrefsWind* prefs = PrefsWind::existing();
    ASSERT_NE(prefs, nullptr);
    EXPECT_TRUE(prefs->isVisible());
    EXPECT_EQ(prefs->parentWidget(), w);
}

TEST_F(ShortcutsTest, ADocumentOpenedFromTheHistorySheetJoinsItsList) {
    w->OptionsHistory()->choose();
    HistoryWindow* sheet = HistoryWindow::existing();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->HistoryBox()->RowCount(), 1);
    dialogs.openAnswers.push_back(writeFile("Documents/b.txt", "b"));
    press(sheet, Qt::Key_O);
    EXPECT_EQ(w->windowTitle(), "Brindlecot - b.txt");
    ASSERT_EQ(sheet->HistoryBox()->RowCount(), 2);
    EXPECT_EQ(sheet->HistoryBox()->CellTextAt(1), "b.txt");
}

// --- Commands that end the window or the field they come from ----------------

namespace {
// A reader showing a.txt with its stored section, and the places a command
// can come from that it may end: the windows that close when a document
// opens or when they are left, and a section's name edited in place, which
// ends when a dialog takes the focus. The dialogs take the focus here as
// they do on a screen.
class VanishingPlaceTest : public ShortcutsTest {
protected:
    void SetUp() override {
        ShortcutsTest::SetUp();
        BinaryWriter stored;
        stored.writeInt32(0);
        stored.writePString("Stored");
        stored.writeInt32(1);
        writeFile("Documents/Brindlecot/Sections/a.brc", stored.data());
        dialogs.takeFocus = true;
        backToTheDocument();
    }

    // Only the main window left, showing a.txt afresh with nothing unsaved.
    void backToTheDocument() {
        delete NotesWin::existing();
        delete FindWindow::existing();
        delete AboutWindow::existing();
        delete HowToWindow::existing();
        delete HistoryWindow::existing();
        delete web::existing();
        TestSupport::settle();
        w->document().CheckForSave = false;
        Globaly::bookmarkchange = false;
        openDocument("a.txt");
        ASSERT_EQ(w->TesselListBox()->RowCount(), 1);
    }

    // Opens row's name for editing as a double-click does, with the main
    // window in front; returns the editor.
    QLineEdit* editSectionName(int row) {
        DesktopListBox* list = w->TesselListBox();
        list->setSelectedRowIndex(row);
        list->setFocus();
        w->TesselListBox_DoublePressed(list);
        w->activateWindow();
        QLineEdit* editor = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return editor && editor->parentWidget() == list->viewport();
        }));
        return editor;
    }
};
}  // namespace

// Each command of the bar that closes or replaces the window it is chosen
// in, or asks something, chosen in each such place: it does what it does,
// and nothing of the place it came from is used once that place is gone.
TEST_F(VanishingPlaceTest, ACommandFinishesWhenItsWindowOrFieldGoesAway) {
    const QString other = writeFile("Documents/two.txt", "the other document\n");
    struct Place {
        const char* name;
        std::function<QWidget*()> enter;  // the window the key is pressed in
    };
    const Place places[] = {
        {"Notes, typed",
         [this]() -> QWidget* {
             QWidget* notes = openNotes();
             if (notes) QTest::keyClicks(NotesWin::existing()->NotesArea(), "typed notes");
             return notes;
         }},
        {"Find",
         []() -> QWidget* {
             FindWindow::OptionsFind(QString(), 0);
             return FindWindow::existing();
         }},
        {"About",
         [this]() -> QWidget* {
             w->About()->choose();
             return AboutWindow::existing();
         }},
        {"Help",
         [this]() -> QWidget* {
             w->HelpHowto()->choose();
             return HowToWindow::existing();
         }},
        {"a section name edited in place", [this]() -> QWidget* { return editSectionName(0) ? w : nullptr; }},
    };
    struct Command {
        const char* name;
        Qt::Key key;
        std::function<void()> before;
        std::function<void()> check;
    };
    const Command commands[] = {
        {"Ctrl+O, another document chosen", Qt::Key_O, [&] { dialogs.openAnswers.push_back(other); },
         [this] { EXPECT_EQ(w->windowTitle(), "Brindlecot - two.txt"); }},
        // No item has it: nothing happens.
        {"Ctrl+N", Qt::Key_N, [] {}, [this] { EXPECT_EQ(w->windowTitle(), "Brindlecot - a.txt"); }},
        {"Ctrl+S, a new page saved as Diary.txt", Qt::Key_S,
         [&] {
             w->BCToolbar_Pressed(w->BCToolbar(), w->TBNew);
             w->TextDisplay()->setText("dear diary");
             w->TextDisplay_KeyDown(w->TextDisplay(), "y");
             w->sections().addSection("On the page", 0);
             dialogs.saveAnswers.push_back(home() + "/Documents/Diary.txt");
         },
         [this] {
             EXPECT_EQ(w->windowTitle(), "Brindlecot - Diary.txt");
             EXPECT_EQ(readFile(home() + "/Documents/Diary.txt"), "dear diary\n");
             EXPECT_EQ(w->TesselListBox()->CellTextAt(0), "On the page");
         }},
        {"Ctrl+H", Qt::Key_H, [] {},
         [] { EXPECT_TRUE(HistoryWindow::existing() && HistoryWindow::existing()->isVisible()); }},
        {"Ctrl+I", Qt::Key_I, [] {}, [] { EXPECT_TRUE(web::existing() && web::existing()->isVisible()); }},
        {"Ctrl+E, the export cancelled", Qt::Key_E, [&] { dialogs.saveAnswers.push_back(QString()); },
         [&] { EXPECT_EQ(dialogs.saveTitle, "Export Text To Audio"); }},
        {"Ctrl+Q answered Cancel", Qt::Key_Q,
         [&] {
             w->document().CheckForSave = true;
             dialogs.pressInNextModal("CancelBtn");
         },
         [this] {
             EXPECT_FALSE(SystemState::quitRequested());
             EXPECT_TRUE(w->isVisible());
             EXPECT_TRUE(w->document().CheckForSave);
         }},
    };
    for (const Place& place : places) {
        for (const Command& command : commands) {
            SCOPED_TRACE(std::string(place.name) + ", " + command.name);
            const int saves = dialogs.saveCount, opens = dialogs.openCount;
            command.before();
            QWidget* window = place.enter();
            ASSERT_NE(window, nullptr);
            press(window, command.key);
            command.check();
            EXPECT_TRUE(dialogs.allAnswersUsed())
                << dialogs.saveCount - saves << " saves, " << dialogs.openCount - opens << " opens";
            backToTheDocument();
            if (HasFatalFailure()) return;
        }
    }
}

// A new section renamed in place, then Open: the question about the unsaved
// changes takes the focus, which ends the rename, and Cancel ("keep me here
// with my changes") keeps the sections, the typed name included, unsaved.
TEST_F(VanishingPlaceTest, OpenAnsweredCancelKeepsTheSectionsBeingRenamed) {
    struct Way {
        const char* name;
        std::function<void()> choose;
    };
    const Way ways[] = {
        {"Ctrl+O", [this] { press(w, Qt::Key_O); }},
        {"File > Open",
         [this] {
             // As the menu does when it opens: the enabling pass, then the choice.
             Menu::instance()->runEnablingPass();
             w->Open()->action()->trigger();
         }},
    };
    const QString storedFile = home() + "/Documents/Brindlecot/Sections/a.brc";
    const QByteArray stored = readFile(storedFile);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        w->sections().addSection("New", 0);
        QLineEdit* editor = editSectionName(1);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, "Renamed");
        dialogs.pressInNextModal("CancelBtn");
        way.choose();
        EXPECT_EQ(dialogs.modalsRun.last(), "SaveWindow");
        EXPECT_EQ(dialogs.openCount, 0);
        DesktopListBox* list = w->TesselListBox();
        ASSERT_EQ(list->RowCount(), 2);
        EXPECT_EQ(list->CellTextAt(0), "Stored");
        EXPECT_EQ(list->CellTextAt(1), "Renamed");
        EXPECT_EQ(list->CellTagAt(1).toLongLong(), 0);
        EXPECT_TRUE(w->document().CheckForSave);
        EXPECT_TRUE(w->TBSave->Enabled());
        EXPECT_EQ(w->windowTitle(), "Brindlecot - a.txt");
        EXPECT_EQ(readFile(storedFile), stored);
        backToTheDocument();
        if (HasFatalFailure()) return;
    }
}

// A name typed in place, then a command that saves: the command takes the
// name first, as Return does, so the name on screen is saved and the
// sections are left unchanged since; Return afterwards has nothing to take.
// A key that the field keeps for its editing (Ctrl+A) leaves the edit open.
TEST_F(VanishingPlaceTest, ACommandTakesTheNameTypedInPlaceFirst) {
    auto chooseInMenu = [this](MenuItem* item) {
        QMenu* menu = item->parentItem()->menu();
        menu->popup(w->mapToGlobal(QPoint(40, 40)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item->action()).center());
    };
    struct Way {
        const char* name;
        bool sectionAddedBefore;  // else the sections are as stored, with Save grey
        std::function<void()> save;
    };
    const Way ways[] = {
        {"Ctrl+S, the sections saved before", false, [this] { press(w, Qt::Key_S); }},
        {"Ctrl+S, a section added before", true, [this] { press(w, Qt::Key_S); }},
        {"File > Save, the sections saved before", false, [&] { chooseInMenu(w->Save()); }},
        {"File > Save, a section added before", true, [&] { chooseInMenu(w->Save()); }},
        {"the toolbar's Save", true, [this] { QTest::mouseClick(w->TBSave->widget(), Qt::LeftButton); }},
    };
    const QString storedFile = home() + "/Documents/Brindlecot/Sections/a.brc";
    const QByteArray stored = readFile(storedFile);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        if (way.sectionAddedBefore) w->sections().addSection("New", 0);
        const int row = way.sectionAddedBefore ? 1 : 0;
        QLineEdit* editor = editSectionName(row);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, "Renamed");
        press(w, Qt::Key_A);
        EXPECT_EQ(editor->selectedText(), "Renamed");
        QTest::keyClicks(editor, "Retyped");

        way.save();

        DesktopListBox* list = w->TesselListBox();
        EXPECT_EQ(list->CellTextAt(row), "Retyped");
        EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
        BinaryWriter saved;
        saved.writeInt32(row);
        if (way.sectionAddedBefore) {
            saved.writePString("Stored");
            saved.writeInt32(1);
        }
        saved.writePString("Retyped");
        saved.writeInt32(way.sectionAddedBefore ? 0 : 1);
        EXPECT_EQ(readFile(storedFile), saved.data());
        EXPECT_FALSE(w->TBSave->Enabled());
        EXPECT_FALSE(Globaly::bookmarkchange);
        EXPECT_FALSE(w->document().CheckForSave);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        TestSupport::settle();
        EXPECT_FALSE(w->TBSave->Enabled());
        EXPECT_FALSE(Globaly::bookmarkchange);
        EXPECT_FALSE(w->document().CheckForSave);

        writeFile("Documents/Brindlecot/Sections/a.brc", stored);
        backToTheDocument();
        if (HasFatalFailure()) return;
    }
}
