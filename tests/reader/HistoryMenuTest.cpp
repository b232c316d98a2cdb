#include "ReaderFixture.h"

#include "BinaryFile.h"
#include "HistoryWindow.h"
#include "Menu.h"
#include "MenuModel.h"
#include "NotesWin.h"
#include "OpenRecentMenuItem.h"
#include "SectionWin.h"
#include "SystemState.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// A reader showing a.txt (edited) with b.txt and c.txt in the history too.
class HistoryMenuTest : public ReaderTest {
protected:
    // AddToHistory appends, so entry(i) and HistoryLocation[i] both follow the order a, b, c. The
    // last step puts a.txt on show, and every test starts from that.
    void SetUp() override {
        ReaderTest::SetUp();
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            const QString path = writeFile(QString("Documents/") + name, QByteArray("text of ") + name);
            w->history().AddToHistory(path);
        }
        ASSERT_TRUE(w->document().GetTextFile(w->history().HistoryLocation[0]));
    }
    // qobject_cast yields null if child i is not an OpenRecentMenuItem, and callers dereference
    // the result at once, so i must name an existing entry.
    OpenRecentMenuItem* entry(int i) const { return qobject_cast<OpenRecentMenuItem*>(w->history().Parent->Child(i)); }
    // Toggles the lock and sends one key to the text display. The sheet test relies on this
    // leaving CheckForSave set for the shown document.
    void editShownText() {
        w->LockSwitch();
        w->TextDisplay_KeyDown(w->TextDisplay(), "x");
    }
};

// Runs 4 answers × 2 edited states × 2 bookmark states, so 16 passes, each choosing b.txt. With
// None, CheckForSave is false, so no question is shown and nothing is pressed.
TEST_F(HistoryMenuTest, AnswerMatrix) {
    enum Answer { None, Yes, No, Cancel };
    // Indexed by the Answer enum. The empty string for None is never pressed.
    const char* buttons[] = {"", "YesButton", "NoButton", "CancelBtn"};
    for (Answer answer : {None, Yes, No, Cancel})
        for (bool edited : {false, true})
            for (bool bookmark : {false, true}) {
                const std::string what =
                    std::string(buttons[answer]) + (edited ? " edited" : "") + (bookmark ? " bookmarkchange" : "");
                // Puts a.txt back on show in case an earlier pass opened b.txt. Removing its
                // sections file means the file's existence afterwards shows only this pass's save.
                ASSERT_TRUE(w->document().GetTextFile(w->history().HistoryLocation[0]));
                const QString shownSections = home() + "/Documents/Brindlecot/Sections/a.brc";
                QFile::remove(shownSections);
                // One tagged section row gives the Yes answer something to write to the sections
                // file.
                w->TesselListBox()->AddRow("Part one");
                w->TesselListBox()->setCellTagAt(0, 0);
                w->document().CheckForSave = answer != None;
                Globaly::EditMode = edited;
                Globaly::UnlockedMode = true;
                Globaly::bookmarkchange = bookmark;
                dialogs.saveCount = 0;
                // Yes on edited text leads to the text's own save dialog. The empty answer queued
                // here cancels that dialog.
                if (answer == Yes && edited) dialogs.saveAnswers.push_back("");  // save dialog cancelled
                if (answer != None) dialogs.pressInNextModal(buttons[answer]);

                // Entry 1 is b.txt.
                const bool opened = entry(1)->Event_MenuItemSelected();

                // The text's save dialog cancelled after Yes is a Cancel too.
                const bool dropped = answer == Cancel || (answer == Yes && edited);
                EXPECT_EQ(opened, !dropped) << what;
                EXPECT_EQ(w->windowTitle(), dropped ? "Brindlecot - a.txt" : "Brindlecot - b.txt") << what;
                EXPECT_EQ(dialogs.saveCount, answer == Yes && edited ? 1 : 0) << what;
                // Yes saves the sections whatever the flag says.
                EXPECT_EQ(QFile::exists(shownSections), answer == Yes) << what;
                // A dropped choice leaves the flags as they were before the call. An opened one
                // clears CheckForSave, EditMode and UnlockedMode.
                EXPECT_EQ(w->document().CheckForSave, dropped) << what;
                EXPECT_EQ(Globaly::EditMode, dropped && edited) << what;
                EXPECT_EQ(Globaly::UnlockedMode, dropped) << what;
                // Neither dialog-result flag may be left set after the choice, whatever the answer
                // was.
                EXPECT_FALSE(Globaly::Ok || Globaly::Canceled) << what;
                if (opened) {
                    EXPECT_EQ(w->windowSize().SelectedHistoryMenuItem, "b.txt") << what;
                }
            }
}

// Runs the menu's enabling pass first, then sends the choice of c.txt through Menu::dispatch
// rather than calling the entry directly. The new text is shown with the caret at its start.
TEST_F(HistoryMenuTest, TheMenuRoutesTheChoiceToTheEntry) {
    Menu::instance()->runEnablingPass();
    EXPECT_TRUE(Menu::instance()->dispatch(entry(2)));
    EXPECT_EQ(w->windowTitle(), "Brindlecot - c.txt");
    EXPECT_EQ(w->TextDisplay()->Text(), "text of c.txt");
    EXPECT_EQ(w->TextDisplay()->SelStart(), 0);
}

TEST_F(HistoryMenuTest, NothingOpenedKeepsTheShownDocumentsUnsavedState) {
    // Yes, then the text saved as d.txt, then the entry's file is gone: the
    // saved text stays on show, unlocked.
    editShownText();
    // b.txt's file is removed, so the open fails only after the question has been answered and the
    // text saved.
    QFile::remove(w->history().HistoryLocation[1]);
    // Saving as d.txt renames the shown document, which is why the title reads d.txt afterwards.
    dialogs.saveAnswers.push_back(home() + "/Documents/d.txt");
    dialogs.pressInNextModal("YesButton");
    EXPECT_FALSE(entry(1)->Event_MenuItemSelected());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith("I can not find the file"));
    EXPECT_EQ(w->windowTitle(), "Brindlecot - d.txt");
    EXPECT_TRUE(Globaly::UnlockedMode && !w->TextDisplay()->isReadOnly());
    EXPECT_FALSE(w->document().CheckForSave);
    // Four entries: the save added d.txt, and the failed choice did not remove b.txt's entry.
    EXPECT_EQ(w->history().Parent->Count(), 4);
    EXPECT_TRUE(w->windowSize().SelectedHistoryMenuItem.isEmpty());

    // A load in progress opens nothing either.
    Globaly::EditMode = true;
    // With a load in progress the choice returns false at once. EditMode and UnlockedMode stay as
    // they were set.
    Globaly::LoadingFile = true;
    EXPECT_FALSE(entry(2)->Event_MenuItemSelected());
    EXPECT_EQ(w->windowTitle(), "Brindlecot - d.txt");
    EXPECT_TRUE(Globaly::EditMode && Globaly::UnlockedMode);
}

TEST_F(HistoryMenuTest, AutoAdjustRestoresTheEntrysSizeWithoutWritingItBack) {
    // Three int32 values are stored as b.txt's settings file. The test then expects the first two
    // as width 1000 and height 700.
    BinaryWriter stored;
    for (std::int32_t v : {1000, 700, 42}) stored.writeInt32(v);
    const QString sizes = writeFile(".config/Brindlecot Settings/b.txt", stored.data());

    ::AutoAdjust()->setHasCheckMark(false);
    w->windowSize().SkipResize = false;
    const QSize before = w->size();
    ASSERT_TRUE(entry(1)->Event_MenuItemSelected());
    EXPECT_EQ(w->size(), before);
    EXPECT_FALSE(w->windowSize().SkipResize);

    ::AutoAdjust()->setHasCheckMark(true);
    // With AutoAdjust checked, the stored 1000×700 is applied and SkipResize is set. Once resizing
    // settles (waiting up to 5000 ms), the settings file still holds the same bytes, so the resize
    // was not written back.
    ASSERT_TRUE(entry(1)->Event_MenuItemSelected());
    EXPECT_EQ(w->size(), QSize(1000, 700));
    EXPECT_TRUE(w->windowSize().SkipResize);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !w->resizeSettling(); }, 5000));
    EXPECT_EQ(readFile(sizes), stored.data());
}

TEST_F(HistoryMenuTest, AnEntryNamedWithAnAmpersandKeepsItsRawName) {
    // Qt menus treat & in action text as a shortcut marker. Even so, the recorded selection must
    // be the plain file name R&D.txt, appended as entry 3.
    const QString path = writeFile("Documents/R&D.txt", "r");
    w->history().AddToHistory(path);
    ASSERT_TRUE(entry(3)->Event_MenuItemSelected());
    EXPECT_EQ(w->windowSize().SelectedHistoryMenuItem, "R&D.txt");
}

// --- The history sheet -------------------------------------------------------

class HistorySheetTest : public HistoryMenuTest {
protected:
    // Triggers the Options history action and returns the sheet it made. The result can be null,
    // which removeTheOtherEntry checks.
    HistoryWindow* openSheet() {
        w->_OptionsHistory_Action();
        return HistoryWindow::existing();
    }
    // Collects each row's cell text in row order.
    QStringList rows(HistoryWindow* sheet) const {
        QStringList texts;
        for (int i = 0; i < sheet->HistoryBox()->RowCount(); ++i) texts << sheet->HistoryBox()->CellTextAt(i);
        return texts;
    }
};

// Deleting an entry on the sheet while the shown text has unsaved edits asks the save question
// before anything is removed.
TEST_F(HistorySheetTest, RemovalAsksAboutUnsavedChangesFirst) {
    HistoryWindow* sheet = openSheet();
    editShownText();
    sheet->HistoryBox()->setSelectedRowIndex(1);
    // Cancel, and Yes with the text's save dialog cancelled, change nothing:
    // the row stays selected and Delete usable.
    struct Case {
        const char* button;
        int saveDialogs;
    };
    // Cancel, and Yes with its save dialog cancelled, must both leave all three history entries,
    // the text, the selection and the Delete button as they were.
    for (const Case& c : {Case{"CancelBtn", 0}, Case{"YesButton", 1}}) {
        dialogs.saveCount = 0;
        // A null answer cancels the text's save dialog.
        if (c.saveDialogs) dialogs.saveAnswers.push_back(QString());
        dialogs.pressInNextModal(c.button);
        sheet->DeleteButton()->click();
        EXPECT_EQ(dialogs.saveCount, c.saveDialogs) << c.button;
        EXPECT_EQ(w->history().HistoryLocation.size(), 3) << c.button;
        EXPECT_EQ(w->TextDisplay()->Text(), "text of a.txt") << c.button;
        EXPECT_TRUE(w->document().CheckForSave) << c.button;
        EXPECT_EQ(sheet->HistoryBox()->SelectedRowIndex(), 1) << c.button;
        EXPECT_TRUE(sheet->DeleteButton()->isEnabled()) << c.button;
    }

    // Yes saves the text as a new document, which joins the sheet's list.
    dialogs.saveAnswers.push_back(home() + "/Documents/d.txt");
    dialogs.pressInNextModal("YesButton");
    sheet->DeleteButton()->click();
    // Row 1 (b.txt) is gone and the newly saved d.txt is appended, both on the sheet and in the
    // menu.
    EXPECT_EQ(rows(sheet), (QStringList{"a.txt", "c.txt", "d.txt"}));
    EXPECT_EQ(menuTexts(), (QStringList{"a.txt", "c.txt", "d.txt"}));
    EXPECT_TRUE(QFile::exists(home() + "/Documents/d.txt"));
    // The deleted row had the selection, so Delete has nothing left to act on.
    EXPECT_FALSE(sheet->DeleteButton()->isEnabled());
}

// --- A reader emptied by a removal ---------------------------------------------

// a.txt on show with its stored section and notes, until the entry of
// another document is removed: that empties the reader, whose name stays.
// What follows is a new page, which must write nothing of a.txt's.
class EmptiedReaderTest : public HistorySheetTest {
protected:
    // Stores a sections file with one section "Stored" and a notes file for a.txt, then reopens
    // a.txt through entry 0 so that both are loaded.
    void SetUp() override {
        HistorySheetTest::SetUp();
        storedSections = sectionsOf({"Stored"});
        writeFile("Documents/Brindlecot/Sections/a.brc", storedSections);
        writeFile("Documents/Brindlecot/Notes/a.note", storedNotes);
        ASSERT_TRUE(entry(0)->Event_MenuItemSelected());
        ASSERT_EQ(w->TesselListBox()->CellTextAt(0), "Stored");
    }

    // Layout: an int32 holding the count minus one, then for each name a writePString of it
    // followed by an int32 0. For example, {"Fresh"} gives int32 0, "Fresh", int32 0.
    static QByteArray sectionsOf(const QStringList& names) {
        BinaryWriter file;
        file.writeInt32(static_cast<std::int32_t>(names.size()) - 1);
        for (const QString& name : names) {
            file.writePString(name);
            file.writeInt32(0);
        }
        return file.data();
    }
    QString sectionsFile(const QString& base) const {
        return home() + "/Documents/Brindlecot/Sections/" + base + ".brc";
    }
    // The emptied reader has an empty base name, so notesFile("") is the file ".note" in the Notes
    // folder.
    QString notesFile(const QString& base) const { return home() + "/Documents/Brindlecot/Notes/" + base + ".note"; }

    // Edit History, b.txt selected, Delete, Close.
    void removeTheOtherEntry() {
        HistoryWindow* sheet = openSheet();
        ASSERT_NE(sheet, nullptr);
        sheet->HistoryBox()->setSelectedRowIndex(1);
        sheet->DeleteButton()->click();
        sheet->Close()->click();
        // Lets the closed sheet's pending events run before the checks.
        TestSupport::settle();
        ASSERT_EQ(menuTexts(), (QStringList{"a.txt", "c.txt"}));
        ASSERT_EQ(w->windowTitle(), "Brindlecot");
        ASSERT_EQ(w->TesselListBox()->RowCount(), 0);
    }
    // Pressing the lock unlocks the page, and keyClicks types real characters into it.
    void unlockAndType() {
        w->BCToolbar_Pressed(w->BCToolbar(), w->TBLock);
        QTest::keyClicks(w->TextDisplay(), "my own page");
    }
    // a.txt's sections and notes must still hold the bytes written in SetUp.
    void expectTheShownDocumentsFilesKept() {
        EXPECT_EQ(readFile(sectionsFile("a")), storedSections);
        EXPECT_EQ(readFile(notesFile("a")), storedNotes);
    }

    QByteArray storedSections;
    const QByteArray storedNotes = "notes of a\n";
};

// Unlock, type, notes, a section, Save: each goes to the new page and its
// new name, none to a.txt's files or under its name.
TEST_F(EmptiedReaderTest, WhatIsWrittenThereIsTheNewPagesOwn) {
    removeTheOtherEntry();

    w->BCToolbar_Pressed(w->BCToolbar(), w->TBNotes);
    NotesWin* notes = NotesWin::existing();
    ASSERT_NE(notes, nullptr);
    // The notes window opens empty for the new page rather than showing a.txt's notes.
    EXPECT_EQ(notes->NotesArea()->toPlainText(), "");
    QTest::keyClicks(notes->NotesArea(), "page notes");
    notes->Close()->click();
    TestSupport::settle();
    EXPECT_EQ(NotesWin::existing(), nullptr);
    // The page's notes are stored under the empty name, with a trailing newline added.
    EXPECT_EQ(readFile(notesFile("")), "page notes\n");

    unlockAndType();
    w->TextDisplay()->setSelStart(3);
    // The callback fills in the section dialog's name before Okbutton is pressed.
    dialogs.pressInNextModal("Okbutton", [](QDialog* d) { qobject_cast<SectionWin*>(d)->Name()->setText("Fresh"); });
    w->BCToolbar_Pressed(w->BCToolbar(), w->TBAdd);
    ASSERT_EQ(w->TesselListBox()->RowCount(), 1);

    dialogs.saveAnswers.push_back(home() + "/Documents/page.txt");
    w->BCToolbar_Pressed(w->BCToolbar(), w->TBSave);
    // The save dialog suggests "no name.txt", not a.txt's name.
    EXPECT_EQ(dialogs.saveSuggestedName, "no name.txt");
    EXPECT_EQ(w->windowTitle(), "Brindlecot - page.txt");
    EXPECT_EQ(readFile(home() + "/Documents/page.txt"), "my own page\n");
    // The new section goes to page.brc, written in the sectionsOf layout.
    EXPECT_EQ(readFile(sectionsFile("page")), sectionsOf({"Fresh"}));
    EXPECT_FALSE(w->document().CheckForSave);
    expectTheShownDocumentsFilesKept();
}

// a.txt's sections deleted, and that change dropped with No when the
// removal asks: a later save of the page leaves a.txt's file as it is.
TEST_F(EmptiedReaderTest, SectionsDeletedAndNotSavedStayInTheirFile) {
    // Deletes a.txt's only section. The queued No then drops that change when the removal asks
    // about it.
    w->TesselListBox()->setSelectedRowIndex(0);
    w->BCToolbar_Pressed(w->BCToolbar(), w->TBDelete);
    ASSERT_EQ(w->TesselListBox()->RowCount(), 0);
    dialogs.pressInNextModal("NoButton");
    removeTheOtherEntry();

    unlockAndType();
    // Cancelling the page's save dialog leaves the page unsaved, so CheckForSave stays true.
    dialogs.saveAnswers.push_back(QString());
    w->BCToolbar_Pressed(w->BCToolbar(), w->TBSave);
    EXPECT_EQ(dialogs.saveSuggestedName, "no name.txt");
    EXPECT_TRUE(w->document().CheckForSave);
    expectTheShownDocumentsFilesKept();
}
