/*
 * Tests opening a document from the open dialog (OpenIt, openDocument with an empty path), from a
 * given path (GetTextFile) and from a history entry. It checks the state a successful open resets,
 * and checks that a failed open leaves the shown document, its sections and its lock exactly as
 * they were. Helpers build the expected history file bytes, make a regular file this process
 * cannot read, and make long text. Further tests cover the quit path when there is no history
 * menu, and the order of repaint, wait cursor and text load.
 */
#include "ReaderFixture.h"

#include "BinaryFile.h"
#include "Errors.h"
#include "MenuModel.h"
#include "OpenRecentMenuItem.h"
#include "SystemState.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <iostream>

using OpeningTest = ReaderTest;

namespace {
// One history record: an int32 byte count of the encoded path, followed by those bytes.
QByteArray record(const QString& path) {
    const QByteArray data = QFile::encodeName(path);
    BinaryWriter writer;
    writer.writeInt32(static_cast<std::int32_t>(data.size()));
    writer.writeBytes(data);
    return writer.data();
}
// A regular file at `path` that this process cannot read. Root reads past
// permission bits, so for root it is a link to a kernel setting that can
// only be written. False where neither can be had.
bool makeUnreadable(const QString& path) {
    // For a non-root user, writes seven bytes and then keeps only the owner-write permission, so
    // the file can no longer be read.
    if (::geteuid() != 0) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("private") != 7) return false;
        file.close();
        return QFile::setPermissions(path, QFile::WriteOwner);
    }
    const QString setting = "/proc/sys/vm/drop_caches";
    // Gives up if the setting is missing or can be opened for reading, since a link to it would
    // then not be unreadable.
    if (!QFileInfo(setting).isFile() || QFile(setting).open(QIODevice::ReadOnly)) return false;
    return QFile::link(setting, path);
}
// Short ASCII lines, `size` bytes in all.
QByteArray lines(int size) { return QByteArray("0123456789abcde\n").repeated(size / 16 + 1).left(size); }
}  // namespace

// Starts from an edited, unlocked document with a search text, a section row and toolbar states
// set. A successful open must reset all of them.
TEST_F(OpeningTest, OpenFromTheDialogShowsTheDocumentLockedAndEntersTheHistory) {
    const QString path = writeFile("Documents/report.final.txt", "Hello\nworld");
    // A document with unsaved edits, unlocked, and a section list in use.
    w->ChangeLock("unlocked");
    w->document().CheckForSave = true;
    Globaly::EditMode = Globaly::UnlockedMode = Globaly::NewPage = true;
    Globaly::SearchTxt = "old";
    w->TBSave->setEnabled(true);
    w->TBAdd->setEnabled(true);
    w->TBNotes->setEnabled(false);
    w->TesselListBox()->AddRow("Chapter");
    w->TesselListBox()->setEnabled(true);

    dialogs.openAnswers.push_back(path);
    w->OpenIt();

    // The open dialog starts in the Documents folder under home().
    EXPECT_EQ(dialogs.openStartFolder, home() + "/Documents");
    EXPECT_FALSE(dialogs.openFilters.isEmpty());
    EXPECT_EQ(w->TextDisplay()->Text(), "Hello\nworld");
    EXPECT_EQ(w->windowTitle(), "Brindlecot - report.final.txt");
    EXPECT_EQ(w->document().FileName, "report.final.txt");
    // Only the last suffix counts: "report.final.txt" gives ".txt".
    EXPECT_EQ(w->document().file_Ext, ".txt");
    EXPECT_TRUE(w->TextDisplay()->isReadOnly());
    EXPECT_EQ(w->TBLock->Caption(), "Locked");
    EXPECT_FALSE(Globaly::EditMode || Globaly::UnlockedMode || Globaly::NewPage || Globaly::LoadingFile);
    EXPECT_FALSE(w->document().CheckForSave);
    EXPECT_FALSE(Globaly::Ok);
    EXPECT_TRUE(Globaly::SearchTxt.isEmpty());
    EXPECT_FALSE(w->TBSave->Enabled());
    EXPECT_FALSE(w->TBAdd->Enabled());
    EXPECT_TRUE(w->TBNotes->Enabled());
    EXPECT_EQ(w->TesselListBox()->RowCount(), 0);
    EXPECT_EQ(w->TextDisplay()->palette().color(QPalette::Text), QColor(Qt::black));

    EXPECT_EQ(w->history().HistoryLocation, QStringList{path});
    ASSERT_EQ(w->history().Parent->Count(), 1);
    EXPECT_EQ(w->history().Parent->Child(0)->Text(), "report.final.txt");
    // The history file holds exactly one record for the opened path.
    EXPECT_EQ(readFile(historyFile()), record(path));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// An empty dialog answer is a cancel. openDocument returns NotOpened and does not even create the
// history file.
TEST_F(OpeningTest, CancelledDialogChangesNothing) {
    w->TextDisplay()->setText("kept");
    w->setWindowTitle("Brindlecot - kept.txt");
    dialogs.openAnswers.push_back("");
    EXPECT_EQ(w->openDocument(QString(), OpenOptions{}), OpenResult::NotOpened);
    EXPECT_EQ(w->TextDisplay()->Text(), "kept");
    EXPECT_EQ(w->windowTitle(), "Brindlecot - kept.txt");
    EXPECT_TRUE(w->history().HistoryLocation.isEmpty());
    EXPECT_FALSE(QFile::exists(historyFile()));
}

// Six bad files × three ways of opening, so 18 runs, unless the unreadable case is skipped.
TEST_F(OpeningTest, FilesThatCannotBeReadLeaveTheShownDocumentAsItWas) {
    enum Kind { Missing, Folder, Pipe, Unreadable };
    enum Way { Given, Chosen, HistoryEntry };
    struct Case {
        const char* name;
        Kind kind;
    };
    // A pipe would block the window until a writer came, as a plain or a
    // converted name alike; a folder has no text.
    const Case cases[] = {
        {"gone.txt", Missing}, {"folder.txt", Folder}, {"folder.doc", Folder},
        {"pipe.txt", Pipe},    {"pipe.doc", Pipe},     {"unreadable.txt", Unreadable},
    };
    const QString shown = writeFile("Documents/kept.txt", "kept");
    for (const Case& c : cases) {
        for (Way way : {Given, Chosen, HistoryEntry}) {
            const std::string what = std::string(c.name) + " way " + std::to_string(way);
            const QString path = home() + "/Documents/" + c.name;
            // Clears whatever an earlier run left at this path, whether a file or a folder.
            QFile::remove(path);
            QDir(path).removeRecursively();
            w->history().HistoryLocation.clear();
            while (w->history().Parent->Count() > 0) w->history().Parent->remove(0);
            // The entry was a document once; its file has been replaced since.
            if (way == HistoryEntry) w->history().AddToHistory(writeFile(QString("Documents/") + c.name, "once"));
            // For HistoryEntry, the entry was added while a real file stood here. That file is now
            // removed so the bad kind can take its place.
            QFile::remove(path);
            if (c.kind == Folder) {
                ASSERT_TRUE(QDir().mkpath(path));
            } else if (c.kind == Pipe) {
                ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            } else if (c.kind == Unreadable && !makeUnreadable(path)) {
                // Reports the skip and continues, rather than ending the test, so the other runs
                // still take place.
                std::cout << "[ SKIPPED  ] " << what << ": no file here that this user cannot read\n";
                continue;
            }
            // Reshows kept.txt with one enabled section row, unlocked, so the checks below can
            // show that a failure changed none of it.
            ASSERT_TRUE(w->document().GetTextFile(shown));
            w->TesselListBox()->AddRow("Chapter");
            w->TesselListBox()->setEnabled(true);
            w->ChangeLock("unlocked");
            dialogs.messages.clear();

            bool opened = true;
            if (way == Given) {
                opened = w->document().GetTextFile(path);
            } else if (way == Chosen) {
                dialogs.openAnswers.push_back(path);
                opened = w->openDocument(QString(), OpenOptions{}) != OpenResult::NotOpened;
            } else {
                opened = qobject_cast<OpenRecentMenuItem*>(w->history().Parent->Child(0))->Event_MenuItemSelected();
            }

            EXPECT_FALSE(opened) << what;
            ASSERT_EQ(dialogs.messages.size(), 1) << what;
            // A missing file gets its own message. Every other kind gets a message quoting the
            // path.
            if (c.kind == Missing)
                EXPECT_TRUE(dialogs.messages[0].startsWith("I can not find the file")) << what;
            else
                EXPECT_TRUE(dialogs.messages[0].contains("\"" + path + "\"")) << what;
            EXPECT_EQ(w->TextDisplay()->Text(), "kept") << what;
            EXPECT_EQ(w->windowTitle(), "Brindlecot - kept.txt") << what;
            EXPECT_EQ(w->document().FileName, "kept.txt") << what;
            EXPECT_EQ(w->TesselListBox()->RowCount(), 1) << what;
            EXPECT_TRUE(w->TesselListBox()->isEnabled()) << what;
            EXPECT_FALSE(w->TextDisplay()->isReadOnly()) << what;
            // A chosen file that cannot be read joins no history.
            EXPECT_EQ(w->history().HistoryLocation.size(), way == HistoryEntry ? 1 : 0) << what;
            EXPECT_FALSE(Globaly::LoadingFile) << what;
        }
    }
}

// Without a history menu, opening reports "Nil object in GetTextFile", flags a quit and throws
// QuitRequest.
TEST_F(OpeningTest, AnErrorWithoutHistoryMenuEndsTheProgram) {
    w->history().Parent = nullptr;
    dialogs.openAnswers.push_back(writeFile("Documents/a.txt", "a"));
    EXPECT_THROW(w->openDocument(QString(), OpenOptions{}), QuitRequest);
    EXPECT_EQ(dialogs.messages, QStringList{"Nil object in GetTextFile"});
    EXPECT_TRUE(SystemState::quitRequested());
}

// What the open dialog leaves on the screen must be painted over before a
// large text holds the window busy, and the wait cursor must show by then.
TEST_F(OpeningTest, TheScreenCatchesUpAndTheWaitCursorShowsBeforeTheTextLoads) {
    // The probe widget counts its paints. The textChanged handler records the count and the cursor
    // shape at the moment the text arrives.
    struct Probe : QWidget {
        int paints = 0;
        void paintEvent(QPaintEvent*) override { ++paints; }
    } probe;
    probe.show();
    TestSupport::settle();
    int paintsAtLoad = -1;
    bool waitingAtLoad = false;
    QObject::connect(w->TextDisplay(), &QPlainTextEdit::textChanged, &probe, [&] {
        // The display is cleared before the read. That empty change is ignored.
        if (!w->TextDisplay()->hasText()) return;  // the clearing before the read
        paintsAtLoad = probe.paints;
        const QCursor* cursor = QGuiApplication::overrideCursor();
        waitingAtLoad = cursor && cursor->shape() == Qt::WaitCursor;
    });
    // 4096 bytes of 16-byte lines: the pattern repeats 257 times and is cut back to 4096.
    const QString path = writeFile("Documents/big.txt", lines(4096));
    dialogs.openAnswers.push_back(path);
    const int paintsBefore = probe.paints;
    // The probe's pending repaint must be done before the text is set, so paintsAtLoad must exceed
    // paintsBefore.
    probe.update();  // a part of the screen owed a repaint when the dialog answers
    w->OpenIt();
    EXPECT_GT(paintsAtLoad, paintsBefore);
    EXPECT_TRUE(waitingAtLoad);
    // The wait cursor is removed again once the load is done.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
