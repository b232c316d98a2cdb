#include "WordLists.h"

#include "SymbolFont.h"
#include "TextWriter.h"

#include <algorithm>

namespace textutil {

using word::u16;
using word::u32;

namespace {

constexpr size_t kLstf = 28, kLvlf = 28, kLfo = 16, kLfoLvl = 8;
constexpr int kWordLevels = 9;
constexpr int kNoList = 0x7FF;  // ilfo: numbered the Word 6 way, by the paragraph's ANLD
constexpr uint8_t kBulletNfc = 23;
// Word 6's ANLD and OLST: their fixed part, then the text of the labels
// (32 and 64 characters, 8-bit in Word 6, 16-bit in Word 97).
constexpr size_t kAnlv = 16, kAnldText = 20, kAnldChars = 32, kOlstText = 9 * kAnlv + 4, kOlstChars = 64;

int32_t s32(std::string_view s, size_t at) { return int32_t(u32(s, at)); }

// UTF-16 units as UTF-8, pairs joined; each unit through map first.
template <class Map>
void appendUnits(std::string& out, const uint16_t* units, size_t n, Map map) {
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        appendUtf8(out, map(c));
    }
}

}  // namespace

void WordListProps::apply(std::string_view g, size_t from, size_t to, word::Sprms sprms) {
    word::forEachSprm(
        g, from, to,
        [&](uint16_t sprm, size_t at, size_t n) {
            if (sprm == 0x460B)  // sprmPIlfo
                ilfo = int16_t(u16(g, at));
            else if (sprm == 0x260A)  // sprmPIlvl
                ilvl = uint8_t(g[at]);
            else if (sprm == 0x25FF)  // sprmPNLvlAnm
                nLvlAnm = uint8_t(g[at]);
            else if (sprm == 0xC63E)  // sprmPAnld
                anld = word::countedOperand(g, at, n, sprms);
        },
        sprms);
}

WordLists::WordLists(Sources sources) : src_(std::move(sources)) {
    const std::string_view t = src_.table;
    if (src_.word6) return;
    // PlfLst: the count, each list's LSTF, then the lists' LVLs one after the other.
    if (src_.lcbPlfLst >= 2 && uint64_t(src_.fcPlfLst) + 2 <= t.size()) {
        const size_t first = size_t(src_.fcPlfLst) + 2;
        const size_t count =
            std::min<size_t>(size_t(std::max<int16_t>(0, int16_t(u16(t, src_.fcPlfLst)))), (t.size() - first) / kLstf);
        uint32_t at = uint32_t(first + count * kLstf);
        for (size_t i = 0; i < count; ++i) {
            const size_t lstf = first + i * kLstf;
            List list;
            list.lsid = s32(t, lstf);
            list.simple = uint8_t(t[lstf + 26]) & 0x01;  // fSimpleList: one level
            for (int l = 0; l < (list.simple ? 1 : kWordLevels) && at; ++l) {
                uint32_t next = 0;
                level(at, &next);
                if (next) list.levels.push_back(at);
                at = next;
            }
            listById_.emplace(list.lsid, lists_.size());
            lists_.push_back(std::move(list));
        }
    }
    // PlfLfo: the count, each LFO, then each LFO's data: a cp, then its LFOLVLs
    // (each with a whole LVL when it overrides the level's formatting).
    if (src_.lcbPlfLfo >= 4 && uint64_t(src_.fcPlfLfo) + 4 <= t.size()) {
        const size_t first = size_t(src_.fcPlfLfo) + 4;
        const size_t count = std::min<size_t>(u32(t, src_.fcPlfLfo), (t.size() - first) / kLfo);
        lfos_.resize(count);
        size_t at = first + count * kLfo;
        for (size_t i = 0; i < count; ++i) {
            const size_t lfo = first + i * kLfo;
            lfos_[i].lsid = s32(t, lfo);
            const uint8_t clfolvl = uint8_t(t[lfo + 12]);
            if (at == 0 || at + 4 > t.size()) {
                at = 0;
                continue;
            }
            at += 4;
            const size_t overrides = at;
            for (uint8_t k = 0; k < clfolvl && at; ++k) {
                if (at + kLfoLvl > t.size()) {
                    at = 0;
                    break;
                }
                const bool formatting = uint8_t(t[at + 4]) & 0x20;
                at += kLfoLvl;
                if (formatting) {
                    uint32_t next = 0;
                    level(uint32_t(at), &next);
                    at = next;
                }
            }
            if (at) lfos_[i] = {lfos_[i].lsid, uint32_t(overrides), clfolvl};
        }
    }
    resolved_.resize(lfos_.size());
}

ListLevel WordLists::level(uint32_t at, uint32_t* next) const {
    const std::string_view t = src_.table;
    ListLevel level;
    if (next) *next = 0;
    if (uint64_t(at) + kLvlf > t.size()) return level;
    // LVLF, then the level's paragraph and character properties, then its text.
    const uint8_t nfc = uint8_t(t[at + 4]), flags = uint8_t(t[at + 5]);
    const uint8_t cbChpx = uint8_t(t[at + 24]), cbPapx = uint8_t(t[at + 25]), restartLimit = uint8_t(t[at + 26]);
    const size_t chpx = size_t(at) + kLvlf + cbPapx, xst = chpx + cbChpx;
    if (xst + 2 > t.size()) return level;
    const size_t cch = u16(t, xst);
    if (xst + 2 + cch * 2 > t.size()) return level;
    if (next) *next = uint32_t(xst + 2 + cch * 2);

    level.format = numberFormatFromWord(nfc);
    level.start = s32(t, at);
    const uint8_t follow = uint8_t(t[at + 15]);
    level.follow = follow == 1 ? LabelFollow::Space : follow == 2 ? LabelFollow::Nothing : LabelFollow::Tab;
    level.legal = flags & 0x04;
    // fNoRestart: only the levels above ilvlRestartLim start it again.
    level.restartAfter = (flags & 0x08) ? restartLimit : -1;

    // A bullet's character is set in the level's font: a symbol font's code
    // shows as the character it draws.
    std::string_view font;
    if (nfc == kBulletNfc && src_.fontName) {
        std::string_view fonts[3];
        word::forEachSprm(t, chpx, chpx + cbChpx, [&](uint16_t sprm, size_t p, size_t) {
            if (sprm >= 0x4A4F && sprm <= 0x4A51) fonts[sprm - 0x4A4F] = src_.fontName(u16(t, p));  // sprmCRgFtc0-2
        });
        font = fonts[0];
        for (std::string_view f : {fonts[0], fonts[2], fonts[1]})
            if (SymbolFont::isSymbolFont(f)) {
                font = f;
                break;
            }
    }
    // The text: the characters at rgbxchNums' (1-based) places stand for the
    // numbers of the levels they name.
    bool placeholder[256] = {};
    for (size_t i = 0; i < size_t(kWordLevels); ++i) {
        const uint8_t place = uint8_t(t[at + 6 + i]);
        if (place == 0) break;
        placeholder[place] = true;
    }
    std::vector<uint16_t> units;
    auto literal = [&] {
        if (units.empty()) return;
        std::string text;
        appendUnits(text, units.data(), units.size(),
                    [&](uint32_t c) { return nfc == kBulletNfc ? SymbolFont::bullet(font, c) : c; });
        level.label.push_back(LabelPiece::literal(std::move(text)));
        units.clear();
    };
    for (size_t i = 0; i < cch; ++i) {
        const uint16_t c = u16(t, xst + 2 + i * 2);
        if (i + 1 < 256 && placeholder[i + 1] && c < kWordLevels) {
            literal();
            level.label.push_back(LabelPiece::number(c));
        } else if (c >= 0x20 || c == '\t') {
            units.push_back(c);
        }
    }
    literal();
    return level;
}

ListDefinition WordLists::listDefinition(const List* list) const {
    ListDefinition definition = ListDefinition::numbered();
    if (!list) return definition;
    for (size_t l = 0; l < list->levels.size(); ++l) definition.levels[l] = level(list->levels[l]);
    return definition;
}

WordLists::Resolved& WordLists::instance(size_t ilfo) {
    std::unique_ptr<Resolved>& slot = resolved_[ilfo - 1];
    if (slot) return *slot;
    slot = std::make_unique<Resolved>();
    const Instance& lfo = lfos_[ilfo - 1];
    auto found = listById_.find(lfo.lsid);
    const List* list = found == listById_.end() ? nullptr : &lists_[found->second];
    slot->definition = listDefinition(list);
    slot->simple = list && list->simple;
    slot->key = std::to_string(lfo.lsid);
    // Each LFOLVL overrides a level's start, or the whole level. All the
    // instances of a list count on from each other: an instance's start
    // overrides start its levels again when the count passes to it.
    const std::string_view t = src_.table;
    size_t at = lfo.overrides;
    for (uint8_t k = 0; k < lfo.count; ++k) {
        const int32_t startAt = s32(t, at);
        const uint8_t bits = uint8_t(t[at + 4]);
        const size_t l = bits & 0x0F;
        const bool fStartAt = bits & 0x10, fFormatting = bits & 0x20;
        at += kLfoLvl;
        uint32_t next = uint32_t(at);
        if (fFormatting) {
            ListLevel replaced = level(uint32_t(at), &next);
            if (l < size_t(kWordLevels)) slot->definition.levels[l] = std::move(replaced);
        }
        if (l < size_t(kWordLevels) && fStartAt) {
            if (!fFormatting) slot->definition.levels[l].start = startAt;
            slot->restarts.emplace_back(int(l), slot->definition.levels[l].start);
        }
        at = next;
    }
    return *slot;
}

std::string WordLists::paragraph(const WordListProps& p, uint32_t cp) {
    if (!src_.word6 && p.ilfo >= 1 && size_t(p.ilfo) <= lfos_.size()) {
        inRun_ = false;
        Resolved& r = instance(size_t(p.ilfo));
        const int level = r.simple ? 0 : std::clamp(p.ilvl, 0, kWordLevels - 1);
        // Word keeps one count per list: an instance that starts it again
        // does so at its first paragraph, and every paragraph after that, of
        // any instance of the list, counts on (as in .docx).
        if (!r.used) {
            r.used = true;
            for (const auto& [l, start] : r.restarts) numbering_.setNext(r.key, l, start);
        }
        return numbering_.next(r.key, r.definition, level);
    }
    if (src_.word6 || p.ilfo == kNoList) return autonumber(p, cp);
    inRun_ = false;
    return {};
}

std::string WordLists::anlvText(std::string_view chars, uint16_t ftc, bool bullet) const {
    std::string out;
    const std::string_view font = src_.fontName ? src_.fontName(ftc) : std::string_view();
    const bool symbol = SymbolFont::isSymbolFont(font);
    if (src_.word6) {
        for (char byte : chars) {
            const uint8_t b = uint8_t(byte);
            if (b < 0x20) continue;
            uint32_t c = symbol || !src_.char8 ? b : src_.char8(b, ftc);
            appendUtf8(out, bullet || symbol ? SymbolFont::bullet(font, c) : c);
        }
        return out;
    }
    std::vector<uint16_t> units;
    for (size_t i = 0; i + 1 < chars.size(); i += 2)
        if (u16(chars, i) >= 0x20) units.push_back(u16(chars, i));
    appendUnits(out, units.data(), units.size(),
                [&](uint32_t c) { return bullet || symbol ? SymbolFont::bullet(font, c) : c; });
    return out;
}

ListLevel WordLists::anlv(std::string_view v, std::string_view before, std::string_view after, int l) const {
    ListLevel level;
    const uint8_t nfc = uint8_t(v[0]);
    const uint16_t ftc = u16(v, 6);
    level.format = numberFormatFromWord(nfc);
    level.start = int16_t(u16(v, 10));
    if (nfc == kBulletNfc) {
        std::string text = anlvText(before, ftc, true) + anlvText(after, ftc, true);
        if (!text.empty()) level.label.push_back(LabelPiece::literal(std::move(text)));
    } else {
        level.label = simpleLabel(anlvText(before, ftc, false), l, anlvText(after, ftc, false));
    }
    return level;
}

const ListDefinition& WordLists::outline(size_t section, std::string_view olst) {
    auto [it, added] = outlines_.try_emplace(section);
    if (!added) return it->second;
    // Each level's texts lie one after the other in rgch: before, then after its number.
    const size_t width = src_.word6 ? 1 : 2;
    const std::string_view text = olst.substr(kOlstText, kOlstChars * width);
    size_t at = 0;
    for (int l = 0; l < kWordLevels; ++l) {
        const std::string_view v = olst.substr(size_t(l) * kAnlv, kAnlv);
        const size_t before = uint8_t(v[1]), after = uint8_t(v[2]);
        const std::string_view b = text.substr(std::min(text.size(), at * width), before * width);
        const std::string_view a = text.substr(std::min(text.size(), (at + before) * width), after * width);
        at += before + after;
        ListLevel level = anlv(v, b, a, l);
        // fPrev: the numbers of the levels above come first.
        if ((uint8_t(v[3]) & 0x04) && level.format != NumberFormat::Bullet) {
            std::vector<LabelPiece> pieces;
            for (int above = 0; above < l; ++above) {
                pieces.push_back(LabelPiece::number(above));
                pieces.push_back(LabelPiece::literal("."));
            }
            pieces.insert(pieces.end(), level.label.begin(), level.label.end());
            level.label = std::move(pieces);
        }
        it->second.levels[size_t(l)] = std::move(level);
    }
    return it->second;
}

std::string WordLists::autonumber(const WordListProps& p, uint32_t cp) {
    const size_t width = src_.word6 ? 1 : 2;
    // Outline numbering: the paragraph's level of its section's outline list.
    if (p.nLvlAnm >= 1 && p.nLvlAnm <= kWordLevels && src_.outlineAt) {
        auto [section, olst] = src_.outlineAt(cp);
        if (olst.size() >= kOlstText + kOlstChars * width) {
            inRun_ = false;
            // fRestartHdr: each section numbers its headings from the start.
            const bool perSection = olst[9 * kAnlv] != 0;
            return numbering_.next(perSection ? "outline/" + std::to_string(section) : "outline",
                                   outline(section, olst), p.nLvlAnm - 1);
        }
    }
    // A numbered or bulleted paragraph: its own ANLD, counting on from the
    // numbered paragraphs right before it.
    if (p.nLvlAnm >= 1 && p.nLvlAnm <= 11 && p.anld.size() >= kAnldText + kAnldChars * width) {
        if (p.anld != lastAnld_) {
            const std::string_view text = p.anld.substr(kAnldText, kAnldChars * width);
            const size_t before = uint8_t(p.anld[1]), after = uint8_t(p.anld[2]);
            const std::string_view b = text.substr(0, before * width);
            const std::string_view a = text.substr(std::min(text.size(), before * width), after * width);
            lastAnldDefinition_ = ListDefinition();
            lastAnldDefinition_.levels[0] = anlv(p.anld.substr(0, kAnlv), b, a, 0);
            lastAnld_ = std::string(p.anld);
        }
        // A bullet takes no number and ends the run: the next number starts again.
        if (lastAnldDefinition_.levels[0].format == NumberFormat::Bullet) {
            inRun_ = false;
            return numbering_.next("anld/bullet", lastAnldDefinition_, 0);
        }
        if (!inRun_) ++runs_;
        inRun_ = true;
        return numbering_.next("anld/" + std::to_string(runs_), lastAnldDefinition_, 0);
    }
    // 12: a paragraph that numbering skips, without ending its run.
    if (p.nLvlAnm != 12) inRun_ = false;
    return {};
}

}  // namespace textutil
