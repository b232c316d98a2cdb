#include "ZipDocReader.h"

#include "GsfSupport.h"
#include "SymbolFont.h"

#include <libxml/xmlreader.h>

#include <cstring>
#include <string_view>
#include <vector>

namespace textutil {

namespace {

constexpr std::string_view kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kWStrict = "http://purl.oclc.org/ooxml/wordprocessingml/main";
constexpr std::string_view kMc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
constexpr std::string_view kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view kTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kSvg = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";

std::string_view sv(const xmlChar* s) { return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view(); }

struct Element {
    std::string_view ns;
    std::string_view name;
    bool start = false; // false: an end tag
    bool empty = false; // <x/>, which has no end tag of its own
};

// Streams one ZIP member into libxml2's reader, counting the inflated bytes.
class MemberXml {
public:
    MemberXml(GsfInput* member, size_t cap) : member_(member), cap_(cap)
    {
        if (gsf_input_size(member) > gsf_off_t(cap))
            throw ConvertError("a document part is larger than the 256 MiB limit");
        // NONET and nothing else: no entity substitution, no DTD loading, no huge mode.
        reader_ = xmlReaderForIO(&MemberXml::readCb, nullptr, this, nullptr, nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!reader_)
            throw ConvertError("out of memory");
    }
    ~MemberXml() { xmlFreeTextReader(reader_); }
    MemberXml(const MemberXml&) = delete;
    MemberXml& operator=(const MemberXml&) = delete;

    xmlTextReaderPtr get() const { return reader_; }

    // Moves to the next node outside any skipped subtree; false at the end
    // (and throws on damaged input).
    bool next()
    {
        int ret;
        while ((ret = xmlTextReaderRead(reader_)) == 1) {
            if (skipDepth_ < 0)
                return true;
            if (xmlTextReaderNodeType(reader_) == XML_READER_TYPE_END_ELEMENT
                && xmlTextReaderDepth(reader_) == skipDepth_)
                skipDepth_ = -1;
        }
        if (ret < 0)
            failed();
        return false;
    }
    // The element (start or end) at hand; false for other nodes.
    bool element(Element& e) const
    {
        int type = xmlTextReaderNodeType(reader_);
        if (type != XML_READER_TYPE_ELEMENT && type != XML_READER_TYPE_END_ELEMENT)
            return false;
        e.ns = sv(xmlTextReaderConstNamespaceUri(reader_));
        e.name = sv(xmlTextReaderConstLocalName(reader_));
        e.start = type == XML_READER_TYPE_ELEMENT;
        e.empty = e.start && xmlTextReaderIsEmptyElement(reader_);
        return true;
    }
    // Passes over the children of the element at hand.
    void skipSubtree()
    {
        if (!xmlTextReaderIsEmptyElement(reader_))
            skipDepth_ = xmlTextReaderDepth(reader_);
    }
    // Turns the reader's -1 into the reason.
    [[noreturn]] void failed() const
    {
        if (overCap_)
            throw ConvertError("a document part is larger than the 256 MiB limit");
        if (ioError_)
            throw ConvertError("damaged ZIP container");
        throw ConvertError("damaged XML in the document");
    }

private:
    static int readCb(void* ctx, char* buf, int len)
    {
        auto* self = static_cast<MemberXml*>(ctx);
        gsf_off_t left = gsf_input_remaining(self->member_);
        size_t n = size_t(std::min<gsf_off_t>(left, len));
        if (n == 0)
            return 0;
        if (n > self->cap_ - self->read_) {
            self->overCap_ = true;
            return -1;
        }
        if (!gsf_input_read(self->member_, n, reinterpret_cast<guint8*>(buf))) {
            self->ioError_ = true;
            return -1;
        }
        self->read_ += n;
        return int(n);
    }

    GsfInput* member_;
    size_t cap_;
    size_t read_ = 0;
    bool overCap_ = false;
    bool ioError_ = false;
    int skipDepth_ = -1;
    xmlTextReaderPtr reader_ = nullptr;
};

bool isText(int type)
{
    return type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA
        || type == XML_READER_TYPE_WHITESPACE || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE;
}

// Whether the attribute is there and holds one of the values.
bool attributeIn(xmlTextReaderPtr r, const char* name, std::string_view ns,
                 std::initializer_list<std::string_view> values)
{
    xmlChar* v = xmlTextReaderGetAttributeNs(r, BAD_CAST name, BAD_CAST std::string(ns).c_str());
    if (!v)
        return false;
    std::string_view s = sv(v);
    bool found = false;
    for (std::string_view x : values)
        found = found || s == x;
    xmlFree(v);
    return found;
}

// <w:sym w:font="Symbol" w:char="F0B0"/>: the character the symbol stands for, or 0.
uint32_t symbolOf(xmlTextReaderPtr r, std::string_view ns)
{
    std::string uri(ns);
    xmlChar* font = xmlTextReaderGetAttributeNs(r, BAD_CAST "font", BAD_CAST uri.c_str());
    xmlChar* code = xmlTextReaderGetAttributeNs(r, BAD_CAST "char", BAD_CAST uri.c_str());
    uint32_t c = 0;
    if (code) {
        char* end = nullptr;
        unsigned long v = std::strtoul(reinterpret_cast<const char*>(code), &end, 16);
        if (end && *end == '\0' && v <= 0xFFFF)
            c = SymbolFont::toUnicode(sv(font), uint32_t(v));
    }
    if (font)
        xmlFree(font);
    if (code)
        xmlFree(code);
    return c >= 0x20 ? c : 0;
}

// WordprocessingML body: runs of w:t, tabs, breaks, paragraphs and tables;
// field instructions, deleted and hidden text dropped.
void readDocx(MemberXml& xml, TextWriter& out)
{
    xmlTextReaderPtr r = xml.get();
    int runDepth = 0;
    bool runHidden = false;
    bool inT = false;
    std::vector<uint8_t> fields; // 1 while in a field's instruction part
    int instr = 0;
    while (xml.next()) {
        int type = xmlTextReaderNodeType(r);
        if (isText(type)) {
            if (inT && !runHidden && instr == 0) {
                const char* v = reinterpret_cast<const char*>(xmlTextReaderConstValue(r));
                if (v)
                    out.text(v, std::strlen(v));
            }
            continue;
        }
        Element e;
        if (!xml.element(e))
            continue;
        auto [ns, name, start, empty] = e;
        if (ns == kMc) {
            // Alternate content: the first choice is read, the fallback copy is not.
            if (start && name == "Fallback")
                xml.skipSubtree();
            continue;
        }
        if (ns != kW && ns != kWStrict)
            continue;
        if (start) {
            if (name == "pPr" || name == "sdtPr" || name == "sdtEndPr" || name == "rt" || name == "instrText" || name == "delText" || name == "delInstrText"
                || name == "del" || name == "moveFrom" || name == "sectPr" || name == "tblPr"
                || name == "tblGrid" || name == "trPr" || name == "tcPr") {
                xml.skipSubtree();
                continue;
            }
            if (name == "r") {
                runHidden = false;
                if (!empty)
                    ++runDepth;
            } else if (name == "t") {
                inT = !empty;
            } else if (runDepth > 0 && !runHidden && instr == 0
                       && (name == "tab" || name == "ptab" || name == "br" || name == "cr"
                           || name == "noBreakHyphen" || name == "sym")) {
                if (name == "sym") {
                    if (uint32_t c = symbolOf(r, ns))
                        out.codePoint(c);
                } else if (name == "tab" || name == "ptab")
                    out.text('\t');
                else if (name == "noBreakHyphen")
                    out.codePoint(0x2011);
                else if (name == "br" && attributeIn(r, "type", ns, {"page", "column"}))
                    out.endLine(); // page or column break
                else
                    out.lineBreak();
            } else if (name == "vanish" && runDepth > 0) {
                runHidden = !attributeIn(r, "val", ns, {"false", "0", "off"});
            } else if (name == "fldChar") {
                xmlChar* v = xmlTextReaderGetAttributeNs(r, BAD_CAST "fldCharType",
                                                         BAD_CAST std::string(ns).c_str());
                std::string_view kind = sv(v);
                if (kind == "begin") {
                    fields.push_back(1);
                    ++instr;
                } else if (kind == "separate" && !fields.empty() && fields.back()) {
                    fields.back() = 0;
                    --instr;
                } else if (kind == "end" && !fields.empty()) {
                    instr -= fields.back();
                    fields.pop_back();
                }
                if (v)
                    xmlFree(v);
            } else if (name == "tr") {
                out.rowStart();
            }
            if (!empty)
                continue;
        }
        // End of an element (or an empty one, which has no end event).
        if (name == "p")
            out.paragraphEnd();
        else if (name == "r" && !empty)
            --runDepth;
        else if (name == "t")
            inT = false;
        else if (name == "tc")
            out.cellEnd();
        else if (name == "tr")
            out.rowEnd();
    }
}

// Writes ODF paragraph text, collapsing white space as ODF says: runs of
// space, tab and line end count as one space, none at a paragraph's start.
void odfText(std::string_view v, bool& lastSpace, TextWriter& out)
{
    size_t i = 0;
    while (i < v.size()) {
        size_t j = i;
        while (j < v.size() && v[j] != ' ' && v[j] != '\t' && v[j] != '\n' && v[j] != '\r')
            ++j;
        if (j > i) {
            out.text(v.data() + i, j - i);
            lastSpace = false;
        }
        if (j < v.size()) {
            if (!lastSpace)
                out.text(' ');
            lastSpace = true;
            ++j;
        }
        i = j;
    }
}

void readOdt(MemberXml& xml, TextWriter& out)
{
    xmlTextReaderPtr r = xml.get();
    bool inBody = false;
    int textDepth = 0;
    bool lastSpace = true;
    while (xml.next()) {
        int type = xmlTextReaderNodeType(r);
        if (isText(type)) {
            if (inBody && textDepth > 0)
                odfText(sv(xmlTextReaderConstValue(r)), lastSpace, out);
            continue;
        }
        Element e;
        if (!xml.element(e))
            continue;
        auto [ns, name, start, empty] = e;
        if (ns == kOffice && name == "body") {
            inBody = start && !empty;
            continue;
        }
        if (!inBody)
            continue;
        bool skip = (ns == kText && (name == "note" || name == "tracked-changes"
                                     || (name.size() > 7 && name.substr(name.size() - 7) == "-source")))
            || (ns == kOffice && name == "annotation") || (ns == kSvg && (name == "title" || name == "desc"));
        if (start && skip) {
            xml.skipSubtree();
            continue;
        }
        bool para = ns == kText && (name == "p" || name == "h");
        if (start) {
            if (para) {
                lastSpace = true;
                if (!empty)
                    ++textDepth;
            } else if (ns == kText && textDepth > 0) {
                if (name == "s") {
                    xmlChar* c = xmlTextReaderGetAttributeNs(r, BAD_CAST "c", BAD_CAST kText.data());
                    long n = c ? std::strtol(reinterpret_cast<const char*>(c), nullptr, 10) : 1;
                    if (c)
                        xmlFree(c);
                    if (n > 0)
                        out.repeat(size_t(n), ' ');
                    lastSpace = false;
                } else if (name == "tab") {
                    out.text('\t');
                    lastSpace = false;
                } else if (name == "line-break") {
                    out.lineBreak();
                    lastSpace = true;
                }
            } else if (ns == kTable && name == "table-row") {
                out.rowStart();
            }
            if (!empty)
                continue;
        }
        if (para) {
            if (!empty)
                --textDepth;
            out.paragraphEnd();
        } else if (ns == kTable && (name == "table-cell" || name == "covered-table-cell")) {
            out.cellEnd();
        } else if (ns == kTable && name == "table-row") {
            out.rowEnd();
        }
    }
}

} // namespace

void ZipDocReader::read(const char* data, size_t size, TextWriter& out)
{
    GsfPtr<GsfInfile> zip = openContainer(data, size, &gsf_infile_zip_new, "damaged ZIP container");
    GsfPtr<GsfInput> member(gsf_infile_child_by_vname(zip.get(), "word", "document.xml", nullptr));
    if (member) {
        MemberXml xml(member.get(), limits_.maxMember);
        out.expect(size_t(gsf_input_size(member.get()))); // the text is shorter than its XML
        readDocx(xml, out);
        return;
    }
    member.reset(gsf_infile_child_by_name(zip.get(), "content.xml"));
    if (member) {
        MemberXml xml(member.get(), limits_.maxMember);
        out.expect(size_t(gsf_input_size(member.get())));
        readOdt(xml, out);
        return;
    }
    throw ConvertError("a ZIP archive that is neither a .docx nor an .odt document");
}

} // namespace textutil
