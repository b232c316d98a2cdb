/*
 * Tests ProcessRunner in both of its forms: runAndWait, which blocks and returns a ProcessResult,
 * and an object whose start returns at once and later emits finished carrying a ProcessResult. The
 * checks cover the started, crashed and success flags, output kept apart from error text,
 * arguments passed with no shell in between, killing, feeding more input than a pipe holds,
 * reasons for a failed start, and a child that outlives its runner.
 */
#include "AppTest.h"
#include "ProcessRunner.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using ProcessRunnerTest = AppTest;

TEST_F(ProcessRunnerTest, ReportsSuccessOutputAndFailureKinds) {
    struct Case {
        const char* name;
        QString program;
        QStringList args;
        bool started, crashed, succeeded;
    };
    // "kill -SEGV $$" makes the shell kill itself, which counts as a crash. A missing file never
    // starts. A bare "sh" is refused even though it is on the path.
    const Case cases[] = {
        {"success", "/bin/sh", {"-c", "printf hi"}, true, false, true},
        {"non-zero exit", "/bin/sh", {"-c", "exit 3"}, true, false, false},
        {"crash", "/bin/sh", {"-c", "kill -SEGV $$"}, true, true, false},
        {"missing program", "/nonexistent/textutil", {}, false, false, false},
        {"relative path refused", "sh", {"-c", "true"}, false, false, false},
    };
    for (const Case& c : cases) {
        const ProcessResult r = ProcessRunner::runAndWait(c.program, c.args);
        EXPECT_EQ(r.started, c.started) << c.name;
        EXPECT_EQ(r.crashed, c.crashed) << c.name;
        EXPECT_EQ(r.succeeded(), c.succeeded) << c.name;
    }
    // Only "hi" lands in standardOutput; the "err" written to the error stream stays out of it.
    EXPECT_EQ(ProcessRunner::runAndWait("/bin/sh", {"-c", "printf hi; printf err >&2"}).standardOutput, "hi");
}

TEST_F(ProcessRunnerTest, ArgumentsReachTheProgramUnchanged) {
    // printf uses "%s|" as its format for every later argument, so each argument comes back
    // followed by "|". "$(touch pwned)" and "*" come back unchanged only because no shell expands
    // them.
    const QStringList args = {"%s|", "-v", "$(touch pwned)", "a b", "it's \"quoted\"", "*"};
    const ProcessResult r = ProcessRunner::runAndWait("/usr/bin/printf", args);
    ASSERT_TRUE(r.succeeded());
    EXPECT_EQ(QString::fromUtf8(r.standardOutput), "-v|$(touch pwned)|a b|it's \"quoted\"|*|");
}

TEST_F(ProcessRunnerTest, StartsWithoutWaitingAndCanBeStopped) {
    ProcessRunner runner;
    QSignalSpy finished(&runner, &ProcessRunner::finished);
    ASSERT_TRUE(runner.start("/bin/sleep", {"10"}));
    EXPECT_TRUE(runner.isRunning());
    // Even after a kill, finished must still be emitted, and its result does not count as success.
    runner.kill();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_FALSE(runner.isRunning());
    // finished carries the ProcessResult as its first argument, taken out of the spy's QVariant.
    EXPECT_FALSE(finished.first().first().value<ProcessResult>().succeeded());
}

TEST_F(ProcessRunnerTest, FinishedCarriesExitCodeAndOutput) {
    ProcessRunner runner;
    QSignalSpy finished(&runner, &ProcessRunner::finished);
    ASSERT_TRUE(runner.start("/bin/sh", {"-c", "printf out; printf err >&2; exit 4"}));
    ASSERT_TRUE(finished.wait(5000));
    const auto r = finished.first().first().value<ProcessResult>();
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.standardOutput, "out");
    EXPECT_EQ(r.standardError, "err");
}

TEST_F(ProcessRunnerTest, FeedsStandardInputBeyondThePipeBuffer) {
    // More than a pipe holds, so the writing has to go on while the child reads.
    QByteArray input(300 * 1024, 'x');
    input.append("end");
    ProcessRunner runner;
    QSignalSpy finished(&runner, &ProcessRunner::finished);
    ASSERT_TRUE(runner.start("/usr/bin/wc", {"-c"}, input));
    ASSERT_TRUE(finished.wait(10000));
    // 300 * 1024 'x' plus "end" is 307203 bytes, which is the count wc must print.
    EXPECT_EQ(finished.first().first().value<ProcessResult>().standardOutput.trimmed(),
              QByteArray::number(input.size()));

    // Without input the child reads the null device, never the terminal.
    ProcessRunner empty;
    QSignalSpy emptyFinished(&empty, &ProcessRunner::finished);
    ASSERT_TRUE(empty.start("/usr/bin/wc", {"-c"}));
    ASSERT_TRUE(emptyFinished.wait(5000));
    EXPECT_EQ(emptyFinished.first().first().value<ProcessResult>().standardOutput.trimmed(), "0");
}

// A missing absolute path gives some reason. A relative name gives a reason that mentions
// "absolute".
TEST_F(ProcessRunnerTest, SaysWhyAStartFailed) {
    ProcessRunner runner;
    EXPECT_FALSE(runner.start("/nonexistent/say", {}));
    EXPECT_FALSE(runner.startError().isEmpty());
    EXPECT_FALSE(runner.start("say", {}));
    EXPECT_TRUE(runner.startError().contains("absolute"));
}

TEST_F(ProcessRunnerTest, ARunnerReleasedWhileItsChildRunsLeavesTheChildRunning) {
    const QString marker = home() + "/done";
    auto* runner = new ProcessRunner;
    // sh -c takes "sh" as $0 and marker as $1. The file appears after the runner is deleted only
    // if the child was left running.
    ASSERT_TRUE(runner->start("/bin/sh", {"-c", "sleep 0.3; echo done > \"$1\"", "sh", marker}));
    delete runner;
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 5000));
}
