#include "App.h"
#include "Brindlecot.h"
#include "Globaly.h"
#include "Menu.h"
#include "MenuModel.h"
#include "OpenRecentMenuItem.h"
#include "ReaderFixture.h"
#include "SystemState.h"
#include "Toolbar1.h"

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <functional>

// The history as the main window's opening and its opens use it.
using HistoryTest = ReaderTest;

// A history that is no regular file, or too large to be one, is no history:
// one message names the file, and the window's opening still runs to its end.
TEST_F(HistoryTest, AHistoryThatIsNoRegularFileIsReportedAndTheOpeningFinishes) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
    };
    const Case cases[] = {
        {"a pipe", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); }},
        {"a folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }},
        {"far too large",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             ASSERT_TRUE(f.resize(qint64(64) * 1024 * 1024));  // sparse
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delete w;
        TestSupport::settle();
        Menu::resetForTests();
        App::instance().setMenuBar(Menu::instance());
        QDir(home() + "/.local/share/Brindlecot").removeRecursively();
        QDir().mkpath(home() + "/.local/share/Brindlecot");
        c.make(historyFile());
        dialogs.messages.clear();

        w = Brindlecot::instance();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].contains("\"" + historyFile() + "\"")) << dialogs.messages[0].toStdString();
        EXPECT_TRUE(w->history().HistoryLocation.isEmpty());
        EXPECT_EQ(w->HistoryMenu()->Count(), 0);
        // The steps after the history ran.
        EXPECT_TRUE(w->AutoAdjust()->HasCheckMark());
        EXPECT_TRUE(w->TBFontSize->Menu()->Child(2)->HasCheckMark());
        EXPECT_FALSE(SystemState::quitRequested());
    }
    w->history().Parent = w->HistoryMenu();
}

// A history write that fails (a folder in the way of the file or of its
// folder) is reported by name; the open goes on and the entries still open.
TEST_F(HistoryTest, AFailedHistoryWriteIsReportedAndTheOpenGoesOn) {
    const QString support = home() + "/.local/share/Brindlecot";
    struct Case {
        const char* name;
        std::function<void()> block;
    };
    const Case cases[] = {
        {"a folder where the file goes", [&] { ASSERT_TRUE(QDir().mkpath(historyFile())); }},
        {"a file where its folder goes", [&] { writeFile(".local/share/Brindlecot", "not a folder"); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(support);
        QDir(support).removeRecursively();
        c.block();
        dialogs.messages.clear();
        const QString name = QString("doc%1.txt").arg(++n);
        const QString path = writeFile("Documents/" + name, "the text");
        dialogs.openAnswers.push_back(path);
        w->OpenIt();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].contains("\"" + historyFile() + "\"")) << dialogs.messages[0].toStdString();
        EXPECT_FALSE(Globaly::LoadingFile);
        EXPECT_EQ(w->TextDisplay()->Text(), "the text");
        EXPECT_EQ(w->document().FileName, name);
        EXPECT_EQ(w->history().HistoryLocation.last(), path);
        // The entry opens its document later.
        w->TextDisplay()->setText(QString());
        auto* entry = qobject_cast<OpenRecentMenuItem*>(w->history().Parent->Child(w->history().Parent->Count() - 1));
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->Event_MenuItemSelected());
        EXPECT_EQ(w->TextDisplay()->Text(), "the text");
    }
}
