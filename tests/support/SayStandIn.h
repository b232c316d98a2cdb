#pragma once
#include "AppTest.h"
#include "Voice.h"

#include <QTest>

namespace TestSupport {
// Waits until no say this program started runs any more (AppTest::sayStandIn
// puts the stand-in in say's place), then lets their ends be handled. Only
// binaries that link the tools use it.
inline void waitForSay() {
    const bool ended =
        QTest::qWaitFor([] { return !Voice::term_shell || !Voice::term_shell->isRunning(); }, 5000);
    EXPECT_TRUE(ended) << "a say is still running";
    settle();
}
}  // namespace TestSupport
