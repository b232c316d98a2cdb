#pragma once

#include "ListNumbering.h"
#include "WordBinary.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace textutil {

// What a paragraph's style and its own sprms say of its list: Word 97's list
// (ilfo, ilvl) and Word 6's autonumbering (nLvlAnm with its ANLD).
struct WordListProps {
    int ilfo = 0;
    int ilvl = 0;
    int nLvlAnm = 0;
    std::string_view anld;  // the ANLD's bytes, where one is set

    // The list sprms of g[from, to) over these properties.
    void apply(std::string_view g, size_t from, size_t to, word::Sprms sprms);
};

// The lists of a Word document and the labels of their paragraphs: Word 97's
// list tables (PlfLst with each list's levels, PlfLfo with the overrides of
// each list's instances), and Word 6's autonumbering (a paragraph's ANLD, or
// the outline list (OLST) of its section). The labels are made by
// ListNumbering; the tables are read once and each list instance is worked
// out when a paragraph first uses it.
class WordLists {
public:
    struct Sources {
        std::string_view table;  // the table stream
        uint32_t fcPlfLst = 0, lcbPlfLst = 0, fcPlfLfo = 0, lcbPlfLfo = 0;
        bool word6 = false;
        // A font's name by its index in the font table ("" when there is none).
        std::function<std::string_view(uint16_t)> fontName;
        // A byte of Word 6 text set in a font, as a character.
        std::function<uint32_t(uint8_t, uint16_t)> char8;
        // The section that holds a character position: its index and its
        // outline list (the OLST's bytes; empty when it has none).
        std::function<std::pair<size_t, std::string_view>(uint32_t)> outlineAt;
    };
    explicit WordLists(Sources sources);

    // Whether any paragraph of the document can have a label: Word 6's
    // autonumbering, or Word 97 lists to refer to.
    bool any() const { return src_.word6 || !lfos_.empty(); }

    // The text that starts the paragraph at cp with these properties: tabs
    // for its level, its label and what follows the label; empty when it
    // shows none. Called for each paragraph in order: Word 6's numbered
    // paragraphs count on only while they follow each other.
    std::string paragraph(const WordListProps& p, uint32_t cp);

private:
    struct List {
        int32_t lsid = 0;
        bool simple = false;
        std::vector<uint32_t> levels;  // where each of its LVLs lies in the table
    };
    struct Instance {  // an LFO: a list with overrides
        int32_t lsid = 0;
        uint32_t overrides = 0;  // where its LFOLVLs lie; 0 when it has none
        uint8_t count = 0;       // how many
    };
    struct Resolved {
        ListDefinition definition;
        std::string key;  // the list's: its instances share one count
        bool simple = false;
        bool used = false;                           // its restarts have been applied
        std::vector<std::pair<int, long>> restarts;  // the levels it starts again, at what number
    };

    Resolved& instance(size_t ilfo);
    // The LVL at `at`: its level, and where the next LVL lies (0: it does not fit).
    ListLevel level(uint32_t at, uint32_t* next = nullptr) const;
    ListDefinition listDefinition(const List* list) const;
    std::string autonumber(const WordListProps& p, uint32_t cp);
    // A Word 6 number level (an ANLV, or an ANLD's first part) and its texts.
    ListLevel anlv(std::string_view anlv, std::string_view before, std::string_view after, int level) const;
    std::string anlvText(std::string_view chars, uint16_t ftc, bool bullet) const;
    const ListDefinition& outline(size_t section, std::string_view olst);

    Sources src_;
    std::vector<List> lists_;
    std::unordered_map<int32_t, size_t> listById_;
    std::vector<Instance> lfos_;
    std::vector<std::unique_ptr<Resolved>> resolved_;
    std::unordered_map<size_t, ListDefinition> outlines_;
    std::string lastAnld_;
    ListDefinition lastAnldDefinition_;
    size_t runs_ = 0;     // runs of Word 6 numbered paragraphs so far
    bool inRun_ = false;  // the last paragraph was one of them
    ListNumbering numbering_;
};

}  // namespace textutil
