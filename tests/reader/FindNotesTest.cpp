/*
 * Tests the per-document notes window and the Find commands. Fixture helpers open files under the
 * home's Documents folder and type into NotesWin through the Notes toolbar button. They read notes
 * from Documents/Brindlecot/Notes, named by the document's base name plus ".note". Tests check
 * that notes are saved whenever their document is left: by Open, New, quitting, a save under a new
 * name, or SIGTERM and SIGHUP. A failed notes save either stops the action or, on a signal, writes
 * a rescued copy. Failures are caused by putting a file where a folder is needed, then removing it
 * and repeating the action.
 */
#include "ReaderFixture.h"

#include "Document.h"
#include "FindWindow.h"
#include "HistoryWindow.h"
#include "NotesWin.h"
#include "SystemState.h"
#include "TerminationSignals.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>

#include <QPlainTextEdit>
#include <csignal>
#include <functional>

namespace {
class FindNotesTest : public ReaderTest {
protected:
    // The file is written under Documents and must open; its full path is returned.
    QString open(const QString& name, const QByteArray& text = "text") {
        const QString path = writeFile("Documents/" + name, text);
        EXPECT_EQ(w->openDocument(path, OpenOptions{}), OpenResult::Opened);
        return path;
    }
    // ASSERT_NE is allowed here because the helper returns void; a missing window ends the calling
    // test.
    void typeNotes(const QString& text) {
        w->BCToolbar_Pressed(w->BCToolbar(), w->TBNotes);
        ASSERT_NE(NotesWin::existing(), nullptr);
        QTest::keyClicks(NotesWin::existing()->NotesArea(), text);
    }
    // A document "a.txt" has its notes in "a.note"; every saved note ends with one added newline.
    QByteArray notes(const QString& file) const { return readFile(home() + "/Documents/Brindlecot/Notes/" + file); }
    bool hasNotes(const QString& file) const {
        return QFileInfo::exists(home() + "/Documents/Brindlecot/Notes/" + file);
    }
};
}  // namespace

TEST_F(FindNotesTest, NotesTypedForOneDocumentStayWithIt) {
    open("a.txt");
    typeNotes("about a");
    // Opening b closes a's notes window and saves it, and b gets no notes file of its own.
    open("b.txt");
    EXPECT_EQ(NotesWin::existing(), nullptr);
    EXPECT_EQ(notes("a.note"), "about a\n");
    EXPECT_FALSE(hasNotes("b.note"));

    // A new page closes the notes of the document it leaves.
    typeNotes("about b");
    // A new page has no name, so no bare ".note" may be written for it.
    w->BCToolbar_Pressed(w->BCToolbar(), w->TBNew);
    EXPECT_EQ(notes("b.note"), "about b\n");
    EXPECT_FALSE(hasNotes(".note"));

    // Quitting saves them too.
    open("c.txt");
    typeNotes("about c");
    w->close();
    // The close completes through the event loop, and settle lets it finish before the notes file
    // is read.
    TestSupport::settle();
    w = nullptr;
    EXPECT_EQ(notes("c.note"), "about c\n");
}

TEST_F(FindNotesTest, NotesThatCannotBeSavedStopTheActionThatClosesThem) {
    // Each action that closes the notes stops before it changes anything,
    // with one message and the notes still on screen; once they can be
    // saved, the same action goes through and saves them.
    const struct {
        const char* name;
        std::function<void()> act;
        std::function<bool()> happened;
    } actions[] = {
        {"Open",
         [&] {
             // The queued answer is what the Open dialog returns to _Open_Action.
             dialogs.openAnswers.push_back(home() + "/Documents/b.txt");
             w->_Open_Action();
         },
         [&] { return w->document().FileName == "b.txt"; }},
        {"Opening a given file (History entry, web page)",
         [&] { w->openDocument(home() + "/Documents/b.txt", OpenOptions{}); },
         [&] { return w->document().FileName == "b.txt"; }},
        {"New", [&] { w->BCToolbar_Pressed(w->BCToolbar(), w->TBNew); },
         [&] { return w->document().FileName.isEmpty() && w->TextDisplay()->document()->isEmpty(); }},
        {"Edit History", [&] { w->_OptionsHistory_Action(); }, [] { return HistoryWindow::existing() != nullptr; }},
        {"Quit", [&] { w->close(); }, [] { return SystemState::quitRequested(); }},
    };
    writeFile("Documents/b.txt", "text of b");
    for (const auto& a : actions) {
        // Each round gets a fresh window, because the previous round deletes its own at the end.
        w = Brindlecot::instance();
        w->history().Parent = w->HistoryMenu();
        open("a.txt");
        typeNotes("about a");
        // A file at Documents/Brindlecot keeps the Notes folder from being created, so the notes
        // save fails.
        writeFile("Documents/Brindlecot", "a file where the folder should be");
        dialogs.messages.clear();
        a.act();
        TestSupport::settle();
        EXPECT_EQ(dialogs.messages, QStringList{"Can't save notes. Unable to create folder."}) << a.name;
        ASSERT_NE(NotesWin::existing(), nullptr) << a.name;
        EXPECT_TRUE(NotesWin::existing()->isVisible()) << a.name;
        EXPECT_EQ(NotesWin::existing()->NotesArea()->toPlainText(), "about a") << a.name;
        ASSERT_EQ(Brindlecot::existing(), w) << a.name;
        // The blocked action must leave the document as it was: same name, title and text.
        EXPECT_FALSE(a.happened()) << a.name;
        EXPECT_EQ(w->document().FileName, "a.txt") << a.name;
        EXPECT_EQ(w->windowTitle(), "Brindlecot - a.txt") << a.name;
        EXPECT_EQ(w->TextDisplay()->document()->toPlainText(), "text") << a.name;

        // With the blocking file gone, the same action must run with no message and save a's
        // notes.
        QFile::remove(home() + "/Documents/Brindlecot");
        dialogs.messages.clear();
        a.act();
        TestSupport::settle();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << a.name << ": " << dialogs.messages.join("; ").toStdString();
        EXPECT_EQ(NotesWin::existing(), nullptr) << a.name;
        EXPECT_TRUE(a.happened()) << a.name;
        EXPECT_EQ(notes("a.note"), "about a\n") << a.name;
        EXPECT_FALSE(hasNotes("b.note")) << a.name;

        // The notes folder and history file are removed too, so the next action starts from the
        // same files.
        delete HistoryWindow::existing();
        delete Brindlecot::existing();
        TestSupport::settle();
        SystemState::resetQuitRequest();
        QDir(home() + "/Documents/Brindlecot").removeRecursively();
        QFile::remove(historyFile());
    }
    w = nullptr;
}

TEST_F(FindNotesTest, LogoutAndKillSaveTheNotesBeforeTheProgramQuits) {
    TerminationSignals::install();
    // SIGTERM and SIGHUP each get one round with their own document, named by the signal's number.
    for (const int signal : {SIGTERM, SIGHUP}) {
        w = Brindlecot::instance();
        const QString name = QString::number(signal);
        open(name + ".txt");
        typeNotes("typed before signal " + name);
        // Nothing is asked: there may be no one to answer.
        w->document().CheckForSave = true;
        ::raise(signal);
        // The quit is awaited by spinning the event loop for up to five seconds.
        EXPECT_TRUE(QTest::qWaitFor([] { return SystemState::quitRequested(); }, 5000)) << signal;
        EXPECT_EQ(notes(name + ".note"), "typed before signal " + name.toUtf8() + "\n");
        EXPECT_EQ(NotesWin::existing(), nullptr);
        SystemState::resetQuitRequest();
        delete Brindlecot::existing();
        TestSupport::settle();
    }
    w = nullptr;
}

namespace {
QString notesFolder(const QString& home) { return home + "/Documents/Brindlecot/Notes"; }

// The rescued notes, by file name, with what each holds.
QMap<QString, QByteArray> rescuedNotes() {
    QMap<QString, QByteArray> files;
    // Hidden and system files are listed too, so no rescue escapes the count; a file that cannot
    // be opened is still counted as "(unreadable)".
    const QDir folder(NotesWin::rescuedNotesFolder());
    for (const QString& name : folder.entryList(QDir::Files | QDir::System | QDir::Hidden)) {
        QFile file(folder.filePath(name));
        files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)"));
    }
    return files;
}

void signalAndWaitForQuit(int signal) {
    ::raise(signal);
    EXPECT_TRUE(QTest::qWaitFor([] { return SystemState::quitRequested(); }, 5000)) << signal;
}
}  // namespace

// Whichever way the notes' own file fails, a termination signal writes them
// to a new file that the one message names, and only then quits. A rescue
// replaces nothing, not even one made the same second for the same document.
TEST_F(FindNotesTest, TypedNotesThatTheirFileRefusesAreRescuedBeforeTheQuit) {
    TerminationSignals::install();
    struct Case {
        const char* name;
        std::function<void()> beforeNotesOpen;
        std::function<void()> afterTyping;
        const char* says;
    };
    // Each case breaks the notes' file in a different way: the notes file turned into a folder
    // after typing, the Notes folder replaced by a file, or a folder at a.note before the window
    // opens.
    const Case cases[] = {
        {"the notes file became a folder", [] {}, [&] { ASSERT_TRUE(QDir().mkpath(notesFolder(home()) + "/a.note")); },
         "Can't save notes. "},
        {"the Notes folder is a file", [] {},
         [&] {
             QDir(notesFolder(home())).removeRecursively();
             writeFile("Documents/Brindlecot/Notes", "not a folder");
         },
         "Can't save notes. Unable to create folder."},
        {"the notes file could not be read", [&] { ASSERT_TRUE(QDir().mkpath(notesFolder(home()) + "/a.note")); },
         [] {}, "could not be read"},
    };
    // All cases use a.txt, so every rescue starts with "a ", and before accumulates earlier
    // rescues to prove none is replaced.
    open("a.txt");
    QMap<QString, QByteArray> before;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.beforeNotesOpen();
        // ++n gives "notes 1", "notes 2" and "notes 3" for the three cases.
        const QString typed = QString("notes %1").arg(++n);
        typeNotes(typed);
        c.afterTyping();
        dialogs.messages.clear();

        // Odd n sends SIGTERM and even n sends SIGHUP, so cases one and three use SIGTERM and case
        // two uses SIGHUP.
        signalAndWaitForQuit(n % 2 ? SIGTERM : SIGHUP);

        const QMap<QString, QByteArray> after = rescuedNotes();
        // Exactly one new file appears per signal, and the loop below checks that each earlier one
        // keeps its bytes.
        ASSERT_EQ(after.size(), before.size() + 1);
        for (auto it = before.begin(); it != before.end(); ++it) EXPECT_EQ(after.value(it.key()), it.value());
        QString added;
        for (const QString& name : after.keys())
            if (!before.contains(name)) added = name;
        EXPECT_TRUE(added.startsWith("a ")) << added.toStdString();
        EXPECT_TRUE(added.endsWith(".note")) << added.toStdString();
        EXPECT_EQ(after.value(added), typed.toUtf8() + "\n");
        ASSERT_EQ(dialogs.messages.size(), 1);
        const QString message = dialogs.messages.first();
        EXPECT_TRUE(message.contains(c.says)) << message.toStdString();
        // No advice that the ending program leaves no time for.
        EXPECT_FALSE(message.contains("Move it away")) << message.toStdString();
        // The message quotes the rescue's full path: the folder, a slash, and the added file name.
        EXPECT_TRUE(message.contains("\"" + NotesWin::rescuedNotesFolder() + "/" + added + "\""))
            << message.toStdString();
        EXPECT_EQ(NotesWin::existing(), nullptr);

        before = after;
        SystemState::resetQuitRequest();
        // The Notes path is cleared whether it was left as a file or a folder.
        QFile::remove(notesFolder(home()));
        QDir(notesFolder(home())).removeRecursively();
    }
}

// When the rescue fails too, the signal leaves the program running with the
// notes on show; a later signal, once a file can take them, quits.
TEST_F(FindNotesTest, NotesThatNoFileTakesKeepTheProgramRunning) {
    TerminationSignals::install();
    open("a.txt");
    // Both the Notes folder and the rescue location are blocked by files, so no file can take the
    // notes.
    writeFile("Documents/Brindlecot/Notes", "not a folder");
    writeFile(".local/share/Brindlecot/Rescued notes", "not a folder either");
    typeNotes("only here");
    ::raise(SIGTERM);
    // The wait is for the message, not the quit, which must not come.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.messages.isEmpty(); }, 5000));
    TestSupport::settle();
    EXPECT_FALSE(SystemState::quitRequested());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().startsWith("Can't save notes. Unable to create folder.\nNor could they be"))
        << dialogs.messages.first().toStdString();
    ASSERT_NE(NotesWin::existing(), nullptr);
    EXPECT_TRUE(NotesWin::existing()->isVisible());
    EXPECT_EQ(NotesWin::existing()->NotesArea()->toPlainText(), "only here");
    EXPECT_TRUE(NotesWin::existing()->NotesSave);

    // Once the rescue location is free, a second signal rescues the notes and quits.
    QFile::remove(home() + "/.local/share/Brindlecot/Rescued notes");
    dialogs.messages.clear();
    signalAndWaitForQuit(SIGHUP);
    EXPECT_EQ(rescuedNotes().values(), QList<QByteArray>{"only here\n"});
    EXPECT_EQ(NotesWin::existing(), nullptr);
}

TEST_F(FindNotesTest, NewPageNotesGoWithThePageWhenItIsSaved) {
    w->BCToolbar_Pressed(w->BCToolbar(), w->TBNew);
    QTest::keyClicks(w->TextDisplay(), "page text");
    typeNotes("page notes");
    // The queued answer names the file that the save dialog for the new page returns.
    dialogs.saveAnswers.push_back(home() + "/Documents/chapter.txt");
    EXPECT_EQ(w->document().SaveText(), Document::SaveTextResult::Saved);
    // The page's notes move to the saved name; chapter.txt gives chapter.note.
    EXPECT_EQ(notes("chapter.note"), "page notes\n");
    EXPECT_FALSE(hasNotes(".note"));

    // Notes that cannot be saved then do not hold the saved page back: they
    // stay on screen, already the notes of the name it now has.
    w->BCToolbar_Pressed(w->BCToolbar(), w->TBNew);
    QTest::keyClicks(w->TextDisplay(), "more text");
    typeNotes("more notes");
    QDir(home() + "/Documents/Brindlecot").removeRecursively();
    writeFile("Documents/Brindlecot", "a file where the folder should be");
    dialogs.saveAnswers.push_back(home() + "/Documents/part.txt");
    // The page save still succeeds, and the notes failure gives only one message.
    EXPECT_EQ(w->document().SaveText(), Document::SaveTextResult::Saved);
    EXPECT_EQ(dialogs.messages, QStringList{"Can't save notes. Unable to create folder."});
    EXPECT_EQ(w->document().FileName, "part.txt");
    ASSERT_NE(NotesWin::existing(), nullptr);
    EXPECT_EQ(NotesWin::existing()->NotesArea()->toPlainText(), "more notes");
    QFile::remove(home() + "/Documents/Brindlecot");
    // With the blocking file gone, closeNotes returns true and writes part.note.
    EXPECT_TRUE(NotesWin::closeNotes());
    EXPECT_EQ(notes("part.note"), "more notes\n");
}

TEST_F(FindNotesTest, FindAndFindAgainFromTheMenus) {
    // In "one two\nthree two\ntwo", the second "two" spans 14 to 16 and the third starts at 18,
    // after the newline at 17.
    open("a.txt", "one two\nthree two\ntwo");
    // The selection is the phrase, and the search starts there.
    w->TextDisplay()->setSelStart(14);
    w->TextDisplay()->setSelLength(3);
    EXPECT_FALSE(w->_OptionsFind_Action());
    FindWindow* find = FindWindow::existing();
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->isVisible());
    EXPECT_EQ(find->Findtext()->text(), "two");
    // The search starts at the selection, so the first Find leaves it at 14.
    find->FindButton()->click();
    EXPECT_EQ(w->TextDisplay()->SelStart(), 14);
    find->CancelButton()->click();
    TestSupport::settle();

    // Find Again goes on past the current match and selects the "two" at 18, with no message and
    // the Find window hidden.
    EXPECT_FALSE(w->_FindAgain_Action());
    EXPECT_EQ(w->TextDisplay()->SelStart(), 18);
    EXPECT_EQ(w->TextDisplay()->SelLength(), 3);
    EXPECT_FALSE(FindWindow::existing()->isVisible());
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // Another document starts the search afresh from its top.
    open("b.txt", "two");
    // Opening another document clears the search phrase and its position.
    EXPECT_TRUE(Globaly::SearchTxt.isEmpty());
    EXPECT_EQ(Globaly::FoundPosition, 0);
}

TEST_F(FindNotesTest, SelectionStaysShownWhileAnotherWindowOfTheProgramHasTheFocus) {
    open("a.txt", "one two");
    auto highlight = [this] { return w->TextDisplay()->palette().color(QPalette::Inactive, QPalette::Highlight); };
    // The text area is focused first, so the focus-out events that follow change it from a focused
    // state.
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(w->TextDisplay(), &in);
    // Losing the focus to another window keeps the inactive highlight visible.
    QFocusEvent toWindow(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(w->TextDisplay(), &toWindow);
    EXPECT_NE(highlight(), QColor(Qt::transparent));
    // Losing it by Tab makes the inactive highlight transparent.
    QFocusEvent toList(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w->TextDisplay(), &toList);
    EXPECT_EQ(highlight(), QColor(Qt::transparent));
}
