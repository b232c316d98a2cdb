#include "DocumentText.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// The text's length: the document counts one more, its closing separator.
int textLength(const QTextDocument* document) { return document->characterCount() - 1; }

// selectedText() and toRawText() give U+2029 where a line breaks.
QString withLineFeeds(QString text) { return text.replace(QChar::ParagraphSeparator, QLatin1Char('\n')); }

bool sameIgnoringCase(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A phrase over several lines matches the end of one block, whole blocks,
// then the start of another; its first line fixes where it can begin.
int indexOfLines(const QTextDocument* document, const QStringList& lines, int from) {
    const QString& first = lines.first();
    for (QTextBlock block = document->findBlock(from); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const int at = int(text.size() - first.size());
        if (at < 0 || block.position() + at < from || !sameIgnoringCase(QStringView(text).mid(at), first)) continue;
        QTextBlock next = block.next();
        bool matches = true;
        for (int i = 1; matches && i < lines.size(); ++i, next = next.next()) {
            if (!next.isValid()) return -1;  // too few lines left here and after
            const QString line = next.text();
            matches = i + 1 < lines.size() ? sameIgnoringCase(line, lines.at(i))
                                           : line.startsWith(lines.at(i), Qt::CaseInsensitive);
        }
        if (matches) return block.position() + at;
    }
    return -1;
}
}  // namespace

namespace DocumentText {
QString whole(const QTextDocument* document) { return withLineFeeds(document->toRawText()); }

QString between(const QTextDocument* document, int from, int to) {
    const int end = textLength(document);
    QTextCursor cursor(const_cast<QTextDocument*>(document));
    cursor.setPosition(std::clamp(from, 0, end));
    cursor.setPosition(std::clamp(to, 0, end), QTextCursor::KeepAnchor);
    return selected(cursor);
}

QString selected(const QTextCursor& cursor) { return withLineFeeds(cursor.selectedText()); }

bool isBlank(const QTextDocument* document, int from, int to) {
    from = std::max(from, 0);
    to = std::min(to, textLength(document));
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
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
    if (phrase.isEmpty() || from > textLength(document)) return -1;
    from = std::max(from, 0);
    if (phrase.contains(QLatin1Char('\n'))) return indexOfLines(document, phrase.split(QLatin1Char('\n')), from);
    // One line at a time: a phrase without a line break lies inside one block.
    QTextBlock block = document->findBlock(from);
    for (int offset = from - block.position(); block.isValid(); block = block.next(), offset = 0) {
        const int at = int(block.text().indexOf(phrase, offset, Qt::CaseInsensitive));
        if (at >= 0) return block.position() + at;
    }
    return -1;
}
}  // namespace DocumentText
