/*
 * Checks Converter::convert on RTF held in memory, comparing the text it returns with expected
 * UTF-8. Most cases are body fragments that rtf() wraps in a fixed document header and that the
 * parameterized RtfCases suite runs. listed() first puts list tables in front of each body so that
 * list labels can be checked against them. RtfDocuments instead takes complete documents, for code
 * pages and nested tables. Standalone tests cover numbering over many groups, damaged input, data
 * after the document's group and very deep nesting, the last with a time bound.
 */
#include "Converter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using textutil::Converter;

namespace {

// Header shared by every RtfCases body. \ansicpg1252 is set with f0 as the default font. f1 to f6
// each carry an \fcharset, and the Shift-JIS, GBK, Cyrillic, UHC, Big5 and right-to-left cases
// select them by number. f7 and f8 have \fcharset2 for symbol text. The \info title and author
// appear in no expected text, so that group must produce nothing.
std::string rtf(const std::string& body) {
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times;}{\\f1\\fcharset128 MS Mincho;}"
           "{\\f2\\fcharset134 SimSun;}{\\f3\\fcharset204 Arial Cyr;}{\\f4\\fcharset129 Gulim;}"
           "{\\f5\\fcharset136 MingLiU;}{\\f6\\fcharset177 David;}{\\f7\\ftech\\fcharset2 Symbol;}"
           "{\\f8\\fnil\\fcharset2{\\*\\panose 05000000000000000000}Wingdings;}{\\f9\\fmodern Courier New;}}"
           "{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}"
           "{\\info{\\title A title}{\\author Someone}}\n" +
           body + "}";
}

// The size is passed with the pointer, so the whole string, embedded NULs included, reaches the
// converter.
std::string convert(const std::string& s) { return Converter::convert(s.data(), s.size()); }

// name doubles as the gtest parameter name, which must be unique in its suite and made only of
// letters, digits and underscores. text is the exact expected output.
struct Case {
    const char* name;
    std::string body;
    std::string text;
};

// gtest finds this through argument-dependent lookup. Printing only the name keeps failure
// messages from dumping long bodies.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Several instantiations below add cases to this one suite, each naming its tests through the
// lambda after Case::name.
class RtfCases : public ::testing::TestWithParam<Case> {};

TEST_P(RtfCases, GivesText) { EXPECT_EQ(convert(rtf(GetParam().body)), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Rtf, RtfCases,
    ::testing::Values(
        Case{"paragraphs", "One\\par Two\\par\n\\par Four", "One\nTwo\n\nFour\n"},
        Case{"pageAndSectionBreaksEndALine", "a\\page b\\par\\page c\\sect\\sectd d", "a\nb\nc\nd\n"},
        Case{"lineTabAndBackslashNewline", "a\\line b\\tab c\\\nd", "a\nb\tc\nd\n"},
        Case{"sourceLineEndsAreNotText", "a\nb\r\nc", "abc\n"},
        Case{"escapes", "\\{x\\} \\\\ a\\~b\\-c\\_d",
             "{x} \\ a\xC2\xA0"
             "bc\xE2\x80\x91"
             "d\n"},
        Case{"namedSymbols", "\\ldblquote q\\rdblquote \\emdash \\bullet",
             "\xE2\x80\x9Cq\xE2\x80\x9D\xE2\x80\x94\xE2\x80\xA2\n"},
        Case{"hexInAnsiPage", "Caf\\'e9 \\'80", "Caf\xC3\xA9 \xE2\x82\xAC\n"},
        Case{"fontCharsetCyrillic", "{\\f3 \\'cf\\'f0\\'e8}", "\xD0\x9F\xD1\x80\xD0\xB8\n"},
        Case{"shiftJisHexPair", "{\\f1 \\'93\\'fa\\'96\\'7b}", "\xE6\x97\xA5\xE6\x9C\xAC\n"},
        Case{"shiftJisLiteralTrail", "{\\f1 \\'83A}", "\xE3\x82\xA2\n"},
        Case{"gbk", "{\\f2 \\'d6\\'d0}", "\xE4\xB8\xAD\n"}, Case{"uhc", "{\\f4 \\'c7\\'d1}", "\xED\x95\x9C\n"},
        Case{"big5", "{\\f5 \\'a4\\'a4}", "\xE4\xB8\xAD\n"},
        Case{"unicodeWithFallback", "\\u233?t\\uc2\\u26085\\'93\\'fa!", "\xC3\xA9t\xE6\x97\xA5!\n"},
        Case{"unicodeNegative", "\\u-3913?", "\xEF\x82\xB7\n"},
        Case{"surrogatePair", "\\u-10179?\\u-8704?", "\xF0\x9F\x98\x80\n"},
        Case{"loneSurrogate", "\\u-10179?x", "\xEF\xBF\xBDx\n"},
        Case{"ucSkipEndsAtGroup", "{\\uc3\\u233 ab}cd",
             "\xC3\xA9"
             "cd\n"},
        Case{"binSkipsBytes", "a{\\*\\blob\\bin4 }}}}}b", "ab\n"}, Case{"binInBody", "a\\bin3 {{{b", "ab\n"},
        Case{"skippedDestinations",
             "{\\header H}{\\footer F}{\\footnote N}{\\*\\unknown U}{\\pict\\pngblip 0a0b}"
             "{\\annotation C}{\\listtext 1.\\tab}Item",
             "1.\tItem\n"},
        Case{"fieldResultKept",
             "{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}} and "
             "{\\field{\\fldinst PAGE}{\\fldrslt 3}}",
             "link and 3\n"},
        Case{"hiddenAndDeleted", "a{\\v hidden}b{\\deleted gone}c\\v x\\v0 d", "abcd\n"},
        Case{"table",
             "\\trowd\\cellx100\\cellx200\\pard\\intbl a\\cell b\\cell\\row"
             "\\trowd\\pard\\intbl c\\cell \\cell\\row\\pard after\\par",
             "a\tb\nc\t\nafter\n"},
        Case{"multiParagraphCell", "\\trowd\\intbl one\\par two\\cell three\\cell\\row", "one\ntwo\tthree\n"},
        Case{"uprTakesUnicodeTwin", "{\\upr{ansi}{\\*\\ud{\\u20013?}}}", "\xE4\xB8\xAD\n"},
        Case{"textBoxOfDrawingObject", "a{\\*\\do\\dobxcolumn\\dptxbx{\\dptxbxtext\\pard box\\par}\\dpx0}b",
             "abox\nb\n"},
        Case{"textBoxOfShapeReadOnce",
             "a{\\shp{\\*\\shpinst\\shpleft0{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt \\pard in shape\\par}}"
             "{\\shprslt{\\*\\do\\dobxcolumn{\\dptxbxtext\\pard in shape\\par}}}}b",
             "ain shape\nb\n"},
        Case{"textBoxInGroupShape",
             "{\\shpgrp{\\*\\shpinst{\\sp{\\sn x}{\\sv 1}}{\\shp{\\*\\shpinst{\\shptxt one\\par}}}"
             "{\\shp{\\*\\shpinst{\\shptxt two\\par}}}}}",
             "one\ntwo\n"},
        Case{"textBoxRightToLeftInItsCodePage",
             "{\\*\\do\\dobxcolumn{\\dptxbxtext\\pard\\rtlpar{\\rtlch\\f6 \\'f9\\'ec\\'e5\\'ed}\\par}}",
             "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\n"},
        Case{"symbolFieldWingdings", "a{\\field{\\*\\fldinst SYMBOL 253 \\\\f \"Wingdings\"}{\\fldrslt}}b",
             "a\xEF\x83\xBD"
             "b\n"},
        Case{"symbolFieldTakesThePlaceOfItsResult",
             "{\\field{\\*\\fldinst {SYMBOL 176 \\\\f \"Symbol\" \\\\s 12}}{\\fldrslt {\\f7 \\'b0}}}"
             "{\\field{\\*\\fldinst SYMBOL 0xF06D \\\\f Symbol \\\\h}{\\fldrslt}}",
             "\xC2\xB0\xCE\xBC\n"},
        Case{"symbolFieldInDocumentCodePage",
             "{\\field{\\*\\fldinst SYMBOL 233}{\\fldrslt}}{\\field{\\*\\fldinst SYMBOL 8364 \\\\u}{\\fldrslt}}"
             "{\\field{\\*\\fldinst SYMBOL x}{\\fldrslt r}}{\\v{\\field{\\*\\fldinst SYMBOL 65}{\\fldrslt}}}",
             "\xC3\xA9\xE2\x82\xAC"
             "r\n"},
        Case{"starOpensOnlyTheGroupItBegins",
             "a{\n\\*\\unknown U}{\\loch\\b0\\*\\cs7 The quick brown fox}{\\b\\*\\fldinst x} jumps",
             "aThe quick brown fox jumps\n"},
        Case{"nestedTableFallbackSkipped",
             "\\pard\\intbl\\itap1 outer\\cell\\pard\\intbl\\itap2 in1\\nestcell in2\\nestcell"
             "{\\*\\nesttableprops\\trowd\\cellx50\\cellx100\\nestrow}{\\nonesttables in1\\tab in2\\par}"
             "\\pard\\intbl\\itap1 end\\cell\\trowd\\cellx200\\cellx400\\row",
             "outer\tin1\tin2\tend\n"},
        Case{"listOutsideTheListTable",
             "{\\listoverride{\\list\\listtemplateid1{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}"
             "{\\levelnumbers\\'01;}}{\\listname Numbered;}\\listid5}\\listid5\\ls1}Body",
             "Body\n"},
        Case{"pageNumber", "page \\chpgn", "page 1\n"},
        Case{"controlWordDelimiter", "\\b bold\\b0  plain", "bold plain\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Lists as Word and LibreOffice define them: 1 "1." with a lower roman
// level and a legal "1.2.1." level; 2 an outline "1.3.2."; 3 letters from c;
// 4 upper romans; 5 bullets in Symbol, Courier New and Wingdings; 6 a simple
// list from 9; 7 a level without a label above levels followed by a space
// (counting on) and by nothing; 8 a label of characters in the document's
// code page and in Unicode. Overrides 1 to 8 are the lists; 9 starts list 1
// at 5; 10 shows list 4 in lower letters. Headings take list 2 from their
// styles (a character style's list is no paragraph's).
std::vector<Case> listed(std::vector<Case> cases) {
    // In each \leveltext the first byte is the label's length, and the bytes \'00 to \'02 stand
    // for the numbers of levels 0 to 2. \levelnumbers gives their positions, so the legal level's
    // six characters yield "1.2.1.". The bullet levels pick rtf()'s fonts f7, f9 and f8 with \f
    // inside \listlevel.
    const std::string lists =
        "{\\*\\listtable"
        "{\\list{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
        "{\\listlevel\\levelnfc2\\levelnfcn2\\levelstartat1{\\leveltext\\'02\\'01.;}{\\levelnumbers\\'01;}}"
        "{\\listlevel\\levelnfc0\\levellegal1{\\leveltext\\'06\\'00.\\'01.\\'02.;}{\\levelnumbers\\'01\\'03\\'05;}}"
        "{\\listname ;}\\listid1}"
        "{\\list\\listtemplateid-5{\\listlevel\\levelnfc0{\\leveltext\\leveltemplateid3\\'02\\'00.;}{\\levelnumbers\\'"
        "01;}}"
        "{\\listlevel\\levelnfc0{\\leveltext\\'04\\'00.\\'01.;}{\\levelnumbers\\'01\\'03;}}"
        "{\\listlevel\\levelnfc0{\\leveltext\\'06\\'00.\\'01.\\'02.;}{\\levelnumbers\\'01\\'03\\'05;}}\\listid2}"
        "{\\list{\\listlevel\\levelnfc4\\levelstartat3{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}\\listid3}"
        "{\\list{\\listlevel\\levelnfc1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}\\listid4}"
        "{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}{\\levelnumbers;}\\f7\\fi-360}"
        "{\\listlevel\\levelnfc23{\\leveltext\\'01o;}{\\levelnumbers;}\\f9}"
        "{\\listlevel\\levelnfc23{\\leveltext\\'01\\'a7;}{\\levelnumbers;}\\f8}\\listid5}"
        "{\\list\\listsimple1{\\listlevel\\levelnfc0\\levelstartat9{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
        "\\listid6}"
        "{\\list{\\listlevel\\levelnfc255{\\leveltext\\'00;}{\\levelnumbers;}}"
        "{\\listlevel\\levelnfc0\\levelfollow1\\levelnorestart1{\\leveltext\\'02\\'01);}{\\levelnumbers\\'01;}}"
        "{\\listlevel\\levelnfc0\\levelfollow2{\\leveltext\\'02\\'02];}{\\levelnumbers\\'01;}}\\listid7}"
        "{\\list{\\listlevel\\levelnfc0{\\leveltext\\'03\\u8470 ?\\'00\\'a7;}{\\levelnumbers\\'02;}}\\listid8}}\n"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}{\\listoverride\\listid2\\ls2}"
        "{\\listoverride\\listid3\\ls3}{\\listoverride\\listid4\\ls4}{\\listoverride\\listid5\\ls5}"
        "{\\listoverride\\listid6\\ls6}{\\listoverride\\listid7\\ls7}{\\listoverride\\listid8\\ls8}"
        "{\\listoverride\\listid1\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat5}\\ls9}"
        "{\\listoverride\\listid4\\listoverridecount1{\\lfolevel\\listoverrideformat"
        "{\\listlevel\\levelnfc4{\\leveltext\\'02\\'00);}{\\levelnumbers\\'01;}}}\\ls10}}\n"
        "{\\stylesheet{\\s1\\ls2\\outlinelevel0 heading 1;}{\\s2\\ls2\\ilvl1 heading 2;}{\\*\\cs3\\ls5 x;}}\n";
    // The tables come before each body, so every \lsN in a case refers to a definition already
    // read. An expected line is the label, a tab, then the text, with one leading tab per level.
    // In nestedRomanLevelRestarts, a is 1., b and c at \ilvl1 are i. and ii., d returns to 2., and
    // e restarts at i. because level 0 advanced in between.
    for (Case& c : cases) c.body = lists + c.body;
    return cases;
}

// Labels made from the list table, where the writer gave none.
INSTANTIATE_TEST_SUITE_P(
    RtfListTable, RtfCases,
    ::testing::ValuesIn(listed(
        {Case{"decimalRunsOverParagraphs", "\\pard\\ls1 one\\par two\\par", "1.\tone\n2.\ttwo\n"},
         Case{"nestedRomanLevelRestarts",
              "\\pard\\ls1 a\\par\\pard\\ls1\\ilvl1 b\\par c\\par\\pard\\ls1 d\\par\\pard\\ls1\\ilvl1 e\\par",
              "1.\ta\n\ti.\tb\n\tii.\tc\n2.\td\n\ti.\te\n"},
         Case{"legalLevelShowsLevelsAboveInDecimal",
              "\\pard\\ls1 a\\par\\pard\\ls1\\ilvl1 b\\par c\\par\\pard\\ls1\\ilvl2 d\\par",
              "1.\ta\n\ti.\tb\n\tii.\tc\n\t\t1.2.1.\td\n"},
         Case{"lettersFromAStartValue", "\\pard\\ls3 a\\par b\\par", "c.\ta\nd.\tb\n"},
         Case{"romans", "\\pard\\ls4 a\\par b\\par c\\par d\\par", "I.\ta\nII.\tb\nIII.\tc\nIV.\td\n"},
         Case{"nestedBulletsInSymbolFonts", "\\pard\\ls5 a\\par\\pard\\ls5\\ilvl1 b\\par\\pard\\ls5\\ilvl2 c\\par",
              "\xE2\x80\xA2\ta\n\to\tb\n\t\t\xE2\x96\xAA\tc\n"},
         Case{"simpleListFromNineToEleven", "\\pard\\ls6 a\\par b\\par\\pard\\ls6\\ilvl3 c\\par",
              "9.\ta\n10.\tb\n11.\tc\n"},
         Case{"levelTemplateWithTheLevelsAbove",
              "\\pard\\ls2 a\\par\\pard\\ls2\\ilvl1 b\\par c\\par d\\par\\pard\\ls2\\ilvl2 e\\par f\\par"
              "\\pard\\ls2 g\\par\\pard\\ls2\\ilvl1 h\\par",
              "1.\ta\n\t1.1.\tb\n\t1.2.\tc\n\t1.3.\td\n\t\t1.3.1.\te\n\t\t1.3.2.\tf\n2.\tg\n\t2.1.\th\n"},
         Case{"noneLevelAndWhatFollowsLabels",
              "\\pard\\ls7 head\\par\\pard\\ls7\\ilvl1 a\\par\\pard\\ls7 mid\\par\\pard\\ls7\\ilvl1 b\\par"
              "\\pard\\ls7\\ilvl2 c\\par",
              "head\n\t1) a\nmid\n\t2) b\n\t\t1]c\n"},
         Case{"continuedAcrossAnInterruption", "\\pard\\ls1 a\\par\\pard plain\\par\\pard\\ls1 b\\par",
              "1.\ta\nplain\n2.\tb\n"},
         Case{"startOverrideThenTheListCountsOn", "\\pard\\ls1 a\\par\\pard\\ls9 b\\par c\\par\\pard\\ls1 d\\par",
              "1.\ta\n5.\tb\n6.\tc\n7.\td\n"},
         Case{"formatOverride", "\\pard\\ls10 a\\par b\\par", "a)\ta\nb)\tb\n"},
         Case{"numberedHeadingsFromTheirStyles",
              "\\pard\\s1 Intro\\par\\pard\\s2 Scope\\par\\pard\\s1 Next\\par\\pard\\s1\\ls0 Unnumbered\\par",
              "1.\tIntro\n\t1.1.\tScope\n2.\tNext\nUnnumbered\n"},
         Case{"labelInTheCodePageAndUnicode", "\\pard\\ls8 a\\par",
              "\xE2\x84\x96"
              "1\xC2\xA7\ta\n"},
         Case{"emptyItemShowsItsLabel", "\\pard\\ls1 a\\par\\par b\\par", "1.\ta\n2.\t\n3.\tb\n"},
         Case{"missingDefinitionShowsNothing", "\\pard\\ls1 a\\par\\pard\\ls42\\ilvl2 x\\par", "1.\ta\nx\n"},
         Case{"fieldStartsAnItem", "\\pard\\ls1 {\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}} text\\par",
              "1.\tlink text\n"},
         Case{"textBoxInAnItemIsNotAnItem", "\\pard\\ls1 {\\shp{\\*\\shpinst{\\shptxt in box\\par}}}item\\par",
              "in box\n1.\titem\n"}})),
    [](const auto& info) { return std::string(info.param.name); });

// The writer's own labels, {\listtext …} and {\pntext …}: printed once, as
// written, after the tabs of their level, and counted in their list.
INSTANTIATE_TEST_SUITE_P(
    RtfWritersLabels, RtfCases,
    ::testing::ValuesIn(listed(
        {Case{"countedInItsList", "{\\listtext 7)\\tab}\\pard\\ls1 a\\par\\pard\\ls1 b\\par", "7)\ta\n2.\tb\n"},
         // Word and LibreOffice write the label before the paragraph's level.
         Case{"nestedLevelGetsItsTabs", "{\\listtext\\pard\\plain 1.1.\\tab}\\pard\\plain\\ls2\\ilvl1 a\\par",
              "\t1.1.\ta\n"},
         // LibreOffice writes a space before the label, TextEdit a tab.
         Case{"blanksBeforeTheLabelAreItsIndent",
              "{\\listtext\\pard\\plain  i.\\tab}\\ilvl1\\ls1 a\\par\\pard\\ls1\\ilvl1 {\\listtext\t\\uc0 ii.\t}b\\\n"
              "\\pard\\ls1 {\\listtext\\tab 2.\\tab}c\\par",
              "\ti.\ta\n\tii.\tb\n2.\tc\n"},
         Case{"bulletsInSymbolFonts",
              "{\\listtext\\pard\\plain\\f7 \\'b7\\tab}\\pard\\ls5 a\\par{\\listtext\\f8 \\'a7\\tab}\\pard\\ls5\\ilvl1 "
              "b\\par"
              "{\\listtext\\f8 v\\tab}\\pard\\ls5 c\\par{\\listtext \\u-3913 ?\\tab}\\pard\\ls5 d\\par",
              "\xE2\x80\xA2\ta\n\t\xE2\x96\xAA\tb\n\xE2\x9D\x96\tc\n\xE2\x80\xA2\td\n"},
         Case{"labelledOnce",
              "{\\listtext 1.\\tab}{\\pntext 1.\\tab}\\pard\\ls1 a\\par"
              "\\pard{\\pntext\\f7 \\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf7{\\pntxtb \\'b7}}b\\par"
              "\\pard\\ls1 c{\\listtext 9.\\tab}d\\par",
              "1.\ta\n\xE2\x80\xA2\tb\n2.\tcd\n"},
         Case{"emptyLabelIsNoLabel", "{\\listtext\\pard\\plain }\\ls1 a\\par\\pard\\ls1 b\\par", "a\n2.\tb\n"},
         Case{"labelOfAnEmptyItem", "{\\listtext 2.\\tab}\\pard\\ls1\\par", "2.\t\n"}})),
    [](const auto& info) { return std::string(info.param.name); });

// The older numbering of {\*\pn …}, where no {\pntext …} stands.
INSTANTIATE_TEST_SUITE_P(
    RtfParagraphNumbering, RtfCases,
    ::testing::ValuesIn(listed(
        {Case{"bulletInSymbolFont", "\\pard{\\*\\pn\\pnlvlblt\\pnf7{\\pntxtb \\'b7}}a\\par b\\par",
              "\xE2\x80\xA2\ta\n\xE2\x80\xA2\tb\n"},
         Case{"numberingRunsOn",
              "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}a\\par b\\par\\pard{\\*\\pn\\pnlvlcont}cont\\par"
              "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}c\\par\\pard plain\\par"
              "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}d\\par",
              "1.\ta\n2.\tb\ncont\n3.\tc\nplain\n4.\td\n"},
         Case{"otherNumberingStartsAgain",
              "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}a\\par"
              "\\pard{\\*\\pn\\pnlvlbody\\pnucltr\\pnstart3{\\pntxtb (}{\\pntxta )}}b\\par c\\par",
              "1.\ta\n(C)\tb\n(D)\tc\n"},
         // Bullets between numbered paragraphs leave the numbers running.
         Case{"bulletsTakeNoNumber",
              "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}a\\par\\pard{\\*\\pn\\pnlvlblt\\pnf7{\\pntxtb \\'b7}}b\\par"
              "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}c\\par\\pard{\\*\\pn\\pnlvlblt\\pnf7{\\pntxtb \\'b7}}d\\par"
              "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}e\\par",
              "1.\ta\n\xE2\x80\xA2\tb\n2.\tc\n\xE2\x80\xA2\td\n3.\te\n"},
         Case{"outlineLevels",
              "\\pard{\\*\\pn\\pnlvl1\\pnucrm{\\pntxta .}}A\\par\\pard{\\*\\pn\\pnlvl2\\pnlcltr{\\pntxta )}}a\\par "
              "b\\par"
              "\\pard{\\*\\pn\\pnlvl1\\pnucrm{\\pntxta .}}B\\par\\pard{\\*\\pn\\pnlvl2\\pnlcltr{\\pntxta )}}c\\par",
              "I.\tA\n\ta)\ta\n\tb)\tb\nII.\tB\n\ta)\tc\n"}})),
    [](const auto& info) { return std::string(info.param.name); });

// Equal {\\*\\pn} groups are one definition wherever they stand, so that a
// long document alternating two keeps its labels; distinct ones past the
// most any document has give none, and their text stays.
TEST(RtfReader, ParagraphNumberingOverManyGroups) {
    // The size check comes first, so compare is never given a start position before the beginning
    // of text.
    const auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    const std::string number = "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}n\\par";
    const std::string bullet = "\\pard{\\*\\pn\\pnlvlblt{\\pntxtb -}}b\\par";
    std::string alternating;
    // 33000 pairs make 66000 \pn groups but only two distinct definitions, so numbering keeps
    // counting and the last numbered paragraph is 33000.
    for (int i = 0; i < 33000; ++i) alternating += number + bullet;
    const std::string text = convert("{\\rtf1 " + alternating + "}");
    // On failure, prints only the last 40 characters of output that runs to hundreds of kilobytes.
    EXPECT_TRUE(endsWith(text, "\n33000.\tn\n-\tb\n")) << text.substr(text.size() > 40 ? text.size() - 40 : 0);

    std::string distinct;
    // Every group differs in \pnstart, giving 70000 distinct definitions. With no \pntxta the
    // labels have no dot, so the first three read "1", "2" and "3".
    for (int i = 1; i <= 70000; ++i)
        distinct += "\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart" + std::to_string(i) + "}x\\par";
    const std::string limited = convert("{\\rtf1 " + distinct + "}");
    EXPECT_EQ(limited.compare(0, 12, "1\tx\n2\tx\n3\tx\n"), 0);
    // The last paragraphs lie past the limit on definitions and keep their text x with no label.
    EXPECT_TRUE(endsWith(limited, "\nx\nx\n"));
}

TEST(RtfReader, MacAndUnknownCodePagesStillDecode) {
    // Both lines expect the character that \'e9 gives under Windows-1252 in hexInAnsiPage. \mac
    // alone must choose a Mac page in which byte 8E is that character. An unknown \ansicpg must
    // decode the byte as 1252 does.
    EXPECT_EQ(convert("{\\rtf1\\mac \\'8e}"), "\xC3\xA9\n");
    EXPECT_EQ(convert("{\\rtf1\\ansi\\ansicpg99999 \\'e9}"), "\xC3\xA9\n");
}

// Malformed input ends cleanly with whatever text it held.
TEST(RtfReader, DamagedInputEndsCleanly) {
    // Each input stops early: no closing brace, a lone backslash, a hex escape with one digit (the
    // digit is kept as text), and a \bin count past the end.
    EXPECT_EQ(convert("{\\rtf1 abc"), "abc\n");
    EXPECT_EQ(convert("{\\rtf1 x\\"), "x\n");
    EXPECT_EQ(convert("{\\rtf1 x\\'4"), "x4\n");
    EXPECT_EQ(convert("{\\rtf1 x\\bin999999999"), "x\n");
    EXPECT_EQ(convert("{\\rtf1 x\\u99999999999999999999 y"), "x\xEF\xBF\xBD\n");
    EXPECT_EQ(convert("{\\rtf1 {\\uc2147483647\\u65 abc}d}"), "Ad\n");
}

// The document is its outermost group: stray braces and text after it are not read.
TEST(RtfReader, NothingAfterTheDocumentsGroup) {
    // Everything after the brace that closes the first group is ignored, whether extra braces,
    // trailing lines or a second document.
    EXPECT_EQ(convert("{\\rtf1 a}}}}b}"), "a\n");
    EXPECT_EQ(convert("{\\rtf1 {\\b a}\\par}\r\ntrailing text\r\n"), "a\n");
    EXPECT_EQ(convert("{\\rtf1 one}{\\rtf1 two}"), "one\n");
}

// The five-second limit covers converting two million braces, and the word inside every level must
// still come out.
TEST(RtfReader, DeepNestingIsQuickAndKeepsText) {
    std::string deep = "{\\rtf1 ";
    for (int i = 0; i < 1000000; ++i) deep += '{';
    deep += "deep";
    for (int i = 0; i < 1000000; ++i) deep += '}';
    deep += " end}";
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(convert(deep), "deep end\n");
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    // Unbalanced: a million opens and no closes.
    EXPECT_EQ(convert("{\\rtf1 " + std::string(1000000, '{') + "x"), "x\n");
}

TEST(RtfReader, SkippedDestinationDeepInsideStaysSkipped) {
    // All 5000 inner groups belong to the \* destination. "hidden" must stay out, and b counts as
    // text only once every one of them has closed.
    std::string s = "{\\rtf1 a{\\*\\secret " + std::string(5000, '{') + "hidden" + std::string(5000, '}') + "}b}";
    EXPECT_EQ(convert(s), "ab\n");
}

// Whole documents: code pages other than the fixture's, and nested tables.
class RtfDocuments : public ::testing::TestWithParam<Case> {};

// Bodies here are complete documents and are not passed through rtf().
TEST_P(RtfDocuments, GiveText) { EXPECT_EQ(convert(GetParam().body), GetParam().text); }

// A Japanese document as Word writes it: Latin fonts of charset 0, a Shift-JIS
// font for the double-byte runs, and fonts that name no charset.
std::string cjk(const std::string& ansicpg, const std::string& body) {
    // f0 declares charset 0, f1 charset 128, and f2 names none, so bytes under f2 decode in the
    // \ansicpg page passed in.
    return "{\\rtf1\\ansi\\ansicpg" + ansicpg +
           "\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}{\\f1\\fmodern\\fcharset128 MS Mincho;}"
           "{\\f2\\fnil Plain;}}\n" +
           body + "}";
}

// In charsetZeroUnderCyrillicPage, the same byte E9 must give two different characters. Under f0,
// charset 0 reads it as Windows-1252; under f1, which has no charset, it is read in the document's
// 1251. In wordDoubleByteRuns, byte pairs take the Shift-JIS font from \dbch\af1 while \f stays at
// 0.
INSTANTIATE_TEST_SUITE_P(
    RtfCodePages, RtfDocuments,
    ::testing::Values(
        Case{"macJapanese", "{\\rtf1\\mac\\ansicpg10001 \\'83\\'56\\'83\\'93\\'83\\'5a\\'83\\'54 \\'83A}",
             "\xE3\x82\xB7\xE3\x83\xB3\xE3\x82\xBB\xE3\x82\xB5 \xE3\x82\xA2\n"},
        Case{"macJapaneseFontCharset",
             "{\\rtf1\\mac{\\fonttbl{\\f0\\fcharset77 Times;}{\\f1\\fcharset78 Osaka;}}"
             "\\f0 \\'8e {\\f1 \\'83\\'56}}",
             "\xC3\xA9 \xE3\x82\xB7\n"},
        // Apple's own single bytes, the JIS wave dash, and ASCII kept as ASCII.
        Case{"macJapaneseSingleBytes", "{\\rtf1\\mac\\ansicpg10001 \\'fd\\'fe\\'ff\\'a0\\'80\\'81\\'60\\'5c\\'b1}",
             "\xC2\xA9\xE2\x84\xA2\xE2\x80\xA6\xC2\xA0\\\xE3\x80\x9C\\\xEF\xBD\xB1\n"},
        Case{"macChineseAndKorean",
             "{\\rtf1\\mac{\\fonttbl{\\f0\\fcharset81 Apple LiSung;}{\\f1\\fcharset79 AppleMyungjo;}"
             "{\\f2\\fcharset80 STSong;}}{\\f0 \\'a4\\'a4\\'fd}{\\f1 \\'c7\\'d1\\'81}{\\f2 \\'d6\\'d0\\'80}}",
             "\xE4\xB8\xAD\xC2\xA9\xED\x95\x9C\xE2\x82\xA9\xE4\xB8\xAD\xC3\xBC\n"},
        Case{"macCodePagesByNumber", "{\\rtf1\\mac\\ansicpg10002 \\'a4\\'a4{\\*\\x}}", "\xE4\xB8\xAD\n"},
        Case{"macKoreanAndSimplifiedByNumber", "{\\rtf1\\mac\\ansicpg10003 \\'c7\\'d1\\par\\ansicpg10008 \\'d6\\'d0}",
             "\xED\x95\x9C\n\xE4\xB8\xAD\n"},
        // \fcharset0 is Windows-1252 whatever the document's page; a font
        // without \fcharset keeps the document's page.
        Case{"charsetZeroUnderShiftJis", cjk("932", "{\\f0 \\'a9 \\'93q\\'94\\'a0x}{\\f1 \\'82\\'a0}{\\f2 \\'82\\'a2}"),
             "\xC2\xA9 \xE2\x80\x9Cq\xE2\x80\x9D\xC2\xA0x\xE3\x81\x82\xE3\x81\x84\n"},
        Case{"charsetZeroUnderGbk", cjk("936", "\\'93q\\'94{\\f2 \\'d6\\'d0}"),
             "\xE2\x80\x9Cq\xE2\x80\x9D\xE4\xB8\xAD\n"},
        Case{"charsetZeroUnderUhc", cjk("949", "\\'a9{\\f2 \\'c7\\'d1}"), "\xC2\xA9\xED\x95\x9C\n"},
        Case{"charsetZeroUnderBig5", cjk("950", "\\'a0\\'93{\\f2 \\'a4\\'a4}"), "\xC2\xA0\xE2\x80\x9C\xE4\xB8\xAD\n"},
        Case{"charsetZeroUnderCyrillicPage",
             "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1 Arial;}}"
             "\\f0 \\'e9{\\f1 \\'e9}}",
             "\xC3\xA9\xD0\xB9\n"},
        // Word's runs: double-byte text under \dbch\afN with \f left at the
        // Latin font, high Latin bytes marked \hich, and the \af of \rtlch
        // naming no double-byte font.
        Case{"wordDoubleByteRuns",
             cjk("932",
                 "\\pard\\plain\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\loch\\af0\\hich\\af0\\dbch\\af1 "
                 "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\'83\\'65\\'83\\'58}"
                 "{\\hich\\af0\\dbch\\af1\\loch\\f0 Test }{\\hich\\f0 \\'93\\loch\\f0 q\\hich\\f0 \\'94}"
                 "{\\'82\\'a0}\\par\\pard\\plain \\'93x\\'94"),
             "\xE3\x83\x86\xE3\x82\xB9Test \xE2\x80\x9Cq\xE2\x80\x9D\xE3\x81\x82\n\xE2\x80\x9Cx\xE2\x80\x9D\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A heading, then a table whose first cell holds a nested table of names.
std::string nested(const std::string& nestedRows) {
    // An outer row of two cells. nestedRows goes into the first cell after "Judges:", and "Second"
    // fills the second, so each expected line is the nested cells joined by tabs, then "\tSecond".
    // The outer row ends at the \row inside the last group.
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times;}}\\pard\\plain\\qc Ruling\\par\n"
           "\\trowd\\cellx4000\\cellx8000\\pard\\plain\\intbl\\itap1 Judges:\\par\n" +
           nestedRows +
           "\\pard\\plain\\intbl\\itap1 \\cell Second\\cell\n"
           "\\pard\\plain\\intbl\\itap1 {\\trowd\\cellx4000\\cellx8000\\row}\\pard\\plain After\\par}";
}

// In nestedTableEndsItsCell, the empty \nestcell gives an empty field ("Carol\t\tSecond"), and the
// \nonesttables copy of Carol is not repeated. In nestedRowEndsItsLastCell, \nestrow ends Bob's
// cell without a \nestcell.
INSTANTIATE_TEST_SUITE_P(
    RtfNestedTables, RtfDocuments,
    ::testing::Values(
        Case{"nestedTableEndsItsCell",
             nested("\\pard\\plain\\intbl\\itap2 {Alice\\nestcell}{Bob\\nestcell}\\pard\\plain\\intbl\\itap2 "
                    "{\\*\\nesttableprops\\trowd\\cellx2000\\cellx4000\\nestrow}{\\nonesttables\\par}\n"
                    "\\pard\\plain\\intbl\\itap2 {Carol\\nestcell}{\\nestcell}\\pard\\plain\\intbl\\itap2 "
                    "{\\*\\nesttableprops\\trowd\\cellx2000\\cellx4000\\nestrow}{\\nonesttables Carol\\par}\n"),
             "Ruling\nJudges:\nAlice\tBob\tCarol\t\tSecond\nAfter\n"},
        Case{"nestedCellsInTheRowDefinition",
             nested("{\\*\\nesttableprops\\trowd\\cellx2000\\cellx4000\\cellx6000\\pard\\plain\\intbl\\itap2 "
                    "Alice\\nestcell Bob\\nestcell Carol\\nestcell\\nestrow}{\\nonesttables Alice Bob Carol\\par}\n"),
             "Ruling\nJudges:\nAlice\tBob\tCarol\tSecond\nAfter\n"},
        Case{"nestedRowEndsItsLastCell",
             nested("\\pard\\plain\\intbl\\itap2 Alice\\nestcell Bob{\\*\\nesttableprops\\trowd\\cellx2000\\nestrow}"
                    "Carol\\nestcell{\\*\\nesttableprops\\trowd\\cellx2000\\nestrow}\n"),
             "Ruling\nJudges:\nAlice\tBob\tCarol\tSecond\nAfter\n"},
        Case{"nestedTableThenTextInItsCell",
             nested("\\pard\\plain\\intbl\\itap2 Alice\\nestcell{\\*\\nesttableprops\\trowd\\cellx2000\\nestrow}"
                    "{\\nonesttables\\par}\\pard\\plain\\intbl\\itap1 signed\\par\n"),
             "Ruling\nJudges:\nAlice\tsigned\tSecond\nAfter\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
