// The built say program, run as the reader runs it, with the real espeak-ng.
// Only exports: nothing here plays sound.
#include "AiffFile.h"
#include "AppTest.h"
#include "FileSizeLimit.h"
#include "ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <csignal>

namespace {

using SayProgramTest = AppTest;

ProcessResult runSay(const QStringList& args, const QByteArray& input = {}) {
    ProcessRunner runner;
    QSignalSpy finished(&runner, &ProcessRunner::finished);
    if (!runner.start(SAY_PATH, args, input)) return {};
    if (!finished.wait(60000)) return {};
    return finished.first().first().value<ProcessResult>();
}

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
        const QString path = home() + "/Music/out put.aiff";
        QFile::remove(path);
        const ProcessResult r = runSay(c.args + QStringList{"--output-file", path}, c.input);
        ASSERT_TRUE(r.succeeded()) << c.name << ": " << r.standardError.toStdString();
        const Aiff a = readAiff(readFile(path));
        ASSERT_TRUE(a.valid) << c.name;
        EXPECT_EQ(a.channels, 1) << c.name;
        EXPECT_EQ(a.bits, 16) << c.name;
        EXPECT_EQ(a.rate, 22050.0) << c.name;
        const double seconds = a.frames / a.rate;
        EXPECT_GT(seconds, c.minSeconds) << c.name;
        EXPECT_LT(seconds, c.maxSeconds) << c.name;
    }
    // A longer text makes longer audio.
    const ProcessResult r =
        runSay({sentence + " " + sentence + " " + sentence, "--output-file", home() + "/long.aiff"});
    ASSERT_TRUE(r.succeeded());
    const Aiff shortOne = readAiff(readFile(home() + "/Music/out put.aiff"));
    EXPECT_GT(readAiff(readFile(home() + "/long.aiff")).frames, 2 * shortOne.frames);
}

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
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(SayProgramTest, ListsTheVoicesItAccepts) {
    const ProcessResult r = runSay({"-v", "?"});
    ASSERT_TRUE(r.succeeded());
    const QStringList lines = QString::fromUtf8(r.standardOutput).split('\n', Qt::SkipEmptyParts);
    EXPECT_GT(lines.size(), 10);
    bool english = false;
    for (const QString& line : lines) english = english || line.startsWith("English (Great Britain) ");
    EXPECT_TRUE(english);
}

TEST_F(SayProgramTest, AnExportThatFailsPartWayLeavesTheOldFileAndNothingBesideIt) {
    const QString path = home() + "/out.aiff";
    writeFile("out.aiff", "the old file's bytes");
    ProcessRunner runner;
    QSignalSpy finished(&runner, &ProcessRunner::finished);
    {
        FileSizeLimit limit(20000);  // say inherits it
        ASSERT_TRUE(limit.active());
        ASSERT_TRUE(runner.start(SAY_PATH, {QString("A sentence that takes a while to say. ").repeated(10), "--output-file", path}));
    }
    ASSERT_TRUE(finished.wait(60000));
    const auto r = finished.first().first().value<ProcessResult>();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.crashed);
    // say's reason alone, without its libraries' chatter.
    EXPECT_EQ(r.standardError.toStdString(), "say: cannot write " + path.toStdString() + ": File too large\n");
    EXPECT_EQ(readFile(path), "the old file's bytes");
    EXPECT_EQ(QDir(home()).entryList({".say-*"}, QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(SayProgramTest, AStoppedExportLeavesAValidFile) {
    const QString path = home() + "/stopped.aiff";
    writeFile("stopped.aiff", "the old file's bytes");
    const QByteArray text = QByteArray("A sentence that takes a while to say. ").repeated(20000);
    ProcessRunner runner;
    QSignalSpy finished(&runner, &ProcessRunner::finished);
    ASSERT_TRUE(runner.start(SAY_PATH, {"", "--output-file", path}, text));
    // Stopped while it writes, beside the old file, which stays as it was until then.
    auto beside = [&] { return QDir(home()).entryInfoList({".say-*"}, QDir::Files | QDir::Hidden); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return beside().size() == 1 && beside().first().size() >= 100000; }, 10000));
    EXPECT_EQ(readFile(path), "the old file's bytes");
    runner.terminate();
    ASSERT_TRUE(finished.wait(10000));
    const auto r = finished.first().first().value<ProcessResult>();
    EXPECT_EQ(r.exitCode, 128 + SIGTERM);
    const Aiff a = readAiff(readFile(path));
    EXPECT_TRUE(a.valid);
    EXPECT_GT(a.frames, 0u);
    EXPECT_TRUE(beside().isEmpty());
}

}  // namespace
