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
#include <QPushButton>
#include <QTest>

#include <QPlainTextEdit>
#include <csignal>

namespace {
class FindNotesTest : public ReaderTest {
protected:
    QString open(const QString& name, const QByteArray& text = "text") {
        const QString path = writeFile("Documents/" + name, text);
        EXPECT_EQ(w->openDocument(path, OpenOptions{}), OpenResult::Opened);
        return path;
    }
    void typeNotes(const QString& text) {
        w->BCToolbar_Pressed(w->BCToolbar(), w->TBNotes);
        ASSERT_NE(NotesWin::existing(), nullptr);
        QTest::keyClicks(NotesWin::existing()->NotesArea(), text);
    }
    QByteArray notes(const QString& file) const { return readFile(home() + "/Documents/Brindlecot/Notes/" + file); }
    bool hasNotes(const QString& file) const {
        return QFileInfo::exists(home() + "/Documents/Brindlecot/Notes/" + file);
    }
};
}  // namespace

TEST_F(FindNotesTest, NotesTypedForOneDocumentStayWithIt) {
    open("a.txt");
    typeNotes("about a");
    open("b.txt");
    EXPECT_EQ(NotesWin::existing(), nullptr);
    EXPECT_EQ(notes("a.note"), "about a\n");
    EXPECT_FALSE(hasNotes("b.note"));

    // A new page closes the notes of the document it leaves.
    typeNotes("about b");
    w->BCToolbar_Pressed(w->BCToolbar(), w->TBNew);
    EXPECT_EQ(notes("b.note"), "about b\n");
    EXPECT_FALSE(hasNotes(".note"));

    // Quitting saves them too.
    open("c.txt");
    typeNotes("about c");
    w->close();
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
        w = Brindlecot::instance();
        w->history().Parent = w->HistoryMenu();
        open("a.txt");
        typeNotes("about a");
        writeFile("Documents/Brindlecot", "a file where the folder should be");
        dialogs.messages.clear();
        a.act();
        TestSupport::settle();
        EXPECT_EQ(dialogs.messages, QStringList{"Can't save notes. Unable to create folder."}) << a.name;
        ASSERT_NE(NotesWin::existing(), nullptr) << a.name;
        EXPECT_TRUE(NotesWin::existing()->isVisible()) << a.name;
        EXPECT_EQ(NotesWin::existing()->NotesArea()->toPlainText(), "about a") << a.name;
        ASSERT_EQ(Brindlecot::existing(), w) << a.name;
        EXPECT_FALSE(a.happened()) << a.name;
        EXPECT_EQ(w->document().FileName, "a.txt") << a.name;
        EXPECT_EQ(w->windowTitle(), "Brindlecot - a.txt") << a.name;
        EXPECT_EQ(w->TextDisplay()->document()->toPlainText(), "text") << a.name;

        QFile::remove(home() + "/Documents/Brindlecot");
        dialogs.messages.clear();
        a.act();
        TestSupport::settle();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << a.name << ": " << dialogs.messages.join("; ").toStdString();
        EXPECT_EQ(NotesWin::existing(), nullptr) << a.name;
        EXPECT_TRUE(a.happened()) << a.name;
        EXPECT_EQ(notes("a.note"), "about a\n") << a.name;
        EXPECT_FALSE(hasNotes("b.note")) << a.name;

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
    for (const int signal : {SIGTERM, SIGHUP}) {
        w = Brindlecot::instance();
        const QString name = QString::number(signal);
        open(name + ".txt");
        typeNotes("typed before signal " + name);
        // Nothing is asked: there may be no one to answer.
        w->document().CheckForSave = true;
        ::raise(signal);
        EXPECT_TRUE(QTest::qWaitFor([] { return SystemState::quitRequested(); }, 5000)) << signal;
        EXPECT_EQ(notes(name + ".note"), "typed before signal " + name.toUtf8() + "\n");
        EXPECT_EQ(NotesWin::existing(), nullptr);
        SystemState::resetQuitRequest();
        delete Brindlecot::existing();
        TestSupport::settle();
    }
    w = nullptr;
}

TEST_F(FindNotesTest, NewPageNotesGoWithThePageWhenItIsSaved) {
    w->BCToolbar_Pressed(w->BCToolbar(), w->TBNew);
    QTest::keyClicks(w->TextDisplay(), "page text");
    typeNotes("page notes");
    dialogs.saveAnswers.push_back(home() + "/Documents/chapter.txt");
    EXPECT_EQ(w->document().SaveText(), Document::SaveTextResult::Saved);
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
    EXPECT_EQ(w->document().SaveText(), Document::SaveTextResult::Saved);
    EXPECT_EQ(dialogs.messages, QStringList{"Can't save notes. Unable to create folder."});
    EXPECT_EQ(w->document().FileName, "part.txt");
    ASSERT_NE(NotesWin::existing(), nullptr);
    EXPECT_EQ(NotesWin::existing()->NotesArea()->toPlainText(), "more notes");
    QFile::remove(home() + "/Documents/Brindlecot");
    EXPECT_TRUE(NotesWin::closeNotes());
    EXPECT_EQ(notes("part.note"), "more notes\n");
}

TEST_F(FindNotesTest, FindAndFindAgainFromTheMenus) {
    open("a.txt", "one two\nthree two\ntwo");
    // The selection is the phrase, and the search starts there.
    w->TextDisplay()->setSelStart(14);
    w->TextDisplay()->setSelLength(3);
    EXPECT_FALSE(w->_OptionsFind_Action());
    FindWindow* find = FindWindow::existing();
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->isVisible());
    EXPECT_EQ(find->Findtext()->text(), "two");
    find->FindButton()->click();
    EXPECT_EQ(w->TextDisplay()->SelStart(), 14);
    find->CancelButton()->click();
    TestSupport::settle();

    EXPECT_FALSE(w->_FindAgain_Action());
    EXPECT_EQ(w->TextDisplay()->SelStart(), 18);
    EXPECT_EQ(w->TextDisplay()->SelLength(), 3);
    EXPECT_FALSE(FindWindow::existing()->isVisible());
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // Another document starts the search afresh from its top.
    open("b.txt", "two");
    EXPECT_TRUE(Globaly::SearchTxt.isEmpty());
    EXPECT_EQ(Globaly::FoundPosition, 0);
}

TEST_F(FindNotesTest, SelectionStaysShownWhileAnotherWindowOfTheProgramHasTheFocus) {
    open("a.txt", "one two");
    auto highlight = [this] { return w->TextDisplay()->palette().color(QPalette::Inactive, QPalette::Highlight); };
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(w->TextDisplay(), &in);
    QFocusEvent toWindow(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(w->TextDisplay(), &toWindow);
    EXPECT_NE(highlight(), QColor(Qt::transparent));
    QFocusEvent toList(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w->TextDisplay(), &toList);
    EXPECT_EQ(highlight(), QColor(Qt::transparent));
}
