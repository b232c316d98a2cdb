/*
 * Tests each user save on a disk with room for only a few bytes. The fixture opens
 * Documents/doc.txt and knows the paths of its sections (.brc) and notes files. onAFullDisk runs
 * an action while a FullDisk of 8 is in scope and requires exactly one "File too large" message.
 * Each test then checks that the old file keeps its bytes, that no extra file is left, and that
 * the unsaved work stays marked and on show. A final save made with room must succeed.
 */
#include "ReaderFixture.h"

#include "FileSizeLimit.h"
#include "NotesWin.h"
#include "SystemState.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

// A full disk under each save a user makes: the save says that it failed
// and why, the file it would have replaced keeps its bytes, and what was to
// be saved stays unsaved and on show, so that it can be saved once there is
// room.
namespace {
class FullDiskTest : public ReaderTest {
protected:
    QString documentPath() const { return home() + "/Documents/doc.txt"; }
    QString sectionsFile() const { return home() + "/Documents/Brindlecot/Sections/doc.brc"; }
    QString notesFile() const { return home() + "/Documents/Brindlecot/Notes/doc.note"; }

    void openDocument() {
        writeFile("Documents/doc.txt", "the document's text\nsecond line\n");
        ASSERT_EQ(w->openDocument(documentPath(), OpenOptions{}), OpenResult::Opened);
    }
    // Runs `act` with no room on the disk for more than a few bytes.
    void onAFullDisk(const std::function<void()>& act) {
        dialogs.messages.clear();
        {
            // The disk is full only inside this block, and settle runs inside it so that deferred
            // work also meets the full disk.
            FullDisk disk(8);
            ASSERT_TRUE(disk.active());
            act();
            TestSupport::settle();
        }
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messages.join("; ").toStdString();
        EXPECT_TRUE(dialogs.messages.first().contains("File too large")) << dialogs.messages.first().toStdString();
        dialogs.messages.clear();
    }
    // In "the document's text\nsecond line\n" the newline is at 19, so characters 20 to 26 select
    // "second" for the new section.
    void addSection() {
        QTextCursor c(w->TextDisplay()->document());
        c.setPosition(20);
        c.setPosition(26, QTextCursor::KeepAnchor);
        w->TextDisplay()->setTextCursor(c);
        w->AutoBookmark()->choose();
    }
};
}  // namespace

TEST_F(FullDiskTest, TheTextStaysEditedAndNoFileLosesItsText) {
    openDocument();
    // Pressing the lock button unlocks the text, so the typing below is an edit.
    w->BCToolbar_Pressed(w->BCToolbar(), w->TBLock);
    // Typing starts at the cursor at position 0, so "typed " comes before the old text.
    QTest::keyClicks(w->TextDisplay(), "typed ");
    ASSERT_TRUE(Globaly::EditMode);
    const QByteArray old = readFile(documentPath());
    // Over the document itself, and under a new name.
    for (const QString& path : {documentPath(), home() + "/Documents/new name.txt"}) {
        SCOPED_TRACE(path.toStdString());
        onAFullDisk([&] {
            dialogs.saveAnswers.push_back(path);
            w->BCToolbar_Pressed(w->BCToolbar(), w->TBSave);
        });
        EXPECT_EQ(readFile(documentPath()), old);
        EXPECT_FALSE(QFileInfo::exists(home() + "/Documents/new name.txt"));
        // Only doc.txt may remain in Documents, not even a hidden partial file.
        EXPECT_EQ(QDir(home() + "/Documents").entryList(QDir::Files | QDir::Hidden), QStringList{"doc.txt"});
        EXPECT_EQ(w->TextDisplay()->Text(), "typed the document's text\nsecond line");
        EXPECT_TRUE(Globaly::EditMode && w->document().CheckForSave && w->TBSave->Enabled() && w->Save()->Enabled());
        EXPECT_EQ(w->windowTitle(), "Brindlecot - doc.txt");
    }
    // With room again the save succeeds, and the file gains the trailing newline that the display
    // leaves out.
    dialogs.saveAnswers.push_back(documentPath());
    w->BCToolbar_Pressed(w->BCToolbar(), w->TBSave);
    EXPECT_EQ(readFile(documentPath()), "typed the document's text\nsecond line\n");
}

TEST_F(FullDiskTest, SectionsStayUnsavedAndTheirFileKeepsTheOldOnes) {
    openDocument();
    addSection();
    // This first save, made with room, gives the sections file its one-section content.
    w->BCToolbar_Pressed(w->BCToolbar(), w->TBSave);
    const QByteArray one = readFile(sectionsFile());
    ASSERT_FALSE(one.isEmpty());
    // A second section is added and marked as changed, so that the blocked saves have something to
    // lose.
    addSection();
    Globaly::bookmarkchange = true;
    const struct {
        const char* name;
        std::function<void()> save;
    } saves[] = {
        {"Save button", [&] { w->BCToolbar_Pressed(w->BCToolbar(), w->TBSave); }},
        {"Save menu item", [&] { w->Save()->choose(); }},
    };
    for (const auto& s : saves) {
        SCOPED_TRACE(s.name);
        onAFullDisk(s.save);
        EXPECT_EQ(readFile(sectionsFile()), one);
        EXPECT_EQ(QDir(QFileInfo(sectionsFile()).path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"doc.brc"});
        // Both sections stay listed although only one is on disk.
        EXPECT_EQ(w->TesselListBox()->RowCount(), 2);
        EXPECT_TRUE(w->document().CheckForSave && Globaly::bookmarkchange && w->TBSave->Enabled());
    }
    w->BCToolbar_Pressed(w->BCToolbar(), w->TBSave);
    // A save made with room writes both sections, so the file grows.
    EXPECT_GT(readFile(sectionsFile()).size(), one.size());
}

TEST_F(FullDiskTest, NotesStayInTheirWindowAndTheirFileKeepsTheOldOnes) {
    // Each round starts from these old notes, and the end of each round restores them.
    writeFile("Documents/Brindlecot/Notes/doc.note", "the old notes\n");
    const struct {
        const char* name;
        std::function<void()> close;
    } closings[] = {
        {"Close button", [] { NotesWin::existing()->Close()->click(); }},
        {"quitting", [&] { w->close(); }},
        {"opening another document", [&] { w->openDocument(documentPath(), OpenOptions{}); }},
    };
    openDocument();
    for (const auto& c : closings) {
        SCOPED_TRACE(c.name);
        w->BCToolbar_Pressed(w->BCToolbar(), w->TBNotes);
        ASSERT_NE(NotesWin::existing(), nullptr);
        // "new " is typed at the start, so the window holds "new the old notes".
        QTest::keyClicks(NotesWin::existing()->NotesArea(), "new ");
        onAFullDisk(c.close);
        EXPECT_EQ(readFile(notesFile()), "the old notes\n");
        ASSERT_NE(NotesWin::existing(), nullptr);
        EXPECT_TRUE(NotesWin::existing()->isVisible());
        EXPECT_EQ(NotesWin::existing()->NotesArea()->toPlainText(), "new the old notes");
        // A notes save that fails keeps the program from quitting, and the window stays open.
        EXPECT_FALSE(SystemState::quitRequested());
        ASSERT_EQ(Brindlecot::existing(), w);

        // Once the full disk is gone, the Close button saves the notes and closes the window.
        NotesWin::existing()->Close()->click();
        TestSupport::settle();
        EXPECT_EQ(NotesWin::existing(), nullptr);
        EXPECT_EQ(readFile(notesFile()), "new the old notes\n");
        writeFile("Documents/Brindlecot/Notes/doc.note", "the old notes\n");
    }
}
