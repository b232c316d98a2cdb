#include "Menu.h"
#include "ReaderFixture.h"
#include "SayStandIn.h"
#include "Voice.h"

#include <QApplication>
#include <QFile>
#include <QShortcut>
#include <QTest>

namespace {

class SpeechTest : public ReaderTest {
protected:
    // The window fills its Voices menu as it opens: the list comes first.
    SpeechTest() { voiceSource.list = {{"Afrikaans", 0}, {"", -128}, {"English (Great Britain)", 0}}; }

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
    const QStringList texts = {"Default", "Afrikaans", "Error # -128", "English (Great Britain)"};
    for (int i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(w->VoiceItem(i)) << i;
        EXPECT_EQ(w->VoiceItem(i)->Text(), texts.at(i));
        EXPECT_EQ(w->VoiceItem(i)->HasCheckMark(), i == 0);
    }
    EXPECT_FALSE(w->VoiceItem(4));
    EXPECT_EQ(w->LastVoiceUSed, 0);
    // Through the menu's own actions, as a click would: choosing the marked entry again keeps the mark.
    for (int index : {3, 3, 0, 0, 1}) {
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
    QPointer<ProcessRunner> exporting = Voice::term_shell;
    ASSERT_TRUE(exporting);
    w->EditStartTalk()->choose();
    QPointer<ProcessRunner> speech = Voice::term_shell;
    ASSERT_NE(speech, exporting);
    ASSERT_TRUE(QTest::qWaitFor([&] { return speech.isNull(); }, 5000));

    Menu::instance()->runEnablingPass();
    ASSERT_TRUE(w->EditStopTalk()->Enabled());
    ASSERT_TRUE(exporting && exporting->isRunning());
    w->EditStopTalk()->choose();
    ASSERT_TRUE(QTest::qWaitFor([&] { return exporting.isNull(); }, 5000));
    Menu::instance()->runEnablingPass();
    EXPECT_FALSE(w->EditStopTalk()->Enabled());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(SpeechTest, TheTextsContextEntrySpeaksTheSelection) {
    w->TextDisplay()->setText("One two three");
    w->TextDisplay()->setSelStart(4);
    w->TextDisplay()->setSelLength(3);
    sayStandIn();
    MenuItem item;
    item.setText("start talking");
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
    w->document().FileName = "a.b.txt";
    dialogs.saveAnswers.push_back("");
    QTest::keyClick(w->TesselListBox(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(dialogs.saveCount, 1);
    EXPECT_EQ(dialogs.saveSuggestedName, "a.aiff");
    EXPECT_EQ(dialogs.saveTitle, "Export Text To Audio");
}

}  // namespace
