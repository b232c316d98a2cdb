#include "App.h"
#include "BinaryFile.h"
#include "Brindlecot.h"
#include "Errors.h"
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

namespace {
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

using HistoryTest = ReaderTest;

TEST_F(HistoryTest, AddingMatchesByNameIgnoringCaseAndFolder) {
    const QString first = home() + "/Documents/Report.txt";
    Globaly::LoadingFile = true;
    w->history().AddToHistory(first);
    EXPECT_FALSE(Globaly::LoadingFile);
    EXPECT_EQ(readFile(historyFile()), record(first));

    QFile::remove(historyFile());
    for (const QString& same : {home() + "/Documents/REPORT.TXT", home() + "/elsewhere/report.txt"}) {
        Globaly::LoadingFile = true;
        w->history().AddToHistory(same);
        EXPECT_FALSE(Globaly::LoadingFile);
    }
    EXPECT_EQ(w->history().HistoryLocation, QStringList{first});
    EXPECT_EQ(menuTexts(), QStringList{"Report.txt"});
    EXPECT_FALSE(QFile::exists(historyFile()));  // not rewritten

    const QString second = home() + QString::fromUtf8("/Documents/Ünïcode & co.txt");
    w->history().AddToHistory(second);
    EXPECT_EQ(w->history().HistoryLocation, (QStringList{first, second}));
    EXPECT_EQ(menuTexts(), (QStringList{"Report.txt", QString::fromUtf8("Ünïcode & co.txt")}));
    EXPECT_EQ(readFile(historyFile()), record(first) + record(second));
    auto* entry = qobject_cast<OpenRecentMenuItem*>(w->history().Parent->Child(1));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->mFile, second);
    EXPECT_TRUE(entry->AutoEnabled);
    EXPECT_TRUE(entry->handlesItself());
}

TEST_F(HistoryTest, LoadingRebuildsListAndMenuAndKeepsMissingTargets) {
    const QString a = home() + "/Documents/a.txt";
    const QString gone = home() + "/Documents/gone.txt";  // never existed
    const QByteArray bytes = record(a) + record(gone) + record(a);
    writeFile(".local/share/Brindlecot/History", bytes);
    w->history().GetHistory();
    EXPECT_EQ(w->history().HistoryLocation, (QStringList{a, gone, a}));
    EXPECT_EQ(menuTexts(), (QStringList{"a.txt", "gone.txt", "a.txt"}));
    EXPECT_TRUE(w->history().Parent->Enabled());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(readFile(historyFile()), bytes);
}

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
        dialogs.messages.clear();
        while (w->history().Parent->Count()) w->history().Parent->remove(0);
        writeFile(".local/share/Brindlecot/History", c.bytes);
        w->history().GetHistory();
        EXPECT_EQ(w->history().HistoryLocation, c.entries) << c.name;
        EXPECT_EQ(w->history().Parent->Count(), c.entries.size()) << c.name;
        ASSERT_EQ(dialogs.messages.size(), 1) << c.name;
        EXPECT_TRUE(dialogs.messages[0].startsWith("Format error in History\n")) << c.name;
        EXPECT_EQ(readFile(historyFile()), c.rewritten) << c.name;
    }
}

TEST_F(HistoryTest, EmptyOrMissingHistory) {
    w->history().Parent->setEnabled(false);
    w->history().GetHistory();  // no folder
    writeFile(".local/share/Brindlecot/History", "");
    w->history().GetHistory();
    EXPECT_TRUE(w->history().HistoryLocation.isEmpty());
    EXPECT_FALSE(w->history().Parent->Enabled());  // left as it was
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(readFile(historyFile()).isEmpty());
}

TEST_F(HistoryTest, NoApplicationSupportFolder) {
    ASSERT_TRUE(QDir(home() + "/.local/share").removeRecursively());
    w->history().GetHistory();
    w->history().HistoryLocation = {home() + "/a.txt"};
    w->history().SaveHistory();
    EXPECT_EQ(dialogs.messages, (QStringList{"Missing Application Support folder. Unable to load history",
                                             "Unable to save to history file. "}));
    EXPECT_FALSE(QFile::exists(historyFile()));
}

TEST_F(HistoryTest, AnEntryNeedsAFile) { EXPECT_THROW(OpenRecentMenuItem{QString()}, NilObjectError); }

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
