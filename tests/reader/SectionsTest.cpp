/*
 * Tests the main window's section list: the ways of adding a section from a selection, jumping to
 * a stored line, renaming, deleting, reordering by drag, the list's drawing, and saving sections
 * to a file. SetUp binds the shared helpers to the window, so `rows()`, `setRows()`, `select()`
 * and `list` all work on its section list. Each test drives the window through its handlers, real
 * Qt events or `FakeDialogs`, then checks three things: the rows, the flags `CheckForSave` and
 * `Globaly::bookmarkchange`, and which toolbar buttons are enabled. The `Globaly` statics and the
 * modifiers forced through `SystemState` outlive a single call, so tests reset them before each
 * step they check.
 */
#include "Globaly.h"
#include "ListBox.h"
#include "MenuModel.h"
#include "ReaderFixture.h"
#include "SectionListHelpers.h"
#include "SectionWin.h"
#include "SystemState.h"
#include "Toolbar.h"
#include "Toolbar1.h"
#include "subTextArea.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <functional>

namespace {
// Answers the next section-name sheet with Ok, noting the name it offered.
void pressOkInNextSheet(FakeDialogs& dialogs, QStringList* offered = nullptr) {
    // The callback casts the modal to `SectionWin`; `qobject_cast` yields null for any other
    // dialog class, so this is armed only where a section sheet is the next modal.
    dialogs.pressInNextModal("Okbutton", [offered](QDialog* d) {
        if (offered) *offered << qobject_cast<SectionWin*>(d)->Name()->text();
    });
}
}  // namespace

// The main window's section list and its ways of adding sections.
class SectionsTest : public ReaderTest, protected SectionListHelpers {
protected:
    // The base SetUp runs first because `useReader` dereferences `w`, which it creates.
    void SetUp() override {
        ReaderTest::SetUp();
        useReader(*w, w->sections());
    }
    // Path of a saved section file under the test home; the save test reads "tale.brc" from here.
    QString sectionsFile(const QString& name) const { return home() + "/Documents/Brindlecot/Sections/" + name; }
};

// --- Adding ------------------------------------------------------------------

TEST_F(SectionsTest, EveryWayOfAddingStoresItsNameAndLineAndMarksTheListChanged) {
    // "first line\n" ends at 10; the selection "\nsecond" starts on line 0,
    // the position after its start lies on line 1.
    struct Case {
        const char* name;
        std::function<void(Brindlecot*)> act;
        QString expectedName;
        qint64 expectedLine;
        // Number of `SectionWin` sheets expected; the auto variants name the section from the
        // selection without asking.
        int sheets;
        int tbAddAfter;  // -1: the sheet took the focus from the text, which decides
    };
    // Feeds a menu item with the given text straight into the text view's context-menu handler,
    // without showing a menu.
    auto contextItem = [](const char* text) {
        return [text](Brindlecot* w) {
            MenuItem item;
            item.setText(text);
            w->TextDisplay_ContextualMenuItemSelected(w->TextDisplay(), &item);
        };
    };
    const Case cases[] = {
        {"toolbar Add", [](Brindlecot* w) { w->BCToolbar()->press(w->TBAdd); }, "\nsecond", 0, 1, -1},
        {"menu Bookmark", [](Brindlecot* w) { w->Bookmark()->choose(); }, "\nsecond", 0, 1, -1},
        {"menu Auto Bookmark", [](Brindlecot* w) { w->AutoBookmark()->choose(); }, "\nsecond", 1, 0, 1},
        {"context Add", contextItem("add"), "\nsecond", 0, 1, 0},
        {"context Auto Add", contextItem("Auto Add"), "\nsecond", 2, 0, 1},
    };
    // Every case resets the text, selection, list, flags, Add button, insert point and
    // `Globaly::Ok`, so no case inherits another's state.
    for (const Case& c : cases) {
        t->setText("first line\nsecond line\nthird");
        select(10, 17);
        list->RemoveAllRows();
        list->setEnabled(false);
        clearFlags();
        w->TBAdd->setEnabled(true);
        w->Insert_Point = 24;  // in "third", line 2
        // Preset true so the `EXPECT_FALSE` below shows that every way of adding clears it.
        Globaly::Ok = true;
        dialogs.modalsRun.clear();
        QStringList offered;
        // The sheet opens inside `act`, so its answer must be queued before the call.
        if (c.sheets) pressOkInNextSheet(dialogs, &offered);
        c.act(w);
        EXPECT_EQ(dialogs.modalsRun.count("SectionWin"), c.sheets) << c.name;
        if (c.sheets) {
            EXPECT_EQ(offered, QStringList{"\nsecond"}) << c.name;
        }
        EXPECT_EQ(rows(), (Rows{{c.expectedName, c.expectedLine}})) << c.name;
        EXPECT_TRUE(w->document().CheckForSave) << c.name;
        EXPECT_TRUE(Globaly::bookmarkchange) << c.name;
        EXPECT_TRUE(w->TBSave->Enabled()) << c.name;
        EXPECT_TRUE(list->isEnabled()) << c.name;
        EXPECT_FALSE(Globaly::Ok) << c.name;
        // -1 skips the check for the ways where focus handling, not the add, decides the button.
        if (c.tbAddAfter >= 0) {
            EXPECT_EQ(w->TBAdd->Enabled(), c.tbAddAfter == 1) << c.name;
        }
    }
}

// Alt is forced, so making the selection itself asks for a section; the stored line is 1, the line
// of position 11, one after the start 10.
TEST_F(SectionsTest, OptionSelectionAsksOnceAndStoresTheLineAfterTheStart) {
    t->setText("first line\nsecond line\nthird");
    SystemState::forceModifiers(Qt::AltModifier);
    // Armed before `select` because the sheet runs during the selection change.
    pressOkInNextSheet(dialogs);
    select(10, 17);
    EXPECT_EQ(dialogs.modalsRun, QStringList{"SectionWin"});
    EXPECT_EQ(rows(), (Rows{{"\nsecond", 1}}));
    EXPECT_FALSE(w->TBAdd->Enabled());
    EXPECT_TRUE(Globaly::bookmarkchange);
    // An Option-click that only moves the caret asks too, with an empty name.
    QStringList offered;
    pressOkInNextSheet(dialogs, &offered);
    // A caret move with no selected text still asks, and the Ok answer appends an empty-named
    // second row.
    select(3, 3);
    EXPECT_EQ(dialogs.modalsRun.size(), 2);
    EXPECT_EQ(offered, QStringList{""});
    EXPECT_EQ(list->RowCount(), 2);
    EXPECT_EQ(list->CellTextAt(1), "");
}

TEST_F(SectionsTest, TextContextMenuOffersAutoAddOnlyOverANonBlankSelection) {
    // Builds the text view's context menu afresh on each call and returns the item texts, "-"
    // being a separator.
    auto items = [this] {
        MenuItem base;
        EXPECT_TRUE(w->TextDisplay_ConstructContextualMenu(t, &base, 0, 0));
        QStringList texts;
        for (int i = 0; i < base.Count(); ++i) texts << base.Child(i)->Text();
        return texts;
    };
    // No item is offered before any text is selected.
    EXPECT_EQ(items(), QStringList{});
    t->setText("alpha   beta");
    // "   " is blank, so only Add and the talking items appear; the selection "alpha" at 0..5 adds
    // "Auto Add" and a separator.
    select(5, 8);
    EXPECT_EQ(items(), (QStringList{"Add", "Start Talking", "Stop Talking"}));
    select(0, 5);
    EXPECT_EQ(items(), (QStringList{"Add", "Auto Add", "-", "Start Talking", "Stop Talking"}));

    // Shown over the text, "Auto Add" names the section by the selection.
    dialogs.popUpAnswers.push_back("Auto Add");
    const QPoint at = t->cursorRect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, t->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(t->viewport(), &event);
    ASSERT_EQ(dialogs.popUpsShown.size(), 1);
    EXPECT_EQ(dialogs.popUpsShown[0], (QStringList{"Add", "Auto Add", "-", "Start Talking", "Stop Talking"}));
    EXPECT_EQ(rows(), (Rows{{"alpha", 0}}));
}

TEST_F(SectionsTest, SelectionAfterAMouseDownEnablesAddAndFocusLossDisablesIt) {
    t->setText("alpha\nbeta");
    select(1, 2);
    // Add stays disabled while no mouse-down has been recorded.
    EXPECT_FALSE(w->TBAdd->Enabled());  // no mouse-down yet
    const QRect line = t->cursorRect(QTextCursor(t->document()->findBlockByNumber(1)));
    // A right click also sets `MouserDown` and moves `Insert_Point` to the clicked line.
    QTest::mouseClick(t->viewport(), Qt::RightButton, {}, line.center() + QPoint(2, 0));
    EXPECT_TRUE(w->MouserDown);
    EXPECT_EQ(t->LineNumber(w->Insert_Point), 1);  // recorded for the right button too
    select(0, 3);
    EXPECT_TRUE(w->TBAdd->Enabled());
    // A context menu takes the focus only for a moment: Add stays.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(t, &popup);
    EXPECT_TRUE(w->TBAdd->Enabled());
    QFocusEvent away(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(t, &away);
    EXPECT_FALSE(w->TBAdd->Enabled());
}

// --- The list ----------------------------------------------------------------

TEST_F(SectionsTest, SelectionsWhileAPlainTextIsReadHaveNoEffect) {
    const QString path = writeFile("Documents/a.txt", "alpha\nbeta\ngamma");
    // Both conditions under which a selection would normally open a sheet are set, so any sheet or
    // row here would come from a selection made during the read.
    w->MouserDown = true;
    SystemState::forceModifiers(Qt::AltModifier);  // a selection would ask for a section
    int duringRead = 0;
    // A selection made while the text arrives, as a view may make one.
    const auto hook = QObject::connect(t, &QPlainTextEdit::textChanged, [&] {
        // Loading first empties the text; only the changes that carry text count.
        if (t->Text().isEmpty()) return;  // the clearing before the read
        ++duringRead;
        select(1, 4);
    });
    ASSERT_TRUE(w->document().GetTextFile(path));
    QObject::disconnect(hook);
    EXPECT_GT(duringRead, 0);
    EXPECT_TRUE(dialogs.modalsRun.isEmpty());
    EXPECT_EQ(list->RowCount(), 0);

    // Once the text is in, the same selection asks again.
    pressOkInNextSheet(dialogs);
    select(0, 3);
    // Cleared so the forced modifier does not leak into later tests.
    SystemState::forceModifiers(std::nullopt);
    EXPECT_EQ(dialogs.modalsRun, QStringList{"SectionWin"});
}

TEST_F(SectionsTest, JumpSelectsFromBeforeTheLineAndShowsItFirst) {
    QStringList lines;
    for (int i = 0; i < 200; ++i) lines << QString("line %1").arg(i);
    t->setText(lines.join('\n'));
    // Offset just past the last character, which is the end the out-of-range jump selects.
    const int end = t->document()->characterCount() - 1;
    struct Case {
        qint64 line;
        int start, length, firstVisible;
    };
    const Case cases[] = {
        {150, t->CharPosAtLineNum(150) - 1, t->CharPosAtLineNum(151) - t->CharPosAtLineNum(150), 150},
        {0, 0, t->CharPosAtLineNum(1), 0},
        {199, t->CharPosAtLineNum(199) - 1, end - t->CharPosAtLineNum(199), -1},
        {5000, end, 0, -1},
        {-3, 0, 0, 0},
    };
    setRows({{"a", 150}, {"b", 0}, {"c", 199}, {"d", 5000}, {"e", -3}});
    for (int row = 0; row < 5; ++row) {
        const Case& c = cases[row];
        clearFlags();
        w->TBAdd->setEnabled(true);
        // Alt would turn a text selection into a sheet; the jump must not open one.
        SystemState::forceModifiers(Qt::AltModifier);  // a jump is no text selection: no sheet
        list->setSelectedRowIndex(row);
        SystemState::forceModifiers(std::nullopt);
        EXPECT_TRUE(dialogs.modalsRun.isEmpty()) << c.line;
        EXPECT_EQ(t->SelStart(), c.start) << c.line;
        EXPECT_EQ(t->SelLength(), c.length) << c.line;
        if (c.firstVisible >= 0) {
            // The block at the top-left of the viewport is the first line shown.
            EXPECT_EQ(t->cursorForPosition(QPoint(5, 10)).blockNumber(), c.firstVisible) << c.line;
        }
        EXPECT_TRUE(Globaly::bookmarkchange) << c.line;
        // A jump marks `bookmarkchange` but leaves the document unmodified and Save disabled,
        // while Delete becomes enabled for the jumped-to row.
        EXPECT_FALSE(w->document().CheckForSave) << c.line;
        EXPECT_FALSE(w->TBSave->Enabled()) << c.line;
        EXPECT_FALSE(w->TBAdd->Enabled()) << c.line;
        EXPECT_TRUE(w->TBDelete->Enabled()) << c.line;
    }
}

TEST_F(SectionsTest, RenamingCountsKeysAndReturnCommitsTheName) {
    setRows({{"old", 1}, {"other", 2}});
    list->show();
    list->setSelectedRowIndex(0);
    clearFlags();
    w->TesselListBox_DoublePressed(list);
    EXPECT_TRUE(Globaly::bookmarkchange);
    auto* editor = list->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Cleared so the key checks below show that typing alone does not set it.
    Globaly::bookmarkchange = false;
    // A modifier on its own types nothing: the Ctrl of a command key leaves
    // the name, and the document, unchanged.
    for (Qt::Key modifier : {Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt}) QTest::keyClick(editor, modifier);
    EXPECT_FALSE(w->document().CheckForSave);
    QTest::keyClicks(editor, "new");
    // Letters mark the document changed at once, but `bookmarkchange` and Save wait until Return
    // commits the name.
    EXPECT_TRUE(w->document().CheckForSave);
    EXPECT_FALSE(Globaly::bookmarkchange);
    EXPECT_FALSE(w->TBSave->Enabled());
    QTest::keyClick(editor, Qt::Key_Return);
    // Lets the editor's commit be processed before the cell is read.
    TestSupport::settle();
    EXPECT_EQ(list->CellTextAt(0), "new");
    // Renaming keeps the row's stored line.
    EXPECT_EQ(list->CellTagAt(0).toLongLong(), 1);
    EXPECT_TRUE(Globaly::bookmarkchange);
    EXPECT_TRUE(w->TBSave->Enabled());
    EXPECT_TRUE(w->TBDelete->Enabled());  // the edit ended with unsaved changes
}

TEST_F(SectionsTest, OptionDoubleClickDeletesTheRow) {
    setRows({{"a", 1}, {"b", 2}});
    list->setSelectedRowIndex(1);
    clearFlags();
    // With Alt held, a double press deletes the selected row instead of opening it for renaming.
    SystemState::forceModifiers(Qt::AltModifier);
    w->TesselListBox_DoublePressed(list);
    SystemState::forceModifiers(std::nullopt);
    EXPECT_EQ(rows(), (Rows{{"a", 1}}));
    EXPECT_EQ(list->SelectedRowIndex(), -1);
    EXPECT_TRUE(w->document().CheckForSave);
    EXPECT_TRUE(w->TBSave->Enabled());
    EXPECT_TRUE(Globaly::bookmarkchange);
}

TEST_F(SectionsTest, ADoubleClickBelowTheRowsActsOnTheSelectedRow) {
    setRows({{"a", 1}, {"b", 2}});
    list->setEnabled(true);
    list->show();
    TestSupport::settle();
    const QRect last = list->visualItemRect(list->topLevelItem(1));
    // A point 40 pixels below the last row; the assert confirms no item lies there.
    const QPoint blank(last.center().x(), last.bottom() + 40);
    ASSERT_EQ(list->itemAt(blank), nullptr);
    list->setSelectedRowIndex(0);
    clearFlags();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, blank);
    EXPECT_NE(list->viewport()->findChild<QLineEdit*>(), nullptr);  // row 0 opened for renaming
    EXPECT_TRUE(Globaly::bookmarkchange);
    // The editor is closed so the delete step below starts with no rename open.
    list->closePersistentEditor(list->topLevelItem(0));
    TestSupport::settle();

    // The Option variant deletes the selected row.
    list->setSelectedRowIndex(1);
    clearFlags();
    SystemState::forceModifiers(Qt::AltModifier);
    // The modifier is forced in `SystemState` and also carried on the event.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::AltModifier, blank);
    SystemState::forceModifiers(std::nullopt);
    EXPECT_EQ(rows(), (Rows{{"a", 1}}));
    EXPECT_TRUE(w->document().CheckForSave);
}

TEST_F(SectionsTest, DroppingMovesTheRowOnlyOntoARowPosition) {
    list->setEnabled(true);
    list->show();
    setRows({{"a", 1}, {"b", 2}, {"c", 3}});
    TestSupport::settle();
    auto rowRect = [this](int row) { return list->visualItemRect(list->topLevelItem(row)); };
    struct Case {
        const char* name;
        int source;
        QPoint at;
        Rows expected;
        bool changed;
    };
    const QPoint below(5, rowRect(2).bottom() + 30);
    const Case cases[] = {
        {"lower half of the last row", 0, rowRect(2).center() + QPoint(0, 3), {{"b", 2}, {"c", 3}, {"a", 1}}, true},
        {"upper half of the first row", 2, rowRect(0).topLeft() + QPoint(5, 1), {{"a", 1}, {"b", 2}, {"c", 3}}, true},
        {"below every row", 0, below, {{"a", 1}, {"b", 2}, {"c", 3}}, false},
    };
    for (const Case& c : cases) {
        // Case two starts from the order case one should leave (b, c, a), set explicitly so it
        // does not depend on case one passing; dropping a at the top of row 0 brings back a, b, c.
        if (c.name == cases[1].name) setRows({{"b", 2}, {"c", 3}, {"a", 1}});
        list->setSelectedRowIndex(c.source);
        clearFlags();
        // The drag starts through the window's handler, then the drop lands at `c.at`.
        w->TesselListBox_DragRow(list, c.source);
        list->DropSelectedRowAt(c.at);
        EXPECT_EQ(rows(), c.expected) << c.name;
        EXPECT_EQ(w->document().CheckForSave, c.changed) << c.name;
        EXPECT_EQ(Globaly::bookmarkchange, c.changed) << c.name;
        EXPECT_EQ(w->TBSave->Enabled(), c.changed) << c.name;
    }
    // A drag of no row is refused, and row reordering is off after the drops.
    EXPECT_FALSE(w->TesselListBox_DragRow(list, -1));
    EXPECT_FALSE(list->RowReorderEnabled());
}

TEST_F(SectionsTest, DeletingRemovesTheSelectedRowAndLeavesNoneSelected) {
    setRows({{"a", 1}, {"b", 2}, {"c", 3}});
    list->setSelectedRowIndex(1);
    EXPECT_TRUE(w->TBDelete->Enabled());
    clearFlags();
    MenuItem base;
    // The handler returns false yet fills three items; the middle one is not checked.
    EXPECT_FALSE(w->TesselListBox_ConstructContextualMenu(list, &base, 0, 0));
    ASSERT_EQ(base.Count(), 3);
    EXPECT_EQ(base.Child(0)->Text(), "Delete");
    EXPECT_EQ(base.Child(2)->Text(), "Delete All");
    w->TesselListBox_ContextualMenuItemSelected(list, base.Child(0));
    EXPECT_EQ(rows(), (Rows{{"a", 1}, {"c", 3}}));
    // Deleting leaves no row selected, which also disables Delete.
    EXPECT_EQ(list->SelectedRowIndex(), -1);
    EXPECT_FALSE(w->TBDelete->Enabled());
    EXPECT_TRUE(w->document().CheckForSave);
    EXPECT_TRUE(w->TBSave->Enabled());
    EXPECT_TRUE(Globaly::bookmarkchange);

    // Nothing selected: no menu, and deleting does nothing at all.
    MenuItem none;
    w->TesselListBox_ConstructContextualMenu(list, &none, 0, 0);
    EXPECT_EQ(none.Count(), 0);
    clearFlags();
    // With nothing selected, deleting changes nothing, shows no message and asks for no quit.
    w->sections().DeleteSections(list);
    EXPECT_EQ(list->RowCount(), 2);
    EXPECT_FALSE(w->document().CheckForSave);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_FALSE(SystemState::quitRequested());

    // Deletes through `DeleteSections`, then through the toolbar, emptying the list.
    list->setSelectedRowIndex(0);
    w->sections().DeleteSections(list);
    list->setSelectedRowIndex(0);
    w->BCToolbar()->press(w->TBDelete);
    EXPECT_EQ(list->RowCount(), 0);
    EXPECT_FALSE(w->TBDelete->Enabled());
    EXPECT_TRUE(w->TBSave->Enabled());
}

TEST_F(SectionsTest, HeaderBandConsumesClicksAndRowsStillSelect) {
    setRows({{"a", 1}, {"b", 2}});
    list->show();
    TestSupport::settle();
    // A press at y 16 falls in the header band and is consumed; at 17, where the first row begins,
    // it is passed on.
    EXPECT_TRUE(w->TesselListBox_MouseDown(list, 5, 16));
    EXPECT_FALSE(w->TesselListBox_MouseDown(list, 5, 17));
    const QPoint inHeader(10, 8);
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {},
                      list->header()->viewport()->mapFrom(list, inHeader));
    EXPECT_EQ(list->SelectedRowIndex(), -1);
    const QRect first = list->visualItemRect(list->topLevelItem(0));
    EXPECT_EQ(list->viewport()->mapTo(list, first.topLeft()).y(), 17);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(list->SelectedRowIndex(), 0);
}

TEST_F(SectionsTest, RowsAreStripedByModeAndRow) {
    setRows({{"a", 1}, {"b", 2}, {"c", 3}});
    list->setEnabled(true);
    list->show();
    TestSupport::settle();
    auto colourAt = [this](int row) {
        const QImage image = list->viewport()->grab().toImage();
        const QRect r = list->visualItemRect(list->topLevelItem(row));
        // Sampled three pixels inside the right edge at mid-height, away from the grid lines.
        return image.pixelColor(r.right() - 3, r.center().y());
    };
    for (bool dark : {false, true}) {
        SystemState::forceDarkMode(dark);
        EXPECT_EQ(colourAt(0), dark ? QColor(0x27, 0x27, 0x27) : QColor(0xF1, 0xF1, 0xF1));
        EXPECT_EQ(colourAt(1), dark ? QColor(0x32, 0x32, 0x32) : QColor(0xFF, 0xFF, 0xFF));
        // Rows 0 and 2 share a stripe; row 1 takes the other colour in both modes.
        EXPECT_EQ(colourAt(2), colourAt(0));
    }
}

TEST_F(SectionsTest, CellsHaveHorizontalAndVerticalGridLines) {
    setRows({{"a", 1}, {"b", 2}});
    list->setEnabled(true);
    list->show();
    TestSupport::settle();
    EXPECT_EQ(list->GridLineStyle(), 3);
    const QImage image = list->viewport()->grab().toImage();
    const QRect r = list->visualItemRect(list->topLevelItem(0));
    const QRgb grid = list->palette().color(QPalette::Mid).rgb();
    const QRgb stripe = QColor(0xF1, 0xF1, 0xF1).rgb();
    // The grid colour must differ from the stripe, or the pixel checks below could not tell cell
    // from line.
    ASSERT_NE(grid, stripe);
    EXPECT_EQ(image.pixel(r.right() - 3, r.center().y()), stripe);  // inside the cell
    EXPECT_EQ(image.pixel(r.right() - 3, r.bottom()), grid);        // below it
    EXPECT_EQ(image.pixel(r.right(), r.center().y()), grid);        // beside it
}

// --- Through the menus and the context menu ----------------------------------

TEST_F(SectionsTest, AnAddedSectionIsWrittenByTheMenuSave) {
    // The file name decides the sections file: "tale.txt" is written as "tale.brc".
    w->document().FileName = "tale.txt";
    t->setText("once upon\na time");
    select(10, 16);
    w->AutoBookmark()->choose();
    ASSERT_EQ(list->RowCount(), 1);
    w->Save()->choose();
    // The expected bytes hold the section name "a time" between fixed fields, and the save clears
    // `CheckForSave`.
    EXPECT_EQ(readFile(sectionsFile("tale.brc")), QByteArray::fromHex("00000000") +
                                                      "\x06"
                                                      "a time" +
                                                      QByteArray::fromHex("00000001"));
    EXPECT_FALSE(w->document().CheckForSave);
}

TEST_F(SectionsTest, TheListsContextMenuIsShownAndItsChoiceCarriedOut) {
    setRows({{"a", 1}, {"b", 2}, {"c", 3}});
    list->setEnabled(true);
    list->show();
    list->setSelectedRowIndex(1);
    const QRect row = list->visualItemRect(list->topLevelItem(0));
    // Press, context-menu event and release all land on row 0 while row 1 stays selected.
    auto rightClickOnFirstRow = [&] {
        QTest::mousePress(list->viewport(), Qt::RightButton, {}, row.center());
        QContextMenuEvent event(QContextMenuEvent::Mouse, row.center(), list->viewport()->mapToGlobal(row.center()));
        QCoreApplication::sendEvent(list->viewport(), &event);
        QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, row.center());
    };
    // "Delete" removes the selected row, not the one under the pointer.
    dialogs.popUpAnswers.push_back("Delete");
    rightClickOnFirstRow();
    ASSERT_EQ(dialogs.popUpsShown.size(), 1);
    EXPECT_EQ(dialogs.popUpsShown[0], (QStringList{"Delete", "-", "Delete All"}));
    EXPECT_EQ(rows(), (Rows{{"a", 1}, {"c", 3}}));
    // Reselected because the delete left no row selected.
    list->setSelectedRowIndex(1);
    dialogs.popUpAnswers.push_back("Delete All");
    rightClickOnFirstRow();
    EXPECT_EQ(list->RowCount(), 0);
    EXPECT_TRUE(w->TBSave->Enabled());
}
