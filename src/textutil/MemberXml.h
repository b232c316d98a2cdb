#pragma once

#include "ConvertError.h"

#include <gsf/gsf.h>
#include <libxml/parser.h>

#include <exception>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace textutil {

// The namespaces of the formats read through MemberXml.
constexpr std::string_view kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kWStrict = "http://purl.oclc.org/ooxml/wordprocessingml/main";
constexpr std::string_view kW2003 = "http://schemas.microsoft.com/office/word/2003/wordml";
constexpr std::string_view kAml = "http://schemas.microsoft.com/aml/2001/core";
constexpr std::string_view kMc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
constexpr std::string_view kRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kManifest = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";
constexpr std::string_view kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view kTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kStyle = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
constexpr std::string_view kFo = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
constexpr std::string_view kSvg = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";
constexpr std::string_view kXml = "http://www.w3.org/XML/1998/namespace";

// libxml2's text (UTF-8) as a view; null gives an empty one.
inline std::string_view xmlView(const xmlChar* s) {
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

    MemberXml(GsfInput* member, size_t cap);
    MemberXml(const MemberXml&) = delete;
    MemberXml& operator=(const MemberXml&) = delete;

    // Reads the whole member; throws on damaged input.
    void parse(OnElement onElement, OnText onText);
    // Passes over the children of the element whose start is at hand.
    void skipSubtree() { skipDepth_ = depth_; }
    // How deep the element at hand is: 1 for the root. At an end tag, the
    // depth of the element's parent.
    int depth() const { return depth_; }
    // The attribute's value, with its references resolved; false when absent.
    bool attribute(const Element& e, std::string_view name, std::string_view ns, std::string& value) const;
    // A whole number in an attribute's value (kept within ±999999999, which
    // no count in a document needs to pass), or `fallback` when it holds none.
    static long wholeNumber(const std::string& value, long fallback);
    // Whether the attribute is there and holds one of the values.
    bool attributeIn(const Element& e, std::string_view name, std::string_view ns,
                     std::initializer_list<std::string_view> values) const;

private:
    [[noreturn]] void failed() const;
    static MemberXml* self(void* ctx);
    template <class F>
    void guarded(F f);
    static void startCb(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar* uri, int, const xmlChar**,
                        int nAttrs, int, const xmlChar** attrs);
    static void endCb(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar* uri);
    static void textCb(void* ctx, const xmlChar* text, int len);
    static int readCb(void* ctx, char* buf, int len);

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

}  // namespace textutil
