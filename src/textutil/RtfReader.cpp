#include "RtfReader.h"

#include "SymbolFont.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace textutil {

// The control words the reader acts on. Order matters: isDestination() treats every value from
// SkipDest on as a destination, so a new destination word must go after SkipDest and any other
// word before it.
enum class RtfWord : uint8_t {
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
    FontTbl,
    Upr,
    Ud,
    Char,
    Drawing,
    TextBox,
    Field,
    FldInst,
    FldRslt,
    // A paragraph's list, and the words of list definitions.
    Pard,
    Style,
    Ls,
    Ilvl,
    ListId,
    ListSimple,
    LevelNfc,
    LevelNfcn,
    LevelStartAt,
    LevelFollow,
    LevelLegal,
    LevelNoRestart,
    OverrideStartAt,
    OverrideFormat,
    PnLevel,   // ch: the kind of \pn numbering
    PnFormat,  // ch: the number format's Word code
    PnStart,
    PnFont,
    // Destinations: where they are not read, their groups hold no body text.
    SkipDest,
    StyleSheet,
    ListTable,
    List,
    ListLevel,
    LevelText,
    LevelNumbers,
    ListOverride,
    OverrideLevel,
    ListText,
    Pn,
    PnBefore,
    PnAfter
};

namespace {

// Groups nested deeper than this are not pushed, only counted in overflowDepth_ so that their
// closing braces still match. State changes made inside them are therefore not undone when they
// close.
constexpr size_t kMaxDepth = 4096;
// Instruction bytes past this length are dropped by fieldInstruction().
constexpr size_t kMaxFieldInst = 256;  // enough for "SYMBOL 183 \\f \"Wingdings\" \\s 12"
// Longer font names are cut to this length; names are kept only to be matched against symbol
// fonts.
constexpr size_t kMaxFontName = 64;

using Kw = RtfWord;

// Relies on the order of RtfWord: SkipDest and all values after it are destinations.
bool isDestination(Kw kw) { return kw >= Kw::SkipDest; }

// ch holds the code point for Kw::Char, an RtfLists::Pn::Kind for Kw::PnLevel, and a number-format
// code for Kw::PnFormat.
struct KwInfo {
    Kw kw;
    uint32_t ch = 0;  // for Kw::Char, Kw::PnLevel and Kw::PnFormat
};

// Control words are short and mostly unknown ones (formatting): a cheap hash
// over a sparse table answers them faster than the library's string hash.
struct WordHash {
    // Example: for "f" the hash starts at the length 1 and becomes 1 * 131 + 102 = 233.
    size_t operator()(std::string_view s) const {
        size_t h = s.size();
        for (char c : s) h = h * 131 + uint8_t(c);
        return h;
    }
};
using KeywordTable = std::unordered_map<std::string_view, KwInfo, WordHash>;

// Built on the first call as a function-local static. Later assignments replace earlier ones, so
// names such as "stylesheet", "listtable", "list" or "pn" end up with their own kinds rather than
// SkipDest; "listname" stays SkipDest.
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
        // Lists: the tables, a paragraph's list and the writer's label. Where
        // they are read, these take the place of the destinations above.
        t["pard"] = {Kw::Pard};
        t["s"] = {Kw::Style};
        t["ls"] = {Kw::Ls};
        t["ilvl"] = {Kw::Ilvl};
        // In body text, handleWord() turns List, ListLevel, LevelText, LevelNumbers, ListOverride,
        // OverrideLevel, PnBefore and PnAfter back into skipped groups, so these entries take
        // effect only inside the list table or a \pn group.
        t["stylesheet"] = {Kw::StyleSheet};
        t["listtable"] = {Kw::ListTable};
        t["listoverridetable"] = {Kw::ListTable};
        t["list"] = {Kw::List};
        t["listid"] = {Kw::ListId};
        t["listsimple"] = {Kw::ListSimple};
        t["listlevel"] = {Kw::ListLevel};
        t["levelnfc"] = {Kw::LevelNfc};
        t["levelnfcn"] = {Kw::LevelNfcn};
        t["levelstartat"] = {Kw::LevelStartAt};
        t["levelfollow"] = {Kw::LevelFollow};
        t["levellegal"] = {Kw::LevelLegal};
        t["levelnorestart"] = {Kw::LevelNoRestart};
        t["leveltext"] = {Kw::LevelText};
        t["levelnumbers"] = {Kw::LevelNumbers};
        t["listoverride"] = {Kw::ListOverride};
        t["lfolevel"] = {Kw::OverrideLevel};
        t["listoverridestartat"] = {Kw::OverrideStartAt};
        t["listoverrideformat"] = {Kw::OverrideFormat};
        t["listtext"] = {Kw::ListText};
        t["pntext"] = {Kw::ListText};
        t["pn"] = {Kw::Pn};
        // pnWord() casts ch back into RtfLists::Pn::Kind.
        t["pnlvlbody"] = {Kw::PnLevel, RtfLists::Pn::Body};
        t["pnlvlblt"] = {Kw::PnLevel, RtfLists::Pn::Bullet};
        t["pnlvl"] = {Kw::PnLevel, RtfLists::Pn::Outline};
        t["pnlvlcont"] = {Kw::PnLevel, RtfLists::Pn::Continued};
        // pnWord() stores these codes as the Pn's nfc, and RtfLists passes them to
        // numberFormatFromWord().
        for (auto [name, nfc] : {std::pair<const char*, uint32_t>{"pndec", 0},
                                 {"pnucrm", 1},
                                 {"pnlcrm", 2},
                                 {"pnucltr", 3},
                                 {"pnlcltr", 4},
                                 {"pnord", 5},
                                 {"pncard", 6},
                                 {"pnordt", 7}})
            t[name] = {Kw::PnFormat, nfc};
        t["pnstart"] = {Kw::PnStart};
        t["pnf"] = {Kw::PnFont};
        t["pntxtb"] = {Kw::PnBefore};
        t["pntxta"] = {Kw::PnAfter};
        struct Sym {
            const char* name;
            uint32_t ch;
        };
        // When text is being written, each of these words writes its one code point through
        // Kw::Char.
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
    // A byte marked here ends a run in textRun(): the controls below 0x20 except tab, the braces,
    // the backslash, and every byte from 0x80 up. High bytes are then handled one at a time so
    // that addByte() can buffer them for the code-page decoder, and tabs stay inside runs as
    // literal text.
    bool v[256] = {};
    SpecialTable() {
        for (int c = 0; c < 0x20; ++c) v[c] = c != '\t';
        for (int c = 0x80; c < 0x100; ++c) v[c] = true;
        v[uint8_t('{')] = v[uint8_t('}')] = v[uint8_t('\\')] = true;
    }
};
const SpecialTable kSpecial;

// -1 for any non-hex character; controlSymbol() then gives up on the \' escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// The reader stores pointers into data rather than a copy, so the bytes must stay valid until
// read() returns.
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
            // A backslash as the last byte ends the input.
            if (p_ >= end_) break;
            // A letter starts a control word; anything else is a control symbol and uses up
            // exactly that one character.
            if (isLetter(*p_))
                controlWord();
            else
                controlSymbol(*p_++);
        } else {
            textRun();
        }
    }
    // Bytes still buffered when the input ends are decoded here, before the last line is ended.
    flushBytes();
    out_.endLine();
}

void RtfReader::push() {
    // Buffered bytes are decoded before the group state changes, so that they are not mixed with
    // bytes read under the new state.
    flushBytes();
    ucSkip_ = 0;
    star_ = false;
    // Marks the group's start so that a following \* makes the whole group ignorable.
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
    // A close brace that matches an unpushed deep group only lowers the overflow count; st_ stays
    // as it is.
    if (overflowDepth_) {
        --overflowDepth_;
        return;
    }
    // A close brace with nothing pushed is ignored.
    if (stack_.empty()) return;
    // Size 1 means the group opened by the document's first brace is closing. For "{\rtf1 Hi}x",
    // the 'x' is never read.
    if (stack_.size() == 1) {
        // The document's own group has closed: whatever follows is not its text.
        p_ = end_;
        return;
    }
    // Groups that defined something are restored by definitionEnded(), which also records what
    // they defined.
    if (st_.dest != Dest::Body && st_.dest != Dest::Skip) {
        definitionEnded();
        return;
    }
    st_ = stack_.back();
    stack_.pop_back();
}

// A group that defined something has closed.
void RtfReader::definitionEnded() {
    // A copy is needed because st_ is replaced by the outer state before the inner one is used.
    const State inner = st_;
    st_ = stack_.back();
    stack_.pop_back();
    // The instruction ends only when its outermost group closes; nested groups inside it keep
    // adding to fieldInst_. A \pn group is registered only when it closes into body text. A
    // style's group is recorded when it closes back into the style sheet; the style sheet's own
    // closing brace records nothing.
    if (inner.dest == Dest::FieldInst && st_.dest != Dest::FieldInst)
        fieldInstructionEnd();
    else if (inner.dest == Dest::Pn && st_.dest == Dest::Body)
        st_.list.pn = lists_.endPn();
    else if (inner.dest == Dest::StyleSheet && st_.dest == Dest::StyleSheet)
        lists_.setStyle(inner.list.style, inner.list.ls, inner.list.ilvl);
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
        if (start == p_) return;
        if (st_.dest == Dest::FieldInst) {
            // Instruction text is kept byte by byte and parsed when its group closes.
            for (const char* c = start; c < p_; ++c) fieldInstruction(*c);
        } else if (emitting()) {
            // textStarts() may trim the writer label's leading blanks, or write a symbol-font
            // label itself and return false.
            if (!paraText_ && !textStarts(start)) return;
            // A double-byte lead given as \'hh may take a literal trail byte.
            if (pendingNeedsTrail()) pending_.push_back(*start++);
            if (start < p_) {
                flushBytes();
                out_.text(start, size_t(p_ - start));
            }
        } else if (st_.dest == Dest::FontTable) {
            // Inside the font table, plain text holds font names ended by ';'.
            fontTableText(start, size_t(p_ - start));
        } else if (st_.dest == Dest::Collect) {
            // The bytes are marked with kByte so that RtfLists decodes them later in the code page
            // of the definition's font.
            for (const char* c = start; c < p_; ++c) collect(RtfLists::kByte | uint8_t(*c));
        }
        return;
    }
    // One special byte that is not a brace or backslash.
    uint8_t b = uint8_t(*p_++);
    // CR and LF are only line breaks of the source file.
    if (b == '\r' || b == '\n') return;  // line endings in RTF source are not text
    groupStart_ = star_ = false;
    // Any other control byte is dropped.
    if (b < 0x20) return;  // other controls are noise
    if (ucSkip_) {
        --ucSkip_;
        return;
    }
    // A high byte in body text waits in pending_ for its code page's decoder.
    if (emitting())
        addByte(b);
    else if (st_.dest == Dest::FieldInst)
        fieldInstruction(char(b));
    else if (st_.dest == Dest::Collect)
        collect(RtfLists::kByte | b);
}

// Walks pending_ from its start, stepping two bytes over each lead byte. If the walk passes the
// end, the last byte is a lead still waiting for its trail. Example: pending {0x82} on a
// double-byte page gives i = 2 > 1, true; {0x82, 0xA0} gives i = 2, false. Bytes buffered under
// another code page never take the trail.
bool RtfReader::pendingNeedsTrail() {
    if (pending_.empty() || pendingPage_ != textCodePage()) return false;
    CodePageDecoder& d = decoder();
    if (!d.isDoubleByte()) return false;
    size_t i = 0;
    while (i < pending_.size()) i += d.isLeadByte(uint8_t(pending_[i])) ? 2 : 1;
    return i > pending_.size();
}

void RtfReader::addByte(uint8_t b) {
    if (!paraText_) {
        // At a paragraph's start, a byte of the writer's label in a symbol font is written at once
        // as the character it shows, and is not buffered.
        if (st_.label && labelSymbol(b)) return;
        paragraphText();
    }
    // Called for its side effect: it updates decoderPage_ for the current font.
    decoder();
    // Bytes of different code pages are never decoded together: the buffer is emptied when the
    // page changes.
    if (!pending_.empty() && pendingPage_ != decoderPage_) flushBytes();
    pendingPage_ = decoderPage_;
    if (highSurrogate_) {
        out_.codePoint(0xFFFD);
        highSurrogate_ = 0;
    }
    pending_.push_back(char(b));
}

void RtfReader::flushBytesSlow() {
    // An unpaired high surrogate is written as U+FFFD ahead of the bytes that came after it.
    if (highSurrogate_) {
        highSurrogate_ = 0;
        out_.codePoint(0xFFFD);
    }
    if (pending_.empty()) return;
    scratch_.clear();
    auto it = decoders_.find(pendingPage_);
    // The bytes are decoded with the page they were read under, which may no longer be the current
    // one.
    CodePageDecoder* d = it != decoders_.end() ? it->second.get() : &decoder();
    d->decode(pending_.data(), pending_.size(), scratch_);
    pending_.clear();
    out_.text(scratch_.data(), scratch_.size());
}

int RtfReader::codePageOf(int font) const {
    // -1 means the document's default font, set by \deff.
    if (font < 0) font = defaultFont_;
    auto it = fontCodePage_.find(font);
    int cp = it != fontCodePage_.end() ? it->second : 0;
    // A font with no table entry, or with 0 as its page, uses the document's page.
    return cp ? cp : docCodePage_;
}

// Word leaves \f at the Latin font in runs of double-byte text and names
// their font by \dbch\afN instead.
int RtfReader::textCodePage() const {
    int cp = codePageOf(st_.font);
    // A double-byte page named by \dbch\afN replaces the font's page only when the font's own page
    // is single-byte and the \af font's page is double-byte.
    if (st_.dbchRun && st_.dbchFont >= 0 && !CodePageDecoder::isDoubleBytePage(cp)) {
        int dbcs = codePageOf(st_.dbchFont);
        if (CodePageDecoder::isDoubleBytePage(dbcs)) return dbcs;
    }
    return cp;
}

CodePageDecoder& RtfReader::decoder() {
    int cp = textCodePage();
    // The last decoder is cached by page number. Decoders are owned through unique_ptr, so the
    // cached pointer stays valid when decoders_ grows.
    if (decoder_ && cp == decoderPage_) return *decoder_;
    decoder_ = &decoderFor(cp);
    decoderPage_ = cp;
    return *decoder_;
}

CodePageDecoder& RtfReader::decoderFor(int codePage) {
    // Each code page gets one decoder, created on first use and kept for the life of the reader.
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
        // Both hex digits must be there; otherwise only the backslash and the quote are used up,
        // and what follows is read as text.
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
        else if (st_.dest == Dest::Collect)
            collect(RtfLists::kByte | uint32_t(hi * 16 + lo));
        return;
    }
    // Every other control symbol also counts as one fallback character.
    if (ucSkip_) {
        --ucSkip_;
        return;
    }
    // A backslash before a line ending acts like \par in body text.
    if (c == '\r' || c == '\n') {
        if (st_.dest == Dest::Body) {
            flushBytes();
            paragraphEnd(true);
            out_.paragraphEnd();
        }
        return;
    }
    // Escaped braces and backslashes in a field instruction stay in its text.
    if (st_.dest == Dest::FieldInst && (c == '\\' || c == '{' || c == '}')) fieldInstruction(c);
    // Only \\, \{, \}, \~ and \_ write text; other symbols end here.
    if (!emitting() || (c != '\\' && c != '{' && c != '}' && c != '~' && c != '_')) return;
    beforeText();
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
        // Digits stop counting once the value reaches 10^11, so a long run of digits cannot
        // overflow long long.
        if (value < 100000000000LL) value = value * 10 + (*p_ - '0');
        ++p_;
    }
    if (p_ < end_ && *p_ == ' ') ++p_;
    // The result is clamped to INT_MAX before it is negated, so -value always fits in an int.
    if (value > 2147483647LL) value = 2147483647LL;
    int param = int(negative ? -value : value);
    handleWord(word, hasParam, param);
}

void RtfReader::unicode(int n) {
    // Negative parameters are signed 16-bit values: -4064 becomes 65536 - 4064 = 61472, that is
    // 0xF020.
    uint32_t cp = n < 0 ? uint32_t(n + 65536) : uint32_t(n);
    ucSkip_ = st_.uc;
    if (st_.dest == Dest::Collect) {
        // Stored without kByte, so RtfLists treats the value as a Unicode character.
        collect(cp);
        return;
    }
    if (!emitting()) return;
    if (!paraText_) {
        paragraphText();
        if (st_.label && cp >= 0x20) cp = RtfLists::shown(symbolFont(st_.font), cp);
    }
    // A low surrogate right after a high one joins it. Example: 0xD83D then 0xDE0A gives 0x10000 +
    // (0x3D << 10) + 0x20A = 0x1F60A.
    if (cp >= 0xDC00 && cp <= 0xDFFF && highSurrogate_) {
        uint32_t full = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (cp - 0xDC00);
        highSurrogate_ = 0;
        flushBytes();
        out_.codePoint(full);
        return;
    }
    flushBytes();
    // A high surrogate waits for its low half; a zero code point writes nothing.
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
        // An unknown word after \* skips its whole group. Any other unknown word counts as one
        // fallback character.
        if (star)
            st_.dest = Dest::Skip;  // unknown \* destination
        else if (ucSkip_)
            --ucSkip_;
        return;
    }
    const KwInfo& info = it->second;
    // Outside body text every word goes to destinationWord(), so words such as \par do nothing
    // inside skipped groups.
    if (st_.dest != Dest::Body) {
        destinationWord(info.kw, info.ch, star, hasParam, param);
        return;
    }
    if (ucSkip_ && info.kw != Kw::U && info.kw != Kw::Bin) {
        --ucSkip_;
        return;
    }
    switch (info.kw) {
        case Kw::Par:
            flushBytes();
            paragraphEnd(true);
            out_.paragraphEnd();
            break;
        case Kw::Sect:
        case Kw::Page:
            flushBytes();
            // \sect also closes the paragraph, without its mark; \page only ends the line and
            // leaves the paragraph open.
            if (info.kw == Kw::Sect) paragraphEnd(false);
            out_.endLine();
            break;
        case Kw::Line:
            if (emitting()) {
                beforeText();
                flushBytes();
                out_.lineBreak();
            }
            break;
        case Kw::Tab:
            // A tab in the writer's label before any of its text is dropped; settleLabel() later
            // inserts the level's tabs at the label's mark.
            if (emitting() && !(st_.label && labelAt_ == size_t(-1))) {
                beforeText();
                flushBytes();
                out_.text('\t');
            }
            break;
        case Kw::Cell:
            flushBytes();
            paragraphEnd(false);
            // A nested table that ends its cell has already parted it from the next.
            if (!nestedRowEnded_ || !out_.cellPending()) out_.cellEnd();
            nestedRowEnded_ = false;
            break;
        case Kw::NestCell:
            flushBytes();
            paragraphEnd(false);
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
            paragraphEnd(false);
            out_.rowEnd();
            nestedRowEnded_ = false;
            break;
        case Kw::Intbl:
        case Kw::Trowd:
            flushBytes();
            out_.rowStart();
            break;
        case Kw::Plain:
            // The font returns to -1, the \deff font, and double-byte run state is cleared.
            st_.font = -1;
            st_.hidden = false;
            st_.dbchFont = -1;
            st_.dbchRun = st_.afDbch = false;
            break;
        case Kw::Loch:
        case Kw::Hich:
        case Kw::Dbch:
            // \loch and \hich end a double-byte run; \dbch starts one and lets the next \af name
            // its font.
            st_.dbchRun = st_.afDbch = info.kw == Kw::Dbch;
            break;
        case Kw::BidiCh:
            st_.afDbch = false;  // an \af after \rtlch or \ltrch names a right-to-left font
            break;
        case Kw::Af:
            // Only an \af met while afDbch is set names the double-byte font.
            if (st_.afDbch) st_.dbchFont = param;
            break;
        case Kw::F:
            st_.font = param;
            break;
        case Kw::Ansicpg:
            // A page that iconvName() does not know leaves docCodePage_ as it was.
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
            // Limits the fallback count to 0 through 16.
            st_.uc = param < 0 ? 0 : (param > 16 ? 16 : param);
            break;
        case Kw::U:
            if (ucSkip_) ucSkip_ = 0;
            unicode(param);
            break;
        case Kw::Bin:
            skipBinary(hasParam, param);
            // The skipped binary data counts as one fallback character.
            if (ucSkip_) --ucSkip_;
            break;
        case Kw::Hidden:
            // With no parameter, or a nonzero one, the word turns the state on; a zero parameter
            // turns it off.
            st_.hidden = !hasParam || param != 0;
            break;
        case Kw::Deleted:
            st_.hidden = !hasParam || param != 0;
            break;
        case Kw::FontTbl:
            flushBytes();
            st_.dest = Dest::FontTable;
            // -2 means no \f has been read in the table yet; until one is, \fcharset and \cpg are
            // ignored.
            tableFont_ = -2;
            fontName_.clear();
            break;
        case Kw::Upr:
        case Kw::SkipDest:
        case Kw::List:
        case Kw::ListLevel:
        case Kw::LevelText:
        case Kw::LevelNumbers:
        case Kw::ListOverride:
        case Kw::OverrideLevel:
        case Kw::PnBefore:
        case Kw::PnAfter:
            flushBytes();
            st_.dest = Dest::Skip;
            break;
        case Kw::Char:
            if (emitting()) {
                beforeText();
                flushBytes();
                out_.codePoint(info.ch);
            }
            break;
        case Kw::Drawing:
            flushBytes();
            st_.dest = Dest::Drawing;
            break;
        case Kw::Field:
            // A field shows its result unless its instruction turns out to be a SYMBOL field:
            // fieldInstructionEnd() sets skipResult in the field group's state, where the \fldrslt
            // group finds it.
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
        case Kw::Pard:
            // \pard clears the paragraph's list settings: \s, \ls, \ilvl and \pn.
            st_.list = {};
            break;
        case Kw::Style:
            st_.list.style = param;
            break;
        case Kw::Ls:
            st_.list.ls = param;
            break;
        case Kw::Ilvl:
            st_.list.ilvl = param;
            break;
        case Kw::StyleSheet:
            flushBytes();
            st_.dest = Dest::StyleSheet;
            st_.list = {};
            break;
        case Kw::ListTable:
            flushBytes();
            st_.dest = Dest::ListTable;
            st_.part = Part::None;
            break;
        case Kw::ListText:
            // The writer's label: printed at the paragraph's start, once. In a
            // text box it is text like any other.
            flushBytes();
            if (st_.inBox) break;
            // Only the first writer's label of a paragraph is read, and only before its text; a
            // later one is skipped.
            if (labelGiven_ || paraText_)
                st_.dest = Dest::Skip;
            else
                labelGiven_ = st_.label = true;
            break;
        case Kw::Pn:
            // A fresh Pn is filled by pnWord(); when the group closes into body text,
            // definitionEnded() stores its number in st_.list.pn.
            flushBytes();
            lists_.addPn();
            st_.dest = Dest::Pn;
            break;
        case Kw::Fcharset:
        // These words are read only inside the destinations that destinationWord() handles.
        case Kw::Cpg:
        case Kw::Ud:
        case Kw::TextBox:
        case Kw::ListId:
        case Kw::ListSimple:
        case Kw::LevelNfc:
        case Kw::LevelNfcn:
        case Kw::LevelStartAt:
        case Kw::LevelFollow:
        case Kw::LevelLegal:
        case Kw::LevelNoRestart:
        case Kw::OverrideStartAt:
        case Kw::OverrideFormat:
        case Kw::PnLevel:
        case Kw::PnFormat:
        case Kw::PnStart:
        case Kw::PnFont:
            break;
    }
}

void RtfReader::fieldInstruction(char c) {
    if (fieldInst_.size() < kMaxFieldInst) fieldInst_.push_back(c);
}

// SYMBOL charnum [\f "font"] [\a | \j | \u] [\s size] [\h]: the field's one
// visible character is in its instruction, so it stands for the result.
void RtfReader::fieldInstructionEnd() {
    // Splits the instruction at unquoted blanks; quotes are dropped, and "" still makes an empty
    // word. Example: SYMBOL 183 \f "Wingdings" \s 12 gives SYMBOL, 183, \f, Wingdings, \s, 12.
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
    // The word on the right must be upper case; only the instruction's letters are upper-cased.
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
    // At most six digits, so stoul cannot overflow.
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
    // The result is skipped even when nothing is written here, so a SYMBOL field never shows its
    // result text.
    st_.skipResult = true;
    if (!emitting() || code == 0) return;
    beforeText();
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

void RtfReader::fontTableText(const char* p, size_t n) {
    // A font name ends at ';'; its number was set by \f in destinationWord(), which also clears
    // the name.
    for (const char* c = p; c < p + n; ++c) {
        if (*c != ';') {
            if (fontName_.size() < kMaxFontName) fontName_.push_back(*c);
            continue;
        }
        // Only symbol fonts are kept by name: their codes are not characters.
        if (tableFont_ >= 0) {
            if (SymbolFont::isSymbolFont(fontName_))
                symbolFonts_[tableFont_] = fontName_;
            else
                symbolFonts_.erase(tableFont_);
        }
        fontName_.clear();
    }
}

std::string_view RtfReader::symbolFont(int font) {
    if (symbolFonts_.empty()) return {};
    // -1 stands for the \deff font.
    auto it = symbolFonts_.find(font < 0 ? defaultFont_ : font);
    return it == symbolFonts_.end() ? std::string_view() : std::string_view(it->second);
}

// RtfLists asks for this when it decodes its definitions' bytes.
CodePageDecoder& RtfReader::decoder(int font) { return decoderFor(codePageOf(font)); }

// A word outside body text.
void RtfReader::destinationWord(Kw kw, uint32_t arg, bool star, bool hasParam, int param) {
    if (st_.dest == Dest::FontTable) {
        // In the font table, \f starts a new entry and \fcharset or \cpg gives that entry's page;
        // a nested destination or \* group inside it is skipped.
        if (kw == Kw::F) {
            tableFont_ = param;
            fontName_.clear();
        } else if (kw == Kw::Fcharset && tableFont_ >= -1)
            fontCodePage_[tableFont_] = CodePageDecoder::codePageOfCharset(param);
        else if (kw == Kw::Cpg && tableFont_ >= -1)
            fontCodePage_[tableFont_] = CodePageDecoder::iconvName(param) ? param : 0;
        else if (isDestination(kw) || star)
            st_.dest = Dest::Skip;
        return;
    }
    if (kw == Kw::Ud) {
        // {\upr{ANSI text}{\*\ud{Unicode text}}}: \upr skips its group, and \ud
        // reads its own again when the \upr group sits in body text.
        size_t n = stack_.size();
        if (n >= 2 && stack_[n - 1].dest == Dest::Skip && stack_[n - 2].dest == Dest::Body) st_.dest = Dest::Body;
        return;
    }
    switch (st_.dest) {
        case Dest::Skip:
            // The \bin data is stepped over so that its bytes are not read as RTF.
            if (kw == Kw::Bin) skipBinary(hasParam, param);
            break;
        case Dest::Drawing:
        case Dest::FieldInst:
            // Only a drawing's text box leads back to text.
            if (kw == Kw::TextBox && st_.dest == Dest::Drawing) {
                st_.dest = Dest::Body;
                st_.inBox = true;
            } else if (isDestination(kw) || kw == Kw::Upr) {
                st_.dest = Dest::Skip;
            } else if (kw == Kw::Bin) {
                skipBinary(hasParam, param);
            }
            break;
        case Dest::Collect:
            // The text kept for a label.
            if (kw == Kw::U) {
                ucSkip_ = 0;
                unicode(param);
            } else if (kw == Kw::Bin) {
                skipBinary(hasParam, param);
            } else if (ucSkip_) {
                --ucSkip_;
            } else if (kw == Kw::Uc) {
                st_.uc = std::clamp(param, 0, 16);
            } else if (isDestination(kw) || kw == Kw::Upr) {
                st_.dest = Dest::Skip;
            }
            break;
        case Dest::StyleSheet:
            // A style's \s, \ls and \ilvl are gathered in its group's state and recorded when that
            // group closes.
            if (kw == Kw::Style)
                st_.list.style = param;
            else if (kw == Kw::Ls)
                st_.list.ls = param;
            else if (kw == Kw::Ilvl)
                st_.list.ilvl = param;
            else if (isDestination(kw) || kw == Kw::Upr)
                st_.dest = Dest::Skip;
            break;
        case Dest::ListTable:
            listTableWord(kw, hasParam, param);
            break;
        case Dest::Pn:
            pnWord(kw, arg, param);
            break;
        case Dest::Body:
        case Dest::FontTable:
            break;
    }
}

void RtfReader::listTableWord(Kw kw, bool hasParam, int param) {
    // A flag word with no parameter, or a nonzero one, turns the flag on.
    const bool on = !hasParam || param != 0;
    // st_.part is part of the group state, so closing a level's group restores the part of its
    // list or override. The pointers name the last element added, since definitions are read in
    // order.
    RtfLists::Level* level = st_.part == Part::ListLevel           ? &lists_.lastList().levels.back()
                             : st_.part == Part::OverrideListLevel ? &lists_.lastOverride().levels.back().level
                                                                   : nullptr;
    RtfLists::OverrideLevel* overrideLevel =
        st_.part == Part::OverrideLevel ? &lists_.lastOverride().levels.back() : nullptr;
    switch (kw) {
        case Kw::List:
            // A list or override starts only directly inside the table; past the definition limit
            // its group is skipped.
            if (st_.part == Part::None && lists_.addList())
                st_.part = Part::List;
            else
                st_.dest = Dest::Skip;
            break;
        case Kw::ListOverride:
            if (st_.part == Part::None && lists_.addOverride())
                st_.part = Part::Override;
            else
                st_.dest = Dest::Skip;
            break;
        case Kw::ListLevel:
            // A list keeps at most kListLevels levels; an override level may hold a single
            // \listlevel that replaces the list's one.
            if (st_.part == Part::List && lists_.lastList().levels.size() < size_t(kListLevels)) {
                lists_.lastList().levels.emplace_back();
                st_.part = Part::ListLevel;
            } else if (overrideLevel && !overrideLevel->hasLevel) {
                overrideLevel->hasLevel = true;
                st_.part = Part::OverrideListLevel;
            } else {
                st_.dest = Dest::Skip;
            }
            break;
        case Kw::OverrideLevel:
            // An override's levels come in the order of the list's.
            if (st_.part == Part::Override && lists_.lastOverride().levels.size() < size_t(kListLevels)) {
                lists_.lastOverride().levels.emplace_back();
                st_.part = Part::OverrideLevel;
            } else {
                st_.dest = Dest::Skip;
            }
            break;
        case Kw::ListId:
            if (st_.part == Part::List)
                lists_.lastList().id = param;
            else if (st_.part == Part::Override)
                lists_.lastOverride().listId = param;
            break;
        case Kw::Ls:
            if (st_.part == Part::Override) lists_.lastOverride().ls = param;
            break;
        case Kw::ListSimple:
            if (st_.part == Part::List) lists_.lastList().simple = on;
            break;
        case Kw::OverrideStartAt:
            if (overrideLevel) overrideLevel->startAt = true;
            break;
        case Kw::OverrideFormat:
            if (overrideLevel) overrideLevel->format = true;
            break;
        case Kw::LevelStartAt:
            if (level) {
                level->start = param;
            } else if (overrideLevel) {
                overrideLevel->hasStart = true;
                overrideLevel->start = param;
            }
            break;
        case Kw::LevelNfc:
            if (level) level->nfc = param;
            break;
        case Kw::LevelNfcn:
            if (level) level->nfcn = param;
            break;
        case Kw::LevelFollow:
            if (level) level->follow = param;
            break;
        case Kw::LevelLegal:
            if (level) level->legal = on;
            break;
        case Kw::LevelNoRestart:
            if (level) level->noRestart = on;
            break;
        case Kw::F:
            if (level) level->font = param;
            break;
        case Kw::LevelText:
        case Kw::LevelNumbers:
            if (!level) {
                st_.dest = Dest::Skip;
                break;
            }
            // Collecting restarts with an empty buffer, so a repeated group replaces the earlier
            // text.
            collect_ = kw == Kw::LevelText ? &level->text : &level->numbers;
            collect_->clear();
            if (kw == Kw::LevelNumbers) level->numbersGiven = true;
            st_.dest = Dest::Collect;
            break;
        default:
            if (isDestination(kw) || kw == Kw::Upr) st_.dest = Dest::Skip;
            break;
    }
}

void RtfReader::pnWord(Kw kw, uint32_t arg, int param) {
    RtfLists::Pn& pn = lists_.lastPn();
    switch (kw) {
        case Kw::PnLevel:
            pn.kind = RtfLists::Pn::Kind(arg);
            // Outline levels are clamped to 1 through 9 and stored zero-based: \pnlvl12 gives 8
            // and \pnlvl0 gives 0. Other kinds use level 0.
            pn.level = pn.kind == RtfLists::Pn::Outline ? std::clamp(param, 1, 9) - 1 : 0;
            break;
        case Kw::PnFormat:
            pn.nfc = int(arg);
            break;
        case Kw::PnStart:
            pn.start = param;
            break;
        case Kw::PnFont:
            pn.font = param;
            break;
        case Kw::PnBefore:
        case Kw::PnAfter:
            // The text before or after the number is collected like a level's text.
            collect_ = kw == Kw::PnBefore ? &pn.before : &pn.after;
            collect_->clear();
            st_.dest = Dest::Collect;
            break;
        default:
            if (isDestination(kw) || kw == Kw::Upr) st_.dest = Dest::Skip;
            break;
    }
}

// The first text of a paragraph, or of the writer's label in it.
void RtfReader::paragraphText() {
    // Text boxes take no part in list labels.
    if (st_.inBox) return;
    if (st_.label) {
        // In the writer's label, the output position of its first text is kept so that the level's
        // tabs can be inserted there later.
        if (labelAt_ == size_t(-1)) {
            flushBytes();
            labelAt_ = out_.mark();
        }
        return;
    }
    paraText_ = true;
    settleLabel();
}

// A run of text is the first of its paragraph, or of the writer's label:
// false when nothing of it is left to write as it stands.
bool RtfReader::textStarts(const char*& start) {
    // Outside the writer's label, the run is ordinary paragraph text and is written as it stands.
    if (!st_.label) {
        paragraphText();
        return true;
    }
    // Blanks before the writer's label are its indent (LibreOffice writes a
    // space, TextEdit a tab): the tabs of the level take their place.
    if (labelAt_ == size_t(-1))
        while (start < p_ && (*start == ' ' || *start == '\t')) ++start;
    // A run of blanks alone leaves nothing to write.
    if (start == p_) return false;
    paragraphText();
    // In a symbol font, each byte of the run is written here as the character it shows, and the
    // caller writes nothing more.
    const std::string_view symbol = symbolFont(st_.font);
    if (symbol.empty()) return true;
    flushBytes();
    for (; start < p_; ++start) out_.codePoint(RtfLists::shown(symbol, uint8_t(*start)));
    return false;
}

// A byte of the writer's label in a symbol font, as the character it shows.
bool RtfReader::labelSymbol(uint32_t c) {
    // Not a symbol font: the byte goes to the code-page decoder like any other.
    const std::string_view symbol = symbolFont(st_.font);
    if (symbol.empty()) return false;
    paragraphText();
    flushBytes();
    out_.codePoint(RtfLists::shown(symbol, c));
    return true;
}

// The paragraph's text begins: its label goes before it, or, where the writer
// gave the label, the tabs of its level go before that.
void RtfReader::settleLabel() {
    // Nothing to do outside a list, unless the writer gave a label.
    if (!labelGiven_ && !lists_.inList(st_.list)) return;
    flushBytes();
    if (labelGiven_) {
        // The item is counted and its level's tabs go before the given label; level 2 inserts two
        // tabs at labelAt_.
        const int level = lists_.count(st_.list, *this);
        if (level > 0 && labelAt_ != size_t(-1)) out_.insert(labelAt_, size_t(level), '\t');
        return;
    }
    // A label from the list definition goes in front of the text; it may be empty, for instance
    // for a \pnlvlcont paragraph.
    const std::string prefix = lists_.label(st_.list, *this);
    if (!prefix.empty()) out_.text(prefix.data(), prefix.size());
}

// mark: the paragraph's own mark, which shows the label of an empty item.
void RtfReader::paragraphEnd(bool mark) {
    if (st_.inBox) return;
    // With its mark, an empty list item still gets its label. \cell, \row and \sect close
    // paragraphs without one.
    if (mark && !paraText_ && emitting()) {
        paraText_ = true;
        settleLabel();
    }
    // Resets the state for the next paragraph.
    paraText_ = labelGiven_ = false;
    labelAt_ = size_t(-1);
}

}  // namespace textutil
