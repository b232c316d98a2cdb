#pragma once

#include "WordBinary.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace textutil {

// The style sheet (STSH) of a Word 97 or Word 6/95 document, for the
// character properties that decide whether text shows (hidden, deleted and
// inserted) and for the font that text is set in. Each style's value is
// resolved through the styles it is based on.
class WordStyles {
public:
    enum : uint8_t { Hidden = 1, Deleted = 2, Inserted = 4 };

    static constexpr uint16_t kNoFont = 0xFFFF;

    WordStyles(std::string_view table, uint32_t fcStshf, uint32_t lcbStshf, word::Sprms sprms = word::Sprms::Word97);

    // A paragraph style's value (0 for a style that is not there).
    uint8_t paragraph(uint16_t istd);
    // A character style applied over its paragraph's value.
    uint8_t character(uint16_t istd, uint8_t paragraphValue);

    // The font (an index into the font table) of a paragraph style's text,
    // and of a character style's over its paragraph's: the style sheet's
    // standard font where no style names one, else kNoFont.
    uint16_t paragraphFont(uint16_t istd);
    uint16_t characterFont(uint16_t istd, uint16_t paragraphFont);

    // Applies the toggles of g[i, end) to value: 0 off, 1 on, 0x80 the
    // style's value, 0x81 the opposite of the style's value.
    static uint8_t applyToggles(std::string_view g, size_t i, size_t end, uint8_t value, uint8_t style,
                                word::Sprms sprms = word::Sprms::Word97);

private:
    struct Style {
        uint16_t base = 0xFFF;
        uint32_t chpx = 0;  // its character properties: table[chpx, chpx + cbChpx)
        uint16_t cbChpx = 0;
        bool present = false;
    };
    uint8_t resolve(uint16_t istd, uint8_t start, int depth);
    uint16_t resolveFont(uint16_t istd, uint16_t start, int depth);

    std::string_view table_;
    word::Sprms sprms_;
    uint16_t standardFont_ = kNoFont;
    std::vector<Style> styles_;
    std::vector<int16_t> paragraphValues_;  // -1 until resolved
    std::vector<int32_t> paragraphFonts_;   // -1 until resolved
};

}  // namespace textutil
