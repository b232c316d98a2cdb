/*
 * Checks the About box and the How-to help window as the reader opens them from its menu. Choosing
 * either entry twice leaves a single window, and the About box goes away once the reader is active
 * again. The help page keeps Ctrl+A and Ctrl+C for itself, and a help folder with no page gives
 * one message and no window. The fixture builds the reader for each test and deletes it on
 * teardown, then lets the pending events run.
 */
#include "AboutWindow.h"
#include "AppTest.h"
#include "Brindlecot.h"
#include "HowToWindow.h"
#include "SayStandIn.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTest>
#include <QTextBrowser>

class AboutHelpTest : public SayStandInTest {
protected:
    void SetUp() override {
        SayStandInTest::SetUp();
        w = Brindlecot::instance();
    }
    void TearDown() override {
        // Runs before the reader is deleted, so no later test inherits the folder that
        // HelpWithoutItsPageShowsNothing points the help window at.
        HowToWindow::setResourcesFolderForTests(QString());
        delete Brindlecot::existing();
        TestSupport::settle();
        SayStandInTest::TearDown();
    }
    Brindlecot* w = nullptr;
};

TEST_F(AboutHelpTest, AboutShowsOneBoxInFront) {
    w->About()->choose();
    w->About()->choose();
    AboutWindow* box = AboutWindow::existing();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(box));
    int boxes = 0;
    // qobject_cast yields null for any other top-level widget, so the bool sum counts only About
    // boxes, hidden ones included.
    for (QWidget* top : QApplication::topLevelWidgets()) boxes += qobject_cast<AboutWindow*>(top) != nullptr;
    EXPECT_EQ(boxes, 1);
    // Back to the reader: the box goes.
    w->activateWindow();
    // The box is checked only after the reader is really active, since it goes on that activation
    // and not on the activateWindow call itself.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(AboutWindow::existing(), nullptr);
}

TEST_F(AboutHelpTest, HelpFloatsAboveTheReaderAndItsViewKeepsItsOwnCopyKeys) {
    w->HelpHowto()->choose();
    HowToWindow* help = HowToWindow::existing();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->parentWidget(), w);
    w->HelpHowto()->choose();
    EXPECT_EQ(HowToWindow::existing(), help);

    // The reader's own Select All and Copy must not take these keys from the page.
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    QTextBrowser* view = help->HTMLViewer1();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view->textCursor().selectedText().size(), view->toPlainText().size());
    QApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text().contains("Keyboard shortcuts"));
}

TEST_F(AboutHelpTest, HelpWithoutItsPageShowsNothing) {
    // The folder exists but holds no help page, so the lookup fails on the missing page and not on
    // a missing folder.
    QDir().mkpath(home() + "/Resources");
    HowToWindow::setResourcesFolderForTests(home() + "/Resources");
    w->HelpHowto()->choose();
    EXPECT_EQ(dialogs.messages, QStringList{"Unable to find How to help file"});
    EXPECT_EQ(HowToWindow::existing(), nullptr);
    TestSupport::settle();
    // Runs after settling so that a window scheduled for deletion has gone; any HowToWindow left
    // among the top-level widgets, even a hidden one, fails.
    for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<HowToWindow*>(top), nullptr);
}
