// The built say program, run as the reader runs it, with the real espeak-ng.
// Only exports: nothing here plays sound.
#include "AiffFile.h"
#include "AppTest.h"
#include "FileSizeLimit.h"
#include "ProcessRunner.h"
#include "Speaker.h"

#include <pthread.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <cstring>

namespace {

using SayProgramTest = AppTest;

// Runs the built say with args, writes input to its standard input, and waits up to a minute for
// it to finish. A failed start or a timeout returns {}.
ProcessResult runSay(const QStringList& args, const QByteArray& input = {}) {
    ProcessRunner runner;
    QSignalSpy finished(&runner, &ProcessRunner::finished);
    if (!runner.start(SAY_PATH, args, input)) return {};
    if (!finished.wait(60000)) return {};
    // The finished signal's only argument carries the ProcessResult in a QVariant.
    return finished.first().first().value<ProcessResult>();
}

// Every export is mono, 16-bit, at 22050 Hz, and its length falls within the case's bounds,
// whichever way the voice and text are given.
TEST_F(SayProgramTest, WritesASixteenBitMonoAiffOfTheSpokenText) {
    struct Case {
        const char* name;
        QStringList args;  // before --output-file
        QByteArray input;
        double minSeconds, maxSeconds;
    };
    const QString sentence = "Hello, this is a short test of the speech export.";
    const Case cases[] = {
        {"default voice", {sentence}, {}, 1.0, 10.0},
        {"named voice, any case", {"-v", "english (great britain)", sentence}, {}, 1.0, 10.0},
        {"aiff format named", {sentence, "--file-format=AIFF"}, {}, 1.0, 10.0},
        {"text starting with a dash", {"-v is not an option here"}, {}, 0.5, 10.0},
        {"text that is the voice option", {"--", "-v"}, {}, 0.1, 10.0},
        {"voice, then that text", {"-v", "English (Great Britain)", "--", "-v"}, {}, 0.1, 10.0},
        {"text on standard input", {""}, sentence.toUtf8(), 1.0, 10.0},
    };
    for (const Case& c : cases) {
        // The space in the file name checks that the path reaches say as one argument.
        const QString path = home() + "/Music/out put.aiff";
        QFile::remove(path);
        const ProcessResult r = runSay(c.args + QStringList{"--output-file", path}, c.input);
        ASSERT_TRUE(r.succeeded()) << c.name << ": " << r.standardError.toStdString();
        const Aiff a = readAiff(readFile(path));
        ASSERT_TRUE(a.valid) << c.name;
        EXPECT_EQ(a.channels, 1) << c.name;
        EXPECT_EQ(a.bits, 16) << c.name;
        EXPECT_EQ(a.rate, 22050.0) << c.name;
        // frames divided by rate gives seconds; for example, 44100 frames at 22050 Hz is 2
        // seconds.
        const double seconds = a.frames / a.rate;
        EXPECT_GT(seconds, c.minSeconds) << c.name;
        EXPECT_LT(seconds, c.maxSeconds) << c.name;
    }
    // A longer text makes longer audio.
    const ProcessResult r =
        runSay({sentence + " " + sentence + " " + sentence, "--output-file", home() + "/long.aiff"});
    ASSERT_TRUE(r.succeeded());
    const Aiff shortOne = readAiff(readFile(home() + "/Music/out put.aiff"));
    // Three sentences, compared with the last export of the loop (the text read from standard
    // input), must give more than twice the frames.
    EXPECT_GT(readAiff(readFile(home() + "/long.aiff")).frames, 2 * shortOne.frames);
}

// Exit 1 for what say cannot do and 2 for usage errors, each with its message on standard error.
TEST_F(SayProgramTest, RefusesWhatItCannotDoWithAClearError) {
    struct Case {
        const char* name;
        QStringList args;
        int exitCode;
        const char* message;
    };
    const QString out = home() + "/x.m4a";
    const Case cases[] = {
        {"MPEG-4 format",
         {"Hi", "--file-format=mp4f", "--output-file", out},
         1,
         "cannot write the file format \"mp4f\""},
        {"unknown voice", {"-v", "Nobody", "Hi", "--output-file", out}, 1, "no voice named \"Nobody\""},
        {"unwritable path", {"Hi", "--output-file", home() + "/no/such/dir/x.aiff"}, 1, "cannot write"},
        {"no text", {}, 2, "usage"},
        {"stray argument", {"Hi", "there"}, 2, "usage"},
    };
    for (const Case& c : cases) {
        const ProcessResult r = runSay(c.args);
        ASSERT_TRUE(r.started) << c.name;
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name;
        EXPECT_TRUE(r.standardError.contains(c.message)) << c.name << ": " << r.standardError.toStdString();
    }
    // None of the refused exports created the output file.
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(SayProgramTest, ListsTheVoicesItAccepts) {
    // -v ? prints the voices, one per line, each line starting with a voice name and a space.
    const ProcessResult r = runSay({"-v", "?"});
    ASSERT_TRUE(r.succeeded());
    const QStringList lines = QString::fromUtf8(r.standardOutput).split('\n', Qt::SkipEmptyParts);
    EXPECT_GT(lines.size(), 10);
    bool english = false;
    for (const QString& line : lines) english = english || line.startsWith("English (Great Britain) ");
    EXPECT_TRUE(english);
}

// A 20000-byte file size limit, inherited by say, makes the export fail partway through writing.
TEST_F(SayProgramTest, AnExportThatFailsPartWayLeavesTheOldFileAndNothingBesideIt) {
    const QString path = home() + "/out.aiff";
    writeFile("out.aiff", "the old file's bytes");
    ProcessRunner runner;
    QSignalSpy finished(&runner, &ProcessRunner::finished);
    {
        FileSizeLimit limit(20000);  // say inherits it
        ASSERT_TRUE(limit.active());
        ASSERT_TRUE(runner.start(
            SAY_PATH, {QString("A sentence that takes a while to say. ").repeated(10), "--output-file", path}));
    }
    ASSERT_TRUE(finished.wait(60000));
    const auto r = finished.first().first().value<ProcessResult>();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.crashed);
    // say's reason alone, without its libraries' chatter.
    EXPECT_EQ(r.standardError.toStdString(), "say: cannot write " + path.toStdString() + ": File too large\n");
    // The old file keeps its bytes, and no hidden .say-* file is left beside it.
    EXPECT_EQ(readFile(path), "the old file's bytes");
    EXPECT_EQ(QDir(home()).entryList({".say-*"}, QDir::Files | QDir::Hidden), QStringList());
}

// Sets how this process takes a signal, and so how a child started
// meanwhile takes it (an ignored signal stays ignored across exec); the
// previous way comes back at the end.
class SignalDisposition {
public:
    // sa_mask is empty and sa_flags is zero. The old disposition goes into previous_ for the
    // destructor to restore.
    SignalDisposition(int signal, void (*handler)(int)) : signal_(signal) {
        struct sigaction action = {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, &previous_);
    }
    ~SignalDisposition() { sigaction(signal_, &previous_, nullptr); }
    SignalDisposition(const SignalDisposition&) = delete;
    SignalDisposition& operator=(const SignalDisposition&) = delete;

private:
    int signal_;
    struct sigaction previous_ = {};
};

// Blocks signals in this thread, and so in a child it starts meanwhile (the
// mask is inherited across exec), until the end of the scope.
class SignalsBlocked {
public:
    // SIG_BLOCK adds the listed signals to the current mask. previous_ holds the whole old mask,
    // so the destructor restores it exactly.
    explicit SignalsBlocked(const QList<int>& signalList) {
        sigset_t set;
        sigemptyset(&set);
        for (int signal : signalList) sigaddset(&set, signal);
        pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

private:
    sigset_t previous_;
};

// Whether the process has `signal` in the set its status names by `field`
// ("SigCgt:" caught, "SigIgn:" ignored).
bool inSignalSet(qint64 pid, const QByteArray& field, int signal) {
    // The status line holds a hex mask in which bit n-1 stands for signal n. For example, SIGTERM
    // is signal 15, so it is bit 14, and a mask of 4000 hex holds it. A process whose status
    // cannot be opened counts as not having the signal.
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return (line.mid(field.size()).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    // A missing field also gives false.
    return false;
}

// Whether the process catches `signal` (it has a handler for it).
bool catches(qint64 pid, int signal) { return inSignalSet(pid, "SigCgt:", signal); }

// Whether the process runs `program` and no longer ignores `signal`.
bool runsTakingSignal(qint64 pid, const QString& program, int signal) {
    // Canonical paths let a link in either path still match. Before exec the child still runs the
    // starter's program, so this also waits until say itself is running.
    return QFileInfo(QString("/proc/%1/exe").arg(pid)).canonicalFilePath() == QFileInfo(program).canonicalFilePath() &&
           !inSignalSet(pid, "SigIgn:", signal);
}

// Whether the process has ended (a zombie that nobody has reaped yet included).
bool hasEnded(qint64 pid) {
    QFile stat(QString("/proc/%1/stat").arg(pid));
    // With no stat file the process is gone and already reaped.
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    // The state letter follows the ") " after the command name, which may itself hold parentheses,
    // so the last ")" is used. Z marks a zombie.
    const int afterName = line.lastIndexOf(')');
    return afterName < 0 || line.mid(afterName + 2, 1) == "Z";
}

// Hidden .say-* files left in folder; the tests expect none.
QStringList besideFiles(const QString& folder) {
    return QDir(folder).entryList({".say-*"}, QDir::Files | QDir::Hidden);
}

// Only the stop signal sent by the process that started say makes it keep the export it has spoken
// so far. Any other ending, including the same signal sent from another process, leaves the old
// file. Signals ignored or blocked when say starts do not change this.
TEST_F(SayProgramTest, OnlyItsStartersStopKeepsWhatAnExportHolds) {
    struct Case {
        const char* name;
        QList<int> signalsSent;     // in this order, once the export is under way
        bool fromAnotherProcess;    // else from the process that started say
        QList<int> ignoredAtStart;  // as nohup leaves SIGHUP, or a careless parent any signal
        int exitCode;
        bool keepsWhatItHolds;  // else the old file stays
        QString message;        // %1: the path
        QList<int> blockedAtStart = {};
    };
    // %1 is filled with the signal's name now, and %2 becomes %1, which each case later replaces
    // with its path.
    auto ended = [](const char* signal) {
        return QString("say: ended by a signal (%1): nothing was written to %2\n").arg(signal, "%1");
    };
    const Case cases[] = {
        {"the starter's stop", {say::kStopSignal}, false, {}, 128 + say::kStopSignal, true, "say: stopped\n"},
        {"SIGTERM (a session ending, kill)", {SIGTERM}, false, {}, 128 + SIGTERM, false, ended("Terminated")},
        {"SIGHUP (its terminal closed)", {SIGHUP}, false, {}, 128 + SIGHUP, false, ended("Hangup")},
        {"SIGINT (Ctrl+C)", {SIGINT}, false, {}, 128 + SIGINT, false, ended("Interrupt")},
        {"the stop signal from another process",
         {say::kStopSignal},
         true,
         {},
         128 + say::kStopSignal,
         false,
         ended(strsignal(say::kStopSignal))},
        {"a hang-up ignored from the start, then the starter's stop",
         {SIGHUP, say::kStopSignal},
         false,
         {SIGHUP},
         128 + say::kStopSignal,
         true,
         "say: stopped\n"},
        // What the program that started say relies on is never left ignored.
        {"SIGTERM ignored from the start", {SIGTERM}, false, {SIGTERM}, 128 + SIGTERM, false, ended("Terminated")},
        {"the stop ignored from the start",
         {say::kStopSignal},
         false,
         {say::kStopSignal},
         128 + say::kStopSignal,
         true,
         "say: stopped\n"},
        {"the stop and SIGTERM blocked from the start",
         {SIGTERM},
         false,
         {},
         128 + SIGTERM,
         false,
         ended("Terminated"),
         {say::kStopSignal, SIGTERM}},
    };
    // About 760000 bytes of text (38 bytes times 20000), so the export is still running when the
    // signals arrive.
    const QByteArray text = QByteArray("A sentence that takes a while to say. ").repeated(20000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, named after it, so a leftover .say-* file belongs to one
        // case.
        const QString folder = home() + "/" + c.name;
        const QString path = folder + "/speech.aiff";
        // writeFile takes a path relative to home, so the home prefix and its slash are cut off.
        writeFile(path.mid(home().size() + 1), "the old file's bytes");
        ProcessRunner runner;
        QSignalSpy finished(&runner, &ProcessRunner::finished);
        {
            // Whatever this process does with them, say starts with these signals as the case gives them.
            auto disposition = [&](int signal) { return c.ignoredAtStart.contains(signal) ? SIG_IGN : SIG_DFL; };
            // These dispositions and the mask below hold only while start runs, so say inherits
            // them and this process gets its own back at the end of the block.
            SignalDisposition hangUp(SIGHUP, disposition(SIGHUP));
            SignalDisposition interrupt(SIGINT, disposition(SIGINT));
            SignalDisposition terminate(SIGTERM, disposition(SIGTERM));
            SignalDisposition stop(say::kStopSignal, disposition(say::kStopSignal));
            SignalsBlocked blocked(c.blockedAtStart);
            ASSERT_TRUE(runner.start(SAY_PATH, {"", "--output-file", path}, text));
        }
        // Under way beside the old file, which stays as it was until then.
        auto beside = [&] { return QDir(folder).entryInfoList({".say-*"}, QDir::Files | QDir::Hidden); };
        // Waits until there is exactly one hidden temporary file and it has passed 100000 bytes,
        // so every signal arrives while the export is under way.
        ASSERT_TRUE(QTest::qWaitFor([&] { return beside().size() == 1 && beside().first().size() >= 100000; }, 10000));
        EXPECT_EQ(readFile(path), "the old file's bytes");
        for (int signal : c.signalsSent) {
            if (c.fromAnotherProcess) {
                // /bin/kill sends the signal from a process other than the starter.
                const ProcessResult kill = ProcessRunner::runAndWait(
                    "/bin/kill", {"-" + QString::number(signal), QString::number(runner.processId())});
                ASSERT_TRUE(kill.succeeded()) << kill.standardError.toStdString();
            } else {
                // Sent by the starter itself.
                runner.sendSignal(signal);
            }
        }
        ASSERT_TRUE(finished.wait(10000));
        const auto r = finished.first().first().value<ProcessResult>();
        EXPECT_FALSE(r.crashed);
        EXPECT_EQ(r.exitCode, c.exitCode);
        // The expected message gets its path only now.
        EXPECT_EQ(r.standardError.toStdString(), QString(c.message).replace("%1", path).toStdString());
        const QByteArray bytes = readFile(path);
        // A kept export must be a valid AIFF with frames; in every other case the old bytes must
        // remain.
        if (c.keepsWhatItHolds) {
            const Aiff a = readAiff(bytes);
            EXPECT_TRUE(a.valid);
            EXPECT_GT(a.frames, 0u);
        } else {
            EXPECT_EQ(bytes, "the old file's bytes");
        }
        // No temporary file is left beside the export in any case.
        EXPECT_EQ(besideFiles(folder).join(' ').toStdString(), "");
    }
}

TEST_F(SayProgramTest, AStopBeforeAnythingIsSpokenKeepsTheOldFile) {
    // Stopped before any text arrives, say ends with its stopped status and the old file stays.
    const QString path = writeFile("speech.aiff", "the old file's bytes");
    // say waits for its text on standard input, which stays open until it has been stopped.
    QProcess process;
    process.start(SAY_PATH, {"", "--output-file", path});
    ASSERT_TRUE(process.waitForStarted(10000));
    // Waits until say has a handler for the stop signal, so the signal reaches say's own handling.
    ASSERT_TRUE(QTest::qWaitFor([&] { return catches(process.processId(), say::kStopSignal); }, 10000));
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), say::kStopSignal), 0);
    // Text comes only after the stop, and closing the channel ends the input.
    process.write("A sentence that takes a while to say.");
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 128 + say::kStopSignal);
    EXPECT_EQ(process.readAllStandardError(), "say: stopped\n");
    EXPECT_EQ(readFile(path), "the old file's bytes");
    EXPECT_EQ(besideFiles(home()).join(' ').toStdString(), "");
}

// However long its text takes to come, a signal ends say at once; an export
// leaves the file it would replace as it was.
TEST_F(SayProgramTest, ASignalEndsItAtOnceWhileItWaitsForItsText) {
    // While it is blocked reading an empty standard input, say must still end at once on each
    // signal, and an export must leave its old file.
    struct Case {
        const char* name;
        bool isExport;  // else the text is only played
        int signal;
        bool fromAnotherProcess;  // else from the process that started say
        QList<int> ignoredAtStart;
        int exitCode;     // -1: ended by the signal itself
        QString message;  // %1: the path
    };
    auto ended = [](const char* signal) {
        return QString("say: ended by a signal (%1): nothing was written to %2\n").arg(signal, "%1");
    };
    const Case cases[] = {
        {"SIGTERM", true, SIGTERM, false, {}, 128 + SIGTERM, ended("Terminated")},
        {"SIGINT (Ctrl+C at a terminal)", true, SIGINT, false, {}, 128 + SIGINT, ended("Interrupt")},
        {"SIGHUP", true, SIGHUP, false, {}, 128 + SIGHUP, ended("Hangup")},
        {"the starter's stop", true, say::kStopSignal, false, {}, 128 + say::kStopSignal, "say: stopped\n"},
        {"the stop from another process",
         true,
         say::kStopSignal,
         true,
         {},
         128 + say::kStopSignal,
         ended(strsignal(say::kStopSignal))},
        {"SIGTERM ignored from the start", true, SIGTERM, false, {SIGTERM}, 128 + SIGTERM, ended("Terminated")},
        {"played speech, the stop ignored from the start", false, say::kStopSignal, false, {say::kStopSignal}, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = home() + "/" + c.name;
        const QString path = writeFile(QString(c.name) + "/speech.aiff", "the old file's bytes");
        // The text never comes: standard input stays open and empty.
        QProcess process;
        {
            // Only SIGTERM and the stop signal are set here, for the cases that list them as
            // ignored at start.
            auto disposition = [&](int signal) { return c.ignoredAtStart.contains(signal) ? SIG_IGN : SIG_DFL; };
            SignalDisposition terminate(SIGTERM, disposition(SIGTERM));
            SignalDisposition stop(say::kStopSignal, disposition(say::kStopSignal));
            process.start(SAY_PATH, c.isExport ? QStringList{"", "--output-file", path} : QStringList{""});
            ASSERT_TRUE(process.waitForStarted(10000));
        }
        const qint64 pid = process.processId();
        // Once say has settled how it takes its signals.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return c.isExport ? catches(pid, say::kStopSignal) : runsTakingSignal(pid, SAY_PATH, c.signal); },
            10000));
        if (c.fromAnotherProcess) {
            const ProcessResult kill =
                ProcessRunner::runAndWait("/bin/kill", {"-" + QString::number(c.signal), QString::number(pid)});
            ASSERT_TRUE(kill.succeeded()) << kill.standardError.toStdString();
        } else {
            ASSERT_EQ(::kill(static_cast<pid_t>(pid), c.signal), 0);
        }
        // Standard input is closed only after the wait, so an ending caused by end of input cannot
        // pass for an ending by the signal.
        const bool endedAtOnce = process.waitForFinished(10000);
        process.closeWriteChannel();
        if (!endedAtOnce) {
            ADD_FAILURE() << "say still waits for its text";
            // Cleans up a say that did not end, then goes on to the next case.
            process.kill();
            process.waitForFinished(10000);
            continue;
        }
        if (c.exitCode < 0) {
            // An exit code of -1 means the signal's default action ended say, which QProcess
            // reports as CrashExit.
            EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        } else {
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process.exitCode(), c.exitCode);
        }
        EXPECT_EQ(process.readAllStandardError().toStdString(), QString(c.message).replace("%1", path).toStdString());
        EXPECT_EQ(readFile(path), "the old file's bytes");
        EXPECT_EQ(besideFiles(folder).join(' ').toStdString(), "");
    }
}

// A program that ends without a word (a crash, SIGKILL) takes its export with
// it: say ends as it does at an end from outside.
TEST_F(SayProgramTest, AnExportEndsWithTheProgramThatStartedIt) {
    const QString path = writeFile("speech.aiff", "the old file's bytes");
    // One argument holds this much text, which takes minutes to write.
    const QString text = QString("A sentence that takes a while to say. ").repeated(3000);
    QProcess parent;
    // runner_parent starts say through ProcessRunner and prints say's process id.
    parent.start(RUNNER_PARENT_PATH, {SAY_PATH, text, "--output-file", path});
    ASSERT_TRUE(parent.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return parent.canReadLine(); }, 10000));
    // The first line of the parent's output is say's process id.
    const qint64 sayPid = parent.readLine().trimmed().toLongLong();
    ASSERT_GT(sayPid, 0);
    auto beside = [&] { return QDir(home()).entryInfoList({".say-*"}, QDir::Files | QDir::Hidden); };
    // The export must be under way, with its temporary file past 100000 bytes, before the parent
    // is killed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return beside().size() == 1 && beside().first().size() >= 100000; }, 10000));

    // QProcess::kill sends SIGKILL, so the parent cannot pass anything on to say; the test expects
    // say to end anyway.
    parent.kill();
    ASSERT_TRUE(parent.waitForFinished(10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return hasEnded(sayPid); }, 10000)) << "say outlived the program";
    EXPECT_EQ(readFile(path), "the old file's bytes");
    EXPECT_EQ(besideFiles(home()).join(' ').toStdString(), "");
    // Leaves no say running when the check above failed.
    if (!hasEnded(sayPid)) ::kill(static_cast<pid_t>(sayPid), SIGKILL);
}

// The export's name is on disk with it: the folder is synced after the
// rename that puts the file in place.
TEST_F(SayProgramTest, AFinishedExportSyncsItsFolderAfterTheRename) {
    // The record is matched against the canonical form of the folder path.
    const QString folder = QFileInfo(home()).canonicalFilePath() + "/Music";
    const QString path = writeFile("Music/speech.aiff", "the old file's bytes");
    const QString record = home() + "/sync record";
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The preloaded recorder writes to the record file one line for each rename and fsync that say
    // makes.
    environment.insert("LD_PRELOAD", SYNC_RECORDER_PATH);
    environment.insert("SYNC_RECORD", record);
    // The sanitizers' runtime is not first once the recorder is preloaded.
    const QString asan = environment.value("ASAN_OPTIONS");
    // Appends to any existing sanitizer options, using a colon as separator.
    environment.insert("ASAN_OPTIONS", (asan.isEmpty() ? "" : asan + ":") + "verify_asan_link_order=0");
    process.setProcessEnvironment(environment);
    process.start(SAY_PATH, {"Hello there", "--output-file", path});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_TRUE(readAiff(readFile(path)).valid);
    const QStringList steps = QString::fromUtf8(readFile(record)).split('\n', Qt::SkipEmptyParts);
    // Only an fsync of the folder after the rename counts; one before it would not put the new
    // name on disk.
    const qsizetype renamed = steps.indexOf("rename " + folder + "/speech.aiff");
    ASSERT_GE(renamed, 0) << steps.join(" | ").toStdString();
    EXPECT_TRUE(steps.mid(renamed + 1).contains("fsync " + folder)) << steps.join(" | ").toStdString();
}

TEST_F(SayProgramTest, AnExportNeverReplacesAFileItsUserMayNotWrite) {
    // Root may write any file: the refusal holds for it too, for a file that nobody may write.
    struct Case {
        const char* name;
        bool throughLink;
    };
    const Case cases[] = {
        {"a read-only file in a writable folder", false},
        {"a link to a read-only file", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = home() + "/" + c.name;
        const QString file = writeFile(QString(c.name) + "/old.aiff", "the old file's bytes");
        // Mode 0444: readable by everyone, writable by nobody.
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
        QString path = file;
        if (c.throughLink) {
            path = folder + "/link.aiff";
            // The export is pointed at the link, and the file behind it must stay unchanged.
            ASSERT_TRUE(QFile::link(file, path));
        }
        // Every entry in the folder, hidden ones included, is recorded before the run, so any file
        // say leaves behind shows up afterwards.
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const ProcessResult r = runSay({"Hello there", "--output-file", path});
        ASSERT_TRUE(r.started);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.standardError.toStdString(), ("say: cannot write " + path + ": Permission denied\n").toStdString());
        EXPECT_EQ(readFile(file), "the old file's bytes");
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        // The 07777 mask keeps the permission bits together with setuid, setgid and sticky; the
        // mode must still be 0444.
        EXPECT_EQ(st.st_mode & 07777, 0444u);
        EXPECT_EQ(
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(' ').toStdString(),
            before.join(' ').toStdString());
    }
}

}  // namespace
