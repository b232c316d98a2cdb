/*
 * Drives the notes window through a fake reader link. Each test sets a document name, opens the
 * window with open, and edits its text area by simulated keys or direct calls. It then closes the
 * window by one of several routes and checks the notes file under the test home and the messages
 * recorded in dialogs. Teardown deletes any window still open, so each test starts with none. The
 * tests cover notes shared by base name, what counts as an edit, removal of emptied notes, save
 * failures that keep the window, read limits on encoding and size, and carrying an unnamed page's
 * notes to a saved name.
 */
#include <gtest/gtest.h>

#include "AppTest.h"
#include "FakeReaderLink.h"
#include "NotesWin.h"
#include "SpellUnderliner.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>
#include <QPlainTextEdit>
#include <functional>

namespace {
// Fixture that adds a fake reader link, made anew for each test, and helpers to open and close the
// window and to build notes paths.
class NotesTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // A new link for each test, so a document name or view font set by one test never reaches
        // the next.
        reader = std::make_unique<FakeReaderLink>();
    }
    void TearDown() override {
        // Deleting a null pointer does nothing, so this is harmless when the test already closed
        // its window; it runs before the link is reset.
        delete NotesWin::existing();
        reader.reset();
        AppTest::TearDown();
    }

    // The name is set before showNotes because the notes file follows from it; for example
    // "story.rtf" opens story.note.
    NotesWin* open(const QString& documentName) {
        reader->document().FileName = documentName;
        NotesWin::showNotes();
        return NotesWin::existing();
    }
    // Closes by the named route: "Close" clicks the button, "Escape" presses Escape in the text
    // area, and any other string calls closeIfOpen. Because ASSERT_EQ in a helper returns only
    // from the helper, the calling test carries on after a failed close; the route name is added
    // to the failure output.
    void closeWith(const char* how) {
        NotesWin* w = NotesWin::existing();
        if (QByteArray(how) == "Close")
            w->Close()->click();
        else if (QByteArray(how) == "Escape")
            QTest::keyClick(w->NotesArea(), Qt::Key_Escape);
        else
            NotesWin::closeIfOpen();
        // The check comes after settle, so work that the close queued has run first.
        TestSupport::settle();
        ASSERT_EQ(NotesWin::existing(), nullptr) << how;
    }
    // For example, notes("a.note") is home() + "/Documents/Brindlecot/Notes/a.note", and notes("")
    // is that folder with a trailing slash.
    QString notes(const QString& file) const { return home() + "/Documents/Brindlecot/Notes/" + file; }

    std::unique_ptr<FakeReaderLink> reader;
};
}  // namespace

// story.final.txt and story.rtf both map to story.note, so the base name ends at the first dot.
// Each save ends with exactly one newline, and a visit that only reads or moves the cursor leaves
// the file as it was.
TEST_F(NotesTest, NotesComeBackPerDocumentWithoutGrowing) {
    NotesWin* w = open("story.final.txt");
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->NotesArea()->toPlainText().isEmpty());
    QTest::keyClicks(w->NotesArea(), "first");
    closeWith("Close");
    // Typed "first" is saved with one newline added.
    EXPECT_EQ(readFile(notes("story.note")), "first\n");

    // Another document of the same base name shares them; reading and
    // closing writes nothing, and saving again keeps one line ending.
    w = open("story.rtf");
    // The stored newline is not shown in the area.
    EXPECT_EQ(w->NotesArea()->toPlainText(), "first");
    // Loading a file does not set NotesSave.
    EXPECT_FALSE(w->NotesSave);
    // Ctrl+End moves to the end, so " more" is appended rather than put first.
    QTest::keyClick(w->NotesArea(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(w->NotesArea(), " more");
    closeWith("Escape");
    // The shown text had no newline, so this save gives "first more\n", not two newlines.
    EXPECT_EQ(readFile(notes("story.note")), "first more\n");
    w = open("story.rtf");
    // A cursor move is not an edit, so the file is unchanged.
    QTest::keyClick(w->NotesArea(), Qt::Key_Right);
    closeWith("closeIfOpen");
    EXPECT_EQ(readFile(notes("story.note")), "first more\n");

    // Names without a dot, new pages and names that begin with a dot.
    const struct {
        QString document, file;
    } names[] = {{"README", "README.note"}, {"", ".note"}, {".profile", ".note"}};
    for (const auto& n : names) {
        w = open(n.document);
        QTest::keyClicks(w->NotesArea(), "x");
        closeWith("Close");
        // Only existence is checked, since .note is written twice in this loop and its content
        // changes.
        EXPECT_TRUE(QFileInfo::exists(notes(n.file))) << n.file.toStdString();
    }
    // None of these saves produced a message.
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Loading an existing file is not an edit, but a paste or a cut made through the clipboard is, and
// each sets NotesSave.
TEST_F(NotesTest, LoadingIsNoEditButMouseEditsAre) {
    writeFile("Documents/Brindlecot/Notes/a.note", "kept");
    NotesWin* w = open("a.txt");
    EXPECT_EQ(w->NotesArea()->toPlainText(), "kept");
    closeWith("Close");
    // The file stays byte for byte without the newline a save would add, which shows nothing was
    // written.
    EXPECT_EQ(readFile(notes("a.note")), "kept");

    const struct {
        const char* name;
        std::function<void(QPlainTextEdit*)> edit;
        QByteArray saved;
    } edits[] = {
        {"paste",
         [](QPlainTextEdit* a) {
             // The cursor sits at the start after loading, so the paste gives "new kept".
             QApplication::clipboard()->setText("new ");
             a->paste();
         },
         "new kept\n"},
        {"cut",
         [](QPlainTextEdit* a) {
             // Selects the first character, so the cut removes the "k" of "kept" and leaves "ept".
             a->moveCursor(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
             a->cut();
         },
         "ept\n"},
    };
    for (const auto& e : edits) {
        // Each case starts from the same file, because the previous case's save changed it.
        writeFile("Documents/Brindlecot/Notes/a.note", "kept");
        w = open("a.txt");
        e.edit(w->NotesArea());
        EXPECT_TRUE(w->NotesSave) << e.name;
        closeWith("Close");
        EXPECT_EQ(readFile(notes("a.note")), e.saved) << e.name;
    }
}

// Notes emptied before closing delete their file. If the file could not be read at open, an area
// that ends empty leaves whatever is at the path alone.
TEST_F(NotesTest, EmptiedNotesRemoveTheFileUnlessItCouldNotBeRead) {
    writeFile("Documents/Brindlecot/Notes/a.note", "old\n");
    NotesWin* w = open("a.txt");
    w->NotesArea()->selectAll();
    QTest::keyClick(w->NotesArea(), Qt::Key_Delete);
    closeWith("Close");
    EXPECT_FALSE(QFileInfo::exists(notes("a.note")));

    // A notes "file" that cannot be read: reported, and left alone when
    // the area stays empty.
    QDir().mkpath(notes("b.note"));
    w = open("b.txt");
    EXPECT_EQ(dialogs.messages, QStringList{"Error accessing notes file."});
    EXPECT_TRUE(w->NotesArea()->toPlainText().isEmpty());
    QTest::keyClicks(w->NotesArea(), "x");
    // Typing and then erasing counts as an edit but leaves the area empty, the case that deletes a
    // file that was read.
    QTest::keyClick(w->NotesArea(), Qt::Key_Backspace);
    closeWith("Close");
    EXPECT_TRUE(QFileInfo(notes("b.note")).isDir());
    // Still one message: closing with empty notes reported nothing more.
    EXPECT_EQ(dialogs.messages.size(), 1);
}

// Pairs each of two save failures with each of four close routes. The first close returns false
// and leaves the window visible with its text and exactly one message. Once the cause is removed,
// the same route closes the window and saves.
TEST_F(NotesTest, NotesThatCannotBeSavedKeepTheirWindowWhoeverClosesIt) {
    // Each way the save can fail, tried with each way of closing: one
    // message, and the window stays with its text until the cause is gone.
    const struct {
        const char* name;
        std::function<void()> breakIt, mendIt;
        QString message;
    } failures[] = {
        {"Brindlecot is a file", [this] { writeFile("Documents/Brindlecot", "in the way"); },
         [this] { QFile::remove(home() + "/Documents/Brindlecot"); }, "Can't save notes. Unable to create folder."},
        {"the notes file is a folder", [this] { QDir().mkpath(notes("a.note")); },
         [this] { QDir().rmdir(notes("a.note")); }, "Can't save notes. \"" + notes("a.note") + "\" could not be read"},
    };
    // Each route returns whether the window went away; for the close box this is the value
    // returned by QWidget::close.
    const struct {
        const char* name;
        std::function<bool(NotesWin*)> close;
    } ways[] = {
        {"Close button", [](NotesWin* w) { return w->Close()->click(), NotesWin::existing() == nullptr; }},
        {"Escape", [](NotesWin* w) { return QTest::keyClick(w->NotesArea(), Qt::Key_Escape), !NotesWin::existing(); }},
        {"close box", [](NotesWin* w) { return w->close(); }},
        {"the reader", [](NotesWin*) { return NotesWin::closeNotes(); }},
    };
    for (const auto& f : failures) {
        for (const auto& way : ways) {
            // A label naming the failure and the route, added to every expectation.
            const std::string what = std::string(f.name) + ", " + way.name;
            f.breakIt();
            NotesWin* w = open("a.txt");
            // Cleared after open, so only messages from the failed close are counted.
            dialogs.messages.clear();
            QTest::keyClicks(w->NotesArea(), "kept");
            EXPECT_FALSE(way.close(w)) << what;
            TestSupport::settle();
            ASSERT_EQ(NotesWin::existing(), w) << what;
            EXPECT_TRUE(w->isVisible()) << what;
            EXPECT_EQ(w->NotesArea()->toPlainText(), "kept") << what;
            ASSERT_EQ(dialogs.messages.size(), 1) << what;
            EXPECT_TRUE(dialogs.messages.first().startsWith(f.message))
                << what << ": " << dialogs.messages.first().toStdString();
            // The window still holds "kept", so after the cause is removed the second close can
            // save it.
            f.mendIt();
            EXPECT_TRUE(way.close(w)) << what;
            TestSupport::settle();
            EXPECT_EQ(NotesWin::existing(), nullptr) << what;
            EXPECT_EQ(readFile(notes("a.note")), "kept\n") << what;
            // Removing the whole Brindlecot tree, the saved a.note included, makes each pairing
            // start without the folder.
            QDir(home() + "/Documents/Brindlecot").removeRecursively();
        }
    }
}

// Reading accepts text in an older 8-bit encoding and turns it into UTF-8 on save. It refuses
// pipes and files over the limit, and a refused file is never overwritten.
TEST_F(NotesTest, NotesAreReadAsSafelyAsTheText) {
    // Letters of an older encoding come back as they were and are saved as
    // UTF-8; bytes that were valid UTF-8 stay as they are.
    const struct {
        QByteArray stored;
        QString shown;
    } encodings[] = {
        {"caf\xe9 \x80 \x93q\x94\n", QString::fromUtf8("café € “q”")},
        {"caf\xc3\xa9\n", QString::fromUtf8("café")},
        {"cut \xc3", QString::fromUtf8("cut Ã")},
    };
    // For each row, the area shows the expected text and the save writes that text plus "!" and a
    // newline, in UTF-8.
    for (const auto& e : encodings) {
        writeFile("Documents/Brindlecot/Notes/a.note", e.stored);
        NotesWin* w = open("a.txt");
        EXPECT_EQ(w->NotesArea()->toPlainText(), e.shown) << e.stored.toStdString();
        QTest::keyClick(w->NotesArea(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(w->NotesArea(), "!");
        closeWith("Close");
        EXPECT_EQ(readFile(notes("a.note")), (e.shown + "!\n").toUtf8()) << e.stored.toStdString();
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("; ").toStdString();

    // Notes up to the size limit are read whole; a pipe (which would never
    // end) and a larger file are not read at all, and what was typed beside
    // them never replaces them.
    const qint64 limit = 8 * 1024 * 1024;
    // Each line is 63 'n' plus '\n', 64 bytes. Repeated limit / 64 = 131072 times, it fills the
    // file exactly to the 8 MiB limit.
    QByteArray line(63, 'n');
    line += '\n';
    writeFile("Documents/Brindlecot/Notes/large.note", line.repeated(limit / line.size()));
    NotesWin* w = open("large.txt");
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // A block count equal to the line count shows every line was read.
    EXPECT_EQ(w->NotesArea()->blockCount(), limit / line.size());
    closeWith("closeIfOpen");

    const QString fifo = notes("pipe.note");
    // A FIFO at the notes path; reading it would wait for a writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile tooLarge(writeFile("Documents/Brindlecot/Notes/huge.note", "x"));
    // QFile::resize pads the one-byte file to one byte over the limit.
    ASSERT_TRUE(tooLarge.resize(limit + 1));
    for (const QString& name : {QString("pipe.txt"), QString("huge.txt")}) {
        dialogs.messages.clear();
        w = open(name);
        EXPECT_EQ(dialogs.messages, QStringList{"Error accessing notes file."}) << name.toStdString();
        EXPECT_TRUE(w->NotesArea()->toPlainText().isEmpty());
        QTest::keyClicks(w->NotesArea(), "typed");
        // With typed text the save is refused too: closeNotes returns false, and a second message
        // follows the read error.
        EXPECT_FALSE(NotesWin::closeNotes());
        ASSERT_EQ(dialogs.messages.size(), 2);
        EXPECT_TRUE(dialogs.messages.last().startsWith("Can't save notes. ")) << dialogs.messages.last().toStdString();
        EXPECT_EQ(w->NotesArea()->toPlainText(), "typed");
        // Emptied, the notes let the window go and still leave the file alone.
        w->NotesArea()->clear();
        closeWith("Close");
    }
    // The pipe is not replaced by a regular file, and the large file keeps its padded size.
    EXPECT_FALSE(QFileInfo(fifo).isFile());
    EXPECT_EQ(QFileInfo(tooLarge.fileName()).size(), limit + 1);
}

// Setting the font size creates the window hidden, with the view's family and the requested pixel
// size. A later showNotes reuses that window without reloading.
TEST_F(NotesTest, SizeFromTheToolbarMakesTheWindowHiddenAndTheViewsFontOnOpening) {
    QFont font("Courier");
    font.setPixelSize(20);
    reader->view->setFont(font);
    reader->document().FileName = "a.txt";
    // Called before any window exists.
    NotesWin::setNotesAreaFontSize(26);
    NotesWin* w = NotesWin::existing();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->NotesArea()->font().pixelSize(), 26);
    EXPECT_EQ(w->NotesArea()->font().family(), QFont("Courier").family());
    // Shown again without reloading.
    w->NotesArea()->setPlainText("typed");
    NotesWin::showNotes();
    EXPECT_EQ(NotesWin::existing(), w);
    EXPECT_EQ(w->NotesArea()->toPlainText(), "typed");
}

TEST_F(NotesTest, NewPageNotesGoWithThePageSavedUnderAName) {
    NotesWin* w = open("");
    QTest::keyClicks(w->NotesArea(), "page");
    // The reader's name changes first, as after saving the page.
    reader->document().FileName = "chapter.txt";
    NotesWin::carryNewPageNotesTo("chapter.txt");
    closeWith("closeIfOpen");
    EXPECT_EQ(readFile(notes("chapter.note")), "page\n");
    EXPECT_FALSE(QFileInfo::exists(notes(".note")));

    // A document's notes stay its own.
    w = open("other.txt");
    QTest::keyClicks(w->NotesArea(), "other");
    // The open notes belong to other.txt, not to a new page, so they stay in other.note.
    NotesWin::carryNewPageNotesTo("chapter.txt");
    closeWith("closeIfOpen");
    EXPECT_EQ(readFile(notes("other.note")), "other\n");
    EXPECT_EQ(readFile(notes("chapter.note")), "page\n");
}

TEST_F(NotesTest, NewPageNotesNeverReplaceWhatIsKeptUnderTheSavedName) {
    // Whatever stands under the saved name's notes file stays as it was; the
    // page's notes then stay in its own notes file.
    const struct {
        const char* name;
        // make receives the full path; writeFile takes a path relative to home, hence mid() past
        // home and its slash.
        std::function<void(const QString&)> make;
    } kept[] = {
        {"notes of another document", [this](const QString& p) { writeFile(p.mid(home().size() + 1), "diary\n"); }},
        {"a folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }},
        {"a pipe", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); }},
        {"a link to nowhere", [](const QString& p) { ASSERT_TRUE(QFile::link("nowhere.note", p)); }},
    };
    for (const auto& k : kept) {
        // Each case starts from an empty Notes folder; notes("") is that folder itself.
        QDir(home() + "/Documents/Brindlecot").removeRecursively();
        ASSERT_TRUE(QDir().mkpath(notes("")));
        k.make(notes("diary.note"));
        // The kind of entry is recorded before the carry and compared with the kind after it.
        const QFileInfo before(notes("diary.note"));
        NotesWin* w = open("");
        QTest::keyClicks(w->NotesArea(), "page");
        reader->document().FileName = "diary.txt";
        NotesWin::carryNewPageNotesTo("diary.txt");
        closeWith("closeIfOpen");
        EXPECT_EQ(readFile(notes(".note")), "page\n") << k.name;
        const QFileInfo after(notes("diary.note"));
        EXPECT_EQ(after.isSymLink(), before.isSymLink()) << k.name;
        EXPECT_EQ(after.isDir(), before.isDir()) << k.name;
        EXPECT_EQ(after.isFile(), before.isFile()) << k.name;
        // Contents are compared only when a plain file was made.
        if (before.isFile() && !before.isSymLink()) {
            EXPECT_EQ(readFile(notes("diary.note")), "diary\n") << k.name;
        }
        EXPECT_TRUE(dialogs.messages.isEmpty()) << k.name;
    }
}

// With "the" and "cat" in the dictionary, only "catt" is underlined. It starts at index 4 and is 4
// characters long, hence {4, 4}.
TEST_F(NotesTest, MisspeltWordsInTheNotesAreUnderlined) {
    useDictionary("'", {"the", "cat"});
    NotesWin* w = open("a.txt");
    w->NotesArea()->setPlainText("the catt");
    auto* underliner = w->NotesArea()->findChild<SpellUnderliner*>();
    ASSERT_NE(underliner, nullptr);
    underliner->checkNow();
    EXPECT_EQ(underliner->underlined(), (QList<QPair<int, int>>{{4, 4}}));
}
