/*
 * Turns legacy code-page bytes into UTF-8, and gives the static maps from RTF charset numbers and
 * Windows language ids to code pages, and from code pages to iconv names. The constructor picks
 * one of three decode paths. For single-byte pages, each high byte is decoded once through iconv
 * into high_, and later calls read that table. Apple's CJK pages go through decodeMac, which puts
 * Apple's own single bytes between iconv runs. Other double-byte pages and named charsets go
 * straight to iconv. character() keeps each decoded two-byte pair in pairs_, and isValidUtf8 is a
 * separate well-formedness check.
 */
#include "CodePageDecoder.h"

#include "TextWriter.h"

#include <cerrno>
#include <cstring>

namespace textutil {

// A null result is how the int constructor knows a page is unlisted and falls back to CP1252.
const char* CodePageDecoder::iconvName(int codePage) {
    switch (codePage) {
        case 437:
            return "CP437";
        case 850:
            return "CP850";
        case 866:
            return "CP866";
        case 874:
            return "CP874";
        case 932:
            return "CP932";
        case 936:
            return "CP936";
        case 949:
            return "CP949";
        case 950:
            return "CP950";
        case 1250:
            return "CP1250";
        case 1251:
            return "CP1251";
        case 1252:
            return "CP1252";
        case 1253:
            return "CP1253";
        case 1254:
            return "CP1254";
        case 1255:
            return "CP1255";
        case 1256:
            return "CP1256";
        case 1257:
            return "CP1257";
        case 1258:
            return "CP1258";
        case 10000:
            return "MACINTOSH";
        // Apple's CJK pages extend these charsets with a few single bytes of
        // their own, decoded apart (macSingles).
        case 10001:
            return "SHIFT_JIS";
        case 10002:
            return "BIG5";
        case 10003:
            return "EUC-KR";
        case 10008:
            return "GB2312";
        case 20866:
            return "KOI8-R";
        case 28591:
            return "ISO-8859-1";
        case 28592:
            return "ISO-8859-2";
        case 28595:
            return "ISO-8859-5";
        default:
            return nullptr;
    }
}

// As an example, \fcharset204 gives 1251, and iconvName then gives "CP1251". A 0 result leaves the
// page choice to the caller.
int CodePageDecoder::codePageOfCharset(int fcharset) {
    switch (fcharset) {
        case 0:
            return 1252;
        case 77:
            return 10000;
        case 78:
            return 10001;
        case 79:
            return 10003;
        case 80:
            return 10008;
        case 81:
            return 10002;
        case 128:
            return 932;
        case 129:
            return 949;
        case 134:
            return 936;
        case 136:
            return 950;
        case 161:
            return 1253;
        case 162:
            return 1254;
        case 163:
            return 1258;
        case 177:
            return 1255;
        case 178:
            return 1256;
        case 186:
            return 1257;
        case 204:
            return 1251;
        case 222:
            return 874;
        case 238:
            return 1250;
        case 254:
            return 437;
        case 255:
            return 850;
        default:
            return 0;  // default, symbol and the rest: the document's own page
    }
}

// One entry of a macSingles list: a byte and the character it stands for, always below U+10000. An
// all-zero entry ends the list.
struct CodePageDecoder::ByteChar {
    uint8_t byte;
    uint16_t ch;
};

// The single bytes of Apple's CJK pages that their base charsets lack, as
// Apple's tables map them; 0 ends a list.
const CodePageDecoder::ByteChar* CodePageDecoder::macSingles(int codePage) {
    // These are function-local statics, built once and shared by every decoder, so the pointer
    // kept in macSingles_ outlives any instance.
    static const ByteChar japaneseAndBig5[] = {{0x80, 0x5C},   {0xA0, 0xA0},   {0xFD, 0xA9},
                                               {0xFE, 0x2122}, {0xFF, 0x2026}, {}};
    static const ByteChar korean[] = {
        {0x80, 0xA0}, {0x81, 0x20A9}, {0x82, 0x2013}, {0x83, 0xA9}, {0x84, 0xFF3F}, {0xFF, 0x2026}, {}};
    static const ByteChar simplified[] = {{0x80, 0xFC}, {0xA0, 0xA0}, {0xFD, 0xA9}, {0xFE, 0x2122}, {0xFF, 0x2026}, {}};
    switch (codePage) {
        case 10001:
        case 10002:
            return japaneseAndBig5;
        case 10003:
            return korean;
        case 10008:
            return simplified;
        default:
            return nullptr;
    }
}

// The constructor builds no byte table for these pages, because a lead byte alone decodes to
// nothing useful.
bool CodePageDecoder::isDoubleBytePage(int codePage) {
    switch (codePage) {
        case 932:
        case 936:
        case 949:
        case 950:
        case 10001:
        case 10002:
        case 10003:
        case 10008:
            return true;
        default:
            return false;
    }
}

// Only the sublanguage bits split Serbian Cyrillic from Croatian and Traditional from Simplified
// Chinese. For example, 0x0419 & 0x3FF = 0x19 gives 1251, and 0x0804 falls to 936 because it is
// not one of the three Traditional ids.
int CodePageDecoder::codePageOfLanguage(int lid) {
    switch (lid & 0x3FF) {  // the primary language
        case 0x19:          // Russian
        case 0x22:          // Ukrainian
        case 0x23:          // Belarusian
        case 0x02:          // Bulgarian
        case 0x2F:          // Macedonian
        case 0x3F:          // Kazakh
        case 0x40:          // Kyrgyz
        case 0x44:          // Tatar
        case 0x50:          // Mongolian
            return 1251;
        case 0x1A:  // Croatian, Bosnian and Serbian: Serbian in Cyrillic letters is 0x0C1A or 0x1C1A
            return lid == 0x0C1A || lid == 0x1C1A ? 1251 : 1250;
        case 0x05:  // Czech
        case 0x0E:  // Hungarian
        case 0x15:  // Polish
        case 0x18:  // Romanian
        case 0x1B:  // Slovak
        case 0x1C:  // Albanian
        case 0x24:  // Slovenian
            return 1250;
        case 0x08:  // Greek
            return 1253;
        case 0x1F:  // Turkish
            return 1254;
        case 0x0D:  // Hebrew
            return 1255;
        case 0x01:  // Arabic
        case 0x20:  // Urdu
        case 0x29:  // Farsi
            return 1256;
        case 0x25:  // Estonian
        case 0x26:  // Latvian
        case 0x27:  // Lithuanian
            return 1257;
        case 0x2A:  // Vietnamese
            return 1258;
        case 0x1E:  // Thai
            return 874;
        case 0x11:  // Japanese
            return 932;
        case 0x12:  // Korean
            return 949;
        case 0x04:  // Chinese: Taiwan and Hong Kong write Traditional
            return lid == 0x0404 || lid == 0x0C04 || lid == 0x1404 ? 950 : 936;
        default:
            return 1252;
    }
}

// If a single-byte page fails to open in iconv, CP1252 is opened instead. A double-byte page keeps
// the failed descriptor, and valid() is then false, since no table is built either.
CodePageDecoder::CodePageDecoder(int codePage) {
    const char* name = iconvName(codePage);
    if (!name) {
        codePage = 1252;
        name = "CP1252";
    }
    codePage_ = codePage;
    doubleByte_ = isDoubleBytePage(codePage);
    macSingles_ = macSingles(codePage);
    open(name);
    if (cd_ == iconv_t(-1) && !doubleByte_) {
        codePage_ = 1252;
        open("CP1252");
    }
    // This runs after open because buildTable decodes through iconv. table_ is still false while
    // it runs, so decode does not yet read the half-filled table.
    if (!doubleByte_) buildTable();
}

// Only ASCII a–z are uppercased (by subtracting 32), so names are compared case-insensitively for
// ASCII only.
CodePageDecoder::CodePageDecoder(const std::string& charsetName) {
    std::string name;
    for (char c : charsetName) name.push_back(char(c >= 'a' && c <= 'z' ? c - 32 : c));
    // Web pages that say Latin-1 are decoded as Windows-1252, as browsers do.
    if (name == "ISO-8859-1" || name == "LATIN1" || name == "US-ASCII" || name == "ASCII") name = "CP1252";
    // An empty or slashed name leaves cd_ at -1 with no table, so valid() reports false and decode
    // emits ASCII and U+FFFD.
    if (name.find('/') != std::string::npos || name.empty())
        return;  // never hand iconv a transliteration suffix from the input
    open(name.c_str());
}

CodePageDecoder::~CodePageDecoder() {
    if (cd_ != iconv_t(-1)) iconv_close(cd_);
}

// The earlier descriptor is closed first, so the constructor's CP1252 retry leaks nothing.
void CodePageDecoder::open(const char* name) {
    if (cd_ != iconv_t(-1)) iconv_close(cd_);
    cd_ = iconv_open("UTF-8", name);
}

// Each high byte is decoded alone, and undecodable ones store U+FFFD (three bytes). The output is
// cut to three bytes, which hold any character below U+10000, and the kept length goes into the
// fourth byte.
void CodePageDecoder::buildTable() {
    for (int b = 0x80; b <= 0xFF; ++b) {
        std::string one;
        char in = char(b);
        decode(&in, 1, one);
        char* slot = high_[b - 0x80];
        size_t n = one.size() < 3 ? one.size() : 3;
        std::memcpy(slot, one.data(), n);
        slot[3] = char(n);
    }
    table_ = true;
}

bool CodePageDecoder::isLeadByte(uint8_t b) const {
    if (!doubleByte_) return false;
    // Shift-JIS style leads are 0x81–0x9F and 0xE0–0xFC. Bytes in between (0xA0–0xDF) stay single.
    if (codePage_ == 932 || codePage_ == 10001) return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    // Apple's Chinese and Korean pages lead from 0xA1 only, and keep their top
    // bytes (Korean all but 0xFD) for single characters.
    if (codePage_ == 10003) return b >= 0xA1 && b <= 0xFD;
    // The remaining Apple pages (10002 and 10008) stop at 0xFC, so 0xFD–0xFF reach their
    // macSingles lists.
    if (macSingles_) return b >= 0xA1 && b <= 0xFC;
    return b >= 0x81 && b <= 0xFE;
}

// The order of checks is table, then Apple singles, then plain iconv. A single-byte page never
// reaches iconv once its table exists.
void CodePageDecoder::decode(const char* p, size_t n, std::string& out) {
    if (table_) {
        for (size_t i = 0; i < n; ++i) {
            uint8_t b = uint8_t(p[i]);
            if (b < 0x80) {
                out.push_back(char(b));
            } else {
                const char* slot = high_[b - 0x80];
                out.append(slot, size_t(uint8_t(slot[3])));
            }
        }
        return;
    }
    if (macSingles_) {
        decodeMac(p, n, out);
        return;
    }
    decodeIconv(p, n, out);
}

// ASCII stays ASCII (Shift-JIS would read 0x5C as a yen sign), and Apple's own
// single bytes are mapped here; the rest goes to the base charset.
void CodePageDecoder::decodeMac(const char* p, size_t n, std::string& out) {
    // start marks the first byte not yet handed to iconv. A lead byte skips its whole pair, so a
    // trail byte is never taken for a single. A lead byte in the last place pushes i past n, and
    // the final call hands that lone byte to iconv, which marks it U+FFFD.
    size_t start = 0, i = 0;
    while (i < n) {
        uint8_t b = uint8_t(p[i]);
        if (isLeadByte(b)) {
            i += 2;
            continue;
        }
        // NUL gives ch 0, and 0 also ends the singles list, so NUL stays in the run for iconv
        // rather than being flushed here.
        uint32_t ch = b < 0x80 ? b : 0;
        for (const ByteChar* s = macSingles_; s->byte && !ch; ++s)
            if (s->byte == b) ch = s->ch;
        if (!ch) {
            ++i;
            continue;
        }
        decodeIconv(p + start, i - start, out);
        appendUtf8(out, ch);
        start = ++i;
    }
    decodeIconv(p + start, n - start, out);
}

void CodePageDecoder::decodeIconv(const char* p, size_t n, std::string& out) {
    if (n == 0) return;
    if (cd_ == iconv_t(-1)) {
        // With no descriptor, ASCII passes through and each high byte becomes one U+FFFD.
        for (size_t i = 0; i < n; ++i) appendUtf8(out, uint8_t(p[i]) < 0x80 ? uint8_t(p[i]) : 0xFFFD);
        return;
    }
    // Resets the shift state, so a stateful charset's state from an earlier call cannot change how
    // these bytes read.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buf[4096];
    char* in = const_cast<char*>(p);
    size_t inLeft = n;
    while (inLeft > 0) {
        char* o = buf;
        size_t oLeft = sizeof buf;
        size_t r = iconv(cd_, &in, &inLeft, &o, &oLeft);
        out.append(buf, size_t(o - buf));
        if (r == size_t(-1)) {
            // E2BIG only means buf filled up. Its bytes were appended above, so the loop continues
            // with a fresh buffer.
            if (errno == E2BIG) continue;
            // Invalid or truncated sequence: mark it and go on after one byte.
            appendUtf8(out, 0xFFFD);
            ++in;
            --inLeft;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* o = buf;
    size_t oLeft = sizeof buf;
    // A final flush call writes any closing shift sequence the charset still owes.
    iconv(cd_, nullptr, nullptr, &o, &oLeft);
    out.append(buf, size_t(o - buf));
}

// pairs_ is allocated (65536 entries) on the first two-byte call and indexed by lead << 8 | trail.
// A stored U+FFFD is nonzero too, so bad pairs are also decoded only once.
uint32_t CodePageDecoder::character(const char* p, size_t n) {
    uint32_t* known = nullptr;
    if (n == 2) {
        if (pairs_.empty()) pairs_.assign(0x10000, 0);
        known = &pairs_[size_t(uint8_t(p[0])) << 8 | uint8_t(p[1])];
        if (*known) return *known;
    }
    std::string utf8;
    decode(p, n, utf8);
    // The first character written, if it took all the bytes' UTF-8.
    const auto* u = reinterpret_cast<const uint8_t*>(utf8.data());
    uint32_t c = 0xFFFD;
    // Only output that is exactly one character is kept. A control character or a four-byte result
    // gives U+FFFD. As an example, E3 81 82 gives 0x3000 | 0x40 | 2 = U+3042.
    if (utf8.size() == 1 && u[0] >= 0x20)
        c = u[0];
    else if (utf8.size() == 2 && u[0] >= 0xC0)
        c = uint32_t((u[0] & 0x1F) << 6 | (u[1] & 0x3F));
    else if (utf8.size() == 3 && u[0] >= 0xE0)
        c = uint32_t((u[0] & 0x0F) << 12 | (u[1] & 0x3F) << 6 | (u[2] & 0x3F));
    if (known) *known = c;
    return c;
}

// Empty input is valid. The lead ranges already leave out C0, C1 and F5–FF.
bool isValidUtf8(const char* s, size_t n) {
    const auto* p = reinterpret_cast<const uint8_t*>(s);
    const auto* end = p + n;
    while (p < end) {
        // Skip ASCII eight bytes at a time; it is the common case.
        while (end - p >= 8) {
            uint64_t w;
            // memcpy reads the eight bytes without any alignment need, and any high bit set sends
            // the scan to the byte-by-byte path.
            std::memcpy(&w, p, 8);
            if (w & 0x8080808080808080ull) break;
            p += 8;
        }
        if (p >= end) break;
        uint8_t c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        size_t len;
        uint32_t min;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            min = 0x10000;
        } else
            return false;
        if (size_t(end - p) < len) return false;
        // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four.
        uint32_t cp = c & (0x3F >> (len - 1));
        for (size_t i = 1; i < len; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // This rejects overlongs, values past U+10FFFF and surrogates. For example, E0 80 80
        // builds 0, which is below 0x800, so it fails.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        p += len;
    }
    return true;
}

}  // namespace textutil
