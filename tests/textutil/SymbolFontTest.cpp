#include "SymbolFont.h"

#include <gtest/gtest.h>

using namespace textutil;

namespace {

// Each pi font's codes by its own table: a bullet label shows what the font
// draws, or U+2022 where that is not known; body text keeps the private-use
// code of a font without Unicode equivalents.
TEST(SymbolFont, PiFontsByTheirOwnTables) {
    const struct {
        const char* font;
        uint32_t code, bullet, text;
    } cases[] = {
        // Zapf Dingbats under its names, as a bullet and in body text alike.
        {"Monotype Sorts", 0xF033, 0x2713, 0x2713},
        {"ITC Zapf Dingbats", 0x6C, 0x25CF, 0x25CF},
        {"Zapf Dingbats", 0xF0A7, 0x2767, 0x2767},
        {" \"ZapfDingbats\"", 0xA8, 0x2663, 0x2663},
        {"Dingbats", 0xF0D4, 0x2794, 0x2794},
        {"monotype sorts", 0x80, 0x2768, 0x2768},
        {"Monotype Sorts", 0xF0F0, 0x2022, 0xF0F0},  // no glyph there
        // Wingdings 2 and 3 and Webdings are not Wingdings.
        {"Wingdings 2", 0xF050, 0x2713, 0xF050},
        {"Wingdings 2", 0xF0A7, 0x2022, 0xF0A7},
        {"Wingdings 3", 0xF0A7, 0x2022, 0xF0A7},
        {"Webdings", 0xF06C, 0x2022, 0xF06C},
        {"Webdings", 0x36, 0x25BC, 0xF036},
        {"Wingdings", 0xF0A7, 0x25AA, 0xF0A7},
        // Fonts we do not know: their codes stay as they are in body text; a
        // bullet takes a picture of Wingdings or Symbol on the guess that the
        // writer lost the font, never a letter or digit.
        {"Monotype Sorts 2", 0xF033, 0x2022, 0xF033},
        {"Marlett", 0xF061, 0x2022, 0xF061},
        {"", 0xF041, 0x2022, 0xF041},
        {"", 0xF02D, 0x2212, 0xF02D},
        {"Arial", 0xF0D8, 0x27A2, 0xF0D8},
        {"Symbol", 0xF041, 0x0391, 0x0391},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SymbolFont::bullet(c.font, c.code), c.bullet) << c.font << " " << std::hex << c.code;
        EXPECT_EQ(SymbolFont::toUnicode(c.font, c.code), c.text) << c.font << " " << std::hex << c.code;
    }
}

}  // namespace
