/*
 * Tests for the list numbering code and for how bullets in symbol fonts become Unicode.
 * formatNumber turns a value into text in one NumberFormat, and the format codes of Word and OOXML
 * map onto those formats. ListNumbering keeps its counters per string key and holds no
 * ListDefinition. Each call to next or nextLabel passes the definition and a level, then advances
 * and restarts that key's counters. next returns the item's whole prefix: one tab per level of
 * depth, the label, then the level's follow (tab, space or nothing). nextLabel returns the label
 * alone.
 */
#include "ListNumbering.h"
#include "SymbolFont.h"
#include "TextWriter.h"

#include <gtest/gtest.h>

using namespace textutil;

namespace {

// One row of the table: a value, a format, and the text it must give.
struct FormatCase {
    long value;
    NumberFormat format;
    const char* text;
};

// Plain letters count in bijective base 26, so 27 gives "aa" and 703 gives "aaa". The Word letter
// formats repeat one letter instead: 53 is (53-1)%26 = 0, which is "a", shown (53-1)/26+1 = 3
// times.
TEST(ListNumbering, FormatsNumbers) {
    const FormatCase cases[] = {
        {1, NumberFormat::Decimal, "1"},
        {7, NumberFormat::DecimalZero, "07"},
        {12, NumberFormat::DecimalZero, "12"},
        {3, NumberFormat::LowerLetter, "c"},
        {26, NumberFormat::LowerLetter, "z"},
        {27, NumberFormat::LowerLetter, "aa"},
        {28, NumberFormat::UpperLetter, "AB"},
        {702, NumberFormat::LowerLetter, "zz"},
        {703, NumberFormat::LowerLetter, "aaa"},
        {27, NumberFormat::LowerLetterWord, "aa"},
        {28, NumberFormat::UpperLetterWord, "BB"},
        {53, NumberFormat::LowerLetterWord, "aaa"},
        // Word's letters while they stay short (30 of them), decimal past that.
        {780, NumberFormat::LowerLetterWord, "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"},
        {781, NumberFormat::UpperLetterWord, "781"},
        {99999, NumberFormat::LowerLetterWord, "99999"},
        {99999, NumberFormat::UpperLetter, "EQXC"},
        {4, NumberFormat::UpperRoman, "IV"},
        {9, NumberFormat::LowerRoman, "ix"},
        {1994, NumberFormat::UpperRoman, "MCMXCIV"},
        {1, NumberFormat::Ordinal, "1st"},
        {12, NumberFormat::Ordinal, "12th"},
        {23, NumberFormat::Ordinal, "23rd"},
        {111, NumberFormat::Ordinal, "111th"},
        // No letter or roman numeral for these: decimal instead of nothing.
        {0, NumberFormat::LowerRoman, "0"},
        {-2, NumberFormat::UpperLetter, "-2"},
        {2000000000, NumberFormat::UpperRoman, "2000000000"},
        {5, NumberFormat::Bullet, ""},
        {5, NumberFormat::None, ""},
    };
    // The value and the format's number in the message tell which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.format), c.text) << c.value << " in format " << int(c.format);
}

// Codes and names the mapping does not know fall back to Decimal, as 44 and "japaneseCounting"
// show. OOXML's "upperLetter" maps to Word's repeated letters, not to plain base-26 letters.
TEST(ListNumbering, WordAndOoxmlFormatNames) {
    EXPECT_EQ(numberFormatFromWord(2), NumberFormat::LowerRoman);
    EXPECT_EQ(numberFormatFromWord(4), NumberFormat::LowerLetterWord);
    EXPECT_EQ(numberFormatFromWord(23), NumberFormat::Bullet);
    EXPECT_EQ(numberFormatFromWord(255), NumberFormat::None);
    EXPECT_EQ(numberFormatFromWord(44), NumberFormat::Decimal);
    EXPECT_EQ(numberFormatFromOoxml("upperLetter"), NumberFormat::UpperLetterWord);
    EXPECT_EQ(numberFormatFromOoxml("decimalZero"), NumberFormat::DecimalZero);
    EXPECT_EQ(numberFormatFromOoxml("japaneseCounting"), NumberFormat::Decimal);
}

// "1.", "1.1.", "1.1.1." with a roman third level and a bullet fourth.
ListDefinition outline() {
    // Levels not set here keep the defaults of a ListDefinition, and the follow of levels 0 and 1
    // stays a tab.
    ListDefinition list;
    list.levels[0].label = simpleLabel({}, 0, ".");
    list.levels[1].label = {LabelPiece::number(0), LabelPiece::literal("."), LabelPiece::number(1),
                            LabelPiece::literal(".")};
    list.levels[2].format = NumberFormat::LowerRoman;
    list.levels[2].label = simpleLabel("(", 2, ")");
    list.levels[2].follow = LabelFollow::Space;
    list.levels[3].format = NumberFormat::Bullet;
    list.levels[3].label = {LabelPiece::literal("\xE2\x80\xA2")};
    list.levels[3].follow = LabelFollow::Nothing;
    return list;
}

// Each prefix starts with one tab per level of depth. Moving up to a level restarts every deeper
// level: after "1.3." the roman level shows "(i)" again, and "2." brings back "2.1.".
TEST(ListNumbering, CountsLevelsAndRestartsDeeperOnes) {
    ListNumbering numbering;
    const ListDefinition list = outline();
    const struct {
        int level;
        const char* prefix;
    } items[] = {
        {0, "1.\t"},     {1, "\t1.1.\t"}, {1, "\t1.2.\t"}, {2, "\t\t(i) "}, {2, "\t\t(ii) "},
        {3, "\t\t\t\xE2\x80\xA2"},        {1, "\t1.3.\t"}, {2, "\t\t(i) "}, {0, "2.\t"},
        {1, "\t2.1.\t"},
    };
    for (const auto& item : items) EXPECT_EQ(numbering.next("L", list, item.level), item.prefix) << item.level;
}

// A key is fresh until it is first counted, and each key counts apart. Reaching level 1 first
// under key "c" shows level 0 at its start, 9, even though level 0 was never counted.
TEST(ListNumbering, KeysCountApartAndStartValuesHold) {
    ListNumbering numbering;
    ListDefinition list = outline();
    list.levels[0].start = 9;
    EXPECT_TRUE(numbering.fresh("a"));
    EXPECT_EQ(numbering.nextLabel("a", list, 0), "9.");
    EXPECT_FALSE(numbering.fresh("a"));
    EXPECT_EQ(numbering.nextLabel("b", list, 0), "9.");
    EXPECT_EQ(numbering.nextLabel("a", list, 0), "10.");
    EXPECT_EQ(numbering.nextLabel("a", list, 0), "11.");
    // A level reached before the one above it shows that level's start.
    EXPECT_EQ(numbering.nextLabel("c", list, 1), "9.1.");
}

// setNext sets the value the next item at that level will take. It works when called again, back
// down to 1.
TEST(ListNumbering, OverridesAndItemNumbers) {
    ListNumbering numbering;
    const ListDefinition list = outline();
    numbering.setNext("a", 0, 4);
    EXPECT_EQ(numbering.nextLabel("a", list, 0), "4.");
    EXPECT_EQ(numbering.nextLabel("a", list, 0), "5.");
    numbering.setNext("a", 0, 1);
    EXPECT_EQ(numbering.nextLabel("a", list, 0), "1.");
    // An override of a deeper level survives the restart the level above makes.
    numbering.setNext("a", 1, 7);
    EXPECT_EQ(numbering.nextLabel("a", list, 0), "2.");
    EXPECT_EQ(numbering.nextLabel("a", list, 1), "2.7.");
    EXPECT_EQ(numbering.nextLabel("a", list, 1), "2.8.");
    // A level past the nine a definition holds must not fail or change anything.
    numbering.setNext("a", 12, 3);  // out of range: ignored
}

// forget drops all of a key's counters, so the key counts from the start again. Forgetting a key
// never used is harmless.
TEST(ListNumbering, ForgottenListsCountAfresh) {
    ListNumbering numbering;
    const ListDefinition list = outline();
    EXPECT_EQ(numbering.nextLabel("a", list, 0), "1.");
    EXPECT_EQ(numbering.nextLabel("a", list, 0), "2.");
    numbering.forget("a");
    EXPECT_TRUE(numbering.fresh("a"));
    EXPECT_EQ(numbering.nextLabel("a", list, 0), "1.");
    numbering.forget("never counted");
}

// With restartAfter 0, level 1 keeps counting across level 0, so it gives A and then B. A legal
// level shows the other levels' numbers in decimal, so B becomes "2", while its own number keeps
// its roman format: "2-i".
TEST(ListNumbering, RestartRulesAndLegalNumbers) {
    ListNumbering numbering;
    ListDefinition list = outline();
    list.levels[1].restartAfter = 0;  // never restarts
    list.levels[2].legal = true;
    list.levels[2].label = {LabelPiece::number(1), LabelPiece::literal("-"), LabelPiece::number(2)};
    list.levels[1].format = NumberFormat::UpperLetterWord;
    const char* expected[] = {"1.", "1.A.", "2.", "2.B.", "2-i"};
    const int levels[] = {0, 1, 0, 1, 2};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(numbering.nextLabel("L", list, levels[i]), expected[i]);
}

// A crafted template of thousands of pieces, or of long literal text, makes
// a label of bounded length, cut at a whole character.
TEST(ListNumbering, LabelsAreBounded) {
    const std::string e = "\xC3\xA9";  // é, two bytes
    std::string manyE;
    for (int i = 0; i < 1000; ++i) manyE += e;
    // cutE is "x" plus as many whole é as fit in kMostLabelBytes, so the cut never splits é's two
    // bytes.
    std::string cutE = "x";
    while (cutE.size() + e.size() <= kMostLabelBytes) cutE += e;
    const struct {
        const char* name;
        NumberFormat format;
        long start;
        std::vector<LabelPiece> label;
        std::string expected;
    } cases[] = {
        {"piecesPastTheMost", NumberFormat::Decimal, 1, std::vector<LabelPiece>(5000, LabelPiece::number(0)),
         std::string(kMostLabelPieces, '1')},
        {"longNumbers", NumberFormat::LowerLetterWord, 700, std::vector<LabelPiece>(60, LabelPiece::number(0)),
         std::string(kMostLabelBytes, 'x')},
        {"literalCutAtACharacter",
         NumberFormat::Decimal,
         1,
         {LabelPiece::literal("x" + manyE), LabelPiece::number(0)},
         cutE},
    };
    // Start 700 in LowerLetterWord is "x" 27 times, since 699%26 = 23 and 699/26+1 = 27. Sixty
    // copies of that pass the byte limit.
    for (const auto& c : cases) {
        ListDefinition list;
        list.levels[0].format = c.format;
        list.levels[0].start = c.start;
        list.levels[0].label = c.label;
        ListNumbering numbering;
        // The follow tab is added after the cut, so the limit bounds the label and not the whole
        // prefix.
        EXPECT_EQ(numbering.next("L", list, 0), c.expected + "\t") << c.name;
    }
}

// A None level gives no label, so next returns nothing at all: no indent and no follow.
TEST(ListNumbering, LevelsWithoutLabelsGiveNothing) {
    ListNumbering numbering;
    ListDefinition list;
    list.levels[0].format = NumberFormat::None;
    list.levels[0].label = {LabelPiece::number(0)};
    EXPECT_EQ(numbering.next("L", list, 0), "");
    // Out-of-range levels are clamped, never fatal.
    EXPECT_EQ(numbering.next("M", ListDefinition::numbered(), -3), "1.\t");
    EXPECT_EQ(numbering.next("M", ListDefinition::numbered(), 40), "\t\t\t\t\t\t\t\t\t1.\t");
}

// Codes in the 0xF0xx private-use range, or their low byte, map to Unicode even under a font name
// that is not a symbol font. Ordinary characters such as 'o' and the en dash pass through
// unchanged. A code with no mapping, or 0, shows as U+2022.
TEST(ListNumbering, BulletsInSymbolFontsPrintAsTheirCharacters) {
    const struct {
        const char* font;
        uint32_t code, shown;
    } cases[] = {
        {"Symbol", 0xF0B7, 0x2022},       {"Symbol", 0xB7, 0x2022},     {"Wingdings", 0xF0A7, 0x25AA},
        {"Wingdings", 0xF0D8, 0x27A2},    {"Wingdings", 0xF076, 0x2756}, {"Wingdings", 0x6E, 0x25A0},
        {"", 0xF0B7, 0x2022},             {"Arial", 0xF0A7, 0x25AA},     {"Courier New", 'o', 'o'},
        {"Arial", 0x2013, 0x2013},        {"Wingdings", 0xF0FE, 0x2022}, {"", 0xE123, 0x2022},
        {"Times New Roman", 0, 0x2022},
    };
    // std::hex makes the failing code print in hex.
    for (const auto& c : cases)
        EXPECT_EQ(SymbolFont::bullet(c.font, c.code), c.shown) << c.font << " " << std::hex << c.code;
    // Bullets given as text, as XML formats give them: each character as it shows.
    EXPECT_EQ(SymbolFont::bulletText("Symbol", "\xEF\x82\xB7"), "\xE2\x80\xA2");
    EXPECT_EQ(SymbolFont::bulletText("Wingdings", "\xEF\x82\xA7\xEF\x83\x98"), "\xE2\x96\xAA\xE2\x9E\xA2");
    EXPECT_EQ(SymbolFont::bulletText("Courier New", "o-\xE2\x80\x93"), "o-\xE2\x80\x93");
    EXPECT_EQ(SymbolFont::bulletText("OpenSymbol", ""), "");
}

}  // namespace
