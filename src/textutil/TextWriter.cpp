/*
 * Implements TextWriter's growth under a byte cap and its held-back line ends. Every append first
 * calls reserveFor, which reaches makeRoom only when the bytes up to ready_ run short. makeRoom
 * throws past cap_, grows the string and prefetches its pages. Paragraph and cell ends stay
 * pending flags until flush() writes them, so later calls decide what they become.
 */
#include "TextWriter.h"

#include "PageMemory.h"

#include <algorithm>

namespace textutil {

void appendUtf8(std::string& out, uint32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

void TextWriter::makeRoom(size_t n) {
    // Compared as a difference, since size() + n could wrap for a huge n.
    if (n > cap_ - out_.size()) throw ConvertError("the text is larger than the 256 MiB limit");
    size_t need = out_.size() + n;
    // Doubling, at least 4096, never past cap_. With capacity 1000, size 900 and n 200, need is
    // 1100 and the new capacity is 4096.
    if (need > out_.capacity()) grow(std::max(need, std::min(cap_, std::max(out_.capacity() * 2, size_t(4096)))));
    // The pages for the next stretch, in one call rather than a fault each.
    size_t upto = std::min(out_.capacity(), need + (size_t(2) << 20));
    PageMemory::populate(out_.data() + ready_, upto - ready_);
    ready_ = std::min(upto, cap_);
}

void TextWriter::grow(size_t capacity) {
    out_.reserve(capacity);
    PageMemory::adviseHugePages(out_.data(), out_.capacity());
    // reserve may move the text to new memory, whose pages are not yet fetched.
    ready_ = out_.size();
}

void TextWriter::expect(size_t n) {
    if (n > cap_) n = cap_;
    if (n > out_.capacity()) grow(n);
}

void TextWriter::codePoint(uint32_t cp) {
    flush();
    reserveFor(4);
    appendUtf8(out_, cp);
}

void TextWriter::insert(size_t at, size_t n, char c) {
    if (at > out_.size()) return;
    reserveFor(n);
    out_.insert(at, n, c);
}

void TextWriter::flushPending() {
    reserveFor(2);
    if (pendingPara_) out_.push_back('\n');
    if (pendingCell_) out_.push_back('\t');
    pendingPara_ = pendingCell_ = false;
}

void TextWriter::rowStart() {
    if (inRow_) return;
    flush();
    inRow_ = true;
}

void TextWriter::cellEnd() {
    if (!inRow_) rowStart();
    // The paragraph's held-back end becomes the cell's tab, not a line break inside the row.
    pendingPara_ = false;
    flush();
    pendingCell_ = true;
}

void TextWriter::rowEnd() {
    if (!inRow_) return;
    // A held-back tab of the last cell is dropped, so the row ends with "\n" alone.
    pendingPara_ = pendingCell_ = false;
    reserveFor(1);
    out_.push_back('\n');
    inRow_ = false;
}

std::string TextWriter::finish() {
    if (pendingPara_ || pendingCell_) {
        reserveFor(1);
        out_.push_back('\n');
    }
    pendingPara_ = pendingCell_ = false;
    inRow_ = false;
    return std::move(out_);
}

}  // namespace textutil
