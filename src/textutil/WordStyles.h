#pragma once

#include "WordBinary.h"
#include "WordLists.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace textutil {

// The style sheet (STSH) of a Word 97 or Word 6/95 document, for the
// character properties that decide whether text shows (hidden, deleted and
// inserted), for the font that text is set in, and for the list a paragraph
// style puts its paragraphs in. Each style's value is resolved through the
// styles it is based on, once per style.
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

    // The list properties of a paragraph style (numbered headings); the ANLD
    // they name lies in the table.
    const WordListProps& paragraphList(uint16_t istd);

    // Applies the toggles of g[i, end) to value: 0 off, 1 on, 0x80 the
    // style's value, 0x81 the opposite of the style's value.
    static uint8_t applyToggles(std::string_view g, size_t i, size_t end, uint8_t value, uint8_t style,
                                word::Sprms sprms = word::Sprms::Word97);

private:
    // What character properties (a style's own, or with those of the styles
    // it is based on) make of the value and font below them: each flag kept,
    // set, cleared or flipped ((value & keep) ^ flip), and the font set or kept.
    struct Effect {
        uint8_t keep = 0xFF, flip = 0;
        bool setsFont = false;
        uint16_t font = 0;
        uint8_t value(uint8_t below) const { return uint8_t((below & keep) ^ flip); }
        uint16_t fontOver(uint16_t below) const { return setsFont ? font : below; }
        // This effect over the one below it.
        Effect over(const Effect& below) const;
    };
    struct Style {
        uint16_t base = 0xFFF;
        uint32_t chpx = 0;  // its character properties: table[chpx, chpx + cbChpx)
        uint16_t cbChpx = 0;
        uint32_t papx = 0;  // a paragraph style's sprms: table[papx, papx + cbPapx)
        uint16_t cbPapx = 0;
        bool present = false;
        bool listKnown = false;
        WordListProps list;
        // Worked out once each, when first asked for: a run of text that
        // asks again costs no walk through the chain or the sprms.
        bool ownKnown = false, resolvedKnown = false;
        Effect own, resolved;
    };
    // Based-on chains are short; a loop must end.
    static constexpr size_t kMaxChain = 65;
    // The style and the ones it is based on, from the style down; how many.
    size_t chain(uint16_t istd, uint16_t (&chain)[kMaxChain]) const;
    const Effect& ownEffect(Style& s);
    const Effect& resolved(uint16_t istd);

    std::string_view table_;
    word::Sprms sprms_;
    uint16_t standardFont_ = kNoFont;
    std::vector<Style> styles_;
};

}  // namespace textutil
