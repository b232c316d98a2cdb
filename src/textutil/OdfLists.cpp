#include "OdfLists.h"

#include "MemberXml.h"
#include "SymbolFont.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace textutil {

namespace {

constexpr char kOutlineKey[] = "outline";

// No document has more list styles, paragraph styles or named lists; a
// crafted one with millions would cost much more memory than its XML.
constexpr size_t kMostEntries = 1 << 16;

template <class Map>
bool roomFor(const Map& map, const std::string& key) {
    return map.size() < kMostEntries || map.find(key) != map.end();
}

bool isLevelStyle(std::string_view ns, std::string_view name) {
    return ns == kText && (name == "list-level-style-number" || name == "list-level-style-bullet" ||
                           name == "list-level-style-image" || name == "outline-level-style");
}

// 1-based levels of the document to 0-based ones of ours.
int levelIndex(long level) { return int(std::clamp(level, 1L, long(kListLevels))) - 1; }

NumberFormat numberFormat(const std::string& f, bool letterSync) {
    if (f.empty()) return NumberFormat::None;
    if (f == "a") return letterSync ? NumberFormat::LowerLetterWord : NumberFormat::LowerLetter;
    if (f == "A") return letterSync ? NumberFormat::UpperLetterWord : NumberFormat::UpperLetter;
    if (f == "i") return NumberFormat::LowerRoman;
    if (f == "I") return NumberFormat::UpperRoman;
    return NumberFormat::Decimal;
}

// The bullet an office suite draws at a level where the document gives
// none: •, ◦ and ▪ by turns.
const char* defaultBullet(size_t level) {
    static const char* const bullets[] = {"\xE2\x80\xA2", "\xE2\x97\xA6", "\xE2\x96\xAA"};
    return bullets[level % 3];
}

// What an office suite shows for a list that names no style: bullets.
const ListDefinition& defaultBullets() {
    static const ListDefinition list = [] {
        ListDefinition l;
        for (size_t i = 0; i < l.levels.size(); ++i) {
            l.levels[i].format = NumberFormat::Bullet;
            l.levels[i].label = {LabelPiece::literal(defaultBullet(i))};
        }
        return l;
    }();
    return list;
}

}  // namespace

// A level style while it is read.
struct OdfLists::LevelReader {
    bool active = false;
    bool bullet = false, image = false;
    int index = 0;
    std::string format, prefix, suffix, bulletChar, font;
    bool letterSync = false;
    long displayLevels = 1, start = 1;
    LabelFollow follow = LabelFollow::Tab;
};

// An open text:list, or an item (text:list-item, text:list-header) of one.
struct OdfLists::Frame {
    bool list = false;
    // A list's
    std::string key, style;
    int level = 0;
    // An item's
    bool header = false;
    bool labelled = false;  // its first paragraph has come
    bool hasStart = false;
    long start = 0;
};

OdfLists::OdfLists() : level_(std::make_unique<LevelReader>()) {}
OdfLists::~OdfLists() = default;

void OdfLists::styleElement(MemberXml& xml, const Element& e) {
    const std::string_view ns = e.ns, name = e.name;
    std::string v;
    LevelReader& level = *level_;
    if (!e.start) {
        if (level.active && isLevelStyle(ns, name))
            endLevel();
        else if (ns == kText && (name == "list-style" || name == "outline-style"))
            reading_ = nullptr;
        return;
    }
    if (level.active) {
        if (ns == kStyle && name == "list-level-label-alignment") {
            if (xml.attribute(e, "label-followed-by", kText, v))
                level.follow = v == "space"     ? LabelFollow::Space
                               : v == "nothing" ? LabelFollow::Nothing
                                                : LabelFollow::Tab;
        } else if (ns == kStyle && name == "text-properties") {
            if (xml.attribute(e, "font-name", kStyle, v) || xml.attribute(e, "font-family", kFo, v)) level.font = v;
        }
        if (!(ns == kStyle && name == "list-level-properties")) xml.skipSubtree();
        return;
    }
    if (reading_) {
        if (!isLevelStyle(ns, name)) {
            xml.skipSubtree();
            return;
        }
        level = LevelReader();
        level.active = true;
        level.bullet = name == "list-level-style-bullet";
        level.image = name == "list-level-style-image";
        level.index = xml.attribute(e, "level", kText, v) ? levelIndex(MemberXml::wholeNumber(v, 1)) : 0;
        xml.attribute(e, "num-format", kStyle, level.format);
        xml.attribute(e, "num-prefix", kStyle, level.prefix);
        xml.attribute(e, "num-suffix", kStyle, level.suffix);
        xml.attribute(e, "bullet-char", kText, level.bulletChar);
        level.letterSync = xml.attributeIn(e, "num-letter-sync", kStyle, {"true"});
        if (xml.attribute(e, "display-levels", kText, v)) level.displayLevels = MemberXml::wholeNumber(v, 1);
        if (xml.attribute(e, "start-value", kText, v)) level.start = MemberXml::wholeNumber(v, 1);
        return;
    }
    if (ns == kText && name == "list-style") {
        if (!xml.attribute(e, "name", kStyle, v) || !roomFor(listStyles_, v)) {
            xml.skipSubtree();
            return;
        }
        reading_ = &(listStyles_[v] = ListDefinition());
    } else if (ns == kText && name == "outline-style") {
        reading_ = &(outline_ = ListDefinition());
    } else if (ns == kStyle && name == "style") {
        if (xml.attributeIn(e, "family", kStyle, {"paragraph"}) && xml.attribute(e, "name", kStyle, v) &&
            roomFor(paragraphStyles_, v)) {
            ParagraphStyle& style = paragraphStyles_[v] = ParagraphStyle();
            xml.attribute(e, "parent-style-name", kStyle, style.parent);
            xml.attribute(e, "list-style-name", kStyle, style.listStyle);
        }
        xml.skipSubtree();
    } else if (!(ns == kOffice && (name == "document-styles" || name == "document-content" || name == "document" ||
                                   name == "styles" || name == "automatic-styles"))) {
        xml.skipSubtree();  // fonts, page layouts, master pages, settings
    }
}

void OdfLists::endLevel() {
    LevelReader& r = *level_;
    r.active = false;
    ListLevel level;
    level.start = r.start;
    level.follow = r.follow;
    if (r.bullet || r.image) {
        // A bullet shows its character alone, whatever prefix and suffix the level carries; a
        // picture, or a bullet with no character, shows as the usual bullet.
        level.format = NumberFormat::Bullet;
        std::string bullet = r.image ? "" : SymbolFont::bulletText(r.font, r.bulletChar);
        if (bullet.empty()) bullet = defaultBullet(size_t(r.index));
        level.label = {LabelPiece::literal(std::move(bullet))};
    } else {
        // "prefix" 1.2.3 "suffix": the numbers of the levels above it that the level shows, and its own. A
        // level without numbers still shows its prefix and suffix.
        level.format = numberFormat(r.format, r.letterSync);
        if (!r.prefix.empty()) level.label.push_back(LabelPiece::literal(r.prefix));
        const int first = std::max(0, r.index - int(std::clamp(r.displayLevels, 1L, long(kListLevels))) + 1);
        for (int k = first; k <= r.index && level.format != NumberFormat::None; ++k) {
            if (k > first) level.label.push_back(LabelPiece::literal("."));
            level.label.push_back(LabelPiece::number(k));
        }
        if (!r.suffix.empty()) level.label.push_back(LabelPiece::literal(r.suffix));
    }
    if (reading_) reading_->levels[size_t(r.index)] = std::move(level);
}

const ListDefinition& OdfLists::definition(const std::string& listStyle) {
    auto it = listStyle.empty() ? listStyles_.end() : listStyles_.find(listStyle);
    return it != listStyles_.end() ? it->second : defaultBullets();
}

std::string OdfLists::listStyleOfParagraph(const std::string& style) const {
    const std::string* at = &style;
    // A parent chain ends in a few steps; a loop in a damaged one must end too.
    for (int steps = 0; steps < 64; ++steps) {
        auto it = paragraphStyles_.find(*at);
        if (it == paragraphStyles_.end()) break;
        if (!it->second.listStyle.empty()) return it->second.listStyle;
        at = &it->second.parent;
    }
    return {};
}

void OdfLists::listStart(MemberXml& xml, const Element& e) {
    Frame list;
    list.list = true;
    const Frame* parent = nullptr;
    for (auto it = frames_.rbegin(); it != frames_.rend() && !parent; ++it)
        if (it->list) parent = &*it;
    std::string v;
    const bool named = xml.attribute(e, "style-name", kText, v);
    if (parent) {
        // A list in an item of another is its next level.
        list.key = parent->key;
        list.level = std::min(parent->level + 1, kListLevels - 1);
        list.style = named ? v : parent->style;
    } else {
        list.style = named ? v : "";
        if (xml.attribute(e, "continue-list", kText, v)) {
            auto it = keyOfId_.find(v);
            if (it != keyOfId_.end()) list.key = it->second;
        } else if (xml.attributeIn(e, "continue-numbering", kText, {"true"}) && list.style == lastStyle_) {
            list.key = lastKey_;  // the list before it goes on
        }
        if (list.key.empty()) {
            // The list before cannot go on any more unless it has a name: its counters go.
            if (!lastKey_.empty() && !namedKeys_.count(lastKey_)) numbering_.forget(lastKey_);
            list.key = std::to_string(++lists_);
        }
        lastStyle_ = list.style;
        lastKey_ = list.key;
    }
    if ((xml.attribute(e, "id", kXml, v) || xml.attribute(e, "id", kText, v)) && roomFor(keyOfId_, v)) {
        keyOfId_[v] = list.key;
        namedKeys_.insert(list.key);
    }
    frames_.push_back(std::move(list));
}

void OdfLists::itemStart(MemberXml& xml, const Element& e) {
    Frame item;
    item.header = e.name == "list-header";
    std::string v;
    if (!item.header && xml.attribute(e, "start-value", kText, v)) {
        item.hasStart = true;
        item.start = MemberXml::wholeNumber(v, 1);
    }
    frames_.push_back(std::move(item));
}

void OdfLists::listEnd() {
    if (!frames_.empty()) frames_.pop_back();
}

void OdfLists::itemEnd() {
    if (!frames_.empty()) frames_.pop_back();
}

std::string OdfLists::paragraphStart(MemberXml& xml, const Element& e) {
    std::string v;
    if (!frames_.empty()) {
        // Only the first paragraph of an item shows its label; a header's shows none.
        Frame& item = frames_.back();
        if (item.list || item.labelled || frames_.size() < 2) return {};
        item.labelled = true;
        const Frame& list = frames_[frames_.size() - 2];
        if (item.header || !list.list) return {};
        std::string style = list.style;
        if (style.empty() && xml.attribute(e, "style-name", kText, v)) style = listStyleOfParagraph(v);
        if (item.hasStart) numbering_.setNext(list.key, list.level, item.start);
        return numbering_.next(list.key, definition(style), list.level);
    }
    // A heading outside lists: numbered by the outline style.
    if (e.name != "h" || !xml.attribute(e, "outline-level", kText, v)) return {};
    const int level = levelIndex(MemberXml::wholeNumber(v, 1));
    if (xml.attributeIn(e, "is-list-header", kText, {"true"})) return {};
    if (xml.attributeIn(e, "restart-numbering", kText, {"true"}))
        numbering_.setNext(kOutlineKey, level,
                           xml.attribute(e, "start-value", kText, v) ? MemberXml::wholeNumber(v, 1)
                                                                     : outline_.levels[size_t(level)].start);
    return numbering_.next(kOutlineKey, outline_, level);
}

}  // namespace textutil
