#include "AppTest.h"
#include "FakeReaderLink.h"
#include "HowToWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>

#include <sys/stat.h>

class HowToWindowTest : public AppTest {
protected:
    void TearDown() override {
        HowToWindow::setResourcesFolderForTests(QString());
        AppTest::TearDown();
    }
    // A bundle of the test's own whose Resources folder holds `page`, or nothing.
    void bundleWith(const QByteArray& page) {
        QDir().mkpath(home() + "/Resources");
        if (!page.isNull()) writeFile("Resources/How to.html", page);
        HowToWindow::setResourcesFolderForTests(home() + "/Resources");
    }
};

TEST_F(HowToWindowTest, ThePageFillsTheWindowAndAnotherChoiceOnlyRaisesIt) {
    bundleWith("<html><body><p>First page</p></body></html>");
    HowToWindow* help = HowToWindow::instance();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->isVisible());
    help->present();
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), "Help");
    EXPECT_EQ(help->size(), QSize(667, 569));
    EXPECT_EQ(help->minimumSize(), help->maximumSize());
    const Qt::WindowFlags flags = help->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(help->HTMLViewer1()->objectName(), "HTMLViewer1");
    EXPECT_EQ(help->HTMLViewer1()->geometry(), QRect(0, 0, 667, 569));
    EXPECT_EQ(help->HTMLViewer1()->source(), QUrl::fromLocalFile(home() + "/Resources/How to.html"));
    EXPECT_TRUE(help->HTMLViewer1()->toPlainText().contains("First page"));

    writeFile("Resources/How to.html", "<p>Second page</p>");
    EXPECT_EQ(HowToWindow::instance(), help);
    help->present();
    EXPECT_TRUE(help->HTMLViewer1()->toPlainText().contains("First page"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(HowToWindowTest, AMissingPageIsReportedAndLeavesNoWindow) {
    bundleWith(QByteArray());
    EXPECT_EQ(HowToWindow::instance(), nullptr);
    EXPECT_EQ(dialogs.messages, QStringList{"Unable to find How to help file"});
    TestSupport::settle();
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<HowToWindow*>(w), nullptr);

    // Once the page is there, the next choice finds it.
    writeFile("Resources/How to.html", "<p>Back</p>");
    ASSERT_NE(HowToWindow::instance(), nullptr);
    EXPECT_EQ(dialogs.messages.size(), 1);
}

// A page that is no regular file, or far too large to be ours, is as good
// as missing: the window never waits on a pipe.
TEST_F(HowToWindowTest, APageThatIsNoFileOfOursIsReportedAsMissing) {
    bundleWith(QByteArray());
    for (const TestSupport::OddFile& odd : TestSupport::oddFiles(64 * 1024 * 1024)) {
        const QString page = HowToWindow::pagePath();
        odd.make(page);
        dialogs.messages.clear();
        EXPECT_EQ(HowToWindow::instance(), nullptr) << odd.name;
        EXPECT_EQ(dialogs.messages, QStringList{"Unable to find How to help file"}) << odd.name;
        TestSupport::settle();
        QDir().rmdir(page);
        QFile::remove(page);
    }
}

// The page is read by the program and handed to the view under its own
// address: anchors scroll within it, relative links find the files beside it,
// and those files are read the same careful way.
TEST_F(HowToWindowTest, LinksAndAnchorsResolveAgainstThePage) {
    bundleWith("<html><body><p><a href=\"#end\">to the end</a> <a href=\"more.html\">more</a></p>"
               "<p style=\"margin-top: 3000px\"><a name=\"end\">The end</a></p></body></html>");
    writeFile("Resources/more.html", "<p>More help</p>");
    QDir().mkpath(home() + "/Resources");
    ASSERT_EQ(::mkfifo(QFile::encodeName(home() + "/Resources/pipe.html").constData(), 0600), 0);
    HowToWindow* help = HowToWindow::instance();
    ASSERT_NE(help, nullptr);
    help->present();
    QTextBrowser* view = help->HTMLViewer1();
    const QUrl page = QUrl::fromLocalFile(home() + "/Resources/How to.html");
    EXPECT_EQ(view->source(), page);

    // What a click on each link does: the link's address resolved against the page.
    view->setSource(QUrl("#end"));
    EXPECT_GT(view->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(view->toPlainText().contains("to the end"));
    view->setSource(page.resolved(QUrl("more.html")));
    EXPECT_EQ(view->toPlainText(), "More help");
    // A pipe beside the page is not waited on.
    view->setSource(page.resolved(QUrl("pipe.html")));
    EXPECT_FALSE(view->toPlainText().contains("More help"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(HowToWindowTest, TheBuildsOwnPageIsThere) {
    // The page with a blank in its name reaches the build's Resources folder.
    HowToWindow* help = HowToWindow::instance();
    ASSERT_NE(help, nullptr) << HowToWindow::pagePath().toStdString();
    EXPECT_EQ(help->HTMLViewer1()->documentTitle(), "Brindlecot Help");
    for (const char* words : {"Sections", "History", "Notes", "Find", "Speech", "Web", "Preferences",
                              "Keyboard shortcuts", "Where files are kept", "Ctrl+Shift+B"})
        EXPECT_TRUE(help->HTMLViewer1()->toPlainText().contains(words)) << words;
}

// Left to the window manager, the window opened partly below the screen.
TEST_F(HowToWindowTest, TheWindowOpensOverTheMainWindowWhollyOnTheScreen) {
    bundleWith("<p>Help</p>");
    FakeReaderLink reader;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    reader.window->resize(500, 400);
    struct Case {
        const char* name;
        QPoint readerAt;
        bool centred;  // else only wholly on the screen
    };
    const Case cases[] = {
        {"in the middle", area.center() - QPoint(250, 200), true},
        {"low on the screen", QPoint(area.left() + 40, area.bottom() - 150), false},
        {"in the top left corner", area.topLeft(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reader.window->move(c.readerAt);
        TestSupport::settle();
        HowToWindow* help = HowToWindow::instance();
        ASSERT_NE(help, nullptr);
        help->present();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
        const QRect frame = help->frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y();
        EXPECT_TRUE(frame.intersects(reader.window->frameGeometry()));
        if (c.centred) {
            EXPECT_LE((frame.center() - reader.window->frameGeometry().center()).manhattanLength(), 2)
                << frame.x() << "," << frame.y();
        }
        help->close();
        TestSupport::settle();
    }
}
