#include "DocReader.h"

#include "CodePageDecoder.h"
#include "FieldCode.h"
#include "GsfSupport.h"
#include "SymbolFont.h"
#include "WordBinary.h"
#include "WordLists.h"
#include "WordStyles.h"

#include <gsf/gsf-infile-msole.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace textutil {

namespace {

constexpr size_t kMaxFieldDepth = 1024;
constexpr size_t kMaxEqCode = 4096;  // bytes of an EQ field's instruction kept; Word's are far shorter

using word::u16;
using word::u32;

[[noreturn]] void damaged() { throw ConvertError("damaged Word document"); }

// OLE2 stream names compare without regard to case: writers differ in it.
GsfInput* childNamed(GsfInfile* ole, const char* name) {
    int n = gsf_infile_num_children(ole);
    for (int i = 0; i < n; ++i) {
        const char* child = gsf_infile_name_by_index(ole, i);
        if (child && g_ascii_strcasecmp(child, name) == 0) return gsf_infile_child_by_index(ole, i);
    }
    return nullptr;
}

bool hasStream(GsfInfile* ole, const char* name) { return GsfPtr<GsfInput>(childNamed(ole, name)) != nullptr; }

// Characters of the text read at once: a buffer that stays in the cache.
constexpr size_t kChunk = 32768;

bool printable(uint32_t c) { return c - 0x20 < 0x60; }

// How many of the 8-bit characters at the front of from[0, limit) are
// printable ASCII (0x20 to 0x7F), tested eight at a time.
size_t printableBytes(const char* from, size_t limit) {
    constexpr uint64_t high = 0x8080808080808080ull, bias = 0x6060606060606060ull;
    size_t n = 0;
    for (uint64_t x; n + 8 <= limit; n += 8) {
        std::memcpy(&x, from + n, 8);
        // All below 0x80, and each plus 0x60 reaches 0x80: all from 0x20 on.
        if ((x & high) != 0 || ((x + bias) & high) != high) break;
    }
    while (n < limit && printable(uint8_t(from[n]))) ++n;
    return n;
}

// The same for UTF-16LE units, which are copied narrowed into to.
size_t narrowPrintable(const char* from, size_t limit, char* to) {
    size_t n = 0;
#ifdef __SSE2__
    // Eight at a time: each unit less 0x20 is below 0x60 (compared with the
    // sign flipped, as SSE2 compares signed), then packed to bytes.
    const __m128i base = _mm_set1_epi16(0x20), flip = _mm_set1_epi16(-0x8000), top = _mm_set1_epi16(0x60 - 0x8000);
    for (; n + 8 <= limit; n += 8) {
        __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 2 * n));
        __m128i ok = _mm_cmplt_epi16(_mm_xor_si128(_mm_sub_epi16(units, base), flip), top);
        if (_mm_movemask_epi8(ok) != 0xFFFF) break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + n), _mm_packus_epi16(units, units));
    }
#endif
    for (; n < limit; ++n) {
        uint32_t u = uint32_t(uint8_t(from[2 * n]) | uint8_t(from[2 * n + 1]) << 8);
        if (!printable(u)) break;
        to[n] = char(u);
    }
    return n;
}

// A character of the Basic Multilingual Plane past ASCII, not a surrogate, as
// UTF-8 into to; how many bytes that took.
size_t utf8Bmp(uint32_t c, char* to) {
    if (c < 0x800) {
        to[0] = char(0xC0 | c >> 6);
        to[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    to[0] = char(0xE0 | c >> 12);
    to[1] = char(0x80 | (c >> 6 & 0x3F));
    to[2] = char(0x80 | (c & 0x3F));
    return 3;
}

// An 8-bit character as Unicode: ASCII as it is, the upper half by the table.
uint32_t upperHalfOr(uint8_t b, const uint32_t* upperHalf) { return b < 0x80 ? b : upperHalf[b - 0x80]; }

// A stream's declared size, checked first: a stream cannot be larger than the
// file that holds it, so a bogus size never allocates much.
uint64_t checkedSize(GsfInput* stream, uint64_t fileSize, size_t cap) {
    gsf_off_t size = gsf_input_size(stream);
    if (size < 0 || uint64_t(size) > fileSize) damaged();
    if (uint64_t(size) > cap) throw ConvertError("a document stream is larger than the 256 MiB limit");
    return uint64_t(size);
}

// A small stream whole, in memory of our own: what libgsf hands out may be
// its reading buffer, which the next read of the file overwrites.
std::string readStream(GsfInfile* ole, const char* name, size_t cap, uint64_t fileSize) {
    GsfPtr<GsfInput> in(childNamed(ole, name));
    if (!in) return {};
    uint64_t size = checkedSize(in.get(), fileSize, cap);
    return size ? DocReader::OleStream(in.get()).copy(0, size_t(size)) : std::string();
}

}  // namespace

const char* DocReader::OleStream::bytes(uint64_t offset, size_t n) {
    if (offset > size_ || n > size_ - offset) damaged();
    if (n == 0) return "";
    if (gsf_input_seek(in_, gsf_off_t(offset), G_SEEK_SET)) damaged();  // true on failure
    const guint8* p = gsf_input_read(in_, n, nullptr);
    if (!p) damaged();
    return reinterpret_cast<const char*>(p);
}

void DocReader::TextMapper::put(uint32_t c, bool rowMark, bool joins) {
    if (highSurrogate_) {
        uint32_t high = highSurrogate_;
        highSurrogate_ = 0;
        if (c >= 0xDC00 && c <= 0xDFFF) {
            if (!instr_) out_.codePoint(0x10000 + ((high - 0xD800) << 10) + (c - 0xDC00));
            return;
        }
        if (!instr_) out_.codePoint(0xFFFD);
    }
    switch (c) {
        case 0x13:  // field begin: the instruction follows
            if (fields_.size() < kMaxFieldDepth) {
                fields_.emplace_back();
                ++instr_;
            } else {
                ++overflow_;
            }
            break;
        case 0x14:  // field separator: the result follows
            if (!overflow_ && !fields_.empty() && fields_.back().instruction) {
                fields_.back().instruction = false;
                fields_.back().resultAt = out_.size();
                --instr_;
            }
            break;
        case 0x15:  // field end
            if (overflow_)
                --overflow_;
            else if (!fields_.empty())
                fieldEnd();
            break;
        default:
            if (instr_) {
                instructionChar(c);
                break;
            }
            if (c == 0x07) {
                if (rowMark)
                    out_.rowEnd();
                else
                    out_.cellEnd();
            } else if (c == 0x0D) {
                if (!joins) out_.paragraphEnd();
                joined_ = joins;
            } else if (c == 0x0C) {
                out_.endLine();  // page or section break
            } else if (c == 0x0B) {
                out_.lineBreak();
            } else if (c == 0x09) {
                out_.text('\t');
            } else if (c == 0x1E) {
                out_.codePoint(0x2011);  // non-breaking hyphen
            } else if (c < 0x20 || c == 0x1F) {
                // pictures, note references, optional hyphens: no text
            } else if (c >= 0xD800 && c <= 0xDBFF) {
                highSurrogate_ = c;
            } else if (c < 0x80) {
                out_.text(char(c));
            } else {
                out_.codePoint(c);
            }
    }
}

// A character of an instruction goes to the innermost field in its
// instruction part (a nested field's result is part of its parent's code).
// Only an instruction that may be an EQ field's is kept, and only so long.
void DocReader::TextMapper::instructionChar(uint32_t c) {
    auto field = fields_.rbegin();
    while (!field->instruction) ++field;  // instr_ says there is one
    if (!field->eq) return;
    if (c >= 0xD800 && c <= 0xDBFF) {
        instrHighSurrogate_ = c;
        return;
    }
    if (c >= 0xDC00 && c <= 0xDFFF && instrHighSurrogate_)
        c = 0x10000 + ((instrHighSurrogate_ - 0xD800) << 10) + (c - 0xDC00);
    instrHighSurrogate_ = 0;
    appendUtf8(field->code, c < 0x20 ? ' ' : c);
    if (field->code.size() > kMaxEqCode || !FieldCode::mayBeEq(field->code)) {
        field->eq = false;
        std::string().swap(field->code);
    }
}

void DocReader::TextMapper::fieldEnd() {
    Field field = std::move(fields_.back());
    fields_.pop_back();
    if (field.instruction) --instr_;
    // An EQ field shows its text when it has no result to show instead.
    if (instr_ || !field.eq || (!field.instruction && out_.size() != field.resultAt)) return;
    std::string text = FieldCode::eqBaseText(field.code);
    if (!text.empty()) out_.text(text.data(), text.size());
}

void DocReader::TextMapper::finish() {
    if (highSurrogate_ && !instr_) out_.codePoint(0xFFFD);
    highSurrogate_ = 0;
    if (joined_) out_.endLine();  // a drop cap with nothing after it
    joined_ = false;
}

namespace {

struct Font {
    std::string name;  // enough of it to tell a symbol font by its name
    uint8_t charset;
};

// The fonts of the font table (SttbfFfn), by font index. Word 97's FFNs count
// from the table's head and have UTF-16 names after a long fixed part; Word
// 6's run to the table's byte size, their names 8-bit.
std::vector<Font> fontTable(std::string_view table, uint32_t fc, uint32_t lcb, bool word6) {
    std::vector<Font> fonts;
    if (lcb < 4 || uint64_t(fc) + lcb > table.size() || u16(table, fc) == 0xFFFF) return fonts;
    const size_t end =
        word6 ? size_t(fc) + std::min<size_t>(lcb, std::max<size_t>(2, u16(table, fc))) : size_t(fc) + lcb;
    const size_t nameAt = word6 ? 5 : 39;  // the FFN's fixed part comes first
    size_t count = word6 ? SIZE_MAX : u16(table, fc);
    size_t p = size_t(fc) + (word6 ? 2 : 4);
    for (size_t i = 0; i < count && p < end; ++i) {
        size_t ffn = p + 1;
        p = ffn + uint8_t(table[p]);
        if (p > end) break;
        Font font{std::string(), ffn + 4 <= p ? uint8_t(table[ffn + 3]) : uint8_t(0)};  // chs
        if (word6)
            for (size_t k = ffn + nameAt; k < p && table[k] != 0; ++k)
                font.name.push_back(uint8_t(table[k]) < 0x80 ? table[k] : '?');
        else
            for (size_t k = ffn + nameAt; k + 1 < p && u16(table, k) != 0; k += 2)
                font.name.push_back(u16(table, k) < 0x80 ? char(u16(table, k)) : '?');
        fonts.push_back(std::move(font));
    }
    return fonts;
}

}  // namespace

DocReader::Runs::Runs(OleStream& word, std::string_view table, uint32_t fcPlcf, uint32_t lcbPlcf, bool papx, bool word6,
                      size_t pages) {
    const size_t pnSize = word6 ? 2 : 4;
    if (lcbPlcf < 8 + pnSize || uint64_t(fcPlcf) + lcbPlcf > table.size() || (lcbPlcf - 4) % (4 + pnSize) != 0) return;
    size_t n = (lcbPlcf - 4) / (4 + pnSize);
    // BxPap (with Word 6's shorter paragraph height) or a one-byte offset per run
    const size_t entry = papx ? (word6 ? 7 : 13) : 1;
    // The pages first, each once: a damaged table that names one page many
    // times must not multiply its runs. Then room for all their runs at once.
    std::vector<bool> seen(size_t(word.size() / 512));
    const size_t listed = n;
    n = std::max(n, pages);
    pages_.reserve(std::min<size_t>(n, seen.size()) * 512);
    size_t count = 0;
    uint64_t pn = 0;
    for (size_t b = 0; b < n; ++b) {
        const size_t pnAt = fcPlcf + (listed + 1) * 4 + b * pnSize;
        pn = b >= listed ? pn + 1 : word6 ? u16(table, pnAt) : u32(table, pnAt) & 0x3FFFFF;
        uint64_t page = pn * 512;
        if (page + 512 > word.size() || seen[size_t(page / 512)]) continue;
        seen[size_t(page / 512)] = true;
        pages_.append(word.bytes(page, 512), 512);
        count += uint8_t(pages_.back());
    }
    runs_.reserve(count);
    const std::string_view bytes = pages_;
    for (size_t fkp = 0; fkp < bytes.size(); fkp += 512) {
        size_t crun = uint8_t(bytes[fkp + 511]);
        if (crun == 0 || (crun + 1) * 4 + crun * entry > 511) continue;
        for (size_t r = 0; r < crun; ++r) {
            size_t at = size_t(uint8_t(bytes[fkp + (crun + 1) * 4 + r * entry])) * 2;
            if (at == 0 || at + 1 >= 511) continue;  // no properties
            size_t cb = uint8_t(bytes[fkp + at]);
            size_t start = fkp + at + 1;
            size_t len = cb;
            uint16_t istd = 0;
            if (papx) {
                // PapxInFkp: 2*cb-1 bytes, or a second count byte (Word 6: 2*cb
                // bytes); the style index first.
                len = word6 ? cb * 2 : cb ? cb * 2 - 1 : size_t(uint8_t(bytes[start++])) * 2;
                if (len < 2 || start + 2 > fkp + 511) continue;
                istd = u16(bytes, start);
                start += 2;
                len -= 2;
            }
            if (start + len > fkp + 511) continue;
            runs_.push_back(
                {u32(bytes, fkp + r * 4), u32(bytes, fkp + (r + 1) * 4), uint32_t(start), uint16_t(len), istd});
        }
    }
    auto byStart = [](const Run& a, const Run& b) { return a.start < b.start; };
    if (!std::is_sorted(runs_.begin(), runs_.end(), byStart)) std::sort(runs_.begin(), runs_.end(), byStart);
}

const DocReader::Runs::Run* DocReader::Runs::holding(uint64_t fc) const {
    auto it = std::upper_bound(runs_.begin(), runs_.end(), fc, [](uint64_t v, const Run& r) { return v < r.start; });
    if (it == runs_.begin()) return nullptr;
    --it;
    return fc < it->end ? &*it : nullptr;
}

const DocReader::Runs::Run* DocReader::Runs::find(uint64_t fc) {
    if (fc >= lo_ && fc < hi_) return found_;
    // The first run that starts past fc: as queries come in file order,
    // mostly the one after the last answer's; else a binary search finds it.
    auto it = runs_.begin() + std::ptrdiff_t(next_);
    if (it == runs_.end() || it->start > fc || (it + 1 != runs_.end() && (it + 1)->start <= fc) ||
        (it != runs_.begin() && (it - 1)->start > fc))
        it = std::upper_bound(runs_.begin(), runs_.end(), fc, [](uint64_t v, const Run& r) { return v < r.start; });
    else
        ++it;
    next_ = size_t(it - runs_.begin());
    uint64_t prevEnd = 0;
    if (it != runs_.begin()) {
        auto prev = std::prev(it);
        if (fc < prev->end) {
            lo_ = prev->start;
            hi_ = prev->end;
            return found_ = &*prev;
        }
        prevEnd = prev->end;
    }
    // Outside: up to the next run (overlaps are rare; the cache is only a hint).
    lo_ = std::max(prevEnd, fc);
    hi_ = it != runs_.end() ? it->start : UINT64_MAX;
    return found_ = nullptr;
}

void DocReader::read(const char* data, size_t size, TextWriter& out) {
    GsfPtr<GsfInput> input(gsf_input_memory_new(reinterpret_cast<const guint8*>(data), gsf_off_t(size), FALSE));
    read(input.get(), out);
}

namespace {

struct FcLcb {
    uint32_t fc = 0, lcb = 0;
};

// What the FIB says of a file: its kind, where its tables lie in `table`, and
// the size of its main text. Word 97-2003 keeps its tables in a table stream
// of their own; Word 6/95 keeps them in the WordDocument stream, from which
// only they are copied into `table`.
struct Fib {
    bool word6 = false;
    word::Sprms sprms = word::Sprms::Word97;
    // fExtChar: a Word 95 file whose text is 16-bit, its pieces stored as Word 97's are.
    bool extendedChars = false;
    // The piece table (Clx), the bin tables of character and paragraph
    // properties, the style sheet, the font table, the sections (PlcfSed)
    // and Word 97's list tables.
    FcLcb clx, chpxBte, papxBte, stsh, ffn, sed, lst, lfo;
    uint32_t ccpText = 0;
    // Word 6: the text's code page, and its one stretch when not fast-saved.
    int codePage = 1252;
    bool complex = true;
    uint32_t fcMin = 0;
    size_t chpxPages = 0, papxPages = 0;
    std::string table;
};

Fib readFib(GsfInfile* ole, DocReader::OleStream& word, uint64_t fileSize, const Limits& limits) {
    const uint64_t wordSize = word.size();
    // FibBase: identifier, version, flags. Word 6 and Word 95 (and Far East
    // versions of them, with an identifier of their own) lay out a FIB of
    // their own; older versions were not OLE2 files.
    std::string fib = word.copy(0, size_t(std::min<uint64_t>(wordSize, 0x22)));
    if (fib.size() < 0x22) damaged();
    const uint16_t wIdent = u16(fib, 0), nFib = u16(fib, 2), flags = u16(fib, 0x0A);
    Fib f;
    f.word6 = nFib >= 101 && nFib <= 105 && (wIdent == 0xA5EC || wIdent == 0xA5DC || wIdent == 0xA699);
    if (!f.word6 && nFib != 0 && nFib < 101 && (wIdent == 0xA5EC || wIdent == 0xA5DC || wIdent == 0xA699))
        throw ConvertError("Word documents older than Word 6 are not supported");
    if (!f.word6 && wIdent != 0xA5EC) damaged();
    if (!f.word6 && nFib < 0x00C0 && nFib != 0) throw ConvertError("a Word document older than Word 97");
    if (flags & 0x0100) throw ConvertError("an encrypted Word document");
    f.sprms = f.word6 ? word::Sprms::Word6 : word::Sprms::Word97;
    f.extendedChars = f.word6 && (flags & 0x1000);
    if (f.word6) {
        // The fixed Word 6 FIB, up to cpnBteChp / cpnBtePap.
        constexpr size_t kFibSize = 0x192;
        if (wordSize < kFibSize) damaged();
        fib = word.copy(0, kFibSize);
        auto at = [&](size_t off) { return FcLcb{u32(fib, off), u32(fib, off + 4)}; };
        f.ccpText = u32(fib, 0x34);
        f.fcMin = u32(fib, 0x18);
        f.complex = flags & 0x0004;
        f.stsh = at(0x60), f.chpxBte = at(0xB8), f.papxBte = at(0xC0), f.ffn = at(0xD0), f.clx = at(0x160);
        f.sed = at(0x88);
        f.chpxPages = u16(fib, 0x18E), f.papxPages = u16(fib, 0x190);
        // The document's language gives the code page of its text (chse 256: the Macintosh character set).
        f.codePage = u16(fib, 0x14) == 256 ? 10000 : CodePageDecoder::codePageOfLanguage(u16(fib, 0x06));
        // The tables lie in the WordDocument stream with the text: only they are copied.
        for (FcLcb* r : {&f.clx, &f.chpxBte, &f.papxBte, &f.stsh, &f.ffn, &f.sed}) {
            if (r->lcb == 0 || uint64_t(r->fc) + r->lcb > wordSize) {
                *r = {};
                continue;
            }
            if (f.table.size() + r->lcb > limits.maxMember)
                throw ConvertError("a document stream is larger than the 256 MiB limit");
            uint32_t to = uint32_t(f.table.size());
            f.table += word.copy(r->fc, r->lcb);
            r->fc = to;
        }
        return f;
    }
    // The FIB's variable parts: fibRgW, fibRgLw, then fibRgFcLcb, each read once its size is known.
    size_t off = 0x20;
    uint16_t csw = u16(fib, off);
    off += 2 + size_t(csw) * 2;
    if (off + 2 > wordSize) damaged();
    fib = word.copy(0, off + 2);
    uint16_t cslw = u16(fib, off);
    size_t rgLw = off + 2;
    off = rgLw + size_t(cslw) * 4;
    if (cslw < 4 || off + 2 > wordSize) damaged();
    fib = word.copy(0, off + 2);
    f.ccpText = u32(fib, rgLw + 3 * 4);
    uint16_t cbRgFcLcb = u16(fib, off);
    size_t rgFcLcb = off + 2;
    // fcClx / lcbClx, fcPlcfBteChpx / lcbPlcfBteChpx, fcPlcfBtePapx / lcbPlcfBtePapx,
    // fcStshf / lcbStshf (styles), fcSttbfFfn / lcbSttbfFfn (fonts), fcPlcfSed /
    // lcbPlcfSed (sections), fcPlfLst / lcbPlfLst and fcPlfLfo / lcbPlfLfo (lists)
    const size_t clxIndex = 33, chpxIndex = 12, papxIndex = 13, stshIndex = 1, ffnIndex = 15, sedIndex = 6;
    const size_t lstIndex = 73, lfoIndex = 74;
    if (cbRgFcLcb <= clxIndex || rgFcLcb + (clxIndex + 1) * 8 > wordSize) damaged();
    // The list tables where the FIB is long enough to name them.
    const size_t entries =
        cbRgFcLcb > lfoIndex && rgFcLcb + (lfoIndex + 1) * 8 <= wordSize ? lfoIndex + 1 : clxIndex + 1;
    fib = word.copy(0, rgFcLcb + entries * 8);
    auto at = [&](size_t index) { return FcLcb{u32(fib, rgFcLcb + index * 8), u32(fib, rgFcLcb + index * 8 + 4)}; };
    f.clx = at(clxIndex), f.chpxBte = at(chpxIndex), f.papxBte = at(papxIndex), f.stsh = at(stshIndex);
    f.ffn = at(ffnIndex), f.sed = at(sedIndex);
    if (entries > lfoIndex) f.lst = at(lstIndex), f.lfo = at(lfoIndex);
    f.table = readStream(ole, (flags & 0x0200) ? "1Table" : "0Table", limits.maxMember, fileSize);
    return f;
}

// A piece of the text: where it starts (cp), where it lies and how wide its
// characters are; and the properties that a fast save left in the piece
// table for it (a grpprl of the file's sprms, empty for most), which apply
// over those of its runs. prm tells pieces with the same properties.
struct Piece {
    uint32_t cp;
    uint64_t fc, count;
    size_t width;
    std::string_view props = {};
    uint16_t prm = 0;  // 0 when props is empty
    uint64_t end() const { return fc + count * width; }
};

// The pieces of the main text from the piece table (the Clx), which a
// fast-saved Word 6 file and every Word 97 file have; an unfragmented Word 6
// file's text is one stretch from fcMin. A piece's Prm gives its properties:
// a grpprl of the Clx's Prc entries (Prm1: igrpprl = prm >> 1, counted in
// the order they come), or a single sprm of its own (Prm0).
class PieceTable {
public:
    PieceTable(const Fib& fib, uint64_t wordSize);
    size_t size() const { return pieces_.size(); }
    const Piece& operator[](size_t i) const { return pieces_[i]; }

private:
    std::vector<Piece> pieces_;
    std::vector<char> prm0s_;  // the grpprls that pieces' Prm0s stand for
};

PieceTable::PieceTable(const Fib& fib, uint64_t wordSize) {
    const std::string_view table = fib.table;
    size_t pieces = 1, plc = 0, pcds = 0;
    std::vector<std::pair<size_t, size_t>> prcs;  // where each grpprl lies, and its size
    // Where each piece's Prm0 grpprl lies in prm0s_, which grows until all are there.
    std::vector<std::pair<size_t, size_t>> prm0At;
    if (fib.complex) {
        if (fib.clx.lcb == 0 || uint64_t(fib.clx.fc) + fib.clx.lcb > table.size()) damaged();
        // Clx: any number of Prc (0x01, cb, grpprl), then the Pcdt (0x02, lcb, PlcPcd).
        size_t p = fib.clx.fc;
        size_t clxEnd = size_t(fib.clx.fc) + fib.clx.lcb;
        while (p < clxEnd && uint8_t(table[p]) == 0x01) {
            if (p + 3 > clxEnd) damaged();
            const size_t cb = u16(table, p + 1);
            if (p + 3 + cb <= clxEnd) prcs.emplace_back(p + 3, cb);
            p += 3 + cb;
        }
        if (p + 5 > clxEnd || uint8_t(table[p]) != 0x02) damaged();
        uint32_t lcb = u32(table, p + 1);
        plc = p + 5;
        if (lcb < 4 || uint64_t(plc) + lcb > clxEnd || (lcb - 4) % 12 != 0) damaged();
        pieces = (lcb - 4) / 12;
        pcds = plc + (pieces + 1) * 4;
    }
    for (size_t i = 0; i < pieces; ++i) {
        uint32_t cpStart = fib.complex ? u32(table, plc + i * 4) : 0;
        uint32_t cpEnd = fib.complex ? u32(table, plc + (i + 1) * 4) : fib.ccpText;
        if (cpStart >= fib.ccpText) break;
        if (cpEnd > fib.ccpText) cpEnd = fib.ccpText;
        if (cpEnd <= cpStart) continue;
        const uint64_t count = cpEnd - cpStart;
        uint64_t fc;
        size_t width;
        if (!fib.complex) {
            fc = fib.fcMin;
            width = fib.extendedChars ? 2 : 1;
        } else if (fib.word6 && !fib.extendedChars) {  // 8-bit, at a plain offset
            fc = u32(table, pcds + i * 8 + 2);
            width = 1;
        } else {  // UTF-16, or 8-bit at half the offset when the piece says it is compressed
            const uint32_t fcRaw = u32(table, pcds + i * 8 + 2);
            const bool compressed = fcRaw & 0x40000000u;
            fc = compressed ? (fcRaw & 0x3FFFFFFFu) / 2 : fcRaw & 0x3FFFFFFFu;
            width = compressed ? 1 : 2;
        }
        if (fc + count * width > wordSize) damaged();
        pieces_.push_back({cpStart, fc, count, width});
        if (!fib.complex) continue;
        Piece& piece = pieces_.back();
        const uint16_t prm = u16(table, pcds + i * 8 + 6);
        if (prm & 1) {
            const size_t igrpprl = prm >> 1;
            if (igrpprl < prcs.size() && prcs[igrpprl].second) {
                piece.props = table.substr(prcs[igrpprl].first, prcs[igrpprl].second);
                piece.prm = prm;
            }
        } else {
            char sprm[3];
            if (const size_t n = word::prm0Grpprl(prm, fib.sprms, sprm)) {
                prm0At.resize(pieces_.size());
                prm0At.back() = {prm0s_.size(), n};
                prm0s_.insert(prm0s_.end(), sprm, sprm + n);
                piece.prm = prm;
            }
        }
    }
    for (size_t i = 0; i < prm0At.size(); ++i)
        if (prm0At[i].second) pieces_[i].props = std::string_view(prm0s_.data() + prm0At[i].first, prm0At[i].second);
}

// Word 6's sections (PlcfSed: their cps, then a SED each) with the outline
// lists of their numbered headings, from their properties (SEPX). Read
// before the text, whose chunk a read would overwrite.
class SectionOutlines {
public:
    SectionOutlines(DocReader::OleStream& word, const Fib& fib, const Limits& limits);
    // The section that holds cp: its index and its outline list (empty when it has none).
    std::pair<size_t, std::string_view> at(uint32_t cp) const;

private:
    std::vector<uint32_t> cps_;
    std::vector<std::string> outlines_;
};

SectionOutlines::SectionOutlines(DocReader::OleStream& word, const Fib& fib, const Limits& limits) {
    constexpr size_t kSed = 12;
    const std::string_view table = fib.table;
    const FcLcb& sed = fib.sed;
    const uint64_t wordSize = word.size();
    if (!fib.word6 || sed.lcb < 4 + 4 + kSed || uint64_t(sed.fc) + sed.lcb > table.size()) return;
    const size_t n = (sed.lcb - 4) / (4 + kSed);
    size_t budget = limits.maxMember;  // sections that share one large SEPX must not cost more
    for (size_t i = 0; i < n; ++i) {
        cps_.push_back(u32(table, sed.fc + i * 4));
        outlines_.emplace_back();
        const uint32_t fcSepx = u32(table, sed.fc + (n + 1) * 4 + i * kSed + 2);
        if (fcSepx == 0xFFFFFFFFu || uint64_t(fcSepx) + 2 > wordSize) continue;
        const size_t cb = std::min<uint64_t>(u16(word.copy(fcSepx, 2), 0), wordSize - fcSepx - 2);
        if (cb > budget) break;
        budget -= cb;
        const std::string sepx = word.copy(fcSepx + 2, cb);
        word::forEachSprm(
            sepx, 0, sepx.size(),
            [&](uint16_t sprm, size_t at, size_t len) {
                if (sprm == 0xD202)
                    outlines_.back() = std::string(word::countedOperand(sepx, at, len, fib.sprms));  // sprmSOlstAnm
            },
            fib.sprms);
    }
}

std::pair<size_t, std::string_view> SectionOutlines::at(uint32_t cp) const {
    if (cps_.empty()) return {0, {}};
    // The last section that starts at or before cp.
    const size_t section =
        size_t(std::max<std::ptrdiff_t>(0, std::upper_bound(cps_.begin(), cps_.end(), cp) - cps_.begin() - 1));
    return {section, outlines_[section]};
}

// What the properties of the runs at hand make of their characters.
struct Shown {
    bool rowEnd = false;   // the paragraph's mark ends a table row
    bool dropCap = false;  // the paragraph is a drop cap, the first letter of the next
    bool dropped = false;  // hidden, or a tracked deletion
    bool symbol = false;   // an inserted symbol, whose character is symbolChar (0: none)
    uint32_t symbolChar = 0;
    std::string_view symbolFont;            // a symbol font that the characters are typed in
    const uint32_t* upperHalf = nullptr;    // of 8-bit characters
    CodePageDecoder* doubleByte = nullptr;  // when they are in a double-byte code page
};

// The properties of the text: the runs of paragraph and character
// properties (FKPs) with the styles and fonts they name, and the code pages
// of 8-bit characters; what they make of the character at a file offset.
class Formatting {
public:
    Formatting(DocReader::OleStream& word, const Fib& fib);

    // The piece that the characters asked for next lie in: its properties
    // apply over their runs'.
    void setPiece(const Piece& piece) {
        if (piece.prm == piecePrm_) return;
        piecePrm_ = piece.prm;
        pieceProps_ = piece.props;
        shown_ = nullptr;
    }
    // The properties of the character at fc. Asked in file order within a
    // piece, mostly for the same runs as the last time.
    const Shown& at(uint64_t fc);
    // Up to where the properties last found may change (past that fc).
    uint64_t until() const { return std::min(paragraphs.until(), characters.until()); }

    // The characters of the upper half of 8-bit text in a code page, and in the document's.
    const uint32_t* upperHalfOf(int page);
    const uint32_t* documentHalf() const { return documentHalf_; }
    word::Sprms sprms() const { return sprms_; }

    DocReader::Runs paragraphs, characters;
    WordStyles styles;
    const std::vector<Font> fonts;

private:
    Shown shownBy(const DocReader::Runs::Run* para, const DocReader::Runs::Run* chars);

    const bool word6_;
    const word::Sprms sprms_;
    const int codePage_;
    const std::string_view paragraphBytes_, characterBytes_;
    // Word 97's 8-bit text is Windows-1252, Word 6's in the document's code page or its font's.
    std::map<int, std::array<uint32_t, 128>> upperHalves_;
    const uint32_t* documentHalf_;
    std::map<int, CodePageDecoder> doubleByteDecoders_;
    // The same properties come back run after run (each FKP page stores a
    // grpprl once for all its runs): the answers are kept by where their
    // grpprls lie, in a small table.
    struct Known {
        uint64_t key = UINT64_MAX;
        uint16_t prm = 0;
        Shown shown;
    };
    std::vector<Known> known_ = std::vector<Known>(256);
    const DocReader::Runs::Run* shownPara_ = nullptr;
    const DocReader::Runs::Run* shownChars_ = nullptr;
    const Shown* shown_ = nullptr;
    std::string_view pieceProps_;
    uint16_t piecePrm_ = 0;
};

Formatting::Formatting(DocReader::OleStream& word, const Fib& fib)
    : paragraphs(word, fib.table, fib.papxBte.fc, fib.papxBte.lcb, true, fib.word6, fib.papxPages),
      characters(word, fib.table, fib.chpxBte.fc, fib.chpxBte.lcb, false, fib.word6, fib.chpxPages),
      styles(fib.table, fib.stsh.fc, fib.stsh.lcb, fib.sprms),
      fonts(fontTable(fib.table, fib.ffn.fc, fib.ffn.lcb, fib.word6)),
      word6_(fib.word6),
      sprms_(fib.sprms),
      codePage_(fib.codePage),
      paragraphBytes_(paragraphs.bytes()),
      characterBytes_(characters.bytes()),
      documentHalf_(upperHalfOf(fib.codePage)) {}

const uint32_t* Formatting::upperHalfOf(int page) {
    auto [it, added] = upperHalves_.try_emplace(page);
    if (added) {
        CodePageDecoder decoder(page);
        for (unsigned b = 0x80; b <= 0xFF; ++b) {
            const char byte = char(b);
            it->second[b - 0x80] = decoder.character(&byte, 1);
        }
    }
    return it->second.data();
}

// What the sprms of a run, then of its piece, say of their paragraph (a table
// row's end, a drop cap) and of their characters (fonts, character style,
// an inserted symbol).
struct SprmsSay {
    Shown& shown;
    const std::vector<Font>& fonts;
    // The fonts of ASCII and of other characters (sprmCRgFtc0, sprmCRgFtc2); the latter decides.
    size_t asciiFont = SIZE_MAX, otherFont = SIZE_MAX;
    uint16_t characterStyle = 0;
    bool styled = false;

    // Inlined into each walk of sprms, so that the runs' costs no more than
    // it did before pieces had properties.
    [[gnu::always_inline]] void paragraph(std::string_view g, uint16_t sprm, size_t at) {
        if ((sprm == 0x2417 || sprm == 0x244C) && g[at])  // sprmPFTtp, sprmPFInnerTtp
            shown.rowEnd = true;
        else if (sprm == 0x442C && (g[at] & 0x07))  // sprmPDcs: dropped or in the margin
            shown.dropCap = true;
    }
    [[gnu::always_inline]] void character(std::string_view g, uint16_t sprm, size_t at, size_t n) {
        if (sprm == 0x4A4F) {
            asciiFont = u16(g, at);
        } else if (sprm == 0x4A51) {
            otherFont = u16(g, at);
        } else if (sprm == 0x4A30) {  // sprmCIstd: the character style
            characterStyle = u16(g, at);
            styled = true;
        } else if (sprm == 0x6A09 && n >= 3) {  // sprmCSymbol: font index, character code (Word 6: a byte)
            uint16_t ftc = u16(g, at);
            uint32_t code = n >= 4 ? u16(g, at + 2) : uint8_t(g[at + 2]);
            uint32_t c = SymbolFont::toUnicode(ftc < fonts.size() ? fonts[ftc].name : "", code);
            shown.symbol = true;
            shown.symbolChar = c >= 0x20 ? c : 0;
        }
    }
};

Shown Formatting::shownBy(const DocReader::Runs::Run* para, const DocReader::Runs::Run* chars) {
    Shown shown;
    shown.upperHalf = documentHalf_;
    const uint16_t istd = para ? para->istd : 0;
    const uint8_t paragraphStyle = styles.paragraph(istd);
    // The runs' sprms, then the piece's over them (none in most files).
    SprmsSay say{shown, fonts};
    const std::string_view piece = pieceProps_;
    if (para) {
        const std::string_view g = paragraphBytes_;
        word::forEachSprm(
            g, para->at, size_t(para->at) + para->len,
            [&](uint16_t sprm, size_t at, size_t) { say.paragraph(g, sprm, at); }, sprms_);
    }
    if (!piece.empty())
        word::forEachSprm(
            piece, 0, piece.size(), [&](uint16_t sprm, size_t at, size_t) { say.paragraph(piece, sprm, at); }, sprms_);
    if (chars) {
        const std::string_view g = characterBytes_;
        word::forEachSprm(
            g, chars->at, size_t(chars->at) + chars->len,
            [&](uint16_t sprm, size_t at, size_t n) { say.character(g, sprm, at, n); }, sprms_);
    }
    if (!piece.empty())
        word::forEachSprm(
            piece, 0, piece.size(), [&](uint16_t sprm, size_t at, size_t n) { say.character(piece, sprm, at, n); },
            sprms_);
    const size_t asciiFont = say.asciiFont, otherFont = say.otherFont;
    const uint16_t characterStyle = say.characterStyle;
    const uint8_t style = say.styled ? styles.character(characterStyle, paragraphStyle) : paragraphStyle;
    uint8_t value = style;
    if (chars)
        value =
            WordStyles::applyToggles(characterBytes_, chars->at, size_t(chars->at) + chars->len, value, style, sprms_);
    if (!piece.empty()) value = WordStyles::applyToggles(piece, 0, piece.size(), value, style, sprms_);
    size_t font = otherFont != SIZE_MAX ? otherFont : asciiFont;
    // Word 6's 8-bit text is in its font's character set; a run that names
    // no font has its styles'.
    if (word6_ && font == SIZE_MAX)
        font = characterStyle ? styles.characterFont(characterStyle, styles.paragraphFont(istd))
                              : styles.paragraphFont(istd);
    if (font < fonts.size() && SymbolFont::isSymbolFont(fonts[font].name)) shown.symbolFont = fonts[font].name;
    if (word6_) {
        int page = font < fonts.size() ? CodePageDecoder::codePageOfCharset(fonts[font].charset) : 0;
        if (!page) page = codePage_;
        shown.upperHalf = upperHalfOf(page);
        if (CodePageDecoder::isDoubleBytePage(page))
            shown.doubleByte = &doubleByteDecoders_.try_emplace(page, page).first->second;
    }
    shown.dropped = value & (WordStyles::Hidden | WordStyles::Deleted);
    return shown;
}

const Shown& Formatting::at(uint64_t fc) {
    const DocReader::Runs::Run* para = paragraphs.find(fc);
    const DocReader::Runs::Run* chars = characters.find(fc);
    if (shown_ && para == shownPara_ && chars == shownChars_) return *shown_;
    shownPara_ = para;
    shownChars_ = chars;
    uint64_t key = (para ? uint64_t(para->at) + 1 : 0) << 32 | (chars ? uint64_t(chars->at) + 1 : 0);
    Known& slot = known_[size_t(((key ^ piecePrm_) * 0x9E3779B97F4A7C15ull) >> 56)];
    if (slot.key != key || slot.prm != piecePrm_) slot = {key, piecePrm_, shownBy(para, chars)};
    shown_ = &slot.shown;
    return *shown_;
}

// A character that the walk writes as it is when its properties let it show.
bool ordinary(uint32_t c) { return printable(c) || (c >= 0x80 && (c < 0xD800 || c > 0xDFFF)); }

// The walk over the main text, piece by piece: each character with the
// properties it has, the labels of list paragraphs before their text.
class TextWalk {
public:
    TextWalk(DocReader::OleStream& word, const PieceTable& pieces, Formatting& formatting, WordLists& lists,
             TextWriter& out, bool word6)
        : word_(word),
          pieces_(pieces),
          formatting_(formatting),
          lists_(lists),
          listsPossible_(lists.any()),
          out_(out),
          mapper_(out),
          word6_(word6) {}
    void run();

private:
    const DocReader::Runs::Run* paragraphOf(uint64_t fc, size_t& markPiece);
    void startParagraph(uint64_t fc);
    void show(uint32_t c, const Shown& at, uint64_t fc, size_t width);
    void put(uint32_t unit, uint64_t fc, size_t width);
    size_t readChunk(const char* bytes, uint64_t fc, size_t count, size_t width, bool more);
    void readPiece(uint64_t fc, uint64_t count, size_t width);

    DocReader::OleStream& word_;
    const PieceTable& pieces_;
    Formatting& formatting_;
    WordLists& lists_;
    const bool listsPossible_;
    TextWriter& out_;
    DocReader::TextMapper mapper_;
    const bool word6_;
    size_t piece_ = 0;  // the piece being read
    bool paragraphStart_ = true;
    char run_[1024];
};

void TextWalk::run() {
    for (piece_ = 0; piece_ < pieces_.size(); ++piece_) {
        formatting_.setPiece(pieces_[piece_]);
        readPiece(pieces_[piece_].fc, pieces_[piece_].count, pieces_[piece_].width);
    }
    mapper_.finish();
}

// A paragraph's label goes before the first character of it that shows,
// made from the properties of its mark: the paragraph run (PAPX) that ends
// within a piece, from the piece being read on (a fast-saved paragraph may
// go on in a later piece), and that piece's own properties over the run's.
const DocReader::Runs::Run* TextWalk::paragraphOf(uint64_t fc, size_t& markPiece) {
    constexpr size_t kMaxPieces = 64;  // a paragraph seldom spans more; a crafted one must not cost more
    const DocReader::Runs& paragraphs = formatting_.paragraphs;
    const DocReader::Runs::Run* first = paragraphs.holding(fc);
    const DocReader::Runs::Run* run = first;
    markPiece = piece_;
    for (size_t q = piece_; run && q < pieces_.size() && q < piece_ + kMaxPieces;) {
        if (run->end <= pieces_[q].end()) {
            markPiece = q;
            return run;
        }
        if (++q < pieces_.size()) run = paragraphs.holding(pieces_[q].fc);
    }
    return first;
}

void TextWalk::startParagraph(uint64_t fc) {
    paragraphStart_ = false;
    if (!listsPossible_) return;
    size_t markPiece;
    const DocReader::Runs::Run* run = paragraphOf(fc, markPiece);
    WordListProps props = formatting_.styles.paragraphList(run ? run->istd : 0);
    if (run) props.apply(formatting_.paragraphs.bytes(), run->at, size_t(run->at) + run->len, formatting_.sprms());
    const std::string_view pieceProps = pieces_[markPiece].props;
    if (!pieceProps.empty()) props.apply(pieceProps, 0, pieceProps.size(), formatting_.sprms());
    const Piece& p = pieces_[piece_];
    const std::string label = lists_.paragraph(props, uint32_t(p.cp + (fc - p.fc) / p.width));
    if (!label.empty()) out_.text(label.data(), label.size());
}

// A character of the text with the properties it has.
void TextWalk::show(uint32_t c, const Shown& at, uint64_t fc, size_t width) {
    // Field and cell marks stay, so that fields and tables keep their shape.
    const bool mark = (c >= 0x13 && c <= 0x15) || c == 0x07;
    if (at.dropped && !mark) return;
    const bool instruction = mapper_.inInstruction();
    // Not before a page break, which would leave the label on a line of its own.
    if (paragraphStart_ && !at.dropped && !instruction && c != 0x0C && !(c == 0x07 && at.rowEnd)) startParagraph(fc);
    if (mark)
        mapper_.put(c, c == 0x07 && at.rowEnd);
    else if (!at.symbolFont.empty() && c >= 0xF020 && c <= 0xF0FF) {
        // Typed in a symbol font: the character it shows there, as for an inserted symbol.
        uint32_t symbol = SymbolFont::toUnicode(at.symbolFont, c);
        if (symbol >= 0x20) mapper_.put(symbol);
    } else if (!at.symbol || c < 0x20)
        mapper_.put(c, false, c == 0x0D && at.dropCap);
    else if (at.symbolChar)  // the symbol, never its placeholder
        mapper_.put(at.symbolChar);
    // Paragraphs end at their marks, at cell marks, and at a section's
    // mark (the last character of its paragraph), not at a page break.
    if (!instruction && (c == 0x07 || (c == 0x0D && !at.dropCap))) paragraphStart_ = true;
    if (!instruction && c == 0x0C) {
        const DocReader::Runs::Run* run = formatting_.paragraphs.holding(fc);
        if (run && run->end == fc + width) paragraphStart_ = true;
    }
}

// A character of the text, a byte of 8-bit text or a UTF-16 unit (width 1 or 2).
void TextWalk::put(uint32_t unit, uint64_t fc, size_t width) {
    const Shown& at = formatting_.at(fc);
    uint32_t c = unit;
    if (width == 1)  // Word 6's bytes in a symbol font are its codes
        c = word6_ && !at.symbolFont.empty() && unit >= 0x20 ? 0xF000 | unit : upperHalfOr(uint8_t(unit), at.upperHalf);
    show(c, at, fc, width);
}

// Most characters are ordinary, with the same properties as their
// neighbours: such a stretch, outside any field instruction, goes out as
// put() would write it character by character, but without asking for the
// properties of each, and printable ASCII in runs. The piece's bytes come a
// chunk at a time; how many were read is returned, which is fewer when a
// double-byte character starts at the last byte and more follow.
size_t TextWalk::readChunk(const char* bytes, uint64_t fc, size_t count, size_t width, bool more) {
    // A byte's upper half is a character of some code page: one that is ordinary in all of them.
    const uint32_t* upperHalf = formatting_.documentHalf();
    auto unitAt = [&](size_t k) -> uint32_t {
        return width == 1 ? upperHalfOr(uint8_t(bytes[k]), upperHalf)
                          : uint32_t(uint8_t(bytes[2 * k]) | uint8_t(bytes[2 * k + 1]) << 8);
    };
    size_t k = 0;
    while (k < count) {
        uint64_t at = fc + k * width;
        uint32_t c = width == 1 ? uint8_t(bytes[k]) : unitAt(k);
        if (ordinary(c) && mapper_.plain()) {
            const Shown& s = formatting_.at(at);
            upperHalf = s.upperHalf;
            if (!s.dropped && !s.symbol && s.symbolFont.empty() && !(s.doubleByte && c >= 0x80)) {
                // Up to where the properties just found may change (past at: at() saw to that).
                uint64_t span = formatting_.until() - at;
                size_t end = k + size_t(std::min<uint64_t>(count - k, std::max<uint64_t>(1, (span - 1) / width + 1)));
                // Printable ASCII in runs, other characters as UTF-8, a buffer at a time.
                size_t used = 0;
                while (k < end && used + 3 <= sizeof run_) {
                    size_t room = std::min(end - k, sizeof run_ - used), n;
                    if (width == 1) {
                        n = printableBytes(bytes + k, room);
                        std::memcpy(run_ + used, bytes + k, n);
                    } else {
                        n = narrowPrintable(bytes + 2 * k, room, run_ + used);
                    }
                    used += n;
                    k += n;
                    if (k == end || used + 3 > sizeof run_ || s.doubleByte) break;
                    c = unitAt(k);
                    if (printable(c) || !ordinary(c)) break;
                    used += utf8Bmp(c, run_ + used);
                    ++k;
                }
                if (paragraphStart_) startParagraph(at);
                out_.text(run_, used);
                continue;
            }
        }
        if (width == 1 && c >= 0x80) {
            const Shown& s = formatting_.at(at);
            if (s.doubleByte && s.doubleByte->isLeadByte(uint8_t(c))) {
                if (k + 1 < count) {
                    show(s.doubleByte->character(bytes + k, 2), s, at, 2);
                    k += 2;
                    continue;
                }
                if (more && k > 0) return k;  // the next chunk starts with it
            }
        }
        put(c, at, width);
        ++k;
    }
    return count;
}

void TextWalk::readPiece(uint64_t fc, uint64_t count, size_t width) {
    for (uint64_t k = 0; k < count;) {
        size_t n = size_t(std::min<uint64_t>(count - k, kChunk));
        uint64_t at = fc + k * width;
        k += readChunk(word_.bytes(at, n * width), at, n, width, k + n < count);
    }
}

}  // namespace

void DocReader::read(GsfInput* file, TextWriter& out) {
    GsfPtr<GsfInfile> ole = openContainer(file, &gsf_infile_msole_new, "damaged OLE2 container");
    const uint64_t fileSize = uint64_t(gsf_input_size(file));

    GsfPtr<GsfInput> wordInput(childNamed(ole.get(), "WordDocument"));
    if (!wordInput || gsf_input_size(wordInput.get()) == 0) {
        // An encrypted .docx is a ZIP package kept encrypted in an OLE2 file.
        if (hasStream(ole.get(), "EncryptedPackage") && hasStream(ole.get(), "EncryptionInfo"))
            throw ConvertError("an encrypted Office document");
        throw ConvertError("an OLE2 file that is not a Word document");
    }
    checkedSize(wordInput.get(), fileSize, limits_.maxMember);
    OleStream word(wordInput.get());
    const Fib fib = readFib(ole.get(), word, fileSize, limits_);
    const PieceTable pieces(fib, word.size());
    Formatting formatting(word, fib);
    const SectionOutlines sections(word, fib, limits_);

    WordLists::Sources listSources;
    listSources.table = fib.table;
    listSources.fcPlfLst = fib.lst.fc, listSources.lcbPlfLst = fib.lst.lcb;
    listSources.fcPlfLfo = fib.lfo.fc, listSources.lcbPlfLfo = fib.lfo.lcb;
    listSources.word6 = fib.word6;
    const std::vector<Font>& fonts = formatting.fonts;
    listSources.fontName = [&](uint16_t ftc) { return ftc < fonts.size() ? std::string_view(fonts[ftc].name) : ""; };
    listSources.char8 = [&](uint8_t b, uint16_t ftc) {
        int page = ftc < fonts.size() ? CodePageDecoder::codePageOfCharset(fonts[ftc].charset) : 0;
        return upperHalfOr(
            b, formatting.upperHalfOf(page && !CodePageDecoder::isDoubleBytePage(page) ? page : fib.codePage));
    };
    listSources.outlineAt = [&](uint32_t cp) { return sections.at(cp); };
    WordLists lists(std::move(listSources));

    // UTF-8 is seldom much longer than the characters; the estimate only spares copies.
    uint64_t chars = std::min<uint64_t>(fib.ccpText, word.size());
    out.expect(size_t(chars + chars / 8));
    TextWalk(word, pieces, formatting, lists, out, fib.word6).run();
}

}  // namespace textutil
