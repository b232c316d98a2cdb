/*
 * Turns list counters into label text. formatNumber draws one value in a format, using the roman,
 * alphabetic, repeatedLetter and ordinal helpers. ListNumbering keeps one Counters entry per key
 * in a map. nextLabel advances one level, clears the deeper levels that restart after it, then
 * fills the level's label template up to kMostLabelPieces pieces and kMostLabelBytes bytes. next
 * adds the indent tabs and the follow character. setNext sets up an override that the following
 * nextLabel call consumes.
 */
#include "ListNumbering.h"

#include <algorithm>

namespace textutil {

namespace {

// Numbers past this are written in decimal whatever the format: a crafted
// start value must not make a label of thousands of letters.
constexpr long kLargestDrawn = 99999;
// Word's letters repeat one letter (item 53 is "aaa"), so they grow by one
// for every 26 items: past 30 letters, which no list written by hand
// reaches, the number is written in decimal.
constexpr long kLargestRepeatedLetter = 26 * 30;

// Greedy subtraction from the largest value down, so 1994 takes m, cm, xc, iv and gives "mcmxciv".
// Uppercasing shifts each lowercase letter. Its only caller here, formatNumber, passes 1 to 99999,
// so there are at most 99 m's.
std::string roman(long n, bool upper) {
    static const struct {
        int value;
        const char* text;
    } kDigits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                   {40, "xl"},  {10, "x"},   {9, "ix"},   {5, "v"},    {4, "iv"},   {1, "i"}};
    std::string out;
    for (const auto& d : kDigits)
        for (; n >= d.value; n -= d.value) out += d.text;
    if (upper)
        for (char& c : out) c = char(c - 'a' + 'A');
    return out;
}

// a … z, aa, ab … az, ba …: a numeral of base 26 without a zero.
std::string alphabetic(long n, char a) {
    std::string out;
    // Digits are built from the right with 1 subtracted first, so no letter stands for zero. For
    // 28: 27 % 26 = 1 gives 'b' and n becomes 27 / 26 = 1; then 0 gives 'a', making "ab". For 27
    // the result is "aa".
    for (; n > 0; n = (n - 1) / 26) out.insert(out.begin(), char(a + (n - 1) % 26));
    return out;
}

// a … z, aa, bb … zz, aaa …: Word repeats the letter.
std::string repeatedLetter(long n, char a) { return std::string(size_t((n - 1) / 26 + 1), char(a + (n - 1) % 26)); }

std::string ordinal(long n) {
    const long tens = n % 100, units = n % 10;
    // The 11–13 check comes first, so 112 gives "112th", not "112nd", while 22 gives "22nd".
    const char* suffix = (tens >= 11 && tens <= 13) ? "th" : units == 1 ? "st" : units == 2 ? "nd" : units == 3 ? "rd" : "th";
    return std::to_string(n) + suffix;
}

// Appends a piece to a label, or what fits of it, cut at a whole UTF-8
// character; false once the label is full.
bool appendBounded(std::string& label, std::string_view piece) {
    // room cannot wrap below zero, because every append keeps label within kMostLabelBytes. When a
    // piece is too big, cut steps back over continuation bytes (10xxxxxx) so that a multi-byte
    // character is never split. piece[cut] is in range because cut < piece.size().
    const size_t room = kMostLabelBytes - label.size();
    if (piece.size() <= room) {
        label += piece;
        return true;
    }
    size_t cut = room;
    while (cut > 0 && (uint8_t(piece[cut]) & 0xC0) == 0x80) --cut;
    label.append(piece.data(), cut);
    return false;
}

bool levelOk(int level) { return level >= 0 && level < kListLevels; }
// clampedLevel pins a bad level to 0 or kListLevels - 1 for counting. levelOk instead separates
// number pieces from literal ones (level -1) and makes setNext ignore bad levels.
int clampedLevel(int level) { return level < 0 ? 0 : level >= kListLevels ? kListLevels - 1 : level; }

}  // namespace

// Letter codes map to Word's repeated-letter formats. Every code not listed falls back to Decimal.
NumberFormat numberFormatFromWord(int nfc) {
    switch (nfc) {
    case 1: return NumberFormat::UpperRoman;
    case 2: return NumberFormat::LowerRoman;
    case 3: return NumberFormat::UpperLetterWord;
    case 4: return NumberFormat::LowerLetterWord;
    case 5: return NumberFormat::Ordinal;
    case 22: return NumberFormat::DecimalZero;
    case 23: return NumberFormat::Bullet;
    case 255: return NumberFormat::None;
    default: return NumberFormat::Decimal;
    }
}

// The match is exact and case-sensitive. Any unmatched name, "decimal" included, gives Decimal.
NumberFormat numberFormatFromOoxml(std::string_view name) {
    static const struct {
        const char* name;
        NumberFormat format;
    } kNames[] = {
        {"upperRoman", NumberFormat::UpperRoman},       {"lowerRoman", NumberFormat::LowerRoman},
        {"upperLetter", NumberFormat::UpperLetterWord}, {"lowerLetter", NumberFormat::LowerLetterWord},
        {"ordinal", NumberFormat::Ordinal},             {"decimalZero", NumberFormat::DecimalZero},
        {"bullet", NumberFormat::Bullet},               {"none", NumberFormat::None},
    };
    for (const auto& n : kNames)
        if (name == n.name) return n.format;
    return NumberFormat::Decimal;
}

std::string formatNumber(long value, NumberFormat format) {
    if (format == NumberFormat::Bullet || format == NumberFormat::None) return {};
    // Zero, negatives and anything over 99999 are written in decimal before any format applies.
    // DecimalZero pads only 1–9, so 7 becomes "07" and 10 stays "10".
    if (value < 1 || value > kLargestDrawn) return std::to_string(value);
    switch (format) {
    case NumberFormat::DecimalZero: return (value < 10 ? "0" : "") + std::to_string(value);
    case NumberFormat::LowerLetter: return alphabetic(value, 'a');
    case NumberFormat::UpperLetter: return alphabetic(value, 'A');
    case NumberFormat::LowerLetterWord:
    case NumberFormat::UpperLetterWord:
        if (value > kLargestRepeatedLetter) return std::to_string(value);
        return repeatedLetter(value, format == NumberFormat::LowerLetterWord ? 'a' : 'A');
    case NumberFormat::LowerRoman: return roman(value, false);
    case NumberFormat::UpperRoman: return roman(value, true);
    case NumberFormat::Ordinal: return ordinal(value);
    default: return std::to_string(value);
    }
}

ListDefinition ListDefinition::numbered() {
    ListDefinition list;
    // Each level shows only its own number, so an item at level 2 reads like "3.", with no parent
    // numbers.
    for (int i = 0; i < kListLevels; ++i) list.levels[size_t(i)].label = simpleLabel({}, i, ".");
    return list;
}

std::vector<LabelPiece> simpleLabel(std::string before, int level, std::string after) {
    std::vector<LabelPiece> pieces;
    if (!before.empty()) pieces.push_back(LabelPiece::literal(std::move(before)));
    pieces.push_back(LabelPiece::number(level));
    if (!after.empty()) pieces.push_back(LabelPiece::literal(std::move(after)));
    return pieces;
}

std::string ListNumbering::nextLabel(const std::string& key, const ListDefinition& list, int level) {
    level = clampedLevel(level);
    Counters& c = counters_[key];
    const auto& levels = list.levels;
    const size_t l = size_t(level);
    // The first item at a level takes its start, unless setNext already put a value there; later
    // items add one. Deeper level l2 restarts when this level is above its restartAfter. With
    // restartAfter 1, a level-0 item resets l2 (0 < 1) but a level-1 item does not; 0 never
    // resets.
    if (c.counted[l])
        ++c.value[l];
    else if (!c.overridden[l])
        c.value[l] = levels[l].start;
    c.counted[l] = true;
    c.overridden[l] = false;
    for (size_t deeper = l + 1; deeper < size_t(kListLevels); ++deeper) {
        const int after = levels[deeper].restartAfter;
        if (after < 0 || level < after) c.counted[deeper] = false;
    }

    std::string label;
    const std::vector<LabelPiece>& pieces = levels[l].label;
    // Template pieces past the 64th are ignored, and the loop stops as soon as appendBounded
    // reports the byte limit reached.
    const size_t used = std::min(pieces.size(), kMostLabelPieces);
    for (size_t i = 0; i < used; ++i) {
        const LabelPiece& piece = pieces[i];
        if (!levelOk(piece.level)) {
            if (!appendBounded(label, piece.text)) break;
            continue;
        }
        const size_t p = size_t(piece.level);
        // A level that has not been reached yet shows the number it starts at.
        const long value = c.counted[p] || c.overridden[p] ? c.value[p] : levels[p].start;
        NumberFormat format = levels[p].format;
        // Under legal numbering only the other levels switch to decimal; the level's own number
        // keeps its format.
        if (p != l && levels[l].legal) format = NumberFormat::Decimal;
        if (!appendBounded(label, formatNumber(value, format))) break;
    }
    return label;
}

std::string ListNumbering::next(const std::string& key, const ListDefinition& list, int level) {
    level = clampedLevel(level);
    std::string label = nextLabel(key, list, level);
    // A label-less level, such as None with no literal text, still advanced its counter above but
    // gets no tabs.
    if (label.empty()) return label;
    const ListLevel& def = list.levels[size_t(level)];
    // One tab per level below the top, so level 2 starts with two tabs.
    std::string out(size_t(level), '\t');
    out += label;
    if (def.follow == LabelFollow::Tab) out += '\t';
    if (def.follow == LabelFollow::Space) out += ' ';
    return out;
}

void ListNumbering::setNext(const std::string& key, int level, long value) {
    if (!levelOk(level)) return;
    Counters& c = counters_[key];
    c.value[size_t(level)] = value;
    c.overridden[size_t(level)] = true;
    c.counted[size_t(level)] = false;
}

}  // namespace textutil
