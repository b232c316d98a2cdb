#include <gtest/gtest.h>

#include "AppTest.h"
#include "FakeReaderLink.h"
#include "NotesWin.h"
#include "SpellUnderliner.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {
class NotesTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        reader = std::make_unique<FakeReaderLink>();
    }
    void TearDown() override {
        delete NotesWin::existing();
        reader.reset();
        AppTest::TearDown();
    }

    NotesWin* open(const QString& documentName) {
        reader->name = documentName;
        NotesWin::showNotes();
        return NotesWin::existing();
    }
    void closeWith(const char* how) {
        NotesWin* w = NotesWin::existing();
        if (QByteArray(how) == "Close")
            w->Close()->click();
        else if (QByteArray(how) == "Escape")
            QTest::keyClick(w->NotesArea(), Qt::Key_Escape);
        else
            NotesWin::closeIfOpen();
        TestSupport::settle();
        ASSERT_EQ(NotesWin::existing(), nullptr) << how;
    }
    QString notes(const QString& file) const { return home() + "/Documents/Brindlecot/Notes/" + file; }

    std::unique_ptr<FakeReaderLink> reader;
};
}  // namespace

TEST_F(NotesTest, NotesComeBackPerDocumentWithoutGrowing) {
    NotesWin* w = open("story.final.txt");
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->NotesArea()->toPlainText().isEmpty());
    QTest::keyClicks(w->NotesArea(), "first");
    closeWith("Close");
    EXPECT_EQ(readFile(notes("story.note")), "first\n");

    // Another document of the same base name shares them; reading and
    // closing writes nothing, and saving again keeps one line ending.
    w = open("story.rtf");
    EXPECT_EQ(w->NotesArea()->toPlainText(), "first");
    EXPECT_FALSE(w->NotesSave);
    QTest::keyClick(w->NotesArea(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(w->NotesArea(), " more");
    closeWith("Escape");
    EXPECT_EQ(readFile(notes("story.note")), "first more\n");
    w = open("story.rtf");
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
        EXPECT_TRUE(QFileInfo::exists(notes(n.file))) << n.file.toStdString();
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(NotesTest, LoadingIsNoEditButMouseEditsAre) {
    writeFile("Documents/Brindlecot/Notes/a.note", "kept");
    NotesWin* w = open("a.txt");
    EXPECT_EQ(w->NotesArea()->toPlainText(), "kept");
    closeWith("Close");
    EXPECT_EQ(readFile(notes("a.note")), "kept");

    const struct {
        const char* name;
        std::function<void(QTextEdit*)> edit;
        QByteArray saved;
    } edits[] = {
        {"paste",
         [](QTextEdit* a) {
             QApplication::clipboard()->setText("new ");
             a->paste();
         },
         "new kept\n"},
        {"cut",
         [](QTextEdit* a) {
             a->moveCursor(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
             a->cut();
         },
         "ept\n"},
    };
    for (const auto& e : edits) {
        writeFile("Documents/Brindlecot/Notes/a.note", "kept");
        w = open("a.txt");
        e.edit(w->NotesArea());
        EXPECT_TRUE(w->NotesSave) << e.name;
        closeWith("Close");
        EXPECT_EQ(readFile(notes("a.note")), e.saved) << e.name;
    }
}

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
    QTest::keyClick(w->NotesArea(), Qt::Key_Backspace);
    closeWith("Close");
    EXPECT_TRUE(QFileInfo(notes("b.note")).isDir());
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST_F(NotesTest, NotesFolderThatCannotBeMadeIsReportedFromClosingAndFromClose) {
    writeFile("Documents/Brindlecot", "a file where the folder should be");
    NotesWin* w = open("a.txt");
    QTest::keyClicks(w->NotesArea(), "lost");
    closeWith("Close");
    EXPECT_EQ(dialogs.messages, QStringList(2, "Can't save notes. Unable to create folder."));
}

TEST_F(NotesTest, SizeFromTheToolbarMakesTheWindowHiddenAndTheViewsFontOnOpening) {
    QFont font("Courier");
    font.setPixelSize(20);
    reader->view->setFont(font);
    reader->name = "a.txt";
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
    reader->name = "chapter.txt";
    NotesWin::carryNewPageNotesTo("chapter.txt");
    closeWith("closeIfOpen");
    EXPECT_EQ(readFile(notes("chapter.note")), "page\n");
    EXPECT_FALSE(QFileInfo::exists(notes(".note")));

    // A document's notes stay its own.
    w = open("other.txt");
    QTest::keyClicks(w->NotesArea(), "other");
    NotesWin::carryNewPageNotesTo("chapter.txt");
    closeWith("closeIfOpen");
    EXPECT_EQ(readFile(notes("other.note")), "other\n");
    EXPECT_EQ(readFile(notes("chapter.note")), "page\n");
}

TEST_F(NotesTest, MisspeltWordsInTheNotesAreUnderlined) {
    useDictionary("'", {"the", "cat"});
    NotesWin* w = open("a.txt");
    w->NotesArea()->setPlainText("the catt");
    auto* underliner = w->NotesArea()->findChild<SpellUnderliner*>();
    ASSERT_NE(underliner, nullptr);
    underliner->checkNow();
    EXPECT_EQ(underliner->underlined(), (QList<QPair<int, int>>{{4, 4}}));
}
