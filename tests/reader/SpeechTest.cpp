#include "Menu.h"
#include "ReaderFixture.h"
#include "SayStandIn.h"
#include "SystemState.h"
#include "TerminationSignals.h"
#include "Voice.h"

#include <QApplication>
#include <QFile>
#include <QShortcut>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <functional>

namespace {

class SpeechTest : public ReaderTest {
protected:
    // The window fills its Voices menu as it opens: the list comes first.
    SpeechTest() { voiceSource.list = {{"Afrikaans", 0}, {"", -128}, {"English (Great Britain)", 0}}; }

    // Stopping and waiting for say comes before the base teardown, so no process started here
    // outlives the test.
    void TearDown() override {
        Voice::Stop_Talking();
        TestSupport::waitForSay();
        ReaderTest::TearDown();
    }

    // The text the say stand-in was last given: its last argument.
    QString said() const {
        const QStringList args = saidArguments();
        return args.isEmpty() ? QString() : args.last();
    }
};

TEST_F(SpeechTest, VoicesMenuHoldsTheVoicesAndTheCheckMarkFollowsTheChoice) {
    // Default comes first and then each listed voice; the entry with an empty name and code -128
    // shows as "Error # -128".
    const QStringList texts = {"Default", "Afrikaans", "Error # -128", "English (Great Britain)"};
    for (int i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(w->VoiceItem(i)) << i;
        EXPECT_EQ(w->VoiceItem(i)->Text(), texts.at(i));
        EXPECT_EQ(w->VoiceItem(i)->HasCheckMark(), i == 0);
    }
    // Three voices plus Default give exactly four entries, indexes 0 to 3.
    EXPECT_FALSE(w->VoiceItem(4));
    EXPECT_EQ(w->LastVoiceUSed, 0);
    // Through the menu's own actions, as a click would: choosing the marked entry again keeps the mark.
    for (int index : {3, 3, 0, 0, 1}) {
        // The pass runs before each trigger, as the menu does when it opens, so the action is up
        // to date when chosen.
        Menu::instance()->runEnablingPass();
        w->VoiceItem(index)->action()->trigger();
        EXPECT_EQ(Globaly::ChoosenVoice, texts.at(index));
        for (int i = 0; i < texts.size(); ++i) EXPECT_EQ(w->VoiceItem(i)->HasCheckMark(), i == index) << index;
        EXPECT_EQ(w->LastVoiceUSed, index);
    }
}

TEST_F(SpeechTest, StopTalkingIsEnabledWhileSpeechRuns) {
    sayStandIn("exec sleep 30");
    w->TextDisplay()->setText("Read this aloud");
    Menu::instance()->runEnablingPass();
    EXPECT_FALSE(w->EditStopTalk()->Enabled());
    ASSERT_TRUE(w->EditStartTalk()->Enabled());
    w->EditStartTalk()->choose();
    Menu::instance()->runEnablingPass();
    EXPECT_TRUE(w->EditStopTalk()->Enabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !said().isEmpty(); }, 5000));
    w->EditStopTalk()->choose();
    TestSupport::waitForSay();
    Menu::instance()->runEnablingPass();
    EXPECT_FALSE(w->EditStopTalk()->Enabled());
    EXPECT_EQ(said(), "Read this aloud");
}

TEST_F(SpeechTest, StopTalkingStaysEnabledWhileAnExportRunsAfterSpeechEnded) {
    // Speech ends at once (as it does without an audio device); the export goes on.
    sayStandIn("case \"$*\" in *--output-file*) exec sleep 30;; esac");
    w->TextDisplay()->setText("Read this aloud");
    dialogs.saveAnswers.push_back(home() + "/Music/a.aiff");
    w->_FileExportTextToAudio_Action();
    // QPointer becomes null once the process object is deleted; starting speech replaces
    // term_shell, so the export is kept here.
    QPointer<ProcessRunner> exporting = Voice::term_shell;
    ASSERT_TRUE(exporting);
    w->EditStartTalk()->choose();
    QPointer<ProcessRunner> speech = Voice::term_shell;
    ASSERT_NE(speech, exporting);
    ASSERT_TRUE(QTest::qWaitFor([&] { return speech.isNull(); }, 5000));

    Menu::instance()->runEnablingPass();
    // The speech has ended, but the running export alone must keep Stop Talking enabled.
    ASSERT_TRUE(w->EditStopTalk()->Enabled());
    ASSERT_TRUE(exporting && exporting->isRunning());
    w->EditStopTalk()->choose();
    ASSERT_TRUE(QTest::qWaitFor([&] { return exporting.isNull(); }, 5000));
    Menu::instance()->runEnablingPass();
    EXPECT_FALSE(w->EditStopTalk()->Enabled());
    // Stopping an export shows no message.
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(SpeechTest, TheTextsContextEntrySpeaksTheSelection) {
    w->TextDisplay()->setText("One two three");
    // Start 4 with length 3 selects "two" in "One two three".
    w->TextDisplay()->setSelStart(4);
    w->TextDisplay()->setSelLength(3);
    sayStandIn();
    MenuItem item;
    item.setText("start talking");
    // The item is told apart by its text alone.
    w->TextDisplay_ContextualMenuItemSelected(w->TextDisplay(), &item);
    TestSupport::waitForSay();
    EXPECT_EQ(said(), "two");
}

TEST_F(SpeechTest, ControlEReachesTheHiddenExportItem) {
    ASSERT_FALSE(w->FileExportTextToAudio()->Visible());
    w->activateWindow();
    w->TesselListBox()->setFocus();
    QApplication::processEvents();
    // An empty text: the item is disabled and nothing is asked.
    QTest::keyClick(w->TesselListBox(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(dialogs.saveCount, 0);

    w->TextDisplay()->setText("Export me");
    // The test expects "a.b.txt" to give "a.aiff", so only the part before the first dot is kept.
    w->document().FileName = "a.b.txt";
    dialogs.saveAnswers.push_back("");
    QTest::keyClick(w->TesselListBox(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(dialogs.saveCount, 1);
    EXPECT_EQ(dialogs.saveSuggestedName, "a.aiff");
    EXPECT_EQ(dialogs.saveTitle, "Export Text To Audio");
}

// Whichever way the program ends, the speech it started has ended by the
// time it quits, without a word: an export leaves the file it would have
// replaced as it was, with nothing beside it.
TEST_F(SpeechTest, TheProgramsEndEndsItsSpeech) {
    // With the handlers in place, SIGTERM and SIGHUP set the quit request, and the test process
    // keeps running.
    TerminationSignals::install();
    auto signalAndWait = [](int signal) {
        ::raise(signal);
        ASSERT_TRUE(QTest::qWaitFor([] { return SystemState::quitRequested(); }, 5000));
    };
    struct Case {
        const char* name;
        bool isExport;  // else Start Talking
        std::function<void()> end;
    };
    const Case cases[] = {
        {"an export, then File > Quit", true, [&] { w->FileQuit()->choose(); }},
        {"an export, then SIGTERM", true, [&] { signalAndWait(SIGTERM); }},
        {"speech, then closing the window", false, [&] { w->close(); }},
        {"speech, then SIGHUP", false, [&] { signalAndWait(SIGHUP); }},
    };
    // 20000 repeats make speech and export run far longer than a case's checks.
    const QString text = QString("A sentence that takes a while to say. ").repeated(20000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case deleted the window, so a fresh one is made with its history menu linked.
        if (!w) {
            SystemState::resetQuitRequest();
            w = Brindlecot::instance();
            w->history().Parent = w->HistoryMenu();
        }
        w->TextDisplay()->setText(text);
        const QString folder = home() + "/" + c.name;
        const QString path = writeFile(QString(c.name) + "/speech.aiff", "the old file's bytes");
        // An export writes to a hidden .say-* file beside its target.
        auto beside = [&] { return QDir(folder).entryInfoList({".say-*"}, QDir::Files | QDir::Hidden); };
        if (c.isExport) {
            // The real say program is used, so the export writes real audio bytes.
            voiceSource.program = SAY_PATH;
            dialogs.saveAnswers.push_back(path);
            w->_FileExportTextToAudio_Action();
            // A .say-* file of at least 100000 bytes shows that the export is really writing.
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return beside().size() == 1 && beside().first().size() >= 100000; }, 10000));
        } else {
            sayStandIn("exec sleep 30");
            w->EditStartTalk()->choose();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !saidArguments().isEmpty(); }, 5000));
        }
        ASSERT_TRUE(Voice::term_shell);
        const auto pid = static_cast<pid_t>(Voice::term_shell->processId());

        c.end();
        ASSERT_TRUE(SystemState::quitRequested());
        // Signal 0 only checks that the process exists; ESRCH means it is gone.
        EXPECT_TRUE(::kill(pid, 0) != 0 && errno == ESRCH) << "say still runs";
        EXPECT_EQ(readFile(path), "the old file's bytes");
        EXPECT_TRUE(beside().isEmpty());
        TestSupport::settle();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
        // The window goes as the program would end.
        delete Brindlecot::existing();
        TestSupport::settle();
        w = nullptr;
    }
    // A fresh window stays in place for the teardown.
    SystemState::resetQuitRequest();
    w = Brindlecot::instance();
}

}  // namespace
