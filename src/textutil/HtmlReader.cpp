#include "HtmlReader.h"

#include "CodePageDecoder.h"

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <memory>
#include <string_view>

namespace textutil {

namespace {

enum : uint8_t { kSkip = 1, kBlock = 2, kPre = 4, kRow = 8, kCell = 16, kList = 32, kItem = 64 };

uint8_t kindOf(std::string_view n) {
    static const std::string_view skip[] = {"head",  "script", "style",  "noscript", "template",
                                            "title", "iframe", "object", "select",   "textarea"};
    static const std::string_view block[] = {
        "p",       "div",     "h1",         "h2",         "h3",      "h4",       "h5",     "h6",     "dl",
        "dt",      "dd",      "blockquote", "address",    "article", "aside",    "header", "footer", "nav",
        "section", "main",    "figure",     "figcaption", "form",    "fieldset", "legend", "hr",     "center",
        "details", "summary", "table",      "caption",    "thead",   "tbody",    "tfoot",  "body",   "html"};
    for (auto s : skip)
        if (n == s) return kSkip;
    if (n == "pre" || n == "listing" || n == "xmp" || n == "plaintext") return kBlock | kPre;
    if (n == "tr") return kRow;
    if (n == "ol" || n == "ul" || n == "menu" || n == "dir") return kBlock | kList;
    if (n == "li") return kBlock | kItem;
    if (n == "td" || n == "th") return kCell;
    for (auto s : block)
        if (n == s) return kBlock;
    return 0;
}

// The attribute's value: nullptr when it is absent, "" when it has none.
const char* attribute(const unsigned char** attrs, const char* name) {
    for (; attrs && attrs[0]; attrs += 2)
        if (std::strcmp(reinterpret_cast<const char*>(attrs[0]), name) == 0)
            return attrs[1] ? reinterpret_cast<const char*>(attrs[1]) : "";
    return nullptr;
}

// An integer as HTML reads one (start, value): blanks, a sign, digits, and
// whatever follows them ignored. False when there are no digits.
bool htmlInteger(const char* s, long& value) {
    if (!s) return false;
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r' || *s == '\f') ++s;
    const bool negative = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    if (*s < '0' || *s > '9') return false;
    long v = 0;
    for (; *s >= '0' && *s <= '9'; ++s) v = std::min(v * 10 + (*s - '0'), 999999999L);
    value = negative ? -v : v;
    return true;
}

bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

// The length of <![if expression]> or <![endif]> at p, or 0: the markers of
// Word's down-level-revealed conditional comments. Browsers drop the markers
// and show what lies between them (a list label, a picture's fallback).
// The <![endif]--> that closes <!--[if ...]> is no such marker: it ends a comment.
size_t conditionalMarkerLength(const char* p, const char* end) {
    auto word = [&](const char* at, std::string_view w) {
        if (size_t(end - at) < w.size()) return false;
        for (size_t i = 0; i < w.size(); ++i)
            if (lower(at[i]) != w[i]) return false;
        return true;
    };
    if (!word(p, "<![")) return 0;
    const char* q = p + 3;
    while (q < end && isSpace(uint8_t(*q))) ++q;
    bool isEnd = word(q, "endif");
    if (isEnd) {
        q += 5;
    } else if (word(q, "if") && q + 2 < end && isSpace(uint8_t(q[2]))) {
        q += 3;
    } else {
        return 0;
    }
    // The expression: words, !, &, |, parentheses; never a tag's brackets.
    for (const char* limit = std::min(end, q + 256); q < limit && *q != '<' && *q != '>'; ++q) {
        if (*q == ']') return q + 1 < end && q[1] == '>' ? size_t(q + 2 - p) : 0;
        if (isEnd && !isSpace(uint8_t(*q))) return 0;
    }
    return 0;
}

const char* const kDisc = "\xE2\x80\xA2";    // •
const char* const kCircle = "\xE2\x97\xA6";  // ◦
const char* const kSquare = "\xE2\x96\xAA";  // ▪

// Whether a word is the given lower-case keyword, in any case (as CSS
// keywords and some of HTML's attribute values are).
bool isKeyword(std::string_view word, std::string_view keyword) {
    if (word.size() != keyword.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (lower(word[i]) != keyword[i]) return false;
    return true;
}

// The list-style-type keywords that we draw; false for the others (counter
// styles of other scripts, strings, inherit), which leave a label as it was.
bool markerKeyword(std::string_view word, ListMarker& marker) {
    static const struct {
        const char* name;
        ListMarker marker;
    } kKeywords[] = {
        {"decimal", {NumberFormat::Decimal, ""}},         {"decimal-leading-zero", {NumberFormat::DecimalZero, ""}},
        {"lower-roman", {NumberFormat::LowerRoman, ""}},  {"upper-roman", {NumberFormat::UpperRoman, ""}},
        {"lower-alpha", {NumberFormat::LowerLetter, ""}}, {"lower-latin", {NumberFormat::LowerLetter, ""}},
        {"upper-alpha", {NumberFormat::UpperLetter, ""}}, {"upper-latin", {NumberFormat::UpperLetter, ""}},
        {"disc", {NumberFormat::Bullet, kDisc}},          {"circle", {NumberFormat::Bullet, kCircle}},
        {"square", {NumberFormat::Bullet, kSquare}},      {"none", {NumberFormat::None, ""}},
    };
    for (const auto& k : kKeywords)
        if (isKeyword(word, k.name)) {
            marker = k.marker;
            return true;
        }
    return false;
}

// The marker an HTML type attribute gives: numbers ("1", "a", "A", "i", "I",
// as written) on ol and li, bullets ("disc", "circle", "square", "none", in
// any case) on ul and li.
bool typeMarker(const char* type, bool numbers, bool bullets, ListMarker& marker) {
    if (!type) return false;
    const std::string_view t(type);
    static const struct {
        const char* type;
        NumberFormat format;
    } kNumbers[] = {{"1", NumberFormat::Decimal},
                    {"a", NumberFormat::LowerLetter},
                    {"A", NumberFormat::UpperLetter},
                    {"i", NumberFormat::LowerRoman},
                    {"I", NumberFormat::UpperRoman}};
    if (numbers)
        for (const auto& n : kNumbers)
            if (t == n.type) {
                marker = {n.format, ""};
                return true;
            }
    if (bullets && (isKeyword(t, "disc") || isKeyword(t, "circle") || isKeyword(t, "square") || isKeyword(t, "none")))
        return markerKeyword(t, marker);
    return false;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isSpace(uint8_t(s.front()))) s.remove_prefix(1);
    while (!s.empty() && isSpace(uint8_t(s.back()))) s.remove_suffix(1);
    return s;
}

// Calls f with each piece of s that ends at a separator, except where the
// separator stands in quotes, parentheses or a comment; one pass over s.
template <class Separator, class F>
void cssSplit(std::string_view s, Separator separator, F f) {
    size_t start = 0, depth = 0;
    char quote = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (quote) {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const size_t end = s.find("*/", i + 2);
            i = end == std::string_view::npos ? s.size() : end + 1;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth) --depth;
        } else if (!depth && separator(c)) {
            f(s.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < s.size()) f(s.substr(start));
}

// The marker a list-style-type value gives, or the list-style shorthand's:
// words for the marker's place and picture aside, its word is the type,
// "none" alone is no type (and no picture), and no type is a disc.
bool valueMarker(std::string_view value, bool shorthand, ListMarker& marker) {
    size_t words = 0, types = 0;
    bool known = false, none = false;
    cssSplit(
        value, [](char c) { return isSpace(uint8_t(c)); },
        [&](std::string_view word) {
            if (word.empty() || word.substr(0, 2) == "/*") return;  // blanks, comments
            ++words;
            if (shorthand &&
                (isKeyword(word, "inside") || isKeyword(word, "outside") || word.find('(') != std::string_view::npos))
                return;
            if (shorthand && isKeyword(word, "none")) {
                none = true;
                return;
            }
            ++types;
            known = markerKeyword(word, marker);
        });
    if (!shorthand || types || !words) return types == 1 && known;
    return markerKeyword(none ? "none" : "disc", marker);
}

// The marker a style attribute gives by list-style-type or by the list-style
// shorthand; the last one wins, unless an earlier one is !important. False
// when it gives none that we draw. One pass over the attribute.
bool styleMarker(const char* style, ListMarker& marker) {
    if (!style) return false;
    bool found = false, important = false;
    cssSplit(
        style, [](char c) { return c == ';'; },
        [&](std::string_view declaration) {
            const size_t colon = declaration.find(':');
            if (colon == std::string_view::npos) return;
            const std::string_view name = trimmed(declaration.substr(0, colon));
            const bool shorthand = isKeyword(name, "list-style");
            if (!shorthand && !isKeyword(name, "list-style-type")) return;
            std::string_view value = declaration.substr(colon + 1);
            const size_t bang = value.rfind('!');
            const bool isImportant =
                bang != std::string_view::npos && isKeyword(trimmed(value.substr(bang + 1)), "important");
            if (isImportant) value = value.substr(0, bang);
            ListMarker given;
            if ((important && !isImportant) || !valueMarker(value, shorthand, given)) return;
            marker = given;
            found = true;
            important = isImportant;
        });
    return found;
}

}  // namespace

std::string HtmlReader::bomCharset(const char* data, size_t size) {
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) return "UTF-8";
    if (size >= 2 && std::memcmp(data, "\xFF\xFE", 2) == 0) return "UTF-16LE";
    if (size >= 2 && std::memcmp(data, "\xFE\xFF", 2) == 0) return "UTF-16BE";
    return "";
}

std::string HtmlReader::metaCharset(const char* data, size_t size) {
    // Browsers look for the <meta> in the first 1024 bytes.
    std::string head(data, std::min<size_t>(size, 1024));
    for (char& c : head) c = lower(c);
    size_t pos = 0;
    while ((pos = head.find("<meta", pos)) != std::string::npos) {
        size_t close = head.find('>', pos);
        std::string tag = head.substr(pos, close == std::string::npos ? std::string::npos : close - pos);
        pos += 5;
        size_t cs = tag.find("charset");
        if (cs == std::string::npos) continue;
        cs += 7;
        while (cs < tag.size() && (isSpace(uint8_t(tag[cs])) || tag[cs] == '=')) ++cs;
        while (cs < tag.size() && (tag[cs] == '"' || tag[cs] == '\'')) ++cs;
        std::string name;
        while (cs < tag.size() &&
               (std::isalnum(uint8_t(tag[cs])) || tag[cs] == '-' || tag[cs] == '_' || tag[cs] == ':' || tag[cs] == '.'))
            name.push_back(tag[cs++]);
        if (name.empty()) continue;
        // A <meta> that could be read byte by byte is not in a 16- or 32-bit
        // encoding, whatever it says: browsers read such a page as UTF-8.
        for (const char* wide : {"utf-16", "utf16", "utf-32", "utf32", "ucs-2", "ucs2", "ucs-4", "ucs4", "unicode",
                                 "csunicode", "iso-10646-ucs"})
            if (name.compare(0, std::strlen(wide), wide) == 0) return "UTF-8";
        return name;
    }
    return "";
}

void HtmlReader::read(const char* data, size_t size, const std::string& charsetIn) {
    // A byte-order mark outweighs any name given for the encoding.
    std::string charset = bomCharset(data, size);
    if (charset.empty()) charset = charsetIn.empty() ? metaCharset(data, size) : charsetIn;
    // Hand libxml2 UTF-8 only, decoded here through iconv, so that the page's
    // own charset hints can never re-decode it halfway.
    std::string utf8;
    const char* text = data;
    size_t textSize = size;
    bool isUtf8 = false;
    if (!charset.empty()) {
        std::string upper;
        for (char c : charset) upper.push_back(char(std::toupper(uint8_t(c))));
        isUtf8 = upper == "UTF-8" || upper == "UTF8";
    }
    if (isUtf8 || (charset.empty() && isValidUtf8(data, size))) {
        if (!isValidUtf8(data, size)) {
            CodePageDecoder("UTF-8").decode(data, size, utf8);
            text = utf8.data();
            textSize = utf8.size();
        }
    } else {
        CodePageDecoder named(charset.empty() ? std::string("CP1252") : charset);
        if (named.valid())
            named.decode(data, size, utf8);
        else
            CodePageDecoder(1252).decode(data, size, utf8);
        text = utf8.data();
        textSize = utf8.size();
    }
    if (textSize >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
        text += 3;
        textSize -= 3;
    }
    parse(text, textSize);
}

void HtmlReader::parse(const char* text, size_t textSize) {
    text_ = text;
    textSize_ = textSize;
    // The pull parser, not the push parser: pushed input stops at the end of
    // the first top-level element, which loses all but the first paragraph of
    // a fragment, or everything after </html>.
    std::unique_ptr<htmlParserCtxt, void (*)(htmlParserCtxtPtr)> ctxt(htmlNewParserCtxt(), &htmlFreeParserCtxt);
    if (!ctxt || !ctxt->sax) throw ConvertError("out of memory");
    ctxt_ = ctxt.get();
    htmlSAXHandler& sax = *ctxt->sax;
    std::memset(&sax, 0, sizeof sax);
    sax.startElement = &HtmlReader::onStart;
    sax.endElement = &HtmlReader::onEnd;
    sax.characters = &HtmlReader::onText;
    sax.cdataBlock = &HtmlReader::onText;
    ctxt->userData = this;
    // No network, no external entities, no huge-document mode.
    htmlCtxtUseOptions(ctxt.get(), HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                       HTML_PARSE_NOIMPLIED | HTML_PARSE_IGNORE_ENC);
    in_ = text;
    inEnd_ = text + textSize;
    xmlParserInputBufferPtr buffer =
        xmlParserInputBufferCreateIO(&HtmlReader::pull, nullptr, this, XML_CHAR_ENCODING_UTF8);
    if (!buffer) throw ConvertError("out of memory");
    xmlParserInputPtr input = xmlNewIOInputStream(ctxt.get(), buffer, XML_CHAR_ENCODING_UTF8);
    if (!input) {
        xmlFreeParserInputBuffer(buffer);
        throw ConvertError("out of memory");
    }
    if (inputPush(ctxt.get(), input) < 0) throw ConvertError("out of memory");
    htmlParseDocument(ctxt.get());
    if (thrown_) std::rethrow_exception(thrown_);
}

// The parser pulls its input a window at a time, so the page is never copied
// whole. NUL bytes are dropped on the way: they carry no text, and inside a
// tag they would end the parse. So are the markers of Word's down-level-revealed
// conditional comments, which the parser would give as text.
int HtmlReader::pull(void* ctx, char* buf, int len) {
    auto* self = static_cast<HtmlReader*>(ctx);
    if (self->thrown_) return 0;
    int n = 0;
    const char*& in = self->in_;
    while (n < len && in < self->inEnd_) {
        size_t room = std::min<size_t>(size_t(len - n), size_t(self->inEnd_ - in));
        size_t take = 0;
        while (take < room && in[take] != '\0' && in[take] != '<') ++take;
        if (take == 0) {
            if (*in == '\0') {
                ++in;
                continue;
            }
            if (size_t marker = conditionalMarkerLength(in, self->inEnd_)) {
                in += marker;
                continue;
            }
            take = 1;
        }
        std::memcpy(buf + n, in, take);
        n += int(take);
        in += take;
    }
    return n;
}

// No exception may cross the C parser: it is kept, the parse stopped, and the
// exception thrown again once the parser has returned.
template <class F>
void HtmlReader::guarded(void* ctx, F f) {
    auto* self = static_cast<HtmlReader*>(ctx);
    if (self->thrown_) return;
    try {
        f(*self);
    } catch (...) {
        self->thrown_ = std::current_exception();
        xmlStopParser(self->ctxt_);
    }
}

void HtmlReader::onStart(void* ctx, const unsigned char* name, const unsigned char** attrs) {
    guarded(ctx, [&](HtmlReader& r) { r.start(reinterpret_cast<const char*>(name), attrs); });
}

void HtmlReader::onEnd(void* ctx, const unsigned char* name) {
    guarded(ctx, [&](HtmlReader& r) { r.end(reinterpret_cast<const char*>(name)); });
}

void HtmlReader::onText(void* ctx, const unsigned char* text, int len) {
    guarded(ctx, [&](HtmlReader& r) {
        if (!r.counting_) r.characters(reinterpret_cast<const char*>(text), len);
    });
}

void HtmlReader::blockBoundary() {
    pendingSpace_ = false;
    if (lineHasText_ || lineHasLabel_) out_.paragraphEnd();
    lineHasText_ = lineHasLabel_ = false;
}

void HtmlReader::openList(std::string_view name, const unsigned char** attrs) {
    List list;
    list.level = int(std::min(lists_.size(), size_t(kListLevels - 1)));
    const char* type = attribute(attrs, "type");
    if (name == "ol") {
        list.ordered = true;
        typeMarker(type, true, false, list.marker);
        list.reversed = attribute(attrs, "reversed") != nullptr;
        list.ordinal = orderedLists_++;
        if (counting_) itemCounts_.push_back(0);
        // A reversed list counts down to 1 from the number of its items, which
        // the first such list has counted in a pass of its own over the page.
        if (!htmlInteger(attribute(attrs, "start"), list.next)) {
            if (list.reversed && !counting_ && itemCounts_.empty()) {
                HtmlReader counter(out_);
                counter.counting_ = true;
                counter.parse(text_, textSize_);
                itemCounts_ = std::move(counter.itemCounts_);
            }
            list.next = list.reversed && list.ordinal < itemCounts_.size() ? itemCounts_[list.ordinal] : 1;
        }
    } else if (!typeMarker(type, false, true, list.marker)) {
        // Bullets by how deep the list lies.
        list.marker = {NumberFormat::Bullet, lists_.empty() ? kDisc : lists_.size() == 1 ? kCircle : kSquare};
    }
    // A style outweighs the type attribute, as in browsers.
    if (!counting_) styleMarker(attribute(attrs, "style"), list.marker);
    lists_.push_back(list);
}

void HtmlReader::writeLabel(const unsigned char** attrs) {
    List* list = lists_.empty() ? nullptr : &lists_.back();
    const int level = list ? list->level : 0;
    // Every item counts, whatever draws its label; only an ordered list's
    // items may give their own number.
    long value;
    if (list) {
        value = list->next;
        if (list->ordered) htmlInteger(attribute(attrs, "value"), value);
        list->next = list->reversed ? value - 1 : value + 1;
    } else {
        value = ++looseItems_;
    }
    // An item's own type or style changes its label alone.
    ListMarker marker = list ? list->marker : ListMarker{NumberFormat::Bullet, kDisc};
    typeMarker(attribute(attrs, "type"), true, true, marker);
    styleMarker(attribute(attrs, "style"), marker);

    const size_t l = size_t(level);
    if (!drawnYet_[l] || drawn_[l].format != marker.format || std::strcmp(drawn_[l].bullet, marker.bullet) != 0) {
        ListLevel& drawn = item_.levels[l];
        drawn.format = marker.format;
        if (marker.format == NumberFormat::Bullet)
            drawn.label = {LabelPiece::literal(marker.bullet)};
        else if (marker.format == NumberFormat::None)
            drawn.label.clear();
        else
            drawn.label = simpleLabel({}, level, ".");
        drawn_[l] = marker;
        drawnYet_[l] = true;
    }
    // The counters are the lists' own; one key per depth keeps their number small.
    const std::string key(1, char('0' + level));
    numbering_.setNext(key, level, value);
    const std::string prefix = numbering_.next(key, item_, level);
    out_.text(prefix.data(), prefix.size());
    // An item without a label is a block like any other.
    lineHasLabel_ = !prefix.empty();
    pendingSpace_ = false;
}

void HtmlReader::start(const char* name, const unsigned char** attrs) {
    std::string_view n(name);
    uint8_t kind = kindOf(n);
    if (attribute(attrs, "hidden")) kind |= kSkip;
    open_.push_back(kind);
    if (kind & kSkip) {
        ++skipDepth_;
        return;
    }
    if (skipDepth_) return;
    if (kind & kList) openList(n, attrs);
    if (counting_) {
        if ((kind & kItem) && !lists_.empty() && lists_.back().ordered) ++itemCounts_[lists_.back().ordinal];
        return;
    }
    if (kind & kPre) ++preDepth_;
    if (kind & (kBlock | kCell)) {
        // A paragraph that starts a list item stays on the line of its label.
        if (!lineHasLabel_ || lineHasText_ || (kind & (kList | kItem | kCell))) blockBoundary();
        if (kind & kItem) writeLabel(attrs);
    } else if (kind & kRow) {
        blockBoundary();
        out_.rowStart();
    } else if (n == "br") {
        pendingSpace_ = false;
        out_.lineBreak();
        lineHasText_ = lineHasLabel_ = false;
    }
}

void HtmlReader::end(const char*) {
    if (open_.empty()) return;
    uint8_t kind = open_.back();
    open_.pop_back();
    if (kind & kSkip) {
        --skipDepth_;
        return;
    }
    if (skipDepth_) return;
    if ((kind & kList) && !lists_.empty()) lists_.pop_back();
    if (counting_) return;
    if (kind & kPre) --preDepth_;
    if (kind & kBlock) {
        blockBoundary();
    } else if (kind & kCell) {
        pendingSpace_ = false;
        lineHasText_ = lineHasLabel_ = false;
        out_.cellEnd();
    } else if (kind & kRow) {
        pendingSpace_ = false;
        lineHasText_ = lineHasLabel_ = false;
        out_.rowEnd();
    }
}

void HtmlReader::characters(const char* text, int len) {
    if (skipDepth_ || len <= 0) return;
    if (preDepth_) {
        // Preformatted text keeps its spaces and line ends.
        for (int i = 0; i < len; ++i) {
            if (text[i] == '\r') continue;
            if (text[i] == '\n') {
                out_.lineBreak();
                lineHasText_ = lineHasLabel_ = false;
            } else {
                out_.text(text[i]);
                lineHasText_ = true;
            }
        }
        return;
    }
    int i = 0;
    while (i < len) {
        if (isSpace(uint8_t(text[i]))) {
            pendingSpace_ = lineHasText_;
            ++i;
            continue;
        }
        int j = i;
        while (j < len && !isSpace(uint8_t(text[j]))) ++j;
        if (pendingSpace_) out_.text(' ');
        out_.text(text + i, size_t(j - i));
        pendingSpace_ = false;
        lineHasText_ = true;
        i = j;
    }
}

}  // namespace textutil
