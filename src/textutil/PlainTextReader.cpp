/*
 * Writes a plain text file to the TextWriter as UTF-8 with "\n" line ends. A UTF-8 byte order mark
 * is dropped, a UTF-16 one picks a UTF-16 decoder, and unmarked text passes as is when valid
 * UTF-8, else is decoded as code page 1252.
 */
#include "PlainTextReader.h"

#include "CodePageDecoder.h"

#include <cstring>

namespace textutil {

namespace {

enum class Bom { None, Utf8, Utf16Le, Utf16Be };

Bom bomOf(const char* d, size_t n) {
    if (n >= 3 && std::memcmp(d, "\xEF\xBB\xBF", 3) == 0) return Bom::Utf8;
    if (n >= 2 && std::memcmp(d, "\xFF\xFE", 2) == 0) return Bom::Utf16Le;
    if (n >= 2 && std::memcmp(d, "\xFE\xFF", 2) == 0) return Bom::Utf16Be;
    return Bom::None;
}

// Writes UTF-8 text with CR LF and lone CR turned into "\n".
void writeLines(const char* p, size_t n, TextWriter& out) {
    const char* end = p + n;
    while (p < end) {
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p)));
        if (!cr) {
            out.text(p, size_t(end - p));
            return;
        }
        out.text(p, size_t(cr - p));
        // CR LF counts as one break: the LF after a CR is skipped, so "a\r\nb" gives "a\nb".
        out.text('\n');
        p = cr + 1;
        if (p < end && *p == '\n') ++p;
    }
}

}  // namespace

bool PlainTextReader::looksLikeText(const char* data, size_t size) {
    Bom bom = bomOf(data, size);
    // UTF-16 holds zero bytes even in ASCII text, so only an odd length rejects it; unmarked data
    // with any zero byte is refused.
    if (bom == Bom::Utf16Le || bom == Bom::Utf16Be) return size % 2 == 0;
    return std::memchr(data, 0, size) == nullptr;
}

void PlainTextReader::read(const char* data, size_t size, TextWriter& out) {
    std::string converted;
    switch (bomOf(data, size)) {
        case Bom::Utf8:
            data += 3;
            size -= 3;
            break;
        case Bom::Utf16Le:
        case Bom::Utf16Be: {
            // The first byte tells which of the two UTF-16 marks matched.
            CodePageDecoder d(std::string(uint8_t(data[0]) == 0xFF ? "UTF-16LE" : "UTF-16BE"));
            d.decode(data + 2, size - 2, converted);
            writeLines(converted.data(), converted.size(), out);
            return;
        }
        case Bom::None:
            break;
    }
    if (isValidUtf8(data, size)) {
        writeLines(data, size, out);
        return;
    }
    CodePageDecoder(1252).decode(data, size, converted);
    writeLines(converted.data(), converted.size(), out);
}

}  // namespace textutil
