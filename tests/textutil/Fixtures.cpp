/*
 * Builds test input files as in-memory byte strings. ZIP packages serve DOCX and ODT, and OLE2
 * compound files hold hand-built Word 97 and Word 6/95 binary documents; there are also binary
 * plist web archives, UTF-16 text and temporary files on disk. The binary Word builders lay out a
 * FIB, the text, FKP property pages from fkpPages and their tables, then hand the streams to ole2.
 * ole2 writes them through libgsf via writeChild. All multi-byte fields go through put16/put32,
 * which overwrite bytes in place, so every target string is sized before it is written into.
 * scatterStream rearranges an existing OLE2 file's sectors.
 */
#include "Fixtures.h"

#include <gsf/gsf.h>
#include <plist/plist.h>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

namespace fixtures {

namespace {

// Reads the whole memory output as a string of gsf_output_size bytes; zip and ole2 call it only
// after closing the outfile on top, so the archive has been written out in full.
std::string memoryBytes(GsfOutput* mem) {
    auto* m = GSF_OUTPUT_MEMORY(mem);
    return std::string(reinterpret_cast<const char*>(gsf_output_memory_get_bytes(m)), size_t(gsf_output_size(mem)));
}

// Splits the path at its first slash, makes a directory child for that part and recurses with the
// rest; "word/document.xml" becomes directory "word" holding file "document.xml". Each child is
// closed before it is released.
void writeChild(GsfOutfile* parent, const std::string& path, const std::string& bytes) {
    size_t slash = path.find('/');
    if (slash != std::string::npos) {
        GsfOutput* dir = gsf_outfile_new_child(parent, path.substr(0, slash).c_str(), TRUE);
        writeChild(GSF_OUTFILE(dir), path.substr(slash + 1), bytes);
        gsf_output_close(dir);
        g_object_unref(dir);
        return;
    }
    GsfOutput* child = gsf_outfile_new_child(parent, path.c_str(), FALSE);
    gsf_output_write(child, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
    gsf_output_close(child);
    g_object_unref(child);
}

// Writes the low 16 bits little-endian at off, overwriting what is there; s must already hold off
// + 2 bytes, as operator[] does no bounds check. put16(s, 0, 0x460B) stores 0B 46.
void put16(std::string& s, size_t off, uint32_t v) {
    s[off] = char(v & 0xFF);
    s[off + 1] = char((v >> 8) & 0xFF);
}
// Low half first, so put32(s, 0, 0x40000000) stores 00 00 00 40.
void put32(std::string& s, size_t off, uint32_t v) {
    put16(s, off, v & 0xFFFF);
    put16(s, off + 2, v >> 16);
}

}  // namespace

// Members are written in the given order, and names with slashes are nested through writeChild.
// Closing z before reading mem finishes the archive, and z is released before the memory output it
// writes to.
std::string zip(const Members& members) {
    gsf_init();
    GsfOutput* mem = gsf_output_memory_new();
    GsfOutfile* z = gsf_outfile_zip_new(mem, nullptr);
    for (const auto& [name, bytes] : members) writeChild(z, name, bytes);
    gsf_output_close(GSF_OUTPUT(z));
    g_object_unref(z);
    std::string out = memoryBytes(mem);
    g_object_unref(mem);
    return out;
}

// bodyXml is inserted unescaped between the body tags, so it may use the w and mc prefixes
// declared here.
std::string wordDocumentXml(const std::string& bodyXml) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
           " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
           "<w:body>" +
           bodyXml + "</w:body></w:document>";
}

// A minimal package: an empty Types element, the document and a footer part with the text FOOTER.
// No relationship part is included, so nothing links the footer to the document.
std::string docx(const std::string& bodyXml) {
    return zip({{"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
                {"word/document.xml", wordDocumentXml(bodyXml)},
                {"word/footer1.xml",
                 "<w:ftr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                 "<w:p><w:r><w:t>FOOTER</w:t></w:r></w:p></w:ftr>"}});
}

// mimetype comes first; the automatic styles hold a paragraph with the text STYLE, and the
// caller's XML goes raw inside office:text.
std::string odt(const std::string& officeTextXml) {
    return zip({{"mimetype", "application/vnd.oasis.opendocument.text"},
                {"content.xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                 "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
                 " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
                 " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
                 " xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                 "<office:automatic-styles><text:p>STYLE</text:p></office:automatic-styles>"
                 "<office:body><office:text>" +
                     officeTextXml +
                     "</office:text></office:body>"
                     "</office:document-content>"}});
}

// Unlike docx this package has no content types part; numbering and style fragments are wrapped in
// their root elements, and the styles part always starts with docDefaults holding an empty
// rPrDefault.
std::string docxWithLists(const std::string& bodyXml, const std::string& numberingXml, const std::string& stylesXml) {
    const std::string w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    return zip(
        {{"word/document.xml", wordDocumentXml(bodyXml)},
         {"word/numbering.xml", "<?xml version=\"1.0\"?><w:numbering " + w + ">" + numberingXml + "</w:numbering>"},
         {"word/styles.xml", "<?xml version=\"1.0\"?><w:styles " + w +
                                 "><w:docDefaults><w:rPrDefault/></w:docDefaults>" + stylesXml + "</w:styles>"}});
}

std::string odtWithStyles(const std::string& automaticStyles, const std::string& officeTextXml,
                          const std::string& styles) {
    // Declared identically on both parts, so the style and text fragments can use the office,
    // style, text and fo prefixes.
    const std::string namespaces =
        " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
        " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\"";
    return zip(
        {{"mimetype", "application/vnd.oasis.opendocument.text"},
         {"styles.xml", "<?xml version=\"1.0\"?><office:document-styles" + namespaces +
                            "><office:font-face-decls/><office:styles>" + styles +
                            "</office:styles><office:master-styles/></office:document-styles>"},
         {"content.xml", "<?xml version=\"1.0\"?><office:document-content" + namespaces + "><office:automatic-styles>" +
                             automaticStyles + "</office:automatic-styles><office:body><office:text>" + officeTextXml +
                             "</office:text></office:body></office:document-content>"}});
}

// The same steps as zip, but into an OLE2 container; a name with slashes becomes nested storages.
std::string ole2(const Members& streams) {
    gsf_init();
    GsfOutput* mem = gsf_output_memory_new();
    GsfOutfile* ole = gsf_outfile_msole_new(mem);
    for (const auto& [name, bytes] : streams) writeChild(ole, name, bytes);
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    std::string out = memoryBytes(mem);
    g_object_unref(mem);
    return out;
}

// The 16-bit opcode little-endian, then the operand as given with no length prefix: sprm(0x083C,
// "\x01") gives 3C 08 01.
std::string sprm(uint16_t sprm, const std::string& operand) {
    std::string s(2, '\0');
    put16(s, 0, sprm);
    return s + operand;
}

// ilfo as a 2-byte operand under 0x460B, then ilvl as one byte under 0x260A. ilfo 1 with ilvl 0
// gives 0B 46 01 00 0A 26 00, seven bytes, an odd length that paragraphProps pads to even.
std::string listSprms(int16_t ilfo, uint8_t ilvl) {
    std::string operand(2, '\0');
    put16(operand, 0, uint16_t(ilfo));
    return sprm(0x460B, operand) + sprm(0x260A, std::string(1, char(ilvl)));
}

// 16 bytes: nfc, before, after and flags in bytes 0 to 3, ftc at 6, start at 10; every other byte
// stays zero.
std::string anlv(uint8_t nfc, uint8_t before, uint8_t after, uint8_t flags, uint16_t ftc, int16_t start) {
    std::string v(16, '\0');
    v[0] = char(nfc);
    v[1] = char(before);
    v[2] = char(after);
    v[3] = char(flags);
    put16(v, 6, ftc);
    put16(v, 10, uint16_t(start));
    return v;
}

std::string anld6(const std::string& anlv, const std::string& text) {
    // The 16-byte ANLV, four zero bytes, then the text, cut or zero-padded so the result is always
    // 52 bytes; text past 32 bytes is lost.
    std::string anld = anlv + std::string(4, '\0') + text;
    anld.resize(20 + 32, '\0');
    return anld;
}

// The 13 sprm with one-byte nLvlAnm always comes first; the 12 sprm is added only for a non-empty
// anld, prefixed with its length byte (0x34 for anld6's 52 bytes).
std::string autonumber6(uint8_t nLvlAnm, const std::string& anld) {
    std::string out = sprm6(13, std::string(1, char(nLvlAnm)));
    if (!anld.empty()) out += sprm6(12, char(anld.size()) + anld);
    return out;
}

// Nine 16-byte ANLVs, with anlv(0, 0, 0) for each level not given, then the restart flag byte,
// three zero bytes and the text. The result is forced to 9 * 16 + 4 + 64 = 212 bytes, whose length
// byte fits in one char.
std::string outlineList6(const std::vector<std::string>& anlvs, const std::string& text, bool restartPerSection) {
    std::string olst;
    for (size_t l = 0; l < 9; ++l) olst += l < anlvs.size() ? anlvs[l] : anlv(0, 0, 0);
    olst += std::string(1, char(restartPerSection)) + std::string(3, '\0') + text;
    olst.resize(9 * 16 + 4 + 64, '\0');
    return sprm6(133, char(olst.size()) + olst);
}

// isprm's low seven bits go to bits 1 to 7 and val to the high byte, with bit 0 clear; isprm 0x41
// with val 1 gives 0x0182.
uint16_t prm0(uint8_t isprm, uint8_t val) { return uint16_t((isprm & 0x7F) << 1 | val << 8); }
// Bit 0 set, the index shifted above it: igrpprl 2 gives 5. prcs writes d.prcs in order, so index
// k names d.prcs[k].
uint16_t prm1(uint16_t igrpprl) { return uint16_t(igrpprl << 1 | 1); }

// Operand: the font, then the character code, each 16 bits.
std::string sprmSymbol(uint16_t font, uint16_t code) {
    std::string operand(4, '\0');
    put16(operand, 0, font);
    put16(operand, 2, code);
    return sprm(0x6A09, operand);
}

std::string doc(const std::u16string& text, bool compressed, const std::vector<size_t>& rowMarks, const Spans& hidden,
                const Spans& deleted) {
    // Hidden spans become runs carrying one sprm and deleted spans a second, each with operand 1.
    // Deleted ones are appended later, so where both cover the same text, fkpPages keeps only the
    // deleted run's sprm.
    Doc d;
    d.text = text;
    d.compressed = compressed;
    d.rowMarks = rowMarks;
    for (const auto& span : hidden) d.characters.push_back({span, sprm(0x083C, "\x01")});   // sprmCFVanish
    for (const auto& span : deleted) d.characters.push_back({span, sprm(0x0800, "\x01")});  // sprmCFRMarkDel
    return doc(d);
}

// A style sheet: the fixed header, then each style's STD (or an empty slot).
// Word 6's STDs are shorter, with 8-bit names.
std::string styleSheet(const std::vector<Doc::Style>& styles, bool word6, uint16_t standardFont) {
    // cstd is one past the highest istd given, and at least 1; styles at istd 0 and 3 give cstd 4,
    // with slots 1 and 2 left as empty 2-byte entries.
    size_t cstd = 1;
    for (const auto& s : styles) cstd = std::max<size_t>(cstd, s.istd + 1u);
    // A 2-byte cbStshi, then the 18-byte STSHI it counts.
    std::string out(2 + 18, '\0');
    put16(out, 0, 18);  // cbStshi
    put16(out, 2, uint32_t(cstd));
    // Must equal the fixed size of each entry built below, 8 or 10 bytes.
    put16(out, 4, word6 ? 8 : 10);     // cbSTDBaseInFile
    put16(out, 2 + 12, standardFont);  // ftcStandardChpStsh
    for (size_t istd = 0; istd < cstd; ++istd) {
        auto it = std::find_if(styles.begin(), styles.end(), [&](const Doc::Style& s) { return s.istd == istd; });
        if (it == styles.end()) {
            out += std::string(2, '\0');
            continue;
        }
        std::string entry(word6 ? 8 : 10, '\0');
        // Low four bits 1 for a paragraph style and 2 for a character style, with the base style's
        // index shifted up four bits.
        put16(entry, 2, (it->character ? 2u : 1u) | uint32_t(it->base) << 4);
        put16(entry, 4, it->character ? 1 : 2);  // cupx
        // The name "S", each UPX at an even offset
        entry += word6 ? std::string("\x01S\0\0", 4) : std::string("\x01\0S\0\0\0", 6);
        // Each UPX is a 2-byte length and its bytes, plus a pad byte when the length is odd. The
        // pad is not counted, and it keeps the next UPX at an even offset.
        auto upx = [&](const std::string& bytes) {
            std::string cb(2, '\0');
            put16(cb, 0, uint32_t(bytes.size()));
            entry += cb + bytes;
            if (bytes.size() % 2) entry.push_back('\0');
        };
        // Paragraph styles store a papx UPX first; its leading two zero bytes take the place of
        // the style index before the sprms.
        if (!it->character) upx(std::string(2, '\0') + it->papx);  // paragraph properties: the style index, sprms
        upx(it->chpx);
        // The entry is prefixed with its own length. A Word 97 paragraph style with no sprms gives
        // 10 + 6 + 4 + 2 = 22.
        std::string cb(2, '\0');
        put16(cb, 0, uint32_t(entry.size()));
        out += cb + entry;
    }
    return out;
}

namespace {

// The font table: each FFN's fixed part, then its name.
std::string fontTable(const std::vector<std::string>& fonts) {
    // The font count, then two more zero bytes before the first FFN.
    std::string out(4, '\0');
    put16(out, 0, uint32_t(fonts.size()));
    for (const std::string& name : fonts) {
        // 39 zero bytes of fixed part, then the name and its terminator, each byte followed by a
        // zero; the leading size byte excludes itself, so "Arial" gives 51.
        std::string ffn(39, '\0');
        for (char c : name + '\0') {
            ffn.push_back(c);
            ffn.push_back('\0');
        }
        out.push_back(char(ffn.size()));
        out += ffn;
    }
    return out;
}

}  // namespace

namespace {

using Props = std::vector<std::pair<std::pair<size_t, size_t>, std::string>>;
// How an FKP page stores a run's properties: a CHPX, or a PAPX of Word 97 or Word 6.
enum class Fkp { Chpx, Papx97, Papx6 };

// Runs that cover positions [0, length) of the text as it lies in the file
// (the given ones, and gaps without properties) on as many FKP pages as they
// fill; equal properties are stored once a page. A run's properties sit at
// the page's end, each at an even offset. Returns each page with the
// position of its first run.
std::vector<std::pair<std::string, size_t>> fkpPages(size_t length, const Props& props, Fkp form,
                                                     const std::function<uint32_t(size_t)>& fcAt) {
    // Bytes each run takes after the FC array: one offset byte for CHPX, a 13-byte BX for Word 97
    // PAPX, 7 bytes for Word 6.
    const size_t entry = form == Fkp::Chpx ? 1 : form == Fkp::Papx97 ? 13 : 7;
    // Runs lie between consecutive distinct bounds. With length 10 and one prop over [2, 5), the
    // bounds are 0, 2, 5, 10, giving runs [0, 2), [2, 5) and [5, 10) with properties none, the
    // prop's, none.
    std::vector<size_t> bounds = {0, length};
    for (const auto& [span, bytes] : props) {
        bounds.push_back(span.first);
        bounds.push_back(span.second);
    }
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    // One slot per run; nullptr marks a run with no properties.
    std::vector<const std::string*> runProps(bounds.size() - 1, nullptr);
    for (const auto& [span, b] : props)  // the last that covers a run wins
        for (auto at = std::lower_bound(bounds.begin(), bounds.end(), span.first); *at < span.second; ++at)
            runProps[size_t(at - bounds.begin())] = &b;
    std::vector<std::pair<std::string, size_t>> pages;
    // Each pass fills one 512-byte page with as many runs as fit, starting at run r.
    for (size_t r = 0; r < runProps.size();) {
        std::string fkp(512, '\0');
        std::vector<std::pair<const std::string*, size_t>> placed;
        std::vector<size_t> offsets;
        // Byte 511 holds the run count, so property bytes are placed downward from 511; free is
        // the lowest byte used so far.
        size_t free = 511;
        while (r + offsets.size() < runProps.size()) {
            size_t n = offsets.size() + 1;
            // n runs need n + 1 four-byte FCs plus n entries; three CHPX runs need 16 + 3 = 19
            // bytes.
            size_t header = (n + 1) * 4 + n * entry;
            const std::string* bytes = runProps[r + offsets.size()];
            size_t at = 0;
            if (bytes) {
                // Bytes equal to ones already on this page reuse that offset, so repeated
                // properties are stored once a page. A found offset is never 0, since it lies
                // above the header.
                for (const auto& [q, off] : placed)
                    if (*q == *bytes) at = off;
                if (!at) {
                    // chpx: cb, grpprl; Word 97's papx: 0, a count of words, then istd
                    // and grpprl; Word 6's: a count of words, then istd and grpprl.
                    std::string stored = form == Fkp::Chpx     ? char(bytes->size()) + *bytes
                                         : form == Fkp::Papx97 ? std::string(1, '\0') + char(bytes->size() / 2) + *bytes
                                                               : char((bytes->size() + 1) / 2) + *bytes;
                    if (stored.size() + header > free) break;
                    // Rounded down to even, because only half the offset is stored in the entry.
                    at = (free - stored.size()) & ~size_t(1);
                    // Property bytes would overlap the growing header, so the page ends here and
                    // this run starts the next one.
                    if (at < header) break;
                    fkp.replace(at, stored.size(), stored);
                    placed.emplace_back(bytes, at);
                    free = at;
                }
            }
            // Runs without new bytes still grow the header by one FC and one entry.
            if (header > free) break;
            offsets.push_back(at);
        }
        size_t crun = offsets.size();
        // A single run whose bytes cannot fit on an empty page can never be placed.
        if (crun == 0) throw std::runtime_error("properties too large for an FKP page");
        // crun + 1 FCs: each run's start and the last run's end, mapped to file offsets by fcAt.
        for (size_t k = 0; k <= crun; ++k) put32(fkp, k * 4, fcAt(bounds[r + k]));
        // The first byte of each entry is the offset halved; 0 means the run has no properties.
        // The rest of a 13-byte BX stays zero.
        for (size_t k = 0; k < crun; ++k) fkp[(crun + 1) * 4 + k * entry] = char(offsets[k] / 2);
        fkp[511] = char(crun);
        // Each page is paired with the position of its first run, which the bin tables list.
        pages.emplace_back(std::move(fkp), bounds[r]);
        r += crun;
    }
    return pages;
}

// The paragraphs' properties: the style index, then their sprms, and a
// table row's end marked by its sprms (given in Word 97's or Word 6's form).
Props paragraphProps(const Doc& d, const std::string& rowEnd) {
    // Three groups in order: a style-only papx per styled span, then a one-character papx at each
    // row mark holding the style of the span around it plus rowEnd, then explicit paragraphs.
    // fkpPages lets later props win, so explicit paragraphs override row marks and row marks
    // override plain styles where they overlap.
    Props paragraphs;
    for (const auto& [span, istd] : d.paragraphStyles) {
        std::string papx(2, '\0');
        put16(papx, 0, istd);
        paragraphs.push_back({span, papx});
    }
    for (size_t k : d.rowMarks) {
        std::string papx(2, '\0');
        for (const auto& [span, istd] : d.paragraphStyles)
            if (k >= span.first && k < span.second) put16(papx, 0, istd);
        paragraphs.push_back({{k, k + 1}, papx + rowEnd});
    }
    for (const auto& [span, grpprl] : d.paragraphs) {
        std::string papx(2, '\0');
        for (const auto& [styled, istd] : d.paragraphStyles)
            if (span.first >= styled.first && span.first < styled.second) put16(papx, 0, istd);
        papx += grpprl;
        // Padded to even, so Word 97's count of 16-bit words (size / 2) covers every byte.
        if (papx.size() % 2) papx.push_back('\0');
        paragraphs.push_back({span, papx});
    }
    return paragraphs;
}

// Declared ahead so doc(const Doc&) can hand Word 6 documents to it; the public word6Doc overload
// taking bytes is a different function.
std::string word6Doc(const Doc& d);

// The Clx's Prc entries: the given grpprls, then one more that no piece names.
std::string prcs(const Doc& d, const std::string& unnamed) {
    // Each Prc is a 0x01 byte, a 16-bit size and the grpprl; a 3-byte grpprl gives 01 03 00 and
    // its bytes.
    std::string out;
    for (const std::string& grpprl : d.prcs) {
        std::string prc(3, '\x01');
        put16(prc, 1, uint32_t(grpprl.size()));
        out += prc + grpprl;
    }
    // The last Prc writes its size as one byte and a zero, a 16-bit little-endian size valid only
    // for contents under 256 bytes.
    return out + std::string(1, '\x01') + char(unnamed.size()) + '\0' + unnamed;
}

// Pieces past the given list get prm 0.
uint16_t piecePrm(const Doc& d, size_t piece) { return piece < d.piecePrms.size() ? d.piecePrms[piece] : 0; }

}  // namespace

namespace {

// An LVL: its fixed part, no paragraph sprms, its character sprms, its text.
std::string listLevel(const Doc::ListLevel& l) {
    // 28-byte fixed part: start at 0, nfc at 4, flags at 5, up to nine level-number bytes at 6 to
    // 14, follow at 15, the chpx size at 24, restartLimit at 26. Byte 25, the paragraph sprm size,
    // stays zero.
    std::string lvl(28, '\0');
    put32(lvl, 0, uint32_t(l.start));
    lvl[4] = char(l.nfc);
    lvl[5] = char(l.flags);
    for (size_t i = 0; i < l.numbers.size() && i < 9; ++i) lvl[6 + i] = char(l.numbers[i]);
    lvl[15] = char(l.follow);
    lvl[24] = char(l.chpx.size());
    lvl[26] = char(l.restartLimit);
    lvl += l.chpx;
    std::string cch(2, '\0');
    // The text is counted in UTF-16 units and stored little-endian after the count.
    put16(cch, 0, uint32_t(l.text.size()));
    lvl += cch;
    for (char16_t c : l.text) lvl += std::string{char(c & 0xFF), char(c >> 8)};
    return lvl;
}

// PlfLst (its LSTFs; the LVLs follow it uncounted) and PlfLfo (the LFOs,
// then each one's data: a cp and its overrides).
std::pair<std::string, std::string> listTables(const Doc& d) {
    // lst starts with a 16-bit count of lists; every LVL is collected in levels and appended only
    // after all LSTFs.
    std::string lst(2, '\0'), levels;
    put16(lst, 0, uint32_t(d.lists.size()));
    for (const Doc::List& list : d.lists) {
        std::string lstf(28, '\0');
        put32(lstf, 0, uint32_t(list.lsid));
        // All nine style slots set to 0x0FFF.
        for (size_t l = 0; l < 9; ++l) put16(lstf, 8 + l * 2, 0x0FFF);
        lstf[26] = char(list.simple ? 1 : 0);
        lst += lstf;
        // A simple list gets one LVL, any other nine. Levels not given get text made of the
        // level's index as a code unit and '.', with numbers {1}; level 2's text is 0x0002 then
        // '.'.
        for (size_t l = 0; l < (list.simple ? 1u : 9u); ++l) {
            Doc::ListLevel level;
            if (l < list.levels.size()) {
                level = list.levels[l];
            } else {
                level.text = {char16_t(l), u'.'};
                level.numbers = {1};
            }
            levels += listLevel(level);
        }
    }
    // lfo starts with a 32-bit count; each LFO is 16 bytes with lsid at 0 and the override count
    // at 12.
    std::string lfo(4, '\0'), data;
    put32(lfo, 0, uint32_t(d.listInstances.size()));
    for (const Doc::ListInstance& instance : d.listInstances) {
        std::string entry(16, '\0');
        put32(entry, 0, uint32_t(instance.lsid));
        entry[12] = char(instance.overrides.size());
        lfo += entry;
        // Each instance's data opens with four 0xFF bytes, then one 8-byte LFOLVL per override.
        data += std::string(4, '\xFF');
        for (const Doc::LevelOverride& o : instance.overrides) {
            std::string lfolvl(8, '\0');
            put32(lfolvl, 0, uint32_t(o.start));
            // The level in the low bits, 0x10 when startAt is set, 0x20 when an LVL follows; level
            // 1 with both gives 0x31.
            lfolvl[4] = char(o.level | (o.startAt ? 0x10 : 0) | (o.formatting.empty() ? 0 : 0x20));
            data += lfolvl;
            // Only the first formatting entry is written.
            if (!o.formatting.empty()) data += listLevel(o.formatting.front());
        }
    }
    return {lst + levels, lfo + data};
}

}  // namespace

std::string doc(const Doc& d) {
    // Word 6 and 95 documents take their own layout; the rest of this function builds Word 97.
    if (d.word6) return word6Doc(d);
    const std::u16string& text = d.text;
    const bool compressed = d.compressed;
    // A minimal Word 97 FIB: csw 14, cslw 22, cbRgFcLcb 93; text at 0x800.
    const size_t rgLw = 0x22 + 14 * 2 + 2;
    const size_t rgFcLcb = rgLw + 22 * 4 + 2;
    const size_t textAt = 0x800;
    // Zeroed up to the text so every FIB write below lands inside the string.
    std::string word(textAt, '\0');
    put16(word, 0, d.wIdent);
    put16(word, 2, d.nFib);
    put16(word, 0x0A, 0x0200);  // fWhichTblStm: the table stream is 1Table
    put16(word, 0x20, 14);
    put16(word, rgLw - 2, 22);
    // ccpText is the fourth long of rgLw.
    put32(word, rgLw + 3 * 4, uint32_t(text.size()));  // ccpText
    put16(word, rgLw + 22 * 4, 93);
    // Compressed text keeps only each unit's low byte; otherwise each unit takes two bytes, low
    // first.
    for (char16_t c : text) {
        if (compressed) {
            word.push_back(char(c));
        } else {
            word.push_back(char(c & 0xFF));
            word.push_back(char(c >> 8));
        }
    }
    // Clx: the Prcs (one to step over), then the Pcdt with the pieces, in order in the file.
    std::string table = "junk";
    uint32_t fcClx = uint32_t(table.size());
    table += prcs(d, "\xAA\xBB");
    // 0x02 starts the Pcdt.
    table.push_back('\x02');
    // Piece starts are kept only while they rise and stay inside the text. Text of 10 with starts
    // {4, 4, 12} gives pieces from 0 and 4.
    std::vector<size_t> starts = {0};
    for (size_t at : d.pieceStarts)
        if (at > starts.back() && at < text.size()) starts.push_back(at);
    const size_t pieces = starts.size();
    // pieces + 1 CPs, then one 8-byte PCD per piece.
    std::string plc(4 * (pieces + 1) + 8 * pieces, '\0');
    for (size_t k = 0; k < pieces; ++k) {
        put32(plc, k * 4, uint32_t(starts[k]));
        const size_t pcd = 4 * (pieces + 1) + 8 * k;
        // A compressed piece stores twice its byte offset with 0x40000000 set; at cp 4 that is
        // (0x800 + 4) * 2 = 0x1008 with the flag. An uncompressed piece at cp 4 stores 0x808.
        put32(plc, pcd + 2,
              compressed ? uint32_t((textAt + starts[k]) * 2) | 0x40000000u : uint32_t(textAt + starts[k] * 2));
        put16(plc, pcd + 6, piecePrm(d, k));
    }
    // The last CP closes the final piece at the text's end.
    put32(plc, pieces * 4, uint32_t(text.size()));
    std::string lcb(4, '\0');
    put32(lcb, 0, uint32_t(plc.size()));
    table += lcb + plc;
    // Covers the Prcs, the 0x02 byte, lcb and the PLC.
    uint32_t lcbClx = uint32_t(table.size() - fcClx);
    // Paragraph and character properties: one FKP page each.
    const size_t charSize = compressed ? 1 : 2;
    // sprmPFInTable 1, sprmPFTtp 1
    Props paragraphs = paragraphProps(d, std::string("\x16\x24\x01\x17\x24\x01", 6));
    // Character, then paragraph properties: the pages after the text, each
    // bin table the pages' first positions, the end, then the page numbers.
    word.resize((word.size() + 511) / 512 * 512, '\0');
    uint32_t fcBte[2], lcbBte[2];
    // false (characters) first, then true (paragraphs); the bool indexes fcBte and lcbBte.
    for (bool papx : {false, true}) {
        auto pages = fkpPages(text.size(), papx ? paragraphs : d.characters, papx ? Fkp::Papx97 : Fkp::Chpx,
                              [&](size_t i) { return uint32_t(textAt + i * charSize); });
        // pages + 1 FCs, then one 4-byte page number per page; one page gives 12 bytes.
        std::string bte((pages.size() * 2 + 1) * 4, '\0');
        for (size_t k = 0; k < pages.size(); ++k) {
            put32(bte, k * 4, uint32_t(textAt + pages[k].second * charSize));
            // The page number is taken before the page is appended, so it is that page's own.
            put32(bte, (pages.size() + 1 + k) * 4, uint32_t(word.size() / 512));
            word += pages[k].first;
        }
        put32(bte, pages.size() * 4, uint32_t(textAt + text.size() * charSize));
        fcBte[papx] = uint32_t(table.size());
        lcbBte[papx] = uint32_t(bte.size());
        table += bte;
    }
    // Records the table's current size and the bytes' length at the given rgFcLcb slot, then
    // appends the bytes; calls must come in the order the bytes are meant to lie.
    auto fcLcb = [&](size_t index, const std::string& bytes) {
        put32(word, rgFcLcb + index * 8, uint32_t(table.size()));
        put32(word, rgFcLcb + index * 8 + 4, uint32_t(bytes.size()));
        table += bytes;
    };
    if (!d.styles.empty()) fcLcb(1, styleSheet(d.styles));
    if (!d.fonts.empty()) fcLcb(15, fontTable(d.fonts));
    if (!d.lists.empty() || !d.listInstances.empty()) {
        auto [lst, lfo] = listTables(d);
        const size_t lstfs = 2 + d.lists.size() * 28;  // the count of PlfLst leaves out the LVLs
        fcLcb(73, lst);
        // Overwrites the length fcLcb just wrote, so PlfLst counts only its LSTFs while the LVLs
        // still follow in the stream.
        put32(word, rgFcLcb + 73 * 8 + 4, uint32_t(lstfs));
        fcLcb(74, lfo);
    }
    // Slots 12 and 13 hold the character and paragraph bin tables, slot 33 the Clx.
    put32(word, rgFcLcb + 12 * 8, fcBte[0]);
    put32(word, rgFcLcb + 12 * 8 + 4, lcbBte[0]);
    put32(word, rgFcLcb + 13 * 8, fcBte[1]);
    put32(word, rgFcLcb + 13 * 8 + 4, lcbBte[1]);
    put32(word, rgFcLcb + 33 * 8, fcClx);
    put32(word, rgFcLcb + 33 * 8 + 4, lcbClx);
    // The main stream takes d.streamName; the table stream is always 1Table, matching the flag set
    // at 0x0A.
    return ole2({{d.streamName, word}, {"1Table", table}});
}

// Word 6 and Word 95 .doc files: their own FIB, everything in the WordDocument stream.
Doc word6Doc(const std::string& bytes, uint16_t wIdent, uint16_t nFib) {
    // Each byte becomes one code unit by zero extension, with no decoding; word6 set makes doc()
    // build the Word 6 layout.
    Doc d;
    d.word6 = true;
    d.wIdent = wIdent;
    d.nFib = nFib;
    for (char c : bytes) d.text.push_back(char16_t(uint8_t(c)));
    return d;
}

// A one-byte opcode and its operand, with no length prefix.
std::string sprm6(uint8_t sprm, const std::string& operand) { return std::string(1, char(sprm)) + operand; }

namespace {

std::string word6Doc(const Doc& d) {
    const size_t length = d.text.size();
    // The text at 0x300, after the FIB; when complex, its first half stored
    // after its second, as a fast save leaves text that was inserted. With
    // extended characters the text is 16-bit, but for that first half's
    // piece, which is 8-bit.
    const size_t textAt = 0x300, half = d.complex ? length / 2 : 0;
    const size_t wide = d.extendedChars ? 2 : 1;
    // With length 10, half 5 and extended characters, secondBytes is 10 and textBytes 15.
    const size_t secondBytes = (length - half) * wide, textBytes = secondBytes + half;
    // Where a character lies from textAt, and where the next one would.
    auto offset = [&](size_t i) { return i < half ? secondBytes + i : (i - half) * wide; };
    auto after = [&](size_t i) { return offset(i) + (i < half ? 1 : wide); };
    auto fcAt = [&](size_t i) { return uint32_t(textAt + offset(i)); };
    std::string word(textAt, '\0');
    put16(word, 0, d.wIdent);
    put16(word, 2, d.nFib);
    put16(word, 0x06, d.lid);
    // Bit 0x0004 marks a complex file and 0x1000 extended characters.
    put16(word, 0x0A, (d.complex ? 0x0004 : 0) | (d.extendedChars ? 0x1000 : 0));  // fComplex, fExtChar
    put32(word, 0x18, uint32_t(textAt));                                           // fcMin
    put32(word, 0x1C, uint32_t(textAt + textBytes));                               // fcMac
    put32(word, 0x34, uint32_t(length));                                           // ccpText
    for (size_t i = half; i < length; ++i) {
        word.push_back(char(d.text[i] & 0xFF));
        if (d.extendedChars) word.push_back(char(d.text[i] >> 8));
    }
    for (size_t i = 0; i < half; ++i) word.push_back(char(d.text[i]));
    // The properties by where their characters lie: a run over both halves splits.
    auto inFile = [&](const Props& props) {
        Props out;
        for (const auto& [span, bytes] : props) {
            auto [from, to] = span;
            if (from >= to) continue;
            if (from < half && to > half) {
                out.push_back({{offset(from), textBytes}, bytes});
                out.push_back({{0, after(to - 1)}, bytes});
            } else {
                out.push_back({{offset(from), after(to - 1)}, bytes});
            }
        }
        return out;
    };
    // sprmPFInTable 1, sprmPTtp 1
    const Props paragraphs = inFile(paragraphProps(d, std::string("\x18\x01\x19\x01", 4)));
    const Props characters = inFile(d.characters);
    // Page-aligned, so FKP pages get whole page numbers.
    word.resize((word.size() + 511) / 512 * 512, '\0');
    // The FKP pages, then the tables after them; each table's place in the FIB.
    std::vector<std::string> bte(2);
    std::vector<size_t> pageCount(2), firstPage(2);
    for (bool papx : {false, true}) {
        // The props already hold byte offsets, so positions here are bytes from textAt, not
        // characters.
        auto pages = fkpPages(textBytes, papx ? paragraphs : characters, papx ? Fkp::Papx6 : Fkp::Chpx,
                              [&](size_t i) { return uint32_t(textAt + i); });
        // The bin table lists the first pages; the rest follow the last one listed.
        size_t listed = std::min(pages.size(), d.listedPages);
        // listed + 1 FCs, then 2-byte page numbers; one listed page gives 10 bytes.
        bte[papx].assign(listed * 6 + 4, '\0');
        for (size_t k = 0; k < pages.size(); ++k) {
            if (k < listed) {
                put32(bte[papx], k * 4, uint32_t(textAt + pages[k].second));
                put16(bte[papx], (listed + 1) * 4 + k * 2, uint32_t(word.size() / 512));
            }
            if (k == 0) firstPage[papx] = word.size() / 512;
            word += pages[k].first;
        }
        // When pages are left out of the bin table, its last FC is the first unlisted page's
        // start; otherwise it is the text's end.
        put32(bte[papx], listed * 4,
              uint32_t(listed < pages.size() ? textAt + pages[listed].second : textAt + textBytes));
        pageCount[papx] = pages.size();
    }
    // pnChpFirst, pnPapFirst, cpnBteChp, cpnBtePap: an office suite takes the
    // pages a short bin table leaves out from the first page on.
    put16(word, 0x18A, uint32_t(firstPage[0]));
    put16(word, 0x18C, uint32_t(firstPage[1]));
    put16(word, 0x18E, uint32_t(pageCount[0]));
    put16(word, 0x190, uint32_t(pageCount[1]));
    // Word 6 keeps every table in the main stream: the FIB gets the current stream size and the
    // bytes' length, then the bytes are appended.
    auto place = [&](size_t fibAt, const std::string& bytes) {
        put32(word, fibAt, uint32_t(word.size()));
        put32(word, fibAt + 4, uint32_t(bytes.size()));
        word += bytes;
    };
    // Character bin table at 0xB8, paragraph bin table at 0xC0.
    place(0xB8, bte[0]);
    place(0xC0, bte[1]);
    if (!d.styles.empty()) place(0x60, styleSheet(d.styles, true, d.standardFont));
    if (!d.sectionSprms.empty()) {
        // One section over the whole text; its SEPX (a count, then the sprms) first.
        std::string sepx(2, '\0');
        // The count is the sprm bytes' size.
        put16(sepx, 0, uint32_t(d.sectionSprms.size()));
        const uint32_t fcSepx = uint32_t(word.size());
        word += sepx + d.sectionSprms;
        // Two CPs (0 and the text length), then one 12-byte SED whose bytes 2 to 5 hold the SEPX
        // offset.
        std::string plcfsed(8 + 12, '\0');
        put32(plcfsed, 4, uint32_t(length));
        put32(plcfsed, 8 + 2, fcSepx);
        place(0x88, plcfsed);
    }
    if (!d.fonts.empty()) {
        // The FFNs after the table's byte size: charset, then the 8-bit name.
        std::string fonts(2, '\0');
        for (size_t i = 0; i < d.fonts.size(); ++i) {
            // Each FFN gets a length byte, then five bytes with the charset at index 3, then the
            // name and its NUL; "Arial" takes 12 bytes in all.
            std::string ffn(5, '\0');
            ffn[3] = char(i < d.fontCharsets.size() ? d.fontCharsets[i] : 0);
            ffn += d.fonts[i] + '\0';
            fonts += char(ffn.size()) + ffn;
        }
        put16(fonts, 0, uint32_t(fonts.size()));
        place(0xD0, fonts);
    }
    if (d.complex) {
        // Clx: the Prcs (one to step over), then the two pieces.
        std::string clx = prcs(d, std::string("\x44\x00", 2)) + '\x02';
        // Three CPs (0, half, length) and two 8-byte PCDs, one per half.
        std::string plc(3 * 4 + 2 * 8, '\0');
        put32(plc, 4, uint32_t(half));
        put32(plc, 8, uint32_t(length));
        // Extended characters: the first half's piece says it is 8-bit, at twice its offset.
        put32(plc, 12 + 2, d.extendedChars ? fcAt(0) * 2 | 0x40000000u : fcAt(0));
        put32(plc, 12 + 8 + 2, fcAt(half));
        put16(plc, 12 + 6, piecePrm(d, 0));
        put16(plc, 12 + 8 + 6, piecePrm(d, 1));
        std::string lcb(4, '\0');
        put32(lcb, 0, uint32_t(plc.size()));
        place(0x160, clx + lcb + plc);
    }
    // Streams under 4096 bytes go in the container's mini stream, and scatterStream refuses those.
    word.resize(std::max<size_t>(word.size(), 4096), '\0');  // out of the container's small-stream area
    return ole2({{d.streamName, word}});
}

}  // namespace

std::string webArchive(const std::string& html, const std::string& encoding, const std::string& mime) {
    // main is set into root, so freeing root later also releases main.
    plist_t root = plist_new_dict();
    plist_t main = plist_new_dict();
    plist_dict_set_item(main, "WebResourceData", plist_new_data(html.data(), html.size()));
    plist_dict_set_item(main, "WebResourceMIMEType", plist_new_string(mime.c_str()));
    // An empty encoding leaves the key out entirely.
    if (!encoding.empty()) plist_dict_set_item(main, "WebResourceTextEncodingName", plist_new_string(encoding.c_str()));
    plist_dict_set_item(main, "WebResourceURL", plist_new_string("https://example.org/"));
    plist_dict_set_item(root, "WebMainResource", main);
    char* bin = nullptr;
    uint32_t len = 0;
    // plist_to_bin allocates the buffer, and it is released with free once copied.
    plist_to_bin(root, &bin, &len);
    std::string out(bin, len);
    free(bin);
    plist_free(root);
    return out;
}

// Writes U+FEFF first. Big-endian "A" gives FE FF 00 41; little-endian gives FF FE 41 00.
std::string utf16WithBom(const std::u16string& text, bool bigEndian) {
    std::string out;
    for (char16_t c : u"\uFEFF" + text) {
        char hi = char(c >> 8), lo = char(c & 0xFF);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

std::string tempFile(const std::string& name, const std::string& bytes) {
    // Removed with everything in it when the test program ends.
    struct TempDir {
        std::string path;
        TempDir() {
            std::string tmpl = (std::filesystem::temp_directory_path() / "textutil-test-XXXXXX").string();
            // mkdtemp replaces the XXXXXX in place, which is why the template is a writable
            // std::string.
            if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
            path = tmpl;
        }
        ~TempDir() {
            std::error_code ec;
            // The error_code overload lets a failed removal pass without throwing from the
            // destructor.
            std::filesystem::remove_all(path, ec);
        }
    };
    // A function-local static, created on the first call and destroyed at exit. Every call writes
    // into the same directory, so a repeated name overwrites the earlier file.
    static const TempDir dir;
    std::string path = dir.path + "/" + name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

std::string scatterStream(const std::string& ole2, const std::string& stream, size_t runSectors) {
    // Reads a little-endian 32-bit value from the original bytes.
    auto get32 = [&](size_t off) {
        return uint32_t(uint8_t(ole2[off]) | uint8_t(ole2[off + 1]) << 8 | uint8_t(ole2[off + 2]) << 16 |
                        uint32_t(uint8_t(ole2[off + 3])) << 24);
    };
    // The sector size is 1 shifted by the header's 16-bit value at 30; a shift of 9 gives 512.
    const size_t sector = size_t(1) << (uint8_t(ole2[30]) | uint8_t(ole2[31]) << 8);
    const size_t perSector = sector / 4;
    // The header fills the first sector-sized block, so sector s starts at (s + 1) * sector.
    auto at = [&](uint32_t s) { return sector + size_t(s) * sector; };
    // Values from 0xFFFFFFFA up are special markers, such as end of chain, not sector numbers.
    auto valid = [](uint32_t s) { return s < 0xFFFFFFFA; };
    // The allocation table's sectors: 109 in the header, the rest in a chain of their own.
    std::vector<uint32_t> fatSectors;
    for (size_t i = 0; i < 109; ++i)
        if (valid(get32(76 + i * 4))) fatSectors.push_back(get32(76 + i * 4));
    // DIFAT sectors start at the header's value at 68, with their count at 72; each one's last
    // entry links to the next, so only the others name FAT sectors.
    for (uint32_t d = get32(68), n = get32(72); n > 0 && valid(d); --n, d = get32(at(d) + sector - 4))
        for (size_t i = 0; i + 1 < perSector; ++i)
            if (valid(get32(at(d) + i * 4))) fatSectors.push_back(get32(at(d) + i * 4));
    // The byte position of sector s's entry in the allocation table.
    auto entry = [&](uint32_t s) { return at(fatSectors[s / perSector]) + (s % perSector) * 4; };
    auto chain = [&](uint32_t s) {
        std::vector<uint32_t> out;
        for (; valid(s); s = get32(entry(s))) out.push_back(s);
        return out;
    };
    // The stream's directory entry, by its UTF-16 name.
    std::string name16;
    for (char c : stream) name16 += std::string{c, '\0'};
    size_t dirEntry = 0;
    // Entries are 128 bytes, and byte 64 holds the name's length in bytes including its
    // terminator. A later match replaces an earlier one, and 0 can never be a real entry's
    // position.
    for (uint32_t s : chain(get32(48)))
        for (size_t e = at(s); e < at(s) + sector; e += 128)
            if (size_t(uint8_t(ole2[e + 64])) == name16.size() + 2 && ole2.compare(e, name16.size(), name16) == 0)
                dirEntry = e;
    if (!dirEntry) throw std::runtime_error("no such stream");
    // Streams smaller than the header's cutoff at 56 live in the mini stream and have no sector
    // chain of their own to move.
    if (get32(dirEntry + 120) < get32(56)) throw std::runtime_error("a small stream lives in the mini stream");
    std::vector<uint32_t> old = chain(get32(dirEntry + 116));
    // The stream keeps its blocks; runs of them change places.
    std::vector<uint32_t> slots = old;
    std::sort(slots.begin(), slots.end());
    std::vector<size_t> order;  // logical block of each slot
    // Logical blocks are grouped in runs from the end. Five blocks with runSectors 2 give the
    // order 3, 4, 1, 2, 0.
    for (size_t end = old.size(); end > 0; end -= std::min(end, runSectors))
        for (size_t k = end - std::min(end, runSectors); k < end; ++k) order.push_back(k);
    std::vector<uint32_t> placed(old.size());
    // The lowest slot goes to the first listed block. In that example blocks 3 and 4 take the two
    // lowest sectors and block 0 the highest, so each run stays contiguous.
    for (size_t i = 0; i < slots.size(); ++i) placed[order[i]] = slots[i];
    std::string out = ole2;
    for (size_t k = 0; k < old.size(); ++k) {
        // Each block is copied from the unchanged original, so sectors swapped with one another
        // are never read after being overwritten.
        out.replace(at(placed[k]), sector, ole2, at(old[k]), sector);
        // The chain is relinked in logical order and ends with 0xFFFFFFFE; only this stream's
        // allocation entries change.
        put32(out, entry(placed[k]), k + 1 < old.size() ? placed[k + 1] : 0xFFFFFFFEu);
    }
    // The directory entry now starts at wherever block 0 went.
    put32(out, dirEntry + 116, placed[0]);
    return out;
}

std::string packageRelationships(const std::string& target, bool strict) {
    // strict picks the purl.oclc.org relationship type, otherwise the schemas.openxmlformats.org
    // one.
    const std::string type = strict
                                 ? "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument"
                                 : "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
    // The core-properties relationship is always rId2 to docProps/core.xml; target is inserted
    // unescaped into rId1.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/"
           "metadata/core-properties\" Target=\"docProps/core.xml\"/>"
           "<Relationship Id=\"rId1\" Type=\"" +
           type + "\" Target=\"" + target + "\"/></Relationships>";
}

std::string wordXml2003(const std::string& bodyXml) {
    // A flat Word 2003 XML document with a fixed title, a Symbol font with charset 02 and a Normal
    // style; bodyXml goes raw inside wx:sect.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<?mso-application progid=\"Word.Document\"?>\n"
           "<w:wordDocument xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\""
           " xmlns:wx=\"http://schemas.microsoft.com/office/word/2003/auxHint\""
           " xmlns:o=\"urn:schemas-microsoft-com:office:office\""
           " xmlns:aml=\"http://schemas.microsoft.com/aml/2001/core\" xml:space=\"preserve\">"
           "<o:DocumentProperties><o:Title>TITLE</o:Title></o:DocumentProperties>"
           "<w:fonts><w:font w:name=\"Symbol\"><w:charset w:val=\"02\"/></w:font></w:fonts>"
           "<w:styles><w:style w:type=\"paragraph\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
           "</w:style></w:styles><w:docPr><w:view w:val=\"print\"/></w:docPr>"
           "<w:body><wx:sect>" +
           bodyXml + "</wx:sect></w:body></w:wordDocument>";
}

std::string odtWithManifest(const std::string& contentXml, const std::vector<std::string>& encrypted) {
    std::string manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\""
        " manifest:version=\"1.3\">"
        "<manifest:file-entry manifest:full-path=\"/\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>";
    // All three paths are always listed, each with media type text/xml and size 100.
    for (const char* member : {"content.xml", "styles.xml", "Pictures/1.png"}) {
        manifest += std::string("<manifest:file-entry manifest:full-path=\"") + member +
                    "\" manifest:media-type=\"text/xml\" manifest:size=\"100\">";
        // Only members named in encrypted get an encryption-data element, always with the same
        // fixed attribute values.
        if (std::find(encrypted.begin(), encrypted.end(), member) != encrypted.end())
            manifest +=
                "<manifest:encryption-data manifest:checksum-type=\"SHA1/1K\" manifest:checksum=\"AAAA\">"
                "<manifest:algorithm manifest:algorithm-name=\"Blowfish CFB\" manifest:initialisation-vector=\"AA\"/>"
                "<manifest:key-derivation manifest:key-derivation-name=\"PBKDF2\" manifest:salt=\"AA\""
                " manifest:iteration-count=\"1024\"/></manifest:encryption-data>";
        manifest += "</manifest:file-entry>";
    }
    manifest += "</manifest:manifest>";
    // styles.xml is always a bare empty root element; contentXml is stored as given.
    return zip({{"mimetype", "application/vnd.oasis.opendocument.text"},
                {"content.xml", contentXml},
                {"styles.xml", "<office:document-styles/>"},
                {"META-INF/manifest.xml", manifest}});
}

}  // namespace fixtures
