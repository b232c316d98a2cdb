// Writes one small document of each format into the folder given, as a seed corpus.
#include "Fixtures.h"

#include <gsf/gsf.h>

#include <fstream>
#include <functional>
#include <string>

// A .doc whose styles, character properties and font table are all used.
std::string styledDoc() {
    // Builds the whole description as a fixtures::Doc and serialises it once at the end, so every
    // field set here reaches fixtures::doc together.
    fixtures::Doc d;
    d.text = u"a(b\rc\u0013 SYMBOL \u0014(\u0015d\r";
    d.fonts = {"Symbol", "Wingdings"};
    // The first field of each entry, 1 and 2, is the number paragraphStyles refers to; the second
    // entry's third field is 1, the first entry's number, while the first entry's third field is
    // 0xFFF.
    d.styles = {{1, false, 0xFFF, fixtures::sprm(0x083C, "\x01")}, {2, true, 1, fixtures::sprm(0x0800, "\x81")}};
    // Range {0, 4} spans "a(b\r", the whole first paragraph, and gives it style 1 from the list
    // above.
    d.paragraphStyles = {{{0, 4}, 1}};
    // Three runs: {1, 2} is the '(' at index 1, {2, 3} is the 'b', and {10, 11} is the 'B' inside
    // SYMBOL. The middle run joins two sprms by string concatenation, and std::string("\x02\0", 2)
    // keeps the NUL that a plain literal would end at.
    d.characters = {{{1, 2}, fixtures::sprmSymbol(0, 0xF0B0)},
                    {{2, 3}, fixtures::sprm(0x4A30, std::string("\x02\0", 2)) + fixtures::sprm(0x083C, "\x81")},
                    {{10, 11}, fixtures::sprmSymbol(1, 0x4A)}};
    // fixtures::doc turns the description into the file's bytes; nothing here touches the disk.
    return fixtures::doc(d);
}

// HTML not rooted in <html>, in UTF-16 or with NULs; RTF with a star inside a
// group, a nested-table fallback, list groups and text after the document.
fixtures::Members htmlAndRtfSeeds() {
    using namespace std::string_literals;
    // The literal seeds here start with '<', an even byte, so the fuzz target passes them through
    // unchanged. Only rtfgroups starts with \x01 and so reaches the RTF reader behind the "{\rtf1
    // " that the target adds. The s suffix on htmlfragment makes a std::string whose length
    // includes the NUL in <p\0>; without it the literal would stop at that NUL.
    return {
        {"htmlfragment", "<!DOCTYPE html><head><title>t</title></head><body><p>a</p></body><p\0>b</p></html> c"s},
        {"html16", fixtures::utf16WithBom(u"<p>a</p><meta charset=\"x\"><p>\u00E9</p>", true)},
        {"htmlmeta16", "<meta charset=\"utf-16\"><p>caf\xC3\xA9</p>"},
        {"xhtmlprolog", "<?xml version=\"1.0\"?><!-- c --><!DOCTYPE body [<!ENTITY e \"]>\">]><body><p>x</p></body>"},
        {"rtfgroups",
         "\x01{\\loch\\b0\\*\\cs7 fox}{\\nonesttables x}{\\listoverride{\\list{\\listlevel{\\leveltext\\'01;}}"
         "{\\listname n;}}}\\par}trailing{"},
    };
}

// Word and OpenDocument: a main part named by the package relationships, drop
// caps, text typed in a symbol font, phonetic guides, Word 2003 XML, an
// encrypted .odt, and a .doc whose streams lie scattered in the file.
fixtures::Members wordSeeds() {
    // Body of the .docx: a paragraph with framePr dropCap holding "D", then a paragraph with a run
    // whose rFonts name Symbol and a ruby run whose rt guide comes before its rubyBase.
    const std::string body =
        "<w:p><w:pPr><w:framePr w:dropCap=\"drop\"/></w:pPr><w:r><w:t>D</w:t></w:r></w:p><w:p><w:r><w:rPr>"
        "<w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"/></w:rPr><w:t>\xEF\x80\xA8"
        "a</w:t></w:r><w:r><w:ruby>"
        "<w:rt><w:r><w:t>r</w:t></w:r></w:rt><w:rubyBase><w:r><w:t>b</w:t></w:r></w:rubyBase></w:ruby></w:r></w:p>";
    // The same shapes in Word 2003 spelling (w:drop-cap, w:h-ansi), plus an aml annotation and a
    // w:footnote inside a run, each holding one empty paragraph.
    const std::string body2003 =
        "<w:p><w:pPr><w:framePr w:drop-cap=\"drop\"/></w:pPr><w:r><w:t>D</w:t></w:r></w:p><w:p>"
        "<aml:annotation w:type=\"Word.Comment\"><aml:content><w:p/></aml:content></aml:annotation>"
        "<w:r><w:rPr><w:rFonts w:h-ansi=\"Symbol\"/></w:rPr><w:t>\xEF\x80\xA8</w:t><w:footnote><w:p/></w:footnote>"
        "</w:r></w:p>";
    fixtures::Doc doc;
    doc.text = u"D\r\u0013 EQ \\o\\ad(\\s\\up 9(r),b)\u0015\uF028\r";
    doc.fonts = {"Symbol"};
    // Range {0, 2} covers "D\r", the first paragraph, so this paragraph sprm touches only the
    // paragraph holding "D".
    doc.paragraphs = {{{0, 2}, fixtures::sprm(0x442C, std::string("\x19\0", 2))}};
    doc.characters = {{{doc.text.size() - 2, doc.text.size() - 1}, fixtures::sprm(0x4A51, std::string(2, '\0'))}};
    // 300 copies of the 15-character line give 4500 characters, far more text than the other .doc
    // seeds carry, for scatterStream to spread.
    fixtures::Doc large;
    for (int i = 0; i < 300; ++i) large.text += u"scattered text\r";
    // In docxrels the relationship target spells the space as %20 while the member name holds a
    // literal space, so the two match only once %20 is read as a space; the main part cannot be
    // found by a fixed path.
    return {
        {"docxrels", fixtures::zip({{"_rels/.rels", fixtures::packageRelationships("/word/Main%20Part.xml")},
                                    {"word/Main Part.xml", fixtures::wordDocumentXml(body)}})},
        {"wordxml2003", fixtures::wordXml2003(body2003)},
        {"odtencrypted", fixtures::odtWithManifest("\x8B\x1F", {"content.xml"})},
        {"odtruby", fixtures::odt("<text:p><text:ruby><text:ruby-base>b</text:ruby-base><text:ruby-text>r"
                                  "</text:ruby-text></text:ruby></text:p>")},
        {"docfields", fixtures::doc(doc)},
        {"docscattered", fixtures::scatterStream(fixtures::doc(large), "WordDocument", 1)},
    };
}

// RTF in Apple's CJK pages, Latin fonts under a double-byte page with Word's
// \loch/\hich/\dbch runs, nested tables (rows defined in \nesttableprops,
// a fallback in \nonesttables), and lists: a list table with overrides and a
// style's list, the older \pn numbering, and writers' labels in symbol fonts.
fixtures::Members moreRtfSeeds() {
    // Every seed here starts with \x01, an odd byte, so the fuzz target drops it and puts "{\rtf1
    // " in front; that is why the strings open with control words or groups instead of a header,
    // and why a closing '}' can end the prefixed group. Adjacent literals are joined into one
    // string by the compiler, so the splits are for line length only.
    return {
        {"rtflists",
         "\x01{\\fonttbl{\\f0 T;}{\\f1\\fcharset2 Symbol;}{\\f2\\fcharset128 M;}}{\\stylesheet{\\s1\\ls2\\ilvl1 h;}}"
         "{\\*\\listtable{\\list\\listsimple0{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 "
         "?;}{\\levelnumbers;}\\f1}"
         "{\\listlevel\\levelnfcn4\\levelstartat3\\levelfollow1\\levellegal1\\levelnorestart1{\\leveltext\\'04\\'00.\\'"
         "01)"
         ";}{\\levelnumbers\\'01\\'03;}\\f2}{\\listname "
         "n;}\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}"
         "{\\listoverride\\listid7\\listoverridecount2{\\lfolevel\\listoverridestartat\\levelstartat9}{\\lfolevel"
         "\\listoverrideformat{\\listlevel\\levelnfc1{\\leveltext\\'02\\'01\\'82;}}}\\ls2}}"
         "\\pard\\ls1 a\\par\\ilvl1 b\\par\\pard\\s1 c\\par\\par{\\listtext\\pard\\plain  \\f1 \\'b7\\tab}\\pard\\ls2 d"
         "{\\shp{\\*\\shpinst{\\shptxt e\\par}}}\\cell\\row}"},
        {"rtfpn",
         "\x01{\\fonttbl{\\f1\\fcharset2 Wingdings;}}{\\pntext\\f1 v\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb "
         "\\'a7}}a\\par"
         "{\\*\\pn\\pnlvlbody\\pnucrm\\pnstart4{\\pntxtb (}{\\pntxta )}}b\\par\\pard{\\*\\pn\\pnlvlcont}c\\par"
         "\\pard{\\*\\pn\\pnlvl3\\pnlcltr{\\pntxta .}}d\\par{\\listtext 1.}{\\pntext 2.}e}"},
        {"rtfmaccjk",
         "\x01\\mac\\ansicpg10001{\\fonttbl{\\f0\\fcharset78 O;}{\\f1\\fcharset79 K;}{\\f2\\fcharset80 S;}"
         "{\\f3\\fcharset81 T;}}\\'83\\'56\\'83A\\'fd\\'80{\\f1 \\'c7\\'d1\\'81}{\\f2 \\'d6\\'d0\\'80}"
         "{\\f3 \\'a4\\'a4\\'ff}\\ansicpg10003 \\'a1\\par}"},
        {"rtfdbchruns",
         "\x01\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fcharset0 T;}{\\f1\\fcharset128 M;}{\\f2 P;}}"
         "\\rtlch\\af0\\ltrch\\loch\\af0\\hich\\af0\\dbch\\af1 {\\'82\\'a0}{\\hich\\f0 \\'93\\loch\\f0 q}"
         "{\\f2 \\'82}\\plain\\'a9}"},
        {"rtfnested",
         "\x01\\trowd\\cellx9\\pard\\intbl\\itap1 a\\par\\pard\\intbl\\itap2 b\\nestcell c"
         "{\\*\\nesttableprops\\trowd\\cellx5\\nestrow}{\\nonesttables b c\\par}"
         "{\\*\\nesttableprops\\trowd d\\nestcell\\nestrow}\\cell e\\cell\\row\\nestrow\\nestcell}"},
    };
}

// Word 6 and Word 95: one stretch of text and a fast-saved one, the other
// identifier, fonts and styles that choose code pages, double-byte text, a
// table, fields, hidden text and a symbol, bin tables that list only their
// first page, 16-bit text (extended characters) in one stretch and in pieces
// of both widths, and character styles based on one another in a chain and
// in a loop.
fixtures::Members word6Seeds() {
    using fixtures::sprm6;
    using fixtures::word6Doc;
    // Plain keeps complex at its default, one stretch of 8-bit text, while styled below sets it.
    fixtures::Doc plain = word6Doc("\xCA\xED\xE8\xE3\xE0 \x80\r", 0xA5DC, 101);
    plain.lid = 0x0419;
    // Index map: 1, 5 and 7 are the field marks, 10 is '(', 12 ends the first paragraph, 15 and 16
    // are the two \x07 marks, 18 to 23 spell "hidden" and 24 is the \xE9 byte.
    fixtures::Doc styled = word6Doc("a\x13 X \x14r\x15 b(c\rc1\x07\x07\rhidden\xE9\r", 0xA5DC, 104);
    styled.complex = true;
    // 16 is the second of the adjacent \x07 marks at 15 and 16, the same choice docListSeeds
    // computes with find + 1.
    styled.rowMarks = {16};
    // fonts and fontCharsets are parallel lists, three entries each: entry i of one pairs with
    // entry i of the other.
    styled.fonts = {"Times New Roman Cyr", "Symbol", "Arial CE"};
    styled.fontCharsets = {204, 2, 238};
    styled.standardFont = 0;
    styled.styles = {{0, false, 0xFFF, sprm6(93, std::string("\x02\0", 2))}, {10, true, 0xFFF, sprm6(92, "\x01")}};
    // Runs: {10, 11} is the '(', {13, 20} runs from "c1" through the "hi" of hidden, and {20, 22}
    // is its "dd"; the last joins two sprms.
    styled.characters = {{{10, 11}, sprm6(74, std::string("\x03\x01\0\xB0", 4))},
                         {{13, 20}, sprm6(80, std::string("\x0A\0", 2))},
                         {{20, 22}, sprm6(93, std::string("\x01\0", 2)) + sprm6(65, "\x01")}};
    fixtures::Doc long6 = word6Doc("", 0xA699, 101);
    // 2000 copies of "word " plus the final '\r' make 10001 characters.
    for (int i = 0; i < 2000; ++i) long6.text += u"word ";
    long6.text += u"\r";
    // Per the group comment, the bin tables list only their first page, while the runs below cover
    // the whole text.
    long6.listedPages = 1;
    // Runs of 3 characters every 7: at = 0, 7, 14, ... up to 9996, the last value with at + 3 <
    // 10001, giving 1429 runs. A step of 7 against 5-character words makes the runs start at every
    // offset within a word.
    for (size_t at = 0; at + 3 < long6.text.size(); at += 7)
        long6.characters.push_back({{at, at + 3}, sprm6(92, "\x01")});
    fixtures::Doc japanese = word6Doc("xy\x93\xFA\x96\x7B\x8C\xEA\x83\x5C \xB1\r", 0xA699, 104);
    japanese.lid = 0x0411;
    japanese.complex = true;
    fixtures::Doc wide = word6Doc("", 0xA699, 104);
    // Per the group comment, extendedChars gives this text 16 bits per character, so characters
    // outside one 8-bit page can be stored.
    wide.extendedChars = true;
    // The \U0001F600 escape takes two char16_t units, indices 4 and 5, so the text holds a
    // surrogate pair.
    wide.text = u"\u0416\u20AC\u4E2D \U0001F600 caf\u00E9\ra\u0013 X \u0014r\u0015\r";
    // {4, 6} covers exactly the two surrogate halves at 4 and 5, so the run's edges fall on both
    // sides of the pair.
    wide.characters = {{{4, 6}, sprm6(92, "\x01")}};
    fixtures::Doc widePieces = wide;
    widePieces.complex = true;
    widePieces.text = u"Caf\u00E9 \u0080 8-bit text, then 16-bit:\r" + wide.text;  // half of it 8-bit
    // Index map: "chained" spans 6 to 12 and "looped" spans 14 to 19.
    fixtures::Doc chained = word6Doc("plain chained looped\r", 0xA5DC, 104);
    // istd(n) builds sprm 80 with the two-byte operand n then 0; the brace list keeps the NUL that
    // a literal would end at.
    const auto istd = [](char n) { return sprm6(80, std::string{n, '\0'}); };
    // Third fields link 11 to 10 to 0 in a chain and tie 12 and 13 to each other, so following
    // them from 12 or 13 never leaves the pair.
    chained.styles = {{0, false, 0xFFF, sprm6(92, "\x01")},
                      {10, true, 0, sprm6(92, "\x81")},
                      {11, true, 10, sprm6(65, "\x80") + sprm6(93, std::string("\x01\0", 2))},
                      {12, true, 13, sprm6(92, "\x81")},
                      {13, true, 12, sprm6(66, "\x81")}};
    // {6, 13} applies style 11, the chain, to "chained", and {14, 20} applies 13, the loop, to
    // "looped"; "plain" gets no run.
    chained.characters = {{{6, 13}, istd(11)}, {{14, 20}, istd(13)}};
    return {
        {"word6", fixtures::doc(plain)},
        {"word95japanese", fixtures::doc(japanese)},
        {"word95styled", fixtures::doc(styled)},
        {"word6long", fixtures::doc(long6)},
        {"word95wide", fixtures::doc(wide)},
        {"word95widepieces", fixtures::doc(widePieces)},
        {"word95stylechain", fixtures::doc(chained)},
    };
}

// HTML under another name: rooted in any HTML element, also after an XML
// declaration and a foreign document type, with Word's down-level
// conditional markers around list labels and picture fallbacks (an even
// first byte each, so that the fuzz target reads them as they are).
fixtures::Members htmlByElementSeeds() {
    // Each literal starts with '<', an even byte, so the fuzz target keeps its bytes.
    // htmlmetafirst ends in an unclosed <![if x>, and xmldl's entity value holds "]>", so its
    // DOCTYPE does not end at the first "]>".
    return {
        {"htmlmetafirst",
         "<meta http-equiv=Content-Type content=\"text/html; charset=windows-1252\"><p><![if !supportLists]>"
         "<span>1.<span>&nbsp; </span></span><![endif]>Caf\xE9<![if !vml]><img src=\"a.png\"><![endif]></p>"
         "<!--[if gte mso 9]><xml><w:x>y</w:x></xml><![endif]--><![ IF !(a & b)]>c<![endif ]><![if x></p>"},
        {"xmldl", "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"]>\">]><!-- c --><dl><dt>a<![endif]><dd>b</dl>"},
        {"htmlspan16", fixtures::utf16WithBom(u"<span/><![if !supportEmptyParas]>&nbsp;<![endif]>\u00E9", true)},
    };
}

// The same ZIP archive with its members stored, not deflated: the fuzzer's
// changes then reach the XML inside.
std::string storedCopy(const std::string& zipBytes) {
    // FALSE tells libgsf not to free the buffer, which stays owned by zipBytes; zipBytes outlives
    // in.
    GsfInput* in =
        gsf_input_memory_new(reinterpret_cast<const guint8*>(zipBytes.data()), gsf_off_t(zipBytes.size()), FALSE);
    GsfInfile* zip = gsf_infile_zip_new(in, nullptr);
    GsfOutput* mem = gsf_output_memory_new();
    GsfOutfile* out = gsf_outfile_zip_new(mem, nullptr);
    // Held in a std::function so the lambda can name itself and recurse into folders; it captures
    // copy by reference for that.
    std::function<void(GsfInfile*, GsfOutfile*)> copy = [&](GsfInfile* from, GsfOutfile* to) {
        for (int i = 0; i < gsf_infile_num_children(from); ++i) {
            GsfInput* child = gsf_infile_child_by_index(from, i);
            // A child counts as a folder when it is an infile reporting zero or more children;
            // gsf_infile_num_children returns -1 for a member that cannot have children.
            const bool dir = GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0;
            // Each entry, folder or member, is created with compression-level GSF_ZIP_STORED, so
            // the whole output is uncompressed; the trailing nullptr ends the property list.
            GsfOutput* made = gsf_outfile_new_child_full(to, gsf_infile_name_by_index(from, i), dir,
                                                         "compression-level", GSF_ZIP_STORED, nullptr);
            if (dir) {
                copy(GSF_INFILE(child), GSF_OUTFILE(made));
            } else {
                gsf_input_copy(child, made);
            }
            // Each child is closed before release so its data is flushed into the archive, and
            // both references are dropped on every pass.
            gsf_output_close(made);
            g_object_unref(made);
            g_object_unref(child);
        }
    };
    copy(zip, out);
    // The archive is closed before its bytes are read, because the ZIP directory is written on
    // close; reading mem earlier would give an incomplete file.
    gsf_output_close(GSF_OUTPUT(out));
    // Copied into a std::string while mem is still alive, since those bytes belong to mem and go
    // with it below.
    std::string bytes(reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(mem))),
                      size_t(gsf_output_size(mem)));
    // Released only after the copy: out before mem, which it writes into, and zip before in, which
    // it reads.
    g_object_unref(out);
    g_object_unref(mem);
    g_object_unref(zip);
    g_object_unref(in);
    return bytes;
}

// Lists: a .docx's numbering (levels, templates, bullets in symbol fonts,
// overrides, numbering and paragraph styles), Word 2003 XML's lists, an
// .odt's list and outline styles with continued lists and headers, and HTML
// lists, reversed ones included.
fixtures::Members listSeeds() {
    // abstractNum 0 defines levels 0 to 2, and abstractNum 1 only links to numbering style L. num
    // 2 uses abstractNum 1 and overrides level 0 with a start of 3 and a template naming %1, %2
    // and %9; no abstractNum here defines the level %9 names.
    const std::string numbering =
        "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"9\"/><w:numFmt "
        "w:val=\"upperRoman\"/><w:lvlText w:val=\"%1.\"/><w:pStyle w:val=\"H1\"/></w:lvl><w:lvl w:ilvl=\"1\">"
        "<w:numFmt w:val=\"lowerLetter\"/><w:lvlText w:val=\"%1.%2)\"/><w:suff w:val=\"space\"/><w:lvlRestart "
        "w:val=\"0\"/><w:isLgl/></w:lvl><w:lvl w:ilvl=\"2\"><w:numFmt w:val=\"bullet\"/><w:lvlText "
        "w:val=\"\xEF\x82\xA7\"/><w:rPr><w:rFonts w:hAnsi=\"Wingdings\"/></w:rPr></w:lvl></w:abstractNum>"
        "<w:abstractNum w:abstractNumId=\"1\"><w:numStyleLink w:val=\"L\"/></w:abstractNum>"
        "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num><w:num w:numId=\"2\"><w:abstractNumId "
        "w:val=\"1\"/><w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"3\"/><w:lvl w:ilvl=\"0\"><w:numFmt "
        "w:val=\"decimalZero\"/><w:lvlText w:val=\"%1%2%9\"/></w:lvl></w:lvlOverride></w:num>";
    // H1 is based on H2 and H2 on H1, a loop, and H1 also carries numId 1. Style L carries numId
    // 2, whose abstractNum 1 links back to L, a second loop.
    const std::string styles =
        "<w:style w:type=\"paragraph\" w:styleId=\"H1\"><w:basedOn w:val=\"H2\"/><w:pPr><w:numPr><w:numId "
        "w:val=\"1\"/></w:numPr></w:pPr></w:style><w:style w:type=\"paragraph\" w:styleId=\"H2\"><w:basedOn "
        "w:val=\"H1\"/></w:style><w:style w:type=\"numbering\" w:styleId=\"L\"><w:pPr><w:numPr><w:numId "
        "w:val=\"2\"/></w:numPr></w:pPr></w:style>";
    // Wraps one paragraph; pPr is inserted unchanged, so callers pass the inner XML of w:pPr.
    auto item = [](const std::string& pPr, const std::string& text) {
        return "<w:p><w:pPr>" + pPr + "</w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
    };
    // Paragraph a gets its list only through style H1, b and c name their level and numId
    // directly, and the last has numId 2 with no level and no run.
    const std::string body = item("<w:pStyle w:val=\"H1\"/>", "a") +
                             item("<w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"1\"/></w:numPr>", "b") +
                             item("<w:numPr><w:ilvl w:val=\"2\"/><w:numId w:val=\"2\"/></w:numPr>", "c") +
                             "<w:p><w:pPr><w:numPr><w:numId w:val=\"2\"/></w:numPr></w:pPr></w:p>";
    // A complete Word 2003 XML document, not a fragment: list definition 0, list ilfo 1 pointing
    // at it, style S pointing at ilfo 1, and one paragraph that reaches the list only through S.
    const std::string word2003 =
        "<?xml version=\"1.0\"?>\n<w:wordDocument xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\">"
        "<w:lists><w:listDef w:listDefId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"2\"/><w:nfc w:val=\"4\"/>"
        "<w:lvlText w:val=\"%1)\"/></w:lvl></w:listDef><w:list w:ilfo=\"1\"><w:ilst w:val=\"0\"/></w:list>"
        "</w:lists><w:styles><w:style w:type=\"paragraph\" w:styleId=\"S\"><w:pPr><w:listPr><w:ilfo w:val=\"1\"/>"
        "</w:listPr></w:pPr></w:style></w:styles><w:body><w:p><w:pPr><w:pStyle w:val=\"S\"/></w:pPr><w:r><w:t>x"
        "</w:t></w:r></w:p></w:body></w:wordDocument>";
    // Level 1 counts in letters from 26 with letter sync and "(" and ")" around the number, level
    // 2 shows two levels, and level 3 is a bullet whose text properties name Symbol; paragraph
    // style P names list style L1.
    const std::string listStyles =
        "<text:list-style style:name=\"L1\"><text:list-level-style-number text:level=\"1\" style:num-format=\"a\" "
        "style:num-letter-sync=\"true\" style:num-prefix=\"(\" style:num-suffix=\")\" text:start-value=\"26\">"
        "<style:list-level-properties><style:list-level-label-alignment text:label-followed-by=\"space\"/>"
        "</style:list-level-properties></text:list-level-style-number><text:list-level-style-number text:level=\"2\" "
        "style:num-format=\"I\" text:display-levels=\"2\"/><text:list-level-style-bullet text:level=\"3\" "
        "text:bullet-char=\"\xEF\x82\xB7\"><style:text-properties style:font-name=\"Symbol\"/>"
        "</text:list-level-style-bullet></text:list-style>"
        "<style:style style:name=\"P\" style:family=\"paragraph\" style:list-style-name=\"L1\"/>";
    const std::string outline =
        "<text:outline-style style:name=\"O\"><text:outline-level-style text:level=\"1\" style:num-format=\"1\" "
        "style:num-suffix=\".\"/><text:outline-level-style text:level=\"2\" style:num-format=\"i\" "
        "text:display-levels=\"2\"/></text:outline-style>";
    // The first list has xml:id a, a header, an item restarting at 3 with two paragraphs, and
    // lists nested three deep. A later list continues a by id, another by continue-numbering, and
    // the headings jump level, restart at 4 and mark a list header.
    const std::string odtBody =
        "<text:list xml:id=\"a\" text:style-name=\"L1\"><text:list-header><text:p>h</text:p></text:list-header>"
        "<text:list-item text:start-value=\"3\"><text:p>x</text:p><text:p>y</text:p><text:list><text:list-item>"
        "<text:p>z</text:p><text:list><text:list-item><text:p>w</text:p></text:list-item></text:list></text:list-item>"
        "</text:list></text:list-item></text:list><text:p>i</text:p><text:list text:continue-list=\"a\" "
        "text:style-name=\"L1\"><text:list-item><text:p>v</text:p></text:list-item></text:list><text:list "
        "text:continue-numbering=\"true\"><text:list-item><text:p text:style-name=\"P\">u</text:p></text:list-item>"
        "</text:list><text:h text:outline-level=\"2\">t</text:h><text:h text:outline-level=\"1\" "
        "text:restart-numbering=\"true\" text:start-value=\"4\">s</text:h><text:h text:outline-level=\"1\" "
        "text:is-list-header=\"true\">r</text:h>";
    // Each archive is built once, so its stored copy below repacks exactly these bytes.
    const std::string docx = fixtures::docxWithLists(body, numbering, styles);
    const std::string odt = fixtures::odtWithStyles(listStyles, odtBody, outline);
    // htmllists has reversed with type=I, start=-2, value=5, a hidden item, a menu inside ul, and
    // an li after the lists are closed.
    return {
        {"docxlists", docx},
        {"docxlistsstored", storedCopy(docx)},
        {"wordxml2003lists", word2003},
        {"odtlists", odt},
        {"odtlistsstored", storedCopy(odt)},
        {"htmllists",
         "<ol reversed type=I><li>a<ol start=-2 type=a><li value=5>b<li>c</ol><li hidden>d<li><p>e</ol>"
         "<ul><li>f<ul type=square><li><menu><li>g</menu></ul></ul><li>h"},
        {"webarchivelists", fixtures::webArchive("<ol start=9><li>a<li>b</ol><dir><li>c</dir>", "UTF-8")},
    };
}

// Labels at their bounds and the numbering around bullets: a .docx level
// template naming its number hundreds of times in Word's letters from near
// the largest drawn, RTF \pn groups alternating numbers and bullets, and
// HTML lists and items styled by CSS's list-style-type and list-style.
fixtures::Members labelSeeds() {
    // 300 copies of "%1" make a 600-character template, followed in the attribute by two further
    // bytes.
    std::string manyNumbers;
    for (int i = 0; i < 300; ++i) manyNumbers += "%1";
    // Level 0 starts at 99990 in lowerLetter, and two paragraphs use numId 1, the second empty, so
    // labels for 99990 and 99991 are both needed.
    const std::string longTemplate = fixtures::docxWithLists(
        "<w:p><w:pPr><w:numPr><w:numId w:val=\"1\"/></w:numPr></w:pPr><w:r><w:t>a</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:numPr><w:numId w:val=\"1\"/></w:numPr></w:pPr></w:p>",
        "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"99990\"/><w:numFmt "
        "w:val=\"lowerLetter\"/><w:lvlText w:val=\"" +
            manyNumbers +
            "\xC3\xA9\"/></w:lvl></w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>");
    // Only the stored copy is kept, so the long template sits uncompressed. htmlliststyles mixes
    // an upper-case property name, !important, a url whose quotes hold a ';', a comment holding a
    // ';', an unclosed '(' and a stray li with an empty style.
    return {
        {"docxlongtemplate", storedCopy(longTemplate)},
        {"rtfpnalternating",
         "\x01\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}a\\par\\pard{\\*\\pn\\pnlvlblt{\\pntxtb -}}b\\par"
         "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}c\\par\\pard{\\*\\pn\\pnlvlblt{\\pntxtb -}}d\\par"
         "\\pard{\\*\\pn\\pnlvlbody\\pnlcrm\\pnstart4}e\\par\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}f\\par}"},
        {"htmlliststyles",
         "<ol style=\"list-style-type: lower-roman\"><li>a<li style=\"list-style: inside upper-alpha\">b<li type=i>c"
         "</ol><ul style=\"LIST-STYLE-TYPE:decimal !important; list-style: url('x;y') none\"><li>d<li type=square>e"
         "</ul><ol type=a style=\"list-style-type: /* ; */ decimal-leading-zero; x: (\"><li>f</ol><li style=\"\">g"},
    };
}

// .doc lists: Word 97's list tables (a list per kind of level, instances
// that override a start and a whole level, numbered heading styles, bullets
// in pi fonts) and Word 6's autonumbering (ANLDs, a section's outline list,
// fast-saved pieces, bullets between numbers).
fixtures::Members docListSeeds() {
    using fixtures::sprm;
    using L = fixtures::Doc::ListLevel;
    fixtures::Doc lists;
    lists.text = u"head\rone\rtwo\rthree\u000C\rcell\u0007\u0007four\r";
    lists.fonts = {"Times New Roman", "Symbol"};
    L decimal, nested, bullet;
    // Comma expressions assign several fields in one statement, left to right.
    decimal.text = {u'\u0000', u'.'}, decimal.numbers = {1}, decimal.start = 9;
    nested.text = {u'\u0000', u'.', u'\u0001', u')'}, nested.numbers = {1, 3}, nested.nfc = 2;
    nested.flags = 0x0C, nested.follow = 1;
    bullet.text = u"\uF0B7", bullet.nfc = 23, bullet.chpx = sprm(0x4A4F, std::string("\x01\0", 2));
    // List 7 has two levels, decimal and nested; list 8 has one bullet level and a third field set
    // to true.
    lists.lists = {{7, {decimal, nested}}, {8, {bullet}, true}};
    // Three instances: plain 7, plain 8, and a second instance of 7 whose overrides set level 0 to
    // start at 3 and replace level 1 with bullet.
    lists.listInstances = {{7}, {8}, {7, {{0, true, 3}, {1, false, 0, {bullet}}}}};
    // Style 1 carries list sprms and, through paragraphStyles, covers "head\r".
    lists.styles = {{1, false, 0xFFF, "", fixtures::listSprms(1, 0)}};
    lists.paragraphStyles = {{{0, 5}, 1}};
    lists.rowMarks = {lists.text.find(u"\u0007\u0007") + 1};
    lists.paragraphs = {{{5, 9}, fixtures::listSprms(1, 1)},
                        {{9, 13}, fixtures::listSprms(3, 1)},
                        {{13, 20}, fixtures::listSprms(2, 0)},
                        {{20, 25}, fixtures::listSprms(0x7FF, 0)}};
    using fixtures::anlv;
    using fixtures::autonumber6;
    // Index map: "Scope\r" 0-5, "Terms\r" 6-11, "(a)\r" 12-15, "(b)\r" 16-19, "dot\r" 20-23, and
    // "plain\r" 24-29, which gets no autonumbering.
    fixtures::Doc word6 = fixtures::word6Doc("Scope\rTerms\r(a)\r(b)\rdot\rplain\r", 0xA5DC, 104);
    word6.complex = true;
    word6.fonts = {"Times New Roman", "Symbol"};
    word6.styles = {{1, false, 0xFFF, "", autonumber6(1)}};
    word6.paragraphStyles = {{{0, 6}, 1}};
    // One letter-level ANLD with "()" as its text, shared by both lettered paragraphs here and by
    // bullets6 below.
    const std::string letters = fixtures::anld6(anlv(4, 1, 1, 0, 0, 1), "()");
    word6.paragraphs = {{{6, 12}, autonumber6(2)},
                        {{12, 16}, autonumber6(10, letters)},
                        {{16, 20}, autonumber6(10, letters)},
                        {{20, 24}, autonumber6(11, fixtures::anld6(anlv(23, 1, 0, 0, 1), "\xB7"))}};
    // Outline list held in the section properties, two levels, apart from the paragraph
    // autonumbering above.
    word6.sectionSprms = fixtures::outlineList6({anlv(1, 0, 1), anlv(0, 0, 1, 0x04)}, "..");
    // Instances of one list that start it again and count on from each
    // other, with bullets in pi fonts; Word 6 numbers around a bullet.
    fixtures::Doc restarts;
    // Five two-character paragraphs, starting at 0, 2, 4, 6 and 8.
    restarts.text = u"a\rb\rc\rd\re\r";
    restarts.fonts = {"Times New Roman", "Monotype Sorts", "Wingdings 2", "Webdings"};
    // Copies of bullet keep its nfc and change only the character and the chpx operand, 1, 2 or 3,
    // which line up with the positions of the three fonts after Times New Roman in fonts.
    L sorts = bullet, wingdings2 = bullet, webdings = bullet;
    sorts.text = u"\uF033", sorts.chpx = sprm(0x4A4F, std::string("\x01\0", 2));
    wingdings2.text = u"\uF050", wingdings2.chpx = sprm(0x4A4F, std::string("\x02\0", 2));
    webdings.text = u"\uF034", webdings.chpx = sprm(0x4A4F, std::string("\x03\0", 2));
    restarts.lists = {{5, {decimal, sorts, wingdings2, webdings}}};
    // Two instances of list 5: a plain one, and one whose override sets level 0 to start at 1.
    restarts.listInstances = {{5}, {5, {{0, true, 1}}}};
    // Across paragraphs a to e the first arguments run 2, 1, 1, 2, 1 and the second 0, 0, 1, 2, 3.
    restarts.paragraphs = {{{0, 2}, fixtures::listSprms(2, 0)},
                           {{2, 4}, fixtures::listSprms(1, 0)},
                           {{4, 6}, fixtures::listSprms(1, 1)},
                           {{6, 8}, fixtures::listSprms(2, 2)},
                           {{8, 10}, fixtures::listSprms(1, 3)}};
    // Index map: "one\r" 0-3, "two\r" 4-7, "dot\r" 8-11, "three\r" 12-17; the bullet ANLD on "dot"
    // sits between three lettered paragraphs.
    fixtures::Doc bullets6 = fixtures::word6Doc("one\rtwo\rdot\rthree\r", 0xA5DC, 104);
    bullets6.fonts = {"Times New Roman", "Monotype Sorts"};
    bullets6.paragraphs = {{{0, 4}, autonumber6(10, letters)},
                           {{4, 8}, autonumber6(10, letters)},
                           {{8, 12}, autonumber6(11, fixtures::anld6(anlv(23, 1, 0, 0, 1), "\x6C"))},
                           {{12, 18}, autonumber6(10, letters)}};
    return {{"doclists", fixtures::doc(lists)},
            {"word6lists", fixtures::doc(word6)},
            {"docrestarts", fixtures::doc(restarts)},
            {"word6bullets", fixtures::doc(bullets6)}};
}

// Fast-saved .doc files whose pieces carry properties in the piece table: a
// Word 95 file's pieces name Prc grpprls of autonumbering and a symbol, or
// hold one sprm; a Word 97 file's pieces a list, a level and hidden text.
fixtures::Members pieceSeeds() {
    using fixtures::prm0;
    using fixtures::prm1;
    // Index map: "intro\r" 0-5, "one\r" 6-9, "two\r" 10-13, "three\r" 14-19.
    fixtures::Doc word95 = fixtures::word6Doc("intro\rone\rtwo\rthree\r", 0xA5DC, 104);
    word95.complex = true;
    word95.fonts = {"Times New Roman", "Symbol"};
    // Two grpprls for pieces to name: the first joins an autonumbering sprm and sprm 74, the
    // second is one sprm 92.
    word95.prcs = {fixtures::autonumber6(10, fixtures::anld6(fixtures::anlv(0, 0, 1), ".")) +
                       fixtures::sprm6(74, std::string("\x03\x01\0\xB0", 4)),
                   fixtures::sprm6(92, "\x01")};
    word95.piecePrms = {prm0(13, 0), prm1(0)};
    // Every paragraph range carries an empty property string, so the paragraphs add no properties
    // of their own.
    word95.paragraphs = {{{0, 6}, ""}, {{6, 10}, ""}, {{10, 14}, ""}, {{14, 20}, ""}};
    fixtures::Doc word97;
    word97.text = u"one\rtwo\rthree\rfour\r";
    word97.lists = {{1, {}}};
    word97.listInstances = {{1}};
    // The Word 97 counterpart: one list, one instance of it, and one grpprl of list sprms.
    word97.prcs = {fixtures::listSprms(1, 0)};
    // Only "three\r" at 8-13 carries list sprms directly; the other three paragraphs are empty.
    word97.paragraphs = {{{0, 4}, ""}, {{4, 8}, ""}, {{8, 14}, fixtures::listSprms(1, 0)}, {{14, 19}, ""}};
    // Starts 4, 10 and 14 cut the 19-character text into four spans, [0,4), [4,10), [10,14) and
    // [14,19), matching the four piecePrms entries; 10 falls inside "three".
    word97.pieceStarts = {4, 10, 14};
    word97.piecePrms = {prm1(0), prm0(0x0C, 1), prm0(0x5A, 1), prm1(1)};
    return {{"word95pieceprops", fixtures::doc(word95)}, {"docpieceprops", fixtures::doc(word97)}};
}

int main(int argc, char** argv) {
    // Takes exactly one argument, the output folder; any other count returns 2 without writing.
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    // The RTF seeds start with \x01 to reach the RTF reader, while "html" and "txt" start with
    // even bytes, '<' and 'p', and go through detection as they are.
    const fixtures::Members seeds = {
        {"rtf",
         "\x01{\\fonttbl{\\f0\\fcharset128 M;}}{\\f0 \\'93\\'fa}\\u-10179?\\u-8704?{\\field{\\*\\fldinst X}"
         "{\\fldrslt r}}\\trowd\\intbl a\\cell b\\cell\\row{\\*\\x y}\\bin2 ab\\par}"},
        {"rtfshapes",
         "\x01{\\shp{\\*\\shpinst{\\sp{\\sn a}{\\sv 1}}{\\shptxt t\\par}}{\\shprslt x}}"
         "{\\*\\do{\\dptxbxtext u}}{\\field{\\*\\fldinst SYMBOL 0xF0B0 \\\\f \"Symbol\" \\\\j}"
         "{\\fldrslt r}}\\chpgn}"},
        {"html",
         "<html><head><meta charset=\"shift_jis\"><title>t</title></head><body><p>a<br>b</p>"
         "<table><tr><td>c</td></tr></table><pre> x </pre></body></html>"},
        {"docx",
         fixtures::docx("<w:p><w:r><w:t>a</w:t><w:tab/></w:r></w:p><w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>")},
        {"odt", fixtures::odt("<text:p>a<text:s text:c=\"2\"/><text:tab/></text:p><table:table><table:table-row>"
                              "<table:table-cell/></table:table-row></table:table>")},
        {"doc", fixtures::doc(u"a\u0013x\u0014y\u0015\r", false)},
        {"doc8", fixtures::doc(u"a\u0007b\u0007\u0007\r", true)},
        {"docstyled", styledDoc()},
        {"docxsym", fixtures::docx("<w:p><w:r><w:sym w:font=\"Symbol\" w:char=\"F0B0\"/></w:r></w:p>")},
        {"encrypted", fixtures::ole2({{"encryptioninfo", "i"}, {"EncryptedPackage", "p"}})},
        {"webarchive", fixtures::webArchive("<p>x</p>", "UTF-8")},
        {"txt", "plain\r\ntext \xE9"},
    };
    // Every group is built before the first write. Each member becomes dir/name, written in binary
    // mode so NULs and CR LF pairs stay intact, and the temporary stream closes at the end of the
    // statement. A name used in two groups leaves only the later bytes.
    for (const fixtures::Members& group :
         {seeds, htmlAndRtfSeeds(), wordSeeds(), moreRtfSeeds(), word6Seeds(), htmlByElementSeeds(), listSeeds(),
          labelSeeds(), docListSeeds(), pieceSeeds()})
        for (const auto& [name, bytes] : group)
            std::ofstream(dir + "/" + name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return 0;
}
