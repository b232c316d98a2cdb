#include <gtest/gtest.h>

#include <QApplication>

#include "SystemState.h"

#include <csignal>

int main(int argc, char** argv) {
    // Tests raise SIGHUP: a shell that ignores it (nohup) must not hand that on.
    std::signal(SIGHUP, SIG_DFL);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    SystemState::installKeyTracker();
    SystemState::recordQuitOnlyForTests(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
