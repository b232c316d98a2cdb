/*
 * Turns bytes of unknown encoding into text: decode tries a stateless UTF-8 decoder and, on any
 * error, falls back to fromWindows1252, which maps each byte to one character.
 */
#include "PlainTextDecoder.h"

#include <QStringDecoder>

namespace PlainTextDecoder {
QString fromWindows1252(const QByteArray& bytes) {
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // One character per byte, so the string is sized to the input and the loop writes every slot.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        // Bytes 0x80 to 0x9F index the table (0x85 reads high[5]); every other byte keeps its
        // value as its code point.
        const auto b = static_cast<unsigned char>(c);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b));
    }
    return text;
}

QString decode(const QByteArray& bytes) {
    // Stateless: bytes that end inside a character are an error too.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) return fromWindows1252(bytes);
    return text;
}
}  // namespace PlainTextDecoder
