#include "WordStyles.h"

#include "WordBinary.h"

namespace textutil {

using word::u16;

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
            } else if (u == 0 && stk == 1 && cbUpx >= 2) {  // a paragraph style's: its style index, then sprms
                s.papx = uint32_t(q + 2);
                s.cbPapx = uint16_t(cbUpx - 2);
            }
            q += cbUpx;
        }
        s.present = true;
        styles_.resize(istd + 1);
        styles_[istd] = s;
    }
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

WordStyles::Effect WordStyles::Effect::over(const Effect& below) const {
    Effect both;
    both.keep = uint8_t(below.keep & keep);
    both.flip = uint8_t((below.flip & keep) ^ flip);
    both.setsFont = setsFont || below.setsFont;
    both.font = setsFont ? font : below.font;
    return both;
}

const WordStyles::Effect& WordStyles::ownEffect(Style& s) {
    if (s.ownKnown) return s.own;
    const size_t from = s.chpx, to = from + s.cbChpx;
    // Each toggle acts on its own flag, as a function of that flag below it:
    // what the sprms make of all flags off and of all on tells which.
    const uint8_t off = applyToggles(table_, from, to, 0x00, 0x00, sprms_);
    const uint8_t on = applyToggles(table_, from, to, 0xFF, 0xFF, sprms_);
    s.own.flip = off;
    s.own.keep = uint8_t(off ^ on);
    word::forEachSprm(
        table_, from, to,
        [&](uint16_t sprm, size_t at, size_t) {
            if (sprm == 0x4A4F) {  // sprmCRgFtc0 (Word 6's sprmCFtc)
                s.own.setsFont = true;
                s.own.font = u16(table_, at);
            }
        },
        sprms_);
    s.ownKnown = true;
    return s.own;
}

size_t WordStyles::chain(uint16_t istd, uint16_t (&chain)[kMaxChain]) const {
    // From the style down through its bases, as far as they are there and at
    // most kMaxChain long (so a loop ends).
    size_t n = 0;
    for (uint16_t at = istd; n < kMaxChain && at < styles_.size() && styles_[at].present; at = styles_[at].base)
        chain[n++] = at;
    return n;
}

const WordStyles::Effect& WordStyles::resolved(uint16_t istd) {
    static const Effect none;
    if (istd >= styles_.size() || !styles_[istd].present) return none;
    Style& style = styles_[istd];
    if (style.resolvedKnown) return style.resolved;
    // The chain applied from its foot up.
    uint16_t styles[kMaxChain];
    Effect effect;
    for (size_t n = chain(istd, styles); n > 0;) effect = ownEffect(styles_[styles[--n]]).over(effect);
    style.resolved = effect;
    style.resolvedKnown = true;
    return style.resolved;
}

const WordListProps& WordStyles::paragraphList(uint16_t istd) {
    static const WordListProps none;
    if (istd >= styles_.size() || !styles_[istd].present) return none;
    Style& style = styles_[istd];
    if (style.listKnown) return style.list;
    uint16_t styles[kMaxChain];
    WordListProps list;
    for (size_t n = chain(istd, styles); n > 0;) {
        const Style& s = styles_[styles[--n]];
        list.apply(table_, s.papx, size_t(s.papx) + s.cbPapx, sprms_);
    }
    style.list = list;
    style.listKnown = true;
    return style.list;
}

uint16_t WordStyles::paragraphFont(uint16_t istd) { return resolved(istd).fontOver(standardFont_); }

uint16_t WordStyles::characterFont(uint16_t istd, uint16_t paragraphFont) {
    return resolved(istd).fontOver(paragraphFont);
}

uint8_t WordStyles::paragraph(uint16_t istd) { return resolved(istd).value(0); }

uint8_t WordStyles::character(uint16_t istd, uint8_t paragraphValue) { return resolved(istd).value(paragraphValue); }

}  // namespace textutil
