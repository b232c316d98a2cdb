/*
 * Watches one QPlainTextEdit or QTextEdit. Scrolling, text changes, and resize, show, font and
 * read-only events all restart a single-shot timer, so a burst of them leads to one checkNow()
 * kSettleMs after the last. checkNow() takes the document span between the viewport's top-left and
 * bottom-right cursors, widened by kWordReach on each side. It splits that span into
 * whitespace-separated chunks, then into runs of word characters, and asks SpellChecker about each
 * run. Misspelt words become red spell-check extra selections and (position, length) pairs in
 * underlined_, and checked() follows every run.
 */
#include "SpellUnderliner.h"

#include "SpellChecker.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

namespace {
// How long the text must rest before it is checked: typing never waits on it.
constexpr int kSettleMs = 120;
// How far a visible edge is widened to reach the whole word it cuts.
constexpr int kWordReach = 64;

// A template, because the two editor classes each have cursorForPosition but share no base class
// that declares it.
template <typename Edit>
QTextCursor cursorAt(Edit* edit, const QPoint& point) {
    return edit->cursorForPosition(point);
}

bool hasDigit(const QString& word) {
    for (QChar c : word)
        if (c.isDigit()) return true;
    return false;
}

bool allCapitals(const QString& word) {
    int letters = 0;
    for (QChar c : word) {
        if (!c.isLetter()) continue;
        if (!c.isUpper()) return false;
        ++letters;
    }
    // A single capital such as "I" or "A" is still checked, while "NASA" is skipped.
    return letters > 1;
}

// Web and mail addresses are not words.
bool isAddress(const QString& chunk) {
    return chunk.contains(QLatin1String("://")) || chunk.startsWith(QLatin1String("www."), Qt::CaseInsensitive) ||
           chunk.contains(QLatin1Char('@'));
}

bool isBreak(QChar c) { return c.isSpace() || c == QChar::ParagraphSeparator || c == QChar::LineSeparator; }
}  // namespace

// Parented to the edit, so it is deleted along with it.
SpellUnderliner::SpellUnderliner(QAbstractScrollArea* edit) : QObject(edit), edit_(edit), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    timer_->setInterval(kSettleMs);
    connect(timer_, &QTimer::timeout, this, &SpellUnderliner::checkNow);
    connect(edit_->verticalScrollBar(), &QScrollBar::valueChanged, this, &SpellUnderliner::schedule);
    connect(edit_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &SpellUnderliner::schedule);
    edit_->installEventFilter(this);
    // Events of both the frame and its viewport restart the timer.
    edit_->viewport()->installEventFilter(this);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(edit_))
        connect(plain, &QPlainTextEdit::textChanged, this, &SpellUnderliner::schedule);
    else if (auto* rich = qobject_cast<QTextEdit*>(edit_))
        connect(rich, &QTextEdit::textChanged, this, &SpellUnderliner::schedule);
}

bool SpellUnderliner::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::FontChange:
        case QEvent::ReadOnlyChange:
            schedule();
            break;
        default:
            break;
    }
    // Never consumes an event: the edit still receives every one.
    return QObject::eventFilter(watched, event);
}

// Calling start() on a running single-shot timer restarts it, so the check waits until kSettleMs
// after the last trigger.
void SpellUnderliner::schedule() { timer_->start(); }

QTextDocument* SpellUnderliner::document() const {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(edit_)) return plain->document();
    if (auto* rich = qobject_cast<QTextEdit*>(edit_)) return rich->document();
    return nullptr;
}

bool SpellUnderliner::readOnly() const {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(edit_)) return plain->isReadOnly();
    if (auto* rich = qobject_cast<QTextEdit*>(edit_)) return rich->isReadOnly();
    return true;
}

void SpellUnderliner::checkNow() {
    // Stopped so that a pending timed check does not repeat a direct call.
    timer_->stop();
    QList<QTextEdit::ExtraSelection> selections;
    // Cleared before any condition is tested, so a read-only, hidden or empty edit ends up with no
    // underlines at all.
    underlined_.clear();
    QTextDocument* doc = document();
    SpellChecker& checker = SpellChecker::instance();
    if (doc && !readOnly() && edit_->isVisible() && !doc->isEmpty() && checker.available()) {
        const QRect view = edit_->viewport()->rect();
        QTextCursor first, last;
        if (auto* plain = qobject_cast<QPlainTextEdit*>(edit_)) {
            first = cursorAt(plain, view.topLeft());
            last = cursorAt(plain, view.bottomRight());
        } else {
            auto* rich = qobject_cast<QTextEdit*>(edit_);
            first = cursorAt(rich, view.topLeft());
            last = cursorAt(rich, view.bottomRight());
        }
        // characterCount() includes the final paragraph separator, so end is the last valid cursor
        // position. For example, with the top cursor at 500, from is 436; with it at 30, from is
        // 0.
        const int end = doc->characterCount() - 1;
        const int from = std::max(0, first.position() - kWordReach);
        const int to = std::min(end, last.position() + kWordReach);
        QTextCursor range(doc);
        range.setPosition(from);
        range.setPosition(to, QTextCursor::KeepAnchor);
        // Index k in text is document position from + k, which the positions below rely on.
        const QString text = range.selectedText();  // line breaks are one character each, as in the document

        QTextCharFormat underline;
        underline.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
        underline.setUnderlineColor(Qt::red);
        // Words cut by the edges of the range may be partial: they are left alone.
        const bool cutAtStart = from > 0;
        const bool cutAtEnd = to < end;
        int i = 0;
        const int n = int(text.size());
        while (i < n) {
            while (i < n && isBreak(text.at(i))) ++i;
            int chunkEnd = i;
            while (chunkEnd < n && !isBreak(text.at(chunkEnd))) ++chunkEnd;
            // A chunk only counts as cut when it touches the edge itself: if text starts with a
            // break, the first chunk begins after index 0 and is checked.
            const bool partialChunk = (cutAtStart && i == 0) || (cutAtEnd && chunkEnd == n);
            if (!partialChunk && !isAddress(text.mid(i, chunkEnd - i))) {
                int w = i;
                while (w < chunkEnd) {
                    while (w < chunkEnd && !checker.isWordChar(text.at(w))) ++w;
                    int wEnd = w;
                    while (wEnd < chunkEnd && checker.isWordChar(text.at(wEnd))) ++wEnd;
                    // Apostrophes at the edges are quotation marks.
                    int a = w, b = wEnd;
                    while (a < b && (text.at(a) == '\'' || text.at(a) == QChar(0x2019))) ++a;
                    while (b > a && (text.at(b - 1) == '\'' || text.at(b - 1) == QChar(0x2019))) --b;
                    const QString word = text.mid(a, b - a);
                    // Words containing a digit, and all-capital words, are never underlined.
                    if (!word.isEmpty() && !hasDigit(word) && !allCapitals(word) && !checker.isCorrect(word)) {
                        QTextEdit::ExtraSelection s;
                        s.cursor = QTextCursor(doc);
                        s.cursor.setPosition(from + a);
                        s.cursor.setPosition(from + b, QTextCursor::KeepAnchor);
                        s.format = underline;
                        selections << s;
                        // Stored as a document position, with the length in UTF-16 units after the
                        // edge apostrophes are trimmed.
                        underlined_ << qMakePair(from + a, b - a);
                    }
                    w = wEnd;
                }
            }
            i = chunkEnd;
        }
    }
    // Replaces the edit's previous extra selections, so underlines from earlier checks disappear.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(edit_))
        plain->setExtraSelections(selections);
    else if (auto* rich = qobject_cast<QTextEdit*>(edit_))
        rich->setExtraSelections(selections);
    emit checked();
}
