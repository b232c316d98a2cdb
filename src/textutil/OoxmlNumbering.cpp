#include "OoxmlNumbering.h"

#include "MemberXml.h"
#include "SymbolFont.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

namespace textutil {

namespace {

// No document has more lists or styles; a crafted one with millions would
// cost a kilobyte of memory for every few dozen bytes of its XML.
constexpr size_t kMostEntries = 1 << 16;

// The entry for an id, made afresh; null once the table is full.
template <class T>
T* freshEntry(std::map<std::string, std::unique_ptr<T>>& table, const std::string& id) {
    auto it = table.find(id);
    if (it == table.end()) {
        if (table.size() >= kMostEntries) return nullptr;
        it = table.emplace(id, nullptr).first;
    }
    it->second = std::make_unique<T>();
    return it->second.get();
}

bool isOn(const std::string& v) { return v != "false" && v != "0" && v != "off"; }

int levelIndex(long v) { return v < 0 ? 0 : v >= kListLevels ? kListLevels - 1 : int(v); }

// w:lvlText: text with %1 … %9 standing for the numbers of levels 1 to 9.
// Collecting stops where a label stops: at its most pieces, or once its text
// alone fills it.
std::vector<LabelPiece> labelPieces(const std::string& text) {
    std::vector<LabelPiece> pieces;
    std::string literal;
    size_t literalBytes = 0;
    for (size_t i = 0; i < text.size() && pieces.size() < kMostLabelPieces; ++i) {
        if (literalBytes >= kMostLabelBytes && (uint8_t(text[i]) & 0xC0) != 0x80) break;  // a whole character
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            if (!literal.empty()) pieces.push_back(LabelPiece::literal(std::move(literal)));
            literal.clear();
            pieces.push_back(LabelPiece::number(text[++i] - '1'));
        } else {
            literal.push_back(text[i]);
            ++literalBytes;
        }
    }
    if (!literal.empty()) pieces.push_back(LabelPiece::literal(std::move(literal)));
    return pieces;
}

}  // namespace

struct OoxmlNumbering::Level {
    bool defined = false;
    ListLevel level;
    std::string pStyle;  // the paragraph style that stands for this level
};

struct OoxmlNumbering::Abstract {
    std::array<Level, kListLevels> levels;
    std::string styleLink;  // w:numStyleLink: the list is the one this numbering style names
    std::unique_ptr<ListDefinition> definition;
};

struct OoxmlNumbering::Num {
    std::string abstractId;
    std::vector<std::pair<int, long>> starts;   // w:startOverride, by level
    std::vector<std::pair<int, Level>> levels;  // levels of its own (w:lvlOverride's w:lvl)
    std::unique_ptr<ListDefinition> definition;
    bool used = false;
};

struct OoxmlNumbering::Style {
    std::string base;
    std::string numId;
    bool hasNumId = false;
    int ilvl = -1;
};

// A style's list properties with its based-on chain followed.
struct OoxmlNumbering::Resolved {
    std::string numId;
    bool hasNumId = false;
    int ilvl = -1;
    std::string owner;  // the style that gave the list
};

// Where the parts' readers stand.
struct OoxmlNumbering::ReadState {
    Style* style = nullptr;
    int stylePPr = 0;  // depth of the style's w:pPr while in it
    Abstract* abstract = nullptr;
    Num* num = nullptr;
    int overrideLevel = -1;  // in a w:lvlOverride
    bool inLevel = false;
    int index = 0;
    Level level;
    NumberFormat format = NumberFormat::Decimal;
    std::string text, font;
    bool hasText = false;
    bool hidden = false;  // the level's numbers are hidden text
    std::string value;
};

OoxmlNumbering::OoxmlNumbering() : read_(std::make_unique<ReadState>()) {}
OoxmlNumbering::~OoxmlNumbering() = default;

void OoxmlNumbering::styleElement(MemberXml& xml, const Element& e) {
    ReadState& r = *read_;
    std::string& v = r.value;
    const std::string_view name = e.name;
    if (!e.start) {
        if (r.stylePPr && xml.depth() < r.stylePPr) r.stylePPr = 0;
        if (name == "style" && !r.stylePPr) r.style = nullptr;
        return;
    }
    if (name == "style") {
        r.style = nullptr;
        r.stylePPr = 0;
        if (xml.attribute(e, "styleId", e.ns, v)) r.style = freshEntry(styles_, v);
        if (!r.style) {
            xml.skipSubtree();
            return;
        }
        std::string isDefault;
        if (xml.attributeIn(e, "type", e.ns, {"paragraph"}) && xml.attribute(e, "default", e.ns, isDefault) &&
            isOn(isDefault))
            defaultStyle_ = v;
        return;
    }
    if (!r.style) {
        xml.skipSubtree();  // document defaults, latent styles
        return;
    }
    if (r.stylePPr) {
        const int below = xml.depth() - r.stylePPr;
        if (below == 1 && (name == "numPr" || name == "listPr")) return;  // its children are read
        if (below == 2 && name == "ilvl" && xml.attribute(e, "val", e.ns, v)) {
            r.style->ilvl = levelIndex(MemberXml::wholeNumber(v, 0));
        } else if (below == 2 && (name == "numId" || name == "ilfo") && xml.attribute(e, "val", e.ns, v)) {
            r.style->numId = v;
            r.style->hasNumId = true;
        }
        xml.skipSubtree();
        return;
    }
    if (name == "pPr") {
        r.stylePPr = xml.depth();
    } else {
        if (name == "basedOn" && xml.attribute(e, "val", e.ns, v)) r.style->base = v;
        xml.skipSubtree();
    }
}

void OoxmlNumbering::numberingElement(MemberXml& xml, const Element& e) {
    ReadState& r = *read_;
    std::string& v = r.value;
    const std::string_view name = e.name;
    if (!e.start) {
        if (name == "lvl" && r.inLevel)
            endLevel();
        else if (name == "lvlOverride")
            r.overrideLevel = -1;
        else if (name == "abstractNum" || name == "listDef")
            r.abstract = nullptr;
        else if (name == "num" || name == "list")
            r.num = nullptr;
        return;
    }
    if (r.inLevel) {
        if (e.ns == kMc) {
            // A format newer readers know (e.g. "001, 002, …") is the choice; the fallback is one of ours.
            if (name == "Choice") xml.skipSubtree();
            return;
        }
        const bool has = xml.attribute(e, "val", e.ns, v);
        if (name == "start" && has) {
            r.level.level.start = MemberXml::wholeNumber(v, 0);
        } else if (name == "numFmt" && has) {
            r.format = numberFormatFromOoxml(v);
        } else if (name == "nfc" && has) {
            r.format = numberFormatFromWord(int(MemberXml::wholeNumber(v, 0)));
        } else if (name == "lvlText") {
            r.text = has ? v : "";
            r.hasText = true;
        } else if (name == "suff" && has) {
            r.level.level.follow = v == "space"     ? LabelFollow::Space
                                   : v == "nothing" ? LabelFollow::Nothing
                                                    : LabelFollow::Tab;
        } else if (name == "lvlRestart" && has) {
            long after = MemberXml::wholeNumber(v, -1);
            r.level.level.restartAfter = after < 0 ? -1 : after > kListLevels ? kListLevels : int(after);
        } else if (name == "isLgl") {
            r.level.level.legal = !has || isOn(v);
        } else if (name == "pStyle" && has) {
            r.level.pStyle = v;
        } else if (name == "vanish") {
            r.hidden = !has || isOn(v);
        } else if (name == "rFonts") {
            // The bullet is past ASCII as a rule: the font for such characters first.
            if (xml.attribute(e, "hAnsi", e.ns, v) || xml.attribute(e, "h-ansi", e.ns, v) ||
                xml.attribute(e, "ascii", e.ns, v))
                r.font = v;
        } else if (name != "rPr" && name != "AlternateContent") {
            xml.skipSubtree();
        }
        return;
    }
    if (name == "abstractNum" || name == "listDef") {
        r.abstract = nullptr;
        if (xml.attribute(e, name == "listDef" ? "listDefId" : "abstractNumId", e.ns, v))
            r.abstract = freshEntry(abstracts_, v);
        if (!r.abstract) xml.skipSubtree();
    } else if (name == "num" || name == "list") {
        r.num = nullptr;
        if (xml.attribute(e, name == "list" ? "ilfo" : "numId", e.ns, v)) r.num = freshEntry(nums_, v);
        if (!r.num) xml.skipSubtree();
    } else if (name == "lvl" && (r.abstract || (r.num && r.overrideLevel >= 0))) {
        r.inLevel = true;
        r.index =
            xml.attribute(e, "ilvl", e.ns, v) ? levelIndex(MemberXml::wholeNumber(v, 0)) : std::max(r.overrideLevel, 0);
        r.level = Level();
        r.level.level.start = 0;  // as Word counts a level that gives no start
        r.format = NumberFormat::Decimal;
        r.text.clear();
        r.font.clear();
        r.hasText = false;
        r.hidden = false;
    } else if (r.abstract && (name == "numStyleLink" || name == "listStyleLink")) {
        if (xml.attribute(e, "val", e.ns, v)) r.abstract->styleLink = v;
    } else if (r.num && (name == "abstractNumId" || name == "ilst")) {
        if (xml.attribute(e, "val", e.ns, v)) r.num->abstractId = v;
    } else if (r.num && name == "lvlOverride") {
        r.overrideLevel = xml.attribute(e, "ilvl", e.ns, v) ? levelIndex(MemberXml::wholeNumber(v, 0)) : 0;
    } else if (r.num && r.overrideLevel >= 0 && name == "startOverride") {
        if (xml.attribute(e, "val", e.ns, v)) r.num->starts.emplace_back(r.overrideLevel, MemberXml::wholeNumber(v, 0));
    } else if (!(r.abstract && name == "AlternateContent")) {
        xml.skipSubtree();
    }
}

void OoxmlNumbering::endLevel() {
    ReadState& r = *read_;
    r.inLevel = false;
    Level& level = r.level;
    level.defined = true;
    level.level.format = r.format;
    if (r.format == NumberFormat::Bullet)
        level.level.label = {LabelPiece::literal(SymbolFont::bulletText(r.font, r.text))};
    else if (r.hasText)
        level.level.label = labelPieces(r.text);
    // A hidden label, or one of blanks alone (a writer's way to indent an item's later paragraphs),
    // shows nothing.
    const auto& pieces = level.level.label;
    if (r.hidden || std::all_of(pieces.begin(), pieces.end(), [](const LabelPiece& piece) {
            return piece.level < 0 && piece.text.find_first_not_of(" \t\xC2\xA0") == std::string::npos;
        }))
        level.level.label.clear();
    if (r.abstract)
        r.abstract->levels[size_t(r.index)] = std::move(level);
    else if (r.num)
        r.num->levels.emplace_back(r.index, std::move(level));
}

const OoxmlNumbering::Resolved& OoxmlNumbering::resolvedStyle(const std::string& id) {
    static const Resolved kNone;
    if (styles_.find(id) == styles_.end()) return kNone;
    auto& slot = resolved_[id];
    if (slot) return *slot;
    slot = std::make_unique<Resolved>();
    Resolved& res = *slot;
    std::string at = id;
    // A based-on chain ends in a few steps; a loop in a damaged one must end too.
    for (int steps = 0; steps < 64 && !at.empty(); ++steps) {
        auto it = styles_.find(at);
        if (it == styles_.end()) break;
        const Style& s = *it->second;
        if (!res.hasNumId && s.hasNumId) {
            res.numId = s.numId;
            res.hasNumId = true;
            res.owner = at;
        }
        if (res.ilvl < 0) res.ilvl = s.ilvl;
        at = s.base;
    }
    return res;
}

std::string OoxmlNumbering::prefix(const Paragraph& p) {
    if (nums_.empty()) return {};
    const Resolved* style = nullptr;
    if (!p.hasNumId || p.ilvl < 0) style = &resolvedStyle(p.style.empty() ? defaultStyle_ : p.style);
    const std::string* numId = p.hasNumId ? &p.numId : style->hasNumId ? &style->numId : nullptr;
    if (!numId || *numId == "0") return {};
    auto n = nums_.find(*numId);
    if (n == nums_.end()) return {};
    Num& num = *n->second;

    // A list that only names a numbering style is the list that style gives.
    std::string abstractId = num.abstractId;
    auto a = abstracts_.find(abstractId);
    for (int steps = 0; steps < 8 && a != abstracts_.end() && !a->second->styleLink.empty(); ++steps) {
        const Resolved& linked = resolvedStyle(a->second->styleLink);
        auto linkedNum = linked.hasNumId ? nums_.find(linked.numId) : nums_.end();
        if (linkedNum == nums_.end()) break;
        auto linkedAbstract = abstracts_.find(linkedNum->second->abstractId);
        if (linkedAbstract == abstracts_.end() || linkedAbstract == a) break;
        abstractId = linkedNum->second->abstractId;
        a = linkedAbstract;
    }
    if (a == abstracts_.end()) return {};
    Abstract& list = *a->second;

    // The level a style stands for in the list outweighs the level the style gives.
    int ilvl = p.ilvl;
    if (ilvl < 0 && !style->owner.empty())
        for (int i = 0; i < kListLevels && ilvl < 0; ++i)
            if (list.levels[size_t(i)].pStyle == style->owner) ilvl = i;
    if (ilvl < 0) ilvl = style->ilvl;
    ilvl = levelIndex(ilvl);

    if (!list.definition) {
        list.definition = std::make_unique<ListDefinition>();
        for (size_t i = 0; i < size_t(kListLevels); ++i)
            if (list.levels[i].defined) list.definition->levels[i] = list.levels[i].level;
    }
    const ListDefinition* definition = list.definition.get();
    if (!num.levels.empty()) {
        if (!num.definition) {
            num.definition = std::make_unique<ListDefinition>(*list.definition);
            for (const auto& [i, level] : num.levels) num.definition->levels[size_t(i)] = level.level;
        }
        definition = num.definition.get();
    }
    // Lists that share a definition count on together; one that sets its
    // own start begins again where it is first used.
    if (!num.used) {
        num.used = true;
        for (const auto& [i, start] : num.starts) numbering_.setNext(abstractId, i, start);
    }
    return numbering_.next(abstractId, *definition, ilvl);
}

}  // namespace textutil
