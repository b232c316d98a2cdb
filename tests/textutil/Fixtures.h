#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Small documents made in the tests, so no fixture comes from elsewhere.
namespace fixtures {

using Members = std::vector<std::pair<std::string, std::string>>;

// A ZIP archive (deflated members; "a/b.xml" makes the folder a/).
std::string zip(const Members& members);
std::string docx(const std::string& bodyXml);
// A WordprocessingML main part (w:document) with the given body.
std::string wordDocumentXml(const std::string& bodyXml);
std::string odt(const std::string& officeTextXml);
// A .docx whose numbering and styles parts (under their usual names) hold
// the given content of w:numbering and w:styles.
std::string docxWithLists(const std::string& bodyXml, const std::string& numberingXml,
                          const std::string& stylesXml = "");
// An .odt whose content.xml has the given automatic styles and body, and
// whose styles.xml the given common styles.
std::string odtWithStyles(const std::string& automaticStyles, const std::string& officeTextXml,
                          const std::string& styles = "");

// Character index ranges [first, last) of a .doc's text.
using Spans = std::vector<std::pair<size_t, size_t>>;

// A Word 97 .doc made to order: its text in one piece (or those that
// pieceStarts cut), stored as 8-bit (cp1252) or UTF-16, with its paragraph
// and character properties on as many FKP pages as they fill.
struct Doc {
    std::u16string text;
    bool compressed = false;
    // Indices of the 0x07 characters whose paragraphs end table rows.
    std::vector<size_t> rowMarks;
    // Characters with properties of their own (a grpprl of sprms); the last that covers a character wins.
    std::vector<std::pair<std::pair<size_t, size_t>, std::string>> characters;
    // Paragraphs with properties of their own (a grpprl of sprms, after the style index).
    std::vector<std::pair<std::pair<size_t, size_t>, std::string>> paragraphs;
    // Characters of paragraphs in a style other than Normal (0).
    std::vector<std::pair<std::pair<size_t, size_t>, uint16_t>> paragraphStyles;
    struct Style {
        uint16_t istd;
        bool character;  // else a paragraph style
        uint16_t base;   // 0xFFF: none
        std::string chpx;
        std::string papx = {};  // a paragraph style's sprms
    };
    std::vector<Style> styles;
    // Word 97's lists: each list's levels (an LVL each), and the instances
    // (LFOs) that paragraphs name by their 1-based index (sprmPIlfo).
    struct ListLevel {
        int32_t start = 1;
        uint8_t nfc = 0;
        // The level's text: the characters 0-8 at the 1-based places in
        // `numbers` stand for the numbers of those levels.
        std::u16string text;
        std::vector<uint8_t> numbers;
        uint8_t follow = 0;  // 0 tab, 1 space, 2 nothing
        uint8_t flags = 0;   // fLegal 0x04, fNoRestart 0x08
        uint8_t restartLimit = 0;
        std::string chpx;  // the label's character sprms (its font)
    };
    struct List {
        int32_t lsid;
        std::vector<ListLevel> levels;  // up to 9 (1 for a simple list); the rest "N." of their own number
        bool simple = false;
    };
    struct LevelOverride {
        uint8_t level;
        bool startAt;
        int32_t start;
        std::vector<ListLevel> formatting = {};  // at most one: the whole level replaced
    };
    struct ListInstance {
        int32_t lsid;
        std::vector<LevelOverride> overrides = {};
    };
    std::vector<List> lists;
    std::vector<ListInstance> listInstances;
    // Word 6: the one section's properties (a grpprl of Word 6 sprms).
    std::string sectionSprms;
    std::vector<std::string> fonts;
    std::string streamName = "WordDocument";
    uint16_t wIdent = 0xA5EC;
    uint16_t nFib = 0x00C1;

    // A Word 6/95 file instead (give its wIdent and nFib): the text's
    // characters are its bytes, the sprms Word 6's; the tables lie in the
    // WordDocument stream.
    bool word6 = false;
    uint16_t lid = 0x0409;  // the document's language
    // Fast-saved: a piece table, the text's first half stored after its second.
    bool complex = false;
    // Word 95's extended characters: the text is stored 16-bit, but for the
    // piece of a fast-saved text's first half, which says that it is 8-bit.
    bool extendedChars = false;
    // How many FKP pages each bin table lists; the FIB counts all.
    size_t listedPages = SIZE_MAX;
    std::vector<uint8_t> fontCharsets;  // by font index; 0 (ANSI) for the rest
    uint16_t standardFont = 0;          // the style sheet's font for text that names none

    // Properties that a fast save leaves in the piece table: the Clx's Prc
    // entries (grpprls of the file's sprms, in order) and the pieces' Prms
    // (prm0, prm1; 0 for pieces past the list). Word 97: the text is cut into
    // pieces at pieceStarts (ascending character indices), stored in order.
    // Word 6 with `complex`: its two pieces, the text's first half and second.
    std::vector<std::string> prcs;
    std::vector<uint16_t> piecePrms;
    std::vector<size_t> pieceStarts;
};
std::string doc(const Doc& d);
// A style sheet (STSH) alone, with the standard font for text whose styles name none.
std::string styleSheet(const std::vector<Doc::Style>& styles, bool word6 = false, uint16_t standardFont = 0);
// A Word 6/95 Doc of the given 8-bit text (Word 6: 0xA5DC, 101; Word 95: 104).
Doc word6Doc(const std::string& bytes, uint16_t wIdent = 0xA5DC, uint16_t nFib = 101);
// A Word 6 sprm: its one-byte number, then its operand.
std::string sprm6(uint8_t sprm, const std::string& operand);
// The same with characters formatted hidden or marked as deleted.
std::string doc(const std::u16string& text, bool compressed, const std::vector<size_t>& rowMarks = {},
                const Spans& hidden = {}, const Spans& deleted = {});
// sprms for Doc::characters and Doc::Style::chpx.
std::string sprm(uint16_t sprm, const std::string& operand);
// A paragraph's list in Word 97 (sprmPIlfo, sprmPIlvl).
std::string listSprms(int16_t ilfo, uint8_t ilvl);
// A Word 6 number level (ANLV, 16 bytes): format, how many characters of the
// text come before and after the number, fPrev etc., font and start.
std::string anlv(uint8_t nfc, uint8_t before, uint8_t after, uint8_t flags = 0, uint16_t ftc = 0, int16_t start = 1);
// Word 6's autonumbering of a paragraph: the ANLD (its ANLV, then 32
// characters of text), and its outline level or kind (sprmPNLvlAnm).
std::string anld6(const std::string& anlv, const std::string& text);
std::string autonumber6(uint8_t nLvlAnm, const std::string& anld = {});
// A Word 6 section's outline list (sprmSOlstAnm): nine ANLVs, then the
// levels' texts, one after the other.
std::string outlineList6(const std::vector<std::string>& anlvs, const std::string& text,
                         bool restartPerSection = false);
std::string sprmSymbol(uint16_t font, uint16_t code);
// A piece's Prm: one sprm of its own with a one-byte operand (isprm: Word
// 6's sprm number, or Word 97's index into its fixed table), or the Prc
// entry at igrpprl.
uint16_t prm0(uint8_t isprm, uint8_t val);
uint16_t prm1(uint16_t igrpprl);

// The raw OLE2 container with the given streams.
std::string ole2(const Members& streams);

std::string webArchive(const std::string& html, const std::string& encoding, const std::string& mime = "text/html");

// UTF-16 text led by its byte-order mark.
std::string utf16WithBom(const std::u16string& text, bool bigEndian);

// A file in a fresh temporary folder; removed with the folder at exit.
std::string tempFile(const std::string& name, const std::string& bytes);

// The OLE2 file with the blocks of the named stream (of 4096 bytes or more)
// moved into runs of runSectors, the last run first, as office suites scatter
// a stream they write in parts; the container still reads the same.
std::string scatterStream(const std::string& ole2, const std::string& stream, size_t runSectors);

// Package relationships (_rels/.rels) whose officeDocument relationship has
// the given target; Strict documents name the relationship differently.
std::string packageRelationships(const std::string& target, bool strict = false);
// A Word 2003 XML document, with fonts, styles and properties before the body.
std::string wordXml2003(const std::string& bodyXml);
// An .odt whose manifest says which members are encrypted; content.xml is as given.
std::string odtWithManifest(const std::string& contentXml, const std::vector<std::string>& encrypted);

}  // namespace fixtures
