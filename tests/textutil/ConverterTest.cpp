#include "Converter.h"

#include "Fixtures.h"

#include <gtest/gtest.h>

#include <random>

using textutil::Converter;
using textutil::ConvertError;
using textutil::Limits;
using namespace std::string_literals;

namespace {

std::string convert(const std::string& s, const Limits& limits = {}) {
    return Converter::convert(s.data(), s.size(), limits);
}

// The reason a conversion fails, or "" when it succeeds.
std::string failure(const std::string& s, const Limits& limits = {}) {
    try {
        convert(s, limits);
    } catch (const ConvertError& e) {
        return e.what();
    }
    return "";
}

const std::string kAccents = "Caf\xC3\xA9 cr\xC3\xA8me";
const std::string kCjk = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
const std::string kEmoji = "\xF0\x9F\x98\x80";

TEST(Detect, ChoosesByContentNotName) {
    struct {
        std::string bytes;
        Converter::Format format;
    } cases[] = {
        {"{\\rtf1 x}", Converter::Format::Rtf},
        {"\xEF\xBB\xBF{\\rtf1 x}", Converter::Format::Rtf},
        {fixtures::ole2({{"x", "y"}}), Converter::Format::Ole2},
        {fixtures::zip({{"a", "b"}}), Converter::Format::Zip},
        {fixtures::webArchive("<p>x</p>", "UTF-8"), Converter::Format::BinaryPlist},
        {"  <!DOCTYPE html><p>x", Converter::Format::Html},
        {"<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">", Converter::Format::Html},
        {"<p>hi</p>", Converter::Format::Html},
        {"<point> is not html", Converter::Format::Text},
        // A byte-order mark, then markup in UTF-16.
        {fixtures::utf16WithBom(u"\n<p>x</p>", false), Converter::Format::Html},
        {fixtures::utf16WithBom(u"<!DOCTYPE html>", true), Converter::Format::Html},
        {fixtures::utf16WithBom(u"just text", false), Converter::Format::Text},
        // XHTML whose root lies past a long prolog, or is not <html>.
        {"<?xml version=\"1.0\"?>\n<!-- " + std::string(1100, '-') + "- -->\n<?xml-stylesheet href=\"s\"?>" +
             "<!DOCTYPE html [<!ENTITY e \"]>\">]>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">",
         Converter::Format::Html},
        {"<?xml version=\"1.0\"?><!-- " + std::string(1100, 'c') + " --><body><p>x</p></body>",
         Converter::Format::Html},
        {"<?xml version=\"1.0\"?><div xmlns=\"http://www.w3.org/1999/xhtml\"><p>x</p></div>", Converter::Format::Html},
        {"<?xml version=\"1.0\"?><!-- " + std::string(1100, 'c') + " --><rss><p>x</p></rss>", Converter::Format::Text},
        {"just text", Converter::Format::Text},
        {"", Converter::Format::Text},
        {std::string("\xDB\xA5\x2D\x00\0", 5), Converter::Format::Word2},
        {std::string("bin\0ary", 7), Converter::Format::Unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(Converter::detect(c.bytes.data(), c.bytes.size()), c.format) << c.bytes;
}

TEST(PlainText, Utf8Windows1252AndUtf16) {
    EXPECT_EQ(convert("a\r\nb\rc\n" + kAccents + kCjk + kEmoji), "a\nb\nc\n" + kAccents + kCjk + kEmoji);
    EXPECT_EQ(convert("\xEF\xBB\xBFx"), "x");
    EXPECT_EQ(convert("Caf\xE9 \x80"), "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(convert(std::string("\xFF\xFEh\0i\0", 6)), "hi");
    EXPECT_EQ(convert(""), "");
}

TEST(Docx, BodyTextByTheRule) {
    const std::string body =
        "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>"
        "<w:r><w:t xml:space=\"preserve\">" +
        kAccents + " </w:t></w:r><w:r><w:tab/><w:t>" + kCjk + "</w:t><w:br/><w:t>" + kEmoji +
        "</w:t></w:r></w:p>"
        "<w:p/>"
        "<w:p><w:r><w:t>a</w:t></w:r><w:del><w:r><w:delText>deleted</w:delText></w:r></w:del>"
        "<w:ins><w:r><w:t>b</w:t></w:r></w:ins><w:r><w:rPr><w:vanish/></w:rPr><w:t>hidden</w:t></w:r>"
        "<w:r><w:rPr><w:vanish w:val=\"0\"/></w:rPr><w:t>c</w:t></w:r></w:p>"
        "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>HYPERLINK x</w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>link</w:t></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:r><w:br w:type=\"page\"/></w:r><w:fldSimple "
        "w:instr=\"PAGE\"><w:r><w:t>7</w:t></w:r></w:fldSimple></w:p>"
        "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol/></w:tblGrid>"
        "<w:tr><w:tc><w:tcPr/><w:p><w:r><w:t>c1</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>c2</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>c2b</w:t></w:r></w:p></w:tc></w:tr>"
        "<w:tr><w:tc><w:p/></w:tc><w:tc><w:p><w:r><w:t>d2</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
        "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/></w:numPr></w:pPr><w:r><w:t>item</w:t></w:r></w:p>"
        "<w:p><w:r><w:br w:type=\"page\"/><w:t>after break</w:t></w:r></w:p>"
        "<w:p><w:sdt><w:sdtPr><w:alias w:val=\"x\"/><w:placeholder><w:t>ph</w:t></w:placeholder></w:sdtPr>"
        "<w:sdtContent><w:r><w:t>control</w:t></w:r></w:sdtContent></w:sdt></w:p>"
        "<w:p><w:r><mc:AlternateContent><mc:Choice><w:t>choice</w:t></mc:Choice>"
        "<mc:Fallback><w:t>fallback</w:t></mc:Fallback></mc:AlternateContent></w:r></w:p>"
        "<w:sectPr><w:headerReference/></w:sectPr>";
    EXPECT_EQ(convert(fixtures::docx(body)),
              kAccents + " \t" + kCjk + "\n" + kEmoji +
                  "\n\nabc\nlink\n7\nc1\tc2\nc2b\n\td2\nitem\nafter break\ncontrol\nchoice\n");
}

TEST(Docx, SymbolsByTheirFont) {
    auto sym = [](const char* font, const char* code) {
        return std::string("<w:sym w:font=\"") + font + "\" w:char=\"" + code + "\"/>";
    };
    const std::string body = "<w:p><w:r><w:t>a</w:t>" + sym("Symbol", "F0B0") + sym("Symbol", "006D") +
                             sym("Wingdings", "F04A") + sym("Times New Roman", "00E9") + sym("Symbol", "zz") +
                             "</w:r>"
                             "<w:r><w:rPr><w:vanish/></w:rPr>" +
                             sym("Symbol", "F0B0") + "</w:r></w:p>";
    EXPECT_EQ(convert(fixtures::docx(body)), "a\xC2\xB0\xCE\xBC\xEF\x81\x8A\xC3\xA9\n");
}

TEST(Odt, BodyTextByTheRule) {
    const std::string body =
        "<text:sequence-decls><text:sequence-decl text:name=\"x\"/></text:sequence-decls>"
        "<text:h text:outline-level=\"1\">Title " +
        kEmoji +
        "</text:h>"
        "<text:p>" +
        kAccents + "<text:s text:c=\"3\"/>x<text:tab/>" + kCjk +
        "<text:line-break/>y</text:p>"
        "<text:p>  collapsed \n  spaces <text:span>here</text:span></text:p><text:p/>"
        "<text:list><text:list-item><text:p>one</text:p></text:list-item>"
        "<text:list-item><text:p>two<text:note><text:note-citation>1</text:note-citation>"
        "<text:note-body><text:p>note</text:p></text:note-body></text:note></text:p></text:list-item></text:list>"
        "<text:p>a<office:annotation><dc:creator>me</dc:creator><text:p>comment</text:p></office:annotation>b</text:p>"
        "<table:table><table:table-column/><table:table-row><table:table-cell><text:p>c1</text:p></table:table-cell>"
        "<table:table-cell><text:p>c2</text:p></table:table-cell></table:table-row>"
        "<table:table-row><table:table-cell/><table:table-cell><text:p>d2</text:p></table:table-cell></table:table-row>"
        "</table:table>";
    EXPECT_EQ(convert(fixtures::odt(body)),
              "Title " + kEmoji + "\n" + kAccents + "   x\t" + kCjk +
                  "\ny\ncollapsed spaces here\n\n\xE2\x80\xA2\tone\n\xE2\x80\xA2\ttwo\nab\nc1\tc2\n\td2\n");
}

TEST(ZipXml, EntityReferencesAndNamespaceSlips) {
    const std::string w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    const std::string o =
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"";
    struct {
        const char* name;
        std::string member, xml, text;
    } cases[] = {
        // An internal entity's text is not read; in attribute values references count.
        {"docxEntity", "word/document.xml",
         "<!DOCTYPE w:document [<!ENTITY e \"ENTITY\"><!ENTITY no \"false\">]><w:document " + w +
             "><w:body><w:p><w:r><w:t>a&e;b</w:t></w:r><w:r><w:rPr><w:vanish w:val=\"&no;\"/></w:rPr>"
             "<w:t>shown &amp; &#233;</w:t><w:br w:type=\"p&#97;ge\"/><w:t>c</w:t></w:r></w:p></w:body></w:document>",
         "abshown & \xC3\xA9\nc\n"},
        {"odtEntity", "content.xml",
         "<!DOCTYPE x [<!ENTITY e \"ENTITY\"><!ENTITY three \"3\">]><office:document-content " + o +
             "><office:body><office:text><text:p>a&e;b<text:s text:c=\"&three;\"/>c<![CDATA[ d  e ]]></text:p>"
             "</office:text></office:body></office:document-content>",
         "ab   c d e \n"},
        // An undeclared prefix is a namespace error, which is not fatal.
        {"undeclaredPrefix", "word/document.xml",
         "<w:document " + w + "><w:body><w:p><w:r><w:t>a</w:t><x:y/></w:r></w:p></w:body></w:document>", "a\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(convert(fixtures::zip({{c.member, c.xml}})), c.text) << c.name;
    // The error that ends a parse inside a callback is the one reported.
    Limits small;
    small.maxOutput = 10;
    EXPECT_EQ(failure(fixtures::docx("<w:p><w:r><w:t>" + std::string(100, 'x') + "</w:t></w:r></w:p>"), small),
              "the text is larger than the 256 MiB limit");
}

TEST(Doc, PieceTextInBothEncodings) {
    std::u16string text =
        u"Caf\u00E9 \u65E5\u672C \U0001F600\r"
        u"a\u0013 HYPERLINK x \u0014link\u0015b\tc\u000Bd\r"
        u"c1\u0007\u0007c3\u0007\u0007after\fpage\r\f\r";
    // Row marks by paragraph property: the empty middle cell stays a cell.
    EXPECT_EQ(
        convert(fixtures::doc(text, false, {text.find(u"after") - 1})),
        kAccents.substr(0, 5) + " \xE6\x97\xA5\xE6\x9C\xAC " + kEmoji + "\nalinkb\tc\nd\nc1\t\tc3\nafter\npage\n\n");
    // 8-bit pieces hold Windows-1252 bytes: 0x80 is the euro sign.
    std::u16string eightBit = u"Caf\u00E9 \u0080\rx\u0013 PAGE \u00145\u0015\ra\u0007b\u0007\u0007";
    EXPECT_EQ(convert(fixtures::doc(eightBit, true, {eightBit.size() - 1})), "Caf\xC3\xA9 \xE2\x82\xAC\nx5\na\tb\n");
}

TEST(Doc, HiddenAndDeletedTextDropped) {
    std::u16string text = u"keep hide del\u0013 X \u0014r\u0015\rnext\r";
    // "hide " hidden; "del" and the field around "r" deleted, whose marks stay balanced.
    EXPECT_EQ(convert(fixtures::doc(text, false, {}, {{5, 10}}, {{10, 20}})), "keep \nnext\n");
}

// A long .doc of words, accents, emoji and paragraph marks, with hidden
// stretches of every length starting anywhere (never inside a surrogate
// pair), over many FKP pages; and the text that is not hidden.
struct LongDoc {
    std::string bytes, expected;
};
LongDoc longDoc(bool compressed, int tokens) {
    struct Token {
        std::u16string chars;
        std::string utf8;
    };
    const Token words[] = {{u"reader", "reader"},   {u" ", " "},   {u"caf\u00E9", "caf\xC3\xA9"}, {u"x", "x"},
                           {u"\U0001F600", kEmoji}, {u"\r", "\n"}, {u"long-word-", "long-word-"}};
    std::u16string text;
    std::string expected;
    fixtures::Spans hidden;
    unsigned seed = 7;
    auto next = [&](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    size_t hiddenUntil = 0;
    for (int i = 0; i < tokens; ++i) {
        const Token& t = words[next(compressed ? 4 : 7) + (compressed && next(2) ? 3 : 0)];
        if (t.chars == u"\U0001F600" && compressed) continue;
        size_t at = text.size();
        if (at >= hiddenUntil && next(9) == 0) {
            hiddenUntil = at + 1 + next(60);
            hidden.emplace_back(at, hiddenUntil);
        }
        text += t.chars;
        // A hidden stretch ends at a token's end, so no pair is split.
        if (hiddenUntil > at && hiddenUntil < text.size()) hidden.back().second = hiddenUntil = text.size();
        if (at >= hiddenUntil) expected += t.utf8;
    }
    if (!hidden.empty() && hidden.back().second > text.size()) hidden.back().second = text.size();
    text += u"\r";
    expected += "\n";
    return {fixtures::doc(text, compressed, {}, hidden), expected};
}

TEST(Doc, LongTextOverManyPropertyRuns) {
    // What is not hidden comes out whole and in order.
    for (bool compressed : {false, true}) {
        LongDoc d = longDoc(compressed, 4000);
        EXPECT_EQ(convert(d.bytes), d.expected) << compressed;
    }
}

// Office suites scatter the blocks of a large stream over the file. The text
// comes out the same however they lie, read from memory or from the file.
TEST(Doc, ScatteredStreamsReadTheSame) {
    for (bool compressed : {false, true}) {
        LongDoc d = longDoc(compressed, 80000);
        ASSERT_GT(d.expected.size(), 100000u);
        for (size_t run : {1, 7, 300}) {
            std::string scattered = fixtures::scatterStream(d.bytes, "WordDocument", run);
            ASSERT_NE(scattered, d.bytes);
            EXPECT_EQ(convert(scattered), d.expected) << compressed << " " << run;
            std::string path = fixtures::tempFile("scattered.doc", scattered);
            EXPECT_EQ(Converter::convertFile(path), d.expected) << compressed << " " << run;
        }
    }
}

// A damaged .doc whose one piece starts at the stream's first byte, with no
// property runs at all: the characters there are read once each, and the
// conversion ends.
TEST(Doc, PieceAtTheStreamStartWithoutPropertyRuns) {
    std::string bytes = fixtures::doc(u"abcd\r", false);
    auto patch32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = char(v >> (8 * i));
    };
    // The FIB leads the WordDocument stream: its bin tables for characters and paragraphs emptied.
    size_t fib = bytes.find(std::string("\xEC\xA5\xC1\x00", 4));
    ASSERT_NE(fib, std::string::npos);
    const size_t rgFcLcb = 0x9A;
    patch32(fib + rgFcLcb + 12 * 8 + 4, 0);
    patch32(fib + rgFcLcb + 13 * 8 + 4, 0);
    // The piece table: CPs 0 and 5, then the descriptor, whose fc was 0x800.
    size_t plc = bytes.find(std::string("\0\0\0\0\x05\0\0\0\0\0\0\x08\0\0", 14));
    ASSERT_NE(plc, std::string::npos);
    patch32(plc + 8 + 2, 0);
    // U+A5EC and U+00C1 (the FIB's identifier and version), then NULs, which are no text.
    EXPECT_EQ(convert(bytes), "\xEA\x97\xAC\xC3\x81");
}

// Character properties: the toggles of the styles and of the runs, inserted symbols.
TEST(Doc, PropertiesDecideTheText) {
    using fixtures::Doc;
    using fixtures::sprm;
    using fixtures::sprmSymbol;
    auto toggle = [](uint16_t which, char v) { return sprm(which, std::string(1, v)); };
    auto vanish = [&](char v) { return toggle(0x083C, v); };
    auto deleted = [&](char v) { return toggle(0x0800, v); };
    auto inserted = [&](char v) { return toggle(0x0801, v); };
    auto charStyle = [](uint16_t istd) { return sprm(0x4A30, std::string(1, char(istd)) + '\0'); };
    const std::vector<std::string> fonts = {"Times New Roman", "Symbol", "Wingdings"};
    // Placeholders for a degree sign (offset code), mu (bare code), a Wingdings
    // smiley (private use, as office suites give it) and a plain font's code.
    auto symbols = [&](bool compressed) {
        Doc d;
        d.text = u"a(b(c(d(e\r";
        d.compressed = compressed;
        d.fonts = fonts;
        d.characters = {{{1, 2}, sprmSymbol(1, 0xF0B0)},
                        {{3, 4}, sprmSymbol(1, 0x6D)},
                        {{5, 6}, sprmSymbol(2, 0xF04A)},
                        {{7, 8}, sprmSymbol(0, 0xE9)}};
        return d;
    };
    const std::string symbolText =
        "a\xC2\xB0"
        "b\xCE\xBC"
        "c\xEF\x81\x8A"
        "d\xC3\xA9"
        "e\n";
    // Style 1 hides its paragraphs; style 3 is based on it. 0x81 shows "y", 0x80 hides "z".
    Doc hiddenStyle;
    hiddenStyle.text = u"xyz\rw\rnext\r";
    hiddenStyle.styles = {{1, false, 0xFFF, vanish(1)}, {3, false, 1, ""}};
    hiddenStyle.paragraphStyles = {{{0, 4}, 1}, {{4, 6}, 3}};
    hiddenStyle.characters = {
        {{1, 2}, vanish('\x81')}, {{2, 3}, vanish('\x80')}, {{3, 4}, vanish(0)}, {{5, 6}, vanish(0)}};
    // Character style 2 and paragraph style 4 mark deletions: "a" and "c" go with
    // the character style, "e" is the opposite of Normal, "f" goes with its paragraph.
    Doc deletedStyle;
    deletedStyle.text = u"abcde\rf\r";
    deletedStyle.styles = {{2, true, 0xFFF, deleted(1)}, {4, false, 0xFFF, deleted(1)}};
    deletedStyle.paragraphStyles = {{{6, 8}, 4}};
    deletedStyle.characters = {{{0, 1}, charStyle(2)},
                               {{1, 2}, charStyle(2) + deleted('\x81')},
                               {{2, 3}, charStyle(2) + deleted('\x80')},
                               {{3, 4}, inserted(1)},
                               {{4, 5}, deleted('\x81')},
                               {{7, 8}, deleted(0)}};
    auto named = [](const std::string& name) {
        Doc d;
        d.text = u"text\r";
        d.streamName = name;
        return d;
    };
    struct {
        const char* name;
        Doc doc;
        std::string text;
    } cases[] = {
        {"symbols", symbols(false), symbolText},
        {"symbols8Bit", symbols(true), symbolText},
        {"hiddenStyle", hiddenStyle, "y\n\nnext\n"},
        {"deletedStyle", deletedStyle, "bd\n\n"},
        {"streamName", named("WordDocument"), "text\n"},
        {"streamNameLower", named("worddocument"), "text\n"},
        {"streamNameUpper", named("WORDDOCUMENT"), "text\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(convert(fixtures::doc(c.doc)), c.text) << c.name;
}

TEST(Doc, RefusalsNameTheReason) {
    // Word 97's layout under Word 6's identifier, or under a version older than Word 6.
    fixtures::Doc word6Id;
    word6Id.text = u"text\r";
    word6Id.wIdent = 0xA5DC;
    fixtures::Doc word2Version = word6Id;
    word2Version.nFib = 45;
    std::string good = fixtures::doc(u"text\r", false);
    struct {
        const char* name;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"notWord", fixtures::ole2({{"Workbook", "x"}}), "an OLE2 file that is not a Word document"},
        {"damagedFib", fixtures::ole2({{"WordDocument", std::string(40, '\0')}}), "damaged Word document"},
        {"word6Id", fixtures::doc(word6Id), "damaged Word document"},
        {"word2Version", fixtures::doc(word2Version), "Word documents older than Word 6 are not supported"},
        {"encryptedDocx", fixtures::ole2({{"EncryptionInfo", "info"}, {"EncryptedPackage", "package"}}),
         "an encrypted Office document"},
        {"word2", std::string("\xDB\xA5\x2D\x00", 4) + std::string(600, '\0'), "Word 2 documents are not supported"},
    };
    for (const auto& c : cases) EXPECT_EQ(failure(c.bytes), c.reason) << c.name;
    EXPECT_NE(failure(good.substr(0, good.size() / 2)), "");
}

// A .docx's main part is the one its package relationships name, found
// however its name is written; with none named, word/document.xml.
TEST(Docx, MainPartByThePackageRelationships) {
    const std::string main = fixtures::wordDocumentXml("<w:p><w:r><w:t>main</w:t></w:r></w:p>");
    const std::string other = fixtures::wordDocumentXml("<w:p><w:r><w:t>usual name</w:t></w:r></w:p>");
    const std::string sheet =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheets/></workbook>";
    auto package = [](const std::string& rels, const fixtures::Members& parts) {
        fixtures::Members members = {{"[Content_Types].xml", "<Types/>"}, {"_rels/.rels", rels}};
        members.insert(members.end(), parts.begin(), parts.end());
        return fixtures::zip(members);
    };
    using fixtures::packageRelationships;
    struct {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"absolute", package(packageRelationships("/word/document2.xml"), {{"word/document2.xml", main}}), "main\n"},
        {"relative", package(packageRelationships("word/document2.xml"), {{"word/document2.xml", main}}), "main\n"},
        {"namedOverUsual",
         package(packageRelationships("/word/document2.xml"),
                 {{"word/document.xml", other}, {"word/document2.xml", main}}),
         "main\n"},
        {"escapedAndDotted", package(packageRelationships("/word/./x/../my%20doc.xml"), {{"word/my doc.xml", main}}),
         "main\n"},
        {"otherCase", package(packageRelationships("/WORD/Document2.XML"), {{"word/document2.xml", main}}), "main\n"},
        {"strict", package(packageRelationships("/word/document2.xml", true), {{"word/document2.xml", main}}),
         "main\n"},
        {"namedPartMissing", package(packageRelationships("/word/gone.xml"), {{"word/document.xml", other}}),
         "usual name\n"},
        {"damagedRelationships", package("<Relationships", {{"word/document.xml", other}}), "usual name\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(convert(c.bytes), c.text) << c.name;
    // A package whose main part is a spreadsheet's is not taken for a document.
    EXPECT_EQ(failure(package(packageRelationships("/xl/workbook.xml"), {{"xl/workbook.xml", sheet}})),
              "a ZIP archive that is neither a .docx nor an .odt document");
}

// A drop cap is a paragraph of its own holding the first letter of the next:
// the two make one paragraph, in every format that splits them.
TEST(Docx, DropCapRunsOnIntoItsParagraph) {
    auto framed = [](const std::string& framePr, const std::string& first, const std::string& rest) {
        return "<w:p><w:pPr><w:pStyle w:val=\"Normal\"/>" + framePr + "<w:rPr><w:sz w:val=\"24\"/></w:rPr></w:pPr>" +
               "<w:r><w:t>" + first + "</w:t></w:r></w:p><w:p><w:r><w:t>" + rest + "</w:t></w:r></w:p>";
    };
    const std::string drop = "<w:framePr w:dropCap=\"drop\" w:lines=\"3\" w:wrap=\"around\" w:vAnchor=\"text\"/>";
    const std::string next = "<w:p><w:r><w:t>Next</w:t></w:r></w:p>";
    auto dcs = [](char kind) { return fixtures::sprm(0x442C, std::string{char(kind | 3 << 3), '\0'}); };
    auto doc = [](const std::u16string& text, const std::string& papx, size_t from, size_t to) {
        fixtures::Doc d;
        d.text = text;
        d.paragraphs = {{{from, to}, papx}};
        return fixtures::doc(d);
    };
    struct {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"docx", fixtures::docx(framed(drop, "D", "rop cap.") + next), "Drop cap.\nNext\n"},
        {"docxInMargin", fixtures::docx(framed("<w:framePr w:dropCap=\"margin\"/>", "M", "argin.")), "Margin.\n"},
        {"docxFrameOnly", fixtures::docx(framed("<w:framePr w:dropCap=\"none\" w:w=\"200\"/>", "Frame", "Text")),
         "Frame\nText\n"},
        // The old properties of a tracked change are not the paragraph's.
        {"docxOldProperties",
         fixtures::docx(framed("<w:pPrChange w:id=\"1\"><w:pPr>" + drop + "</w:pPr></w:pPrChange>", "Was", "Now")),
         "Was\nNow\n"},
        {"docxLast", fixtures::docx(next + "<w:p><w:pPr>" + drop + "</w:pPr><w:r><w:t>D</w:t></w:r></w:p>"),
         "Next\nD\n"},
        {"wordXml2003",
         fixtures::wordXml2003("<w:p><w:pPr><w:framePr w:drop-cap=\"drop\" w:lines=\"3\"/></w:pPr><w:r><w:t>D</w:t>"
                               "</w:r></w:p><w:p><w:r><w:t>rop cap.</w:t></w:r></w:p>"),
         "Drop cap.\n"},
        {"doc", doc(u"D\rrop cap.\rNext\r", dcs(1), 0, 2), "Drop cap.\nNext\n"},
        {"docInMargin", doc(u"M\rargin.\r", dcs(2), 0, 2), "Margin.\n"},
        {"docNone", doc(u"Frame\rText\r", dcs(0), 0, 6), "Frame\nText\n"},
        {"docLast", doc(u"Next\rD\r", dcs(1), 5, 7), "Next\nD\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(convert(c.bytes), c.text) << c.name;
}

// Text typed in a symbol font holds the font's codes as private-use
// characters; they come out as the characters they show, as w:sym's do.
TEST(Docx, SymbolFontTypedText) {
    auto run = [](const std::string& rFonts, const std::string& text) {
        return fixtures::docx("<w:p><w:r><w:rPr>" + rFonts + "</w:rPr><w:t>" + text +
                              "</w:t></w:r><w:r><w:t>\xEF\x80\xA8</w:t></w:r></w:p>");
    };
    const std::string symbol = "<w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"/>";
    const std::string pua = "\xEF\x80\xA8\xEF\x81\xA1 a";  // U+F028, U+F061, then ASCII
    const std::string raw = "\xEF\x80\xA8";                // U+F028 outside a symbol font
    fixtures::Doc doc;
    doc.text = u"\uF028\uF061 a\u00E9\r\uF028\r";
    doc.fonts = {"Times New Roman", "Symbol"};
    doc.characters = {
        {{0, 5}, fixtures::sprm(0x4A4F, std::string("\x01\0", 2)) + fixtures::sprm(0x4A51, std::string("\x01\0", 2))}};
    struct {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"symbol", run(symbol, pua), "(\xCE\xB1 a" + raw + "\n"},
        {"wingdingsStaysPrivate", run("<w:rFonts w:ascii=\"Wingdings\" w:hAnsi=\"Wingdings\"/>", "\xEF\x81\x8A"),
         "\xEF\x81\x8A" + raw + "\n"},
        {"asciiFontOnly", run("<w:rFonts w:ascii=\"Symbol\"/>", pua), "(\xCE\xB1 a" + raw + "\n"},
        {"otherFontForNonAscii", run("<w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Arial\"/>", pua), pua + raw + "\n"},
        {"oldFontOfAChange",
         run("<w:rFonts w:ascii=\"Arial\"/><w:rPrChange w:id=\"1\"><w:rPr>" + symbol + "</w:rPr></w:rPrChange>", pua),
         pua + raw + "\n"},
        {"wordXml2003",
         fixtures::wordXml2003("<w:p><w:r><w:rPr><w:rFonts w:ascii=\"Symbol\" w:h-ansi=\"Symbol\"/></w:rPr><w:t>" +
                               pua + "</w:t></w:r></w:p>"),
         "(\xCE\xB1 a\n"},
        {"doc", fixtures::doc(doc), "(\xCE\xB1 a\xC3\xA9\n" + raw + "\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(convert(c.bytes), c.text) << c.name;
}

// Phonetic guides (ruby) give their base text only: a .docx's w:ruby, an
// .odt's text:ruby, and a .doc's EQ field, whose instruction holds both.
TEST(Doc, PhoneticGuidesGiveTheirBaseText) {
    const std::string tokyo = "\xE6\x9D\xB1\xE4\xBA\xAC", go = "\xE3\x81\xAB\xE8\xA1\x8C\xE3\x81\x8F";
    auto doc = [](const std::u16string& text) { return fixtures::doc(text, false); };
    struct {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"docx",
         fixtures::docx(
             "<w:p><w:r><w:ruby><w:rubyPr><w:rubyAlign w:val=\"distributeSpace\"/></w:rubyPr>"
             "<w:rt><w:r><w:t>\xE3\x81\xA8\xE3\x81\x86\xE3\x81\x8D\xE3\x82\x87\xE3\x81\x86</w:t></w:r></w:rt>"
             "<w:rubyBase><w:r><w:t>" +
             tokyo + "</w:t></w:r></w:rubyBase></w:ruby></w:r><w:r><w:t>" + go + "</w:t></w:r></w:p>"),
         tokyo + go + "\n"},
        {"odt",
         fixtures::odt("<text:p><text:ruby><text:ruby-base>" + tokyo +
                       "</text:ruby-base><text:ruby-text>\xE3\x81\xA8\xE3\x81\x86</text:ruby-text></text:ruby>" + go +
                       "</text:p>"),
         tokyo + go + "\n"},
        {"doc",
         doc(u"\u0013 EQ \\* jc2 \\* \"Font:\uFF2D\uFF33 \u660E\u671D\" \\* hps10 "
             u"\\o\\ad(\\s\\up 9(\u3068\u3046\u304D\u3087\u3046),\u6771\u4EAC)\u0015\u306B\u884C\u304F\r"),
         tokyo + go + "\n"},
        {"docCentred", doc(u"a\u0013eq \\o\\ac(\\s\\up 8(r),B)\u0015c\r"), "aBc\n"},
        {"docEscapesAndSemicolon", doc(u"\u0013 EQ \\o\\ad(\\s\\up 9(r);x\\,y\\)) \u0015\r"), "x,y)\n"},
        {"docGuideBelow", doc(u"\u0013 EQ \\o(B,\\s\\do 4(r))\u0015\r"), "B\n"},
        {"docBeyondTheBasicPlane", doc(u"\u0013 EQ \\o\\ad(\\s\\up 9(r),\U00020B9F)\u0015\r"), "\xF0\xA0\xAE\x9F\n"},
        // A result, where there is one, is what shows; an empty one shows the base.
        {"docWithResult", doc(u"\u0013 EQ \\o\\ad(\\s\\up 9(r),B)\u0014R\u0015\r"), "R\n"},
        {"docEmptyResult", doc(u"\u0013 EQ \\o\\ad(\\s\\up 9(r),B)\u0014\u0015\r"), "B\n"},
        // Other fields, and other EQ forms, give nothing of their instruction.
        {"docOtherField", doc(u"a\u0013 PAGE \\o(x)\u0015b\r"), "ab\n"},
        {"docFraction", doc(u"a\u0013 EQ \\f(1,2)\u0015b\r"), "ab\n"},
        {"docUnclosed", doc(u"a\u0013 EQ \\o\\ad(\\s\\up 9(r),B\u0015b\r"), "ab\n"},
        {"docInAnInstruction", doc(u"a\u0013 IF \u0013 EQ \\o(B)\u0015 \u0015b\r"), "ab\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(convert(c.bytes), c.text) << c.name;
}

// Word 2003 saved documents as XML, often under .doc: the body is read as a
// .docx's is; what comes before the body (properties, fonts, styles) is not.
TEST(WordXml2003, BodyReadAsADocxBody) {
    const std::string body =
        "<wx:sub-section><w:p><w:pPr><w:pStyle w:val=\"Heading1\"/><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/>"
        "</w:tabs></w:pPr><w:r><w:t>Title " +
        kAccents +
        "</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t></w:r>"
        "<w:r><w:rPr><w:vanish/></w:rPr><w:t>hidden</w:t></w:r>"
        "<aml:annotation w:type=\"Word.Deletion\"><aml:content><w:r><w:delText>deleted</w:delText></w:r>"
        "</aml:content></aml:annotation><aml:annotation w:type=\"Word.Insertion\"><aml:content><w:r><w:t>+ins</w:t>"
        "</w:r></aml:content></aml:annotation>"
        "<aml:annotation w:type=\"Word.Comment\"><aml:content><w:p><w:r><w:t>comment</w:t></w:r></w:p>"
        "</aml:content></aml:annotation>"
        "<w:r><w:footnote><w:p><w:r><w:t>note</w:t></w:r></w:p></w:footnote></w:r>"
        "<w:hlink w:dest=\"https://example.org/\"><w:r><w:t> link</w:t></w:r></w:hlink>"
        "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>PAGE</w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t> 7</w:t></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"
        "<w:r><w:sym w:font=\"Symbol\" w:char=\"F0B0\"/></w:r></w:p>"
        "<w:tbl><w:tblPr/><w:tr><w:tc><w:p><w:r><w:t>c1</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>" +
        kCjk +
        "</w:t></w:r></w:p></w:tc></w:tr></w:tbl></wx:sub-section>"
        "<w:sectPr><w:hdr w:type=\"odd\"><w:p><w:r><w:t>HEADER</w:t></w:r></w:p></w:hdr></w:sectPr>";
    EXPECT_EQ(convert(fixtures::wordXml2003(body)),
              "Title " + kAccents + "\na\tb\nc+ins link 7\xC2\xB0\nc1\t" + kCjk + "\n");
    // Told by its root element, not by a name in the text.
    struct {
        const char* name;
        std::string bytes;
        Converter::Format format;
    } cases[] = {
        {"wordXml", fixtures::wordXml2003("<w:p/>"), Converter::Format::WordXml},
        {"withBomAndComment",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- saved --><!DOCTYPE x [<!ENTITY a \"b\">]>"
         "<w:wordDocument xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\"/>",
         Converter::Format::WordXml},
        {"otherNamespace", "<?xml version=\"1.0\"?><w:wordDocument xmlns:w=\"urn:other\"/>", Converter::Format::Text},
        {"otherRoot",
         "<?xml version=\"1.0\"?><notes><w:wordDocument xmlns:w=\"http://schemas.microsoft.com/office/word/2003/"
         "wordml\"/></notes>",
         Converter::Format::Text},
        {"noDeclaration", "<w:wordDocument xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\"/>",
         Converter::Format::Text},
    };
    for (const auto& c : cases) EXPECT_EQ(Converter::detect(c.bytes.data(), c.bytes.size()), c.format) << c.name;
    EXPECT_EQ(failure(fixtures::wordXml2003("<w:p>")), "damaged XML in the document");
}

// An encrypted .odt says so in its manifest; only an encrypted content.xml
// stops the text from being read.
TEST(Odt, EncryptionByTheManifest) {
    const std::string content =
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:text>"
        "<text:p>clear</text:p></office:text></office:body></office:document-content>";
    const std::string ciphered("\x8B\x1F\x00\xE3\x7A\x91\xC4\x02 \xFF\x10", 11);
    EXPECT_EQ(failure(fixtures::odtWithManifest(ciphered, {"content.xml", "styles.xml"})),
              "an encrypted OpenDocument document");
    EXPECT_EQ(convert(fixtures::odtWithManifest(content, {"Pictures/1.png"})), "clear\n");
    EXPECT_EQ(convert(fixtures::odtWithManifest(content, {})), "clear\n");
    EXPECT_EQ(failure(fixtures::odtWithManifest(ciphered, {})), "damaged XML in the document");
}

TEST(Html, BodyTextAsABrowserShowsIt) {
    const std::string html =
        "<!DOCTYPE html><html><head><title>Not this</title><style>p{}</style>"
        "<script>var x = '<p>no</p>';</script></head><body>\n"
        "  <h1>Head  line</h1>\n<p>" +
        kAccents +
        " &amp; &lt;tag&gt; &eacute;&#x1F600;<br>next\n line</p>"
        "<div>a<span> b </span> c</div><p>" +
        kCjk +
        "</p>"
        "<ul><li>one</li><li>two <b>bold</b></li></ul>"
        "<table><tr><th>h1</th><th>h2</th></tr>\n<tr><td>c1</td><td><p>c2</p></td></tr></table>"
        "<pre>  keep\n  this</pre><p hidden>secret</p>&nbsp;x</body></html>";
    EXPECT_EQ(convert(html),
              "Head line\n" + kAccents + " & <tag> \xC3\xA9" + kEmoji + "\nnext line\na b c\n" + kCjk +
                  "\n\xE2\x80\xA2\tone\n\xE2\x80\xA2\ttwo bold\nh1\th2\nc1\tc2\n  keep\n  this\n\xC2\xA0x\n");
}

TEST(Html, CharsetFromMetaOrFallback) {
    EXPECT_EQ(convert("<html><head><meta charset=\"iso-8859-1\"></head><body>caf\xE9</body></html>"), "caf\xC3\xA9\n");
    EXPECT_EQ(convert("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">"
                      "</head><body>\x93\xfa</body></html>"),
              "\xE6\x97\xA5\n");
    EXPECT_EQ(convert("<p>caf\xE9</p>"), "caf\xC3\xA9\n");
}

// Fragments, pages without <html> and whatever follows </html> are read to the end.
TEST(Html, WholeInputWhateverItsRoot) {
    struct {
        const char* name;
        std::string html, text;
    } cases[] = {
        {"fragment", "<p>one</p><p>two</p>", "one\ntwo\n"},
        {"headAndBodyWithoutHtml", "<!DOCTYPE html><head><title>t</title></head><body><p>Body text</p></body>",
         "Body text\n"},
        {"mailBody", "<div>Hi,</div><div><br></div><div>see <b>below</b></div>\n<blockquote>quoted</blockquote>",
         "Hi,\n\nsee below\nquoted\n"},
        {"template", "<table><tr><td>{{name}}</td><td>a</td></tr></table>\n<p>after</p>", "{{name}}\ta\nafter\n"},
        {"afterHtml", "<html><body><p>in</p></body></html>\n<p>after</p> tail", "in\nafter\ntail\n"},
        {"strayCloseTags", "<p>a</p></body></html><p>b</p>", "a\nb\n"},
        {"xhtmlFragment", "<?xml version=\"1.0\"?>\n<div xmlns=\"http://www.w3.org/1999/xhtml\"><p>a</p></div><p>b</p>",
         "a\nb\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(convert(c.html), c.text) << c.name;
}

// The byte-order mark decides the encoding; a <meta> that names a 16-bit one
// in a page read byte by byte means UTF-8; NUL bytes are dropped.
TEST(Html, EncodingByMarkThenMeta) {
    const std::u16string page = u"<html><body><p>Caf\u00E9 \u65E5\u672C</p></body></html>";
    struct {
        const char* name;
        std::string html, text;
    } cases[] = {
        {"utf16le", fixtures::utf16WithBom(page, false), kAccents.substr(0, 5) + " " + kCjk.substr(0, 6) + "\n"},
        {"utf16be", fixtures::utf16WithBom(page, true), kAccents.substr(0, 5) + " " + kCjk.substr(0, 6) + "\n"},
        {"utf16Fragment", fixtures::utf16WithBom(u"<p>a</p><p>\u00E9</p>", false), "a\n\xC3\xA9\n"},
        {"bomOverMeta", "\xEF\xBB\xBF<html><head><meta charset=\"iso-8859-1\"></head><p>" + kAccents + "</p></html>",
         kAccents + "\n"},
        {"metaUtf16", "<html><head><meta charset=\"utf-16\"></head><body>" + kAccents + "</body></html>",
         kAccents + "\n"},
        {"metaUnicode",
         "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=unicode\"></head>"
         "<body>" +
             kCjk + "</body></html>",
         kCjk + "\n"},
        {"nulInTags",
         "<html><head\0><title>t</title></head><body><p>one</p><img src=\"a\0b\"><p\0>t\0wo</p></body></html>"s,
         "one\ntwo\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(convert(c.html), c.text) << c.name;
    // A web archive's own encoding name gives way to the mark as well.
    EXPECT_EQ(convert(fixtures::webArchive("\xEF\xBB\xBF<p>" + kAccents + "</p>", "ISO-8859-1")), kAccents + "\n");
    EXPECT_EQ(convert(fixtures::webArchive(fixtures::utf16WithBom(u"<p>\u00E9</p>", true), "UTF-8")), "\xC3\xA9\n");
}

// HTML saved under another name: a page is told by its first element, any of
// HTML's, also after an XML declaration; text or XML that merely starts with
// "<" is not one.
TEST(Detect, HtmlByItsFirstElement) {
    struct {
        std::string bytes;
        Converter::Format format;
    } cases[] = {
        {"<dl><dt>term</dt><dd>meaning</dd></dl>", Converter::Format::Html},
        {"<IMG src=\"a.png\">caption", Converter::Format::Html},
        {"<link rel=stylesheet href=\"a.css\">\n<p>x</p>", Converter::Format::Html},
        {"<meta http-equiv=Content-Type content=\"text/html; charset=windows-1252\"><p>x", Converter::Format::Html},
        {"\xEF\xBB\xBF \r\n<ul>\n<li>a</ul>", Converter::Format::Html},
        {"<span/>x", Converter::Format::Html},
        {"<br/>x", Converter::Format::Html},
        {"<Marquee\tbehavior=alternate>old</marquee>", Converter::Format::Html},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<dl><dt>a</dt></dl>", Converter::Format::Html},
        {"<?xml version=\"1.0\"?><!-- c --><!DOCTYPE x><meta charset=\"utf-8\">", Converter::Format::Html},
        {"<!DOCTYPE x SYSTEM \"y.dtd\">\n<center>x</center>", Converter::Format::Html},
        {"<section xmlns=\"http://www.w3.org/1999/xhtml\"><p>x</p></section>", Converter::Format::Html},
        {fixtures::utf16WithBom(u"<meta charset=\"utf-16\"><p>x</p>", false), Converter::Format::Html},
        {"<3 you", Converter::Format::Text},
        {"<note><to>x</to></note>", Converter::Format::Text},
        {"<?xml version=\"1.0\"?>\n<note><p>x</p></note>", Converter::Format::Text},
        {"<?xml version=\"1.0\"?><data xmlns=\"urn:example\"><p>x</p></data>", Converter::Format::Text},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"><text>x</text></svg>", Converter::Format::Text},
        {"<spanish> lesson", Converter::Format::Text},
        {"<b-side> track", Converter::Format::Text},
        {"<w:p>x</w:p>", Converter::Format::Text},
        {"<a/b> c", Converter::Format::Text},
        {"<p", Converter::Format::Text},
    };
    for (const auto& c : cases) EXPECT_EQ(Converter::detect(c.bytes.data(), c.bytes.size()), c.format) << c.bytes;
}

// Word's web pages wrap list labels, picture fallbacks and the like in
// <![if ...]> ... <![endif]>: the markers are markup, what lies between them
// is shown as browsers show it.
TEST(Html, WordConditionalMarkersAreMarkup) {
    const std::string nbsp = "\xC2\xA0";
    struct {
        const char* name;
        std::string html, text;
    } cases[] = {
        {"listLabel",
         "<p class=MsoListParagraph style='mso-list:l0 level1 lfo1'><![if !supportLists]><span "
         "style='mso-list:Ignore'>1.<span style='font:7.0pt \"Times New Roman\"'>&nbsp;&nbsp;&nbsp; </span></span>"
         "<![endif]>First<o:p></o:p></p>",
         "1." + nbsp + nbsp + nbsp + " First\n"},
        {"pictureFallback",
         "<p><!--[if gte vml 1]><v:shape id=\"_x0000_i1025\"><v:imagedata src=\"a.png\"/></v:shape><![endif]-->"
         "<![if !vml]><img width=10 height=10 src=\"a.png\" v:shapes=\"_x0000_i1025\"><![endif]>Caption</p>",
         "Caption\n"},
        {"emptyParagraph", "<p>a</p><p><![if !supportEmptyParas]>&nbsp;<![endif]><o:p></o:p></p><p>b</p>",
         "a\n" + nbsp + "\nb\n"},
        {"caseAndSpaces", "<div><![IF !(supportLists & mso)]>x<![ endif ]>y</div>", "xy\n"},
        {"hiddenIsAComment",
         "<head><!--[if gte mso 9]><xml><w:WordDocument>Print</w:WordDocument></xml><![endif]--></head><p>t</p>",
         "t\n"},
        {"escapedIsText", "<p>&lt;![if x]&gt; and &lt;![endif]&gt;</p>", "<![if x]> and <![endif]>\n"},
        {"notAMarker", "<p>a <![endif x]> <![if]> <![iffy]> <![if x></p>",
         "a <![endif x]> <![if]> <![iffy]> <![if x>\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(convert(c.html), c.text) << c.name;
    // Wherever a marker falls in the parser's reading window.
    for (size_t pad = 3990; pad < 4010; ++pad)
        EXPECT_EQ(convert("<p>" + std::string(pad, 'x') + "<![if !supportLists]>1.<![endif]> y</p>").substr(pad),
                  "1. y\n")
            << pad;
}

TEST(WebArchive, MainResourceDecodedByItsEncoding) {
    EXPECT_EQ(convert(fixtures::webArchive("<html><head><title>t</title></head><body><p>" + kAccents + "</p><p>" +
                                               kCjk + kEmoji + "</p></body></html>",
                                           "UTF-8")),
              kAccents + "\n" + kCjk + kEmoji + "\n");
    EXPECT_EQ(convert(fixtures::webArchive("<p>caf\xE9</p>", "ISO-8859-1")), "caf\xC3\xA9\n");
    EXPECT_EQ(convert(fixtures::webArchive("<p>\x93\xfa</p>", "shift_jis")), "\xE6\x97\xA5\n");
    EXPECT_EQ(convert(fixtures::webArchive("a <b> c", "utf-8", "text/plain")), "a <b> c");
    EXPECT_EQ(convert(fixtures::webArchive("<p>x</p>", "no-such-charset//TRANSLIT")), "x\n");
}

TEST(Damaged, EachGivesACleanResult) {
    std::string docx = fixtures::docx("<w:p><w:r><w:t>x</w:t></w:r></w:p>");
    struct {
        const char* name;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"truncatedZip", docx.substr(0, docx.size() / 2), "damaged ZIP container"},
        {"zipWithoutDocument", fixtures::zip({{"other.xml", "<a/>"}}),
         "a ZIP archive that is neither a .docx nor an .odt document"},
        {"brokenXml", fixtures::zip({{"content.xml", "<office:document-content"}}), "damaged XML in the document"},
        {"badOle2", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(600, 'x'), "damaged OLE2 container"},
        {"badPlist", "bplist00garbage", "damaged web archive"},
        {"binary",
         std::string("\x7F"
                     "ELF\0\0\0",
                     7),
         "unknown document format"},
    };
    for (const auto& c : cases) EXPECT_EQ(failure(c.bytes), c.reason) << c.name;

    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) {
        std::string junk(size_t(rng() % 4000), '\0');
        for (char& ch : junk) ch = char(rng());
        for (const char* magic : {"{\\rtf", "PK\x03\x04", "bplist00", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", "<html>"}) {
            std::string bytes = std::string(magic) + junk;
            try {
                convert(bytes);
            } catch (const ConvertError&) {
            }
        }
    }
}

TEST(Damaged, XmlExternalEntityIsNotRead) {
    std::string secret = fixtures::tempFile("secret.txt", "TOPSECRET");
    std::string xxe = "<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY xxe SYSTEM \"file://" + secret +
                      "\"><!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">]>"
                      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
                      "<w:p><w:r><w:t>a&xxe;b&lol2;c</w:t></w:r></w:p></w:body></w:document>";
    std::string text;
    try {
        text = convert(fixtures::zip({{"word/document.xml", xxe}}));
    } catch (const ConvertError&) {
    }
    EXPECT_EQ(text.find("TOPSECRET"), std::string::npos) << text;
    EXPECT_EQ(text.find("lol"), std::string::npos) << text;
    std::string html = "<!DOCTYPE html [<!ENTITY xxe SYSTEM \"file://" + secret + "\">]><p>a&xxe;b</p>";
    EXPECT_EQ(convert(html).find("TOPSECRET"), std::string::npos);
}

// Word 6 and Word 95 .doc files: 8-bit text in the code page of the
// document's language or of each run's font, one stretch or a piece table,
// read by the same rules as Word 97's.
using fixtures::sprm6;
using fixtures::word6Doc;

const std::string kRussianCp1251 = "\xD0\xF3\xF1\xF1\xEA\xE8\xE9";  // "Русский"
const std::string kRussian = "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9";

TEST(Word6, VersionsAndCodePages) {
    using fixtures::Doc;
    // Font 1 is Cyrillic (charset 204), font 2 Central European (238).
    auto fonts = [](Doc d) {
        d.fonts = {"Times New Roman", "Times New Roman Cyr", "Arial CE"};
        d.fontCharsets = {0, 204, 238};
        return d;
    };
    const std::string ftc1 = sprm6(93, std::string("\x01\0", 2)), ftc2 = sprm6(93, std::string("\x02\0", 2));
    Doc russian = word6Doc(kRussianCp1251 + "\r", 0xA5DC, 104);
    russian.lid = 0x0419;
    Doc runFont = fonts(word6Doc(kRussianCp1251 + " \xB9\r"));  // U+0105 in cp1250, U+2116 in cp1251
    runFont.characters = {{{0, 7}, ftc1}, {{8, 9}, ftc2}};
    Doc styleFont = fonts(word6Doc(kRussianCp1251 + "\r"));
    styleFont.styles = {{0, false, 0xFFF, ftc1}};
    Doc standardFont = fonts(word6Doc(kRussianCp1251 + "\r"));
    standardFont.styles = {{0, false, 0xFFF, ""}};
    standardFont.standardFont = 1;
    // A run's font over the document's language; a character style's font over its paragraph's.
    Doc mixed = fonts(word6Doc(kRussianCp1251 + "\xB9\xB9\r"));
    mixed.lid = 0x0419;
    mixed.styles = {{0, false, 0xFFF, ftc1}, {10, true, 0xFFF, ftc2}};
    mixed.characters = {{{7, 8}, ftc2}, {{8, 9}, sprm6(80, std::string("\x0A\0", 2))}};
    struct {
        const char* name;
        Doc doc;
        std::string text;
    } cases[] = {
        {"word6", word6Doc("Caf\xE9 \x80\rnext\r"), "Caf\xC3\xA9 \xE2\x82\xAC\nnext\n"},
        {"word95", word6Doc("Word 95\r", 0xA5DC, 104), "Word 95\n"},
        {"word95Far", word6Doc("Word 95\r", 0xA5DC, 105), "Word 95\n"},
        {"word95Id97", word6Doc("saved by Word 95\r", 0xA5EC, 104), "saved by Word 95\n"},
        {"identA699", word6Doc("the other identifier\r", 0xA699, 101), "the other identifier\n"},
        {"russianByLanguage", russian, kRussian + "\n"},
        {"russianByRunFont", runFont, kRussian + " \xC4\x85\n"},
        {"russianByStyleFont", styleFont, kRussian + "\n"},
        {"russianByStandardFont", standardFont, kRussian + "\n"},
        {"runAndCharacterStyleFonts", mixed, kRussian + "\xC4\x85\xC4\x85\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(convert(fixtures::doc(c.doc)), c.text) << c.name;
    // The same text under a Western language comes out as Windows-1252.
    Doc western = russian;
    western.lid = 0x0409;
    EXPECT_EQ(convert(fixtures::doc(western)), "\xC3\x90\xC3\xB3\xC3\xB1\xC3\xB1\xC3\xAA\xC3\xA8\xC3\xA9\n");
}

// Paragraphs, tables, fields, hidden and deleted text and symbols as in Word
// 97, in one stretch of text and in a fast-saved file's pieces, 8-bit or 16-bit.
TEST(Word6, ParagraphsTablesFieldsAndProperties) {
    const std::string text =
        "a\x13 HYPERLINK x \x14link\x15 b\tc\x0B"
        "d\r"
        "c1\x07\x07"
        "c3\x07\x07"
        "after\x0Cpage\r"
        "keep hide del\x13 X \x14r\x15\r"
        "\x13 EQ \\o\\ad(\\s\\up 9(r),base)\x15 x(y\r";
    const std::string expected =
        "alink b\tc\nd\nc1\t\tc3\nafter\npage\n"
        "keep \n"
        "base x\xC2\xB0y\n";
    for (int variant = 0; variant < 4; ++variant) {
        fixtures::Doc d = word6Doc(text);
        d.complex = variant & 1;
        d.extendedChars = variant & 2;
        d.rowMarks = {text.find("after") - 1};
        d.fonts = {"Times New Roman", "Symbol"};
        const size_t hide = text.find("hide"), symbol = text.find("(y");
        d.characters = {{{hide, hide + 5}, sprm6(92, "\x01")},       // sprmCFVanish
                        {{hide + 5, hide + 15}, sprm6(65, "\x01")},  // sprmCFStrikeRM: deleted
                        {{symbol, symbol + 1}, sprm6(74, std::string("\x03\x01\0\xB0", 4))}};  // sprmCSymbol
        EXPECT_EQ(convert(fixtures::doc(d)), expected) << variant;
    }
    // Text typed in a symbol font: its bytes are the font's codes.
    fixtures::Doc typed = word6Doc("ab\r");
    typed.fonts = {"Times New Roman", "Symbol"};
    typed.characters = {{{0, 1}, sprm6(93, std::string("\x01\0", 2))}};
    EXPECT_EQ(convert(fixtures::doc(typed)),
              "\xCE\xB1"
              "b\n");
}

// Word 95 with extended characters: the text is 16-bit, in one stretch from
// fcMin, or in pieces that are 16-bit unless they say they are 8-bit; an
// 8-bit piece is in the document's code page, as other Word 6/95 text.
TEST(Word6, ExtendedCharactersAreSixteenBit) {
    const std::u16string unicode = u"\u0416\u20AC\u4E2D \U0001F600 caf\u00E9\r";  // Ж€中, an emoji
    fixtures::Doc whole = word6Doc("", 0xA699, 104);
    whole.extendedChars = true;
    whole.text = u"one stretch \r" + unicode;
    // Hidden: a character before the 16-bit ones, and one of them.
    whole.characters = {{{4, 5}, sprm6(92, "\x01")}, {{15, 16}, sprm6(92, "\x01")}};
    // Fast-saved, in Russian: the first half's piece is 8-bit Windows-1251,
    // the second 16-bit; a hidden stretch runs from the one into the other.
    fixtures::Doc pieces = whole;
    pieces.complex = true;
    pieces.lid = 0x0419;
    pieces.text.clear();
    for (char c : kRussianCp1251 + " 8-bit\r") pieces.text.push_back(char16_t(uint8_t(c)));
    ASSERT_EQ(pieces.text.size(), 14u);
    pieces.text += unicode + u"!\r";
    ASSERT_EQ(pieces.text.size(), 28u);
    pieces.characters = {{{11, 16}, sprm6(92, "\x01")}};
    // In Japanese, whose 8-bit text would be Shift JIS: the 16-bit text stays as it is.
    fixtures::Doc japanese = whole;
    japanese.lid = 0x0411;
    struct {
        const char* name;
        fixtures::Doc doc;
        std::string text;
    } cases[] = {
        {"oneStretch", whole, "one tretch \n\xD0\x96\xE2\x82\xAC " + kEmoji + " caf\xC3\xA9\n"},
        {"pieces", pieces, kRussian + " 8-b\xE4\xB8\xAD " + kEmoji + " caf\xC3\xA9\n!\n"},
        {"japanese", japanese, "one tretch \n\xD0\x96\xE2\x82\xAC " + kEmoji + " caf\xC3\xA9\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(convert(fixtures::doc(c.doc)), c.text) << c.name;
}

// Far East versions write the text in a double-byte code page: a lead byte
// and the next make one character, whatever chunk or run they fall in.
TEST(Word6, DoubleByteText) {
    const std::string sjis = "\x93\xFA\x96\x7B\x8C\xEA\x83\x5C \xB1";  // 日本語ソ and a half-width ｱ
    const std::string utf8 = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x82\xBD \xEF\xBD\xB1";
    fixtures::Doc japanese = word6Doc(sjis + "\r", 0xA699, 104);
    japanese.lid = 0x0411;
    // Through a font's character set (128, Shift JIS) in a Western document; a hidden pair.
    fixtures::Doc byFont = word6Doc("x" + sjis + "\r");
    byFont.fonts = {"Times New Roman", "MS Mincho"};
    byFont.fontCharsets = {0, 128};
    byFont.characters = {{{1, 11}, sprm6(93, std::string("\x01\0", 2))},
                         {{3, 5}, sprm6(93, std::string("\x01\0", 2)) + sprm6(92, "\x01")}};
    // A pair at every odd offset: one of them across the chunks the text is read in.
    std::string longBytes = "a", longText = "a";
    for (int i = 0; i < 20000; ++i) longBytes += "\x93\xFA", longText += "\xE6\x97\xA5";
    fixtures::Doc longJapanese = word6Doc(longBytes + "\r");
    longJapanese.lid = 0x0411;
    struct {
        const char* name;
        fixtures::Doc doc;
        std::string text;
    } cases[] = {
        {"byLanguage", japanese, utf8 + "\n"},
        {"byFont", byFont, "x\xE6\x97\xA5\xE8\xAA\x9E\xE3\x82\xBD \xEF\xBD\xB1\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(convert(fixtures::doc(c.doc)), c.text) << c.name;
    EXPECT_TRUE(convert(fixtures::doc(longJapanese)) == longText + "\n");  // too long to print
}

// A long fast-saved text whose hidden stretches lie on many FKP pages, of
// which the bin table lists only the first: the rest follow it in the file.
TEST(Word6, BinTablesThatListOnlyTheFirstPages) {
    std::string text, expected;
    fixtures::Spans hidden;
    for (int i = 0; i < 3000; ++i) {
        std::string word = "w" + std::to_string(i) + (i % 10 == 9 ? "\r" : " ");
        if (i % 3 == 1)
            hidden.emplace_back(text.size(), text.size() + word.size());
        else
            expected += word == "\r" ? "\n" : word;
        text += word;
    }
    for (char& c : expected)
        if (c == '\r') c = '\n';
    for (bool complex : {false, true}) {
        fixtures::Doc d = word6Doc(text);
        d.complex = complex;
        d.listedPages = 1;
        for (const auto& span : hidden) d.characters.push_back({span, sprm6(92, "\x01")});
        EXPECT_EQ(convert(fixtures::doc(d)), expected) << complex;
    }
}

// A .doc of paragraphs, each with its own sprms and style.
struct Para {
    std::string text;  // Word 6's bytes; for Word 97, UTF-8 of the BMP
    std::string sprms = {};
    uint16_t style = 0;
};
fixtures::Doc paragraphsDoc(const std::vector<Para>& paras, bool word6 = false) {
    fixtures::Doc d = word6 ? word6Doc("", 0xA5DC, 104) : fixtures::Doc();
    for (const Para& p : paras) {
        const size_t start = d.text.size();
        if (word6) {
            for (char c : p.text) d.text.push_back(char16_t(uint8_t(c)));
        } else {
            for (size_t i = 0; i < p.text.size(); ++i) {
                uint32_t c = uint8_t(p.text[i]);
                if (c >= 0xE0)
                    c = (c & 0x0F) << 12 | (uint8_t(p.text[i + 1]) & 0x3F) << 6 | (uint8_t(p.text[i + 2]) & 0x3F),
                    i += 2;
                else if (c >= 0xC0)
                    c = (c & 0x1F) << 6 | (uint8_t(p.text[++i]) & 0x3F);
                d.text.push_back(char16_t(c));
            }
        }
        d.text.push_back(u'\r');
        const std::pair<size_t, size_t> span{start, d.text.size()};
        if (p.style) d.paragraphStyles.push_back({span, p.style});
        if (!p.sprms.empty()) d.paragraphs.push_back({span, p.sprms});
    }
    return d;
}

// Word 97 lists: each list's levels, the instances that paragraphs name,
// and the instances' overrides.
TEST(DocLists, Word97LabelsFromTheListTables) {
    using fixtures::listSprms;
    using L = fixtures::Doc::ListLevel;
    auto level = [](uint8_t nfc, std::u16string text, std::vector<uint8_t> numbers, int32_t start = 1) {
        L l;
        l.nfc = nfc, l.text = std::move(text), l.numbers = std::move(numbers), l.start = start;
        return l;
    };
    auto font = [](uint16_t ftc) { return fixtures::sprm(0x4A4F, std::string{char(ftc), '\0'}); };
    // 1: decimal; 2: lower letters from 3, then a space; 3: romans with a
    // lower-roman level below; 4: bullets in Symbol, Courier New and
    // Wingdings; 5: from 9; 6: each level's text with the levels above;
    // 7: a level that never restarts, and a legal one; 8: a level without
    // a label, and nothing after a label.
    L letters = level(4, {u'\u0000', u')'}, {1}, 3);
    letters.follow = 1;
    L bullet0 = level(23, u"\uF0B7", {}), bullet1 = level(23, u"o", {}), bullet2 = level(23, u"\uF0A7", {});
    bullet0.chpx = font(1), bullet1.chpx = font(2), bullet2.chpx = font(3);
    L noRestart = level(4, {u'\u0001', u')'}, {1});
    noRestart.flags = 0x08;
    L legal = level(0, {u'\u0000', u'.', u'\u0002'}, {1, 3});
    legal.flags = 0x04;
    L tight = level(0, {u'\u0001', u':'}, {1});
    tight.follow = 2;
    std::vector<fixtures::Doc::List> lists = {
        {1, {level(0, {u'\u0000', u'.'}, {1})}},
        {2, {letters}},
        {3, {level(1, {u'\u0000', u'.'}, {1}), level(2, {u'\u0001', u'.'}, {1})}},
        {4, {bullet0, bullet1, bullet2}},
        {5, {level(0, {u'\u0000', u'.'}, {1}, 9)}},
        {6,
         {level(0, {u'\u0000', u'.'}, {1}), level(0, {u'\u0000', u'.', u'\u0001', u'.'}, {1, 3}),
          level(0, {u'\u0000', u'.', u'\u0001', u'.', u'\u0002', u'.'}, {1, 3, 5})}},
        {7, {level(1, {u'\u0000', u'.'}, {1}), noRestart, legal}},
        {8, {level(255, u"", {}), tight}},
    };
    std::vector<fixtures::Doc::ListInstance> instances;
    for (int32_t lsid = 1; lsid <= 8; ++lsid) instances.push_back({lsid});
    // 9 counts on with 1; 10 starts it again at 5; 11 replaces its level with
    // upper letters, from 1; 12 and 13 start it again at 1.
    instances.push_back({1});
    instances.push_back({1, {{0, true, 5}}});
    instances.push_back({1, {{0, true, 0, {level(3, {u'\u0000', u')'}, {1})}}}});
    instances.push_back({1, {{0, true, 1}}});
    instances.push_back({1, {{0, true, 1}}});
    auto item = [&](const char* text, int16_t ilfo, uint8_t ilvl = 0) { return Para{text, listSprms(ilfo, ilvl)}; };
    // ilfo 0x7FF: numbered the Word 6 way, by the paragraph's ANLD (with 16-bit text here).
    std::string anld = fixtures::anlv(0, 0, 1) + std::string(4, '\0') + std::string(".\0", 2);
    anld.resize(84, '\0');
    const std::string word6Way = fixtures::sprm(0x25FF, "\x0A") + fixtures::sprm(0xC63E, char(anld.size()) + anld);
    auto withLists = [&](fixtures::Doc d) {
        d.lists = lists;
        d.listInstances = instances;
        d.fonts = {"Times New Roman", "Symbol", "Courier New", "Wingdings"};
        return d;
    };
    // Numbered headings: style 1 puts its paragraphs in list 6, style 2 (based on it) at its second level.
    fixtures::Doc headings = withLists(paragraphsDoc({{"Scope", {}, 1},
                                                      {"Terms", {}, 2},
                                                      {"Body"},
                                                      {"Goods", {}, 2},
                                                      {"Not numbered", listSprms(0, 0), 1},
                                                      {"Price", {}, 1}}));
    headings.styles = {{1, false, 0xFFF, "", listSprms(6, 0)}, {2, false, 1, "", fixtures::sprm(0x260A, "\x01")}};
    // Paragraphs that end at a section's mark or a cell's; one that starts
    // with a page break, one with a field.
    fixtures::Doc marks;
    marks.text = u"one\u000Ctwo\r\u000Cthree\ra\u0007b\u0007\u0007\u0013 SEQ \u0014x\u0015 four\r";
    marks.rowMarks = {marks.text.find(u"\u0007\u0013")};
    for (auto span : {std::pair<size_t, size_t>{0, 4}, {4, 8}, {8, 15}, {15, 17}, {17, 19}, {20, 37}})
        marks.paragraphs.push_back({span, listSprms(1, 0)});
    struct {
        const char* name;
        fixtures::Doc doc;
        std::string text;
    } cases[] = {
        {"marks", withLists(marks), "1.\tone\n2.\ttwo\n3.\tthree\n4.\ta\t5.\tb\n6.\tx four\n"},
        {"formats",
         withLists(paragraphsDoc({{"Intro"},
                                  item("Read", 1),
                                  item("Sign", 1),
                                  item("Delta", 2),
                                  item("Echo", 2),
                                  item("Roman one", 3),
                                  item("nested one", 3, 1),
                                  item("nested two", 3, 1),
                                  item("Roman two", 3),
                                  item("Apples", 4),
                                  item("Green", 4, 1),
                                  item("Granny", 4, 2),
                                  item("Pears", 4),
                                  item("nine", 5),
                                  item("ten", 5),
                                  item("eleven", 5),
                                  {"End"}})),
         "Intro\n1.\tRead\n2.\tSign\nc) Delta\nd) Echo\nI.\tRoman one\n\ti.\tnested one\n\tii.\tnested two\n"
         "II.\tRoman two\n\xE2\x80\xA2\tApples\n\to\tGreen\n\t\t\xE2\x96\xAA\tGranny\n\xE2\x80\xA2\tPears\n"
         "9.\tnine\n10.\tten\n11.\televen\nEnd\n"},
        {"levelsAbove",
         withLists(paragraphsDoc({item("a", 6), item("b", 6, 1), item("c", 6, 1), item("d", 6, 1), item("e", 6, 2),
                                  item("f", 6, 2), item("g", 6), item("h", 6, 1), item("i", 6, 2)})),
         "1.\ta\n\t1.1.\tb\n\t1.2.\tc\n\t1.3.\td\n\t\t1.3.1.\te\n\t\t1.3.2.\tf\n2.\tg\n\t2.1.\th\n\t\t2.1.1.\ti\n"},
        {"restartAndLegal",
         withLists(paragraphsDoc(
             {item("a", 7), item("b", 7, 1), item("c", 7, 2), item("d", 7), item("e", 7, 1), item("f", 7, 2)})),
         "I.\ta\n\ta)\tb\n\t\t1.1\tc\nII.\td\n\tb)\te\n\t\t2.1\tf\n"},
        {"noLabel",
         withLists(paragraphsDoc({item("header", 8),
                                  item("tight", 8, 1),
                                  item("beyond", 99),
                                  item("old", 0x7FF),
                                  {"word6 way", listSprms(0x7FF, 0) + word6Way}})),
         "header\n\t1:tight\nbeyond\nold\n1.\tword6 way\n"},
        {"instances",
         withLists(paragraphsDoc({item("one", 1),
                                  {"interrupted"},
                                  item("two", 9),
                                  item("three", 1),
                                  item("again", 10),
                                  item("on", 10),
                                  item("four", 9),
                                  item("A", 11),
                                  item("five", 1)})),
         "1.\tone\ninterrupted\n2.\ttwo\n3.\tthree\n5.\tagain\n6.\ton\n7.\tfour\nA)\tA\n2.\tfive\n"},
        // One count per list: an instance starts it again at its first
        // paragraph, and every later one, of any instance, counts on.
        {"restartingInstances",
         withLists(paragraphsDoc({item("Open", 12),
                                  item("Find", 12),
                                  item("Save", 1),
                                  {"Then"},
                                  item("Start", 13),
                                  item("Type", 1),
                                  item("Close", 1),
                                  item("Again", 12),
                                  item("End", 9)})),
         "1.\tOpen\n2.\tFind\n3.\tSave\nThen\n1.\tStart\n2.\tType\n3.\tClose\n4.\tAgain\n5.\tEnd\n"},
        {"styles", headings, "1.\tScope\n\t1.1.\tTerms\nBody\n\t1.2.\tGoods\nNot numbered\n2.\tPrice\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(convert(fixtures::doc(c.doc)), c.text) << c.name;
}

// List tables that say odd things still give the text, with what labels they make.
TEST(DocLists, OddListTables) {
    using fixtures::listSprms;
    using L = fixtures::Doc::ListLevel;
    L beyond;  // places past its text and a level number past the ninth
    beyond.text = {u'\u000C', u'-'};
    beyond.numbers = {1, 7, 200};
    L huge;
    huge.text = {u'\u0000', u'.'};
    huge.numbers = {1};
    huge.start = 2147483647;
    L negative = huge;
    negative.start = -5;
    fixtures::Doc d = paragraphsDoc({{"lost", listSprms(1, 0)},
                                     {"deep", listSprms(1, 40)},
                                     {"beyond", listSprms(2, 0)},
                                     {"huge", listSprms(3, 0)},
                                     {"huger", listSprms(3, 0)},
                                     {"negative", listSprms(4, 0)},
                                     {"simple", listSprms(5, 3)},
                                     {"nothing", listSprms(-3, 0)}});
    d.lists = {{2, {beyond}}, {3, {huge}}, {4, {negative}}, {5, {huge}, true}};
    // 1 names a list that is not there; 4 overrides a level past the ninth.
    d.listInstances = {{42}, {2}, {3}, {4, {{12, true, 7}}}, {5}};
    EXPECT_EQ(convert(fixtures::doc(d)),
              "1.\tlost\n\t\t\t\t\t\t\t\t1.\tdeep\n-\tbeyond\n2147483647.\thuge\n2147483648.\thuger\n-5.\tnegative\n"
              "2147483647.\tsimple\nnothing\n");
}

// Bullets in the pi fonts show as the characters those fonts draw; a code
// whose font is unknown shows as a bullet, never as another font's letter or digit.
TEST(DocLists, BulletsInPiFonts) {
    const struct {
        const char* font;
        char16_t code;
        const char* shown;
    } bullets[] = {
        {"Monotype Sorts", 0xF033, "\xE2\x9C\x93"},  // a check mark, not "3"
        {"ZapfDingbats", 0xF06E, "\xE2\x96\xA0"},    // a black square
        {"Wingdings 2", 0xF050, "\xE2\x9C\x93"},     // a check mark
        {"Wingdings 3", 0xF07D, "\xE2\x80\xA2"},     // not mapped: a bullet
        {"Webdings", 0xF034, "\xE2\x96\xB6"},        // a right-pointing triangle
        {"Marlett", 0xF033, "\xE2\x80\xA2"},         // unknown: a bullet, not "3"
        {"Arial", 0xF061, "\xE2\x80\xA2"},           // lost font: a bullet, not Symbol's alpha
    };
    fixtures::Doc d;
    d.fonts = {"Times New Roman"};
    std::string expected;
    std::vector<Para> paras;
    for (const auto& b : bullets) {
        const uint16_t ftc = uint16_t(d.fonts.size());
        d.fonts.push_back(b.font);
        fixtures::Doc::ListLevel bullet;
        bullet.nfc = 23;
        bullet.text = {b.code};
        bullet.chpx = fixtures::sprm(0x4A4F, std::string{char(ftc), '\0'});
        d.lists.push_back({ftc, {bullet}});
        d.listInstances.push_back({ftc});
        paras.push_back({b.font, fixtures::listSprms(int16_t(ftc), 0)});
        expected += std::string(b.shown) + "\t" + b.font + "\n";
    }
    fixtures::Doc listed = paragraphsDoc(paras);
    d.text = listed.text;
    d.paragraphs = listed.paragraphs;
    EXPECT_EQ(convert(fixtures::doc(d)), expected);
    // Word 6's autonumbering: the ANLD's bullet is a byte of its font.
    fixtures::Doc word6 = paragraphsDoc(
        {{"diamond", fixtures::autonumber6(11, fixtures::anld6(fixtures::anlv(23, 1, 0, 0, 1), "\x75"))}}, true);
    word6.fonts = {"Times New Roman", "Monotype Sorts"};
    EXPECT_EQ(convert(fixtures::doc(word6)), "\xE2\x97\x86\tdiamond\n");
}

// Word 6 numbers a paragraph by its ANLD, counting on from the numbered
// paragraphs right before it, or by its level of the section's outline list.
TEST(Word6, AutonumberedParagraphs) {
    using fixtures::anld6;
    using fixtures::anlv;
    using fixtures::autonumber6;
    const std::string parens = anld6(anlv(0, 1, 1), "()"), letters = anld6(anlv(4, 0, 1, 0, 0, 3), ".");
    fixtures::Doc numbered = paragraphsDoc({{"intro"},
                                            {"first", autonumber6(10, parens)},
                                            {"second", autonumber6(10, parens)},
                                            {"plain"},
                                            {"again", autonumber6(10, parens)},
                                            {"skipped", autonumber6(12)},
                                            {"on", autonumber6(10, parens)},
                                            {"plain"},
                                            {"third", autonumber6(10, letters)},
                                            {"fourth", autonumber6(10, letters)}},
                                           true);
    const std::string numberedText =
        "intro\n(1)\tfirst\n(2)\tsecond\nplain\n(1)\tagain\nskipped\n(2)\ton\nplain\nc.\tthird\nd.\tfourth\n";
    // A bullet is a character of its font: Symbol's and Wingdings' codes show as what they draw.
    fixtures::Doc bullets = paragraphsDoc({{"dot", autonumber6(11, anld6(anlv(23, 1, 0, 0, 1), "\xB7"))},
                                           {"square", autonumber6(11, anld6(anlv(23, 1, 0, 0, 2), "\xA7"))},
                                           {"dash", autonumber6(10, anld6(anlv(23, 0, 1), "\x96"))}},
                                          true);
    bullets.fonts = {"Times New Roman", "Symbol", "Wingdings"};
    // A bullet takes no number and ends the run of numbers before it.
    fixtures::Doc between = paragraphsDoc({{"one", autonumber6(10, parens)},
                                           {"two", autonumber6(10, parens)},
                                           {"three", autonumber6(10, parens)},
                                           {"dot", autonumber6(11, anld6(anlv(23, 1, 0, 0, 1), "\xB7"))},
                                           {"dash", autonumber6(10, anld6(anlv(23, 0, 1), "\x96"))},
                                           {"again", autonumber6(10, parens)},
                                           {"on", autonumber6(10, parens)}},
                                          true);
    between.fonts = bullets.fonts;
    // Roman headings; "(n)" below them; then the numbers of the levels above.
    fixtures::Doc outline = paragraphsDoc({{"Scope", {}, 1},
                                           {"Terms", {}, 2},
                                           {"Goods", {}, 2},
                                           {"Detail", autonumber6(3)},
                                           {"body"},
                                           {"Price", {}, 1},
                                           {"Sum", {}, 2},
                                           {"Not numbered", autonumber6(0), 2}},
                                          true);
    outline.styles = {{1, false, 0xFFF, "", autonumber6(1)}, {2, false, 1, "", autonumber6(2)}};
    outline.sectionSprms = fixtures::outlineList6({anlv(1, 0, 1), anlv(0, 1, 1), anlv(0, 0, 1, 0x04)}, ".().");
    const std::string outlineText =
        "I.\tScope\n\t(1)\tTerms\n\t(2)\tGoods\n\t\tI.2.1.\tDetail\nbody\nII.\tPrice\n\t(1)\tSum\nNot numbered\n";
    struct {
        const char* name;
        fixtures::Doc doc;
        std::string text;
    } cases[] = {
        {"numbered", numbered, numberedText},
        {"bullets", bullets, "\xE2\x80\xA2\tdot\n\xE2\x96\xAA\tsquare\n\xE2\x80\x93\tdash\n"},
        {"bulletsBetweenNumbers", between,
         "(1)\tone\n(2)\ttwo\n(3)\tthree\n\xE2\x80\xA2\tdot\n\xE2\x80\x93\tdash\n(1)\tagain\n(2)\ton\n"},
        {"outline", outline, outlineText},
    };
    for (const auto& c : cases) {
        // In one stretch and fast-saved (a paragraph across the pieces), 8-bit and 16-bit.
        for (int variant = 0; variant < 4; ++variant) {
            fixtures::Doc d = c.doc;
            d.complex = variant & 1;
            d.extendedChars = variant & 2;
            EXPECT_EQ(convert(fixtures::doc(d)), c.text) << c.name << " " << variant;
        }
    }
}

// A fast save leaves properties in the piece table: a piece's Prm names a
// grpprl of the Clx (Prm1) or holds one sprm (Prm0), and applies over the
// runs' properties: for a paragraph, the Prm of the piece that holds its
// mark; for characters, their own piece's. Word 6/95 files have two pieces
// here, the text's first half and its second (stored 8-bit and 16-bit with
// extended characters); Word 97's are cut where the case says.
TEST(Doc, FastSavedPiecePropertiesApply) {
    using fixtures::anld6;
    using fixtures::anlv;
    using fixtures::autonumber6;
    using fixtures::prm0;
    using fixtures::prm1;
    using fixtures::sprm6;
    // As Word writes them: each paragraph with a run of its own (a PAPX), sprms or none.
    auto doc = [](const std::vector<Para>& paras, bool word6) {
        fixtures::Doc d = paragraphsDoc(paras, word6);
        for (size_t i = 0, start = 0; i < d.text.size(); ++i)
            if (d.text[i] == u'\r') {
                d.paragraphs.insert(d.paragraphs.begin(), {{start, i + 1}, ""});
                start = i + 1;
            }
        return d;
    };
    const std::string numbers = autonumber6(10, anld6(anlv(0, 0, 1), "."));
    const std::string bullets = autonumber6(11, anld6(anlv(23, 1, 0, 0, 1), "\xB7"));
    const std::string degree = sprm6(74, std::string("\x03\x01\0\xB0", 4));  // sprmCSymbol: Symbol's 0xB0
    fixtures::Doc lists6 = doc({{"intro"}, {"one"}, {"two"}, {"three"}}, true);
    lists6.fonts = {"Times New Roman", "Symbol"};
    lists6.prcs = {bullets, numbers};
    lists6.piecePrms = {0, prm1(1)};  // the second Prc: numbers
    // An inline sprmPNLvlAnm turns the runs' numbering off; sprmCIstd has too long an operand for a Prm0.
    fixtures::Doc inline6 = doc({{"intro", numbers}, {"one", numbers}, {"two", numbers}, {"three", numbers}}, true);
    inline6.piecePrms = {prm0(80, 3), prm0(13, 0)};
    // One grpprl of paragraph and character sprms; hidden text by a Prm0.
    fixtures::Doc mixed6 = doc({{"ab"}, {"xy"}}, true);
    mixed6.fonts = lists6.fonts;
    mixed6.prcs = {bullets + degree};
    mixed6.piecePrms = {prm0(92, 1), prm1(0)};
    // Prms that name no Prc are no properties.
    fixtures::Doc unnamed6 = doc({{"intro"}, {"first"}}, true);
    unnamed6.prcs = {numbers};
    unnamed6.piecePrms = {prm1(2), prm1(0x7FFF)};
    // Word 97: a list by a Prc, "three" across two pieces, by the one of its
    // mark; Prm0s of sprmPIlvl (isprm 0x0C) over the run's list,
    // sprmCFVanish (0x5C) and sprmCFRMarkDel (0x41).
    fixtures::Doc lists97 = doc({{"one"}, {"two"}, {"three"}, {"four"}, {"five"}, {"gone"}}, false);
    lists97.lists = {{1, {}}};
    lists97.listInstances = {{1}};
    lists97.fonts = lists6.fonts;
    lists97.prcs = {fixtures::listSprms(1, 0), fixtures::sprmSymbol(1, 0xF0B0)};
    lists97.paragraphs.push_back({{14, 19}, fixtures::listSprms(1, 0)});
    lists97.pieceStarts = {4, 8, 11, 14, 19, 24};
    lists97.piecePrms = {prm1(1), prm1(0), 0, prm1(0), prm0(0x0C, 1), prm0(0x5C, 1), prm0(0x41, 1)};
    struct {
        const char* name;
        fixtures::Doc doc;
        std::string text;
    } cases[] = {
        {"word6Lists", lists6, "intro\none\n1.\ttwo\n2.\tthree\n"},
        {"word6InlineSprm", inline6, "1.\tintro\n2.\tone\ntwo\nthree\n"},
        {"word6MixedGrpprl", mixed6, "\xE2\x80\xA2\t\xC2\xB0\xC2\xB0\n"},
        {"word6Unnamed", unnamed6, "intro\nfirst\n"},
        {"word97", lists97, "\xC2\xB0\xC2\xB0\xC2\xB0\n1.\ttwo\n2.\tthree\n\t1.\tfour\n"},
    };
    for (const auto& c : cases) {
        for (bool wide : {false, true}) {
            fixtures::Doc d = c.doc;
            if (d.word6) {
                d.complex = true;
                d.extendedChars = wide;
            } else {
                d.compressed = !wide;
            }
            EXPECT_EQ(convert(fixtures::doc(d)), c.text) << c.name << " " << wide;
        }
    }
}

TEST(Word6, RefusalsNameTheReason) {
    std::string encrypted = fixtures::doc(word6Doc("secret\r"));
    size_t fib = encrypted.find(std::string("\xDC\xA5\x65\0", 4));
    ASSERT_NE(fib, std::string::npos);
    encrypted[fib + 0x0A] = 0;
    encrypted[fib + 0x0B] = 1;  // fEncrypted
    EXPECT_EQ(failure(encrypted), "an encrypted Word document");
    // Fast-saved without its piece table; a FIB cut short.
    std::string noPieces = fixtures::doc(word6Doc("text\r"));
    fib = noPieces.find(std::string("\xDC\xA5\x65\0", 4));
    noPieces[fib + 0x0A] = 0x04;  // fComplex
    EXPECT_EQ(failure(noPieces), "damaged Word document");
    EXPECT_EQ(failure(fixtures::ole2({{"WordDocument", std::string("\xDC\xA5\x65\0", 4) + std::string(0x100, '\0')}})),
              "damaged Word document");
}

TEST(Damaged, CapsStopZipBombsAndHugeOutput) {
    Limits small;
    small.maxMember = 1 << 20;
    small.maxOutput = 1 << 20;
    small.maxInput = 1 << 20;
    try {
        Converter::convertFile(fixtures::tempFile("big.txt", std::string((1 << 20) + 1, 'x')), small);
        ADD_FAILURE() << "a file over the input cap was read";
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "the file is larger than the 1 GiB limit");
    }
    // 8 MB of one paragraph's text that deflates to a few kilobytes.
    std::string big =
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:body><w:p><w:r><w:t>" +
        std::string(8u << 20, 'a') + "</w:t></w:r></w:p></w:body></w:document>";
    std::string bomb = fixtures::zip({{"word/document.xml", big}});
    big.clear();
    big.shrink_to_fit();
    ASSERT_LT(bomb.size(), 64u << 10);
    EXPECT_EQ(failure(bomb, small), "a document part is larger than the 256 MiB limit");
    // A member that says it inflates to 304 MiB is refused before any is read.
    std::string liar = fixtures::docx("<w:p/>");
    const std::string size304MiB("\0\0\0\x13", 4);
    for (size_t at = liar.find("PK\x01\x02"); at != std::string::npos; at = liar.find("PK\x01\x02", at + 4))
        if (liar.compare(at + 46, 17, "word/document.xml") == 0)
            liar.replace(at + 24, 4, size304MiB);  // central directory
    for (size_t at = liar.find("PK\x03\x04"); at != std::string::npos; at = liar.find("PK\x03\x04", at + 4))
        if (liar.compare(at + 30, 17, "word/document.xml") == 0) liar.replace(at + 22, 4, size304MiB);  // local header
    EXPECT_EQ(failure(liar), "a document part is larger than the 256 MiB limit");
    EXPECT_EQ(failure(fixtures::odt("<text:p>x<text:s text:c=\"2000000000\"/></text:p>")),
              "the text is larger than the 256 MiB limit");
    EXPECT_EQ(failure("{\\rtf1 " + std::string(2u << 20, 'x') + "}", small),
              "the text is larger than the 256 MiB limit");
    EXPECT_EQ(failure("<p>" + std::string(2u << 20, 'x') + "</p><p>y</p>", small),
              "the text is larger than the 256 MiB limit");
}

}  // namespace
