#pragma once
#include <QString>

class QTextCursor;
class QTextDocument;

// Reading a text view's document in place, so that a 50 MB text answers like
// a small one: only whole() copies the whole text; the rest read a line or a
// piece of it at a time. The characters are the document's own (a no-break
// space stays one), and a line break is "\n", one character, as positions
// count it.
namespace DocumentText {
// The whole text: for saving it or speaking all of it, never to test or cut it.
QString whole(const QTextDocument* document);
// The characters from `from` up to `to`; positions are clamped to the text.
QString between(const QTextDocument* document, int from, int to);
// The cursor's selection.
QString selected(const QTextCursor& cursor);
// Whether the characters from `from` up to `to` are white space only (none
// at all included): the test of a trimmed piece, without the piece.
bool isBlank(const QTextDocument* document, int from, int to);
// The position of the first occurrence of `phrase` that begins at or after
// `from`, letter case ignored; -1 when there is none or the phrase is empty.
// A phrase may run over line breaks.
int indexOf(const QTextDocument* document, const QString& phrase, int from);
}  // namespace DocumentText
