/*
 * Drives the Find window against a fake reader's text view and checks three things: the selection
 * it leaves, the messages collected in the fixture's dialogs record, and the shared Globaly search
 * state. Each test gets a fresh FakeReaderLink, which registers itself as the reader; TearDown
 * deletes any Find window before that reader goes away. find() types a phrase and clicks Find, and
 * selection() reads back the start and length. The cases cover stepping through matches with a
 * wrap to the top, case folding, trimming, overlapping matches, blank input, starting at the
 * current selection, Find Again on a hidden window, and the Return and Escape keys.
 */
#include <gtest/gtest.h>

#include "AppTest.h"
#include "FakeReaderLink.h"
#include "FindWindow.h"
#include "Globaly.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
class FindTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        reader = std::make_unique<FakeReaderLink>();
    }
    // The Find window is deleted while the fake reader is still registered; resetting the reader
    // afterwards clears the registration in its destructor.
    void TearDown() override {
        delete FindWindow::existing();
        reader.reset();
        AppTest::TearDown();
    }

    // Types the phrase into the field and presses Find; the selection that
    // follows, or a miss.
    void find(const QString& phrase) {
        FindWindow* w = FindWindow::instance();
        w->Findtext()->setText(phrase);
        w->FindButton()->click();
    }
    // Gives the selection as start and length, so a selection from 9 to 13 reads (9, 4).
    QPair<int, int> selection() const {
        const QTextCursor c = reader->view->textCursor();
        return {c.selectionStart(), c.selectionEnd() - c.selectionStart()};
    }

    std::unique_ptr<FakeReaderLink> reader;
};

// The messages are compared word for word, double blanks included.
const QString kVague = "That's very vague. Please provide text for me to find.";
QString unable(const QString& phrase) { return "Unable to find '" + phrase + "'"; }
QString complete(const QString& phrase) {
    return " I have done a complete search and  '" + phrase + "'  is no where else to be found.";
}
}  // namespace

TEST_F(FindTest, FindsEachOccurrenceInTurnAndTellsWhenNoneIsLeft) {
    struct Step {
        QString phrase;
        // A miss must leave the selection as it was and put up exactly one message.
        int start;        // -1: no occurrence
        int length = 0;   // of the selection after a find
        QString message;  // after a miss
    };
    // In "a\nb\nbeta x beta\nbeta" the matches start at 4, 11 and 16; the fourth find misses with
    // the complete-search message and the fifth starts again at 4. With "aaaa", matches at 0, 1
    // and 2 show that the next search starts one past the previous match's start.
    const struct {
        const char* name;
        QString text;
        QList<Step> steps;
    } cases[] = {
        {"on the first line", "beta here", {{"beta", 0, 4, {}}}},
        {"on later lines, then round again from the top",
         "a\nb\nbeta x beta\nbeta",
         {{"beta", 4, 4, {}},
          {"beta", 11, 4, {}},
          {"beta", 16, 4, {}},
          {"beta", -1, 0, complete("beta")},
          {"beta", 4, 4, {}}}},
        {"without regard to case", "The CAT sat", {{"cat", 4, 3, {}}, {"CAT", -1, 0, complete("cat")}}},
        {"the trimmed phrase is selected", "one cat", {{"  cat  ", 4, 3, {}}}},
        {"overlapping occurrences",
         "aaaa",
         {{"aa", 0, 2, {}}, {"aa", 1, 2, {}}, {"aa", 2, 2, {}}, {"aa", -1, 0, complete("aa")}}},
        {"not found at all", "abc", {{"zz", -1, 0, unable("zz")}, {"zz", -1, 0, unable("zz")}}},
        {"a miss after another phrase was found", "abc", {{"b", 1, 1, {}}, {"x", -1, 0, unable("x")}}},
        {"blanks only find nothing", "a  b\tc", {{"  ", -1, 0, unable("  ")}, {"\t", -1, 0, unable("\t")}}},
    };
    for (const auto& c : cases) {
        // Resetting the shared search state makes each case start from the top of its text.
        Globaly::reset();
        dialogs.messages.clear();
        reader->view->setPlainText(c.text);
        for (const Step& step : c.steps) {
            const QPair<int, int> before = selection();
            find(step.phrase);
            if (step.start >= 0) {
                EXPECT_EQ(selection(), qMakePair(step.start, step.length)) << c.name;
                EXPECT_TRUE(dialogs.messages.isEmpty()) << c.name;
                // LastFound changes only on a hit; in the case-folding case, the miss for "CAT"
                // quotes "cat", the phrase of the earlier hit.
                EXPECT_EQ(Globaly::LastFound, step.phrase) << c.name;
            } else {
                EXPECT_EQ(selection(), before) << c.name;
                EXPECT_EQ(dialogs.messages, QStringList{step.message}) << c.name;
            }
            // SearchTxt takes the phrase as typed, blanks included, on hits and misses alike.
            EXPECT_EQ(Globaly::SearchTxt, step.phrase) << c.name;
            dialogs.messages.clear();
        }
    }
}

// An empty or blank-only field only asks for text, and leaves SearchTxt and FoundPosition as they
// were.
TEST_F(FindTest, BlankFieldAsksForTextAndChangesNothing) {
    reader->view->setPlainText("a b");
    Globaly::SearchTxt = "old";
    Globaly::FoundPosition = 2;
    for (const QString& phrase : {QString(), QString(" ")}) {
        find(phrase);
        EXPECT_EQ(dialogs.messages, QStringList{kVague});
        EXPECT_EQ(Globaly::SearchTxt, "old");
        EXPECT_EQ(Globaly::FoundPosition, 2);
        dialogs.messages.clear();
    }
}

TEST_F(FindTest, FindStartsAtTheSelectionAndFindAgainGoesOnWithoutShowingTheWindow) {
    reader->view->setPlainText("x beta\ny beta\nz beta");
    QTextCursor c = reader->view->textCursor();
    // Positions 9 to 13 cover the second "beta"; the search starts at the selection itself, so
    // that "beta" is the one found.
    c.setPosition(9);
    c.setPosition(13, QTextCursor::KeepAnchor);
    reader->view->setTextCursor(c);

    FindWindow::OptionsFind("beta", 9);
    FindWindow* w = FindWindow::existing();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Findtext()->text(), "beta");
    w->FindButton()->click();
    EXPECT_EQ(selection(), qMakePair(9, 4));

    w->close();
    TestSupport::settle();
    // Find Again continues from the last match and finds the third "beta" at 16 without showing
    // the window.
    FindWindow::FindAgain();
    ASSERT_NE(FindWindow::existing(), nullptr);
    EXPECT_FALSE(FindWindow::existing()->isVisible());
    EXPECT_EQ(selection(), qMakePair(16, 4));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // Find with nothing selected keeps the field and the position.
    FindWindow::OptionsFind(QString(), 0);
    EXPECT_EQ(FindWindow::existing()->Findtext()->text(), "beta");
    // 17 is one past the start of the last match at 16, the same step that lets overlapping
    // matches be found.
    EXPECT_EQ(Globaly::FoundPosition, 17);
}

TEST_F(FindTest, ReturnPressesFindAndEscapeDoesNothing) {
    reader->view->setPlainText("one two");
    FindWindow::OptionsFind(QString(), 0);
    FindWindow* w = FindWindow::existing();
    w->Findtext()->setText("two");
    // Return in the field acts as the Find button, and Escape leaves the window open.
    QTest::keyClick(w->Findtext(), Qt::Key_Return);
    EXPECT_EQ(selection(), qMakePair(4, 3));
    QTest::keyClick(w->Findtext(), Qt::Key_Escape);
    EXPECT_EQ(FindWindow::existing(), w);
    EXPECT_TRUE(w->isVisible());
    // The field gives its whole text to be typed over.
    w->Findtext()->deselect();
    // A focus-in by Tab selects the field's whole text, so typing replaces it.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w->Findtext(), &focus);
    EXPECT_EQ(w->Findtext()->selectedText(), "two");
}
