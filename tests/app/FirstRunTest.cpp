/*
 * Drives the first-run check end to end. FirstTimeCheck reads the marker file at
 * FirstRun::markerPath. OpenCheck either runs the legacy migration or hides the main window and
 * opens the terms window, and the terms' two buttons then write the marker or ask to quit. The
 * fixture removes the marker before each test and counts the hide and show callbacks passed to
 * OpenCheck, so a test can tell which path ran. Messages shown are collected in dialogs.messages
 * and compared by the tests.
 */
#include "AppTest.h"
#include "FirstRun.h"
#include "Folders.h"
#include "SystemState.h"
#include "TermsWindow.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
// The marker as Agree writes it: a length byte, then the text, three bytes in all.
const QByteArray kAgreed("\x02Ok", 3);
const QString kDisagreeMessage = " Please remove Brindlecot and all files with it from your computer.";
}  // namespace

class FirstRunTest : public AppTest {
protected:
    // A first run: no marker.
    void SetUp() override {
        AppTest::SetUp();
        // Without a marker every test starts as a first run, unless it writes a marker itself.
        QFile::remove(FirstRun::markerPath());
    }

    // The terms window as the first-run check leaves it, counting how often
    // the main window is hidden and shown.
    TermsWindow* openTerms() {
        // The two lambdas stand in for hiding and showing the main window. TermsWindow::existing
        // is null when no terms window was opened.
        FirstRun::OpenCheck([this] { ++hidden; }, [this] { ++shown; });
        return TermsWindow::existing();
    }

    int hidden = 0;
    int shown = 0;
};

TEST_F(FirstRunTest, MarkerCountsAsAgreedOnlyWhenItsFirstStringIsOk) {
    struct Row {
        const char* name;
        QByteArray bytes;
        bool agreed;
    };
    // The first byte is the string's length. Agreement needs exactly two characters matching Ok in
    // any case, and bytes after them are ignored. A length running past the data, a lone length
    // byte or a zero length all fail.
    const Row rows[] = {
        {"as written", kAgreed, true},
        {"capitals", "\x02OK", true},
        {"small letters", "\x02ok", true},
        {"more bytes after it", QByteArray("\x02Ok\x00\x07whatever", 12), true},
        {"empty", "", false},
        {"other text", "\x02No", false},
        {"longer string", "\x03Oks", false},
        {"length past the end", "\x05Ok", false},
        {"length byte only", "\x02", false},
        {"empty string", QByteArray("\x00Ok", 3), false},
    };
    for (const Row& r : rows) {
        // Each row overwrites the marker under the test home before the check reads it.
        writeFile(".config/Brindlecot Prefs", r.bytes);
        EXPECT_EQ(FirstRun::FirstTimeCheck(), r.agreed) << r.name;
    }
    QFile::remove(FirstRun::markerPath());
    EXPECT_FALSE(FirstRun::FirstTimeCheck()) << "missing";
    // One that exists but is no marker: a pipe would block the start for good.
    for (const TestSupport::OddFile& odd : TestSupport::oddFiles(64 * 1024 * 1024)) {
        odd.make(FirstRun::markerPath());
        EXPECT_FALSE(FirstRun::FirstTimeCheck()) << odd.name;
        QDir().rmdir(FirstRun::markerPath());
        QFile::remove(FirstRun::markerPath());
    }
    // A bad or odd marker counts as not agreed, and no message is shown for it.
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(FirstRunTest, AgreedStartMovesLegacyDataAndShowsNoTerms) {
    // With the marker present, OpenCheck moves the legacy history instead of opening the terms,
    // and the main window is never hidden.
    FirstRun::writeMarker();
    writeFile("bundle/History", "x");
    EXPECT_EQ(openTerms(), nullptr);
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(readFile(home() + "/.local/share/Brindlecot/History"), "x");
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // What stays behind is named at that start's opening.
    writeFile("bundle/History", "y");
    EXPECT_EQ(openTerms(), nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(legacyBase() + "/History\n"));
}

TEST_F(FirstRunTest, FirstStartHidesTheMainWindowAndShowsTheTerms) {
    writeFile("bundle/History", "x");
    TermsWindow* terms = openTerms();
    ASSERT_NE(terms, nullptr);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(terms->isVisible());
    // The terms window is not modal; the main window is hidden rather than blocked.
    EXPECT_FALSE(terms->isModal());
    // The migration waits for a start at which the terms are already agreed to.
    EXPECT_TRUE(QFile::exists(legacyBase() + "/History"));
}

TEST_F(FirstRunTest, TermsWindowLooks) {
    TermsWindow* terms = openTerms();
    ASSERT_NE(terms, nullptr);
    EXPECT_EQ(terms->windowTitle(), "Terms");
    EXPECT_EQ(terms->size(), QSize(426, 331));
    EXPECT_EQ(terms->minimumSize(), terms->maximumSize());
    const Qt::WindowFlags flags = terms->windowFlags();
    // None of the frame's buttons or its system menu may be offered.
    for (Qt::WindowType button : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                  Qt::WindowSystemMenuHint})
        EXPECT_FALSE(flags & button) << button;
    struct Control {
        QWidget* widget;
        const char* name;
        QRect frame;
    };
    for (const Control& c :
         {Control{terms->Yes(), "Yes", QRect(324, 287, 69, 20)}, Control{terms->No(), "No", QRect(224, 287, 69, 20)},
          Control{terms->StaticText1(), "StaticText1", QRect(13, 31, 402, 244)}}) {
        EXPECT_EQ(c.widget->objectName(), c.name);
        EXPECT_EQ(c.widget->geometry(), c.frame) << c.name;
        EXPECT_EQ(c.widget->font().family(), "Times New Roman") << c.name;
        EXPECT_EQ(c.widget->font().pixelSize(), 12) << c.name;
        EXPECT_TRUE(c.widget->font().bold()) << c.name;
    }
    EXPECT_EQ(terms->Yes()->text(), "Agree");
    EXPECT_EQ(terms->No()->text(), "Disagree");
    const QString text = terms->StaticText1()->text();
    EXPECT_TRUE(text.contains("\n\n"));
    // The first paragraph, up to the first blank line, is all capitals.
    EXPECT_TRUE(text.section("\n\n", 0, 0) == text.section("\n\n", 0, 0).toUpper());
    EXPECT_TRUE(terms->StaticText1()->wordWrap());

    // Grey with black text outside dark mode, the system's background in it
    // (the text's colour in dark mode is the dark-mode tests' concern).
    EXPECT_EQ(terms->StaticText1()->palette().color(QPalette::WindowText), QColor(Qt::black));
    // The pixel at (5, 5) lies outside every control, so it shows the window background: grey 0x58
    // only outside dark mode.
    for (bool dark : {false, true}) {
        SystemState::forceDarkMode(dark);
        const QImage image = terms->grab().toImage();
        EXPECT_EQ(image.pixelColor(5, 5) == QColor(0x58, 0x58, 0x58), !dark) << "dark " << dark;
    }
}

TEST_F(FirstRunTest, AgreeWritesTheMarkerAndShowsTheMainWindow) {
    // A fresh home may lack the Preferences folder itself.
    ASSERT_TRUE(QDir(home() + "/.config").removeRecursively());
    TermsWindow* terms = openTerms();
    ASSERT_NE(terms, nullptr);
    terms->Yes()->click();
    EXPECT_EQ(readFile(FirstRun::markerPath()), QByteArray::fromHex("024F6B"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(TermsWindow::existing(), nullptr);
    EXPECT_FALSE(SystemState::quitRequested());
    // The marker just written passes FirstTimeCheck.
    EXPECT_TRUE(FirstRun::FirstTimeCheck());
    TestSupport::settle();
}

TEST_F(FirstRunTest, AgreeThatCannotWriteTheMarkerKeepsTheTerms) {
    // A folder at the marker path makes the write fail, so Agree has to report it and leave the
    // terms up.
    ASSERT_TRUE(QDir().mkpath(FirstRun::markerPath()));  // a folder in the marker's place
    TermsWindow* terms = openTerms();
    ASSERT_NE(terms, nullptr);
    terms->Yes()->click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().startsWith("Unable to record your agreement"))
        << dialogs.messages.first().toStdString();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(TermsWindow::existing(), terms);
    EXPECT_TRUE(terms->isVisible());
}

TEST_F(FirstRunTest, DisagreeQuitsWithItsMessageAndWritesNothing) {
    TermsWindow* terms = openTerms();
    ASSERT_NE(terms, nullptr);
    terms->No()->click();
    // Disagree shows only this message and requests a quit; the main window is not shown again.
    EXPECT_EQ(dialogs.messages, QStringList{kDisagreeMessage});
    EXPECT_TRUE(SystemState::quitRequested());
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(QFile::exists(FirstRun::markerPath()));
}

TEST_F(FirstRunTest, OnlyTheTwoButtonsAnswer) {
    TermsWindow* terms = openTerms();
    ASSERT_NE(terms, nullptr);
    // close() returning false means the window refuses a close request.
    EXPECT_FALSE(terms->close());
    QTest::keyClick(terms, Qt::Key_Escape);
    for (QPushButton* button : {terms->Yes(), terms->No()}) {
        // Neither button is default, and Return or Enter on a focused button is expected to answer
        // nothing; only a click answers.
        EXPECT_FALSE(button->isDefault());
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Enter);
    }
    // Lets queued events run before the checks, so an answer that was merely delayed would still
    // show.
    TestSupport::settle();
    EXPECT_EQ(TermsWindow::existing(), terms);
    EXPECT_TRUE(terms->isVisible());
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(SystemState::quitRequested());
    EXPECT_FALSE(QFile::exists(FirstRun::markerPath()));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}
