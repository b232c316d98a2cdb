#pragma once

#include "TextWriter.h"

namespace textutil {

// Text that matched no document format: UTF-8 (or UTF-16 with a byte-order
// mark), else Windows-1252. Line endings become "\n".
class PlainTextReader {
public:
    // False when the bytes do not look like text (a NUL byte without a UTF-16 mark).
    static bool looksLikeText(const char* data, size_t size);
    static void read(const char* data, size_t size, TextWriter& out);
};

}  // namespace textutil
