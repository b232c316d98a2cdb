#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Little-endian fields and property modifiers (sprms) of Word 97 binary files;
// callers check that the bytes are there.
namespace textutil::word {

inline uint16_t u16(std::string_view s, size_t off) { return uint16_t(uint8_t(s[off]) | uint8_t(s[off + 1]) << 8); }
inline uint32_t u32(std::string_view s, size_t off) { return uint32_t(u16(s, off)) | uint32_t(u16(s, off + 2)) << 16; }

// Operand size of the sprm at g[i], or 0 when it runs off the end.
inline size_t sprmSize(std::string_view g, size_t i, size_t end) {
    uint16_t sprm = u16(g, i);
    size_t at = i + 2;
    switch (sprm >> 13) {
        case 0:
        case 1:
            return 1;
        case 2:
        case 4:
        case 5:
            return 2;
        case 3:
            return 4;
        case 7:
            return 3;
        default:
            if (sprm == 0xD608 || sprm == 0xD606)  // table definitions: a 2-byte length
                return at + 2 <= end ? size_t(u16(g, at)) + 1 : 0;
            return at < end ? size_t(uint8_t(g[at])) + 1 : 0;
    }
}

// Calls f(sprm, operandOffset, operandSize) for each whole sprm of g[i, end).
template <class F>
void forEachSprm(std::string_view g, size_t i, size_t end, F f) {
    while (i + 2 <= end) {
        uint16_t sprm = u16(g, i);
        size_t n = sprmSize(g, i, end);
        if (n == 0 || i + 2 + n > end) return;
        f(sprm, i + 2, n);
        i += 2 + n;
    }
}

}  // namespace textutil::word
