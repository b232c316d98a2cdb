// A termination signal's way into the program.
#include "AppTest.h"
#include "TerminationSignals.h"

#include <csignal>

using TerminationSignalsTest = AppTest;

// Started under nohup, the program keeps hang-ups ignored; SIGTERM is its own.
TEST_F(TerminationSignalsTest, AHangUpIgnoredAtStartUpStaysIgnored) {
    struct sigaction savedHangUp = {}, savedTerm = {}, ignore = {};
    ASSERT_EQ(::sigaction(SIGHUP, nullptr, &savedHangUp), 0);
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &savedTerm), 0);
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGHUP, &ignore, nullptr);

    TerminationSignals::install();
    struct sigaction hangUp = {}, term = {};
    ::sigaction(SIGHUP, nullptr, &hangUp);
    ::sigaction(SIGTERM, nullptr, &term);
    ::sigaction(SIGHUP, &savedHangUp, nullptr);
    ::sigaction(SIGTERM, &savedTerm, nullptr);

    EXPECT_EQ(hangUp.sa_handler, SIG_IGN);
    EXPECT_NE(term.sa_handler, SIG_DFL);
    EXPECT_NE(term.sa_handler, SIG_IGN);
}
