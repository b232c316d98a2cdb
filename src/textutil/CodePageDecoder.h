#pragma once

#include <iconv.h>

#include <cstdint>
#include <string>
#include <vector>

namespace textutil {

// Decodes bytes of a legacy code page (or any charset glibc's iconv knows) to
// UTF-8. Single-byte pages use a 128-entry table built once, so hot loops never
// call iconv; double-byte pages and named charsets go through iconv.
class CodePageDecoder {
public:
    // Windows code page number (1252, 932, ...); unknown pages fall back to 1252.
    explicit CodePageDecoder(int codePage);
    // A charset name as found in HTML or a web archive ("utf-8", "shift_jis", ...).
    // valid() is false when iconv does not know it.
    explicit CodePageDecoder(const std::string& charsetName);
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    bool valid() const { return cd_ != iconv_t(-1) || table_; }
    bool isDoubleByte() const { return doubleByte_; }
    // A byte that starts a two-byte character in this page.
    bool isLeadByte(uint8_t b) const;

    // Appends the UTF-8 of n bytes; undecodable bytes become U+FFFD.
    void decode(const char* p, size_t n, std::string& out);
    // The character of one byte, or of a double-byte page's two (each pair
    // decoded once); U+FFFD when they are none.
    uint32_t character(const char* p, size_t n);

    // The charset that carries a Windows code page in glibc's iconv.
    static const char* iconvName(int codePage);
    // The code page of an RTF \fcharset; 0 where the document's own page applies.
    static int codePageOfCharset(int fcharset);
    // Pages whose lead bytes start characters of two bytes.
    static bool isDoubleBytePage(int codePage);
    // The Windows (ANSI) code page of a Windows language id (0x0419 Russian:
    // 1251); 1252 for the Western languages and those it does not know.
    static int codePageOfLanguage(int lid);

private:
    struct ByteChar;
    static const ByteChar* macSingles(int codePage);
    void open(const char* name);
    void buildTable();
    void decodeMac(const char* p, size_t n, std::string& out);
    void decodeIconv(const char* p, size_t n, std::string& out);

    iconv_t cd_ = iconv_t(-1);
    int codePage_ = 0;
    bool doubleByte_ = false;
    bool table_ = false;
    const ByteChar* macSingles_ = nullptr;  // Apple's CJK pages only
    // UTF-8 of bytes 0x80..0xFF: up to 3 bytes each, length in the 4th.
    char high_[128][4] = {};
    std::vector<uint32_t> pairs_;  // by lead and trail byte, 0 until decoded
};

// Whether the bytes are well-formed UTF-8 (no overlongs, no surrogates).
bool isValidUtf8(const char* p, size_t n);

}  // namespace textutil
