#pragma once

#include "ConvertError.h"

#include <cstdint>
#include <string>

namespace textutil {

// Collects the output text by one rule for every format: a paragraph ends with
// "\n", a table row is its cells joined by tabs and ended by "\n".
// Paragraph ends and cell separators are held back until more text follows, so
// the last paragraph of a cell ends at the cell's tab instead of breaking the row.
class TextWriter {
public:
    explicit TextWriter(size_t cap) : cap_(cap) {}

    void text(const char* p, size_t n) {
        flush();
        reserveFor(n);
        out_.append(p, n);
    }
    void text(char c) {
        flush();
        reserveFor(1);
        out_.push_back(c);
    }
    void repeat(size_t n, char c) {
        flush();
        reserveFor(n);
        out_.append(n, c);
    }
    void codePoint(uint32_t cp);
    void lineBreak() { text('\n'); }
    void paragraphEnd() {
        flush();
        pendingPara_ = true;
    }
    // Ends the current line when it holds text: page and section breaks, and
    // a document that stops without its last paragraph mark. A break on a line
    // of its own adds no empty line.
    void endLine() {
        if (!pendingPara_ && !pendingCell_ && !out_.empty() && out_.back() != '\n') paragraphEnd();
    }
    void rowStart();
    void cellEnd();
    void rowEnd();
    bool inRow() const { return inRow_; }
    // A cell has ended and nothing has followed it yet.
    bool cellPending() const { return pendingCell_; }
    // Where the next text goes (held-back paragraph and cell ends are written
    // first), for an insert() once later text has told what belongs there.
    size_t mark() {
        flush();
        return out_.size();
    }
    // n copies of c at a mark() taken since the last paragraph ended.
    void insert(size_t at, size_t n, char c);
    // Room for about n bytes of text, to spare the copies of a growing string.
    void expect(size_t n);
    size_t size() const { return out_.size(); }

    std::string finish();

private:
    void flush() {
        if (pendingPara_ || pendingCell_) flushPending();
    }
    void flushPending();
    void reserveFor(size_t n) {
        // Checked before appending so that a huge repeat count never allocates.
        // Up to ready_ the room is there and its pages are fetched.
        if (n > ready_ - out_.size()) makeRoom(n);
    }
    void makeRoom(size_t n);
    void grow(size_t capacity);

    std::string out_;
    size_t cap_;
    size_t ready_ = 0;  // never beyond cap_ nor out_'s capacity
    bool pendingPara_ = false;
    bool pendingCell_ = false;
    bool inRow_ = false;
};

// Appends a code point as UTF-8; surrogates and out-of-range values become U+FFFD.
void appendUtf8(std::string& out, uint32_t cp);

}  // namespace textutil
