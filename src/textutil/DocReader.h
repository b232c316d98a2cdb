#pragma once

#include "ConvertError.h"
#include "TextWriter.h"

#include <string>
#include <string_view>
#include <cstdint>
#include <utility>
#include <vector>

namespace textutil {

// Word 97-2003 binary document: the OLE2 container through libgsf, then the
// FIB and the piece table in the table stream give the main document text.
class DocReader {
public:
    explicit DocReader(const Limits& limits) : limits_(limits) {}
    void read(const char* data, size_t size, TextWriter& out);

    // Maps the characters of the main text (as UTF-16 units) to the output:
    // paragraph, cell and row marks, breaks, and field codes dropped.
    class TextMapper {
    public:
        explicit TextMapper(TextWriter& out) : out_(out) {}
        // rowMark: for 0x07, whether its paragraph ends a table row (else it ends a cell).
        void put(uint32_t c, bool rowMark = false);
        void finish();
        // Whether put() writes printable ASCII as it is now: no field
        // instruction open, no surrogate waiting for its pair.
        bool plain() const { return !instr_ && !highSurrogate_; }

    private:
        TextWriter& out_;
        std::string fields_; // per open field: 1 while in its instruction part
        size_t instr_ = 0;
        size_t overflow_ = 0;
        uint32_t highSurrogate_ = 0;
    };

    // File offsets [start, end) whose paragraph (papx) or character properties
    // hold a modifier that `wanted` picks, from a bin table of FKP pages.
    class Ranges {
    public:
        using Wanted = bool (*)(uint16_t sprm, uint8_t operand);
        Ranges(std::string_view word, std::string_view table, uint32_t fcPlcf, uint32_t lcbPlcf, bool papx,
               Wanted wanted);
        // Queries come in file order, so the answer is kept for its whole interval.
        bool contains(uint64_t fc);
        // The end of the stretch for which the last answer holds.
        uint64_t until() const { return hi_; }

    private:
        std::vector<std::pair<uint64_t, uint64_t>> ranges_;
        uint64_t lo_ = 1, hi_ = 0;
        bool inside_ = false;
    };

private:
    Limits limits_;
};

} // namespace textutil
