/*
 * Checks the text view's Paste. The clipboard text goes in at the character under the mouse
 * pointer, not at the caret and not over the selection. It goes in as one undo step and marks the
 * document changed, even in a locked view or with an empty clipboard. Each case resets the text,
 * the lock, the change marks and a selection before it pastes.
 */
#include "DocumentTest.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QTextCursor>

// The text view's own editing.
using EditingTest = DocumentTest;

TEST_F(EditingTest, PasteGoesInUnderThePointerAsOneUndoStepAndMarksTheText) {
    subTextArea* t = text();
    t->resize(600, 400);
    struct Case {
        const char* name;
        QString clip;
        bool atEnd;  // the pointer after the last character, else before the first
        bool locked;
        QString text;
    };
    const QString old = QString::fromUtf16(u"first\u00A0line\nsecond");
    const Case cases[] = {
        {"before the first character", "[clip]", false, false, "[clip]" + old},
        {"after the end", "[clip]", true, false, old + "[clip]"},
        {"lines", "a\nb", true, false, old + "a\nb"},
        {"a locked text changes too", "[clip]", false, true, "[clip]" + old},
    };
    for (const Case& c : cases) {
        QGuiApplication::clipboard()->setText(c.clip);
        t->setText(old);
        t->setReadOnlyKeepingKeyboard(c.locked);
        // The marks are cleared first, so the marks checked below come from this paste alone.
        clearChangeMarks();
        // The selection is not replaced, and the caret does not decide.
        QTextCursor selection(t->document());
        selection.setPosition(6);
        selection.setPosition(10, QTextCursor::KeepAnchor);
        t->setTextCursor(selection);
        // Five pixels in from the viewport's bottom-right corner lies past the last line, so the
        // pointer stands after the end; (0, 0) stands before the first character.
        const QPoint local = c.atEnd ? QPoint(t->viewport()->width() - 5, t->viewport()->height() - 5) : QPoint(0, 0);
        QCursor::setPos(t->viewport()->mapToGlobal(local));
        // If the pointer cannot be placed, the case stops here instead of failing for the wrong
        // reason.
        ASSERT_EQ(QCursor::pos(), t->viewport()->mapToGlobal(local)) << "the platform cannot place the pointer";
        EXPECT_TRUE(t->_EditPaste_Action()) << c.name;
        EXPECT_EQ(t->Text(), c.text) << c.name;
        // Positions 6 to 10 select "line" after "first" and the no-break space; a paste before
        // them shifts the text, yet the selection stays on those four characters.
        EXPECT_EQ(t->SelText(), "line") << c.name << ": the selection stays on its text";
        EXPECT_TRUE(Globaly::EditMode && document().CheckForSave && TBSave()->Enabled()) << c.name;
        t->document()->undo();
        EXPECT_EQ(t->Text(), old) << c.name << ": one Undo takes the paste back";
    }
    // An empty clipboard changes no text but still marks the document.
    QGuiApplication::clipboard()->clear();
    t->setText("same");
    document().CheckForSave = false;
    EXPECT_TRUE(t->_EditPaste_Action());
    EXPECT_EQ(t->Text(), "same");
    EXPECT_TRUE(document().CheckForSave);
}
