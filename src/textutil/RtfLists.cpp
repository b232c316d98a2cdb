#include "RtfLists.h"

#include "CodePageDecoder.h"
#include "SymbolFont.h"
#include "TextWriter.h"

#include <algorithm>

namespace textutil {

namespace {

// More lists, overrides, \pn groups or list styles than any real document
// holds: past this a crafted file makes no more of them.
constexpr size_t kMaxDefinitions = size_t(1) << 16;
// Definitions made ready for labelling; past this they are made again.
constexpr size_t kMaxBuilt = 1024;

// Keys of the \pn counters; a list's key is "L" and its \listid.
const std::string kPnBody = "pn";
const std::string kPnOutline = "pn outline";
const std::string kPnBullet = "pn bullet";  // bullets count apart: a number between them goes on

bool privateUse(uint32_t c) { return c >= 0xE000 && c <= 0xF8FF; }

int clampedLevel(int level) { return std::clamp(level, 0, kListLevels - 1); }

}  // namespace

bool RtfLists::addList() {
    if (lists_.size() >= kMaxDefinitions) return false;
    lists_.emplace_back();
    return true;
}

bool RtfLists::addOverride() {
    if (overrides_.size() >= kMaxDefinitions) return false;
    overrides_.emplace_back();
    return true;
}

int RtfLists::endPn() {
    // Writers repeat the same group in every paragraph of a list, and may
    // alternate a few: each distinct one is kept once, so the limit counts
    // distinct definitions.
    auto found = pnNumbers_.find(pn_);
    if (found != pnNumbers_.end()) return found->second;
    if (pns_.size() >= kMaxDefinitions) return -1;
    const int number = int(pns_.size());
    pns_.push_back(&pnNumbers_.emplace(std::move(pn_), number).first->first);
    return number;
}

void RtfLists::setStyle(int style, int ls, int ilvl) {
    if (ls < 0 && ilvl < 0) {
        styles_.erase(style);
        return;
    }
    if (styles_.size() < kMaxDefinitions || styles_.count(style)) styles_[style] = {ls, ilvl};
}

uint32_t RtfLists::shown(std::string_view symbolFont, uint32_t c) {
    return !symbolFont.empty() || privateUse(c) ? SymbolFont::bullet(symbolFont, c) : c;
}

std::string RtfLists::label(const Paragraph& p, Fonts& fonts) {
    const Item it = item(p, fonts);
    if (!it.list) return {};
    return numbering_.next(*it.key, *it.list, it.level);
}

int RtfLists::count(const Paragraph& p, Fonts& fonts) {
    const Item it = item(p, fonts);
    if (it.list) numbering_.nextLabel(*it.key, *it.list, it.level);
    return it.level;
}

RtfLists::Item RtfLists::item(const Paragraph& p, Fonts& fonts) {
    int ls = p.ls, ilvl = p.ilvl;
    if ((ls < 0 || ilvl < 0) && !styles_.empty()) {
        auto style = styles_.find(p.style);
        if (style != styles_.end()) {
            if (ls < 0) ls = style->second.ls;
            if (ilvl < 0) ilvl = style->second.ilvl;
        }
    }
    Item it;
    if (ls > 0) {
        it.level = clampedLevel(ilvl);
        if (const Built* b = built(ls, fonts)) {
            if (b->simple) it.level = 0;
            it.list = &b->list;
            it.key = &b->key;
            Override& o = overrides_[overrideByLs_.at(ls)];
            if (!o.started) {
                // An override's start values hold from its first paragraph on;
                // the list's other paragraphs count on from there.
                o.started = true;
                for (size_t i = 0; i < o.levels.size(); ++i) {
                    const OverrideLevel& l = o.levels[i];
                    if (!l.startAt) continue;
                    long start = l.hasStart ? l.start : l.hasLevel ? l.level.start : b->list.levels[i].start;
                    numbering_.setNext(b->key, int(i), start);
                }
            }
            return it;
        }
    }
    if (p.pn >= 0 && size_t(p.pn) < pns_.size()) return pnItem(p.pn, fonts);
    return it;
}

RtfLists::Item RtfLists::pnItem(int pn, Fonts& fonts) {
    const Pn& d = *pns_[size_t(pn)];
    Item it;
    it.level = clampedLevel(d.level);
    if (d.kind == Pn::Continued) return it;  // a paragraph of the list without a number of its own
    const std::string& key = d.kind == Pn::Outline ? kPnOutline : d.kind == Pn::Bullet ? kPnBullet : kPnBody;
    ListLevel& level = pnList_.levels[size_t(it.level)];
    level = ListLevel();
    level.start = d.start;
    std::string before = text(d.before, d.font, fonts), after = text(d.after, d.font, fonts);
    if (d.kind == Pn::Bullet) {
        level.format = NumberFormat::Bullet;
        if (!before.empty() || !after.empty()) level.label = {LabelPiece::literal(before + after)};
    } else {
        level.format = numberFormatFromWord(d.nfc);
        level.label = simpleLabel(std::move(before), it.level, std::move(after));
    }
    if (d.kind == Pn::Body) {
        // Body numbering goes on from the last paragraph of the same numbering,
        // also past paragraphs without one.
        if (runPn_ != pn) numbering_.setNext(key, it.level, d.start);
        runPn_ = pn;
    }
    it.list = &pnList_;
    it.key = &key;
    return it;
}

const RtfLists::Built* RtfLists::built(int ls, Fonts& fonts) {
    auto hit = built_.find(ls);
    if (hit != built_.end()) return &hit->second;
    // The first definition of an id counts, as a reader meets it.
    for (; listsIndexed_ < lists_.size(); ++listsIndexed_) listById_.emplace(lists_[listsIndexed_].id, listsIndexed_);
    for (; overridesIndexed_ < overrides_.size(); ++overridesIndexed_)
        overrideByLs_.emplace(overrides_[overridesIndexed_].ls, overridesIndexed_);
    auto o = overrideByLs_.find(ls);
    if (o == overrideByLs_.end()) return nullptr;
    const Override& over = overrides_[o->second];
    auto l = listById_.find(over.listId);
    if (l == listById_.end()) return nullptr;
    const List& list = lists_[l->second];

    if (built_.size() >= kMaxBuilt) built_.clear();
    Built& b = built_[ls];
    b.key = "L" + std::to_string(list.id);
    b.simple = list.simple;
    for (size_t i = 0; i < list.levels.size() && i < size_t(kListLevels); ++i)
        b.list.levels[i] = level(list.levels[i], fonts);
    for (size_t i = 0; i < over.levels.size() && i < size_t(kListLevels); ++i)
        if (over.levels[i].format && over.levels[i].hasLevel) b.list.levels[i] = level(over.levels[i].level, fonts);
    return &b;
}

ListLevel RtfLists::level(const Level& raw, Fonts& fonts) const {
    ListLevel l;
    l.format = numberFormatFromWord(raw.nfcn >= 0 ? raw.nfcn : raw.nfc);
    l.start = raw.start;
    l.follow = raw.follow == 1 ? LabelFollow::Space : raw.follow == 2 ? LabelFollow::Nothing : LabelFollow::Tab;
    l.legal = raw.legal;
    l.restartAfter = raw.noRestart ? 0 : -1;
    if (raw.text.empty()) return l;

    // \leveltext: a length, then that many characters, among them \'00 to
    // \'08 for the numbers of levels 1 to 9 where \levelnumbers says (its
    // characters are positions in \leveltext, the length being position 0).
    const std::vector<uint32_t> chars = decode(raw.text, 1, raw.font, fonts);
    const size_t n = std::min<size_t>(raw.text[0] & ~kByte, chars.size());
    std::vector<bool> placeholder(n + 1, false);
    if (raw.numbersGiven) {
        size_t count = raw.numbers.size();
        if (count && (raw.numbers[count - 1] & ~kByte) == ';') --count;
        for (size_t i = 0; i < count; ++i) {
            size_t at = raw.numbers[i] & ~kByte;
            if (at >= 1 && at <= n) placeholder[at] = true;
        }
    } else {
        for (size_t at = 1; at <= n; ++at) placeholder[at] = chars[at - 1] < 9;
    }
    std::string literal;
    for (size_t at = 1; at <= n; ++at) {
        const uint32_t c = chars[at - 1];
        if (placeholder[at]) {
            if (c >= uint32_t(kListLevels)) continue;
            if (!literal.empty()) l.label.push_back(LabelPiece::literal(std::move(literal)));
            literal.clear();
            l.label.push_back(LabelPiece::number(int(c)));
        } else if (c >= 0x20) {
            appendUtf8(literal, c);
        }
    }
    if (!literal.empty()) l.label.push_back(LabelPiece::literal(std::move(literal)));
    return l;
}

// Characters below U+0020 stay as their values (a level text's placeholders).
std::vector<uint32_t> RtfLists::decode(const RawText& raw, size_t from, int font, Fonts& fonts) const {
    const std::string_view symbol = fonts.symbolFont(font);
    CodePageDecoder* decoder = nullptr;
    std::vector<uint32_t> out;
    out.reserve(raw.size());
    for (size_t i = from; i < raw.size(); ++i) {
        const uint32_t v = raw[i];
        if (!(v & kByte)) {
            out.push_back(v < 0x20 ? v : shown(symbol, v));
            continue;
        }
        const uint8_t b = uint8_t(v);
        if (b < 0x80 || !symbol.empty()) {
            out.push_back(b < 0x20 ? b : shown(symbol, b));
            continue;
        }
        if (!decoder) decoder = &fonts.decoder(font);
        char bytes[2] = {char(b), 0};
        size_t n = 1;
        if (decoder->isDoubleByte() && decoder->isLeadByte(b) && i + 1 < raw.size() && (raw[i + 1] & kByte)) {
            bytes[1] = char(raw[++i]);
            n = 2;
        }
        out.push_back(shown(symbol, decoder->character(bytes, n)));
    }
    return out;
}

std::string RtfLists::text(const RawText& raw, int font, Fonts& fonts) const {
    std::string out;
    for (uint32_t c : decode(raw, 0, font, fonts))
        if (c >= 0x20) appendUtf8(out, c);
    return out;
}

}  // namespace textutil
