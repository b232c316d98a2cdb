#include <gtest/gtest.h>

#include "DocumentText.h"

#include <QTextCursor>
#include <QTextDocument>

namespace {
// Texts whose characters a careless reading changes: no-break spaces, line
// and paragraph separators, a line break written as CR LF, a character
// outside the BMP, tabs, blank lines, an empty text.
const QString kTexts[] = {
    QString(),
    QString::fromUtf16(u"One\u00A0two  three"),
    QString::fromUtf16(u"line one\r\nLINE two\n\n\tthird\u2028same line\n"),
    QString::fromUtf16(u"caf\u00E9 \U0001F600 CAF\u00C9\u2029after"),
    QString::fromUtf16(u" \n\u00A0\t\n x"),
};

// What the document holds: its whole text with "\n" for each line break.
QString reference(const QTextDocument& doc) {
    return doc.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}
}  // namespace

TEST(DocumentTextTest, PiecesAndBlanksAreTheWholeTextsOwn) {
    for (const QString& text : kTexts) {
        QTextDocument doc;
        doc.setPlainText(text);
        const QString all = reference(doc);
        EXPECT_EQ(DocumentText::whole(&doc), all);
        const int n = int(all.size());
        for (int from = -1; from <= n + 1; ++from) {
            for (int to = from; to <= n + 1; ++to) {
                const int a = std::clamp(from, 0, n), b = std::clamp(to, 0, n);
                const QString piece = all.mid(a, b - a);
                EXPECT_EQ(DocumentText::between(&doc, from, to), piece)
                    << text.toStdString() << " " << from << "-" << to;
                EXPECT_EQ(DocumentText::isBlank(&doc, from, to), piece.trimmed().isEmpty())
                    << text.toStdString() << " " << from << "-" << to;
            }
        }
        QTextCursor backwards(&doc);
        backwards.setPosition(n);
        backwards.setPosition(0, QTextCursor::KeepAnchor);
        EXPECT_EQ(DocumentText::selected(backwards), all);
    }
}

TEST(DocumentTextTest, SearchFindsWhatTheWholeTextHoldsFromEveryStart) {
    const QString phrases[] = {
        "two",
        "TWO",
        "line",
        QString::fromUtf16(u"\u00A0"),
        " ",
        "  ",
        "e\nl",
        "two\n\n\tthi",
        "\n",
        "\n\n",
        "line\n",
        "\nline",
        QString::fromUtf16(u"caf\u00C9"),
        QString::fromUtf16(u"\U0001F600"),
        QString::fromUtf16(u"\u2028"),
        "x",
        "after",
        "nowhere",
        "\r\n",
        QString::fromUtf16(u"\u2029"),
    };
    for (const QString& text : kTexts) {
        QTextDocument doc;
        doc.setPlainText(text);
        const QString all = reference(doc);
        for (const QString& phrase : phrases) {
            for (int from = -2; from <= all.size() + 1; ++from) {
                const int expected =
                    from > all.size() ? -1 : int(all.indexOf(phrase, std::max(from, 0), Qt::CaseInsensitive));
                EXPECT_EQ(DocumentText::indexOf(&doc, phrase, from), expected)
                    << text.toStdString() << " / " << phrase.toStdString() << " from " << from;
            }
        }
        EXPECT_EQ(DocumentText::indexOf(&doc, QString(), 0), -1);
    }
}

// A long text is searched in pieces of 65,536 characters: matches that straddle the seams
// between pieces, over line breaks too, are found like any other.
TEST(DocumentTextTest, SearchFindsMatchesAcrossTheSeamsOfALongText) {
    QString text;
    while (text.size() < 300000) text += "filler words on a line of text\n";
    const QString marks[] = {"Quill", "QUILL\nWORT", QString::fromUtf16(u"\U0001F600x")};
    const int seams[] = {65536, 131072, 196608};
    // Each mark begins one or two characters before a seam and ends after it.
    for (int s = 0; s < 3; ++s) text.replace(seams[s] - 1 - s % 2, marks[s].size(), marks[s]);
    QTextDocument doc;
    doc.setPlainText(text);
    const QString all = reference(doc);
    for (const QString& phrase :
         {QString("quill"), QString("quill\nwort"), QString("L\nW"), QString::fromUtf16(u"\U0001F600X"),
          QString("line of text\nfiller"), QString("absent")}) {
        for (int from : {0, 65000, 65536 - 3, 65537, 131071, 196600, 250000}) {
            EXPECT_EQ(DocumentText::indexOf(&doc, phrase, from), all.indexOf(phrase, from, Qt::CaseInsensitive))
                << phrase.toStdString() << " from " << from;
        }
    }
}
