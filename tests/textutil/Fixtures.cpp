#include "Fixtures.h"

#include <gsf/gsf.h>
#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace fixtures {

namespace {

std::string memoryBytes(GsfOutput* mem)
{
    auto* m = GSF_OUTPUT_MEMORY(mem);
    return std::string(reinterpret_cast<const char*>(gsf_output_memory_get_bytes(m)),
                       size_t(gsf_output_size(mem)));
}

void writeChild(GsfOutfile* parent, const std::string& path, const std::string& bytes)
{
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

void put16(std::string& s, size_t off, uint32_t v)
{
    s[off] = char(v & 0xFF);
    s[off + 1] = char((v >> 8) & 0xFF);
}
void put32(std::string& s, size_t off, uint32_t v)
{
    put16(s, off, v & 0xFFFF);
    put16(s, off + 2, v >> 16);
}

} // namespace

std::string zip(const Members& members)
{
    gsf_init();
    GsfOutput* mem = gsf_output_memory_new();
    GsfOutfile* z = gsf_outfile_zip_new(mem, nullptr);
    for (const auto& [name, bytes] : members)
        writeChild(z, name, bytes);
    gsf_output_close(GSF_OUTPUT(z));
    g_object_unref(z);
    std::string out = memoryBytes(mem);
    g_object_unref(mem);
    return out;
}

std::string docx(const std::string& bodyXml)
{
    return zip({{"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
                {"word/document.xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                 "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
                 " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
                 "<w:body>" + bodyXml + "</w:body></w:document>"},
                {"word/footer1.xml", "<w:ftr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                                     "<w:p><w:r><w:t>FOOTER</w:t></w:r></w:p></w:ftr>"}});
}

std::string odt(const std::string& officeTextXml)
{
    return zip({{"mimetype", "application/vnd.oasis.opendocument.text"},
                {"content.xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                 "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
                 " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
                 " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
                 " xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                 "<office:automatic-styles><text:p>STYLE</text:p></office:automatic-styles>"
                 "<office:body><office:text>" + officeTextXml + "</office:text></office:body>"
                 "</office:document-content>"}});
}

std::string ole2(const Members& streams)
{
    gsf_init();
    GsfOutput* mem = gsf_output_memory_new();
    GsfOutfile* ole = gsf_outfile_msole_new(mem);
    for (const auto& [name, bytes] : streams)
        writeChild(ole, name, bytes);
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    std::string out = memoryBytes(mem);
    g_object_unref(mem);
    return out;
}

std::string doc(const std::u16string& text, bool compressed, const std::vector<size_t>& rowMarks,
                const Spans& hidden, const Spans& deleted)
{
    // sprmPFInTable 1, sprmPFTtp 1; sprmCFVanish 1; sprmCFRMarkDel 1.
    const std::string rowEnd("\x16\x24\x01\x17\x24\x01", 6);
    const std::string vanish("\x3C\x08\x01", 3), markDel("\x00\x08\x01", 3);
    Properties props;
    for (size_t k : rowMarks)
        props.paragraphs.push_back({k, k + 1, rowEnd});
    for (const auto& [a, b] : hidden)
        props.characters.push_back({a, b, vanish});
    for (const auto& [a, b] : deleted)
        props.characters.push_back({a, b, markDel});
    return doc(text, compressed, props);
}

namespace {

// FKP pages (paragraph or character properties) for runs that cover the text:
// the given ones, and runs without properties between them. A page holds as
// many runs as fit; equal properties are stored once per page, as Word does.
// Returns each page with the position of its first character.
std::vector<std::pair<std::string, size_t>> fkpPages(const std::vector<PropertyRun>& given, size_t textSize,
                                                     bool papx, const std::function<uint32_t(size_t)>& fc)
{
    std::vector<size_t> bounds = {0, textSize};
    for (const PropertyRun& r : given) {
        bounds.push_back(r.first);
        bounds.push_back(r.last);
    }
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    std::vector<const std::string*> runProps(bounds.size() - 1, nullptr); // a later run wins
    for (const PropertyRun& r : given)
        for (auto b = std::lower_bound(bounds.begin(), bounds.end(), r.first); *b < r.last; ++b)
            runProps[size_t(b - bounds.begin())] = &r.grpprl;
    // PapxInFkp: cb 0, cb', istd 0, grpprl (to an even size); Chpx: cb, grpprl.
    auto stored = [papx](const std::string& g) {
        if (!papx)
            return std::string(1, char(g.size())) + g;
        size_t words = (g.size() + 3) / 2;
        std::string e = std::string(1, '\0') + char(words) + std::string(2, '\0') + g;
        e.resize(2 + words * 2, '\0');
        return e;
    };
    const size_t entry = papx ? 13 : 1; // BxPap or a one-byte offset
    std::vector<std::pair<std::string, size_t>> pages;
    for (size_t r = 0; r < runProps.size();) {
        std::string fkp(512, '\0');
        std::vector<std::pair<const std::string*, size_t>> placed;
        std::vector<size_t> offsets;
        size_t top = 511; // properties grow down from the run count
        while (r + offsets.size() < runProps.size()) {
            size_t n = offsets.size() + 1;
            size_t header = (n + 1) * 4 + n * entry;
            const std::string* g = runProps[r + offsets.size()];
            size_t at = 0;
            if (g) {
                for (const auto& [q, off] : placed)
                    if (*q == *g)
                        at = off;
                if (!at) {
                    std::string e = stored(*g);
                    if (e.size() + header > top)
                        break;
                    at = (top - e.size()) & ~size_t(1);
                    if (at < header)
                        break;
                    fkp.replace(at, e.size(), e);
                    placed.emplace_back(g, at);
                    top = at;
                }
            }
            if (header > top)
                break;
            offsets.push_back(at);
        }
        size_t crun = offsets.size();
        if (crun == 0)
            throw std::runtime_error("properties too large for an FKP page");
        for (size_t k = 0; k <= crun; ++k)
            put32(fkp, k * 4, fc(bounds[r + k]));
        for (size_t k = 0; k < crun; ++k)
            fkp[(crun + 1) * 4 + k * entry] = char(offsets[k] / 2);
        fkp[511] = char(crun);
        pages.emplace_back(std::move(fkp), bounds[r]);
        r += crun;
    }
    return pages;
}

} // namespace

std::string doc(const std::u16string& text, bool compressed, const Properties& props)
{
    // A minimal Word 97 FIB: csw 14, cslw 22, cbRgFcLcb 93; text at 0x800.
    const size_t rgLw = 0x22 + 14 * 2 + 2;
    const size_t rgFcLcb = rgLw + 22 * 4 + 2;
    const size_t textAt = 0x800;
    std::string word(textAt, '\0');
    put16(word, 0, 0xA5EC);
    put16(word, 2, 0x00C1);
    put16(word, 0x0A, 0x0200); // fWhichTblStm: the table stream is 1Table
    put16(word, 0x20, 14);
    put16(word, rgLw - 2, 22);
    put32(word, rgLw + 3 * 4, uint32_t(text.size())); // ccpText
    put16(word, rgLw + 22 * 4, 93);
    word.reserve(textAt + text.size() * 2);
    for (char16_t c : text) {
        if (compressed) {
            word.push_back(char(c));
        } else {
            word.push_back(char(c & 0xFF));
            word.push_back(char(c >> 8));
        }
    }
    // Clx: one Prc to step over, then the Pcdt with a single piece.
    std::string table = "junk";
    uint32_t fcClx = uint32_t(table.size());
    table += std::string("\x01\x02\x00\xAA\xBB", 5);
    table.push_back('\x02');
    std::string plc(4 + 4 + 4 + 8, '\0');
    put32(plc, 0, 0);
    put32(plc, 4, uint32_t(text.size()));
    put32(plc, 8 + 2, compressed ? uint32_t(textAt * 2) | 0x40000000u : uint32_t(textAt));
    std::string lcb(4, '\0');
    put32(lcb, 0, 4 + 4 + 8);
    table += lcb + plc.substr(0, 4 + 4 + 8);
    // Character, then paragraph properties: FKP pages after the text, each
    // with its bin table (the pages' first positions, the end, the page numbers).
    const size_t charSize = compressed ? 1 : 2;
    auto fc = [&](size_t cp) { return uint32_t(textAt + cp * charSize); };
    word.resize((word.size() + 511) / 512 * 512, '\0');
    uint32_t fcBte[2], lcbBte[2];
    for (bool papx : {false, true}) {
        auto pages = fkpPages(papx ? props.paragraphs : props.characters, text.size(), papx, fc);
        std::string bte((pages.size() * 2 + 1) * 4, '\0');
        for (size_t k = 0; k < pages.size(); ++k) {
            put32(bte, k * 4, fc(pages[k].second));
            put32(bte, (pages.size() + 1 + k) * 4, uint32_t(word.size() / 512));
            word += pages[k].first;
        }
        put32(bte, pages.size() * 4, fc(text.size()));
        fcBte[papx] = uint32_t(table.size());
        lcbBte[papx] = uint32_t(bte.size());
        table += bte;
    }
    put32(word, rgFcLcb + 12 * 8, fcBte[0]);
    put32(word, rgFcLcb + 12 * 8 + 4, lcbBte[0]);
    put32(word, rgFcLcb + 13 * 8, fcBte[1]);
    put32(word, rgFcLcb + 13 * 8 + 4, lcbBte[1]);
    put32(word, rgFcLcb + 33 * 8, fcClx);
    put32(word, rgFcLcb + 33 * 8 + 4, uint32_t(fcBte[0] - fcClx));
    return ole2({{"WordDocument", word}, {"1Table", table}});
}

std::string webArchive(const std::string& html, const std::string& encoding, const std::string& mime)
{
    plist_t root = plist_new_dict();
    plist_t main = plist_new_dict();
    plist_dict_set_item(main, "WebResourceData", plist_new_data(html.data(), html.size()));
    plist_dict_set_item(main, "WebResourceMIMEType", plist_new_string(mime.c_str()));
    if (!encoding.empty())
        plist_dict_set_item(main, "WebResourceTextEncodingName", plist_new_string(encoding.c_str()));
    plist_dict_set_item(main, "WebResourceURL", plist_new_string("https://example.org/"));
    plist_dict_set_item(root, "WebMainResource", main);
    char* bin = nullptr;
    uint32_t len = 0;
    plist_to_bin(root, &bin, &len);
    std::string out(bin, len);
    free(bin);
    plist_free(root);
    return out;
}

std::string tempFile(const std::string& name, const std::string& bytes)
{
    // Removed with everything in it when the test program ends.
    struct TempDir {
        std::string path;
        TempDir()
        {
            std::string tmpl = (std::filesystem::temp_directory_path() / "textutil-test-XXXXXX").string();
            if (!mkdtemp(tmpl.data()))
                throw std::runtime_error("mkdtemp failed");
            path = tmpl;
        }
        ~TempDir()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const TempDir dir;
    std::string path = dir.path + "/" + name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

} // namespace fixtures
