#include "subTextArea.h"

#include "Document.h"
#include "DocumentText.h"
#include "Globaly.h"
#include "Menu.h"
#include "MenuModel.h"
#include "ReaderLink.h"
#include "SpellUnderliner.h"
#include "SystemState.h"
#include "Toolbar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>

subTextArea::subTextArea(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    showSelection(false);
    new SpellUnderliner(this);
}

// The clipboard's text replaces the selection, as one step that Undo takes
// back, and marks the document as edited in every state.
bool subTextArea::_EditPaste_Action() {
    if (ReaderLink* reader = ReaderLink::get()) {
        reader->document().CheckForSave = true;
        reader->setButtonEnabled("TBSave", true);
    }
    Globaly::EditMode = true;
    const QString clip = SystemState::clipboardText();
    if (clip.isEmpty()) return true;
    // The clipboard goes in under the mouse pointer, whatever is selected:
    // one edit in place (one Undo step), so a long text is not rebuilt.
    const QPoint at = viewport()->mapFromGlobal(SystemState::mousePosition());
    QTextCursor c(document());
    c.setPosition(std::clamp(CharPosAtXY(at.x(), at.y()), 0, document()->characterCount() - 1));
    c.insertText(clip);
    return true;
}

QString subTextArea::Text() const { return DocumentText::whole(document()); }

void subTextArea::setText(const QString& text) { setPlainText(text); }

bool subTextArea::hasText() const { return !document()->isEmpty(); }

QString subTextArea::SelText() const { return DocumentText::selected(textCursor()); }

bool subTextArea::selectionIsBlank() const {
    const QTextCursor c = textCursor();
    return DocumentText::isBlank(document(), c.selectionStart(), c.selectionEnd());
}

int subTextArea::SelStart() const { return textCursor().selectionStart(); }

void subTextArea::setSelStart(int position) {
    QTextCursor c = textCursor();
    c.setPosition(std::clamp(position, 0, document()->characterCount() - 1));
    setTextCursor(c);
}

int subTextArea::SelLength() const {
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void subTextArea::setSelLength(int length) {
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    const int end = std::clamp(start + length, 0, document()->characterCount() - 1);
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

int subTextArea::LineNumber(int position) const {
    const int clamped = std::clamp(position, 0, document()->characterCount() - 1);
    return document()->findBlock(clamped).blockNumber();
}

int subTextArea::CharPosAtLineNum(int line) const {
    if (line < 0) return 0;
    const QTextBlock block = document()->findBlockByNumber(line);
    return block.isValid() ? block.position() : document()->characterCount() - 1;
}

int subTextArea::CharPosAtXY(int x, int y) const { return cursorForPosition(QPoint(x, y)).position(); }

int subTextArea::ScrollPosition() const { return verticalScrollBar()->value(); }

void subTextArea::setScrollPosition(int line) {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(std::clamp(line, bar->minimum(), bar->maximum()));
}

void subTextArea::setReadOnlyKeepingKeyboard(bool readOnly) {
    setReadOnly(readOnly);
    // setReadOnly resets the interaction flags; the caret must still move by keyboard.
    if (readOnly) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void subTextArea::keyPressEvent(QKeyEvent* event) {
    if (SystemState::isModifierKey(event->key())) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // The view claims the standard editing keys before the menus see them;
    // they are menu commands here and never reach the key-down handler.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        if (Menu::instance()->chooseByShortcut(event->keyCombination().toCombined())) {
            event->accept();
            return;
        }
    }
    if (KeyDown && KeyDown(event->text())) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Text committed by an input method (dead keys, Compose, CJK) is typing
// like a key press: it marks the document, and a locked view refuses it.
void subTextArea::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty()) {
        if (isReadOnly()) {
            event->ignore();
            return;
        }
        if (KeyDown && KeyDown(event->commitString())) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void subTextArea::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (MouseDown && MouseDown(p.x(), p.y())) {
        event->accept();
        return;
    }
    QPlainTextEdit::mousePressEvent(event);
}

void subTextArea::focusInEvent(QFocusEvent* event) {
    showSelection(true);
    QPlainTextEdit::focusInEvent(event);
}

void subTextArea::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    // A context menu takes the focus only for a moment; the selection stays.
    if (event->reason() == Qt::PopupFocusReason) return;
    // So it does while another window of the program (the find window) has
    // the focus: it shows what it selected here.
    if (event->reason() != Qt::ActiveWindowFocusReason) showSelection(false);
    if (FocusLost) FocusLost();
}

void subTextArea::showSelection(bool visible) {
    QPalette p = palette();
    const QPalette standard = QApplication::palette(this);
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, visible ? standard.color(group, QPalette::Highlight) : Qt::transparent);
        p.setColor(group, QPalette::HighlightedText,
                   visible ? standard.color(group, QPalette::HighlightedText) : p.color(group, QPalette::Text));
    }
    setPalette(p);
}

void subTextArea::contextMenuEvent(QContextMenuEvent* event) {
    MenuItem base;
    if (!ConstructContextualMenu || !ConstructContextualMenu(&base, event->pos().x(), event->pos().y())) return;
    MenuItem* chosen = base.PopUp(event->globalPos());
    if (chosen && ContextualMenuItemSelected) ContextualMenuItemSelected(chosen);
}

bool subTextArea::canInsertFromMimeData(const QMimeData*) const { return false; }

// Drops and middle-click pastes would change the text behind the program's
// back; only the program's own paste handler inserts text.
void subTextArea::insertFromMimeData(const QMimeData*) {}
