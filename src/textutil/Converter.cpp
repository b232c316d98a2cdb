#include "Converter.h"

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

#include <cstring>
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

// Browser-style sniffing: after leading whitespace, a tag that only HTML starts with.
bool looksLikeHtml(const char* d, size_t n) {
    size_t i = 0;
    if (startsWith(d, n, "\xEF\xBB\xBF", 3)) i = 3;
    while (i < n && (d[i] == ' ' || d[i] == '\t' || d[i] == '\r' || d[i] == '\n' || d[i] == '\f')) ++i;
    const char* p = d + i;
    size_t left = n - i;
    if (startsWithNoCase(p, left, "<?xml")) {
        // XHTML: look for the root element a little further on.
        std::string head(p, std::min<size_t>(left, 1024));
        for (char& c : head) c = char(std::tolower(uint8_t(c)));
        return head.find("<!doctype html") != std::string::npos || head.find("<html") != std::string::npos;
    }
    static const char* tags[] = {
        "<!doctype html", "<html",  "<head", "<script", "<iframe", "<h1", "<div", "<font", "<table", "<a",
        "<style",         "<title", "<b",    "<body",   "<br",     "<p",  "<!--"};
    for (const char* t : tags) {
        size_t m = std::strlen(t);
        if (startsWithNoCase(p, left, t)) {
            if (t[1] == '!' && t[2] == '-') return true;
            if (left > m && (p[m] == ' ' || p[m] == '>' || p[m] == '\t' || p[m] == '\n' || p[m] == '\r')) return true;
        }
    }
    return false;
}

void ignoreXmlError(void*, const char*, ...) {}
void ignoreXmlStructuredError(void*, xmlErrorPtr) {}
void ignoreGLog(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// Word 2003 XML: after the XML declaration, processing instructions (Word
// adds <?mso-application progid="Word.Document"?>), comments and a document
// type, the root element is wordDocument in Word 2003's namespace.
bool looksLikeWordXml(const char* d, size_t n) {
    std::string_view s(d, std::min<size_t>(n, 65536));
    if (s.compare(0, 3, "\xEF\xBB\xBF") == 0) s.remove_prefix(3);
    auto skipSpace = [&] {
        while (!s.empty() && (s[0] == ' ' || s[0] == '\t' || s[0] == '\r' || s[0] == '\n')) s.remove_prefix(1);
    };
    skipSpace();
    if (s.compare(0, 5, "<?xml") != 0) return false;
    for (;;) {
        skipSpace();
        std::string_view end;
        if (s.compare(0, 2, "<?") == 0)
            end = "?>";
        else if (s.compare(0, 4, "<!--") == 0)
            end = "-->";
        else if (s.compare(0, 2, "<!") == 0)
            end = s.find('[') < s.find('>') ? "]>" : ">";  // a document type, with or without its own subset
        else
            break;
        size_t at = s.find(end);
        if (at == std::string_view::npos) return false;
        s.remove_prefix(at + end.size());
    }
    if (s.empty() || s[0] != '<') return false;
    std::string_view tag = s.substr(0, s.find('>'));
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
