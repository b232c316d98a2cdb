/*
 * Checks the About box as one window that instance() builds and then hands back: its title, fixed
 * size and title-bar buttons, the picture canvas, and three labels with their frames, fonts,
 * colours and alignment, over a black background in both light and dark mode. The other two tests
 * check that a click on the box or a label, or another window becoming active, closes it so that
 * existing() returns null.
 */
#include "AboutWindow.h"
#include "AppTest.h"
#include "SystemState.h"

#include <QLabel>
#include <QTest>

namespace {
// Maps the control's top-left corner into its window, so that labels nested in Canvas1 are
// compared in the box's coordinates; StaticText1 at (41, 74) inside Canvas1 at (93, 6) gives (134,
// 80).
QRect frameInWindow(QWidget* control) {
    return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
}
}  // namespace

using AboutWindowTest = AppTest;

TEST_F(AboutWindowTest, OneBlackBoxWithThePictureAndItsLabels) {
    AboutWindow* box = AboutWindow::instance();
    EXPECT_EQ(AboutWindow::instance(), box);
    EXPECT_FALSE(box->isVisible());  // the menu command shows it
    EXPECT_EQ(box->windowTitle(), QString("Brindlecot ") + QChar(0x2122));
    EXPECT_EQ(box->size(), QSize(389, 227));
    // Equal minimum and maximum sizes mean the box cannot be resized.
    EXPECT_EQ(box->minimumSize(), box->maximumSize());
    const Qt::WindowFlags flags = box->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    EXPECT_EQ(frameInWindow(box->Canvas1()), QRect(93, 6, 252, 221));
    EXPECT_FALSE(box->Canvas1()->pixmap().isNull());
    EXPECT_EQ(box->Canvas1()->focusPolicy(), Qt::NoFocus);
    const QColor cream(0xFF, 0xF1, 0xBE);
    struct Row {
        QLabel* label;
        const char* name;
        QRect frame;
        const char* family;
        int size;
        QColor colour;
        Qt::Alignment horizontal;
    };
    const Row rows[] = {
        {box->StaticText1(), "StaticText1", QRect(134, 80, 135, 20), "Arial", 10, cream, Qt::AlignHCenter},
        {box->Copytext(), "Copytext", QRect(117, 131, 182, 55), "Arial Narrow", 9, cream, Qt::AlignHCenter},
        {box->StaticText2(), "StaticText2", QRect(134, 20, 100, 20), "Arial", 9, QColor(0x00, 0x80, 0xFF),
         Qt::AlignLeft},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.label->objectName(), r.name);
        // The labels are children of the canvas, so they are drawn over the picture.
        EXPECT_EQ(r.label->parentWidget(), box->Canvas1()) << r.name;
        EXPECT_EQ(frameInWindow(r.label), r.frame) << r.name;
        EXPECT_EQ(r.label->font().family(), r.family) << r.name;
        EXPECT_EQ(r.label->font().pixelSize(), r.size) << r.name;
        EXPECT_FALSE(r.label->font().bold() || r.label->font().italic() || r.label->font().underline()) << r.name;
        EXPECT_EQ(r.label->palette().color(QPalette::WindowText), r.colour) << r.name;
        // Only the horizontal bits are compared, so a vertical alignment flag does not affect the
        // check.
        EXPECT_EQ(r.label->alignment() & Qt::AlignHorizontal_Mask, r.horizontal) << r.name;
        EXPECT_FALSE(r.label->text().isEmpty()) << r.name;
    }
    // The fixed text, never the application's version numbers.
    EXPECT_EQ(box->StaticText1()->text(), "v3.9");

    // Point (5, 5) lies left of the canvas, which starts at x 93, so it shows the box's own
    // background in either mode.
    for (bool dark : {false, true}) {
        SystemState::forceDarkMode(dark);
        EXPECT_EQ(box->grab().toImage().pixelColor(5, 5), QColor(Qt::black)) << "dark " << dark;
    }
}

TEST_F(AboutWindowTest, AClickClosesTheBox) {
    for (bool onLabel : {true, false}) {
        AboutWindow* box = AboutWindow::instance();
        box->present();
        // The same point is clicked in the label's coordinates or the box's, depending on the
        // round.
        QTest::mouseClick(onLabel ? static_cast<QWidget*>(box->Copytext()) : box, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(AboutWindow::existing(), nullptr) << "on label " << onLabel;
        TestSupport::settle();
    }
}

TEST_F(AboutWindowTest, TheBoxClosesWhenAnotherWindowBecomesActive) {
    AboutWindow* box = AboutWindow::instance();
    box->present();
    // The box must be active first, so that activating the other window is a real change of active
    // window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(box));
    EXPECT_EQ(AboutWindow::existing(), box);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(AboutWindow::existing(), nullptr);
    // The next About makes a new box.
    EXPECT_NE(AboutWindow::instance(), nullptr);
}
