#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace textutil {

// Characters picked from a symbol font (a .doc's inserted symbol, a .docx
// w:sym, an RTF SYMBOL field) as the Unicode characters they stand for.
class SymbolFont {
public:
    // The character that `code` (with or without the 0xF000 offset) shows in
    // the named font: the Symbol font's and Zapf Dingbats' (Monotype Sorts')
    // own characters by their fixed mappings; the Wingdings and Webdings
    // fonts, and codes with no equivalent, in the private-use area at
    // U+F000 + code, as office suites give them; any other font's code is
    // already Unicode. 0 when there is no character.
    static uint32_t toUnicode(std::string_view font, uint32_t code);
    // Symbol, Wingdings (2, 3), Webdings or Zapf Dingbats under one of its
    // names: a font whose codes are not characters.
    static bool isSymbolFont(std::string_view font);
    // A list's bullet as the character it shows: a symbol font's code by the
    // font's own mapping (the usual bullets, arrows and check marks of the
    // Wingdings fonts and Webdings); a private-use U+F0xx code in any other
    // font as the bullet the Wingdings or Symbol font draws there, but never
    // as a letter or digit. A bullet that maps to nothing prints as U+2022,
    // never as a private-use code point.
    static uint32_t bullet(std::string_view font, uint32_t code);
    // A bullet given as text (UTF-8, as XML formats give it), each character
    // as bullet() shows it.
    static std::string bulletText(std::string_view font, std::string_view text);
};

}  // namespace textutil
