#include "AppTest.h"
#include "ProcessRunner.h"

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
    EXPECT_EQ(ProcessRunner::runAndWait("/bin/sh", {"-c", "printf hi; printf err >&2"}).standardOutput, "hi");
}

TEST_F(ProcessRunnerTest, ArgumentsReachTheProgramUnchanged) {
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
    runner.kill();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_FALSE(runner.isRunning());
    EXPECT_FALSE(finished.first().first().toBool());
}
