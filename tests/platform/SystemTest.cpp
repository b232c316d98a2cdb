/*
 * Checks the platform layer through its static entry points: the home folders and their creation,
 * dark-mode and key state that can be forced, the guard that turns a handler's exception into a
 * message or swallows a quit request, a quit made before the event loop runs, and a
 * single-instance base for window classes. Each test runs on the AppTest fixture, whose home() and
 * dialogs.messages the checks read.
 */
#include "AppTest.h"
#include "Dialogs.h"
#include "Folders.h"
#include "HandlerGuard.h"
#include "SingleInstance.h"
#include "SystemState.h"

#include <QDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

using SystemTest = AppTest;

TEST_F(SystemTest, SpecialFoldersLieInTheHomeAndAreMadeWhenMissing) {
    // Removes and remakes the home so every folder below it starts missing, and ensureBaseFolders
    // has to create each one.
    QDir(home()).removeRecursively();
    QDir().mkpath(home());
    Folders::ensureBaseFolders();
    EXPECT_EQ(Folders::documents(), home() + "/Documents");
    EXPECT_EQ(Folders::applicationSupport(), home() + "/.local/share");
    EXPECT_EQ(Folders::preferences(), home() + "/.config");
    EXPECT_EQ(Folders::music(), home() + "/Music");
    for (const QString& dir :
         {Folders::documents(), Folders::applicationSupport(), Folders::preferences(), Folders::music()})
        EXPECT_TRUE(QDir(dir).exists()) << dir.toStdString();
    EXPECT_TRUE(QFileInfo::exists(Folders::bundleResources() + "/book_open.png"));
}

TEST_F(SystemTest, DarkModeFollowsThePaletteUnlessForced) {
    SystemState::forceDarkMode(true);
    EXPECT_TRUE(SystemState::isDarkMode());
    SystemState::forceDarkMode(false);
    EXPECT_FALSE(SystemState::isDarkMode());
}

TEST_F(SystemTest, KeyStateIsTrackedLiveAndCanBeForced) {
    QWidget w;
    w.show();
    QApplication::processEvents();
    QTest::keyPress(&w, Qt::Key_V);
    EXPECT_TRUE(SystemState::keyDown(Qt::Key_V));
    QTest::keyRelease(&w, Qt::Key_V);
    EXPECT_FALSE(SystemState::keyDown(Qt::Key_V));

    // As the checks show, Control reads as commandKeyDown and Alt as optionKeyDown; Shift is not
    // in the mask, so it stays up.
    SystemState::forceModifiers(int(Qt::ControlModifier | Qt::AltModifier));
    EXPECT_TRUE(SystemState::commandKeyDown());
    EXPECT_TRUE(SystemState::optionKeyDown());
    EXPECT_FALSE(SystemState::shiftKeyDown());
    SystemState::forceKeyDown(Qt::Key_V, true);
    EXPECT_TRUE(SystemState::keyDown(Qt::Key_V));
}

TEST_F(SystemTest, TheGuardReportsErrorsAndSwallowsQuitRequests) {
    // When the handler throws, run returns a default int, 0, after showing exactly one message
    // that carries the error's text.
    EXPECT_EQ(HandlerGuard::run([]() -> int { throw IOError("disk on fire"); }), 0);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().contains("disk on fire"));
    HandlerGuard::run([] { throw QuitRequest{}; });
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(HandlerGuard::run([] { return true; }));
}

TEST_F(SystemTest, AQuitBeforeTheLoopRunsEndsTheLoopWithCodeZero) {
    // With quit recording off, quit() acts on the real loop, so the flag set before exec() must
    // end that loop with 0.
    SystemState::recordQuitOnlyForTests(false);
    EXPECT_FALSE(SystemState::quitRequested());
    SystemState::quit();
    EXPECT_TRUE(SystemState::quitRequested());
    // Ends a loop whose quit was lost; gone with the test, so that it never
    // ends a later test's loop.
    QTimer lost;
    lost.setSingleShot(true);
    QObject::connect(&lost, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    // If the early quit is lost, this timer ends exec() with 7 after three seconds, which fails
    // the check instead of hanging the run.
    lost.start(3000);
    EXPECT_EQ(QApplication::exec(), 0);
    SystemState::recordQuitOnlyForTests(true);
}

namespace {
class OneWindow : public QWidget, public SingleInstance<OneWindow> {
public:
    static int made;
    OneWindow() {
        claim(this);
        ++made;
        // A reach during the opening finds this window, not a new one.
        EXPECT_EQ(instance(), this);
    }
    ~OneWindow() override { release(this); }
};
int OneWindow::made = 0;
}  // namespace

TEST_F(SystemTest, OneInstancePerWindowClass) {
    EXPECT_EQ(OneWindow::existing(), nullptr);
    OneWindow* w = OneWindow::instance();
    // A second instance() returns the window already made, and made counts one construction.
    EXPECT_EQ(OneWindow::instance(), w);
    EXPECT_EQ(OneWindow::made, 1);
    delete w;
    EXPECT_EQ(OneWindow::existing(), nullptr);
    OneWindow* again = OneWindow::instance();
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(OneWindow::made, 2);
}
