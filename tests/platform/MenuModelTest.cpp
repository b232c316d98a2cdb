/*
 * Tests the menu model: a MenuBar holding trees of MenuItem, looked up by name and index, enabled
 * by an enabling pass, and whose chosen commands go to registered handlers. Fixture builds a File
 * menu with Open and Quit, both AutoEnabled, and a Font menu of three items that share one name
 * and differ only by Index. Window counts the enabling passes it is told of. The tests cover
 * lookup, how a pass sets AutoEnabled items, the order in which handlers are tried, check marks,
 * hidden items, shortcuts pressed before any menu opened, and undo on the focused text widget.
 */
#include "AppTest.h"
#include "MenuModel.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {
// A window that records the enabling pass and owns a menu bar of the model.
class Window : public QMainWindow, public MenuBarSelectedHandler {
public:
    // Each enabling pass calls Event_MenuBarSelected once on the default window, so two passes
    // give 2.
    int passes = 0;
    void Event_MenuBarSelected() override { ++passes; }
};

// Keeps raw pointers to the items it made, so tests can compare them with what find and topLevel
// return.
struct Fixture {
    MenuBar bar;
    MenuItem* file;
    MenuItem* open;
    MenuItem* quit;
    MenuItem* fonts;

    Fixture() {
        file = add(&bar, "FileMenu", "File");
        open = add(file, "Open", "Open", "Cmd+O");
        open->AutoEnabled = true;
        quit = add(file, "FileQuit", "Quit", "Cmd+Q");
        quit->AutoEnabled = true;
        fonts = add(&bar, "FontMenu", "Font");
        // The three items are told apart only by Index 0 to 2, so find("FontFont", 3) gives
        // nullptr. Each caption holds a literal "&" to test how the action's text is escaped.
        for (int i = 0; i < 3; ++i) {
            MenuItem* f = add(fonts, "FontFont", QString("Font %1 & Co").arg(i));
            f->Index = i;
        }
    }
    // Sets the name that find matches, the caption and an optional shortcut (empty when not
    // given), then appends the item under parent and returns it for later comparison.
    static MenuItem* add(MenuItem* parent, const QString& name, const QString& text, const QString& shortcut = {}) {
        auto* item = new MenuItem;
        item->Name = name;
        item->setText(text);
        item->setShortcut(shortcut);
        parent->append(item);
        return item;
    }
};
}  // namespace

using MenuModelTest = AppTest;

TEST_F(MenuModelTest, FindsItemsByNameAndIndexAtAnyDepth) {
    Fixture f;
    EXPECT_EQ(f.bar.find("Open"), f.open);
    EXPECT_EQ(f.bar.find("FontFont", 2)->Text(), "Font 2 & Co");
    EXPECT_EQ(f.bar.find("FontFont", 3), nullptr);
    EXPECT_EQ(f.bar.topLevel("FontMenu"), f.fonts);
    // topLevel looks only at the bar's direct children, so Open, which sits under File, gives
    // nullptr.
    EXPECT_EQ(f.bar.topLevel("Open"), nullptr);  // not a top-level menu
    // Captions made from data show their "&".
    EXPECT_EQ(f.bar.find("FontFont", 1)->action()->text(), "Font 1 && Co");
}

// The first pass has no handler for Open, so it stays off. Then Open gets a window handler, Quit
// handles itself through selfAction, and FontFont 1 is turned on by code. The second pass turns
// Open and Quit on and leaves the non-AutoEnabled FontFont 1 as the code set it.
TEST_F(MenuModelTest, AutoEnabledFollowsReachableHandlersAndOthersKeepTheirState) {
    Fixture f;
    Window w;
    f.bar.setDefaultWindow(&w);
    f.bar.runEnablingPass();
    EXPECT_FALSE(f.open->Enabled());             // no handler anywhere
    EXPECT_TRUE(f.file->action()->isEnabled());  // top-level menus are always enabled
    EXPECT_FALSE(f.bar.find("FontFont", 0)->Enabled());

    f.bar.registerHandler(&w, "Open", [](int) { return true; });
    f.quit->selfAction = [] { return true; };
    f.bar.find("FontFont", 1)->setEnabled(true);
    f.bar.runEnablingPass();
    EXPECT_TRUE(f.open->Enabled());
    EXPECT_TRUE(f.quit->Enabled());                     // handles itself
    EXPECT_TRUE(f.bar.find("FontFont", 1)->Enabled());  // code's state stands
    EXPECT_EQ(w.passes, 2);
}

// Focus is set and events are processed before the ASSERT, so focusWidget really is edit when
// choose runs.
TEST_F(MenuModelTest, CommandsGoToTheFocusedControlFirstThenTheWindow) {
    Fixture f;
    Window w;
    auto* central = new QWidget;
    auto* edit = new QLineEdit(central);
    auto* other = new QLineEdit(central);
    (new QVBoxLayout(central))->addWidget(edit);
    central->layout()->addWidget(other);
    w.setCentralWidget(central);
    w.show();
    w.activateWindow();
    edit->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), edit);

    QStringList calls;
    bool controlHandles = true;
    f.bar.registerHandler(edit, "Open", [&](int) {
        calls << "control";
        return controlHandles;
    });
    f.bar.registerHandler(&w, "Open", [&](int) {
        calls << "window";
        return true;
    });
    // A control handler that returns true stops the command there; when it returns false the
    // window handler runs next.
    f.open->choose();
    EXPECT_EQ(calls, QStringList({"control"}));

    controlHandles = false;
    calls.clear();
    f.open->choose();
    EXPECT_EQ(calls, QStringList({"control", "window"}));

    // A focused control with no handler of its own passes the command straight to the window.
    other->setFocus();
    QApplication::processEvents();
    calls.clear();
    f.open->choose();
    EXPECT_EQ(calls, QStringList({"window"}));

    int chosen = -1;
    // The handler receives the chosen item's Index, so choosing FontFont 2 gives 2.
    f.bar.registerHandler(&w, "FontFont", [&](int index) {
        chosen = index;
        return true;
    });
    f.bar.find("FontFont", 2)->choose();
    EXPECT_EQ(chosen, 2);
}

TEST_F(MenuModelTest, ChoosingACheckedItemKeepsTheModelsCheckMark) {
    Fixture f;
    Window w;
    f.bar.setDefaultWindow(&w);
    MenuItem* item = f.bar.find("FontFont", 0);
    item->setHasCheckMark(true);
    item->setEnabled(true);
    item->action()->trigger();  // Qt would toggle a checkable action by itself
    EXPECT_TRUE(item->HasCheckMark());
    EXPECT_TRUE(item->action()->isChecked());
}

TEST_F(MenuModelTest, HiddenItemsKeepTheirEnabledStateInTheModel) {
    Fixture f;
    f.open->setVisible(false);
    f.open->setEnabled(true);
    EXPECT_TRUE(f.open->Enabled());
    EXPECT_FALSE(f.open->action()->isVisible());
}

// Open has never been enabled by a pass. The Control+O press must match its "Cmd+O" shortcut, run
// a pass that enables it and only then reach the handler.
TEST_F(MenuModelTest, AShortcutSeesFreshStatesBeforeAnyMenuWasOpened) {
    Fixture f;
    Window w;
    auto* edit = new QPlainTextEdit;
    w.setCentralWidget(edit);
    w.setMenuBar(f.bar.createMenuBar(&w));
    w.show();
    w.activateWindow();
    edit->setFocus();
    QApplication::processEvents();

    int opened = 0;
    f.bar.registerHandler(&w, "Open", [&](int) {
        ++opened;
        return true;
    });
    ASSERT_FALSE(f.open->Enabled());  // never enabled by a pass yet
    QTest::keyClick(edit, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(opened, 1);
    EXPECT_GE(w.passes, 1);
}

// No handler is registered for EditUndo. Its state and its action come from the focused
// QPlainTextEdit. It turns on only once typing gives the edit something to undo, and one choose
// takes the text back to empty.
TEST_F(MenuModelTest, StandardEditCommandsActOnTheFocusedTextWidget) {
    MenuBar bar;
    auto* edit = Fixture::add(&bar, "EditMenu", "Edit");
    MenuItem* undo = Fixture::add(edit, "EditUndo", "Undo");
    Window w;
    auto* text = new QPlainTextEdit;
    w.setCentralWidget(text);
    w.show();
    w.activateWindow();
    text->setFocus();
    QApplication::processEvents();

    bar.runEnablingPass();
    EXPECT_FALSE(undo->Enabled());
    QTest::keyClicks(text, "abc");
    bar.runEnablingPass();
    EXPECT_TRUE(undo->Enabled());
    undo->choose();
    EXPECT_EQ(text->toPlainText(), "");
}
