// List labels in the markup formats: .docx (and Word 2003 XML), .odt, HTML
// and web archives. Each list item's paragraph starts with its label as
// the document shows it.
#include "Converter.h"
#include "ListNumbering.h"

#include "Fixtures.h"

#include <gtest/gtest.h>

using textutil::Converter;

namespace {

std::string convert(const std::string& s) { return Converter::convert(s.data(), s.size(), {}); }

const std::string kBullet = "\xE2\x80\xA2";      // •
const std::string kWhite = "\xE2\x97\xA6";       // ◦
const std::string kSquare = "\xE2\x96\xAA";      // ▪
const std::string kSymbolDot = "\xEF\x82\xB7";   // U+F0B7: Symbol's bullet, as Word stores it
const std::string kWingSquare = "\xEF\x82\xA7";  // U+F0A7: Wingdings' small square

// --- .docx -----------------------------------------------------------------

const std::string kW = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

// A level of an abstract numbering: its format, text and start, and more properties.
std::string lvl(int ilvl, const std::string& format, const std::string& text, int start = 1,
                const std::string& more = "") {
    return "<w:lvl w:ilvl=\"" + std::to_string(ilvl) + "\"><w:start w:val=\"" + std::to_string(start) +
           "\"/><w:numFmt w:val=\"" + format + "\"/><w:lvlText w:val=\"" + text + "\"/>" + more +
           "<w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr></w:lvl>";
}
std::string abstractNum(int id, const std::string& levels) {
    return "<w:abstractNum w:abstractNumId=\"" + std::to_string(id) +
           "\"><w:multiLevelType w:val=\"hybridMultilevel\"/>" + levels + "</w:abstractNum>";
}
std::string num(int id, int abstractId, const std::string& overrides = "") {
    return "<w:num w:numId=\"" + std::to_string(id) + "\"><w:abstractNumId w:val=\"" + std::to_string(abstractId) +
           "\"/>" + overrides + "</w:num>";
}
std::string startOverride(int ilvl, int start) {
    return "<w:lvlOverride w:ilvl=\"" + std::to_string(ilvl) + "\"><w:startOverride w:val=\"" + std::to_string(start) +
           "\"/></w:lvlOverride>";
}
// A paragraph in a list (numId < 0: none given), a style, or both.
std::string item(const std::string& text, int numId, int ilvl = -1, const std::string& style = "") {
    std::string pPr;
    if (!style.empty()) pPr += "<w:pStyle w:val=\"" + style + "\"/>";
    if (numId >= 0 || ilvl >= 0) {
        pPr += "<w:numPr>";
        if (ilvl >= 0) pPr += "<w:ilvl w:val=\"" + std::to_string(ilvl) + "\"/>";
        if (numId >= 0) pPr += "<w:numId w:val=\"" + std::to_string(numId) + "\"/>";
        pPr += "</w:numPr>";
    }
    return "<w:p><w:pPr>" + pPr + "<w:spacing w:after=\"0\"/></w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}
std::string styleWithList(const std::string& id, int numId, int ilvl = -1, const std::string& basedOn = "") {
    return "<w:style w:type=\"paragraph\" w:styleId=\"" + id + "\"><w:name w:val=\"" + id + "\"/>" +
           (basedOn.empty() ? "" : "<w:basedOn w:val=\"" + basedOn + "\"/>") + "<w:pPr><w:numPr>" +
           (ilvl >= 0 ? "<w:ilvl w:val=\"" + std::to_string(ilvl) + "\"/>" : "") +
           (numId >= 0 ? "<w:numId w:val=\"" + std::to_string(numId) + "\"/>" : "") +
           "</w:numPr><w:outlineLvl w:val=\"0\"/></w:pPr><w:rPr><w:b/></w:rPr></w:style>";
}

// A .docx with its numbering and styles parts under their usual names.
std::string docx(const std::string& numbering, const std::string& body, const std::string& styles = "") {
    return fixtures::docxWithLists(body, numbering, styles);
}

const std::string kDecimal = abstractNum(0, lvl(0, "decimal", "%1."));

TEST(DocxLists, LabelsByFormatLevelAndStart) {
    const std::string outline =
        abstractNum(0, lvl(0, "decimal", "%1.") + lvl(1, "decimal", "%1.%2.") + lvl(2, "decimal", "%1.%2.%3.") +
                           lvl(3, "lowerRoman", "(%4)", 1, "<w:suff w:val=\"space\"/>") +
                           lvl(4, "upperLetter", "%5", 1, "<w:suff w:val=\"nothing\"/>"));
    const std::string bullets = abstractNum(
        0,
        lvl(0, "bullet", kSymbolDot, 1, "<w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"/></w:rPr>") +
            lvl(1, "bullet", "o", 1, "<w:rPr><w:rFonts w:ascii=\"Courier New\"/></w:rPr>") +
            lvl(2, "bullet", kWingSquare, 1, "<w:rPr><w:rFonts w:ascii=\"Wingdings\" w:hAnsi=\"Wingdings\"/></w:rPr>"));
    struct {
        const char* name;
        std::string numbering, body, text;
    } cases[] = {
        {"decimal", kDecimal + num(1, 0), item("one", 1, 0) + item("two", 1, 0), "1.\tone\n2.\ttwo\n"},
        {"lettersFromAStart", abstractNum(0, lvl(0, "lowerLetter", "%1)", 3)) + num(1, 0),
         item("Charlie", 1, 0) + item("Delta", 1, 0), "c)\tCharlie\nd)\tDelta\n"},
        {"upperRoman", abstractNum(0, lvl(0, "upperRoman", "%1.", 4)) + num(1, 0), item("four", 1, 0), "IV.\tfour\n"},
        // Word repeats a letter past z.
        {"wordLetters", abstractNum(0, lvl(0, "upperLetter", "%1.", 27)) + num(1, 0), item("x", 1, 0), "AA.\tx\n"},
        {"nineToEleven", abstractNum(0, lvl(0, "decimal", "%1.", 9)) + num(1, 0),
         item("nine", 1, 0) + item("ten", 1, 0) + item("eleven", 1, 0), "9.\tnine\n10.\tten\n11.\televen\n"},
        {"nestedRomanRestarts", abstractNum(0, lvl(0, "decimal", "%1.") + lvl(1, "lowerRoman", "%2.")) + num(1, 0),
         item("a", 1, 0) + item("b", 1, 1) + item("c", 1, 1) + item("d", 1, 0) + item("e", 1, 1),
         "1.\ta\n\ti.\tb\n\tii.\tc\n2.\td\n\ti.\te\n"},
        {"levelTemplateAndFollows", outline + num(1, 0),
         item("1", 1, 0) + item("1.1", 1, 1) + item("1.2", 1, 1) + item("1.3", 1, 1) + item("1.3.1", 1, 2) +
             item("1.3.2", 1, 2) + item("iv", 1, 3) + item("E", 1, 4),
         "1.\t1\n\t1.1.\t1.1\n\t1.2.\t1.2\n\t1.3.\t1.3\n\t\t1.3.1.\t1.3.1\n\t\t1.3.2.\t1.3.2\n\t\t\t(i) iv\n"
         "\t\t\t\tAE\n"},
        {"nestedBullets", bullets + num(1, 0),
         item("top", 1, 0) + item("middle", 1, 1) + item("deep", 1, 2) + item("top again", 1, 0),
         kBullet + "\ttop\n\to\tmiddle\n\t\t" + kSquare + "\tdeep\n" + kBullet + "\ttop again\n"},
        // A level that never restarts; numbers of the levels above in decimal.
        {"noRestartAndLegal",
         abstractNum(0, lvl(0, "upperRoman", "%1.") +
                            lvl(1, "lowerLetter", "%1.%2", 1, "<w:lvlRestart w:val=\"0\"/><w:isLgl/>")) +
             num(1, 0),
         item("I", 1, 0) + item("a", 1, 1) + item("II", 1, 0) + item("b", 1, 1),
         "I.\tI\n\t1.a\ta\nII.\tII\n\t2.b\tb\n"},
        // A level with no number, an empty, blank or hidden text or no level at all shows nothing.
        {"noLabel",
         abstractNum(0, lvl(0, "none", "") + lvl(1, "decimal", "") + lvl(2, "bullet", "") + lvl(3, "bullet", " ") +
                            lvl(4, "decimal", " \xC2\xA0") +
                            lvl(6, "decimal", "%7.", 1, "<w:rPr><w:vanish/></w:rPr>")) +
             num(1, 0),
         item("none", 1, 0) + item("empty", 1, 1) + item("bullet", 1, 2) + item("blank bullet", 1, 3) +
             item("blank text", 1, 4) + item("undefined", 1, 5) + item("hidden", 1, 6),
         "none\nempty\nbullet\nblank bullet\nblank text\nundefined\nhidden\n"},
        {"unknownListOrNone", kDecimal + num(1, 0), item("zero", 0, 0) + item("missing", 7, 0) + item("one", 1),
         "zero\nmissing\n1.\tone\n"},
        // The label comes before everything in its paragraph, empty ones and tables included.
        {"emptyItemAndTable", kDecimal + num(1, 0),
         "<w:p><w:pPr><w:numPr><w:numId w:val=\"1\"/></w:numPr></w:pPr></w:p>"
         "<w:tbl><w:tr><w:tc><w:p><w:pPr><w:numPr><w:numId w:val=\"1\"/></w:numPr></w:pPr><w:r><w:t>cell</w:t>"
         "</w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>x</w:t></w:r></w:p></w:tc></w:tr></w:tbl>",
         "1.\t\n2.\tcell\tx\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(convert(docx(c.numbering, c.body)), c.text) << c.name;
}

// A file of a few kilobytes whose level template names its number thousands
// of times, counting in Word's letters from near the largest value drawn in
// letters, gives a short label to every paragraph.
TEST(DocxLists, CraftedTemplateMakesShortLabels) {
    std::string manyNumbers, body;
    for (int i = 0; i < 5000; ++i) manyNumbers += "%1";
    for (int i = 0; i < 20; ++i) body += item("x", 1);
    const std::string file = docx(abstractNum(0, lvl(0, "lowerLetter", manyNumbers, 99990)) + num(1, 0), body);
    ASSERT_LT(file.size(), 4000u);
    const std::string text = convert(file);
    EXPECT_LT(text.size(), 20 * (textutil::kMostLabelBytes + 3));
    std::string expected;
    for (size_t i = 0; i < textutil::kMostLabelPieces; ++i) expected += "99990";
    EXPECT_EQ(text.substr(0, text.find('\n')), expected + "\tx");
}

// Lists of one definition count on together across interruptions; one that
// sets its own start begins again where it is first used.
TEST(DocxLists, ContinuedAndRestartedLists) {
    const std::string numbering = kDecimal + num(1, 0) + num(2, 0) + num(3, 0, startOverride(0, 1)) +
                                  num(4, 0, startOverride(0, 10)) + abstractNum(5, lvl(0, "decimal", "%1)")) +
                                  num(6, 5);
    const std::string body = item("a", 1) + item("b", 1) + item("plain", -1) + item("c", 2) + item("other", 6) +
                             item("d", 1) + item("restart", 3) + item("e", 3) + item("f", 1) + item("ten", 4) +
                             item("g", 2);
    EXPECT_EQ(convert(docx(numbering, body)),
              "1.\ta\n2.\tb\nplain\n3.\tc\n1)\tother\n4.\td\n1.\trestart\n2.\te\n3.\tf\n10.\tten\n11.\tg\n");
}

// A paragraph's list and level may come from its style and the styles that
// style is based on: numbered headings, list styles and numbering styles.
TEST(DocxLists, NumberingFromStyles) {
    const std::string headings =
        abstractNum(0, lvl(0, "decimal", "%1.", 1, "<w:pStyle w:val=\"Heading1\"/>") +
                           lvl(1, "decimal", "%1.%2.", 1, "<w:pStyle w:val=\"Heading2\"/>") +
                           lvl(2, "decimal", "%1.%2.%3.", 1, "<w:pStyle w:val=\"Heading3\"/>")) +
        num(1, 0);
    const std::string styles = styleWithList("Heading1", 1, 0) + styleWithList("Heading2", 1) +
                               styleWithList("Heading3", 1, 0) + styleWithList("Chapter", -1, -1, "Heading1") +
                               styleWithList("Unnumbered", 0, -1, "Heading1");
    struct {
        const char* name;
        std::string numbering, styles, body, text;
    } cases[] = {
        // The level that names a style is its level, whatever level the style gives.
        {"headings", headings, styles,
         item("Intro", -1, -1, "Heading1") + item("Scope", -1, -1, "Heading2") + item("Terms", -1, -1, "Heading2") +
             item("Words", -1, -1, "Heading3") + item("body", -1) + item("Use", -1, -1, "Heading1") +
             item("Parts", -1, -1, "Heading2"),
         "1.\tIntro\n\t1.1.\tScope\n\t1.2.\tTerms\n\t\t1.2.1.\tWords\nbody\n2.\tUse\n\t2.1.\tParts\n"},
        {"basedOnAndOverrides", headings, styles,
         item("Chapter", -1, -1, "Chapter") + item("deeper", -1, 1, "Chapter") + item("none", -1, -1, "Unnumbered") +
             item("Chapter", -1, -1, "Chapter"),
         "1.\tChapter\n\t1.1.\tdeeper\nnone\n2.\tChapter\n"},
        // The default paragraph style's list holds for paragraphs that name no style.
        {"defaultStyle", kDecimal + num(1, 0),
         "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:pPr><w:numPr><w:numId w:val=\"1\"/>"
         "</w:numPr></w:pPr></w:style>",
         item("a", -1) + item("b", -1), "1.\ta\n2.\tb\n"},
        // A list that names a numbering style is the list that style links to.
        {"numberingStyle",
         abstractNum(0, "<w:styleLink w:val=\"Legal\"/>" + lvl(0, "upperLetter", "(%1)")) + num(1, 0) +
             abstractNum(1, "<w:numStyleLink w:val=\"Legal\"/>") + num(2, 1),
         "<w:style w:type=\"numbering\" w:styleId=\"Legal\"><w:pPr><w:numPr><w:numId w:val=\"1\"/></w:numPr>"
         "</w:pPr></w:style>",
         item("first", 2, 0) + item("second", 1, 0), "(A)\tfirst\n(B)\tsecond\n"},
        // Styles based on each other in a loop end.
        {"styleLoop", kDecimal + num(1, 0), styleWithList("A", -1, -1, "B") + styleWithList("B", -1, -1, "A"),
         item("x", -1, -1, "A"), "x\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(convert(docx(c.numbering, c.body, c.styles)), c.text) << c.name;
}

// A list of its own can redefine a level; the parts are found through the
// main part's relationships, under any name; a damaged numbering part
// leaves the labels out and the text in.
TEST(DocxLists, LevelOverridesAndParts) {
    const std::string overridden = num(2, 0,
                                       "<w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"5\"/>" +
                                           lvl(0, "upperRoman", "%1:") + "</w:lvlOverride>");
    EXPECT_EQ(convert(docx(kDecimal + num(1, 0) + overridden, item("a", 1) + item("b", 2) + item("c", 1))),
              "1.\ta\nV:\tb\n6.\tc\n");
    // A numbering format that only newer readers know falls back to one of ours.
    EXPECT_EQ(convert(docx(abstractNum(0,
                                       "<w:lvl w:ilvl=\"0\"><w:start w:val=\"3\"/><mc:AlternateContent "
                                       "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
                                       "<mc:Choice Requires=\"w14\"><w:numFmt w:val=\"custom\" w:format=\"001\"/>"
                                       "</mc:Choice><mc:Fallback><w:numFmt w:val=\"decimalZero\"/></mc:Fallback>"
                                       "</mc:AlternateContent><w:lvlText w:val=\"%1.\"/></w:lvl>") +
                               num(1, 0),
                           item("x", 1))),
              "03.\tx\n");

    const std::string numbering = "<w:numbering " + kW + ">" + kDecimal + num(1, 0) + "</w:numbering>";
    const std::string rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "numbering\" Target=\"lists/My%20List.xml\"/></Relationships>";
    const std::string body = fixtures::wordDocumentXml(item("a", 1));
    struct {
        const char* name;
        fixtures::Members members;
        std::string text;
    } cases[] = {
        {"namedByRelationship",
         {{"word/document.xml", body}, {"word/_rels/document.xml.rels", rels}, {"word/lists/My List.xml", numbering}},
         "1.\ta\n"},
        {"usualNameNotNamed",
         {{"word/document.xml", body}, {"word/_rels/document.xml.rels", rels}, {"word/numbering.xml", numbering}},
         "a\n"},
        {"mainPartElsewhere",
         {{"_rels/.rels", fixtures::packageRelationships("/doc/main.xml")},
          {"doc/main.xml", body},
          {"doc/_rels/main.xml.rels", rels},
          {"doc/lists/My List.xml", numbering}},
         "1.\ta\n"},
        {"damaged", {{"word/document.xml", body}, {"word/numbering.xml", numbering.substr(0, 200)}}, "a\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(convert(fixtures::zip(c.members)), c.text) << c.name;
}

// Word 2003 XML keeps its lists and styles before its body, in Word 97's terms.
TEST(DocxLists, WordXml2003Lists) {
    const std::string w = "http://schemas.microsoft.com/office/word/2003/wordml";
    const std::string doc =
        "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Word.Document\"?>\n"
        "<w:wordDocument xmlns:w=\"" +
        w +
        "\" xmlns:wx=\"http://schemas.microsoft.com/office/word/2003/auxHint\">"
        "<w:lists><w:listDef w:listDefId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:nfc w:val=\"0\"/>"
        "<w:lvlText w:val=\"%1.\"/></w:lvl><w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/><w:nfc w:val=\"4\"/>"
        "<w:lvlText w:val=\"%2)\"/></w:lvl></w:listDef>"
        "<w:listDef w:listDefId=\"1\"><w:lvl w:ilvl=\"0\"><w:nfc w:val=\"23\"/><w:lvlText w:val=\"\xEF\x82\xB7\"/>"
        "<w:rPr><w:rFonts w:ascii=\"Symbol\" w:h-ansi=\"Symbol\"/></w:rPr></w:lvl></w:listDef>"
        "<w:list w:ilfo=\"1\"><w:ilst w:val=\"0\"/></w:list><w:list w:ilfo=\"2\"><w:ilst w:val=\"1\"/></w:list>"
        "<w:list w:ilfo=\"3\"><w:ilst w:val=\"0\"/><w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"7\"/>"
        "</w:lvlOverride></w:list></w:lists>"
        "<w:styles><w:style w:type=\"paragraph\" w:styleId=\"Step\"><w:pPr><w:listPr><w:ilfo w:val=\"1\"/>"
        "</w:listPr></w:pPr></w:style></w:styles>"
        "<w:body><wx:sect>"
        "<w:p><w:pPr><w:listPr><w:ilvl w:val=\"0\"/><w:ilfo w:val=\"1\"/><wx:t wx:val=\"1.\"/></w:listPr></w:pPr>"
        "<w:r><w:t>one</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:listPr><w:ilvl w:val=\"1\"/><w:ilfo w:val=\"1\"/></w:listPr></w:pPr><w:r><w:t>sub</w:t></w:r>"
        "</w:p><w:p><w:pPr><w:pStyle w:val=\"Step\"/></w:pPr><w:r><w:t>two</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:listPr><w:ilfo w:val=\"2\"/></w:listPr></w:pPr><w:r><w:t>dot</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:listPr><w:ilfo w:val=\"3\"/></w:listPr></w:pPr><w:r><w:t>seven</w:t></w:r></w:p>"
        "</wx:sect></w:body></w:wordDocument>";
    EXPECT_EQ(convert(doc), "1.\tone\n\ta)\tsub\n2.\ttwo\n" + kBullet + "\tdot\n7.\tseven\n");
}

// --- .odt ------------------------------------------------------------------

using fixtures::odtWithStyles;

std::string numberLevel(int level, const std::string& format, const std::string& more = "") {
    return "<text:list-level-style-number text:level=\"" + std::to_string(level) + "\" style:num-format=\"" + format +
           "\" " + more +
           "><style:list-level-properties text:list-level-position-and-space-mode=\"label-alignment\">"
           "<style:list-level-label-alignment text:label-followed-by=\"listtab\"/></style:list-level-properties>"
           "</text:list-level-style-number>";
}
std::string listStyle(const std::string& name, const std::string& levels) {
    return "<text:list-style style:name=\"" + name + "\">" + levels + "</text:list-style>";
}
std::string p(const std::string& text) { return "<text:p text:style-name=\"P1\">" + text + "</text:p>"; }
std::string li(const std::string& text) { return "<text:list-item>" + p(text) + "</text:list-item>"; }
std::string list(const std::string& style, const std::string& items, const std::string& more = "") {
    return "<text:list" + (style.empty() ? "" : " text:style-name=\"" + style + "\"") + more + ">" + items +
           "</text:list>";
}

TEST(OdtLists, LabelsByLevelStyle) {
    const std::string styles =
        listStyle("Dec", numberLevel(1, "1", "style:num-suffix=\".\"")) +
        listStyle("Letters",
                  numberLevel(1, "a", "style:num-prefix=\"(\" style:num-suffix=\")\" text:start-value=\"3\"")) +
        listStyle("Roman", numberLevel(1, "I", "style:num-suffix=\".\" text:start-value=\"4\"")) +
        listStyle("Nine", numberLevel(1, "1", "style:num-suffix=\".\" text:start-value=\"9\"")) +
        listStyle("Nested", numberLevel(1, "1", "style:num-suffix=\".\"") +
                                numberLevel(2, "i", "style:num-suffix=\")\"") +
                                numberLevel(3, "1", "style:num-suffix=\".\" text:display-levels=\"3\"")) +
        listStyle("Bullets",
                  "<text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"\xEF\x82\xB7\" "
                  "style:num-suffix=\".\"><style:list-level-properties/><style:text-properties "
                  "style:font-name=\"Symbol\"/></text:list-level-style-bullet>"
                  "<text:list-level-style-bullet text:level=\"2\" text:bullet-char=\"" +
                      kWhite +
                      "\"/><text:list-level-style-image text:level=\"3\"/>"
                      "<text:list-level-style-bullet text:level=\"4\" text:bullet-char=\"\"/>") +
        // Letters past z as letters, or as one letter repeated; labels followed by a space or nothing.
        listStyle("Sync", numberLevel(1, "A", "style:num-letter-sync=\"true\" text:start-value=\"26\"") +
                              "<text:list-level-style-number text:level=\"2\" style:num-format=\"a\" "
                              "text:start-value=\"27\"><style:list-level-properties><style:list-level-label-alignment "
                              "text:label-followed-by=\"space\"/></style:list-level-properties>"
                              "</text:list-level-style-number>"
                              "<text:list-level-style-number text:level=\"3\" style:num-format=\"1\" "
                              "style:num-suffix=\":\"><style:list-level-properties><style:list-level-label-alignment "
                              "text:label-followed-by=\"nothing\"/></style:list-level-properties>"
                              "</text:list-level-style-number>") +
        listStyle("None", numberLevel(1, "", "style:num-suffix=\".\"") + numberLevel(2, ""));
    auto nested = [](const std::string& style, const std::string& top, const std::string& inner) {
        return list(style, "<text:list-item>" + p(top) + "<text:list>" + inner + "</text:list></text:list-item>");
    };
    struct {
        const char* name;
        std::string body, text;
    } cases[] = {
        {"decimal", list("Dec", li("one") + li("two")), "1.\tone\n2.\ttwo\n"},
        {"lettersFromAStart", list("Letters", li("Charlie") + li("Delta")), "(c)\tCharlie\n(d)\tDelta\n"},
        {"roman", list("Roman", li("four") + li("five")), "IV.\tfour\nV.\tfive\n"},
        {"nineToEleven", list("Nine", li("nine") + li("ten") + li("eleven")), "9.\tnine\n10.\tten\n11.\televen\n"},
        // A nested level restarts when the level above advances; display levels show the numbers above.
        {"nestedRomanAndLevels",
         list("Nested", "<text:list-item>" + p("a") + "<text:list>" + li("b") + "<text:list-item>" + p("c") +
                            "<text:list>" + li("c1") + li("c2") + "</text:list></text:list-item></text:list>" +
                            "</text:list-item>" + "<text:list-item>" + p("d") + "<text:list>" + li("e") +
                            "</text:list></text:list-item>"),
         "1.\ta\n\ti)\tb\n\tii)\tc\n\t\t1.ii.1.\tc1\n\t\t1.ii.2.\tc2\n2.\td\n\ti)\te\n"},
        // A picture, or a bullet without a character, shows as the level's usual bullet.
        {"nestedBullets",
         nested("Bullets", "top",
                "<text:list-item>" + p("middle") + "<text:list>" + li("picture") + "<text:list-item><text:list>" +
                    li("blank") + "</text:list></text:list-item></text:list></text:list-item>"),
         kBullet + "\ttop\n\t" + kWhite + "\tmiddle\n\t\t" + kSquare + "\tpicture\n\t\t\t" + kBullet + "\tblank\n"},
        {"lettersAndFollows",
         nested("Sync", "Z",
                li("aa") + "<text:list-item>" + p("ab") + "<text:list>" + li("1") + "</text:list></text:list-item>"),
         "Z\tZ\n\taa aa\n\tab ab\n\t\t1:1\n"},
        // A level without numbers shows its prefix and suffix, if any.
        {"noNumber", nested("None", "dot", li("plain")), ".\tdot\nplain\n"},
        // A list that names no style, nor has a paragraph style that gives one, shows bullets.
        {"noStyle", list("", li("x") + "<text:list-item><text:list>" + li("y") + "</text:list></text:list-item>"),
         kBullet + "\tx\n\t" + kWhite + "\ty\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(convert(odtWithStyles(styles, c.body)), c.text) << c.name;
}

// Items with more paragraphs, headers and their own numbers; lists that go
// on across interruptions (the list just before, when in the same style, or
// the one named) or start again.
TEST(OdtLists, ItemsAndContinuedLists) {
    const std::string styles = listStyle("L1", numberLevel(1, "1", "style:num-suffix=\".\"")) +
                               listStyle("L2", numberLevel(1, "A", "style:num-suffix=\")\""));
    const std::string body = list("L1",
                                  "<text:list-header>" + p("header") + "</text:list-header><text:list-item>" +
                                      p("first") + p("more of first") + "</text:list-item>" + li("second") +
                                      "<text:list-item text:start-value=\"7\">" + p("seventh") + "</text:list-item>",
                                  " xml:id=\"list1\"") +
                             p("interruption") + list("L1", li("eighth"), " text:continue-numbering=\"true\"") +
                             list("L2", li("other")) + list("L1", li("fresh"), " text:continue-numbering=\"true\"") +
                             list("L1", li("ninth"), " text:continue-list=\"list1\"") +
                             list("L2", li("other again"), " text:continue-numbering=\"true\"") +
                             list("L1", li("unknown id"), " text:continue-list=\"nowhere\"");
    EXPECT_EQ(convert(odtWithStyles(styles, body)),
              "header\n1.\tfirst\nmore of first\n2.\tsecond\n7.\tseventh\ninterruption\n8.\teighth\nA)\tother\n"
              "1.\tfresh\n9.\tninth\nA)\tother again\n1.\tunknown id\n");
}

// The list style may come from the paragraph style, inherited, automatic or
// common; headings are numbered by the outline style.
TEST(OdtLists, ParagraphStylesAndOutline) {
    const std::string common =
        "<style:style style:name=\"Numbered\" style:family=\"paragraph\" style:list-style-name=\"Common\"/>"
        "<style:style style:name=\"Child\" style:family=\"paragraph\" style:parent-style-name=\"Numbered\"/>"
        "<style:style style:name=\"Loop\" style:family=\"paragraph\" style:parent-style-name=\"Loop\"/>" +
        listStyle("Common", numberLevel(1, "i", "style:num-suffix=\".\"")) +
        "<text:outline-style style:name=\"Outline\">"
        "<text:outline-level-style text:level=\"1\" style:num-format=\"I\" style:num-suffix=\".\"/>"
        "<text:outline-level-style text:level=\"2\" style:num-format=\"1\" style:num-suffix=\")\" "
        "text:display-levels=\"2\"/></text:outline-style>";
    const std::string automatic =
        "<style:style style:name=\"P1\" style:family=\"paragraph\" style:parent-style-name=\"Standard\"/>"
        "<style:style style:name=\"Auto\" style:family=\"paragraph\" style:parent-style-name=\"Child\"/>";
    auto styled = [](const std::string& style, const std::string& text) {
        return "<text:list-item><text:p text:style-name=\"" + style + "\">" + text + "</text:p></text:list-item>";
    };
    auto h = [](int level, const std::string& text, const std::string& more = "") {
        return "<text:h text:outline-level=\"" + std::to_string(level) + "\"" + more + ">" + text + "</text:h>";
    };
    const std::string body = list("", styled("Numbered", "one") + styled("Auto", "two") + styled("Loop", "loop")) +
                             "<text:p text:style-name=\"Numbered\">outside a list</text:p>" + h(1, "Intro") +
                             h(2, "Scope") + h(2, "Header", " text:is-list-header=\"true\"") + h(2, "Terms") +
                             h(1, "Use") + h(2, "Parts") + h(1, "Again", " text:restart-numbering=\"true\"") +
                             h(1, "Five", " text:restart-numbering=\"true\" text:start-value=\"5\"");
    EXPECT_EQ(convert(odtWithStyles(automatic, body, common)),
              "i.\tone\nii.\ttwo\n" + kBullet +
                  "\tloop\noutside a list\nI.\tIntro\n\tI.1)\tScope\nHeader\n\tI.2)\tTerms\nII.\tUse\n\tII.1)\tParts\n"
                  "I.\tAgain\nV.\tFive\n");
}

// A crafted document with millions of list definitions must not fill the
// memory: past as many as any document has, they are left out, and the
// text is still read.
TEST(MarkupLists, DefinitionsPastTheLimitAreLeftOut) {
    std::string abstracts, listStyles;
    for (int i = 0; i < 70000; ++i) {
        abstracts += "<w:abstractNum w:abstractNumId=\"" + std::to_string(i + 1) + "\"/>";
        listStyles += "<text:list-style style:name=\"S" + std::to_string(i) + "\"/>";
    }
    EXPECT_EQ(convert(docx(num(1, 0) + abstracts + kDecimal, item("a", 1) + item("b", 1))), "a\nb\n");
    EXPECT_EQ(convert(docx(num(1, 0) + kDecimal + abstracts, item("a", 1) + item("b", 1))), "1.\ta\n2.\tb\n");
    const std::string dec = listStyle("Dec", numberLevel(1, "1", "style:num-suffix=\".\""));
    EXPECT_EQ(convert(odtWithStyles(listStyles + dec, list("Dec", li("a")))), kBullet + "\ta\n");
    EXPECT_EQ(convert(odtWithStyles(dec + listStyles, list("Dec", li("a")))), "1.\ta\n");
}

// --- HTML and web archives --------------------------------------------------

TEST(HtmlLists, LabelsAsBrowsersDrawThem) {
    struct {
        const char* name;
        std::string html, text;
    } cases[] = {
        {"decimal", "<ol><li>one<li>two</ol>", "1.\tone\n2.\ttwo\n"},
        {"lettersFromAStart", "<ol type=a start=3><li>Charlie</li><li>Delta</li></ol>", "c.\tCharlie\nd.\tDelta\n"},
        {"romans", "<ol type=I start=4><li>four</li></ol><ol type=i><li>one</li></ol>", "IV.\tfour\ni.\tone\n"},
        {"upperLettersPastZ", "<ol type=A start=27><li>x</li></ol>", "AA.\tx\n"},
        {"nineToEleven", "<ol start=\" 9\"><li>nine<li>ten<li>eleven</ol>", "9.\tnine\n10.\tten\n11.\televen\n"},
        {"nestedRoman", "<ol><li>a<ol type=i><li>b<li>c</ol><li>d<ol type=i><li>e</ol></ol>",
         "1.\ta\n\ti.\tb\n\tii.\tc\n2.\td\n\ti.\te\n"},
        {"nestedBullets", "<ul><li>disc<ul><li>circle<ul><li>square<ul><li>deeper</ul></ul></ul></ul>",
         kBullet + "\tdisc\n\t" + kWhite + "\tcircle\n\t\t" + kSquare + "\tsquare\n\t\t\t" + kSquare + "\tdeeper\n"},
        {"bulletsInANumberedList", "<ol><li>n<ul><li>b</ul></ol><menu><li>m</menu><dir><li>d</dir>",
         "1.\tn\n\t" + kWhite + "\tb\n" + kBullet + "\tm\n" + kBullet + "\td\n"},
        {"bulletTypes", "<ul type=square><li>a</ul><ul type=circle><li>b</ul>", kSquare + "\ta\n" + kWhite + "\tb\n"},
        // An item's own number; numbers without letters or romans in decimal.
        {"itemValues", "<ol><li>1<li value=10>10<li>11<li value=x>12</ol><ol type=a start=0><li>zero<li>a</ol>",
         "1.\t1\n10.\t10\n11.\t11\n12.\t12\n0.\tzero\na.\ta\n"},
        {"itemOutsideAList", "<p>before</p><li>loose</li>", "before\n" + kBullet + "\tloose\n"},
        // A paragraph in an item stays on the label's line; an empty item shows its label; a hidden one
        // does not count.
        {"itemBlocks",
         "<ol><li><p>para</p><p>second</p></li><li></li><li hidden>gone</li><li><ol><li>inner</ol><li>last</ol>",
         "1.\tpara\nsecond\n2.\t\n3.\t\n\t1.\tinner\n4.\tlast\n"},
        {"blanksAfterLabel", "<ul><li>\n   spaced   out\n</li></ul>", kBullet + "\tspaced out\n"},
        // A reversed list counts down from its start or from the number of its own items.
        {"reversed",
         "<ol reversed><li>three<li>two<ol><li>inner<li>inner</ol><li>one</ol>"
         "<OL REVERSED start=10><li>ten<li value=5>five<li>four</OL>",
         "3.\tthree\n2.\ttwo\n\t1.\tinner\n\t2.\tinner\n1.\tone\n10.\tten\n5.\tfive\n4.\tfour\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(convert(c.html), c.text) << c.name;
    // A web archive's page is read as any page is.
    EXPECT_EQ(convert(fixtures::webArchive("<ol start=2><li>two</ol><ul><li>dot</ul>", "UTF-8")),
              "2.\ttwo\n" + kBullet + "\tdot\n");
}

// CSS's list-style-type in a list's or an item's style attribute, or the
// list-style shorthand, outweighs the type attribute; an item's own type or
// style changes its label alone, and every item counts.
TEST(HtmlLists, ListStylesInStyleAttributes) {
    struct {
        const char* name;
        std::string html, text;
    } cases[] = {
        {"romans",
         "<ol style=\"list-style-type: lower-roman\"><li>one<li>two</ol>"
         "<ol style='list-style-type:upper-roman'><li>one</ol>",
         "i.\tone\nii.\ttwo\nI.\tone\n"},
        {"lettersAndZeros",
         "<ol style=\"list-style-type: lower-alpha\"><li>a</ol><ol style=\"list-style-type: upper-latin\"><li>A</ol>"
         "<ol style=\"list-style-type: decimal-leading-zero\" start=9><li>9<li>10</ol>",
         "a.\ta\nA.\tA\n09.\t9\n10.\t10\n"},
        {"bulletsAndNumbersSwapped",
         "<ol style=\"list-style-type: circle\"><li>o</ol><ul style=\"list-style-type: decimal\"><li>one<li>two</ul>",
         kWhite + "\to\n1.\tone\n2.\ttwo\n"},
        {"styleOutweighsType",
         "<ol type=I style=\"list-style-type: lower-latin\"><li>a</ol>"
         "<ul type=circle style=\"list-style-type: square\"><li>s</ul>",
         "a.\ta\n" + kSquare + "\ts\n"},
        {"itemsOwnTypeAndStyle",
         "<ol><li>1<li style=\"list-style-type: upper-alpha\">B<li>3<li type=i>iv<li type=disc>dot</ol>"
         "<ul><li type=SQUARE>sq<li style=\"list-style-type: decimal\">2<li>b</ul>",
         "1.\t1\nB.\tB\n3.\t3\niv.\tiv\n" + kBullet + "\tdot\n" + kSquare + "\tsq\n2.\t2\n" + kBullet + "\tb\n"},
        // No label, but the item counts; an empty item without one gives no line.
        {"none",
         "<ol style=\"list-style-type: none\"><li>a</ol><ol><li>1<li style=\"list-style: none\">2<li>"
         "<li>4</ol>",
         "a\n1.\t1\n2\n3.\t\n4.\t4\n"},
        {"hiddenEmptyItem", "<ul style=\"list-style:none\"><li></li><li>x</ul>", "x\n"},
        // The shorthand: its type among the marker's place and picture; none alone, or no type, a disc.
        {"shorthand",
         "<ol style=\"list-style: inside upper-roman\"><li>I</ol><ol style=\"list-style: none\"><li>no</ol>"
         "<ol style=\"list-style: outside url(&quot;a; b square.png&quot;)\"><li>dot</ol>"
         "<ol style=\"list-style: lower-roman none\"><li>i</ol>",
         "I.\tI\nno\n" + kBullet + "\tdot\ni.\ti\n"},
        // Declarations: any case, the last one wins unless an earlier one is important; styles we
        // do not draw and damaged declarations change nothing.
        {"declarations",
         "<ol style=\"color: red; LIST-STYLE-TYPE: Upper-Roman\"><li>I</ol>"
         "<ol style=\"list-style-type: upper-roman; list-style: lower-alpha\"><li>a</ol>"
         "<ol style=\"list-style-type: upper-roman ! important; list-style-type: decimal\"><li>I</ol>"
         "<ol type=a style=\"list-style-type: lower-greek; list-style: armenian inside\"><li>a</ol>"
         "<ol style=\"list-style-type: upper-roman lower-roman; list-style-type; list-style: \"><li>1</ol>"
         "<ol style=\"list-style-type: /* c; */ lower-roman; content: 'x;\"><li>i</ol>"
         "<ol style=\"list-style-type: upper-alpha; x: (;list-style-type: decimal\"><li>A</ol>",
         "I.\tI\na.\ta\nI.\tI\na.\ta\n1.\t1\ni.\ti\nA.\tA\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(convert(c.html), c.text) << c.name;
}

}  // namespace
