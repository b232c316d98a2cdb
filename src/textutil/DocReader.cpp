#include "DocReader.h"

#include "CodePageDecoder.h"
#include "GsfSupport.h"

#include <gsf/gsf-infile-msole.h>

#include <cstring>

namespace textutil {

namespace {

constexpr size_t kMaxFieldDepth = 1024;

uint16_t u16(const std::string& s, size_t off) { return uint16_t(uint8_t(s[off]) | uint8_t(s[off + 1]) << 8); }
uint32_t u32(const std::string& s, size_t off) { return uint32_t(u16(s, off)) | uint32_t(u16(s, off + 2)) << 16; }

std::string readStream(GsfInfile* ole, const char* name, size_t cap)
{
    GsfPtr<GsfInput> in(gsf_infile_child_by_name(ole, name));
    if (!in)
        return {};
    gsf_off_t size = gsf_input_size(in.get());
    if (size < 0 || uint64_t(size) > cap)
        throw ConvertError("a document stream is larger than the 256 MiB limit");
    std::string bytes(size_t(size), '\0');
    if (size > 0 && !gsf_input_read(in.get(), size_t(size), reinterpret_cast<guint8*>(&bytes[0])))
        throw ConvertError("damaged Word document");
    return bytes;
}

[[noreturn]] void damaged() { throw ConvertError("damaged Word document"); }

} // namespace

void DocReader::TextMapper::put(uint32_t c)
{
    if (highSurrogate_) {
        uint32_t high = highSurrogate_;
        highSurrogate_ = 0;
        if (c >= 0xDC00 && c <= 0xDFFF) {
            if (!instr_)
                out_.codePoint(0x10000 + ((high - 0xD800) << 10) + (c - 0xDC00));
            return;
        }
        if (!instr_)
            out_.codePoint(0xFFFD);
    }
    bool cellMark = false;
    switch (c) {
    case 0x13: // field begin: the instruction follows
        if (fields_.size() < kMaxFieldDepth) {
            fields_.push_back(1);
            ++instr_;
        } else {
            ++overflow_;
        }
        break;
    case 0x14: // field separator: the result follows
        if (!overflow_ && !fields_.empty() && fields_.back()) {
            fields_.back() = 0;
            --instr_;
        }
        break;
    case 0x15: // field end
        if (overflow_) {
            --overflow_;
        } else if (!fields_.empty()) {
            instr_ -= size_t(fields_.back());
            fields_.pop_back();
        }
        break;
    default:
        if (instr_)
            break;
        if (c == 0x07) {
            // A cell mark; two in a row are the last cell's mark and the row's end mark.
            if (lastWasCellMark_)
                out_.rowEnd();
            else
                out_.cellEnd();
            cellMark = !lastWasCellMark_;
        } else if (c == 0x0D || c == 0x0C) {
            out_.paragraphEnd(); // paragraph mark; page and section breaks end one too
        } else if (c == 0x0B) {
            out_.lineBreak();
        } else if (c == 0x09) {
            out_.text('\t');
        } else if (c == 0x1E) {
            out_.codePoint(0x2011); // non-breaking hyphen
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
    lastWasCellMark_ = cellMark;
}

void DocReader::TextMapper::finish()
{
    if (highSurrogate_ && !instr_)
        out_.codePoint(0xFFFD);
    highSurrogate_ = 0;
}

void DocReader::read(const char* data, size_t size, TextWriter& out)
{
    GsfPtr<GsfInfile> ole = openContainer(data, size, &gsf_infile_msole_new, "damaged OLE2 container");

    std::string word = readStream(ole.get(), "WordDocument", limits_.maxMember);
    if (word.empty())
        throw ConvertError("an OLE2 file that is not a Word document");
    // FibBase: identifier, version, flags.
    if (word.size() < 0x22 || u16(word, 0) != 0xA5EC)
        damaged();
    uint16_t nFib = u16(word, 2);
    uint16_t flags = u16(word, 0x0A);
    if (nFib < 0x00C0 && nFib != 0)
        throw ConvertError("a Word document older than Word 97");
    if (flags & 0x0100)
        throw ConvertError("an encrypted Word document");
    // The FIB's variable parts: fibRgW, fibRgLw, then fibRgFcLcb.
    size_t off = 0x20;
    uint16_t csw = u16(word, off);
    off += 2 + size_t(csw) * 2;
    if (off + 2 > word.size())
        damaged();
    uint16_t cslw = u16(word, off);
    size_t rgLw = off + 2;
    off = rgLw + size_t(cslw) * 4;
    if (cslw < 4 || off + 2 > word.size())
        damaged();
    uint32_t ccpText = u32(word, rgLw + 3 * 4);
    uint16_t cbRgFcLcb = u16(word, off);
    size_t rgFcLcb = off + 2;
    const size_t clxIndex = 33; // fcClx / lcbClx
    if (cbRgFcLcb <= clxIndex || rgFcLcb + (clxIndex + 1) * 8 > word.size())
        damaged();
    uint32_t fcClx = u32(word, rgFcLcb + clxIndex * 8);
    uint32_t lcbClx = u32(word, rgFcLcb + clxIndex * 8 + 4);

    std::string table = readStream(ole.get(), (flags & 0x0200) ? "1Table" : "0Table", limits_.maxMember);
    if (lcbClx == 0 || uint64_t(fcClx) + lcbClx > table.size())
        damaged();
    // Clx: any number of Prc (0x01, cb, grpprl), then the Pcdt (0x02, lcb, PlcPcd).
    size_t p = fcClx;
    size_t clxEnd = size_t(fcClx) + lcbClx;
    while (p < clxEnd && uint8_t(table[p]) == 0x01) {
        if (p + 3 > clxEnd)
            damaged();
        p += 3 + u16(table, p + 1);
    }
    if (p + 5 > clxEnd || uint8_t(table[p]) != 0x02)
        damaged();
    uint32_t lcb = u32(table, p + 1);
    size_t plc = p + 5;
    if (lcb < 4 || uint64_t(plc) + lcb > clxEnd || (lcb - 4) % 12 != 0)
        damaged();
    size_t pieces = (lcb - 4) / 12;
    size_t pcds = plc + (pieces + 1) * 4;

    CodePageDecoder ansi(1252);
    std::string scratch;
    TextMapper mapper(out);
    for (size_t i = 0; i < pieces; ++i) {
        uint32_t cpStart = u32(table, plc + i * 4);
        uint32_t cpEnd = u32(table, plc + (i + 1) * 4);
        if (cpStart >= ccpText)
            break;
        if (cpEnd > ccpText)
            cpEnd = ccpText;
        if (cpEnd <= cpStart)
            continue;
        uint32_t fcRaw = u32(table, pcds + i * 8 + 2);
        bool compressed = fcRaw & 0x40000000u;
        uint64_t fc = fcRaw & 0x3FFFFFFFu;
        uint64_t count = cpEnd - cpStart;
        if (compressed) {
            fc /= 2;
            if (fc + count > word.size())
                damaged();
            for (uint64_t k = 0; k < count; ++k) {
                uint8_t b = uint8_t(word[size_t(fc + k)]);
                if (b < 0x80) {
                    mapper.put(b);
                } else {
                    scratch.clear();
                    ansi.decode(reinterpret_cast<const char*>(&b), 1, scratch);
                    // Back to a code point: the mapper works on characters.
                    const auto* u = reinterpret_cast<const uint8_t*>(scratch.data());
                    uint32_t cp = scratch.size() == 2 ? uint32_t((u[0] & 0x1F) << 6 | (u[1] & 0x3F))
                                                      : uint32_t((u[0] & 0x0F) << 12 | (u[1] & 0x3F) << 6 | (u[2] & 0x3F));
                    mapper.put(cp);
                }
            }
        } else {
            if (fc + count * 2 > word.size())
                damaged();
            for (uint64_t k = 0; k < count; ++k)
                mapper.put(u16(word, size_t(fc + k * 2)));
        }
    }
    mapper.finish();
}

} // namespace textutil
