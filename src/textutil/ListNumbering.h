#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace textutil {

// How a list level writes its number.
enum class NumberFormat {
    Decimal,          // 1, 2, 3
    DecimalZero,      // 01 … 09, 10
    LowerLetter,      // a … z, aa, ab … (as browsers and OpenDocument count)
    UpperLetter,      // A … Z, AA, AB …
    LowerLetterWord,  // a … z, aa, bb … (as Word counts)
    UpperLetterWord,  // A … Z, AA, BB …
    LowerRoman,       // i, ii, iii
    UpperRoman,       // I, II, III
    Ordinal,          // 1st, 2nd, 3rd
    Bullet,           // no number: the label's text is the bullet
    None,             // no number
};

// Word's number format codes (nfc), as .doc files and RTF's \levelnfc and
// \pnlvl… words give them; a code we do not draw counts in decimal.
NumberFormat numberFormatFromWord(int nfc);
// OOXML's w:numFmt values ("decimal", "lowerRoman", "bullet" …).
NumberFormat numberFormatFromOoxml(std::string_view name);

// A value written in a format, as UTF-8. Letters and roman numerals have no
// zero or negatives: those values are written in decimal, and so are values
// too large to write in letters in a few characters.
std::string formatNumber(long value, NumberFormat format);

// What the document puts between a label and its paragraph's text.
enum class LabelFollow { Tab, Space, Nothing };

// A piece of a level's label: text as it stands, or the current number of a
// level (0 is the top) in that level's format.
struct LabelPiece {
    std::string text;
    int level = -1;

    static LabelPiece literal(std::string t) { return {std::move(t), -1}; }
    static LabelPiece number(int level) { return {{}, level}; }
};

struct ListLevel {
    NumberFormat format = NumberFormat::Decimal;
    long start = 1;
    std::vector<LabelPiece> label;  // e.g. number(0) "." number(1) "." for "1.3."
    LabelFollow follow = LabelFollow::Tab;
    // The level starts again when one of the levels above restartAfter
    // (0-based, exclusive) advances: -1 means any level above this one,
    // 0 never.
    int restartAfter = -1;
    // Numbers of the levels above are written in decimal (Word's "legal"
    // numbering).
    bool legal = false;
};

constexpr int kListLevels = 10;  // OpenDocument has ten levels, Word nine

// A label uses at most this many pieces of its level's template and is cut
// to this many bytes. Real labels stay far below ("%1.%2.%3." is six pieces;
// Word's level text has at most 255 characters); a crafted template of
// thousands of placeholders must not make megabytes for every paragraph.
// A reader may stop collecting pieces once either bound is reached.
constexpr size_t kMostLabelPieces = 64;
constexpr size_t kMostLabelBytes = 512;

struct ListDefinition {
    std::array<ListLevel, kListLevels> levels;

    // Every level as a decimal "N." of its own number: a list whose
    // definition is missing still shows numbers.
    static ListDefinition numbered();
};

// Counts the items of every list of a document and makes their labels. One
// list is named by a key that its reader chooses (Word's list, an RTF \ls, an
// OpenDocument list that continues another): items under one key count on
// from each other, keys never share a counter.
class ListNumbering {
public:
    // The text that starts the next paragraph at `level` of list `key`: one
    // tab per level below the top, the label, then what follows it; empty
    // when the level shows no label. Advances that level and starts again the
    // levels below it that restart after it.
    std::string next(const std::string& key, const ListDefinition& list, int level);
    // The label alone, as next() makes it, without the tabs and what follows.
    std::string nextLabel(const std::string& key, const ListDefinition& list, int level);
    // The next item at `level` of `key` has number `value` (a start override,
    // an item's own number).
    void setNext(const std::string& key, int level, long value);
    // The list has not been counted yet under that key.
    bool fresh(const std::string& key) const { return counters_.find(key) == counters_.end(); }
    // The list under that key is done and will not go on: its counters go,
    // and the key counts afresh if used again.
    void forget(const std::string& key) { counters_.erase(key); }

private:
    struct Counters {
        std::array<long, kListLevels> value{};
        std::array<bool, kListLevels> counted{};  // false: the next item takes its start
        std::array<bool, kListLevels> overridden{};
    };
    std::map<std::string, Counters> counters_;
};

// A whole label made of text before, one level's number and text after: the
// single-level labels of HTML, Word 6 and RTF's older \pn numbering.
std::vector<LabelPiece> simpleLabel(std::string before, int level, std::string after);

}  // namespace textutil
