/*
 * Tests SpellUnderliner, which checks the words of a text edit against the SpellChecker dictionary
 * and marks misspellings as red extra selections. SetUp installs a small word list, so only those
 * words count as correct. underlinedWords forces a check at once and turns the underlined ranges
 * back into words. The tests cover which words are checked, read-only edits, rich text, checking
 * only the visible part, leaving the text and undo stack untouched, and how the dictionary is
 * chosen.
 */
#include <gtest/gtest.h>

#include "AppTest.h"
#include "SpellChecker.h"
#include "SpellUnderliner.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

namespace {
// A dictionary of our own, so the tests do not depend on what is installed.
class SpellTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Only these six words are correct. That is why "see" and "or" are underlined in the
        // addresses case.
        useDictionary("0123456789\xe2\x80\x99", {"the", "cat", "sat", "it's", "mat", "hello"});
    }

    // The template keyword is needed because Edit is a dependent type. This lets one helper serve
    // both QPlainTextEdit and QTextEdit.
    template <typename Edit>
    QStringList underlinedWords(Edit& edit) {
        auto* underliner = edit.template findChild<SpellUnderliner*>();
        // checkNow runs the check at once rather than waiting. underlined then gives (start,
        // length) pairs into the plain text.
        underliner->checkNow();
        QStringList words;
        const QString text = edit.document()->toPlainText();
        for (auto [at, length] : underliner->underlined()) words << text.mid(at, length);
        return words;
    }
};

TEST_F(SpellTest, UnderlinesOnlyMisspeltWordsWorthChecking) {
    // In the addresses case the misspelt parts of the URL, the www name and the mail address are
    // all skipped. Only the ordinary words outside the list are underlined.
    const struct {
        const char* name;
        QString text;
        QStringList underlined;
    } cases[] = {
        {"correct", "the cat sat", {}},
        {"misspelt", "the catt sat", {"catt"}},
        {"apostrophe inside a word", "it's the cat", {}},
        {"quotes around a word", "'hello' 'catt'", {"catt"}},
        {"numbers and words with digits", "cat 1984 b2b", {}},
        {"all capitals", "the NASA cat", {}},
        {"addresses", "see https://exampel.org/wrods or www.exampel.org or mee@exampel.org", {"see", "or", "or"}},
        {"line breaks", "catt\nmatt\n\nhello", {"catt", "matt"}},
    };
    for (const auto& c : cases) {
        // Each case uses a fresh edit, sized and shown so that it has a visible part to check. The
        // underliner becomes its child, which is where findChild looks for it.
        QPlainTextEdit edit;
        new SpellUnderliner(&edit);
        edit.resize(400, 300);
        edit.show();
        edit.setPlainText(c.text);
        EXPECT_EQ(underlinedWords(edit), c.underlined) << c.name;
    }
}

TEST_F(SpellTest, NothingWhileLockedAndUnderlinesWhenUnlocked) {
    QPlainTextEdit edit;
    new SpellUnderliner(&edit);
    edit.resize(400, 300);
    edit.show();
    edit.setPlainText("the catt");
    edit.setReadOnly(true);
    EXPECT_TRUE(underlinedWords(edit).isEmpty());
    EXPECT_TRUE(edit.extraSelections().isEmpty());
    // Unlocking alone brings the underlines, as scrolling and typing do.
    edit.setReadOnly(false);
    // After the unlock the check is not run by hand, so the test waits for it. The inserted "
    // matt" then raises the count to two.
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit.extraSelections().size() == 1; }, 3000));
    edit.insertPlainText(" matt");
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit.extraSelections().size() == 2; }, 3000));
    edit.setPlainText("the catt");
    EXPECT_EQ(underlinedWords(edit), QStringList{"catt"});
    ASSERT_EQ(edit.extraSelections().size(), 1);
    EXPECT_EQ(edit.extraSelections().at(0).format.underlineStyle(), QTextCharFormat::SpellCheckUnderline);
    EXPECT_EQ(edit.extraSelections().at(0).format.underlineColor(), QColor(Qt::red));
}

TEST_F(SpellTest, RichTextAreaIsCheckedToo) {
    QTextEdit notes;
    new SpellUnderliner(&notes);
    notes.resize(300, 300);
    notes.show();
    notes.setPlainText("hello wrld");
    EXPECT_EQ(underlinedWords(notes), QStringList{"wrld"});
}

TEST_F(SpellTest, OnlyTheVisiblePartIsChecked) {
    QPlainTextEdit edit;
    new SpellUnderliner(&edit);
    edit.resize(400, 200);
    edit.show();
    QString text;
    // 2000 lines of 13 characters make 26000. In an edit 200 pixels high only the lines on screen
    // are checked, so far fewer than 2000 are underlined.
    for (int i = 0; i < 2000; ++i) text += "the catt sat\n";
    edit.setPlainText(text);
    const int onScreen = int(underlinedWords(edit).size());
    EXPECT_GT(onScreen, 0);
    EXPECT_LT(onScreen, 100);
    // Scrolled to the end, the words there are checked instead.
    edit.moveCursor(QTextCursor::End);
    edit.ensureCursorVisible();
    const auto* underliner = edit.findChild<SpellUnderliner*>();
    // Called only for its checkNow; the words it returns are not needed here.
    underlinedWords(edit);
    ASSERT_FALSE(underliner->underlined().isEmpty());
    // After scrolling to the end, the last underline must start within the final 200 of the 26000
    // characters.
    EXPECT_GT(underliner->underlined().last().first, text.size() - 200);
}

TEST_F(SpellTest, CheckingNeverChangesTheTextOrItsUndoStack) {
    QPlainTextEdit edit;
    new SpellUnderliner(&edit);
    edit.resize(400, 300);
    edit.show();
    edit.setPlainText("the catt");
    edit.document()->setModified(false);
    int changes = 0;
    QObject::connect(&edit, &QPlainTextEdit::textChanged, [&] { ++changes; });
    // The undo count is taken before the check, so any step added by the underlining would show.
    const int undoSteps = edit.document()->availableUndoSteps();
    EXPECT_EQ(underlinedWords(edit), QStringList{"catt"});
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(edit.document()->isModified());
    EXPECT_EQ(edit.document()->availableUndoSteps(), undoSteps);
    EXPECT_EQ(edit.toPlainText(), "the catt");
}

TEST_F(SpellTest, DictionaryFollowsTheLocaleElseEnglishElseNothing) {
    writeFile("dict/fr_FR.aff", "SET UTF-8\n");
    writeFile("dict/fr_FR.dic", "1\nchat\n");
    SpellChecker::setDictionaryForTests(home() + "/dict", QStringLiteral("fr_FR"));
    EXPECT_TRUE(SpellChecker::instance().isCorrect("chat"));
    EXPECT_FALSE(SpellChecker::instance().isCorrect("cat"));
    // The folder holds no de_DE files, and the checker then uses a dictionary that knows "cat" but
    // not "chat".
    SpellChecker::setDictionaryForTests(home() + "/dict", QStringLiteral("de_DE"));
    EXPECT_TRUE(SpellChecker::instance().isCorrect("cat"));
    EXPECT_FALSE(SpellChecker::instance().isCorrect("chat"));

    // With no dictionary at all, available() is false and even nonsense words get no underline.
    SpellChecker::setDictionaryForTests(home() + "/none", QStringLiteral("en_US"));
    EXPECT_FALSE(SpellChecker::instance().available());
    QPlainTextEdit edit;
    new SpellUnderliner(&edit);
    edit.show();
    edit.setPlainText("qwzx blorp");
    EXPECT_TRUE(underlinedWords(edit).isEmpty());
}
}  // namespace
