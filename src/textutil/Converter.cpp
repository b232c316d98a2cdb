#include "Converter.h"

#include "CodePageDecoder.h"
#include "DocReader.h"
#include "GsfSupport.h"
#include "HtmlReader.h"
#include "InputFile.h"
#include "PlainTextReader.h"
#include "RtfReader.h"
#include "TextWriter.h"
#include "WebArchiveReader.h"
#include "ZipDocReader.h"

#include <gsf/gsf.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <string_view>

namespace textutil {

namespace {

constexpr char kOle2Magic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

bool startsWith(const char* d, size_t n, const char* magic, size_t m) {
    return n >= m && std::memcmp(d, magic, m) == 0;
}

bool startsWithNoCase(const char* d, size_t n, const char* word) {
    size_t m = std::strlen(word);
    if (n < m) return false;
    for (size_t i = 0; i < m; ++i)
        if (std::tolower(uint8_t(d[i])) != word[i]) return false;
    return true;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The names of HTML's elements, current and obsolete ones that browsers
// still know; sorted. Not svg or math: a file rooted in those is no page.
constexpr std::string_view kHtmlElements[] = {
    "a",        "abbr",    "acronym",  "address",  "applet",  "area",     "article",    "aside",  "audio",
    "b",        "base",    "basefont", "bdi",      "bdo",     "bgsound",  "big",        "blink",  "blockquote",
    "body",     "br",      "button",   "canvas",   "caption", "center",   "cite",       "code",   "col",
    "colgroup", "data",    "datalist", "dd",       "del",     "details",  "dfn",        "dialog", "dir",
    "div",      "dl",      "dt",       "em",       "embed",   "fieldset", "figcaption", "figure", "font",
    "footer",   "form",    "frame",    "frameset", "h1",      "h2",       "h3",         "h4",     "h5",
    "h6",       "head",    "header",   "hgroup",   "hr",      "html",     "i",          "iframe", "img",
    "input",    "ins",     "isindex",  "kbd",      "keygen",  "label",    "legend",     "li",     "link",
    "listing",  "main",    "map",      "mark",     "marquee", "menu",     "menuitem",   "meta",   "meter",
    "multicol", "nav",     "nextid",   "nobr",     "noembed", "noframes", "noscript",   "object", "ol",
    "optgroup", "option",  "output",   "p",        "param",   "picture",  "plaintext",  "pre",    "progress",
    "q",        "rb",      "rp",       "rt",       "rtc",     "ruby",     "s",          "samp",   "script",
    "search",   "section", "select",   "slot",     "small",   "source",   "spacer",     "span",   "strike",
    "strong",   "style",   "sub",      "summary",  "sup",     "table",    "tbody",      "td",     "template",
    "textarea", "tfoot",   "th",       "thead",    "time",    "title",    "tr",         "track",  "tt",
    "u",        "ul",      "var",      "video",    "wbr",     "xmp"};

// The default namespace a start tag declares, or "" when it declares none.
std::string_view defaultNamespace(std::string_view tag) {
    for (size_t at = tag.find("xmlns"); at != std::string_view::npos; at = tag.find("xmlns", at + 5)) {
        size_t i = at + 5;
        if (!isSpace(tag[at - 1])) continue;
        while (i < tag.size() && isSpace(tag[i])) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && isSpace(tag[i])) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        size_t close = tag.find(tag[i], i + 1);
        if (close == std::string_view::npos) return tag.substr(i + 1);
        return tag.substr(i + 1, close - i - 1);
    }
    return "";
}

// A start tag of an HTML element, whole ("<p>", "<br/>", "<meta charset=x>";
// not "<point>", "<3 you" or "<w:p>"), that does not put its content in
// another XML vocabulary's namespace.
bool startsWithHtmlElement(const char* p, size_t left) {
    if (left < 3 || p[0] != '<') return false;
    std::string name;
    size_t i = 1;
    for (; i < left && i <= 11 && std::isalnum(uint8_t(p[i])); ++i) name.push_back(char(std::tolower(uint8_t(p[i]))));
    if (i >= left || !std::binary_search(std::begin(kHtmlElements), std::end(kHtmlElements), name)) return false;
    if (p[i] == '>' || (p[i] == '/' && i + 1 < left && p[i + 1] == '>')) return true;
    if (!isSpace(p[i])) return false;
    std::string_view tag(p, size_t(std::find(p, p + std::min<size_t>(left, 4096), '>') - p));
    std::string_view ns = defaultNamespace(tag);
    return ns.empty() || ns == "http://www.w3.org/1999/xhtml" || ns == "http://www.w3.org/TR/REC-html40";
}

// Steps over an XML prolog (declaration, processing instructions, comments,
// a document type with its internal subset) to the root element; null when
// the prolog does not end within the bytes given.
const char* afterXmlProlog(const char* p, const char* end) {
    auto skipPast = [&](const char* from, std::string_view close) -> const char* {
        for (const char* q = from; size_t(end - q) >= close.size(); ++q)
            if (std::memcmp(q, close.data(), close.size()) == 0) return q + close.size();
        return nullptr;
    };
    while (p && p < end) {
        if (isSpace(*p)) {
            ++p;
        } else if (startsWith(p, size_t(end - p), "<?", 2)) {
            p = skipPast(p + 2, "?>");
        } else if (startsWith(p, size_t(end - p), "<!--", 4)) {
            p = skipPast(p + 4, "-->");
        } else if (startsWithNoCase(p, size_t(end - p), "<!doctype")) {
            // To its closing '>', past an internal subset and quoted strings.
            const char* q = p + 9;
            char quote = 0;
            int subset = 0;
            for (; q < end; ++q) {
                if (quote) {
                    if (*q == quote) quote = 0;
                } else if (*q == '"' || *q == '\'') {
                    quote = *q;
                } else if (*q == '[') {
                    ++subset;
                } else if (*q == ']') {
                    subset -= subset > 0;
                } else if (*q == '>' && !subset) {
                    break;
                }
            }
            p = q < end ? q + 1 : nullptr;
        } else {
            return p;
        }
    }
    return nullptr;
}

// Browser-style sniffing: after leading whitespace, a comment, an HTML
// document type, or an HTML element after a prolog (an XML declaration, a
// document type, comments, processing instructions).
bool looksLikeHtml(const char* d, size_t n) {
    size_t i = 0;
    if (startsWith(d, n, "\xEF\xBB\xBF", 3)) i = 3;
    while (i < n && isSpace(d[i])) ++i;
    const char* p = d + i;
    size_t left = n - i;
    if (startsWith(p, left, "<!--", 4)) return true;
    if (startsWithNoCase(p, left, "<!doctype html") && left > 14 && (isSpace(p[14]) || p[14] == '>')) return true;
    if (startsWithNoCase(p, left, "<?xml")) {
        // XHTML: look for the root element a little further on, or past a
        // long prolog; a fragment rooted in another HTML element counts too.
        std::string head(p, std::min<size_t>(left, 1024));
        for (char& c : head) c = char(std::tolower(uint8_t(c)));
        if (head.find("<!doctype html") != std::string::npos || head.find("<html") != std::string::npos ||
            head.find("http://www.w3.org/1999/xhtml") != std::string::npos)
            return true;
    }
    const char* end = p + std::min<size_t>(left, 64 << 10);
    const char* root = afterXmlProlog(p, end);
    return root && startsWithHtmlElement(root, size_t(end - root));
}

// The first kilobyte of a UTF-16 text with its byte-order mark, as UTF-8.
std::string utf16Head(const char* d, size_t n) {
    std::string head;
    std::string bom = HtmlReader::bomCharset(d, n);
    if (bom != "UTF-16LE" && bom != "UTF-16BE") return head;
    CodePageDecoder(bom).decode(d + 2, std::min<size_t>(n - 2, 2048) & ~size_t(1), head);
    return head;
}

void ignoreXmlError(void*, const char*, ...) {}
void ignoreXmlStructuredError(void*, xmlErrorPtr) {}
void ignoreGLog(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// Word 2003 XML: after the XML declaration, processing instructions (Word
// adds <?mso-application progid="Word.Document"?>), comments and a document
// type, the root element is wordDocument in Word 2003's namespace.
bool looksLikeWordXml(const char* d, size_t n) {
    size_t i = startsWith(d, n, "\xEF\xBB\xBF", 3) ? 3 : 0;
    while (i < n && isSpace(d[i])) ++i;
    if (!startsWith(d + i, n - i, "<?xml", 5)) return false;
    const char* end = d + std::min<size_t>(n, 64 << 10);
    const char* root = afterXmlProlog(d + i, end);
    if (!root || *root != '<') return false;
    std::string_view tag(root, size_t(std::find(root, end, '>') - root));
    std::string_view name = tag.substr(1, tag.find_first_of(" \t\r\n/") - 1);
    size_t colon = name.find(':');
    return name.substr(colon == std::string_view::npos ? 0 : colon + 1) == "wordDocument" &&
           tag.find("http://schemas.microsoft.com/office/word/2003/wordml") != std::string_view::npos;
}

}  // namespace

void Converter::initLibraries() {
    static const bool ready = [] {
        gsf_init();
        g_log_set_default_handler(&ignoreGLog, nullptr);
        xmlSetGenericErrorFunc(nullptr, &ignoreXmlError);
        xmlSetStructuredErrorFunc(nullptr, &ignoreXmlStructuredError);
        return true;
    }();
    (void)ready;
}

Converter::Format Converter::detect(const char* d, size_t n) {
    size_t bom = startsWith(d, n, "\xEF\xBB\xBF", 3) ? 3 : 0;
    if (startsWithNoCase(d + bom, n - bom, "{\\rtf")) return Format::Rtf;
    if (startsWith(d, n, kOle2Magic, sizeof kOle2Magic - 1)) return Format::Ole2;
    if (startsWith(d, n, "PK\x03\x04", 4) || startsWith(d, n, "PK\x05\x06", 4)) return Format::Zip;
    if (startsWith(d, n, "bplist", 6)) return Format::BinaryPlist;
    // Word 2 for Windows: a bare FIB (wIdent 0xA5DB, nFib 45), no OLE2 container.
    if (startsWith(d, n, "\xDB\xA5\x2D\x00", 4)) return Format::Word2;
    if (looksLikeWordXml(d, n)) return Format::WordXml;
    if (looksLikeHtml(d, n)) return Format::Html;
    std::string wide = utf16Head(d, n);
    if (!wide.empty() && looksLikeHtml(wide.data(), wide.size())) return Format::Html;
    if (PlainTextReader::looksLikeText(d, n)) return Format::Text;
    return Format::Unknown;
}

std::string Converter::convert(const char* data, size_t size, const Limits& limits) {
    initLibraries();
    TextWriter out(limits.maxOutput);
    Format format = detect(data, size);
    if (format == Format::Rtf || format == Format::Html || format == Format::Text)
        out.expect(size);  // their text is seldom longer than the file
    switch (format) {
        case Format::Rtf: {
            size_t bom = startsWith(data, size, "\xEF\xBB\xBF", 3) ? 3 : 0;
            RtfReader(data + bom, size - bom, out).read();
            break;
        }
        case Format::Ole2:
            DocReader(limits).read(data, size, out);
            break;
        case Format::Zip:
            ZipDocReader(limits).read(data, size, out);
            break;
        case Format::BinaryPlist:
            return WebArchiveReader::read(data, size, limits);
        case Format::Html:
            HtmlReader(out).read(data, size, "");
            break;
        case Format::Text:
            PlainTextReader::read(data, size, out);
            break;
        case Format::WordXml:
            ZipDocReader(limits).readWordXml(data, size, out);
            break;
        case Format::Word2:
            throw ConvertError("Word 2 documents are not supported");
        case Format::Unknown:
            throw ConvertError("unknown document format");
    }
    return out.finish();
}

std::string Converter::convertHtml(const char* data, size_t size, const std::string& charset, const Limits& limits) {
    initLibraries();
    TextWriter out(limits.maxOutput);
    HtmlReader(out).read(data, size, charset);
    return out.finish();
}

std::string Converter::convertFile(const std::string& path, const Limits& limits) {
    InputFile file(path, limits.maxInput);
    if (file.startsWith(kOle2Magic, sizeof kOle2Magic - 1)) {
        // A Word document is read from the file piece by piece: its text,
        // often stored as UTF-16, may be twice the size of the output.
        initLibraries();
        TextWriter out(limits.maxOutput);
        DocReader(limits).read(inputOnFile(file.descriptor()).get(), out);
        return out.finish();
    }
    file.readAll();
    return convert(file.data(), file.size(), limits);
}

}  // namespace textutil
