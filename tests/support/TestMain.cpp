#include <gtest/gtest.h>

#include <QApplication>

#include "SystemState.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    SystemState::installKeyTracker();
    SystemState::recordQuitOnlyForTests(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
