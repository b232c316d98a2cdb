#include "RtfReader.h"

#include "SymbolFont.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace textutil {

namespace {

constexpr size_t kMaxDepth = 4096;
constexpr size_t kMaxFieldInst = 256;  // enough for "SYMBOL 183 \\f \"Wingdings\" \\s 12"

enum class Kw : uint8_t {
    Par,
    Line,
    Tab,
    Cell,
    NestCell,
    Row,
    NestRow,
    NestTableProps,
    Page,
    Sect,
    Plain,
    F,
    Fcharset,
    Cpg,
    Ansicpg,
    Ansi,
    Mac,
    Pc,
    Pca,
    Loch,
    Hich,
    Dbch,
    Af,
    BidiCh,
    Deff,
    Uc,
    U,
    Bin,
    Hidden,
    Deleted,
    Intbl,
    Trowd,
    SkipDest,
    FontTbl,
    Upr,
    Ud,
    Char,
    Drawing,
    TextBox,
    Field,
    FldInst,
    FldRslt
};

struct KwInfo {
    Kw kw;
    uint32_t ch = 0;  // for Kw::Char
};

// Control words are short and mostly unknown ones (formatting): a cheap hash
// over a sparse table answers them faster than the library's string hash.
struct WordHash {
    size_t operator()(std::string_view s) const {
        size_t h = s.size();
        for (char c : s) h = h * 131 + uint8_t(c);
        return h;
    }
};
using KeywordTable = std::unordered_map<std::string_view, KwInfo, WordHash>;

const KeywordTable& keywords() {
    static const KeywordTable table = [] {
        KeywordTable t;
        t["par"] = {Kw::Par};
        t["line"] = {Kw::Line};
        t["lbr"] = {Kw::Line};
        t["tab"] = {Kw::Tab};
        t["cell"] = {Kw::Cell};
        t["nestcell"] = {Kw::NestCell};
        t["row"] = {Kw::Row};
        t["nestrow"] = {Kw::NestRow};
        t["nesttableprops"] = {Kw::NestTableProps};
        t["page"] = {Kw::Page};
        t["sect"] = {Kw::Sect};
        t["plain"] = {Kw::Plain};
        t["f"] = {Kw::F};
        t["fcharset"] = {Kw::Fcharset};
        t["cpg"] = {Kw::Cpg};
        t["ansicpg"] = {Kw::Ansicpg};
        t["ansi"] = {Kw::Ansi};
        t["mac"] = {Kw::Mac};
        t["pc"] = {Kw::Pc};
        t["pca"] = {Kw::Pca};
        t["loch"] = {Kw::Loch};
        t["hich"] = {Kw::Hich};
        t["dbch"] = {Kw::Dbch};
        t["af"] = {Kw::Af};
        t["rtlch"] = {Kw::BidiCh};
        t["ltrch"] = {Kw::BidiCh};
        t["deff"] = {Kw::Deff};
        t["uc"] = {Kw::Uc};
        t["u"] = {Kw::U};
        t["bin"] = {Kw::Bin};
        t["v"] = {Kw::Hidden};
        t["deleted"] = {Kw::Deleted};
        t["intbl"] = {Kw::Intbl};
        t["trowd"] = {Kw::Trowd};
        t["fonttbl"] = {Kw::FontTbl};
        t["upr"] = {Kw::Upr};
        t["ud"] = {Kw::Ud};
        // Shapes and old drawing objects: their text boxes are body text.
        t["shpinst"] = {Kw::Drawing};
        t["do"] = {Kw::Drawing};
        t["shptxt"] = {Kw::TextBox};
        t["dptxbxtext"] = {Kw::TextBox};
        t["field"] = {Kw::Field};
        t["fldinst"] = {Kw::FldInst};
        t["fldrslt"] = {Kw::FldRslt};
        // Destinations that hold no body text.
        for (const char* d :
             {"colortbl",     "stylesheet",  "info",        "pict",         "listtable",     "listoverridetable",
              "revtbl",       "rsidtbl",     "generator",   "xmlnstbl",     "header",        "headerl",
              "headerr",      "headerf",     "footer",      "footerl",      "footerr",       "footerf",
              "footnote",     "annotation",  "atnid",       "atnauthor",    "atndate",       "atnref",
              "listtext",     "pntext",      "pn",          "pntxta",       "pntxtb",        "objdata",
              "objclass",     "datafield",   "bkmkstart",   "bkmkend",      "themedata",     "colorschememapping",
              "latentstyles", "datastore",   "filetbl",     "template",     "private",       "nonshppict",
              "shprslt",      "sp",          "sn",          "sv",           "ftnsep",        "ftnsepc",
              "ftncn",        "aftnsep",     "aftnsepc",    "aftncn",       "docvar",        "userprops",
              "xe",           "tc",          "tcn",         "txe",          "rxe",           "formfield",
              "mmathPr",      "listpicture", "pgdsctbl",    "panose",       "falt",          "fname",
              "blipuid",      "picprop",     "protusertbl", "passwordhash", "wgrffmtfilter", "fchars",
              "lchars"})
            t[d] = {Kw::SkipDest};
        // Nor do the text kept for readers without nested tables, and list
        // definitions wherever they stand (list overrides repeat them).
        for (const char* d :
             {"nonesttables", "list", "listlevel", "leveltext", "levelnumbers", "listname", "listoverride", "lfolevel"})
            t[d] = {Kw::SkipDest};
        struct Sym {
            const char* name;
            uint32_t ch;
        };
        for (Sym s : {Sym{"emdash", 0x2014},
                      {"endash", 0x2013},
                      {"bullet", 0x2022},
                      {"lquote", 0x2018},
                      {"rquote", 0x2019},
                      {"ldblquote", 0x201C},
                      {"rdblquote", 0x201D},
                      {"emspace", 0x2003},
                      {"enspace", 0x2002},
                      {"qmspace", 0x2005},
                      {"zwj", 0x200D},
                      {"zwnj", 0x200C},
                      {"ltrmark", 0x200E},
                      {"rtlmark", 0x200F},
                      {"zwbo", 0x200B},
                      {"chpgn", '1'}})
            t[s.name] = {Kw::Char, s.ch};
        t.rehash(t.size() * 4);  // mostly empty buckets: a miss seldom compares
        return t;
    }();
    return table;
}

// Bytes that end a plain run of text.
struct SpecialTable {
    bool v[256] = {};
    SpecialTable() {
        for (int c = 0; c < 0x20; ++c) v[c] = c != '\t';
        for (int c = 0x80; c < 0x100; ++c) v[c] = true;
        v[uint8_t('{')] = v[uint8_t('}')] = v[uint8_t('\\')] = true;
    }
};
const SpecialTable kSpecial;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

RtfReader::RtfReader(const char* data, size_t size, TextWriter& out) : p_(data), end_(data + size), out_(out) {}

RtfReader::~RtfReader() = default;

void RtfReader::read() {
    while (p_ < end_) {
        char c = *p_;
        if (c == '{') {
            ++p_;
            push();
        } else if (c == '}') {
            ++p_;
            pop();
        } else if (c == '\\') {
            ++p_;
            if (p_ >= end_) break;
            if (isLetter(*p_))
                controlWord();
            else
                controlSymbol(*p_++);
        } else {
            textRun();
        }
    }
    flushBytes();
    out_.endLine();
}

void RtfReader::push() {
    flushBytes();
    ucSkip_ = 0;
    star_ = false;
    groupStart_ = true;
    if (stack_.size() >= kMaxDepth) {
        ++overflowDepth_;
        return;
    }
    stack_.push_back(st_);
}

void RtfReader::pop() {
    flushBytes();
    ucSkip_ = 0;
    star_ = false;
    groupStart_ = false;
    if (overflowDepth_) {
        --overflowDepth_;
        return;
    }
    if (stack_.empty()) return;
    if (stack_.size() == 1) {
        // The document's own group has closed: whatever follows is not its text.
        p_ = end_;
        return;
    }
    bool instruction = st_.dest == Dest::FieldInst;
    st_ = stack_.back();
    stack_.pop_back();
    if (instruction && st_.dest != Dest::FieldInst) fieldInstructionEnd();
}

void RtfReader::textRun() {
    const char* start = p_;
    while (p_ < end_ && !kSpecial.v[uint8_t(*p_)]) ++p_;
    if (p_ > start) {
        groupStart_ = star_ = false;
        if (ucSkip_) {
            size_t n = std::min<size_t>(size_t(ucSkip_), size_t(p_ - start));
            ucSkip_ -= int(n);
            start += n;
        }
        if (start < p_ && st_.dest == Dest::FieldInst) {
            for (const char* c = start; c < p_; ++c) fieldInstruction(*c);
        } else if (start < p_ && emitting()) {
            // A double-byte lead given as \'hh may take a literal trail byte.
            if (pendingNeedsTrail()) pending_.push_back(*start++);
            if (start < p_) {
                flushBytes();
                out_.text(start, size_t(p_ - start));
            }
        }
        return;
    }
    // One special byte that is not a brace or backslash.
    uint8_t b = uint8_t(*p_++);
    if (b == '\r' || b == '\n') return;  // line endings in RTF source are not text
    groupStart_ = star_ = false;
    if (b < 0x20) return;  // other controls are noise
    if (ucSkip_) {
        --ucSkip_;
        return;
    }
    if (emitting())
        addByte(b);
    else if (st_.dest == Dest::FieldInst)
        fieldInstruction(char(b));
}

bool RtfReader::pendingNeedsTrail() {
    if (pending_.empty() || pendingPage_ != textCodePage()) return false;
    CodePageDecoder& d = decoder();
    if (!d.isDoubleByte()) return false;
    size_t i = 0;
    while (i < pending_.size()) i += d.isLeadByte(uint8_t(pending_[i])) ? 2 : 1;
    return i > pending_.size();
}

void RtfReader::addByte(uint8_t b) {
    decoder();
    if (!pending_.empty() && pendingPage_ != decoderPage_) flushBytes();
    pendingPage_ = decoderPage_;
    if (highSurrogate_) {
        out_.codePoint(0xFFFD);
        highSurrogate_ = 0;
    }
    pending_.push_back(char(b));
}

void RtfReader::flushBytesSlow() {
    if (highSurrogate_) {
        highSurrogate_ = 0;
        out_.codePoint(0xFFFD);
    }
    if (pending_.empty()) return;
    scratch_.clear();
    auto it = decoders_.find(pendingPage_);
    CodePageDecoder* d = it != decoders_.end() ? it->second.get() : &decoder();
    d->decode(pending_.data(), pending_.size(), scratch_);
    pending_.clear();
    out_.text(scratch_.data(), scratch_.size());
}

int RtfReader::codePageOf(int font) const {
    if (font < 0) font = defaultFont_;
    auto it = fontCodePage_.find(font);
    int cp = it != fontCodePage_.end() ? it->second : 0;
    return cp ? cp : docCodePage_;
}

// Word leaves \f at the Latin font in runs of double-byte text and names
// their font by \dbch\afN instead.
int RtfReader::textCodePage() const {
    int cp = codePageOf(st_.font);
    if (st_.dbchRun && st_.dbchFont >= 0 && !CodePageDecoder::isDoubleBytePage(cp)) {
        int dbcs = codePageOf(st_.dbchFont);
        if (CodePageDecoder::isDoubleBytePage(dbcs)) return dbcs;
    }
    return cp;
}

CodePageDecoder& RtfReader::decoder() {
    int cp = textCodePage();
    if (decoder_ && cp == decoderPage_) return *decoder_;
    decoder_ = &decoderFor(cp);
    decoderPage_ = cp;
    return *decoder_;
}

CodePageDecoder& RtfReader::decoderFor(int codePage) {
    auto& slot = decoders_[codePage];
    if (!slot) slot = std::make_unique<CodePageDecoder>(codePage);
    return *slot;
}

void RtfReader::controlSymbol(char c) {
    if (c == '*') {
        // Only a group that begins with \* is an ignorable destination; a
        // star further on marks no more than the word after it.
        star_ = groupStart_;
        groupStart_ = false;
        return;
    }
    groupStart_ = false;
    if (c == '\'') {
        int hi = p_ < end_ ? hexValue(p_[0]) : -1;
        int lo = p_ + 1 < end_ ? hexValue(p_[1]) : -1;
        if (hi < 0 || lo < 0) return;
        p_ += 2;
        if (ucSkip_) {
            --ucSkip_;
            return;
        }
        if (emitting())
            addByte(uint8_t(hi * 16 + lo));
        else if (st_.dest == Dest::FieldInst)
            fieldInstruction(char(hi * 16 + lo));
        return;
    }
    if (ucSkip_) {
        --ucSkip_;
        return;
    }
    if (c == '\r' || c == '\n') {
        if (st_.dest == Dest::Body) {
            flushBytes();
            out_.paragraphEnd();
        }
        return;
    }
    if (st_.dest == Dest::FieldInst && (c == '\\' || c == '{' || c == '}')) fieldInstruction(c);
    if (!emitting()) return;
    switch (c) {
        case '\\':
        case '{':
        case '}':
            flushBytes();
            out_.text(c);
            break;
        case '~':
            flushBytes();
            out_.codePoint(0xA0);
            break;
        case '_':
            flushBytes();
            out_.codePoint(0x2011);
            break;
        default:
            break;  // \- optional hyphen, \: index subentry, \| formula: no text
    }
}

void RtfReader::controlWord() {
    groupStart_ = false;
    const char* name = p_;
    while (p_ < end_ && isLetter(*p_)) ++p_;
    std::string_view word(name, size_t(p_ - name));
    bool hasParam = false;
    bool negative = false;
    long long value = 0;
    if (p_ < end_ && *p_ == '-' && p_ + 1 < end_ && p_[1] >= '0' && p_[1] <= '9') {
        negative = true;
        ++p_;
    }
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
        hasParam = true;
        if (value < 100000000000LL) value = value * 10 + (*p_ - '0');
        ++p_;
    }
    if (p_ < end_ && *p_ == ' ') ++p_;
    if (value > 2147483647LL) value = 2147483647LL;
    int param = int(negative ? -value : value);
    handleWord(word, hasParam, param);
}

void RtfReader::unicode(int n) {
    uint32_t cp = n < 0 ? uint32_t(n + 65536) : uint32_t(n);
    ucSkip_ = st_.uc;
    if (!emitting()) return;
    if (cp >= 0xDC00 && cp <= 0xDFFF && highSurrogate_) {
        uint32_t full = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (cp - 0xDC00);
        highSurrogate_ = 0;
        flushBytes();
        out_.codePoint(full);
        return;
    }
    flushBytes();
    if (cp >= 0xD800 && cp <= 0xDBFF)
        highSurrogate_ = cp;
    else if (cp != 0)
        out_.codePoint(cp);
}

void RtfReader::handleWord(std::string_view name, bool hasParam, int param) {
    bool star = star_;
    star_ = false;
    const auto& table = keywords();
    auto it = table.find(name);
    if (it == table.end()) {
        if (star)
            st_.dest = Dest::Skip;  // unknown \* destination
        else if (ucSkip_)
            --ucSkip_;
        return;
    }
    const KwInfo& info = it->second;
    if (st_.dest == Dest::FontTable) {
        if (info.kw == Kw::F)
            tableFont_ = param;
        else if (info.kw == Kw::Fcharset && tableFont_ >= -1)
            fontCodePage_[tableFont_] = CodePageDecoder::codePageOfCharset(param);
        else if (info.kw == Kw::Cpg && tableFont_ >= -1)
            fontCodePage_[tableFont_] = CodePageDecoder::iconvName(param) ? param : 0;
        else if (info.kw == Kw::SkipDest || star)
            st_.dest = Dest::Skip;
        return;
    }
    if (info.kw == Kw::Ud) {
        // {\upr{ANSI text}{\*\ud{Unicode text}}}: \upr skips its group, and \ud
        // reads its own again when the \upr group sits in body text.
        size_t n = stack_.size();
        if (n >= 2 && stack_[n - 1].dest == Dest::Skip && stack_[n - 2].dest == Dest::Body) st_.dest = Dest::Body;
        return;
    }
    if (st_.dest == Dest::Skip) {
        if (info.kw == Kw::Bin && hasParam && param > 0) p_ += std::min<size_t>(size_t(param), size_t(end_ - p_));
        return;
    }
    if (st_.dest != Dest::Body) {
        // A drawing or a field instruction: only a text box leads back to text.
        if (info.kw == Kw::TextBox && st_.dest == Dest::Drawing)
            st_.dest = Dest::Body;
        else if (info.kw == Kw::SkipDest || info.kw == Kw::Upr)
            st_.dest = Dest::Skip;
        else if (info.kw == Kw::Bin && hasParam && param > 0)
            p_ += std::min<size_t>(size_t(param), size_t(end_ - p_));
        return;
    }
    if (ucSkip_ && info.kw != Kw::U && info.kw != Kw::Bin) {
        --ucSkip_;
        return;
    }
    switch (info.kw) {
        case Kw::Par:
            flushBytes();
            out_.paragraphEnd();
            break;
        case Kw::Sect:
        case Kw::Page:
            flushBytes();
            out_.endLine();
            break;
        case Kw::Line:
            if (emitting()) {
                flushBytes();
                out_.lineBreak();
            }
            break;
        case Kw::Tab:
            if (emitting()) {
                flushBytes();
                out_.text('\t');
            }
            break;
        case Kw::Cell:
            flushBytes();
            // A nested table that ends its cell has already parted it from the next.
            if (!nestedRowEnded_ || !out_.cellPending()) out_.cellEnd();
            nestedRowEnded_ = false;
            break;
        case Kw::NestCell:
            flushBytes();
            out_.cellEnd();
            nestedRowEnded_ = false;
            break;
        case Kw::NestRow:
            // Nested rows stay on their outer row's line, one cell after another.
            flushBytes();
            if (!out_.cellPending()) out_.cellEnd();
            nestedRowEnded_ = true;
            break;
        case Kw::NestTableProps:
            break;  // a nested row's definition: read on, as text may stand there too
        case Kw::Row:
            flushBytes();
            out_.rowEnd();
            nestedRowEnded_ = false;
            break;
        case Kw::Intbl:
        case Kw::Trowd:
            flushBytes();
            out_.rowStart();
            break;
        case Kw::Plain:
            st_.font = -1;
            st_.hidden = false;
            st_.dbchFont = -1;
            st_.dbchRun = st_.afDbch = false;
            break;
        case Kw::Loch:
        case Kw::Hich:
        case Kw::Dbch:
            st_.dbchRun = st_.afDbch = info.kw == Kw::Dbch;
            break;
        case Kw::BidiCh:
            st_.afDbch = false;  // an \af after \rtlch or \ltrch names a right-to-left font
            break;
        case Kw::Af:
            if (st_.afDbch) st_.dbchFont = param;
            break;
        case Kw::F:
            st_.font = param;
            break;
        case Kw::Ansicpg:
            if (CodePageDecoder::iconvName(param)) docCodePage_ = param;
            break;
        case Kw::Ansi:
            docCodePage_ = 1252;
            break;
        case Kw::Mac:
            docCodePage_ = 10000;
            break;
        case Kw::Pc:
            docCodePage_ = 437;
            break;
        case Kw::Pca:
            docCodePage_ = 850;
            break;
        case Kw::Deff:
            defaultFont_ = param;
            break;
        case Kw::Uc:
            st_.uc = param < 0 ? 0 : (param > 16 ? 16 : param);
            break;
        case Kw::U:
            if (ucSkip_) ucSkip_ = 0;
            unicode(param);
            break;
        case Kw::Bin:
            if (hasParam && param > 0) p_ += std::min<size_t>(size_t(param), size_t(end_ - p_));
            if (ucSkip_) --ucSkip_;
            break;
        case Kw::Hidden:
            st_.hidden = !hasParam || param != 0;
            break;
        case Kw::Deleted:
            st_.hidden = !hasParam || param != 0;
            break;
        case Kw::FontTbl:
            flushBytes();
            st_.dest = Dest::FontTable;
            tableFont_ = -2;
            break;
        case Kw::Upr:
        case Kw::SkipDest:
            flushBytes();
            st_.dest = Dest::Skip;
            break;
        case Kw::Char:
            if (emitting()) {
                flushBytes();
                out_.codePoint(info.ch);
            }
            break;
        case Kw::Drawing:
            flushBytes();
            st_.dest = Dest::Drawing;
            break;
        case Kw::Field:
            st_.skipResult = false;
            break;
        case Kw::FldInst:
            flushBytes();
            st_.dest = Dest::FieldInst;
            fieldInst_.clear();
            break;
        case Kw::FldRslt:
            if (st_.skipResult) {
                flushBytes();
                st_.dest = Dest::Skip;
            }
            break;
        case Kw::Fcharset:
        case Kw::Cpg:
        case Kw::Ud:
        case Kw::TextBox:
            break;
    }
}

void RtfReader::fieldInstruction(char c) {
    if (fieldInst_.size() < kMaxFieldInst) fieldInst_.push_back(c);
}

// SYMBOL charnum [\f "font"] [\a | \j | \u] [\s size] [\h]: the field's one
// visible character is in its instruction, so it stands for the result.
void RtfReader::fieldInstructionEnd() {
    std::vector<std::string> words;
    std::string w;
    bool quoted = false, any = false;
    for (char c : fieldInst_) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (any) words.push_back(w);
            w.clear();
            any = false;
        } else {
            w.push_back(c);
            any = true;
        }
    }
    if (any) words.push_back(w);
    fieldInst_.clear();
    auto is = [](const std::string& s, const char* word) {
        return s.size() == std::strlen(word) && std::equal(s.begin(), s.end(), word, [](char a, char b) {
                   return std::toupper(uint8_t(a)) == uint8_t(b);
               });
    };
    if (words.size() < 2 || !is(words[0], "SYMBOL")) return;
    // Decimal, or hexadecimal after "0x".
    bool hex = words[1].size() > 2 && words[1][0] == '0' && (words[1][1] == 'x' || words[1][1] == 'X');
    std::string digits = words[1].substr(hex ? 2 : 0);
    auto isDigit = [hex](char c) { return hex ? std::isxdigit(uint8_t(c)) != 0 : std::isdigit(uint8_t(c)) != 0; };
    if (digits.empty() || digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), isDigit)) return;
    uint32_t code = uint32_t(std::stoul(digits, nullptr, hex ? 16 : 10));
    std::string font;
    bool unicode = false, shiftJis = false;
    for (size_t i = 2; i < words.size(); ++i) {
        if (is(words[i], "\\F") && i + 1 < words.size())
            font = words[++i];
        else if (is(words[i], "\\U"))
            unicode = true;
        else if (is(words[i], "\\J"))
            shiftJis = true;
    }
    st_.skipResult = true;
    if (!emitting() || code == 0) return;
    flushBytes();
    if (SymbolFont::isSymbolFont(font) || unicode || (code > 0xFF && !shiftJis)) {
        uint32_t c = SymbolFont::toUnicode(font, code);
        if (c >= 0x20) out_.codePoint(c);
        return;
    }
    // A code of the document's page (or Shift-JIS), one byte or two.
    char bytes[2] = {char(code >> 8), char(code & 0xFF)};
    scratch_.clear();
    CodePageDecoder& d = shiftJis ? decoderFor(932) : decoder();
    d.decode(code > 0xFF ? bytes : bytes + 1, code > 0xFF ? 2 : 1, scratch_);
    out_.text(scratch_.data(), scratch_.size());
}

}  // namespace textutil
