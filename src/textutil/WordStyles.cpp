#include "WordStyles.h"

#include "WordBinary.h"

namespace textutil {

using word::u16;

namespace {

constexpr int kMaxBaseDepth = 64;  // based-on chains are short; a loop must end

}  // namespace

WordStyles::WordStyles(std::string_view table, uint32_t fcStshf, uint32_t lcbStshf, word::Sprms sprms)
    : table_(table), sprms_(sprms) {
    if (lcbStshf < 6 || uint64_t(fcStshf) + lcbStshf > table.size()) return;
    const size_t end = size_t(fcStshf) + lcbStshf;
    const bool word6 = sprms == word::Sprms::Word6;
    size_t cbStshi = u16(table, fcStshf);
    if (cbStshi < 4) return;
    size_t cstd = u16(table, fcStshf + 2);
    size_t cbBase = u16(table, fcStshf + 4);  // cbSTDBaseInFile: Word 6's STD has no last two bytes
    if (cbBase < (word6 ? 8u : 10u)) return;
    // ftcStandardChpStsh: the font of text whose styles name none
    if (cbStshi >= 14 && size_t(fcStshf) + 2 + 14 <= end) standardFont_ = u16(table, fcStshf + 2 + 12);
    size_t p = size_t(fcStshf) + 2 + cbStshi;
    for (size_t istd = 0; istd < cstd && istd < 0xFFF && p + 2 <= end; ++istd) {
        size_t cbStd = u16(table, p);
        p += 2;
        if (p + cbStd > end) break;
        size_t std = p;
        p += cbStd;
        if (cbStd < cbBase + 2) continue;  // an empty slot
        Style s;
        s.base = u16(table, std + 2) >> 4;
        unsigned stk = u16(table, std + 2) & 0xF;
        // The character properties are the last UPX of paragraph, character and table styles.
        size_t chpxIndex = stk == 1 ? 1 : stk == 2 ? 0 : stk == 3 ? 2 : 99;
        // Past the name and its terminator: 8-bit characters after a count byte in Word 6.
        size_t q = word6 ? std + cbBase + 1 + uint8_t(table[std + cbBase]) + 1
                         : std + cbBase + 2 + size_t(u16(table, std + cbBase)) * 2 + 2;
        for (size_t u = 0; u <= chpxIndex && u < 3; ++u) {
            q += (q - std) & 1;
            if (q + 2 > std + cbStd) break;
            size_t cbUpx = u16(table, q);
            q += 2;
            if (q + cbUpx > std + cbStd) break;
            if (u == chpxIndex) {
                s.chpx = uint32_t(q);
                s.cbChpx = uint16_t(cbUpx);
            }
            q += cbUpx;
        }
        s.present = true;
        styles_.resize(istd + 1);
        styles_[istd] = s;
    }
    paragraphValues_.assign(styles_.size(), -1);
    paragraphFonts_.assign(styles_.size(), -1);
}

uint8_t WordStyles::applyToggles(std::string_view g, size_t i, size_t end, uint8_t value, uint8_t style,
                                 word::Sprms sprms) {
    auto toggle = [&](uint16_t sprm, size_t at, size_t) {
        // sprmCFVanish, sprmCFRMarkDel, sprmCFRMarkIns
        uint8_t bit = sprm == 0x083C ? Hidden : sprm == 0x0800 ? Deleted : sprm == 0x0801 ? Inserted : 0;
        if (!bit) return;
        bool on;
        switch (uint8_t(g[at])) {
            case 0x00:
                on = false;
                break;
            case 0x01:
                on = true;
                break;
            case 0x80:
                on = style & bit;
                break;
            case 0x81:
                on = !(style & bit);
                break;
            default:
                return;
        }
        value = on ? uint8_t(value | bit) : uint8_t(value & ~bit);
    };
    word::forEachSprm(g, i, end, toggle, sprms);
    return value;
}

uint8_t WordStyles::resolve(uint16_t istd, uint8_t start, int depth) {
    if (istd >= styles_.size() || !styles_[istd].present || depth > kMaxBaseDepth) return start;
    const Style& s = styles_[istd];
    uint8_t base = resolve(s.base, start, depth + 1);
    return applyToggles(table_, s.chpx, size_t(s.chpx) + s.cbChpx, base, base, sprms_);
}

uint16_t WordStyles::resolveFont(uint16_t istd, uint16_t start, int depth) {
    if (istd >= styles_.size() || !styles_[istd].present || depth > kMaxBaseDepth) return start;
    const Style& s = styles_[istd];
    uint16_t font = resolveFont(s.base, start, depth + 1);
    word::forEachSprm(
        table_, s.chpx, size_t(s.chpx) + s.cbChpx,
        [&](uint16_t sprm, size_t at, size_t) {
            if (sprm == 0x4A4F) font = u16(table_, at);  // sprmCRgFtc0 (Word 6's sprmCFtc)
        },
        sprms_);
    return font;
}

uint16_t WordStyles::paragraphFont(uint16_t istd) {
    if (istd >= paragraphFonts_.size()) return standardFont_;
    if (paragraphFonts_[istd] < 0) paragraphFonts_[istd] = resolveFont(istd, standardFont_, 0);
    return uint16_t(paragraphFonts_[istd]);
}

uint16_t WordStyles::characterFont(uint16_t istd, uint16_t paragraphFont) {
    return resolveFont(istd, paragraphFont, 0);
}

uint8_t WordStyles::paragraph(uint16_t istd) {
    if (istd >= paragraphValues_.size()) return 0;
    if (paragraphValues_[istd] < 0) paragraphValues_[istd] = resolve(istd, 0, 0);
    return uint8_t(paragraphValues_[istd]);
}

uint8_t WordStyles::character(uint16_t istd, uint8_t paragraphValue) { return resolve(istd, paragraphValue, 0); }

}  // namespace textutil
