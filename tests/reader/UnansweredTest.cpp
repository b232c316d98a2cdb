// A question whose loop a quit ends (a termination signal while it is up)
// changes nothing.
#include "ReaderFixture.h"

#include "App.h"
#include "HistoryWindow.h"
#include "Menu.h"
#include "OpenRecentMenuItem.h"
#include "SystemState.h"
#include "URLConnection.h"
#include "WebFetch.h"
#include "web.h"

#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {
// Fixture that can rebuild the main window between cases, so each case starts from the same state
// and not from whatever the previous case's quit left behind.
class UnansweredTest : public ReaderTest {
protected:
    // A main window as a new start makes it, over what the last one left.
    void restart() {
        // The history sheet, the URL sheet and the old main window go first, in this order. settle
        // runs before the menu and flags are reset, so the new window below is built on a fresh
        // menu bar, reset Globaly flags and a cleared quit request.
        delete HistoryWindow::existing();
        delete web::existing();
        delete Brindlecot::existing();
        TestSupport::settle();
        Menu::resetForTests();
        App::instance().setMenuBar(Menu::instance());
        Globaly::reset();
        SystemState::resetQuitRequest();
        // The new window needs its history menu parent set again; the History entry case reads
        // Child(0) from it.
        w = Brindlecot::instance();
        w->history().Parent = w->HistoryMenu();
    }
};
}  // namespace

// A question, sheet or prompt whose loop a quit ends (a termination signal
// while it is up) is a Cancel for every caller: nothing is saved, opened,
// removed or replaced, and no further dialog shows.
TEST_F(UnansweredTest, AQuestionEndedByAQuitChangesNothing) {
    // Each case holds a user action and the name of the one modal it is expected to run, as
    // recorded in dialogs.modalsRun.
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* asks;
    };
    // Takes the button as a pointer to member, so the button is looked up on the current w only
    // when the action runs; w is a new window after every restart().
    auto press = [this](DesktopToolbarButton* Brindlecot::*button) {
        return [this, button] { w->BCToolbar()->press(w->*button); };
    };
    const Case cases[] = {
        {"the Open button", press(&Brindlecot::TBOpen), "SaveWindow"},
        {"File, Open", [&] { w->_Open_Action(); }, "SaveWindow"},
        {"the New button", press(&Brindlecot::TBNew), "SaveWindow"},
        {"the Web button", press(&Brindlecot::TBWeb), "SaveWindow"},
        {"File, Web", [&] { w->_FileWeb_Action(); }, "SaveWindow"},
        {"a History entry",
         [&] { qobject_cast<OpenRecentMenuItem*>(w->history().Parent->Child(0))->Event_MenuItemSelected(); },
         "SaveWindow"},
        {"Edit History's Delete",
         [&] {
             // Opens Edit History, selects the first row and presses Delete, which must first ask
             // about the unsaved text.
             w->_OptionsHistory_Action();
             HistoryWindow* sheet = HistoryWindow::existing();
             ASSERT_NE(sheet, nullptr);
             sheet->HistoryBox()->setSelectedRowIndex(0);
             sheet->DeleteButton()->click();
         },
         "SaveWindow"},
        {"closing the window", [&] { w->close(); }, "SaveWindow"},
        {"a fetched document's arrival",
         [&] {
             // Hands a finished fetch straight to the connection's handler, with no server, so the
             // prompt on arrival is the modal that the quit ends.
             WebFetch::on(w->URLConnection1())
                 ->URLConnection1_ContentReceived("http://127.0.0.1/fetched.txt", 200, "fetched");
         },
         "SaveWindow"},
        {"naming a section",
         [&] {
             // With "edited " typed at the start, these four characters are a selection for Add,
             // so Add shows the section naming sheet and not the save question.
             w->TextDisplay()->setSelStart(0);
             w->TextDisplay()->setSelLength(4);
             w->BCToolbar()->press(w->TBAdd);
         },
         "SectionWin"},
    };
    // b is opened before a, so the history holds two entries and a is the current document, as the
    // checks below expect.
    const QString b = writeFile("Documents/b.txt", "text of b");
    const QString a = writeFile("Documents/a.txt", "text of a");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        ASSERT_EQ(w->openDocument(b, OpenOptions{}), OpenResult::Opened);
        ASSERT_EQ(w->openDocument(a, OpenOptions{}), OpenResult::Opened);
        // Unlocking and typing marks the document as unsaved, which is what makes every action ask
        // before it goes on.
        w->LockSwitch();
        w->TextDisplay()->setSelStart(0);
        QTest::keyClicks(w->TextDisplay(), "edited ");
        ASSERT_TRUE(w->document().CheckForSave);
        const QString text = w->TextDisplay()->Text();
        const QByteArray history = readFile(historyFile());
        ASSERT_FALSE(history.isEmpty());
        // The QPointer shows whether the close case deleted the window; the window must still
        // exist afterwards.
        QPointer<Brindlecot> window(w);
        dialogs.modalsRun.clear();

        // The next modal loop ends with no answer, as a termination signal ends it.
        dialogs.endNextModalUnanswered();
        c.act();
        TestSupport::settle();

        // Exactly one modal ran, the expected one: ending it unanswered must not lead on to a
        // second dialog.
        EXPECT_EQ(dialogs.modalsRun, QStringList{c.asks});
        ASSERT_FALSE(window.isNull());
        EXPECT_EQ(w->TextDisplay()->Text(), text);
        EXPECT_EQ(w->windowTitle(), "Brindlecot - a.txt");
        EXPECT_EQ(w->document().FileName, "a.txt");
        EXPECT_TRUE(w->document().CheckForSave);
        EXPECT_TRUE(Globaly::EditMode);
        // An unanswered question leaves both answer flags false; the quit request stays set.
        EXPECT_FALSE(Globaly::Ok || Globaly::Canceled);
        EXPECT_EQ(w->TesselListBox()->RowCount(), 0);
        EXPECT_EQ(readFile(historyFile()), history);
        EXPECT_EQ(w->history().HistoryLocation.size(), 2);
        // Neither the fetched copy nor a sections file for a was written.
        EXPECT_FALSE(QFileInfo::exists(home() + "/Documents/Brindlecot/Web/fetched.txt"));
        EXPECT_FALSE(QFileInfo::exists(home() + "/Documents/Brindlecot/Sections/a.brc"));
        EXPECT_EQ(web::existing(), nullptr);
        EXPECT_EQ(dialogs.openCount + dialogs.saveCount, 0);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("; ").toStdString();
        EXPECT_TRUE(SystemState::quitRequested());
    }
}
