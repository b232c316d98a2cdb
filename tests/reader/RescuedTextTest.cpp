/*
 * Checks what the program does when a termination signal arrives: edited text, unsaved notes and
 * changed sections are written to new files named for the moment, in rescue folders, and one
 * message names them all. RescuedTextTest installs the signal handling, opens a document, edits it
 * through toolbar presses and typed keys, then raises a signal and waits for either a quit request
 * or a message. RescuedSectionsTest adds section setup and section edits on top of it. Most tests
 * run several cases in a loop, so each case ends by removing what it wrote and making a new
 * window, which also clears the quit request the next case checks. A plain file put where a folder
 * is to be made is how the tests make a save or a rescue fail.
 */
#include "ReaderFixture.h"

#include "Document.h"
#include "NotesWin.h"
#include "SectionListHelpers.h"
#include "SystemState.h"
#include "TerminationSignals.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <functional>

// A termination signal (logout, kill) cannot ask whether to save: text
// edited since it was last saved is written to a new file of its own, never
// over the document, and one message names it with any rescued notes.
namespace {
// Every test in this file uses this fixture, directly or through RescuedSectionsTest. Its helpers
// reach the edited state by the program's own paths, pressing buttons and typing, rather than by
// setting flags by hand.
class RescuedTextTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        // The signals raised below must find their handling in place. A SIGTERM or SIGHUP left at
        // its default action ends the whole test process.
        TerminationSignals::install();
    }
    // The file openDocument writes. After a signal, the tests read it to show that the document
    // itself was never written over.
    QString documentPath() const { return home() + "/Documents/doc.txt"; }
    void openDocument() {
        // Each call writes the file again, so every case starts from the same one-line text, even
        // after an earlier case saved over it.
        writeFile("Documents/doc.txt", "the text\n");
        // A failing ASSERT here ends only this helper, not the test that called it.
        ASSERT_EQ(w->openDocument(documentPath(), OpenOptions{}), OpenResult::Opened);
    }
    void unlockAndType(const QString& typed) {
        // The Lock press switches the display to editable first; the keys are typed only after
        // that.
        w->BCToolbar_Pressed(w->BCToolbar(), w->TBLock);
        QTest::keyClicks(w->TextDisplay(), typed);
    }
    void typeNotes(const QString& typed) {
        // The Notes press opens the notes window. existing() is checked before typing, so a
        // missing window fails here instead of taking a null pointer.
        w->BCToolbar_Pressed(w->BCToolbar(), w->TBNotes);
        ASSERT_NE(NotesWin::existing(), nullptr);
        QTest::keyClicks(NotesWin::existing()->NotesArea(), typed);
    }
    // The files in a rescue folder, by name, with what each holds.
    static QMap<QString, QByteArray> filesIn(const QString& folder) {
        QMap<QString, QByteArray> files;
        // Hidden and System entries are listed too, so a dot-named or special file left in the
        // folder still counts toward the sizes the tests assert. A folder that does not exist
        // gives no names and an empty map.
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            QFile file(folder + "/" + name);
            // A file that cannot be opened is kept under its name with a marker instead of its
            // bytes, so it still shows in counts and in a failed comparison.
            files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)"));
        }
        return files;
    }
    static QMap<QString, QByteArray> rescuedText() { return filesIn(Document::rescuedTextFolder()); }
    // Raises the signal and waits until its handling has run: a quit, or
    // the message of a program that stays.
    void signalAndWait(int signal) {
        // Cleared first: a message left from an earlier step would otherwise end the wait at once.
        dialogs.messages.clear();
        ::raise(signal);
        // qWaitFor keeps processing events while it polls, for at most 5000 ms, so handling that
        // is queued there gets to run. The signal number is added to the text of a failure.
        ASSERT_TRUE(QTest::qWaitFor([&] { return SystemState::quitRequested() || !dialogs.messages.isEmpty(); }, 5000))
            << signal;
        // Settles afterwards, so windows closed or deleted by the handling are gone before the
        // checks run.
        TestSupport::settle();
    }
    void newWindow() {
        // Cleared first: quitRequested() stays set from the last signal and would pass the next
        // case's check on its own.
        SystemState::resetQuitRequest();
        // The old window is deleted and its queued events settled before a new instance is asked
        // for, so each case starts from a window no earlier case touched.
        delete Brindlecot::existing();
        TestSupport::settle();
        w = Brindlecot::instance();
        // The tests read history entries through Parent, so it is pointed at the new window's
        // HistoryMenu.
        w->history().Parent = w->HistoryMenu();
    }
};

// True when the file is the name, a space, a date and time shaped NNNN-NN-NN NN.NN.NN, and the
// extension. For name "doc" and ".txt", the part tested is file.mid(3, file.size() - 7), which
// must be exactly those 20 characters, leading space included.
bool namedForTheMoment(const QString& file, const QString& name, const QString& extension) {
    // Static, so the pattern is compiled once for all calls. It is anchored at both ends, so
    // nothing else may sit between the name and the extension.
    static const QRegularExpression moment("^ \\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d$");
    // Only the middle part goes through the pattern, so a name that holds spaces itself, such as
    // "no name", needs no escaping.
    return file.startsWith(name) && file.endsWith(extension) &&
           moment.match(file.mid(name.size(), file.size() - name.size() - extension.size())).hasMatch();
}
}  // namespace

TEST_F(RescuedTextTest, EditedTextGoesToAFileOfItsOwnAndTheProgramEnds) {
    // For each case: the signal raised, the edit that comes before it, the name the rescued file
    // must start with, and the bytes it must hold. The bytes end in a line feed though none was
    // typed at the end, as a saved text does.
    const struct {
        const char* name;
        int signal;
        std::function<void()> edit;
        QString rescuedAs;
        QByteArray bytes;
    } cases[] = {
        {"an opened document", SIGTERM, [&] { openDocument(), unlockAndType("typed "); }, "doc", "typed the text\n"},
        {"a new page", SIGHUP,
         [&] {
             // A new page has no file name, so its text is rescued under "no name".
             w->BCToolbar_Pressed(w->BCToolbar(), w->TBNew);
             QTest::keyClicks(w->TextDisplay(), "a page");
             // Return splits the typed text into two lines; the rescued bytes show the break as
             // one line feed.
             QTest::keyClick(w->TextDisplay(), Qt::Key_Return);
             QTest::keyClicks(w->TextDisplay(), "of two lines");
         },
         "no name", "a page\nof two lines\n"},
        // History's Delete empties the reader: what is typed there is a new page's.
        {"a reader emptied by History's Delete", SIGTERM,
         [&] {
             // The document is opened first, so the rescued name shows that emptying the reader
             // also drops the document's name.
             openDocument();
             w->document().emptyReader();
             unlockAndType("typed afresh");
         },
         "no name", "typed afresh\n"},
        {"a text edited again after a save", SIGTERM,
         [&] {
             openDocument();
             unlockAndType("saved ");
             // The answer saves under a new name, so the rescue takes its name from
             // copy.of.doc.txt: the part before the first dot, "copy".
             dialogs.saveAnswers.push_back(home() + "/Documents/copy.of.doc.txt");
             ASSERT_EQ(w->document().SaveText(), Document::SaveTextResult::Saved);
             // Typed at the start of the text, so the result reads "then saved the text". The
             // rescued bytes hold the whole text, not only what was typed after the save.
             QTest::keyClicks(w->TextDisplay(), "then ");
         },
         "copy", "then saved the text\n"},
    };
    // The cases share one fixture. Each case removes its rescue folder and replaces the window at
    // the end, so the next case's count of one file counts only its own file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A failing ASSERT inside the lambda ends only the lambda. The case then runs its checks
        // on whatever state was reached.
        c.edit();
        // Read before the signal, so the check below compares against the bytes as they were then.
        // It is empty when the file is absent, which turns that check off.
        const QByteArray documentBefore = QFileInfo::exists(documentPath()) ? readFile(documentPath()) : "";

        signalAndWait(c.signal);

        EXPECT_TRUE(SystemState::quitRequested());
        const QMap<QString, QByteArray> files = rescuedText();
        // Exactly one file: the text is rescued once, and nothing else lands in that folder.
        ASSERT_EQ(files.size(), 1);
        const QString file = files.firstKey();
        // The name is checked by its shape, not its value, since the moment part depends on when
        // the signal came.
        EXPECT_TRUE(namedForTheMoment(file, c.rescuedAs, ".txt")) << file.toStdString();
        EXPECT_EQ(files.first(), c.bytes);
        if (!documentBefore.isEmpty()) {
            EXPECT_EQ(readFile(documentPath()), documentBefore);
        }
        ASSERT_EQ(dialogs.messages.size(), 1);
        // The message holds the full path, folder and file name joined by one slash, so the file
        // can be found from the message alone.
        EXPECT_EQ(dialogs.messages.first(), "The edited text had not been saved; it was saved as \"" +
                                                Document::rescuedTextFolder() + "/" + file + "\".");

        // Removing the folder keeps this case's file out of the next case's count of one.
        QDir(Document::rescuedTextFolder()).removeRecursively();
        newWindow();
    }
}

TEST_F(RescuedTextTest, ATextWithoutEditsSinceItsLastSaveWritesNothing) {
    const struct {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"opened only", [&] { openDocument(); }},
        {"unlocked, keys that change nothing",
         [&] {
             openDocument();
             w->BCToolbar_Pressed(w->BCToolbar(), w->TBLock);
             QTest::keyClick(w->TextDisplay(), Qt::Key_Right);
             QTest::keyClick(w->TextDisplay(), Qt::Key_End);
             // Arrow and End only move the cursor. EditMode being set by the unlock is not enough
             // to cause a rescue.
             ASSERT_TRUE(Globaly::EditMode);
         }},
        {"edited, then every edit undone",
         [&] {
             openDocument();
             unlockAndType("gone ");
             while (w->TextDisplay()->document()->isUndoAvailable()) w->TextDisplay()->undo();
             ASSERT_EQ(w->TextDisplay()->Text(), "the text");
         }},
        {"edited and saved",
         [&] {
             openDocument();
             unlockAndType("kept ");
             // Saved over doc.txt itself, so afterwards the text and the file do not differ.
             dialogs.saveAnswers.push_back(documentPath());
             ASSERT_EQ(w->document().SaveText(), Document::SaveTextResult::Saved);
         }},
        {"edited, then No to saving",
         [&] {
             openDocument();
             unlockAndType("dropped ");
             // No answers the save prompt that Open raises, and the empty open answer cancels the
             // open dialog. The case expects that declining to save leaves nothing to rescue.
             dialogs.pressInNextModal("NoButton");
             dialogs.openAnswers.push_back("");
             w->_Open_Action();
         }},
        {"a new page left empty", [&] { w->BCToolbar_Pressed(w->BCToolbar(), w->TBNew); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        signalAndWait(SIGTERM);
        EXPECT_TRUE(SystemState::quitRequested());
        // On failure, all messages are joined into one line so they show in the report.
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("; ").toStdString();
        // The rescue folder must not even be made when nothing is written into it.
        EXPECT_FALSE(QFileInfo::exists(Document::rescuedTextFolder()));
        newWindow();
    }
}

TEST_F(RescuedTextTest, RescuedNotesAndTextAreNamedInOneMessage) {
    openDocument();
    typeNotes("the notes");
    // A plain file where the notes folder should be makes the notes' usual save fail, so the notes
    // go to their rescue folder instead.
    writeFile("Documents/Brindlecot/Notes", "a file where the folder should be");
    // Typed after the notes, so both the notes and the text are unsaved when the signal comes.
    unlockAndType("typed ");

    signalAndWait(SIGHUP);

    EXPECT_TRUE(SystemState::quitRequested());
    const QMap<QString, QByteArray> text = rescuedText();
    const QMap<QString, QByteArray> notes = filesIn(NotesWin::rescuedNotesFolder());
    ASSERT_EQ(text.size(), 1);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(text.first(), "typed the text\n");
    EXPECT_EQ(notes.first(), "the notes\n");
    ASSERT_EQ(dialogs.messages.size(), 1);
    // The notes' lines come first and the text's line last, all in one message joined by line
    // feeds, not in two dialogs.
    EXPECT_EQ(dialogs.messages.first(), "Can't save notes. Unable to create folder.\nThe notes were saved as \"" +
                                            NotesWin::rescuedNotesFolder() + "/" + notes.firstKey() +
                                            "\" instead.\nThe edited text had not been saved; it was saved as \"" +
                                            Document::rescuedTextFolder() + "/" + text.firstKey() + "\".");
    // The notes window is gone once its notes are in a file.
    EXPECT_EQ(NotesWin::existing(), nullptr);
}

// When no file takes the text, the program stays with it on show (and with
// the notes, when they are in no file either); a later signal, once a file
// can take them, ends it.
TEST_F(RescuedTextTest, TextThatNoFileTakesKeepsTheProgramRunning) {
    const struct {
        const char* name;
        bool notesToo;
        QString last;
    } cases[] = {
        {"the text", false, "Brindlecot keeps running, with the text open, so that it is not lost."},
        {"the text and the notes", true,
         "Brindlecot keeps running, with the notes and the text open, so that they are not lost."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openDocument();
        // A plain file where the text's rescue folder is to be made, so that folder cannot be
        // made.
        writeFile(".local/share/Brindlecot/Rescued text", "not a folder");
        if (c.notesToo) {
            typeNotes("the notes");
            // Both the notes' usual folder and their rescue folder are blocked, so the notes are
            // in no file either.
            writeFile("Documents/Brindlecot/Notes", "not a folder");
            writeFile(".local/share/Brindlecot/Rescued notes", "not a folder either");
        }
        // Typed last, so the typed words come before the opened text.
        unlockAndType("only here ");

        signalAndWait(SIGTERM);

        // No quit: the program stays so that what is on show is not lost.
        EXPECT_FALSE(SystemState::quitRequested());
        ASSERT_EQ(dialogs.messages.size(), 1);
        // Split on line feeds. The last line tells why the program stays, and the one before it
        // why the text is in no file; earlier lines are not checked here.
        const QStringList lines = dialogs.messages.first().split('\n');
        EXPECT_EQ(lines.last(), c.last);
        EXPECT_EQ(lines.at(lines.size() - 2), "The edited text had not been saved, nor could it be saved in \"" +
                                                  Document::rescuedTextFolder() + "\" (the folder could not be made).");
        // The same window is still there, not a new one, and the text is still marked edited with
        // Save available.
        ASSERT_EQ(Brindlecot::existing(), w);
        EXPECT_EQ(w->TextDisplay()->Text(), "only here the text");
        EXPECT_TRUE(Globaly::EditMode && w->document().CheckForSave && w->TBSave->Enabled());
        // The document on disk was not used to hold the text instead.
        EXPECT_EQ(readFile(documentPath()), "the text\n");
        EXPECT_EQ(NotesWin::existing() != nullptr, c.notesToo);

        // With the blocking files gone, the next signal can make both rescue folders, and the
        // program ends.
        QFile::remove(home() + "/.local/share/Brindlecot/Rescued text");
        QFile::remove(home() + "/.local/share/Brindlecot/Rescued notes");
        signalAndWait(SIGHUP);
        EXPECT_TRUE(SystemState::quitRequested());
        // Exactly one rescued text: the failed attempt wrote nothing, and the second signal wrote
        // the text once.
        EXPECT_EQ(rescuedText().values(), QList<QByteArray>{"only here the text\n"});
        EXPECT_EQ(NotesWin::existing(), nullptr);

        // Both folders that held blocking files are removed, so the next case starts without them.
        QDir(home() + "/.local/share/Brindlecot").removeRecursively();
        QDir(home() + "/Documents/Brindlecot").removeRecursively();
        QFile::remove(home() + "/Documents/Brindlecot");
        newWindow();
    }
}

// Notes in no file keep the program running after the text was kept: the
// next signal writes the text again only when it was edited since.
TEST_F(RescuedTextTest, TextKeptWhileNotesHoldTheProgramIsWrittenAgainOnlyAfterEdits) {
    openDocument();
    typeNotes("the notes");
    // Both the notes' usual folder and their rescue folder are blocked, so the notes alone keep
    // the program running.
    writeFile("Documents/Brindlecot/Notes", "not a folder");
    writeFile(".local/share/Brindlecot/Rescued notes", "not a folder either");
    unlockAndType("first ");
    signalAndWait(SIGTERM);
    EXPECT_FALSE(SystemState::quitRequested());
    // The text was still rescued on the first signal, though the program stayed, since its own
    // folder could be made.
    ASSERT_EQ(rescuedText().size(), 1);
    // The last line names only the notes as the reason for staying, since the text already has a
    // file.
    EXPECT_TRUE(dialogs.messages.first().endsWith("with the notes open, so that they are not lost."));

    // A second signal with nothing typed since then: no new text file, and the message says
    // nothing about the text.
    signalAndWait(SIGTERM);
    EXPECT_FALSE(SystemState::quitRequested());
    EXPECT_EQ(rescuedText().size(), 1);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_FALSE(dialogs.messages.first().contains("edited text")) << dialogs.messages.first().toStdString();

    // Typing after the rescue makes the text unsaved again.
    QTest::keyClicks(w->TextDisplay(), "second ");
    // The notes can now be rescued, so this signal ends the program.
    QFile::remove(home() + "/.local/share/Brindlecot/Rescued notes");
    signalAndWait(SIGHUP);
    EXPECT_TRUE(SystemState::quitRequested());
    QList<QByteArray> texts = rescuedText().values();
    // Sorted, so the check does not depend on file names. "first second the text\n" sorts before
    // "first the text\n" because 's' comes before 't'.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (QList<QByteArray>{"first second the text\n", "first the text\n"}));
    // The notes written on the last signal are the notes as typed, with a line feed added at the
    // end.
    EXPECT_EQ(filesIn(NotesWin::rescuedNotesFolder()).values(), QList<QByteArray>{"the notes\n"});
}

// --- Sections ------------------------------------------------------------------

// Sections added, renamed or deleted since they were last saved go the same
// way: to a new file in the sections file's format, never over the document's
// own sections file, named in the same one message.
namespace {
using SectionRows::Rows;
using SectionRows::sectionsFileOf;

// Adds section helpers to the text fixture. Stored sections are written in the layout
// sectionsFileOf gives and read back through the section list box.
class RescuedSectionsTest : public RescuedTextTest {
protected:
    static QMap<QString, QByteArray> rescuedSections() { return filesIn(Sections::rescuedSectionsFolder()); }
    // The sections file doc.txt opens with: the document's base name with .brc, in the Sections
    // folder under Documents/Brindlecot.
    QString storedSections() const { return home() + "/Documents/Brindlecot/Sections/doc.brc"; }
    // doc.txt open with its stored sections.
    void openDocumentWith(const Rows& stored) {
        // Written before the document is opened, so the open loads these sections; the row count
        // shows they were read.
        writeFile("Documents/Brindlecot/Sections/doc.brc", sectionsFileOf(stored));
        openDocument();
        ASSERT_EQ(w->TesselListBox()->RowCount(), stored.size());
    }
    Rows rows() const { return SectionRows::listed(w->TesselListBox()); }
    // Opens row's name for editing as a double-click does and types over it,
    // leaving the editor open.
    void typeSectionName(int row, const QString& name) {
        DesktopListBox* list = w->TesselListBox();
        list->setSelectedRowIndex(row);
        w->TesselListBox_DoublePressed(list);
        // The in-place editor is looked up as a QLineEdit child of the list's viewport. A null
        // result fails here instead of typing into nothing.
        auto* editor = list->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, name);
    }
    void chooseInListMenu(const char* text) {
        // Only the item's text is set before it reaches the contextual-menu handler, as a menu
        // choice would.
        MenuItem item;
        item.setText(text);
        w->TesselListBox_ContextualMenuItemSelected(w->TesselListBox(), &item);
    }
};
}  // namespace

TEST_F(RescuedSectionsTest, ChangedSectionsGoToAFileOfTheirOwnThatReadsBack) {
    const Rows stored{{"Stored", 0}, {"Second", 1}};
    const struct {
        const char* name;
        std::function<void()> change;
        QString document;  // whose sections file the rescued one stands for ("" for a page of the reader's)
        QString rescuedAs;
        Rows rows;
    } cases[] = {
        {"a section added",
         [&] { openDocumentWith(stored), w->sections().addSection("Added", 3); },
         "doc.txt",
         "doc",
         {{"Stored", 0}, {"Second", 1}, {"Added", 3}}},
        // The name still being typed is taken as Return takes it.
        {"a name typed in place, the editor still open",
         [&] {
             openDocumentWith(stored);
             // No Return is pressed, so the rename is still pending in the open editor when the
             // signal comes.
             typeSectionName(1, "Renamed");
         },
         "doc.txt",
         "doc",
         {{"Stored", 0}, {"Renamed", 1}}},
        {"a section deleted with the toolbar",
         [&] {
             openDocumentWith(stored);
             w->TesselListBox()->setSelectedRowIndex(0);
             // The Delete press removes the selected first row, leaving "Second".
             w->BCToolbar_Pressed(w->BCToolbar(), w->TBDelete);
         },
         "doc.txt",
         "doc",
         {{"Second", 1}}},
        // A save would remove the file: the rescued one holds no section.
        {"every section deleted",
         [&] {
             openDocumentWith(stored);
             chooseInListMenu("Delete All");
         },
         "doc.txt",
         "doc",
         {}},
        {"a new page",
         [&] {
             w->BCToolbar_Pressed(w->BCToolbar(), w->TBNew);
             // On a new page the section belongs to no document, so the message points at the
             // nameless pages' sections file.
             w->sections().addSection("On the page", 0);
         },
         "",
         "no name",
         {{"On the page", 0}}},
        {"a reader emptied by History's Delete",
         [&] {
             openDocumentWith(stored);
             w->document().emptyReader();
             // Added after emptying, so the rows rescued are only the new one, under "no name".
             w->sections().addSection("Afresh", 2);
         },
         "",
         "no name",
         {{"Afresh", 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // Read before the signal, so the check below shows the document's own sections file was
        // not written over. It is empty when the file is absent.
        const QByteArray storedBefore = QFileInfo::exists(storedSections()) ? readFile(storedSections()) : "";

        signalAndWait(SIGTERM);

        EXPECT_TRUE(SystemState::quitRequested());
        const QMap<QString, QByteArray> files = rescuedSections();
        ASSERT_EQ(files.size(), 1);
        const QString file = files.firstKey();
        // The name is checked by shape, with .brc in place of .txt.
        EXPECT_TRUE(namedForTheMoment(file, c.rescuedAs, ".brc")) << file.toStdString();
        // The rescued bytes are exactly those a sections file for the expected rows holds.
        EXPECT_EQ(files.first(), sectionsFileOf(c.rows));
        // The file the message says to copy over. For an empty document name, this is the nameless
        // pages' file.
        const QString sectionsFile = Sections::sectionsFilePathFor(c.document);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages.first(), "The changed sections had not been saved; they were saved as \"" +
                                                Sections::rescuedSectionsFolder() + "/" + file + "\" (copy it over \"" +
                                                sectionsFile + "\" to use them).");
        if (!storedBefore.isEmpty()) {
            EXPECT_EQ(readFile(storedSections()), storedBefore);
        }

        // Brought back as the message says: copied over the sections file.
        newWindow();
        // Any old file is removed and its folder made, because QFile::copy does not overwrite an
        // existing file.
        QFile::remove(sectionsFile);
        QDir().mkpath(QFileInfo(sectionsFile).path());
        ASSERT_TRUE(QFile::copy(Sections::rescuedSectionsFolder() + "/" + file, sectionsFile));
        // A nameless page has no document to open, so its sections are loaded directly.
        if (c.document.isEmpty())
            w->sections().LoadSections();
        else
            ASSERT_EQ(w->openDocument(home() + "/Documents/" + c.document, OpenOptions{}), OpenResult::Opened);
        EXPECT_EQ(rows(), c.rows);

        // Both folders are cleared so the next case's count and stored file start fresh.
        QDir(Sections::rescuedSectionsFolder()).removeRecursively();
        QDir(home() + "/Documents/Brindlecot").removeRecursively();
        newWindow();
    }
}

TEST_F(RescuedSectionsTest, SectionsWithoutChangesSinceTheirLastSaveWriteNothing) {
    const Rows stored{{"Stored", 0}, {"Second", 1}};
    const struct {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"opened only", [&] { openDocumentWith(stored); }},
        {"a jump to a section",
         [&] {
             openDocumentWith(stored);
             w->TesselListBox()->setSelectedRowIndex(1);
             // Selecting a row jumps there and sets bookmarkchange, yet that is not a change to
             // the sections.
             ASSERT_TRUE(Globaly::bookmarkchange);
         }},
        {"a name opened for editing, nothing typed",
         [&] {
             openDocumentWith(stored);
             w->TesselListBox()->setSelectedRowIndex(0);
             // The editor is opened and left with nothing typed.
             w->TesselListBox_DoublePressed(w->TesselListBox());
         }},
        {"the text edited only",
         [&] {
             openDocumentWith(stored);
             unlockAndType("typed ");
             // The text is unsaved, so a text file may be rescued; only the sections must not be.
             ASSERT_TRUE(w->document().CheckForSave);
         }},
        {"renamed, then saved",
         [&] {
             openDocumentWith(stored);
             typeSectionName(0, "Renamed");
             w->BCToolbar_Pressed(w->BCToolbar(), w->TBSave);
             // The Save press already wrote the renamed rows, so nothing is left to rescue.
             ASSERT_EQ(readFile(storedSections()), sectionsFileOf({{"Renamed", 0}, {"Second", 1}}));
         }},
        {"added, then No to saving",
         [&] {
             openDocumentWith(stored);
             w->sections().addSection("Dropped", 3);
             // No to the prompt Open raises, then the open dialog cancelled, so the added section
             // is declined.
             dialogs.pressInNextModal("NoButton");
             dialogs.openAnswers.push_back("");
             w->_Open_Action();
         }},
        {"a new page without sections", [&] { w->BCToolbar_Pressed(w->BCToolbar(), w->TBNew); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        signalAndWait(SIGTERM);
        EXPECT_TRUE(SystemState::quitRequested());
        // Messages may name a rescued text; none may mention sections.
        for (const QString& message : dialogs.messages)
            EXPECT_FALSE(message.contains("sections")) << message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(Sections::rescuedSectionsFolder()));
        // The text-only case leaves a rescued text folder behind; it is removed so it does not
        // carry over.
        QDir(Document::rescuedTextFolder()).removeRecursively();
        newWindow();
    }
}

// When no file takes the sections, the program stays with them on show; a
// later signal, once a file can take them, ends it.
TEST_F(RescuedSectionsTest, SectionsThatNoFileTakesKeepTheProgramRunning) {
    const struct {
        const char* name;
        bool textToo;
        QString last;
    } cases[] = {
        {"the sections", false, "Brindlecot keeps running, with the sections open, so that they are not lost."},
        {"the text and the sections", true,
         "Brindlecot keeps running, with the text and the sections open, so that they are not lost."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openDocumentWith({{"Stored", 0}});
        // The stored bytes are kept to show that the handler never wrote over the document's
        // sections file.
        const QByteArray stored = readFile(storedSections());
        // A plain file where the sections' rescue folder is to be made, so that folder cannot be
        // made.
        writeFile(".local/share/Brindlecot/Rescued sections", "not a folder");
        if (c.textToo) {
            // The text's rescue folder is blocked too, and the text is edited, so both the text
            // and the sections keep the program running.
            writeFile(".local/share/Brindlecot/Rescued text", "not a folder either");
            unlockAndType("only here ");
        }
        w->sections().addSection("Only here", 0);

        signalAndWait(SIGTERM);

        EXPECT_FALSE(SystemState::quitRequested());
        ASSERT_EQ(dialogs.messages.size(), 1);
        const QStringList lines = dialogs.messages.first().split('\n');
        EXPECT_EQ(lines.last(), c.last);
        EXPECT_EQ(lines.at(lines.size() - 2), "The changed sections had not been saved, nor could they be saved in \"" +
                                                  Sections::rescuedSectionsFolder() +
                                                  "\" (the folder could not be made).");
        ASSERT_EQ(Brindlecot::existing(), w);
        // The added row is still listed beside the stored one.
        EXPECT_EQ(rows(), (Rows{{"Stored", 0}, {"Only here", 0}}));
        EXPECT_TRUE(w->document().CheckForSave && w->TBSave->Enabled());
        EXPECT_EQ(readFile(storedSections()), stored);

        // With both blocking files gone, the SIGHUP can write the rescues and end the program.
        QFile::remove(home() + "/.local/share/Brindlecot/Rescued sections");
        QFile::remove(home() + "/.local/share/Brindlecot/Rescued text");
        signalAndWait(SIGHUP);
        EXPECT_TRUE(SystemState::quitRequested());
        // One rescued sections file, holding both rows as they were on show.
        EXPECT_EQ(rescuedSections().values(), QList<QByteArray>{sectionsFileOf({{"Stored", 0}, {"Only here", 0}})});

        QDir(home() + "/.local/share/Brindlecot").removeRecursively();
        QDir(home() + "/Documents/Brindlecot").removeRecursively();
        newWindow();
    }
}

// Notes in no file keep the program running after the sections were kept:
// the next signal writes them again only when they changed since.
TEST_F(RescuedSectionsTest, SectionsKeptWhileNotesHoldTheProgramAreWrittenAgainOnlyAfterChanges) {
    openDocumentWith({{"Stored", 0}});
    typeNotes("the notes");
    // Both notes folders are blocked, so the notes alone keep the program running.
    writeFile("Documents/Brindlecot/Notes", "not a folder");
    writeFile(".local/share/Brindlecot/Rescued notes", "not a folder either");
    w->sections().addSection("First", 1);
    signalAndWait(SIGTERM);
    EXPECT_FALSE(SystemState::quitRequested());
    // The sections were rescued on the first signal, though the program stayed.
    ASSERT_EQ(rescuedSections().size(), 1);

    // A second signal with no change since: no new sections file, and no mention of sections.
    signalAndWait(SIGTERM);
    EXPECT_FALSE(SystemState::quitRequested());
    EXPECT_EQ(rescuedSections().size(), 1);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_FALSE(dialogs.messages.first().contains("sections")) << dialogs.messages.first().toStdString();

    // A new row makes the sections changed again, so the next signal writes them once more.
    w->sections().addSection("Second", 2);
    QFile::remove(home() + "/.local/share/Brindlecot/Rescued notes");
    signalAndWait(SIGHUP);
    EXPECT_TRUE(SystemState::quitRequested());
    QList<QByteArray> kept = rescuedSections().values();
    // Sorted so the check does not depend on file names; the two-row file sorts first because it
    // is a prefix of the three-row one.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (QList<QByteArray>{sectionsFileOf({{"Stored", 0}, {"First", 1}}),
                                       sectionsFileOf({{"Stored", 0}, {"First", 1}, {"Second", 2}})}));
}
