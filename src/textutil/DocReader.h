#pragma once

#include "ConvertError.h"
#include "TextWriter.h"

#include <gsf/gsf.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace textutil {

// Word binary document: the OLE2 container through libgsf, then the FIB and
// the piece table give the main document text. Word 97-2003 keeps its tables
// in a table stream of their own and the text as cp1252 or UTF-16; Word 6/95
// keeps them in the WordDocument stream, the text 8-bit in the code page that
// the document's language or each run's font gives (or, in a Word 95 file
// with extended characters, UTF-16 but for pieces marked 8-bit), in one
// stretch unless the file was fast-saved. A fast save may leave properties
// in the piece table too, which apply over those of the pieces' runs.
class DocReader {
public:
    explicit DocReader(const Limits& limits) : limits_(limits) {}
    void read(const char* data, size_t size, TextWriter& out);
    // The container read piece by piece from any input (a file): the text,
    // often most of the file, passes through a small buffer once.
    void read(GsfInput* file, TextWriter& out);

    // A stream of the container, read where it is needed. libgsf copies a
    // whole stream whose blocks are scattered in the file (as office suites
    // write them) when asked for it at once, so the WordDocument stream, most
    // of the file, is never asked for at once.
    class OleStream {
    public:
        explicit OleStream(GsfInput* in) : in_(in), size_(uint64_t(gsf_input_size(in))) {}
        uint64_t size() const { return size_; }
        // n bytes at offset, valid until the next read; a damaged document when they are not there.
        const char* bytes(uint64_t offset, size_t n);
        std::string copy(uint64_t offset, size_t n) { return std::string(bytes(offset, n), n); }

    private:
        GsfInput* in_;
        uint64_t size_;
    };

    // Maps the characters of the main text (as UTF-16 units) to the output:
    // paragraph, cell and row marks, breaks, and field codes dropped, but for
    // the text that an EQ field without a result shows (a phonetic guide's base).
    class TextMapper {
    public:
        explicit TextMapper(TextWriter& out) : out_(out) {}
        // rowMark: for 0x07, whether its paragraph ends a table row (else it
        // ends a cell); joins: for 0x0D, whether its paragraph runs on into
        // the next (a drop cap's letter).
        void put(uint32_t c, bool rowMark = false, bool joins = false);
        void finish();
        // Whether put() writes printable ASCII as it is now: no field
        // instruction open, no surrogate waiting for its pair.
        bool plain() const { return !instr_ && !highSurrogate_; }
        // Whether a field's instruction is open, whose characters are no text.
        bool inInstruction() const { return instr_ != 0; }

    private:
        struct Field {
            bool instruction = true;  // in its instruction part
            bool eq = true;           // the instruction may be an EQ field's, and is kept in code
            std::string code;
            size_t resultAt = 0;  // the output's size where its result began
        };
        void instructionChar(uint32_t c);
        void fieldEnd();

        TextWriter& out_;
        std::vector<Field> fields_;
        size_t instr_ = 0;
        size_t overflow_ = 0;
        uint32_t highSurrogate_ = 0;
        uint32_t instrHighSurrogate_ = 0;
        bool joined_ = false;  // the last paragraph mark ran on into what follows
    };

    // The runs of a bin table of FKP pages: file offsets [start, end) and
    // where the run's properties (a grpprl) lie in bytes(), the pages read;
    // for paragraphs (papx), with the paragraph's style. Word 6's bin tables
    // have two-byte page numbers, and may list fewer pages than its FIB
    // counts (pages): the rest follow the last one listed.
    class Runs {
    public:
        struct Run {
            uint64_t start, end;
            uint32_t at;
            uint16_t len;
            uint16_t istd;
        };
        Runs(OleStream& word, std::string_view table, uint32_t fcPlcf, uint32_t lcbPlcf, bool papx, bool word6 = false,
             size_t pages = 0);
        std::string_view bytes() const { return pages_; }
        // The run that holds fc, or null. Queries come in file order, so the
        // answer is kept for its whole interval.
        const Run* find(uint64_t fc);
        // The end of the stretch for which the last answer holds.
        uint64_t until() const { return hi_; }
        // The run that holds fc, or null, asked out of order: find()'s
        // answers stay as they are.
        const Run* holding(uint64_t fc) const;

    private:
        std::string pages_;
        std::vector<Run> runs_;
        uint64_t lo_ = 1, hi_ = 0;
        const Run* found_ = nullptr;
        size_t next_ = 0;  // where the last search ended
    };

private:
    Limits limits_;
};

}  // namespace textutil
