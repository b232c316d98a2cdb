/*
 * Checks saving: the bytes a save writes, how line endings and a missing last line ending come
 * out, and what the Yes, No and Cancel answers of the save prompt do for each action that raises
 * it. The tests drive the window through toolbar presses, menu items and typed keys. Dialogs are
 * answered from queues on the dialogs object, whose counts show which dialogs came up. Sections go
 * along with the text: a save carries them to the new name's file, never replaces another
 * document's sections, and stops when they cannot stay in a file. Several tests delete and rebuild
 * the window and reset the global flags between cases.
 */
#include "ReaderFixture.h"

#include "BinaryFile.h"
#include "HistoryWindow.h"
#include "MenuModel.h"
#include "OpenRecentMenuItem.h"
#include "SaveWindow.h"
#include "SectionListHelpers.h"
#include "SystemState.h"
#include "URLConnection.h"
#include "web.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

using SavingTest = ReaderTest;

TEST_F(SavingTest, SavedTextIsWrittenReopenedUnlockedAndEnteredInTheHistory) {
    // Sets up an edited new page by hand: its text, NewPage, EditMode, CheckForSave and an enabled
    // Save button.
    w->TextDisplay()->setText(QString::fromUtf16(u"caf\u00E9\u00A0ol\u00E9\nsecond line"));
    Globaly::NewPage = true;
    Globaly::EditMode = true;
    w->document().CheckForSave = true;
    w->TBSave->setEnabled(true);
    const QString path = home() + "/Documents/saved.txt";
    // The queued path is what the save dialog returns.
    dialogs.saveAnswers.push_back(path);

    EXPECT_EQ(w->document().SaveText(), Document::SaveTextResult::Saved);
    // Written as UTF-8, with the accented letters and the no-break space taking two bytes each,
    // and a final line feed added after the last line.
    EXPECT_EQ(readFile(path), "caf\xc3\xa9\xc2\xa0ol\xc3\xa9\nsecond line\n");
    EXPECT_EQ(w->windowTitle(), "Brindlecot - saved.txt");
    EXPECT_EQ(w->TextDisplay()->Text(), QString::fromUtf16(u"caf\u00E9\u00A0ol\u00E9\nsecond line"));
    // The saved path becomes the only history entry, and one item appears in the menu.
    EXPECT_EQ(w->history().HistoryLocation, QStringList{path});
    EXPECT_EQ(w->history().Parent->Count(), 1);
    EXPECT_FALSE(w->TextDisplay()->isReadOnly());
    EXPECT_EQ(w->TBLock->Caption(), "Unlocked");
    // UnlockedMode and NewPage stay set, while every flag that marks the text as unsaved is
    // cleared.
    EXPECT_TRUE(Globaly::UnlockedMode && Globaly::NewPage);
    EXPECT_FALSE(Globaly::EditMode || w->document().CheckForSave || w->TBSave->Enabled() || Globaly::LoadingFile);

    // The same name again (in another folder) adds no entry.
    QFile::remove(historyFile());
    // The same name in another folder and in capitals is taken as the entry already there.
    dialogs.saveAnswers.push_back(home() + "/SAVED.TXT");
    EXPECT_EQ(w->document().SaveText(), Document::SaveTextResult::Saved);
    EXPECT_EQ(w->history().Parent->Count(), 1);
    EXPECT_FALSE(QFile::exists(historyFile()));
}

TEST_F(SavingTest, OpeningAndSavingChangesOnlyWhatWasEdited) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QByteArray saved;  // after X typed at the start
    };
    // Each line ending comes back as a line feed. For "first\r\nsecond\r\n", typing X and saving
    // writes "Xfirst\nsecond\n"; a lone CR is treated the same way.
    const Case cases[] = {
        {"line feeds", "first line\nsecond line\n", "Xfirst line\nsecond line\n"},
        {"carriage return and line feed", "first\r\nsecond\r\n", "Xfirst\nsecond\n"},
        {"carriage returns", "first\rsecond\r", "Xfirst\nsecond\n"},
        {"an empty last line", "first\n\n", "Xfirst\n\n"},
        {"a line ending alone", "\n", "X\n"},
        // Saving ends the text with a line ending.
        {"no final line ending", "first", "Xfirst\n"},
        {"empty", "", "X\n"},
    };
    // Each case runs once from a .txt file and once through the converter from a .doc, and both
    // must save the same bytes.
    for (const bool converted : {false, true}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.name) + (converted ? " (converted)" : "");
            // textutil's output ends its last paragraph like a plain text's last line.
            const QString path = writeFile(converted ? "Documents/doc.doc" : "Documents/doc.txt", c.bytes);
            // The converter script prints the file passed to it fourth, so the converted text
            // holds the case's own bytes.
            if (converted) textutilScript("cat \"$4\"");
            ASSERT_NE(w->openDocument(path, OpenOptions{}), OpenResult::NotOpened) << what;
            // LockSwitch unlocks the display, so the typed X lands at the start of the text.
            w->LockSwitch();
            QTest::keyClicks(w->TextDisplay(), "X");
            const QString saved = home() + "/Documents/saved.txt";
            // Answers for up to two save dialogs, both naming the same path.
            dialogs.saveAnswers = {saved, saved};
            w->BCToolbar()->press(w->TBSave);
            EXPECT_EQ(readFile(saved), c.saved) << what;
            // Saved again unchanged, the file keeps its bytes.
            Globaly::EditMode = true;
            w->BCToolbar()->press(w->TBSave);
            EXPECT_EQ(readFile(saved), c.saved) << what;
        }
    }
}

TEST_F(SavingTest, PoliciesDecideWhatYesSavesAndWhatCancelLeaves) {
    const QString sections = home() + "/Documents/Brindlecot/Sections/doc.brc";
    // Each part starts from doc.txt loaded with one section, unsaved, with the sections marked
    // unchanged and the text edited or not as asked. The sections file is removed so each part can
    // show whether sections were written.
    auto prepare = [&](bool edited) {
        ASSERT_TRUE(w->document().GetTextFile(writeFile("Documents/doc.txt", "text")));
        w->TesselListBox()->AddRow("Start");
        w->document().CheckForSave = true;
        Globaly::bookmarkchange = false;
        Globaly::EditMode = edited;
        QFile::remove(sections);
    };

    // New: Yes saves the sections though untouched, and the edited text too.
    prepare(true);
    dialogs.saveAnswers.push_back(home() + "/Documents/kept.txt");
    dialogs.pressInNextModal("YesButton");
    w->BCToolbar()->press(w->TBNew);
    // Yes wrote the sections though bookmarkchange was false.
    EXPECT_TRUE(QFile::exists(sections));
    // One save dialog, for the edited text.
    EXPECT_EQ(dialogs.saveCount, 1);
    EXPECT_TRUE(QFile::exists(home() + "/Documents/kept.txt"));
    EXPECT_TRUE(w->document().FileName.isEmpty());  // the new page went on
    EXPECT_FALSE(w->document().CheckForSave);

    // Closing: Yes leaves the flags for the closing; Cancel keeps the window
    // open without marking anything again.
    prepare(false);
    w->document().CheckForSave = true;
    dialogs.pressInNextModal("YesButton");
    // False: the closing goes on.
    EXPECT_FALSE(w->Event_CancelClosing(false));
    EXPECT_TRUE(Globaly::Ok && w->document().CheckForSave);
    EXPECT_FALSE(QFile::exists(sections));  // untouched sections are not written on close
    // Ok is cleared so the Cancel part starts without the Yes part's result.
    Globaly::Ok = false;
    w->document().CheckForSave = true;
    dialogs.pressInNextModal("CancelBtn");
    // True: the window stays open.
    EXPECT_TRUE(w->Event_CancelClosing(false));
    EXPECT_FALSE(Globaly::Canceled);
    EXPECT_TRUE(w->document().CheckForSave);

    // A History entry: Cancel marks the document unsaved and opens nothing.
    prepare(false);
    // Added so the menu's last child is this entry.
    w->history().AddToHistory(home() + "/Documents/doc.txt");
    w->TextDisplay()->setText("shown");
    dialogs.pressInNextModal("CancelBtn");
    // qobject_cast gives null when the last child is not a history entry, and the ASSERT catches
    // that.
    auto* entry = qobject_cast<OpenRecentMenuItem*>(w->history().Parent->Child(w->history().Parent->Count() - 1));
    ASSERT_NE(entry, nullptr);
    // False: nothing was opened, and the text on show stays.
    EXPECT_FALSE(entry->Event_MenuItemSelected());
    EXPECT_TRUE(w->document().CheckForSave);
    EXPECT_EQ(w->TextDisplay()->Text(), "shown");

    // Nothing unsaved: nothing asked.
    w->document().CheckForSave = false;
    EXPECT_FALSE(w->Event_CancelClosing(false));
}

TEST_F(SavingTest, YesThenACancelledSaveDialogIsACancelForEveryCaller) {
    struct Caller {
        const char* name;
        std::function<void()> act;
    };
    // Every action that can raise the save prompt. Each one must end as a cancel when the save
    // dialog that follows Yes is cancelled.
    const Caller callers[] = {
        {"Open button", [this] { w->BCToolbar()->press(w->TBOpen); }},
        {"Open item", [this] { w->Open()->choose(); }},
        {"New button", [this] { w->BCToolbar()->press(w->TBNew); }},
        {"Web button", [this] { w->BCToolbar()->press(w->TBWeb); }},
        {"Web item", [this] { w->FileWeb()->choose(); }},
        {"History entry",
         [this] { qobject_cast<OpenRecentMenuItem*>(w->history().Parent->Child(1))->Event_MenuItemSelected(); }},
        {"Edit History's Delete",
         [this] {
             w->_OptionsHistory_Action();
             HistoryWindow* sheet = HistoryWindow::existing();
             sheet->HistoryBox()->setSelectedRowIndex(1);
             // Delete in the History sheet raises the prompt. After the cancelled save, both rows
             // remain and the button is still enabled.
             sheet->DeleteButton()->click();
             EXPECT_EQ(sheet->HistoryBox()->RowCount(), 2);
             EXPECT_TRUE(sheet->DeleteButton()->isEnabled());
             sheet->Close()->click();
         }},
        {"closing the window", [this] { w->close(); }},
        {"Quit", [this] { w->FileQuit()->choose(); }},
        {"a fetched document's arrival",
         [this] {
             // A fetched document arriving with status 200. With the save cancelled, it must be
             // neither shown nor kept in the Web folder, as checked below.
             w->URLConnection1_ContentReceived(w->URLConnection1(), "http://localhost/new.txt", 200, "fetched");
         }},
    };
    const QString plain = writeFile("Documents/doc.txt", "first line\nsecond line\n");
    const QString converted = writeFile("Documents/story.rtf", "{\\rtf1 story}");
    const QString other = writeFile("Documents/other.txt", "other");
    // The converter prints the same two lines as the plain file, so one expected text serves both
    // the .txt and the .rtf.
    textutilScript("printf 'first line\\nsecond line\\n'");
    for (const Caller& caller : callers) {
        for (const QString& path : {plain, converted}) {
            const std::string what = std::string(caller.name) + " " + QFileInfo(path).fileName().toStdString();
            // A fresh reader: the document unlocked and edited, with a section.
            delete w;
            TestSupport::settle();
            Globaly::reset();
            QFile::remove(historyFile());
            QDir(home() + "/Documents/Brindlecot/Sections").removeRecursively();
            w = Brindlecot::instance();
            w->history().Parent = w->HistoryMenu();
            // The QPointer becomes null if a caller deletes the window, and the check after the
            // call catches that before the window is used.
            QPointer<Brindlecot> guard(w);
            ASSERT_NE(w->openDocument(path, OpenOptions{}), OpenResult::NotOpened) << what;
            // A second history entry, so the history holds two entries for the History callers.
            w->history().AddToHistory(other);
            w->TesselListBox()->AddRow("Second");
            w->TesselListBox()->setCellTagAt(0, 1);
            w->LockSwitch();
            QTest::keyClicks(w->TextDisplay(), "X");
            const QString text = w->TextDisplay()->Text();
            // X went in at the start, and the file's last line feed is not part of the text on
            // show.
            ASSERT_EQ(text, "Xfirst line\nsecond line") << what;
            ASSERT_TRUE(w->document().CheckForSave && Globaly::EditMode && w->TBSave->Enabled() && w->Save()->Enabled())
                << what;
            const QString title = w->windowTitle();
            dialogs.saveCount = 0;
            // One empty answer: the save dialog is cancelled after Yes.
            dialogs.saveAnswers = {QString()};
            dialogs.pressInNextModal("YesButton");

            caller.act();
            TestSupport::settle();

            ASSERT_FALSE(guard.isNull()) << what;
            EXPECT_FALSE(SystemState::quitRequested()) << what;
            EXPECT_EQ(dialogs.saveCount, 1) << what;
            // The dialog proposes the document's name with .txt, also for the converted .rtf.
            EXPECT_EQ(dialogs.saveSuggestedName, path == plain ? "doc.txt" : "story.txt") << what;
            EXPECT_EQ(dialogs.openCount, 0) << what;
            EXPECT_EQ(web::existing(), nullptr) << what;
            EXPECT_FALSE(QFile::exists(home() + "/Documents/Brindlecot/Web/new.txt")) << what;
            EXPECT_EQ(w->TextDisplay()->Text(), text) << what;
            EXPECT_EQ(w->windowTitle(), title) << what;
            EXPECT_EQ(w->document().FileName, QFileInfo(path).fileName()) << what;
            // The one section row stays listed.
            EXPECT_EQ(w->TesselListBox()->RowCount(), 1) << what;
            // Both history entries remain, so History's Delete did not go through.
            EXPECT_EQ(w->history().HistoryLocation.size(), 2) << what;
            EXPECT_FALSE(w->TextDisplay()->isReadOnly()) << what;
            EXPECT_TRUE(w->document().CheckForSave && Globaly::EditMode && Globaly::UnlockedMode) << what;
            EXPECT_TRUE(w->TBSave->Enabled() && w->Save()->Enabled()) << what;
            // Neither Ok nor Canceled is left set after the cancel.
            EXPECT_FALSE(Globaly::Ok || Globaly::Canceled) << what;
            EXPECT_TRUE(dialogs.allAnswersUsed()) << what;
        }
    }
}

TEST_F(SavingTest, ANewPagesSectionsGoWithItsTextToTheNewName) {
    w->BCToolbar()->press(w->TBNew);
    w->TextDisplay()->setText("intro\nmiddle\nend");
    Globaly::EditMode = true;
    w->TesselListBox()->AddRow("Middle");
    w->TesselListBox()->setCellTagAt(0, 1);
    dialogs.saveAnswers.push_back(home() + "/Documents/chapter.txt");
    ASSERT_EQ(w->document().SaveText(), Document::SaveTextResult::Saved);

    EXPECT_EQ(w->document().FileName, "chapter.txt");
    ASSERT_EQ(w->TesselListBox()->RowCount(), 1);
    EXPECT_EQ(w->TesselListBox()->CellTextAt(0), "Middle");
    EXPECT_EQ(w->TesselListBox()->CellTagAt(0).toInt(), 1);
    const QString sections = home() + "/Documents/Brindlecot/Sections/";
    EXPECT_TRUE(QFile::exists(sections + "chapter.brc"));
    EXPECT_FALSE(QFile::exists(sections + ".brc"));  // nothing left in the nameless pages' file
    EXPECT_FALSE(w->document().CheckForSave);

    // Reopened later, the document finds them.
    w->TesselListBox()->RemoveAllRows();
    ASSERT_TRUE(w->document().GetTextFile(home() + "/Documents/chapter.txt"));
    w->sections().LoadSections();
    ASSERT_EQ(w->TesselListBox()->RowCount(), 1);
    EXPECT_EQ(w->TesselListBox()->CellTextAt(0), "Middle");
}

TEST_F(SavingTest, ToolbarSaveOfANewPageLeavesNoSectionsInTheNamelessFile) {
    w->BCToolbar()->press(w->TBNew);
    w->TextDisplay()->setText("intro\nmiddle\nend");
    Globaly::EditMode = true;
    // The sections are marked changed, so the toolbar Save writes them along with the text.
    Globaly::bookmarkchange = true;
    w->TesselListBox()->AddRow("Middle");
    w->TesselListBox()->setCellTagAt(0, 1);
    dialogs.saveAnswers.push_back(home() + "/Documents/chapter.txt");
    w->BCToolbar()->press(w->TBSave);

    const QString sections = home() + "/Documents/Brindlecot/Sections/";
    EXPECT_TRUE(QFile::exists(sections + "chapter.brc"));
    EXPECT_FALSE(QFile::exists(sections + ".brc"));
    // A later document with an empty base name finds no stale sections.
    ASSERT_TRUE(w->document().GetTextFile(writeFile("Documents/.profile", "x")));
    w->sections().LoadSections();
    EXPECT_EQ(w->TesselListBox()->RowCount(), 0);
}

namespace {
using SectionRows::listed;
using SectionRows::Rows;
using SectionRows::sectionsFileOf;
// No in the prompt, then the open dialog cancelled: the document stays with
// its sections in no file; then it is unlocked and typed in.
void leaveSectionsUnsavedAndEdit(Brindlecot* w, FakeDialogs& dialogs) {
    dialogs.pressInNextModal("NoButton");
    dialogs.openAnswers = {QString()};
    w->BCToolbar()->press(w->TBOpen);
    // Unlocked after the prompt, so the typed X makes the text edited while the sections stay
    // unsaved.
    w->LockSwitch();
    QTest::keyClicks(w->TextDisplay(), "X");
}
}  // namespace

TEST_F(SavingTest, AFailedCarryOfANewPagesSectionsDropsTheAction) {
    w->BCToolbar()->press(w->TBNew);
    QTest::keyClicks(w->TextDisplay(), "intro");
    w->sections().addSection("Intro", 0);
    leaveSectionsUnsavedAndEdit(w, dialogs);
    // A plain file at the Sections folder's path, so that folder cannot be made when the sections
    // are carried to the new name.
    writeFile("Documents/Brindlecot/Sections", "a file where the folder should be");
    dialogs.saveAnswers.push_back(home() + "/Documents/chapter.txt");
    dialogs.pressInNextModal("YesButton");
    // The second Open press raises the prompt: Yes and chapter.txt for the text, then the sections
    // step fails.
    w->BCToolbar()->press(w->TBOpen);

    EXPECT_EQ(dialogs.openCount, 1);  // the second Open was abandoned
    EXPECT_EQ(dialogs.messages, QStringList{"Cannot save. Sections folder is missing."});
    // The page is still unsaved with Save available, and its one section is still listed.
    EXPECT_TRUE(w->document().CheckForSave && w->TBSave->Enabled());
    ASSERT_EQ(w->TesselListBox()->RowCount(), 1);
    EXPECT_EQ(w->TesselListBox()->CellTextAt(0), "Intro");
    // Ok is not left set after the failed save.
    EXPECT_FALSE(Globaly::Ok);
}

TEST_F(SavingTest, SavingTheTextKeepsItsSections) {
    struct Case {
        const char* name;
        const char* savedAs;
        bool throughThePrompt;  // Yes before Open, the open dialog then cancelled; else the Save button
    };
    const Case cases[] = {
        {"over itself", "a.txt", false},
        {"under another name", "b.txt", false},
        {"over itself, on Yes", "a.txt", true},
        {"under another name, on Yes", "b.txt", true},
    };
    const QString sections = home() + "/Documents/Brindlecot/Sections/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // a.txt is written again and b.txt's files removed each round, so an earlier case's save
        // leaves no trace.
        const QString a = writeFile("Documents/a.txt", "one\ntwo\nthree\n");
        QFile::remove(home() + "/Documents/b.txt");
        QFile::remove(sections + "b.brc");
        // The stored sections are built byte by byte, and later checks compare the files with
        // these same bytes.
        BinaryWriter stored;
        stored.writeInt32(1);
        stored.writePString("One");
        stored.writeInt32(0);
        stored.writePString("Three");
        stored.writeInt32(2);
        writeFile("Documents/Brindlecot/Sections/a.brc", stored.data());
        ASSERT_NE(w->openDocument(a, OpenOptions{}), OpenResult::NotOpened);
        ASSERT_EQ(w->TesselListBox()->RowCount(), 2);

        w->LockSwitch();
        QTest::keyClicks(w->TextDisplay(), "X");
        const QString target = home() + "/Documents/" + c.savedAs;
        dialogs.saveAnswers = {target};
        if (c.throughThePrompt) {
            // Through the prompt: Yes saves before Open, then the empty answer cancels the open
            // dialog.
            dialogs.openAnswers = {QString()};
            dialogs.pressInNextModal("YesButton");
            w->BCToolbar()->press(w->TBOpen);
        } else {
            w->BCToolbar()->press(w->TBSave);
        }
        // The typed X went in at the start, and the saved file keeps all three lines.
        ASSERT_EQ(readFile(target), "Xone\ntwo\nthree\n");
        EXPECT_EQ(w->document().FileName, c.savedAs);
        ASSERT_EQ(w->TesselListBox()->RowCount(), 2);
        EXPECT_EQ(w->TesselListBox()->CellTextAt(1), "Three");
        EXPECT_EQ(w->TesselListBox()->CellTagAt(1).toInt(), 2);
        // The list is enabled again after the save.
        EXPECT_TRUE(w->TesselListBox()->isEnabled());
        // The saved document's file holds them; the other document's file is as it was.
        const QString savedBase = QFileInfo(target).completeBaseName();
        EXPECT_EQ(readFile(sections + savedBase + ".brc"), stored.data());
        EXPECT_EQ(readFile(sections + "a.brc"), stored.data());

        // A section added later joins them.
        w->TextDisplay()->setSelStart(w->TextDisplay()->CharPosAtLineNum(1));
        w->sections().addSection("Two", 1);
        w->BCToolbar()->press(w->TBSave);
        // Reloaded from the saved file: three rows show the added section was written along with
        // the text.
        w->document().GetTextFile(target);
        w->sections().LoadSections();
        EXPECT_EQ(w->TesselListBox()->RowCount(), 3);
        EXPECT_FALSE(w->document().CheckForSave);
        EXPECT_TRUE(dialogs.allAnswersUsed());
    }
}

TEST_F(SavingTest, ASaveAsNeverReplacesAnotherDocumentsSections) {
    // What sits at the saved name's sections path before the save: nothing, a sections file, a
    // folder, a named pipe, or a symbolic link whose target does not exist.
    enum class Under { Nothing, Sections, Folder, Pipe, LinkToNowhere };
    struct Case {
        const char* name;
        bool newPage;
        const char* savedAs;
        Under underSavedName;  // at the saved name's sections file, before the save
        bool sectionInNoFile;  // the added section left unsaved by No in the prompt
    };
    const Case cases[] = {
        {"its own sections file", false, "Notes.text", Under::Sections, false},
        {"its own sections file, a section in no file", false, "Notes.text", Under::Sections, true},
        {"a name without sections", false, "Fresh.txt", Under::Nothing, false},
        {"a name without sections, a section in no file", false, "Fresh.txt", Under::Nothing, true},
        {"a name with sections", false, "Diary.txt", Under::Sections, false},
        {"a name with sections, a section in no file", false, "Diary.txt", Under::Sections, true},
        {"a new page, a name without sections", true, "Fresh.txt", Under::Nothing, false},
        {"a new page, a name with sections", true, "Diary.txt", Under::Sections, false},
        {"a new page, a name with sections, a section in no file", true, "Diary.txt", Under::Sections, true},
        {"a folder under the name", false, "Diary.txt", Under::Folder, false},
        {"a pipe under the name", false, "Diary.txt", Under::Pipe, false},
        {"a link to nowhere under the name", false, "Diary.txt", Under::LinkToNowhere, false},
        {"a new page, a folder under the name", true, "Diary.txt", Under::Folder, false},
    };
    const QString sections = home() + "/Documents/Brindlecot/Sections/";
    const Rows notesRows{{"Notes section", 2}};
    const Rows diaryRows{{"Diary chapter", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window and an empty Documents folder for each case, so no case sees another's
        // files.
        delete w;
        TestSupport::settle();
        Globaly::reset();
        QDir(home() + "/Documents").removeRecursively();
        w = Brindlecot::instance();
        w->history().Parent = w->HistoryMenu();
        const QString notes = writeFile("Documents/Notes.txt", "one\ntwo\nthree\n");
        writeFile("Documents/Brindlecot/Sections/Notes.brc", sectionsFileOf(notesRows));
        const QString target = home() + "/Documents/" + c.savedAs;
        // For "Notes.text" the base name is "Notes", so savedFile is the same Notes.brc the opened
        // Notes.txt uses.
        const QString savedFile = sections + Document::baseName(c.savedAs) + ".brc";
        // A new page's rows sit in the nameless ".brc" file.
        const QString leftFile = sections + (c.newPage ? "" : "Notes") + ".brc";
        // When the two paths are the same, nothing extra is put there, whatever the case says.
        switch (savedFile == leftFile ? Under::Nothing : c.underSavedName) {
            case Under::Sections:
                // mid(home().size() + 1) strips the home folder and its slash, giving writeFile
                // the home-relative path.
                writeFile(savedFile.mid(home().size() + 1), sectionsFileOf(diaryRows));
                break;
            case Under::Folder:
                // mkpath makes a folder at the file's own path.
                ASSERT_TRUE(QDir().mkpath(savedFile));
                break;
            case Under::Pipe:
                // A FIFO with mode 0600; mkfifo returns 0 on success.
                ASSERT_EQ(::mkfifo(QFile::encodeName(savedFile).constData(), 0600), 0);
                break;
            case Under::LinkToNowhere:
                // The relative target nowhere.brc is never made, so the link points at nothing.
                ASSERT_TRUE(QFile::link("nowhere.brc", savedFile));
                break;
            case Under::Nothing:
                break;
        }

        if (c.newPage) {
            w->BCToolbar()->press(w->TBNew);
            QTest::keyClicks(w->TextDisplay(), "page");
        } else {
            ASSERT_EQ(w->openDocument(notes, OpenOptions{}), OpenResult::Opened);
        }
        // One section is added; shown records the rows as listed before the save.
        w->sections().addSection("Added", 1);
        const Rows shown = listed(w->TesselListBox());
        dialogs.saveAnswers = {target};
        if (c.sectionInNoFile) {
            leaveSectionsUnsavedAndEdit(w, dialogs);
            // The menu item saves the sections only when marked changed: these are not.
            w->Save()->choose();
        } else {
            // A new page takes typing without the lock switch; an opened document must be unlocked
            // first.
            if (!c.newPage) w->LockSwitch();
            QTest::keyClicks(w->TextDisplay(), "X");
            w->BCToolbar()->press(w->TBSave);
        }
        TestSupport::settle();

        ASSERT_EQ(w->document().FileName, c.savedAs);
        EXPECT_FALSE(w->document().CheckForSave);
        EXPECT_TRUE(w->TesselListBox()->isEnabled());
        // The rows move to the saved name's file when that is the same file or nothing was there.
        const bool carried = savedFile == leftFile || c.underSavedName == Under::Nothing;
        // A folder or a pipe at that path draws a message; a dangling link does not.
        const bool unreadable = c.underSavedName == Under::Folder || c.underSavedName == Under::Pipe;
        if (carried) {
            EXPECT_EQ(listed(w->TesselListBox()), shown);
            EXPECT_EQ(readFile(savedFile), sectionsFileOf(shown));
            // A new page's sections are not left behind for the next nameless page.
            if (c.newPage) {
                // The nameless file is gone after the save.
                EXPECT_FALSE(QFileInfo::exists(leftFile));
            }
        } else {
            // The name's own sections are shown and stay as they were; the
            // rows left behind are in their own file.
            EXPECT_EQ(listed(w->TesselListBox()), c.underSavedName == Under::Sections ? diaryRows : Rows{});
            // The rows that could not move are kept in the file of the document they came from.
            EXPECT_EQ(readFile(leftFile), sectionsFileOf(shown));
            const QFileInfo after(savedFile);
            switch (c.underSavedName) {
                case Under::Sections:
                    EXPECT_EQ(readFile(savedFile), sectionsFileOf(diaryRows));
                    break;
                case Under::Folder:
                    EXPECT_TRUE(after.isDir());
                    break;
                case Under::Pipe:
                    // The pipe still exists as neither a file nor a folder.
                    EXPECT_TRUE(after.exists() && !after.isFile() && !after.isDir());
                    break;
                case Under::LinkToNowhere:
                    // The link is still there and still points at nothing.
                    EXPECT_TRUE(after.isSymLink() && !after.exists());
                    break;
                case Under::Nothing:
                    break;
            }
        }
        if (unreadable) {
            ASSERT_EQ(dialogs.messages.size(), 1);
            // The message names the sections path that could not be read.
            EXPECT_TRUE(dialogs.messages[0].contains(savedFile));
        } else {
            EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("; ").toStdString();
        }
        // Cleared so the next case's count of messages starts at zero.
        dialogs.messages.clear();
        EXPECT_TRUE(dialogs.allAnswersUsed());
    }
}

TEST_F(SavingTest, RowsThatCannotStayInTheirOwnFileStopTheSaveBeforeTheListChanges) {
    // The shown document's sections file cannot be written, and the saved
    // name keeps its own sections: the text is written, but the reader stays
    // on the document with its sections, unsaved, and the waiting Open is dropped.
    const QString notes = writeFile("Documents/Notes.txt", "one\ntwo\n");
    const QString sections = home() + "/Documents/Brindlecot/Sections/";
    // A folder at Notes.brc, so the shown document's sections file can be neither read nor
    // written.
    ASSERT_TRUE(QDir().mkpath(sections + "Notes.brc"));
    const QByteArray diary = sectionsFileOf({{"Diary chapter", 1}});
    writeFile("Documents/Brindlecot/Sections/Diary.brc", diary);
    ASSERT_EQ(w->openDocument(notes, OpenOptions{}), OpenResult::Opened);
    dialogs.messages.clear();  // the folder could not be read either
    w->sections().addSection("Added", 1);
    // The added section is left unsaved and the text edited, so the next Open raises the prompt.
    leaveSectionsUnsavedAndEdit(w, dialogs);
    dialogs.saveAnswers = {home() + "/Documents/Diary.txt"};
    dialogs.pressInNextModal("YesButton");
    w->BCToolbar()->press(w->TBOpen);

    EXPECT_EQ(dialogs.openCount, 1);  // the second Open was dropped
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(sections + "Notes.brc"));
    // The text was written to Diary.txt before the sections step stopped the save.
    EXPECT_EQ(readFile(home() + "/Documents/Diary.txt"), "Xone\ntwo\n");
    EXPECT_EQ(w->document().FileName, "Notes.txt");
    EXPECT_EQ(w->windowTitle(), "Brindlecot - Notes.txt");
    EXPECT_EQ(w->TextDisplay()->Text(), "Xone\ntwo");
    // Only the added row is listed; Diary.txt's own sections were not loaded.
    EXPECT_EQ(listed(w->TesselListBox()), (Rows{{"Added", 1}}));
    // Diary.brc keeps its bytes.
    EXPECT_EQ(readFile(sections + "Diary.brc"), diary);
    // The document is still marked unsaved, editable, with Save available.
    EXPECT_TRUE(w->document().CheckForSave && Globaly::EditMode && w->TBSave->Enabled() && w->Save()->Enabled());
    EXPECT_FALSE(w->TextDisplay()->isReadOnly());
    EXPECT_FALSE(Globaly::Ok);
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

// A file made read-only is not replaced by a save, even when the user said
// to replace it and may write in its folder (root as well): the save fails
// with the reason and the text stays edited. A file that may be replaced
// keeps its permissions.
TEST_F(SavingTest, SavingOverAFileKeepsItsModeAndNeverReplacesAReadOnlyOne) {
    const QString document = writeFile("Documents/doc.txt", "the text\n");
    ASSERT_EQ(w->openDocument(document, OpenOptions{}), OpenResult::Opened);
    w->BCToolbar_Pressed(w->BCToolbar(), w->TBLock);
    QTest::keyClicks(w->TextDisplay(), "typed ");
    // Reads the permission bits of a path with stat, masked with 07777 to keep the permission,
    // setuid, setgid and sticky bits. mode_t(-1) marks a failed stat, so a missing file never
    // compares equal to a real mode.
    const auto modeOf = [](const QString& path) {
        struct stat status {};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : mode_t(-1);
    };

    const QString readOnly = writeFile("ro.txt", "not to be changed\n");
    // 0444: readable by all, writable by none.
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    dialogs.saveAnswers.push_back(readOnly);
    w->BCToolbar_Pressed(w->BCToolbar(), w->TBSave);
    // The message gives the path, then the reason on its own line.
    EXPECT_EQ(dialogs.messages, QStringList{"The text could not be saved as \"" + readOnly + "\".\nPermission denied"});
    EXPECT_EQ(readFile(readOnly), "not to be changed\n");
    // The mode was not changed to let the save through.
    EXPECT_EQ(modeOf(readOnly), mode_t(0444));
    // The typed words are still on show, and the text stays edited.
    EXPECT_EQ(w->TextDisplay()->Text(), "typed the text");
    EXPECT_EQ(w->windowTitle(), "Brindlecot - doc.txt");
    EXPECT_TRUE(Globaly::EditMode && w->document().CheckForSave && w->TBSave->Enabled() && w->Save()->Enabled());

    const QString own = writeFile("own.txt", "old\n");
    // 0600: read and write for the owner only. The replaced file must keep this mode.
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0600), 0);
    dialogs.saveAnswers.push_back(own);
    w->BCToolbar_Pressed(w->BCToolbar(), w->TBSave);
    EXPECT_EQ(readFile(own), "typed the text\n");
    EXPECT_EQ(modeOf(own), mode_t(0600));
    // A save that succeeds renames the window after the new file.
    EXPECT_EQ(w->windowTitle(), "Brindlecot - own.txt");
}
