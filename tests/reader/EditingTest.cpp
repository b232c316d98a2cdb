/*
 * Tests how the reader's lock state governs editing of its main text area. ChangeLock and
 * LockSwitch set read-only and the lock button's caption, while key presses, text changes, paste
 * and input-method commits mark an edit through Globaly::EditMode, document().CheckForSave and the
 * Save button. Every test drives the fixture's window w and reads the shared Globaly flags, so
 * looped cases reset those flags first with clearChangeMarks or direct assignment. Tests that send
 * real Qt events make the window active and focus the text area before the first key.
 */
#include "ReaderFixture.h"

#include "Menu.h"
#include "MenuModel.h"
#include "SystemState.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>

using EditingTest = ReaderTest;

// ChangeLock matches "lock", "locked" and "unlocked" in any case, and any other word leaves the
// state the previous call set. So "unlock" and "open" keep a locked start locked, and "" keeps an
// unlocked start unlocked.
TEST_F(EditingTest, ChangeLockTakesThreeWordsInAnyCase) {
    struct Case {
        const char* word;
        bool startLocked;
        bool readOnly;
        const char* caption;
    };
    const Case cases[] = {
        {"LOCK", false, true, "Locked"},  {"locked", false, true, "Locked"}, {"Unlocked", true, false, "Unlocked"},
        {"unlock", true, true, "Locked"}, {"", false, false, "Unlocked"},    {"open", true, true, "Locked"},
    };
    // These flags are set once and checked after the loop, so no ChangeLock call may clear them or
    // mark an edit.
    Globaly::UnlockedMode = true;
    Globaly::NewPage = true;
    for (const Case& c : cases) {
        // Each case starts from a known state, because an unmatched word keeps whatever state it
        // finds.
        w->ChangeLock(c.startLocked ? "locked" : "unlocked");
        w->ChangeLock(c.word);
        EXPECT_EQ(w->TextDisplay()->isReadOnly(), c.readOnly) << c.word;
        EXPECT_EQ(w->TBLock->Caption(), c.caption) << c.word;
    }
    EXPECT_TRUE(Globaly::UnlockedMode && Globaly::NewPage);
    EXPECT_FALSE(Globaly::EditMode || w->document().CheckForSave);
}

TEST_F(EditingTest, LockSwitchKeepsTheEditsOfAnUnlockedText) {
    w->TextDisplay()->setText("text");
    w->document().file_Ext = ".txt";
    // From the fixture's starting state, the first LockSwitch unlocks the text.
    w->LockSwitch();
    EXPECT_FALSE(w->TextDisplay()->isReadOnly());
    EXPECT_EQ(w->TBLock->Caption(), "Unlocked");
    EXPECT_TRUE(Globaly::UnlockedMode);

    w->TextDisplay_KeyDown(w->TextDisplay(), "x");
    Globaly::NewPage = true;
    // Relocking clears NewPage even though it was set just before, and it keeps the pending edit
    // from the "x" key.
    w->LockSwitch();
    EXPECT_TRUE(w->TextDisplay()->isReadOnly());
    EXPECT_EQ(w->TBLock->Caption(), "Locked");
    EXPECT_FALSE(Globaly::UnlockedMode || Globaly::NewPage);
    // The edit is still owed a save.
    EXPECT_TRUE(Globaly::EditMode && w->document().CheckForSave && w->TBSave->Enabled());
    EXPECT_EQ(w->document().file_Ext, ".txt");

    // An empty page forgets its extension.
    w->TextDisplay()->setText("");
    // With the text empty, LockSwitch drops file_Ext, here ".txt" becomes "".
    w->LockSwitch();
    EXPECT_EQ(w->document().file_Ext, "");
}

// Neither flag set means no mark, and either flag alone is enough to mark.
TEST_F(EditingTest, KeysMarkTheDocumentOnlyOnAnUnlockedOrNewPage) {
    struct Case {
        bool unlocked, newPage, marks;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        clearChangeMarks();
        Globaly::UnlockedMode = c.unlocked;
        Globaly::NewPage = c.newPage;
        // The handler is called with no key text, returns false, and still marks the document when
        // a flag allows it.
        EXPECT_FALSE(w->TextDisplay_KeyDown(w->TextDisplay(), QString()));  // an arrow key has no text
        EXPECT_EQ(Globaly::EditMode, c.marks);
        EXPECT_EQ(w->document().CheckForSave, c.marks);
        EXPECT_EQ(w->TBSave->Enabled(), c.marks);
    }
}

TEST_F(EditingTest, RealKeysReachTheHandlerButModifiersAndShortcutsDoNot) {
    subTextArea* t = w->TextDisplay();
    // This unlocks the text, so any key that reaches the handler would mark it.
    w->LockSwitch();
    // QTest key clicks reach the text area only when its window is active and it has the focus.
    QApplication::setActiveWindow(w);
    t->setFocus();
    QTest::keyClick(t, Qt::Key_Shift);
    QTest::keyClick(t, Qt::Key_Control);
    // Shift and Control alone leave no mark, while Left, a key with no text, does.
    EXPECT_FALSE(Globaly::EditMode);
    QTest::keyClick(t, Qt::Key_Left);
    EXPECT_TRUE(Globaly::EditMode && w->document().CheckForSave);
}

TEST_F(EditingTest, TextChangedMarksOnlyWhileCommandVIsHeld) {
    struct Case {
        bool unlocked, commandV, marks;
    };
    // Marking needs both an unlocked text and Command-V held: unlocked without V gives no mark,
    // and locked with V gives none either.
    for (const Case& c : {Case{true, false, false}, Case{true, true, true}, Case{false, true, false}}) {
        clearChangeMarks();
        // The Save menu item is disabled first so that its re-enabling by the text change can be
        // seen.
        w->Save()->setEnabled(false);
        Globaly::UnlockedMode = c.unlocked;
        // SystemState is forced to report the modifier and V as held, so setText sees a paste in
        // progress without any real key event.
        SystemState::forceModifiers(c.commandV ? int(Qt::ControlModifier) : 0);
        SystemState::forceKeyDown(Qt::Key_V, c.commandV);
        w->TextDisplay()->setText("changed");
        EXPECT_EQ(Globaly::EditMode, c.marks);
        EXPECT_EQ(w->document().CheckForSave, c.marks);
        EXPECT_EQ(w->TBSave->Enabled(), c.marks);
        EXPECT_EQ(w->Save()->Enabled(), c.marks);
    }
}

TEST_F(EditingTest, ControlVAndTheEditMenuReachThePasteHandler) {
    subTextArea* t = w->TextDisplay();
    QGuiApplication::clipboard()->setText("P");
    t->setText("abc");
    QApplication::setActiveWindow(w);
    t->setFocus();
    QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
    // After setText the cursor is at the start, so the clipboard's "P" lands before "abc".
    EXPECT_EQ(t->Text(), "Pabc");
    EXPECT_TRUE(Globaly::EditMode);

    // EditMode is cleared so that the menu path's own mark can be seen.
    Globaly::EditMode = false;
    // The enabling pass runs as it would when the menu opens, and then the paste inserts at the
    // same place, giving "PPabc".
    Menu::instance()->runEnablingPass();
    Menu::instance()->dispatch(w->EditPaste());
    EXPECT_EQ(t->Text(), "PPabc");
    EXPECT_TRUE(Globaly::EditMode);
}

TEST_F(EditingTest, InputMethodTextMarksLikeAKeyAndALockedTextRefusesIt) {
    subTextArea* t = w->TextDisplay();
    struct Case {
        const char* name;
        bool locked;
        QString commit;
        QString text;
        bool marks;
    };
    const Case cases[] = {
        {"a composed letter on an unlocked text", false, QString::fromUtf16(u"\u00E9"),
         QString::fromUtf16(u"\u00E9abc"), true},
        {"a locked text takes nothing", true, QString::fromUtf16(u"\u00E9"), "abc", false},
        {"a pre-edit alone is no edit yet", false, QString(), "abc", false},
    };
    for (const Case& c : cases) {
        t->setText("abc");
        // A locked case locks through ChangeLock and also clears UnlockedMode. An unlocked case
        // toggles with LockSwitch and toggles back at the end.
        if (c.locked) {
            w->ChangeLock("locked");
            Globaly::UnlockedMode = false;
        } else {
            w->LockSwitch();
        }
        clearChangeMarks();
        // With no commit the event carries only a pre-edit "e". Otherwise its pre-edit is empty
        // and the commit string is set.
        QInputMethodEvent event(c.commit.isEmpty() ? QString("e") : QString(), {});
        if (!c.commit.isEmpty()) event.setCommitString(c.commit);
        QApplication::sendEvent(t, &event);
        EXPECT_EQ(t->Text(), c.text) << c.name;
        EXPECT_EQ(Globaly::EditMode, c.marks) << c.name;
        EXPECT_EQ(w->document().CheckForSave, c.marks) << c.name;
        EXPECT_EQ(w->TBSave->Enabled(), c.marks) << c.name;
        // Relocking returns the text to the state the next case expects.
        if (!c.locked) w->LockSwitch();
    }
}
