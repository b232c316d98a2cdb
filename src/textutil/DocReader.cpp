#include "DocReader.h"

#include "CodePageDecoder.h"
#include "GsfSupport.h"
#include "SymbolFont.h"
#include "WordBinary.h"
#include "WordStyles.h"

#include <gsf/gsf-infile-msole.h>

#include <algorithm>
#include <cstring>

namespace textutil {

namespace {

constexpr size_t kMaxFieldDepth = 1024;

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

// A whole stream, whose declared size is checked first: a stream cannot be
// larger than the file that holds it, so a bogus size never allocates much.
// libgsf hands out the bytes in place when the stream's blocks follow each
// other in the file (as writers lay them out), else its own copy; either
// lives as long as the stream object.
struct Stream {
    GsfPtr<GsfInput> in;
    std::string_view bytes;
};

Stream readStream(GsfInfile* ole, const char* name, size_t cap, size_t fileSize) {
    Stream s{GsfPtr<GsfInput>(childNamed(ole, name)), {}};
    if (!s.in) return s;
    gsf_off_t size = gsf_input_size(s.in.get());
    if (size < 0 || uint64_t(size) > fileSize) damaged();
    if (uint64_t(size) > cap) throw ConvertError("a document stream is larger than the 256 MiB limit");
    if (size > 0) {
        const guint8* p = gsf_input_read(s.in.get(), size_t(size), nullptr);
        if (!p) damaged();
        s.bytes = std::string_view(reinterpret_cast<const char*>(p), size_t(size));
    }
    return s;
}

}  // namespace

void DocReader::TextMapper::put(uint32_t c, bool rowMark) {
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
                fields_.push_back(1);
                ++instr_;
            } else {
                ++overflow_;
            }
            break;
        case 0x14:  // field separator: the result follows
            if (!overflow_ && !fields_.empty() && fields_.back()) {
                fields_.back() = 0;
                --instr_;
            }
            break;
        case 0x15:  // field end
            if (overflow_) {
                --overflow_;
            } else if (!fields_.empty()) {
                instr_ -= size_t(fields_.back());
                fields_.pop_back();
            }
            break;
        default:
            if (instr_) break;
            if (c == 0x07) {
                if (rowMark)
                    out_.rowEnd();
                else
                    out_.cellEnd();
            } else if (c == 0x0D) {
                out_.paragraphEnd();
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

void DocReader::TextMapper::finish() {
    if (highSurrogate_ && !instr_) out_.codePoint(0xFFFD);
    highSurrogate_ = 0;
}

namespace {

// The fonts' names in the font table (SttbfFfn), by font index; enough of
// each to tell a symbol font by its name.
std::vector<std::string> fontNames(std::string_view table, uint32_t fc, uint32_t lcb) {
    std::vector<std::string> names;
    if (lcb < 4 || uint64_t(fc) + lcb > table.size() || u16(table, fc) == 0xFFFF) return names;
    const size_t end = size_t(fc) + lcb, nameAt = 39;  // the FFN's fixed part comes first
    size_t count = u16(table, fc);
    size_t p = size_t(fc) + 4;
    for (size_t i = 0; i < count && p < end; ++i) {
        size_t ffn = p + 1;
        p = ffn + uint8_t(table[p]);
        if (p > end) break;
        std::string name;
        for (size_t k = ffn + nameAt; k + 1 < p && u16(table, k) != 0; k += 2)
            name.push_back(u16(table, k) < 0x80 ? char(u16(table, k)) : '?');
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

DocReader::Runs::Runs(std::string_view word, std::string_view table, uint32_t fcPlcf, uint32_t lcbPlcf, bool papx) {
    if (lcbPlcf < 12 || uint64_t(fcPlcf) + lcbPlcf > table.size() || (lcbPlcf - 4) % 8 != 0) return;
    size_t n = (lcbPlcf - 4) / 8;
    const size_t entry = papx ? 13 : 1;  // BxPap or a one-byte offset per run
    // Each page once: a damaged table that names one page many times must not multiply its runs.
    std::vector<bool> seen(word.size() / 512);
    for (size_t b = 0; b < n; ++b) {
        uint64_t page = uint64_t(u32(table, fcPlcf + (n + 1) * 4 + b * 4) & 0x3FFFFF) * 512;
        if (page + 512 > word.size() || seen[size_t(page / 512)]) continue;
        seen[size_t(page / 512)] = true;
        size_t fkp = size_t(page);
        size_t crun = uint8_t(word[fkp + 511]);
        if (crun == 0 || (crun + 1) * 4 + crun * entry > 511) continue;
        for (size_t r = 0; r < crun; ++r) {
            size_t at = size_t(uint8_t(word[fkp + (crun + 1) * 4 + r * entry])) * 2;
            if (at == 0 || at + 1 >= 511) continue;  // no properties
            size_t cb = uint8_t(word[fkp + at]);
            size_t start = fkp + at + 1;
            size_t len = cb;
            uint16_t istd = 0;
            if (papx) {
                // PapxInFkp: 2*cb-1 bytes, or a second count byte; the style index first.
                len = cb ? cb * 2 - 1 : size_t(uint8_t(word[start++])) * 2;
                if (len < 2 || start + 2 > fkp + 511) continue;
                istd = u16(word, start);
                start += 2;
                len -= 2;
            }
            if (start + len > fkp + 511) continue;
            runs_.push_back(
                {u32(word, fkp + r * 4), u32(word, fkp + (r + 1) * 4), uint32_t(start), uint16_t(len), istd});
        }
    }
    std::sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) { return a.start < b.start; });
}

const DocReader::Runs::Run* DocReader::Runs::find(uint64_t fc) {
    if (fc >= lo_ && fc < hi_) return found_;
    auto it = std::upper_bound(runs_.begin(), runs_.end(), fc, [](uint64_t v, const Run& r) { return v < r.start; });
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
    GsfPtr<GsfInfile> ole = openContainer(data, size, &gsf_infile_msole_new, "damaged OLE2 container");

    Stream wordStream = readStream(ole.get(), "WordDocument", limits_.maxMember, size);
    std::string_view word = wordStream.bytes;
    if (word.empty()) {
        // An encrypted .docx is a ZIP package kept encrypted in an OLE2 file.
        if (hasStream(ole.get(), "EncryptedPackage") && hasStream(ole.get(), "EncryptionInfo"))
            throw ConvertError("an encrypted Office document");
        throw ConvertError("an OLE2 file that is not a Word document");
    }
    // FibBase: identifier, version, flags.
    const char* word6 = "Word 6/95 documents are not supported";
    if (word.size() >= 2 && u16(word, 0) == 0xA5DC) throw ConvertError(word6);
    if (word.size() < 0x22 || u16(word, 0) != 0xA5EC) damaged();
    uint16_t nFib = u16(word, 2);
    uint16_t flags = u16(word, 0x0A);
    if (nFib >= 101 && nFib <= 104) throw ConvertError(word6);
    if (nFib < 0x00C0 && nFib != 0) throw ConvertError("a Word document older than Word 97");
    if (flags & 0x0100) throw ConvertError("an encrypted Word document");
    // The FIB's variable parts: fibRgW, fibRgLw, then fibRgFcLcb.
    size_t off = 0x20;
    uint16_t csw = u16(word, off);
    off += 2 + size_t(csw) * 2;
    if (off + 2 > word.size()) damaged();
    uint16_t cslw = u16(word, off);
    size_t rgLw = off + 2;
    off = rgLw + size_t(cslw) * 4;
    if (cslw < 4 || off + 2 > word.size()) damaged();
    uint32_t ccpText = u32(word, rgLw + 3 * 4);
    uint16_t cbRgFcLcb = u16(word, off);
    size_t rgFcLcb = off + 2;
    // fcClx / lcbClx, fcPlcfBteChpx / lcbPlcfBteChpx, fcPlcfBtePapx / lcbPlcfBtePapx,
    // fcStshf / lcbStshf (styles), fcSttbfFfn / lcbSttbfFfn (fonts)
    const size_t clxIndex = 33, chpxIndex = 12, papxIndex = 13, stshIndex = 1, ffnIndex = 15;
    if (cbRgFcLcb <= clxIndex || rgFcLcb + (clxIndex + 1) * 8 > word.size()) damaged();
    uint32_t fcClx = u32(word, rgFcLcb + clxIndex * 8);
    uint32_t lcbClx = u32(word, rgFcLcb + clxIndex * 8 + 4);
    auto fcLcb = [&](size_t index, size_t half) { return u32(word, rgFcLcb + index * 8 + half * 4); };

    Stream tableStream = readStream(ole.get(), (flags & 0x0200) ? "1Table" : "0Table", limits_.maxMember, size);
    std::string_view table = tableStream.bytes;
    if (lcbClx == 0 || uint64_t(fcClx) + lcbClx > table.size()) damaged();
    // Clx: any number of Prc (0x01, cb, grpprl), then the Pcdt (0x02, lcb, PlcPcd).
    size_t p = fcClx;
    size_t clxEnd = size_t(fcClx) + lcbClx;
    while (p < clxEnd && uint8_t(table[p]) == 0x01) {
        if (p + 3 > clxEnd) damaged();
        p += 3 + u16(table, p + 1);
    }
    if (p + 5 > clxEnd || uint8_t(table[p]) != 0x02) damaged();
    uint32_t lcb = u32(table, p + 1);
    size_t plc = p + 5;
    if (lcb < 4 || uint64_t(plc) + lcb > clxEnd || (lcb - 4) % 12 != 0) damaged();
    size_t pieces = (lcb - 4) / 12;
    size_t pcds = plc + (pieces + 1) * 4;

    CodePageDecoder ansi(1252);
    std::string scratch;
    TextMapper mapper(out);
    Runs paragraphs(word, table, fcLcb(papxIndex, 0), fcLcb(papxIndex, 1), true);
    Runs characters(word, table, fcLcb(chpxIndex, 0), fcLcb(chpxIndex, 1), false);
    WordStyles styles(table, fcLcb(stshIndex, 0), fcLcb(stshIndex, 1));
    const std::vector<std::string> fonts = fontNames(table, fcLcb(ffnIndex, 0), fcLcb(ffnIndex, 1));
    // What the properties of the runs at hand make of their characters.
    struct Shown {
        bool rowEnd = false;   // the paragraph's mark ends a table row
        bool dropped = false;  // hidden, or a tracked deletion
        bool symbol = false;   // an inserted symbol, whose character is symbolChar (0: none)
        uint32_t symbolChar = 0;
    } shown;
    const Runs::Run* shownPara = nullptr;
    const Runs::Run* shownChars = nullptr;
    bool shownKnown = false;
    auto shownAt = [&](uint64_t fc) -> const Shown& {
        const Runs::Run* para = paragraphs.find(fc);
        const Runs::Run* chars = characters.find(fc);
        if (shownKnown && para == shownPara && chars == shownChars) return shown;
        shownKnown = true;
        shownPara = para;
        shownChars = chars;
        shown = Shown();
        uint8_t style = styles.paragraph(para ? para->istd : 0);
        if (para)
            word::forEachSprm(word, para->at, size_t(para->at) + para->len, [&](uint16_t sprm, size_t at, size_t) {
                if ((sprm == 0x2417 || sprm == 0x244C) && word[at])  // sprmPFTtp, sprmPFInnerTtp
                    shown.rowEnd = true;
            });
        uint8_t value = style;
        if (chars) {
            size_t from = chars->at, to = from + chars->len;
            word::forEachSprm(word, from, to, [&](uint16_t sprm, size_t at, size_t) {
                if (sprm == 0x4A30) {  // sprmCIstd: the character style
                    style = styles.character(u16(word, at), style);
                } else if (sprm == 0x6A09) {  // sprmCSymbol: font index, character code
                    uint16_t ftc = u16(word, at);
                    uint32_t c = SymbolFont::toUnicode(ftc < fonts.size() ? fonts[ftc] : "", u16(word, at + 2));
                    shown.symbol = true;
                    shown.symbolChar = c >= 0x20 ? c : 0;
                }
            });
            value = WordStyles::applyToggles(word, from, to, style, style);
        }
        shown.dropped = value & (WordStyles::Hidden | WordStyles::Deleted);
        return shown;
    };
    auto put = [&](uint32_t c, uint64_t fc) {
        const Shown& at = shownAt(fc);
        // Field and cell marks stay, so that fields and tables keep their shape.
        if ((c >= 0x13 && c <= 0x15) || c == 0x07)
            mapper.put(c, c == 0x07 && at.rowEnd);
        else if (at.dropped)
            return;
        else if (!at.symbol || c < 0x20)
            mapper.put(c);
        else if (at.symbolChar)  // the symbol, never its placeholder
            mapper.put(at.symbolChar);
    };

    // Most characters are printable ASCII with the same properties as their
    // neighbours: such a run, outside any field instruction, goes out in one
    // piece, as put() would write it character by character.
    char run[1024];
    auto readPiece = [&](uint64_t fc, uint64_t count, size_t width) {
        auto unitAt = [&](uint64_t at) -> uint32_t {
            return width == 1 ? uint8_t(word[size_t(at)]) : u16(word, size_t(at));
        };
        uint64_t k = 0;
        while (k < count) {
            uint64_t at = fc + k * width;
            uint32_t c = unitAt(at);
            if (c >= 0x20 && c < 0x80 && mapper.plain()) {
                const Shown& s = shownAt(at);
                if (!s.dropped && !s.symbol) {
                    uint64_t end = std::min<uint64_t>(count, k + sizeof run);
                    // Where the properties just found may change.
                    uint64_t kept = std::min(paragraphs.until(), characters.until());
                    size_t n = 0;
                    do {
                        run[n++] = char(c);
                        ++k;
                        at += width;
                    } while (k < end && at < kept && (c = unitAt(at)) >= 0x20 && c < 0x80);
                    out.text(run, n);
                    continue;
                }
            }
            if (width == 1 && c >= 0x80) {
                uint8_t b = uint8_t(c);
                scratch.clear();
                ansi.decode(reinterpret_cast<const char*>(&b), 1, scratch);
                // Back to a code point: the mapper works on characters.
                const auto* u = reinterpret_cast<const uint8_t*>(scratch.data());
                c = scratch.size() == 2 ? uint32_t((u[0] & 0x1F) << 6 | (u[1] & 0x3F))
                                        : uint32_t((u[0] & 0x0F) << 12 | (u[1] & 0x3F) << 6 | (u[2] & 0x3F));
            }
            put(c, at);
            ++k;
        }
    };

    // UTF-8 is seldom much longer than the characters; the estimate only spares copies.
    uint64_t chars = std::min<uint64_t>(ccpText, word.size());
    out.expect(size_t(chars + chars / 8));
    for (size_t i = 0; i < pieces; ++i) {
        uint32_t cpStart = u32(table, plc + i * 4);
        uint32_t cpEnd = u32(table, plc + (i + 1) * 4);
        if (cpStart >= ccpText) break;
        if (cpEnd > ccpText) cpEnd = ccpText;
        if (cpEnd <= cpStart) continue;
        uint32_t fcRaw = u32(table, pcds + i * 8 + 2);
        bool compressed = fcRaw & 0x40000000u;
        uint64_t fc = fcRaw & 0x3FFFFFFFu;
        uint64_t count = cpEnd - cpStart;
        if (compressed) {
            fc /= 2;
            if (fc + count > word.size()) damaged();
            readPiece(fc, count, 1);
        } else {
            if (fc + count * 2 > word.size()) damaged();
            readPiece(fc, count, 2);
        }
    }
    mapper.finish();
}

}  // namespace textutil
