/*
 * Tests the recent-files history. History keeps a list of paths, writes it to a file of records (a
 * 32-bit length, then the path's encoded bytes) and mirrors each path as an OpenRecentMenuItem in
 * the menu bar's History menu. The fixture builds a fresh History over that menu before each test
 * and destroys it after, and the helpers at the top build the exact file bytes the tests compare
 * against. HistorySheetTest adds a FakeReaderLink that stands for the main window and drives
 * HistoryWindow. A removal there passes through that link's save protocol before the list, menu
 * and file change.
 */
#include "App.h"
#include "AppTest.h"
#include "BinaryFile.h"
#include "Errors.h"
#include "FakeReaderLink.h"
#include "Globaly.h"
#include "History.h"
#include "HistoryWindow.h"
#include "ListBox.h"
#include "MenuModel.h"
#include "OpenRecentMenuItem.h"
#include "SystemState.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
// Builds one record as BinaryWriter lays it out: the length as a 32-bit integer, then that many
// bytes. An empty array gives a record of length 0 with no bytes.
QByteArray record(const QByteArray& data) {
    BinaryWriter writer;
    writer.writeInt32(static_cast<std::int32_t>(data.size()));
    writer.writeBytes(data);
    return writer.data();
}
QByteArray record(const QString& path) { return record(QFile::encodeName(path)); }
QByteArray int32(std::int32_t n) {
    BinaryWriter writer;
    writer.writeInt32(n);
    return writer.data();
}
}  // namespace

// The history list, its file and its History menu entries; the menu is the
// menu bar's own, as the main window hands it over.
class HistoryTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        history_ = std::make_unique<History>();
        // The History needs its menu before it loads or adds anything, and SetUp stops the test if
        // the menu bar has no HistoryMenu.
        history_->Parent = App::instance().MenuBar_()->topLevel("HistoryMenu");
        ASSERT_NE(history_->Parent, nullptr);
    }
    void TearDown() override {
        history_.reset();
        AppTest::TearDown();
    }
    History& history() { return *history_; }
    // The History menu's entries as shown.
    QStringList menuTexts() {
        QStringList texts;
        for (int i = 0; i < history().Parent->Count(); ++i) texts << history().Parent->Child(i)->Text();
        return texts;
    }
    QString historyFile() const { return home() + "/.local/share/Brindlecot/History"; }

    std::unique_ptr<History> history_;
};

// An add whose file name equals an existing one, ignoring case, is dropped even from another
// folder. The list, menu and file then stay as they were, but LoadingFile is cleared either way. A
// new name is appended, and its menu entry shows only the file name.
TEST_F(HistoryTest, AddingMatchesByNameIgnoringCaseAndFolder) {
    const QString first = home() + "/Documents/Report.txt";
    Globaly::LoadingFile = true;
    history().AddToHistory(first);
    EXPECT_FALSE(Globaly::LoadingFile);
    EXPECT_EQ(readFile(historyFile()), record(first));

    // With the file gone, its absence afterwards shows that the dropped duplicates wrote nothing.
    QFile::remove(historyFile());
    for (const QString& same : {home() + "/Documents/REPORT.TXT", home() + "/elsewhere/report.txt"}) {
        Globaly::LoadingFile = true;
        history().AddToHistory(same);
        EXPECT_FALSE(Globaly::LoadingFile);
    }
    EXPECT_EQ(history().HistoryLocation, QStringList{first});
    EXPECT_EQ(menuTexts(), QStringList{"Report.txt"});
    EXPECT_FALSE(QFile::exists(historyFile()));  // not rewritten

    const QString second = home() + QString::fromUtf8("/Documents/Ünïcode & co.txt");
    history().AddToHistory(second);
    EXPECT_EQ(history().HistoryLocation, (QStringList{first, second}));
    EXPECT_EQ(menuTexts(), (QStringList{"Report.txt", QString::fromUtf8("Ünïcode & co.txt")}));
    // Both records are present though the file was deleted: saving writes out the whole list
    // rather than appending.
    EXPECT_EQ(readFile(historyFile()), record(first) + record(second));
    auto* entry = qobject_cast<OpenRecentMenuItem*>(history().Parent->Child(1));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->mFile, second);
    EXPECT_TRUE(entry->AutoEnabled);
    EXPECT_TRUE(entry->handlesItself());
}

// Records are taken as they stand. A path that never existed and a repeated path both stay, each
// with its own menu entry. The menu ends enabled, nothing is reported and the file is not
// rewritten.
TEST_F(HistoryTest, LoadingRebuildsListAndMenuAndKeepsMissingTargets) {
    const QString a = home() + "/Documents/a.txt";
    const QString gone = home() + "/Documents/gone.txt";  // never existed
    const QByteArray bytes = record(a) + record(gone) + record(a);
    writeFile(".local/share/Brindlecot/History", bytes);
    history().GetHistory();
    EXPECT_EQ(history().HistoryLocation, (QStringList{a, gone, a}));
    EXPECT_EQ(menuTexts(), (QStringList{"a.txt", "gone.txt", "a.txt"}));
    EXPECT_TRUE(history().Parent->Enabled());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(readFile(historyFile()), bytes);
}

// There are two kinds of damage. A record with bad bytes (empty, relative or holding a NUL) is
// skipped, and reading goes on. A length that is negative, runs past the end or is itself cut
// short ends the reading, so later records are lost. Each case gives one format-error message and
// rewrites the file with only the kept records, or empty if none are kept.
TEST_F(HistoryTest, DamagedFilesKeepTheGoodRecords) {
    const QString a = home() + "/a.txt";
    const QString b = home() + "/b.txt";
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList entries;
        QByteArray rewritten;
    };
    const Case cases[] = {
        {"empty data in the middle", record(a) + record(QByteArray()) + record(b), {a, b}, record(a) + record(b)},
        {"relative path", record(a) + record(QByteArray("b.txt")) + record(b), {a, b}, record(a) + record(b)},
        {"NUL byte", record(QByteArray("/x\0y", 4)) + record(b), {b}, record(b)},
        {"only record bad", record(QByteArray("relative")), {}, QByteArray()},
        {"negative length", record(a) + int32(-5) + record(b), {a}, record(a)},
        {"length past the end", record(a) + int32(1000) + "/b", {a}, record(a)},
        {"length cut off", record(a) + QByteArray("\0\0", 2), {a}, record(a)},
    };
    for (const Case& c : cases) {
        // One History and one menu serve every case, so the previous case's messages and menu
        // entries are cleared first.
        dialogs.messages.clear();
        while (history().Parent->Count()) history().Parent->remove(0);
        writeFile(".local/share/Brindlecot/History", c.bytes);
        history().GetHistory();
        EXPECT_EQ(history().HistoryLocation, c.entries) << c.name;
        EXPECT_EQ(history().Parent->Count(), c.entries.size()) << c.name;
        ASSERT_EQ(dialogs.messages.size(), 1) << c.name;
        EXPECT_TRUE(dialogs.messages[0].startsWith("Format error in History\n")) << c.name;
        EXPECT_EQ(readFile(historyFile()), c.rewritten) << c.name;
    }
}

// First with only the application's own folder missing, then with an empty file, loading is silent
// and adds nothing.
TEST_F(HistoryTest, EmptyOrMissingHistory) {
    history().Parent->setEnabled(false);
    history().GetHistory();  // no folder
    writeFile(".local/share/Brindlecot/History", "");
    history().GetHistory();
    EXPECT_TRUE(history().HistoryLocation.isEmpty());
    EXPECT_FALSE(history().Parent->Enabled());  // left as it was
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(readFile(historyFile()).isEmpty());
}

// Removing .local/share itself goes further than the case above: both loading and saving report
// through a dialog, and no file appears.
TEST_F(HistoryTest, NoApplicationSupportFolder) {
    ASSERT_TRUE(QDir(home() + "/.local/share").removeRecursively());
    history().GetHistory();
    history().HistoryLocation = {home() + "/a.txt"};
    history().SaveHistory();
    EXPECT_EQ(dialogs.messages, (QStringList{"Missing Application Support folder. Unable to load history",
                                             "Unable to save to history file. "}));
    EXPECT_FALSE(QFile::exists(historyFile()));
}

TEST_F(HistoryTest, AnEntryNeedsAFile) { EXPECT_THROW(OpenRecentMenuItem{QString()}, NilObjectError); }

// An entry asks the window's save-changes protocol with its own policy, then
// opens its file keeping the history as it is, at the entry's size. The
// document it would replace is marked saved only when the opening happened.
TEST_F(HistoryTest, AnEntryOpensItsFileThroughTheWindowOnceTheSaveProtocolGoesOn) {
    // The link records each save policy, opened path and set of open options it is handed, and it
    // answers from the queued saveProtocolAnswers and openAnswers.
    FakeReaderLink link;
    struct Case {
        const char* name;
        bool goesOn;
        bool loading;  // another document is still loading
        OpenResult result;
        bool opened;
    };
    // SectionsNotSaved still counts as opened; NotOpened, an abandoned protocol and a load in
    // progress do not.
    const Case cases[] = {
        {"opened", true, false, OpenResult::Opened, true},
        {"opened, its sections not saved", true, false, OpenResult::SectionsNotSaved, true},
        {"the file could not be opened", true, false, OpenResult::NotOpened, false},
        {"the protocol abandoned it", false, false, OpenResult::Opened, false},
        {"a load in progress", true, true, OpenResult::Opened, false},
    };
    const QString path = home() + "/Documents/a.txt";
    OpenRecentMenuItem entry(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link.policies.clear();
        link.opened.clear();
        link.openOptions.clear();
        link.saveProtocolAnswers = {c.goesOn};
        // The window is asked to open only when the protocol goes on and no other load runs;
        // otherwise openAnswers stays empty.
        const bool asksToOpen = c.goesOn && !c.loading;
        if (asksToOpen) link.openAnswers = {c.result};
        link.document().CheckForSave = true;
        Globaly::EditMode = Globaly::UnlockedMode = Globaly::Ok = true;
        Globaly::LoadingFile = c.loading;

        EXPECT_EQ(entry.Event_MenuItemSelected(), c.opened);

        // The protocol is asked exactly once in every case, even with a load in progress, so the
        // loading check comes after it.
        ASSERT_EQ(link.policies.size(), 1u);
        // Yes saves the sections whatever their flag; the unsaved state is
        // settled only once it is known whether the entry opened.
        EXPECT_EQ(link.policies[0].sections, SavePolicy::Sections::Always);
        EXPECT_FALSE(link.policies[0].clearFlagsAfterYes);
        EXPECT_EQ(link.opened, asksToOpen ? QStringList{path} : QStringList{});
        if (asksToOpen) {
            EXPECT_EQ(link.openOptions[0].history, OpenOptions::History::Keep);
            EXPECT_TRUE(link.openOptions[0].entrySize);
            EXPECT_TRUE(link.openOptions[0].loadSections);
        }
        // Ok ends false whatever the outcome, while CheckForSave, EditMode and UnlockedMode are
        // cleared only when the file opened.
        EXPECT_FALSE(Globaly::Ok);
        EXPECT_EQ(link.document().CheckForSave, !c.opened);
        EXPECT_EQ(Globaly::EditMode, !c.opened);
        EXPECT_EQ(Globaly::UnlockedMode, !c.opened);
    }
}

// --- The history sheet -------------------------------------------------------

// The history sheet over a stand-in for the main window showing a.txt, with
// b.txt and c.txt in the history too.
class HistorySheetTest : public HistoryTest {
protected:
    // Writes a.txt, b.txt and c.txt under Documents, adds them in that order and loads a.txt into
    // the link's document. lockWords is emptied so each test sees only the locks its own steps
    // cause.
    void SetUp() override {
        HistoryTest::SetUp();
        link = std::make_unique<FakeReaderLink>();
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            const QString path = writeFile(QString("Documents/") + name, QByteArray("text of ") + name);
            history().AddToHistory(path);
        }
        ASSERT_TRUE(link->document().GetTextFile(history().HistoryLocation[0]));
        link->lockWords.clear();
    }
    void TearDown() override {
        HistoryTest::TearDown();
        link.reset();
    }
    HistoryWindow* openSheet() {
        history().showHistoryWindow(link->window);
        return HistoryWindow::existing();
    }
    QStringList rows(HistoryWindow* sheet) const {
        QStringList texts;
        for (int i = 0; i < sheet->HistoryBox()->RowCount(); ++i) texts << sheet->HistoryBox()->CellTextAt(i);
        return texts;
    }

    std::unique_ptr<FakeReaderLink> link;
};

TEST_F(HistorySheetTest, ListsSelectsAndRemovesTheMiddleEntry) {
    HistoryWindow* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), "History");
    EXPECT_EQ(sheet->size(), QSize(689, 506));
    EXPECT_EQ(rows(sheet), (QStringList{"a.txt", "b.txt", "c.txt"}));
    EXPECT_FALSE(sheet->DeleteButton()->isEnabled());
    // Before any selection the location shows a single space, where a later cleared location is
    // empty.
    EXPECT_EQ(sheet->LocationText()->text(), " ");

    sheet->HistoryBox()->setSelectedRowIndex(1);
    EXPECT_EQ(sheet->LocationText()->text(), home() + "/Documents/b.txt");
    ASSERT_TRUE(sheet->DeleteButton()->isEnabled());
    const QStringList remaining{history().HistoryLocation[0], history().HistoryLocation[2]};
    // Two answers are queued, one for each deletion in this test.
    link->saveProtocolAnswers = {true, true};  // nothing unsaved: the protocol goes on
    sheet->DeleteButton()->click();

    EXPECT_EQ(history().HistoryLocation, remaining);
    EXPECT_EQ(rows(sheet), (QStringList{"a.txt", "c.txt"}));
    EXPECT_EQ(menuTexts(), (QStringList{"a.txt", "c.txt"}));
    BinaryWriter file;
    for (const QString& p : remaining) {
        file.writeInt32(static_cast<std::int32_t>(QFile::encodeName(p).size()));
        file.writeBytes(QFile::encodeName(p));
    }
    EXPECT_EQ(readFile(historyFile()), file.data());
    // After the removal the main window shows no document: its title is the application's, its
    // view is empty, and one lock word is recorded.
    EXPECT_EQ(link->window->windowTitle(), "Brindlecot");
    EXPECT_EQ(link->view->Text(), "");
    EXPECT_EQ(link->lockWords, QStringList{"lock"});
    EXPECT_EQ(sheet->LocationText()->text(), "");
    EXPECT_FALSE(sheet->DeleteButton()->isEnabled());

    // The row behind moved up: row 1 now names c.txt.
    EXPECT_EQ(sheet->HistoryBox()->SelectedRowIndex(), -1);
    // The second Delete uses the last queued answer.
    sheet->HistoryBox()->setSelectedRowIndex(1);
    sheet->DeleteButton()->click();
    EXPECT_EQ(menuTexts(), QStringList{"a.txt"});
}

TEST_F(HistorySheetTest, OutOfRangeAndCommandClicks) {
    HistoryWindow* sheet = openSheet();
    // An index out of range only reports itself. One lock word is still recorded, but no save
    // policy is asked and the list keeps three entries. The message has two spaces before the
    // index.
    sheet->Remove(-1);
    EXPECT_EQ(dialogs.messages, QStringList{"Out of bounds in History.Remove  -1"});
    EXPECT_EQ(link->lockWords, QStringList{"lock"});
    EXPECT_TRUE(link->policies.empty());
    EXPECT_EQ(history().HistoryLocation.size(), 3);

    // A Command-click neither shows the path nor enables Delete; the
    // Command-double-click removes at once.
    SystemState::forceModifiers(int(Qt::ControlModifier));
    sheet->HistoryBox()->setSelectedRowIndex(0);
    EXPECT_EQ(sheet->LocationText()->text(), " ");
    EXPECT_FALSE(sheet->DeleteButton()->isEnabled());
    link->saveProtocolAnswers = {true};
    // The Control-click selected row 0, so this double-press removes a.txt.
    sheet->HistoryBox_DoublePressed(sheet->HistoryBox());
    EXPECT_EQ(rows(sheet), (QStringList{"b.txt", "c.txt"}));
    SystemState::forceModifiers(std::nullopt);
    // Without the modifier the double-press removes nothing.
    sheet->HistoryBox_DoublePressed(sheet->HistoryBox());
    EXPECT_EQ(rows(sheet).size(), 2);
}

// Showing the sheet twice reuses it without adding its rows again. close() leaves it open, and
// only the Close button ends it. A new sheet opened afterwards lists all three entries again.
TEST_F(HistorySheetTest, RowsAreNeverShownTwiceAndCloseEndsTheSheet) {
    HistoryWindow* sheet = openSheet();
    history().showHistoryWindow(link->window);
    EXPECT_EQ(rows(sheet).size(), 3);
    sheet->close();  // only the Close button closes it
    EXPECT_EQ(HistoryWindow::existing(), sheet);
    sheet->Close()->click();
    EXPECT_EQ(HistoryWindow::existing(), nullptr);
    TestSupport::settle();
    EXPECT_EQ(rows(openSheet()).size(), 3);
}

// A folder put where the history file belongs makes the save fail, and the message names the file
// in quotes. Even so, the sheet, the menu, the location and the Delete button all end as after a
// successful removal.
TEST_F(HistorySheetTest, ARemovalWhoseHistoryWriteFailsStillEndsItsSteps) {
    HistoryWindow* sheet = openSheet();
    sheet->HistoryBox()->setSelectedRowIndex(1);
    ASSERT_TRUE(sheet->DeleteButton()->isEnabled());
    ASSERT_TRUE(QFile::remove(historyFile()));
    ASSERT_TRUE(QDir().mkpath(historyFile()));  // a folder in the way
    link->saveProtocolAnswers = {true};
    sheet->DeleteButton()->click();

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains("\"" + historyFile() + "\"")) << dialogs.messages[0].toStdString();
    EXPECT_EQ(rows(sheet), (QStringList{"a.txt", "c.txt"}));
    EXPECT_EQ(menuTexts(), (QStringList{"a.txt", "c.txt"}));
    EXPECT_EQ(sheet->LocationText()->text(), "");
    EXPECT_FALSE(sheet->DeleteButton()->isEnabled());
}

// The double-click lands 40 pixels below the last row, on no item. With Control held it still
// removes the selected row. With nothing selected it ends in the out-of-bounds message for index
// -1, and nothing is removed.
TEST_F(HistorySheetTest, ACommandDoubleClickAnywhereInTheListActsOnTheSelectedRow) {
    HistoryWindow* sheet = openSheet();
    DesktopListBox* box = sheet->HistoryBox();
    // The sheet is shown and events are settled so the rows have on-screen rectangles to measure.
    sheet->show();
    TestSupport::settle();
    const QRect last = box->visualItemRect(box->topLevelItem(box->RowCount() - 1));
    const QPoint blank(last.center().x(), last.bottom() + 40);
    ASSERT_EQ(box->itemAt(blank), nullptr);
    box->setSelectedRowIndex(0);
    link->saveProtocolAnswers = {true};
    SystemState::forceModifiers(int(Qt::ControlModifier));
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, Qt::ControlModifier, blank);
    EXPECT_EQ(rows(sheet), (QStringList{"b.txt", "c.txt"}));
    // With no row selected: the removal's out-of-bounds message.
    box->clearSelection();
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, Qt::ControlModifier, blank);
    SystemState::forceModifiers(std::nullopt);
    EXPECT_EQ(dialogs.messages, QStringList{"Out of bounds in History.Remove  -1"});
    EXPECT_EQ(rows(sheet), (QStringList{"b.txt", "c.txt"}));
}
