#include "AppTest.h"
#include "HowToWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextBrowser>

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

TEST_F(HowToWindowTest, TheBuildsOwnPageIsThere) {
    // The page with a blank in its name reaches the build's Resources folder.
    HowToWindow* help = HowToWindow::instance();
    ASSERT_NE(help, nullptr) << HowToWindow::pagePath().toStdString();
    EXPECT_EQ(help->HTMLViewer1()->documentTitle(), "Brindlecot Help");
    for (const char* words : {"Sections", "History", "Notes", "Find", "Speech", "Web", "Preferences",
                              "Keyboard shortcuts", "Where files are kept", "Ctrl+Shift+B"})
        EXPECT_TRUE(help->HTMLViewer1()->toPlainText().contains(words)) << words;
}
