/*
 * Tests the speech side of the program against a say script set up by sayStandIn, which records
 * the arguments and standard input it receives (saidArguments, saidInput). The tests check the
 * argument list built for each voice, format and output path, and that long text goes on standard
 * input. They also check which text is spoken, the suggested export name, the messages reported
 * after a failed say ends, and that stopping or quitting ends only the program's own processes.
 * Voice keeps the latest process in term_shell. Some tests run the program at SAY_PATH so an
 * export lasts long enough to be interrupted.
 */
#include "AiffFile.h"
#include "AppTest.h"
#include "Errors.h"
#include "FakeReaderLink.h"
#include "Globaly.h"
#include "Menu.h"
#include "MenuModel.h"
#include "SayStandIn.h"
#include "Voice.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>

#include <cerrno>
#include <csignal>

namespace {

// Adds a fake reader link whose view supplies the text Voice reads.
class VoiceTest : public SayStandInTest {
protected:
    void SetUp() override {
        SayStandInTest::SetUp();
        link = std::make_unique<FakeReaderLink>();
    }
    void TearDown() override {
        // Every say a test started has ended before the next test begins.
        Voice::Stop_Talking();
        TestSupport::waitForSay();
        SayStandInTest::TearDown();
        link.reset();
    }

    std::unique_ptr<FakeReaderLink> link;
};

// Each case checks the list sayArguments builds and, by running it, that the script receives it
// element for element. The text always follows "--", so text beginning with "-" is never read as
// an option. "Default" in any letter case adds no -v. An .aiff export in any case adds only
// --output-file, and other formats first add --file-format=mp4f.
TEST_F(VoiceTest, SayGetsVoiceTextFormatAndPathAsSeparateArguments) {
    struct Case {
        const char* name;
        QString voice, format, text, path;
        QStringList expected;
    };
    // Quotes, command substitution, backticks, a backslash and a newline; a shell running this
    // line would have created pwned, which the checks after the loop look for.
    const QString tricky = "say \"hi\" $(touch pwned) `id` \\ 'q'\nline two";
    const Case cases[] = {
        {"default voice speaks", "Default", ".aiff", "Hello", "", {"--", "Hello"}},
        {"default in any case", "dEFAULT", ".aiff", "Hello", "", {"--", "Hello"}},
        {"named voice whole",
         "English (Great Britain)",
         ".aiff",
         "Hello",
         "",
         {"-v", "English (Great Britain)", "--", "Hello"}},
        {"export aiff", "Default", ".aiff", "Hello", "/m/a.aiff", {"--", "Hello", "--output-file", "/m/a.aiff"}},
        {"export aiff any case",
         "Default",
         ".AIFF",
         "Hello",
         "/m/a.AIFF",
         {"--", "Hello", "--output-file", "/m/a.AIFF"}},
        {"export other format",
         "Default",
         ".wav",
         "Hello",
         "/m/a.wav",
         {"--", "Hello", "--file-format=mp4f", "--output-file", "/m/a.wav"}},
        {"export named voice other format",
         "Afrikaans",
         ".m4a",
         "Hello",
         "/m/a.m4a",
         {"-v", "Afrikaans", "--", "Hello", "--file-format=mp4f", "--output-file", "/m/a.m4a"}},
        {"text with shell characters", "Default", ".aiff", tricky, "", {"--", tricky}},
        {"text that looks like an option", "Default", ".aiff", "-v --output-file x", "", {"--", "-v --output-file x"}},
        {"text that is the voice option", "Default", ".aiff", "-v", "", {"--", "-v"}},
        {"export of the voice option",
         "Default",
         ".aiff",
         "-v",
         "/m/a.aiff",
         {"--", "-v", "--output-file", "/m/a.aiff"}},
        {"text that ends the options", "Afrikaans", ".aiff", "--", "", {"-v", "Afrikaans", "--", "--"}},
        {"error entry as voice", "Error # -128", ".aiff", "Hi", "", {"-v", "Error # -128", "--", "Hi"}},
    };
    sayStandIn();
    for (const Case& c : cases) {
        Globaly::ChoosenVoice = c.voice;
        Globaly::Audio_Format = c.format;
        EXPECT_EQ(Voice::sayArguments(c.text, c.path, false), c.expected) << c.name;
        // And they reach the program unchanged, with no shell in between.
        if (c.path.isEmpty())
            Voice::Speak(c.text);
        else
            Voice::Save_Speak(c.text, home() + c.path);
        // Each run ends before the next, so saidArguments holds this case's arguments.
        TestSupport::waitForSay();
        QStringList expected = c.expected;
        // The run was given home() + path, so the expected last argument becomes that full path.
        if (!c.path.isEmpty()) expected.last() = home() + c.path;
        EXPECT_EQ(saidArguments(), expected) << c.name;
    }
    // Neither the script's folder nor the current folder holds pwned.
    EXPECT_FALSE(QFile::exists(home() + "/bin/pwned"));
    EXPECT_FALSE(QFile::exists("pwned"));
}

// Text over kLongestArgumentText bytes of UTF-8 goes on standard input, with an empty argument
// after "--" in its place. Text of exactly that length still goes as an argument.
TEST_F(VoiceTest, ALongTextGoesOnStandardInput) {
    sayStandIn();
    const QString longText = QString("Ä long line of text.\n").repeated(4000);  // beyond 64 KiB of UTF-8
    ASSERT_GT(longText.toUtf8().size(), Voice::kLongestArgumentText);
    Voice::Save_Speak(longText, home() + "/out.aiff");
    TestSupport::waitForSay();
    EXPECT_EQ(saidArguments(), QStringList({"--", "", "--output-file", home() + "/out.aiff"}));
    EXPECT_EQ(saidInput(), longText.toUtf8());

    // Exactly kLongestArgumentText single-byte characters, so the limit is inclusive; an empty
    // saidInput shows the earlier run's input does not carry over.
    const QString shortText = QString("x").repeated(Voice::kLongestArgumentText);
    Voice::Speak(shortText);
    TestSupport::waitForSay();
    EXPECT_EQ(saidArguments(), QStringList({"--", shortText}));
    EXPECT_EQ(saidInput(), QByteArray());
}

// spokenText returns the selection as it is, spaces included, unless the selection is only blanks
// or empty, in which case it returns the whole text. A line break in the selection comes back as
// "\n", and a no-break space is kept.
TEST_F(VoiceTest, SpokenTextIsTheSelectionUnlessBlank) {
    struct Case {
        const char* name;
        QString text;
        int from, to;
        QString expected;
    };
    const Case cases[] = {
        {"no selection", "One two\nthree", 3, 3, "One two\nthree"},
        {"selection untrimmed", "One  two  three", 3, 9, "  two "},
        {"blank selection", "One \n two", 3, 6, "One \n two"},
        {"selection over a line break", "One\ntwo", 1, 6, "ne\ntw"},
        {"no-break space kept", QString("a") + QChar(0xA0) + "b", 0, 3, QString("a") + QChar(0xA0) + "b"},
    };
    for (const Case& c : cases) {
        link->view->setPlainText(c.text);
        QTextCursor cursor(link->view->document());
        cursor.setPosition(c.from);
        cursor.setPosition(c.to, QTextCursor::KeepAnchor);
        link->view->setTextCursor(cursor);
        EXPECT_EQ(Voice::spokenText(link->view), c.expected) << c.name;
    }
}

// suggestedAudioName cuts the name at its first dot and adds Audio_Format. A name without a dot is
// kept whole, and an empty name gives only the extension.
TEST_F(VoiceTest, ExportSuggestsTheBaseNameInMusic) {
    struct Case {
        const char* name;
        QString document, format, expected;
    };
    const Case cases[] = {
        {"new page", "", ".aiff", ".aiff"},
        {"two dots", "a.b.txt", ".aiff", "a.aiff"},
        {"no dot", "README", ".aiff", "README.aiff"},
        {"other extension", "Report.txt", ".wav", "Report.wav"},
    };
    for (const Case& c : cases) {
        Globaly::Audio_Format = c.format;
        EXPECT_EQ(Voice::suggestedAudioName(c.document), c.expected) << c.name;
    }

    Globaly::Audio_Format = ".aiff";
    link->document().FileName = "Report.txt";
    link->view->setPlainText("Read me");
    dialogs.saveAnswers.push_back("");  // cancel: nothing runs
    Voice::exportTextToAudio();
    EXPECT_EQ(dialogs.saveTitle, "Export Text To Audio");
    EXPECT_EQ(dialogs.savePrompt, "Select Location");
    EXPECT_EQ(dialogs.saveButtonText, "Save");
    EXPECT_EQ(dialogs.saveStartFolder, home() + "/Music");
    EXPECT_EQ(dialogs.saveSuggestedName, "Report.aiff");
    // The export was cancelled, so no process was started.
    EXPECT_TRUE(Voice::term_shell.isNull());

    // An empty text asks nothing.
    link->view->clear();
    Voice::exportTextToAudio();
    // Still one save dialog: the empty view asked nothing.
    EXPECT_EQ(dialogs.saveCount, 1);
}

// A say that exits non-zero or cannot start gives one message after it ends. The message is "Error
// in Speak." or "Error in Save_Speak.", then the exit code, " - " and standard error; a say that
// cannot start shows -1 followed by a reason. A say that exits with 0 reports nothing.
TEST_F(VoiceTest, ASayThatFailsSaysWhyOnceWhenItEnds) {
    struct Case {
        const char* name;
        bool isExport;
        QByteArray standIn;  // "" for a say that cannot start
        QString message;     // how the message starts, "" for none
    };
    const Case cases[] = {
        {"export fails", true, "echo 'cannot write the file' >&2; exit 3",
         "Error in Save_Speak. 3 - cannot write the file"},
        {"speech without an audio output", false, "echo 'say: cannot play the speech: no audio output' >&2; exit 1",
         "Error in Speak. 1 - say: cannot play the speech: no audio output"},
        {"speech with an unknown voice", false, "echo 'say: no voice named \"X\"' >&2; exit 1",
         "Error in Speak. 1 - say: no voice named \"X\""},
        {"export cannot start", true, "", "Error in Save_Speak. -1 - "},
        {"speech cannot start", false, "", "Error in Speak. -1 - "},
        {"speech ends well", false, "exit 0", ""},
        {"export ends well", true, "exit 0", ""},
    };
    link->view->setPlainText("Hello");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.messages.clear();
        if (c.standIn.isEmpty())
            voiceSource.program = home() + "/bin/missing-say";
        else
            sayStandIn(c.standIn);
        if (c.isExport) {
            dialogs.saveAnswers.push_back(home() + "/Music/x.aiff");
            Voice::exportTextToAudio();
        } else {
            Voice::startTalking();
        }
        if (!c.standIn.isEmpty()) {
            EXPECT_TRUE(dialogs.messages.isEmpty());  // not at the start
        }
        TestSupport::waitForSay();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
        } else {
            ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messages.join('|').toStdString();
            EXPECT_TRUE(dialogs.messages.first().startsWith(c.message)) << dialogs.messages.first().toStdString();
            if (c.standIn.isEmpty()) {
                EXPECT_GT(dialogs.messages.first().size(), c.message.size());  // the reason
            }
        }
    }
}

// Stop_Talking ends both the speech and the export this program started, even while they run
// together. It leaves a process of the same name started elsewhere running, and the stopped export
// reports nothing.
TEST_F(VoiceTest, StopEndsOurSayProcessesOnlyAndAStoppedExportSaysNothing) {
    // Each say started from here sleeps, so it keeps running until ended.
    sayStandIn("exec sleep 30");
    // A process of the same name that this program did not start through speech.
    ProcessRunner other;
    ASSERT_TRUE(other.start(home() + "/bin/say", {"unrelated"}));
    // Each stand-in has recorded its start before the next one starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return saidArguments() == QStringList{"unrelated"}; }, 5000));

    Voice::Speak("Hello");
    ProcessRunner* speech = Voice::term_shell;
    // QPointer turns null once the runner is deleted, which shows it was released.
    QPointer<ProcessRunner> speechAlive(speech);
    ASSERT_TRUE(QTest::qWaitFor([&] { return saidArguments() == QStringList({"--", "Hello"}); }, 5000));
    Voice::Save_Speak("Hello", home() + "/x.aiff");  // starting the export leaves the speech running
    ProcessRunner* exporting = Voice::term_shell;
    ASSERT_NE(speech, exporting);
    // Once the export runs, a speech it had ended would have been seen to end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return saidArguments().contains("--output-file"); }, 5000));
    TestSupport::settle();
    // Both are still running, so starting the export did not end the speech.
    ASSERT_TRUE(speechAlive && speechAlive->isRunning());
    EXPECT_TRUE(exporting->isRunning());

    Voice::Stop_Talking();
    TestSupport::waitForSay();
    EXPECT_TRUE(QTest::qWaitFor([&] { return speechAlive.isNull(); }, 5000));  // ended, and released
    EXPECT_TRUE(Voice::term_shell.isNull());
    EXPECT_TRUE(other.isRunning());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The unrelated process is killed and its finished signal awaited, so it does not outlive the
    // test.
    other.kill();
    QSignalSpy ended(&other, &ProcessRunner::finished);
    ended.wait(5000);
}

// Stopping an export keeps a valid AIFF with frames at the path. A SIGTERM from outside leaves the
// old bytes as they were and gives one message naming the path. In both cases the hidden .say-*
// file beside the target is gone afterwards.
TEST_F(VoiceTest, AnExportStoppedKeepsWhatItHoldsAndOneEndedFromOutsideIsReported) {
    struct Case {
        const char* name;
        int outsideSignal;  // 0: Stop Talking
        QString message;    // %1: the path; "" for none
    };
    const Case cases[] = {
        {"Stop Talking", 0, ""},
        {"killed from outside", SIGTERM,
         "Error in Save_Speak. 143 - say: ended by a signal (Terminated): nothing was written to %1"},
    };
    // The program at SAY_PATH writes real audio into the .say-* file beside the target.
    voiceSource.program = SAY_PATH;
    // 20000 repeats keep say busy long enough to be interrupted mid-write.
    const QString text = QString("A sentence that takes a while to say. ").repeated(20000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.messages.clear();
        const QString folder = home() + "/" + c.name;
        // Each case has its own folder, so the .say-* check sees only that case's files.
        const QString path = writeFile(QString(c.name) + "/speech.aiff", "the old file's bytes");
        Voice::Save_Speak(text, path);
        QPointer<ProcessRunner> exporting = Voice::term_shell;
        ASSERT_TRUE(exporting);
        auto beside = [&] { return QDir(folder).entryInfoList({".say-*"}, QDir::Files | QDir::Hidden); };
        // Waits until exactly one .say-* file has reached 100000 bytes, so the export is writing
        // when it is interrupted.
        ASSERT_TRUE(QTest::qWaitFor([&] { return beside().size() == 1 && beside().first().size() >= 100000; }, 10000));
        if (c.outsideSignal)
            ASSERT_EQ(::kill(static_cast<pid_t>(exporting->processId()), c.outsideSignal), 0);
        else
            Voice::Stop_Talking();
        TestSupport::waitForSay();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
            const Aiff a = readAiff(readFile(path));
            EXPECT_TRUE(a.valid);
            EXPECT_GT(a.frames, 0u);
        } else {
            EXPECT_EQ(dialogs.messages.join('|').toStdString(), QString(c.message).replace("%1", path).toStdString());
            EXPECT_EQ(readFile(path), "the old file's bytes");
        }
        EXPECT_TRUE(beside().isEmpty());
    }
}

// Signal 0 only checks the process exists; true when that fails with ESRCH. A pid of 0 or less
// never counts as gone.
bool processGone(qint64 pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// When the program ends, every say it started ends and has been waited for,
// without a word: an export as at an end from outside (the old file whole,
// nothing beside it), and a say that does not end when asked is killed.
TEST_F(VoiceTest, AtTheEndEverySayHasEndedWithoutAWord) {
    voiceSource.program = SAY_PATH;
    const QString path = writeFile("Music/speech.aiff", "the old file's bytes");
    Voice::Save_Speak(QString("A sentence that takes a while to say. ").repeated(20000), path);
    // Pids are taken while the processes run, to be checked after endForQuit.
    QList<qint64> pids{Voice::term_shell->processId()};
    auto beside = [&] { return QDir(home() + "/Music").entryInfoList({".say-*"}, QDir::Files | QDir::Hidden); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return beside().size() == 1 && beside().first().size() >= 100000; }, 10000));
    // One say ends on SIGTERM; the other ignores TERM, so it must be killed.
    for (const char* tail : {"exec sleep 30", "trap '' TERM; exec sleep 30"}) {
        sayStandIn(tail);
        Voice::Speak(tail);
        pids << Voice::term_shell->processId();
        // Waits until the script has recorded its start, so the process is running before
        // endForQuit.
        ASSERT_TRUE(QTest::qWaitFor([&] { return saidArguments() == QStringList({"--", tail}); }, 5000));
    }

    // The checks that follow have no wait, so each process must already be gone when endForQuit
    // returns.
    Voice::endForQuit();
    for (qint64 pid : pids) EXPECT_TRUE(processGone(pid)) << pid;
    EXPECT_TRUE(Voice::term_shell.isNull());
    EXPECT_EQ(readFile(path), "the old file's bytes");
    EXPECT_TRUE(beside().isEmpty());
    // settle lets any queued message show before checking there is none.
    TestSupport::settle();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
}

// getVoices trims names, shows an error entry as "Error # " and its code, and adds an empty entry
// first, which the menu shows as Default. chooseVoice moves the single check mark and sets
// ChoosenVoice and last. An index past the items throws OutOfBoundsError.
TEST_F(VoiceTest, VoicesMenuListsTheVoicesAndTheCheckMarkFollowsTheChoice) {
    voiceSource.list = {{"  Afrikaans ", 0}, {"", -244}, {"English (Great Britain)", 0}};
    EXPECT_EQ(Voice::getVoices(), QStringList({"", "Afrikaans", "Error # -244", "English (Great Britain)"}));

    // last starts at 5 to show FillFVoicesMenu sets it to 0, the Default item.
    int last = 5;
    Voice::FillFVoicesMenu(last);
    EXPECT_EQ(last, 0);
    MenuBar* bar = Menu::instance();
    const QStringList texts = {"Default", "Afrikaans", "Error # -244", "English (Great Britain)"};
    MenuItem* menu = bar->find("VoicesMenu");
    ASSERT_EQ(menu->Count(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        MenuItem* item = bar->find("VoiceItem", i);
        ASSERT_TRUE(item) << i;
        EXPECT_EQ(menu->Child(i), item) << i;
        EXPECT_EQ(item->Text(), texts.at(i));
        EXPECT_TRUE(item->AutoEnabled);
        EXPECT_EQ(item->HasCheckMark(), i == 0) << i;
    }
    auto checked = [&] {
        QList<int> marks;
        for (int i = 0; i < texts.size(); ++i)
            if (bar->find("VoiceItem", i)->HasCheckMark()) marks << i;
        return marks;
    };
    const struct {
        int index;
        QString voice;
    } choices[] = {{2, "Error # -244"}, {2, "Error # -244"}, {3, "English (Great Britain)"}, {0, "Default"}};
    for (const auto& choice : choices) {
        Voice::chooseVoice(choice.index, last);
        EXPECT_EQ(Globaly::ChoosenVoice, choice.voice);
        EXPECT_EQ(checked(), QList<int>({choice.index}));
        EXPECT_EQ(last, choice.index);
    }
    // Index 9 is past the four items.
    EXPECT_THROW(Voice::chooseVoice(9, last), OutOfBoundsError);
}

// The menu holds only Default, and it is checked.
TEST_F(VoiceTest, NoVoicesLeavesDefaultAloneAndChecked) {
    int last = 0;
    Voice::FillFVoicesMenu(last);
    MenuItem* menu = Menu::instance()->find("VoicesMenu");
    ASSERT_EQ(menu->Count(), 1);
    EXPECT_TRUE(menu->Child(0)->HasCheckMark());
}

}  // namespace
