#pragma once

#include "ListNumbering.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace textutil {

class CodePageDecoder;

// The lists of an RTF document and the labels they give its paragraphs: the
// list table with its overrides (a paragraph's \ls and \ilvl, or its style's),
// and the older numbering of {\*\pn …}. RtfReader fills in the definitions as
// it reads them; labels are made once per list paragraph.
class RtfLists {
public:
    // A definition's text as written, decoded once its font is known: Unicode
    // characters, and bytes of the font's code page marked with kByte.
    using RawText = std::vector<uint32_t>;
    static constexpr uint32_t kByte = 0x80000000u;
    static constexpr size_t kMaxRawText = 300;  // a level's text has a one-byte length

    struct Level {
        int nfc = 0;
        int nfcn = -1;  // \levelnfcn, which wins over \levelnfc
        long start = 1;
        int follow = 0;  // 0 tab, 1 space, 2 nothing
        bool legal = false;
        bool noRestart = false;
        int font = -1;
        RawText text;     // \leveltext: its length, then its characters
        RawText numbers;  // \levelnumbers: where the placeholders stand in it
        bool numbersGiven = false;
    };
    struct List {
        int id = 0;
        bool simple = false;  // one level only
        std::vector<Level> levels;
    };
    // One \lfolevel of an override, for the level of its place.
    struct OverrideLevel {
        bool startAt = false;  // \listoverridestartat
        bool format = false;   // \listoverrideformat: its \listlevel replaces the list's
        bool hasStart = false;
        long start = 1;
        bool hasLevel = false;
        Level level;
    };
    struct Override {
        int listId = 0;
        int ls = 0;
        std::vector<OverrideLevel> levels;
        bool started = false;  // its start values have been applied
    };
    // A paragraph's {\*\pn …}.
    struct Pn {
        enum Kind : uint8_t { Body, Bullet, Outline, Continued };
        Kind kind = Body;
        int level = 0;  // 0 for body text and bullets, \pnlvlN - 1 for outlines
        int nfc = 0;
        long start = 1;
        int font = -1;
        RawText before, after;  // {\pntxtb …}, {\pntxta …}
        auto fields() const { return std::tie(kind, level, nfc, start, font, before, after); }
        bool operator==(const Pn& o) const { return fields() == o.fields(); }
        bool operator<(const Pn& o) const { return fields() < o.fields(); }
    };

    // What a paragraph says of its list, -1 where it says nothing.
    struct Paragraph {
        int ls = -1;
        int ilvl = -1;
        int style = 0;
        int pn = -1;
    };

    // What the reader knows of its fonts (-1: the document's default font).
    class Fonts {
    public:
        // The name of a symbol font (Symbol, Wingdings …); empty for others.
        virtual std::string_view symbolFont(int font) = 0;
        virtual CodePageDecoder& decoder(int font) = 0;

    protected:
        ~Fonts() = default;
    };

    // Adding definitions: false when a document has more than any real one
    // has, so that a crafted file cannot make them without end.
    bool addList();
    bool addOverride();
    List& lastList() { return lists_.back(); }
    Override& lastOverride() { return overrides_.back(); }
    // A new {\*\pn …}: it is read into lastPn(), then endPn() gives its
    // number, the same for equal groups (-1 past the most definitions).
    void addPn() { pn_ = Pn(); }
    Pn& lastPn() { return pn_; }
    int endPn();
    // A paragraph style's list, as its definition in the style sheet gives it.
    void setStyle(int style, int ls, int ilvl);

    // The paragraph may be in a list: it names one, or its style may.
    bool inList(const Paragraph& p) const { return p.ls > 0 || p.pn >= 0 || !styles_.empty(); }
    // The start of a list paragraph's text: the tabs of its level, its label
    // and what follows it (empty for a paragraph that shows no label); the
    // item is counted.
    std::string label(const Paragraph& p, Fonts& fonts);
    // Counts an item whose label the writer gave, and returns its level for
    // the tabs before that label (-1: not in a list).
    int count(const Paragraph& p, Fonts& fonts);

    // A label character as it shows: a symbol font's code, or a private-use
    // code in any font, as the character it stands for.
    static uint32_t shown(std::string_view symbolFont, uint32_t c);

private:
    // The definition, counter key and level of a paragraph's list; null when
    // it is in none or its definition is missing.
    struct Item {
        const ListDefinition* list = nullptr;
        const std::string* key = nullptr;
        int level = -1;
    };
    struct Built {
        ListDefinition list;
        std::string key;
        bool simple = false;
    };
    Item item(const Paragraph& p, Fonts& fonts);
    Item pnItem(int pn, Fonts& fonts);
    const Built* built(int ls, Fonts& fonts);
    ListLevel level(const Level& raw, Fonts& fonts) const;
    std::vector<uint32_t> decode(const RawText& raw, size_t from, int font, Fonts& fonts) const;
    std::string text(const RawText& raw, int font, Fonts& fonts) const;

    std::vector<List> lists_;
    std::vector<Override> overrides_;
    Pn pn_;                        // the group being read
    std::map<Pn, int> pnNumbers_;  // each distinct group, once
    std::vector<const Pn*> pns_;   // by number, into pnNumbers_
    struct StyleList {
        int ls, ilvl;
    };
    std::unordered_map<int, StyleList> styles_;
    std::unordered_map<int, size_t> listById_, overrideByLs_;
    size_t listsIndexed_ = 0, overridesIndexed_ = 0;
    std::unordered_map<int, Built> built_;  // by \ls
    ListDefinition pnList_;
    int runPn_ = -1;  // the last \pn body numbering, which the same numbering goes on from
    ListNumbering numbering_;
};

}  // namespace textutil
