#include "ZipDocReader.h"

#include "GsfSupport.h"
#include "SymbolFont.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <cstring>
#include <exception>
#include <functional>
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

std::string_view sv(const xmlChar* s) {
    return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

struct Element {
    std::string_view ns;
    std::string_view name;
    bool start = false;               // false: an end tag (an empty element <x/> has both)
    const xmlChar** attrs = nullptr;  // SAX2's: local name, prefix, URI, value, value end
    int nAttrs = 0;
};

// Streams one ZIP member through libxml2's SAX2 parser, counting the inflated
// bytes, and hands on the elements and text outside any skipped subtree. No
// tree is built: memory stays flat however large the XML is, and the parse
// costs half what the tree reader does.
class MemberXml {
public:
    using OnElement = std::function<void(const Element&)>;
    using OnText = std::function<void(std::string_view)>;

    MemberXml(GsfInput* member, size_t cap) : member_(member), cap_(cap) {
        if (gsf_input_size(member) > gsf_off_t(cap))
            throw ConvertError("a document part is larger than the 256 MiB limit");
    }
    MemberXml(const MemberXml&) = delete;
    MemberXml& operator=(const MemberXml&) = delete;

    // Reads the whole member; throws on damaged input.
    void parse(OnElement onElement, OnText onText) {
        onElement_ = std::move(onElement);
        onText_ = std::move(onText);
        xmlSAXHandler sax;
        xmlSAXVersion(&sax, 2);  // entity and document handlers as usual
        sax.startElementNs = &MemberXml::startCb;
        sax.endElementNs = &MemberXml::endCb;
        sax.characters = sax.ignorableWhitespace = sax.cdataBlock = &MemberXml::textCb;
        sax.reference = nullptr;  // an entity reference is no text of ours
        sax.comment = nullptr;
        sax.processingInstruction = nullptr;
        ctxt_ = xmlCreateIOParserCtxt(&sax, nullptr, &MemberXml::readCb, nullptr, this, XML_CHAR_ENCODING_NONE);
        if (!ctxt_) throw ConvertError("out of memory");
        ctxt_->_private = this;
        // NONET and nothing else: no entity substitution, no DTD loading, no huge mode.
        xmlCtxtUseOptions(ctxt_, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        xmlParseDocument(ctxt_);
        bool ok = ctxt_->wellFormed;  // a namespace error alone is not fatal
        if (ctxt_->myDoc) xmlFreeDoc(ctxt_->myDoc);
        xmlFreeParserCtxt(ctxt_);
        ctxt_ = nullptr;
        if (thrown_) std::rethrow_exception(thrown_);
        if (!ok) failed();
    }
    // Passes over the children of the element whose start is at hand.
    void skipSubtree() { skipDepth_ = depth_; }
    // The attribute's value, with its references resolved; false when absent.
    bool attribute(const Element& e, std::string_view name, std::string_view ns, std::string& value) const {
        for (int i = 0; i < e.nAttrs; ++i) {
            const xmlChar** a = e.attrs + i * 5;
            if (sv(a[0]) != name || sv(a[2]) != ns) continue;
            const char* v = reinterpret_cast<const char*>(a[3]);
            value.assign(v, size_t(reinterpret_cast<const char*>(a[4]) - v));
            if (value.find('&') != std::string::npos) {
                // SAX2 leaves "&#38;" and entity references in attribute values.
                xmlChar* d = xmlStringLenDecodeEntities(ctxt_, a[3], int(a[4] - a[3]), XML_SUBSTITUTE_REF, 0, 0, 0);
                value = d ? reinterpret_cast<const char*>(d) : "";
                xmlFree(d);
            }
            return true;
        }
        return false;
    }
    // Whether the attribute is there and holds one of the values.
    bool attributeIn(const Element& e, std::string_view name, std::string_view ns,
                     std::initializer_list<std::string_view> values) const {
        std::string v;
        if (!attribute(e, name, ns, v)) return false;
        bool found = false;
        for (std::string_view x : values) found = found || v == x;
        return found;
    }

private:
    // Turns a failed parse into the reason.
    [[noreturn]] void failed() const {
        if (overCap_) throw ConvertError("a document part is larger than the 256 MiB limit");
        if (ioError_) throw ConvertError("damaged ZIP container");
        throw ConvertError("damaged XML in the document");
    }

    // The parser calls back with its context. A different context is an
    // entity's text parsed on its own, which is no text of the document's.
    static MemberXml* self(void* ctx) {
        auto* c = static_cast<xmlParserCtxtPtr>(ctx);
        auto* self = static_cast<MemberXml*>(c->_private);
        return self && self->ctxt_ == c && !self->thrown_ ? self : nullptr;
    }
    // No exception may cross the C parser: it is kept, the parse stopped, and
    // the exception thrown again once the parser has returned.
    template <class F>
    void guarded(F f) {
        try {
            f();
        } catch (...) {
            thrown_ = std::current_exception();
            xmlStopParser(ctxt_);
        }
    }
    static void startCb(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar* uri, int, const xmlChar**,
                        int nAttrs, int, const xmlChar** attrs) {
        MemberXml* x = self(ctx);
        if (!x) return;
        ++x->depth_;
        if (x->skipDepth_ >= 0) return;
        x->guarded([&] { x->onElement_(Element{sv(uri), sv(localname), true, attrs, nAttrs}); });
    }
    static void endCb(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar* uri) {
        MemberXml* x = self(ctx);
        if (!x) return;
        int depth = x->depth_--;
        if (x->skipDepth_ >= 0) {
            if (depth == x->skipDepth_) x->skipDepth_ = -1;
            return;
        }
        x->guarded([&] { x->onElement_(Element{sv(uri), sv(localname), false, nullptr, 0}); });
    }
    static void textCb(void* ctx, const xmlChar* text, int len) {
        MemberXml* x = self(ctx);
        if (!x || x->skipDepth_ >= 0) return;
        x->guarded([&] { x->onText_(std::string_view(reinterpret_cast<const char*>(text), size_t(len))); });
    }
    static int readCb(void* ctx, char* buf, int len) {
        auto* self = static_cast<MemberXml*>(ctx);
        gsf_off_t left = gsf_input_remaining(self->member_);
        size_t n = size_t(std::min<gsf_off_t>(left, len));
        if (n == 0) return 0;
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
    int depth_ = 0;
    int skipDepth_ = -1;
    xmlParserCtxtPtr ctxt_ = nullptr;
    std::exception_ptr thrown_;
    OnElement onElement_;
    OnText onText_;
};

// <w:sym w:font="Symbol" w:char="F0B0"/>: the character the symbol stands for, or 0.
uint32_t symbolOf(const MemberXml& xml, const Element& e) {
    std::string font, code;
    xml.attribute(e, "font", e.ns, font);
    uint32_t c = 0;
    if (xml.attribute(e, "char", e.ns, code)) {
        char* end = nullptr;
        unsigned long v = std::strtoul(code.c_str(), &end, 16);
        if (end && *end == '\0' && v <= 0xFFFF) c = SymbolFont::toUnicode(font, uint32_t(v));
    }
    return c >= 0x20 ? c : 0;
}

// WordprocessingML body: runs of w:t, tabs, breaks, paragraphs and tables;
// field instructions, deleted and hidden text dropped.
void readDocx(MemberXml& xml, TextWriter& out) {
    int runDepth = 0;
    bool runHidden = false;
    bool inT = false;
    std::vector<uint8_t> fields;  // 1 while in a field's instruction part
    int instr = 0;
    std::string value;
    auto onText = [&](std::string_view v) {
        if (inT && !runHidden && instr == 0) out.text(v.data(), v.size());
    };
    auto onElement = [&](const Element& e) {
        std::string_view ns = e.ns, name = e.name;
        if (ns == kMc) {
            // Alternate content: the first choice is read, the fallback copy is not.
            if (e.start && name == "Fallback") xml.skipSubtree();
            return;
        }
        if (ns != kW && ns != kWStrict) return;
        if (e.start) {
            if (name == "pPr" || name == "sdtPr" || name == "sdtEndPr" || name == "rt" || name == "instrText" ||
                name == "delText" || name == "delInstrText" || name == "del" || name == "moveFrom" ||
                name == "sectPr" || name == "tblPr" || name == "tblGrid" || name == "trPr" || name == "tcPr") {
                xml.skipSubtree();
                return;
            }
            if (name == "r") {
                runHidden = false;
                ++runDepth;
            } else if (name == "t") {
                inT = true;
            } else if (runDepth > 0 && !runHidden && instr == 0 &&
                       (name == "tab" || name == "ptab" || name == "br" || name == "cr" || name == "noBreakHyphen" ||
                        name == "sym")) {
                if (name == "sym") {
                    if (uint32_t c = symbolOf(xml, e)) out.codePoint(c);
                } else if (name == "tab" || name == "ptab")
                    out.text('\t');
                else if (name == "noBreakHyphen")
                    out.codePoint(0x2011);
                else if (name == "br" && xml.attributeIn(e, "type", ns, {"page", "column"}))
                    out.endLine();  // page or column break
                else
                    out.lineBreak();
            } else if (name == "vanish" && runDepth > 0) {
                runHidden = !xml.attributeIn(e, "val", ns, {"false", "0", "off"});
            } else if (name == "fldChar") {
                std::string_view kind = xml.attribute(e, "fldCharType", ns, value) ? value : std::string_view();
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
            } else if (name == "tr") {
                out.rowStart();
            }
            return;
        }
        // An end tag (an empty element <x/> comes as a start and an end).
        if (name == "p")
            out.paragraphEnd();
        else if (name == "r")
            --runDepth;
        else if (name == "t")
            inT = false;
        else if (name == "tc")
            out.cellEnd();
        else if (name == "tr")
            out.rowEnd();
    };
    xml.parse(onElement, onText);
}

// Writes ODF paragraph text, collapsing white space as ODF says: runs of
// space, tab and line end count as one space, none at a paragraph's start.
void odfText(std::string_view v, bool& lastSpace, TextWriter& out) {
    // Text whose white space is already single spaces after words goes out
    // as it stands, in one piece; only where white space changes is it cut.
    bool space = lastSpace;
    size_t from = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        char c = v[i];
        if (uint8_t(c) > ' ' || (c != ' ' && c != '\t' && c != '\n' && c != '\r')) {
            space = false;
            continue;
        }
        if (c == ' ' && !space) {
            space = true;
            continue;
        }
        if (i > from) out.text(v.data() + from, i - from);
        if (!space) out.text(' ');
        space = true;
        from = i + 1;
    }
    if (v.size() > from) out.text(v.data() + from, v.size() - from);
    lastSpace = space;
}

void readOdt(MemberXml& xml, TextWriter& out) {
    bool inBody = false;
    int textDepth = 0;
    bool lastSpace = true;
    std::string value;
    auto onText = [&](std::string_view v) {
        if (inBody && textDepth > 0) odfText(v, lastSpace, out);
    };
    auto onElement = [&](const Element& e) {
        std::string_view ns = e.ns, name = e.name;
        if (ns == kOffice && name == "body") {
            inBody = e.start;
            return;
        }
        if (!inBody) return;
        bool skip = (ns == kText && (name == "note" || name == "tracked-changes" ||
                                     (name.size() > 7 && name.substr(name.size() - 7) == "-source"))) ||
                    (ns == kOffice && name == "annotation") || (ns == kSvg && (name == "title" || name == "desc"));
        if (e.start && skip) {
            xml.skipSubtree();
            return;
        }
        bool para = ns == kText && (name == "p" || name == "h");
        if (e.start) {
            if (para) {
                lastSpace = true;
                ++textDepth;
            } else if (ns == kText && textDepth > 0) {
                if (name == "s") {
                    long n = xml.attribute(e, "c", kText, value) ? std::strtol(value.c_str(), nullptr, 10) : 1;
                    if (n > 0) out.repeat(size_t(n), ' ');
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
            return;
        }
        if (para) {
            --textDepth;
            out.paragraphEnd();
        } else if (ns == kTable && (name == "table-cell" || name == "covered-table-cell")) {
            out.cellEnd();
        } else if (ns == kTable && name == "table-row") {
            out.rowEnd();
        }
    };
    xml.parse(onElement, onText);
}

}  // namespace

void ZipDocReader::read(const char* data, size_t size, TextWriter& out) {
    GsfPtr<GsfInfile> zip = openContainer(data, size, &gsf_infile_zip_new, "damaged ZIP container");
    GsfPtr<GsfInput> member(gsf_infile_child_by_vname(zip.get(), "word", "document.xml", nullptr));
    if (member) {
        MemberXml xml(member.get(), limits_.maxMember);
        out.expect(size_t(gsf_input_size(member.get())));  // the text is shorter than its XML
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

}  // namespace textutil
