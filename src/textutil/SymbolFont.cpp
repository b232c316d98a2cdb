#include "SymbolFont.h"

#include "TextWriter.h"

#include <cctype>

namespace textutil {

namespace {

// The Symbol font's codes 0x20..0xFE; 0 where the font has no character.
const uint16_t kSymbol[0xFF - 0x20] = {
    // 0x20
    0x0020,
    0x0021,
    0x2200,
    0x0023,
    0x2203,
    0x0025,
    0x0026,
    0x220B,
    0x0028,
    0x0029,
    0x2217,
    0x002B,
    0x002C,
    0x2212,
    0x002E,
    0x002F,
    // 0x30
    0x0030,
    0x0031,
    0x0032,
    0x0033,
    0x0034,
    0x0035,
    0x0036,
    0x0037,
    0x0038,
    0x0039,
    0x003A,
    0x003B,
    0x003C,
    0x003D,
    0x003E,
    0x003F,
    // 0x40
    0x2245,
    0x0391,
    0x0392,
    0x03A7,
    0x0394,
    0x0395,
    0x03A6,
    0x0393,
    0x0397,
    0x0399,
    0x03D1,
    0x039A,
    0x039B,
    0x039C,
    0x039D,
    0x039F,
    // 0x50
    0x03A0,
    0x0398,
    0x03A1,
    0x03A3,
    0x03A4,
    0x03A5,
    0x03C2,
    0x03A9,
    0x039E,
    0x03A8,
    0x0396,
    0x005B,
    0x2234,
    0x005D,
    0x22A5,
    0x005F,
    // 0x60
    0x203E,
    0x03B1,
    0x03B2,
    0x03C7,
    0x03B4,
    0x03B5,
    0x03C6,
    0x03B3,
    0x03B7,
    0x03B9,
    0x03D5,
    0x03BA,
    0x03BB,
    0x03BC,
    0x03BD,
    0x03BF,
    // 0x70
    0x03C0,
    0x03B8,
    0x03C1,
    0x03C3,
    0x03C4,
    0x03C5,
    0x03D6,
    0x03C9,
    0x03BE,
    0x03C8,
    0x03B6,
    0x007B,
    0x007C,
    0x007D,
    0x223C,
    0,
    // 0x80
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    // 0x90
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    // 0xA0
    0x20AC,
    0x03D2,
    0x2032,
    0x2264,
    0x2044,
    0x221E,
    0x0192,
    0x2663,
    0x2666,
    0x2665,
    0x2660,
    0x2194,
    0x2190,
    0x2191,
    0x2192,
    0x2193,
    // 0xB0
    0x00B0,
    0x00B1,
    0x2033,
    0x2265,
    0x00D7,
    0x221D,
    0x2202,
    0x2022,
    0x00F7,
    0x2260,
    0x2261,
    0x2248,
    0x2026,
    0x23D0,
    0x23AF,
    0x21B5,
    // 0xC0
    0x2135,
    0x2111,
    0x211C,
    0x2118,
    0x2297,
    0x2295,
    0x2205,
    0x2229,
    0x222A,
    0x2283,
    0x2287,
    0x2284,
    0x2282,
    0x2286,
    0x2208,
    0x2209,
    // 0xD0
    0x2220,
    0x2207,
    0x00AE,
    0x00A9,
    0x2122,
    0x220F,
    0x221A,
    0x22C5,
    0x00AC,
    0x2227,
    0x2228,
    0x21D4,
    0x21D0,
    0x21D1,
    0x21D2,
    0x21D3,
    // 0xE0
    0x25CA,
    0x2329,
    0x00AE,
    0x00A9,
    0x2122,
    0x2211,
    0x239B,
    0x239C,
    0x239D,
    0x23A1,
    0x23A2,
    0x23A3,
    0x23A7,
    0x23A8,
    0x23A9,
    0x23AA,
    // 0xF0
    0,
    0x232A,
    0x222B,
    0x2320,
    0x23AE,
    0x2321,
    0x239E,
    0x239F,
    0x23A0,
    0x23A4,
    0x23A5,
    0x23A6,
    0x23AB,
    0x23AC,
    0x23AD,
};

// A pi font's code and the character it shows.
struct PiCharacter {
    uint8_t code;
    uint16_t unicode;
};

template <size_t N>
uint32_t lookUp(const PiCharacter (&table)[N], uint32_t code) {
    for (const auto& c : table)
        if (c.code == code) return c.unicode;
    return 0;
}

// Wingdings' codes that lists use as bullets, with the characters they show.
constexpr PiCharacter kWingdingsBullets[] = {
    {0x6C, 0x25CF}, {0x6D, 0x274D}, {0x6E, 0x25A0}, {0x6F, 0x25A1}, {0x71, 0x2751}, {0x72, 0x2752},
    {0x75, 0x25C6}, {0x76, 0x2756}, {0x77, 0x2B25}, {0x9F, 0x2022}, {0xA1, 0x25CB}, {0xA7, 0x25AA},
    {0xA8, 0x25FB}, {0xD8, 0x27A2}, {0xE8, 0x2794}, {0xFB, 0x2717}, {0xFC, 0x2713},
};

// Bullets, arrows and check marks of Wingdings 2 and Webdings whose glyphs
// are certain; their other codes show as U+2022 in a label.
constexpr PiCharacter kWingdings2Bullets[] = {{0x4F, 0x2717}, {0x50, 0x2713}, {0x52, 0x2611}};
constexpr PiCharacter kWebdingsBullets[] = {{0x33, 0x25C0}, {0x34, 0x25B6}, {0x35, 0x25B2}, {0x36, 0x25BC}};

// ITC Zapf Dingbats' glyphs that Unicode already had elsewhere when it made
// its Dingbats block from the font.
constexpr PiCharacter kDingbatsElsewhere[] = {
    {0x25, 0x260E}, {0x2A, 0x261B}, {0x2B, 0x261E}, {0x48, 0x2605}, {0x6C, 0x25CF}, {0x6E, 0x25A0},
    {0x73, 0x25B2}, {0x74, 0x25BC}, {0x75, 0x25C6}, {0x77, 0x25D7}, {0xA8, 0x2663}, {0xA9, 0x2666},
    {0xAA, 0x2665}, {0xAB, 0x2660}, {0xD5, 0x2192}, {0xD6, 0x2194}, {0xD7, 0x2195},
};

// ITC Zapf Dingbats (Monotype Sorts has its layout): the Dingbats block
// follows the font's order, U+2701 from 0x21 and U+2761 from 0xA1, but for
// the glyphs above, the circled digits and the parenthesis ornaments (added
// later, at U+2768). 0 where the font has no glyph.
uint32_t dingbatsCharacter(uint32_t code) {
    if (uint32_t c = lookUp(kDingbatsElsewhere, code)) return c;
    if (code >= 0x21 && code <= 0x7E) return 0x2700 + (code - 0x20);
    if (code >= 0x80 && code <= 0x8D) return 0x2768 + (code - 0x80);
    if (code >= 0xAC && code <= 0xB5) return 0x2460 + (code - 0xAC);
    if (code >= 0xA1 && code <= 0xFE && code != 0xF0) return 0x2700 + (code - 0x40);
    return 0;
}

uint32_t symbolCharacter(uint32_t code) { return code >= 0x20 && code < 0xFF ? kSymbol[code - 0x20] : 0; }

bool privateUse(uint32_t c) { return (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000 && c <= 0x10FFFF); }

// What the Symbol font has among letters and digits: digits, Greek, and a
// few letter-like symbols.
bool letterOrDigit(uint32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x370 && c <= 0x3FF) ||
           c == 0x192 || c == 0x2111 || c == 0x2118 || c == 0x211C || c == 0x2135;
}

// Case-insensitive, as font names are matched.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(uint8_t(s[i])) != std::tolower(uint8_t(prefix[i]))) return false;
    return true;
}

bool equalsNoCase(std::string_view s, std::string_view name) {
    return s.size() == name.size() && startsWithNoCase(s, name);
}

// Equal but for case, spaces and hyphens (name is lower case, without them).
bool sameLettersNoCase(std::string_view s, std::string_view name) {
    size_t n = 0;
    for (char c : s) {
        if (c == ' ' || c == '-') continue;
        if (n == name.size() || std::tolower(uint8_t(c)) != name[n]) return false;
        ++n;
    }
    return n == name.size();
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '"')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '"')) s.remove_suffix(1);
    return s;
}

// The fonts whose codes are pictures rather than characters.
enum class Pi { None, Symbol, Wingdings, Wingdings2, Wingdings3, Webdings, Dingbats };

Pi piFont(std::string_view font) {
    font = trimmed(font);
    if (font.empty()) return Pi::None;
    if (equalsNoCase(font, "Symbol")) return Pi::Symbol;
    if (startsWithNoCase(font, "Wingdings")) {
        std::string_view rest = font.substr(9);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        return rest == "2" ? Pi::Wingdings2 : rest == "3" ? Pi::Wingdings3 : Pi::Wingdings;
    }
    if (startsWithNoCase(font, "Webdings")) return Pi::Webdings;
    // Zapf Dingbats goes by many names: "ITC Zapf Dingbats", "ZapfDingbats",
    // "Monotype Sorts" (Windows), "Dingbats" (URW's copy).
    for (std::string_view n : {"monotypesorts", "zapfdingbats", "itczapfdingbats", "zapfdingbatsitc", "dingbats"})
        if (sameLettersNoCase(font, n)) return Pi::Dingbats;
    return Pi::None;
}

}  // namespace

bool SymbolFont::isSymbolFont(std::string_view font) { return piFont(font) != Pi::None; }

uint32_t SymbolFont::toUnicode(std::string_view font, uint32_t code) {
    const Pi pi = piFont(font);
    if (pi == Pi::None) return code;
    if (code >= 0xF000 && code <= 0xF0FF) code -= 0xF000;
    if (code > 0xFF) return code;  // already a Unicode character
    if (code == 0) return 0;
    // Symbol and Zapf Dingbats have Unicode characters; the others' glyphs
    // stay in the private-use area, as office suites give them.
    const uint32_t c = pi == Pi::Symbol ? symbolCharacter(code) : pi == Pi::Dingbats ? dingbatsCharacter(code) : 0;
    return c ? c : 0xF000 + code;
}

uint32_t SymbolFont::bullet(std::string_view font, uint32_t code) {
    constexpr uint32_t kBullet = 0x2022;
    const Pi pi = piFont(font);
    if (pi == Pi::None && !(code >= 0xF000 && code <= 0xF0FF)) return privateUse(code) || code == 0 ? kBullet : code;
    if (code >= 0xF000 && code <= 0xF0FF) code -= 0xF000;
    if (code > 0xFF) return privateUse(code) ? kBullet : code;
    uint32_t c = 0;
    switch (pi) {
        case Pi::Symbol:
            c = symbolCharacter(code);
            break;
        case Pi::Wingdings:
            c = lookUp(kWingdingsBullets, code);
            break;
        case Pi::Wingdings2:
            c = lookUp(kWingdings2Bullets, code);
            break;
        case Pi::Webdings:
            c = lookUp(kWebdingsBullets, code);
            break;
        case Pi::Dingbats:
            c = dingbatsCharacter(code);
            break;
        case Pi::Wingdings3:
            break;
        case Pi::None:
            // A private-use code in a font that is not a symbol font still names a
            // symbol font's glyph: writers keep the code and lose the font. Only
            // a picture is taken on that guess, never a letter or digit.
            c = lookUp(kWingdingsBullets, code);
            if (!c && !letterOrDigit(symbolCharacter(code))) c = symbolCharacter(code);
            break;
    }
    return c ? c : kBullet;
}

std::string SymbolFont::bulletText(std::string_view font, std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = uint8_t(text[i]);
        const size_t n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t c = n == 1 ? lead : lead & (0x7F >> n);
        for (size_t k = 1; k < n && i + k < text.size(); ++k) c = c << 6 | (uint8_t(text[i + k]) & 0x3F);
        appendUtf8(out, bullet(font, c));
        i += n;
    }
    return out;
}

}  // namespace textutil
