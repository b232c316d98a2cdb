#include "WordStyles.h"

#include "Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using textutil::WordStyles;

namespace {

// A style for these tests: its base, the flags its sprms switch (in order),
// and the font it names (-1: none).
struct Toggle {
    uint8_t flag;     // WordStyles::Hidden, Deleted or Inserted
    uint8_t operand;  // 0 off, 1 on, 0x80 as below, 0x81 the opposite of below
};
struct TestStyle {
    uint16_t istd;
    uint16_t base;
    std::vector<Toggle> toggles;
    int font = -1;
};

// The style's sprms in Word 97's form or Word 6's.
std::string chpx(const TestStyle& s, bool word6) {
    std::string out;
    for (const Toggle& t : s.toggles) {
        // sprmCFVanish, sprmCFRMarkDel, sprmCFRMarkIns
        uint16_t sprm = t.flag == WordStyles::Hidden ? 0x083C : t.flag == WordStyles::Deleted ? 0x0800 : 0x0801;
        uint8_t sprm6 = t.flag == WordStyles::Hidden ? 92 : t.flag == WordStyles::Deleted ? 65 : 66;
        out += word6 ? fixtures::sprm6(sprm6, std::string(1, char(t.operand)))
                     : fixtures::sprm(sprm, std::string(1, char(t.operand)));
    }
    if (s.font >= 0) {
        std::string ftc{char(s.font & 0xFF), char(s.font >> 8)};
        out += word6 ? fixtures::sprm6(93, ftc) : fixtures::sprm(0x4A4F, ftc);  // sprmCFtc, sprmCRgFtc0
    }
    return out;
}

// What a style makes of the value and font below it, worked out afresh
// through its whole chain for every question, as far as 64 styles below it.
struct Walk {
    const std::vector<TestStyle>& styles;
    const TestStyle* find(uint16_t istd) const {
        for (const TestStyle& s : styles)
            if (s.istd == istd) return &s;
        return nullptr;
    }
    uint8_t value(uint16_t istd, uint8_t start, int depth = 0) const {
        const TestStyle* s = find(istd);
        if (!s || depth > 64) return start;
        const uint8_t below = value(s->base, start, depth + 1);
        uint8_t v = below;
        for (const Toggle& t : s->toggles) {
            bool on = t.operand == 0x80 ? (below & t.flag) != 0 : t.operand == 0x81 ? !(below & t.flag) : t.operand;
            v = on ? uint8_t(v | t.flag) : uint8_t(v & ~t.flag);
        }
        return v;
    }
    uint16_t font(uint16_t istd, uint16_t start, int depth = 0) const {
        const TestStyle* s = find(istd);
        if (!s || depth > 64) return start;
        return s->font >= 0 ? uint16_t(s->font) : font(s->base, start, depth + 1);
    }
};

constexpr uint8_t H = WordStyles::Hidden, D = WordStyles::Deleted, I = WordStyles::Inserted;

// Each style is resolved once and then answered from what was kept: the
// answers must be those of the whole walk, whichever style is asked first.
TEST(WordStyles, KeptAnswersAreThoseOfTheWholeWalk) {
    // A chain with overrides: flags set, cleared, kept and flipped against
    // the styles below, fonts named at some levels; a style whose base lies
    // later in the sheet; a base that is an empty slot or past the sheet.
    const std::vector<TestStyle> overrides = {
        {0, 0xFFF, {{H, 0}}, 4},
        {1, 0, {{D, 1}, {H, 0x81}}},
        {2, 1, {{H, 0x80}, {I, 0x81}}, 5},
        {3, 2, {{D, 0}, {D, 0x81}}},
        {4, 3, {{H, 1}, {H, 0x81}, {I, 0x80}}},
        {5, 9, {{I, 1}}, 6},
        {6, 11, {{H, 0x81}}},
        {9, 12, {{D, 0x81}}},
        {12, 0xFFF, {{H, 1}}, 2},
        {13, 7, {{I, 0x81}}},
        {14, 200, {}, 3},
    };
    // A loop of based-on styles, each flipping a flag, entered at each of its
    // styles and from outside: the walk goes round until 64 styles below.
    const std::vector<TestStyle> loop = {
        {1, 2, {{H, 0x81}}}, {2, 3, {{D, 0x81}}, 7}, {3, 1, {{H, 0x81}, {I, 0x81}}},
        {4, 4, {{I, 0x81}}},  // its own base
        {5, 2, {}},
    };
    // A chain longer than the walk goes: the flags and font of its foot reach
    // the styles up to 64 above it, and no higher.
    std::vector<TestStyle> longChain = {{10, 0xFFF, {{H, 1}, {I, 1}}, 8}};
    for (uint16_t k = 11; k < 80; ++k) longChain.push_back({k, uint16_t(k - 1), {{D, 0x81}}});
    struct {
        const char* name;
        std::vector<TestStyle> styles;
    } cases[] = {{"overrides", overrides}, {"loop", loop}, {"longChain", longChain}};
    for (const auto& c : cases) {
        const Walk walk{c.styles};
        uint16_t last = 0;
        for (const TestStyle& s : c.styles) last = std::max(last, s.istd);
        for (bool word6 : {false, true}) {
            // Paragraph and character styles keep their sprms in different places.
            std::vector<fixtures::Doc::Style> sheet;
            for (const TestStyle& s : c.styles) sheet.push_back({s.istd, s.istd % 2 == 1, s.base, chpx(s, word6)});
            const std::string table = fixtures::styleSheet(sheet, word6, 1);
            const auto sprms = word6 ? textutil::word::Sprms::Word6 : textutil::word::Sprms::Word97;
            // Asked from the first style up, from the last down, and each twice.
            for (bool down : {false, true}) {
                WordStyles styles(table, 0, uint32_t(table.size()), sprms);
                for (int n = 0; n <= last + 2; ++n) {
                    const uint16_t istd = uint16_t(down ? last + 2 - n : n);
                    const std::string where = std::string(c.name) + (word6 ? " word6" : " word97") +
                                              (down ? " down" : " up") + " istd " + std::to_string(istd);
                    for (int twice = 0; twice < 2; ++twice) {
                        EXPECT_EQ(styles.paragraph(istd), walk.value(istd, 0)) << where;
                        EXPECT_EQ(styles.paragraphFont(istd), walk.font(istd, 1)) << where;
                        for (uint8_t below = 0; below <= (H | D | I); ++below)
                            EXPECT_EQ(styles.character(istd, below), walk.value(istd, below)) << where << " " << +below;
                        for (uint16_t font : {uint16_t(0), uint16_t(9), WordStyles::kNoFont})
                            EXPECT_EQ(styles.characterFont(istd, font), walk.font(istd, font)) << where;
                    }
                }
            }
        }
    }
}

}  // namespace
