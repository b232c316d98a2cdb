#include "DocumentText.h"

#include <algorithm>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVarLengthArray>

namespace {
// The text's length: the document counts one more, its closing separator.
int textLength(const QTextDocument* document) { return document->characterCount() - 1; }

// selectedText() and toRawText() give U+2029 where a line breaks.
QString withLineFeeds(QString text) { return text.replace(QChar::ParagraphSeparator, QLatin1Char('\n')); }

// The document's own characters from `from` up to `to`, line breaks as U+2029.
QString rawBetween(const QTextDocument* document, int from, int to) {
    QTextCursor cursor(const_cast<QTextDocument*>(document));
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

// Finds a phrase without regard to case as QString::indexOf does, letter by
// folded letter, but several times faster on a long text: only where the
// text holds a letter that folds like the phrase's first one is the phrase
// compared at all, and those letters are found by plain character search.
class CaselessFinder {
public:
    explicit CaselessFinder(const QString& phrase) : phrase_(phrase) {
        const QChar first = phrase.at(0);
        if (first.isSurrogate()) return;  // pairs fold as pairs: the plain search copes
        const char16_t folded = first.toCaseFolded().unicode();
        for (char32_t u = 0; u <= 0xFFFF; ++u)
            if (!QChar::isSurrogate(u) && QChar::toCaseFolded(u) == folded) firsts_.append(QChar(char16_t(u)));
    }

    qsizetype indexIn(QStringView text) const {
        if (firsts_.isEmpty()) return text.indexOf(phrase_, 0, Qt::CaseInsensitive);
        const qsizetype last = text.size() - phrase_.size();
        QVarLengthArray<qsizetype, 4> next;
        for (QChar c : firsts_) next.append(text.indexOf(c));
        for (;;) {
            int k = -1;
            for (int i = 0; i < next.size(); ++i)
                if (next[i] >= 0 && next[i] <= last && (k < 0 || next[i] < next[k])) k = i;
            if (k < 0) return -1;
            const qsizetype at = next[k];
            if (text.mid(at, phrase_.size()).compare(phrase_, Qt::CaseInsensitive) == 0) return at;
            next[k] = text.indexOf(firsts_[k], at + 1);
        }
    }

private:
    QString phrase_;
    QVarLengthArray<QChar, 4> firsts_;
};
}  // namespace

namespace DocumentText {
QString whole(const QTextDocument* document) { return withLineFeeds(document->toRawText()); }

QString between(const QTextDocument* document, int from, int to) {
    const int end = textLength(document);
    return withLineFeeds(rawBetween(document, std::clamp(from, 0, end), std::clamp(to, 0, end)));
}

QString selected(const QTextCursor& cursor) { return withLineFeeds(cursor.selectedText()); }

bool isBlank(const QTextDocument* document, int from, int to) {
    from = std::max(from, 0);
    to = std::min(to, textLength(document));
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        const QString text = block.text();
        const int start = std::max(from - block.position(), 0);
        const int stop = std::min(to - block.position(), int(text.size()));
        for (int i = start; i < stop; ++i)
            if (!text.at(i).isSpace()) return false;
        // The line break after the block, when it lies inside, is white space.
    }
    return true;
}

int indexOf(const QTextDocument* document, const QString& phrase, int from) {
    const int length = textLength(document);
    // The document never holds U+2029 as text: it is its line break.
    if (phrase.isEmpty() || phrase.contains(QChar::ParagraphSeparator)) return -1;
    QString needle = phrase;
    needle.replace(QLatin1Char('\n'), QChar::ParagraphSeparator);
    const CaselessFinder finder(needle);
    // Piece by piece, each reaching as far past its end as a match can run.
    constexpr int kPiece = 1 << 16;
    const int reach = int(needle.size()) - 1;
    for (int start = std::max(from, 0); start + needle.size() <= length; start += kPiece) {
        const qsizetype at = finder.indexIn(rawBetween(document, start, std::min(length, start + kPiece + reach)));
        if (at >= 0) return start + int(at);
    }
    return -1;
}
}  // namespace DocumentText
