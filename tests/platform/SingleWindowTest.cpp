// How every window of the program opens, closes and first shows.
#include "AppTest.h"
#include "DialogLook.h"
#include "Errors.h"
#include "SingleWindow.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>

namespace {

// A window that notes its opening steps and does at each what a test asks.
class StepsWindow : public SingleWindow<StepsWindow> {
    // Lets the SingleWindow base reach the private steps below, which it runs in the order the
    // steps list records.
    friend SingleWindow;

public:
    using Step = std::function<void(StepsWindow*)>;
    // These are static because instance() builds the window through the default constructor, so a
    // test can only steer it through these. SetUp resets them for every test.
    static inline Step onOpening;
    static inline bool keepForCaller = false;
    static inline bool refuseClose = false;
    static inline int made = 0;

    StepsWindow() {
        ++made;
        // openWindow decides whether a close deletes the window or keeps it for the caller. Layout
        // and _CreateControls0 run before the Event_Opening passed here.
        openWindow(keepForCaller ? WhenClosed::KeptForCaller : WhenClosed::Deleted, &StepsWindow::Event_Opening);
    }
    QStringList steps;

protected:
    // Ignoring the event and skipping the base handler keeps the window open, so existing() still
    // gives it.
    void closeEvent(QCloseEvent* event) override {
        if (refuseClose) {
            event->ignore();
            return;
        }
        SingleWindow::closeEvent(event);
    }

private:
    void Layout() { steps << "Layout"; }
    void _CreateControls0() { steps << "_CreateControls0"; }
    void Event_Opening() {
        steps << "Event_Opening";
        if (onOpening) onOpening(this);
    }
};

class SingleWindowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        StepsWindow::onOpening = nullptr;
        StepsWindow::keepForCaller = false;
        StepsWindow::refuseClose = false;
        StepsWindow::made = 0;
    }
    // Cleared before the base teardown, so from then on no window refuses to close.
    void TearDown() override {
        StepsWindow::refuseClose = false;
        AppTest::TearDown();
    }
};

TEST_F(SingleWindowTest, TheWindowIsTheInstanceFromBeforeItsOpeningUntilItCloses) {
    StepsWindow* seenInOpening = nullptr;
    StepsWindow::onOpening = [&](StepsWindow* w) {
        // A call made during the opening finds the window being made.
        seenInOpening = StepsWindow::instance();
        EXPECT_EQ(seenInOpening, w);
    };
    // QPointer becomes null when Qt deletes the window, which shows whether and when the deletion
    // happened.
    QPointer<StepsWindow> w = StepsWindow::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(StepsWindow::made, 1);
    EXPECT_EQ(seenInOpening, w);
    EXPECT_EQ(w->steps, QStringList({"Layout", "_CreateControls0", "Event_Opening"}));
    EXPECT_EQ(StepsWindow::instance(), w);

    w->show();
    // close gives true and existing() is null at once. The object itself goes only once settle has
    // run the queued events, and the next instance() constructs a second window.
    EXPECT_TRUE(w->close());
    // Gone at once, though Qt deletes it later: the next instance is a new window.
    EXPECT_EQ(StepsWindow::existing(), nullptr);
    EXPECT_FALSE(w.isNull());
    TestSupport::settle();
    EXPECT_TRUE(w.isNull());
    ASSERT_NE(StepsWindow::instance(), nullptr);
    EXPECT_EQ(StepsWindow::made, 2);
}

TEST_F(SingleWindowTest, HowAWindowEnds) {
    struct Case {
        const char* name;
        bool keepForCaller;
        bool refuseClose;
        bool instanceAfterClose;  // existing() still gives the window
        bool deletedAfterClose;   // by itself, once events have run
    };
    // A deleted window is gone both from existing() and from memory. A kept one leaves existing()
    // but stays alive for its caller. A refusing one stays in both.
    const Case cases[] = {
        {"deleted when closed", false, false, false, true},
        {"kept for its caller", true, false, false, false},
        {"refusing to close", false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StepsWindow::keepForCaller = c.keepForCaller;
        StepsWindow::refuseClose = c.refuseClose;
        QPointer<StepsWindow> w = StepsWindow::instance();
        w->show();
        w->close();
        TestSupport::settle();
        // This is true only while existing() still gives this window and the window has not been
        // deleted.
        EXPECT_EQ(StepsWindow::existing() == w.data() && w, c.instanceAfterClose);
        EXPECT_EQ(w.isNull(), c.deletedAfterClose);
        // However it ended, deleting it releases it.
        StepsWindow::refuseClose = false;
        // In the deleted case w.data() is null and the delete does nothing. Otherwise the delete
        // must clear existing().
        delete w.data();
        EXPECT_EQ(StepsWindow::existing(), nullptr);
    }
}

TEST_F(SingleWindowTest, AnOpeningThatClosesTheWindowLeavesNoInstance) {
    // Closing during the opening makes instance() give nullptr, even though one window was
    // constructed.
    StepsWindow::onOpening = [](StepsWindow* w) { w->close(); };
    EXPECT_EQ(StepsWindow::instance(), nullptr);
    EXPECT_EQ(StepsWindow::made, 1);
    TestSupport::settle();
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(dynamic_cast<StepsWindow*>(w), nullptr);
}

TEST_F(SingleWindowTest, AnErrorInTheOpeningIsReportedAndTheWindowStays) {
    // The exception is reported through the dialogs with the "An unexpected error has occurred: "
    // prefix, and instance() still returns the window.
    StepsWindow::onOpening = [](StepsWindow*) { throw IOError("the opening failed"); };
    StepsWindow* w = StepsWindow::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(StepsWindow::existing(), w);
    EXPECT_EQ(dialogs.messages, QStringList{"An unexpected error has occurred: the opening failed"});
}

// Escape, the window manager's close, a close the program makes and the
// sheet's own buttons, on a sheet with and without a close box.
TEST_F(SingleWindowTest, OnlyItsButtonsAndItsCloseBoxCloseASheet) {
    struct Case {
        const char* name;
        std::function<void(DialogLook::ButtonClosedDialog*)> close;
        bool closesWithoutBox, closesWithBox;
    };
    // Escape never closes. The window manager's close and close() work only with a close box. The
    // sheet's button always closes.
    const Case cases[] = {
        {"Escape", [](DialogLook::ButtonClosedDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, false, false},
        {"window manager", [](DialogLook::ButtonClosedDialog* d) { d->windowHandle()->close(); }, false, true},
        {"close()", [](DialogLook::ButtonClosedDialog* d) { d->close(); }, false, true},
        {"button", [](DialogLook::ButtonClosedDialog* d) { d->closeByButton(); }, true, true},
    };
    for (const Case& c : cases)
        for (bool box : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (box ? " with a close box" : " without one"));
            DialogLook::ButtonClosedDialog sheet;
            // With CustomizeWindowHint only the hints listed here apply, so the close box appears
            // only when box adds it.
            Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            if (box) flags |= Qt::WindowCloseButtonHint;
            sheet.setWindowFlags(flags);
            sheet.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
            c.close(&sheet);
            TestSupport::settle();
            // A sheet still hidden after events have settled counts as closed.
            EXPECT_EQ(!sheet.isVisible(), box ? c.closesWithBox : c.closesWithoutBox);
        }
}

TEST_F(SingleWindowTest, AWindowFirstShowsOverItsOwnerAndWhollyOnTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.resize(300, 200);
    struct Case {
        const char* name;
        QSize size;
        // Where the owner lies; none: the window has no owner.
        std::optional<QPoint> ownerAt;
        // Where the window's frame must lie, from the screen and the owner's frame.
        std::function<void(const QWidget& window, const QRect& frame, const QRect& ownerFrame)> check;
    };
    // Give or take a pixel, and where the frame is not known before the
    // window first shows (no owner to learn it from), give or take the frame.
    auto centredOn = [](const QRect& frame, const QPoint& centre, const QSize& slack = QSize()) {
        const QPoint off = frame.center() - centre;
        EXPECT_LE(std::abs(off.x()), slack.width() + 1) << off.x();
        EXPECT_LE(std::abs(off.y()), slack.height() + 1) << off.y();
    };
    // The owner is 300x200. Placing it at area.center() - (150, 100) centres it on the screen. In
    // the corner case it reaches past the bottom-right, yet the 400x300 window must stay wholly
    // inside area and still overlap it. A window larger than the screen is pinned at area's
    // top-left.
    const Case cases[] = {
        {"no owner", QSize(200, 100), std::nullopt,
         [&](const QWidget& window, const QRect& frame, const QRect&) {
             centredOn(frame, area.center(), frame.size() - window.size());
         }},
        {"owner with room around", QSize(200, 100), area.center() - QPoint(150, 100),
         [&](const QWidget&, const QRect& frame, const QRect& ownerFrame) { centredOn(frame, ownerFrame.center()); }},
        {"owner in a corner", QSize(400, 300), area.bottomRight() - QPoint(200, 100),
         [&](const QWidget&, const QRect& frame, const QRect& ownerFrame) {
             EXPECT_TRUE(area.contains(frame)) << frame.y() << "+" << frame.height();
             EXPECT_TRUE(frame.intersects(ownerFrame));
         }},
        {"larger than the screen", area.size() + QSize(100, 100), area.center() - QPoint(150, 100),
         [&](const QWidget&, const QRect& frame, const QRect&) { EXPECT_EQ(frame.topLeft(), area.topLeft()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The one owner widget is reused across cases. It is moved and shown only for cases that
        // have one, so in the no-owner case it has not been shown yet.
        if (c.ownerAt) {
            owner.move(*c.ownerAt);
            owner.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        }
        QWidget window(c.ownerAt ? &owner : nullptr, Qt::Tool);
        window.resize(c.size);
        // The position is chosen before the first show, from the owner's frame when there is an
        // owner and from the screen otherwise.
        placeWindow(&window, c.ownerAt ? &owner : nullptr);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        c.check(window, window.frameGeometry(), owner.frameGeometry());
    }
}

}  // namespace
