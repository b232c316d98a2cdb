#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Little-endian fields and property modifiers (sprms) of Word binary files;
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

// The sprms of a file: Word 97's, or the one-byte sprms of Word 6 and Word 95.
enum class Sprms : uint8_t { Word97, Word6 };

// Word 6/95 sprms by number: the operand's size, and the Word 97 sprm that
// stands for it where the readers look for it (else 0).
struct Word6Sprms {
    static constexpr uint8_t kUnknown = 0xFF;   // the walk cannot go past it
    static constexpr uint8_t kCounted = 0xFE;   // a length byte, then that many bytes
    static constexpr uint8_t kCounted2 = 0xFD;  // a two-byte length (table definitions)
    uint8_t size[256] = {};
    uint16_t word97[256] = {};

    constexpr Word6Sprms() {
        for (auto& n : size) n = kUnknown;
        auto set = [this](int from, int to, uint8_t n) {
            for (int s = from; s <= to; ++s) size[s] = n;
        };
        // Paragraphs
        set(2, 2, 2), set(3, 3, kCounted), set(4, 11, 1), set(12, 12, kCounted), set(13, 14, 1);
        set(15, 15, kCounted), set(16, 19, 2), set(20, 20, 4), set(21, 22, 2), set(23, 23, kCounted);
        set(24, 25, 1), set(26, 28, 2), set(29, 29, 1), set(30, 36, 2), set(37, 37, 1), set(38, 43, 2);
        set(44, 44, 1), set(45, 49, 2), set(50, 51, 1), set(52, 52, kCounted), set(53, 58, 1), set(59, 60, 2);
        set(61, 61, 1);
        // Characters
        set(65, 67, 1), set(68, 68, kCounted), set(69, 69, 2), set(70, 70, 4), set(71, 71, 1), set(72, 72, 2);
        set(73, 73, 3), set(74, 74, kCounted), set(75, 75, 1), set(77, 77, 1), set(80, 80, 2);
        set(81, 81, kCounted), set(82, 83, 0), set(85, 92, 1), set(93, 93, 2), set(94, 94, 1), set(95, 95, 3);
        set(96, 97, 2), set(98, 98, 1), set(99, 99, 2), set(100, 100, 1), set(101, 101, 2), set(102, 102, 1);
        set(103, 103, kCounted), set(104, 104, 1), set(105, 106, kCounted), set(107, 107, 2);
        set(108, 108, kCounted), set(109, 114, 2), set(115, 118, 1);
        // Pictures
        set(119, 119, 1), set(120, 120, kCounted), set(121, 124, 2);
        // Sections
        set(131, 132, 1), set(133, 133, kCounted), set(136, 137, 3), set(138, 139, 1), set(140, 141, 2);
        set(142, 143, 1), set(144, 145, 2), set(146, 147, 1), set(148, 149, 2), set(150, 153, 1);
        set(154, 157, 2), set(158, 159, 1), set(160, 161, 2), set(162, 163, 1), set(164, 171, 2);
        // Tables
        set(182, 184, 2), set(185, 186, 1), set(187, 187, 12), set(188, 188, kCounted2), set(189, 189, 2);
        set(190, 190, kCounted2), set(191, 191, kCounted), set(192, 192, 4), set(193, 193, 5);
        set(194, 194, 4), set(195, 195, 2), set(196, 196, 4), set(197, 198, 2), set(199, 199, 5);
        set(200, 200, 4);
        // sprmPAnld, sprmPNLvlAnm, sprmPFInTable, sprmPFTtp, sprmPDcs;
        // sprmCFRMarkDel, sprmCFRMarkIns, sprmCSymbol, sprmCIstd, sprmCFVanish,
        // sprmCFtc (as the ASCII font); sprmSOlstAnm
        word97[12] = 0xC63E, word97[13] = 0x25FF;
        word97[24] = 0x2416, word97[25] = 0x2417, word97[46] = 0x442C;
        word97[65] = 0x0800, word97[66] = 0x0801, word97[74] = 0x6A09, word97[80] = 0x4A30;
        word97[92] = 0x083C, word97[93] = 0x4A4F;
        word97[133] = 0xD202;
    }
};
inline constexpr Word6Sprms kWord6Sprms{};

// Calls f(sprm, operandOffset, operandSize) for each whole sprm of g[i, end).
// Word 6 sprms come as the Word 97 sprms that stand for them (0 for the
// rest); a counted one among those (sprmCSymbol, sprmPAnld, sprmSOlstAnm)
// without its length byte.
template <class F>
void forEachSprm(std::string_view g, size_t i, size_t end, F f, Sprms sprms = Sprms::Word97) {
    if (sprms == Sprms::Word6) {
        while (i + 1 <= end) {
            uint8_t sprm = uint8_t(g[i]);
            size_t at = i + 1, n = kWord6Sprms.size[sprm];
            if (n == Word6Sprms::kUnknown) return;
            if (n == Word6Sprms::kCounted2) {
                if (at + 2 > end) return;
                n = size_t(u16(g, at)) + 1;
            } else if (n == Word6Sprms::kCounted) {
                if (at >= end) return;
                n = size_t(uint8_t(g[at])) + 1;
            }
            if (at + n > end) return;
            uint16_t word97 = kWord6Sprms.word97[sprm];
            if (word97 && kWord6Sprms.size[sprm] == Word6Sprms::kCounted)
                f(word97, at + 1, n - 1);
            else
                f(word97, at, n);
            i = at + n;
        }
        return;
    }
    while (i + 2 <= end) {
        uint16_t sprm = u16(g, i);
        size_t n = sprmSize(g, i, end);
        if (n == 0 || i + 2 + n > end) return;
        f(sprm, i + 2, n);
        i += 2 + n;
    }
}

// The Word 97 sprm that a piece's Prm0 stands for: its isprm indexes a fixed
// table of sprms with one-byte operands ([MS-DOC] Prm0), mostly at Word 6's
// numbers for them (sprmCFVanish at 92, 0x5C). Only those that the readers
// look for are listed (0 for the rest).
constexpr uint16_t prm0Sprm97(uint8_t isprm) {
    // sprmPIlvl, sprmPFTtp, sprmCFRMarkDel, sprmCFRMarkIns, sprmCFVanish
    constexpr uint16_t kTable[][2] = {{0x0C, 0x260A}, {0x19, 0x2417}, {0x41, 0x0800}, {0x42, 0x0801}, {0x5C, 0x083C}};
    for (const auto& entry : kTable)
        if (entry[0] == isprm) return entry[1];
    return 0;
}

// A piece's Prm0 (fComplex clear: a sprm and a one-byte operand) as a grpprl
// of the file's sprms in to; its length, 0 when it says nothing the readers
// use. Word 6/95's isprm is the sprm itself, of one byte.
inline size_t prm0Grpprl(uint16_t prm, Sprms sprms, char (&to)[3]) {
    const uint8_t isprm = uint8_t(prm >> 1 & 0x7F), val = uint8_t(prm >> 8);
    if (sprms == Sprms::Word6) {
        const uint8_t n = kWord6Sprms.size[isprm];
        if (isprm == 0 || n > 1) return 0;  // an operand of more than a byte cannot be one
        to[0] = char(isprm), to[1] = char(val);
        return 1 + n;
    }
    const uint16_t sprm = prm0Sprm97(isprm);
    if (!sprm) return 0;
    to[0] = char(sprm & 0xFF), to[1] = char(sprm >> 8), to[2] = char(val);
    return 3;
}

// The bytes of a sprm whose operand is counted (sprmPAnld, sprmSOlstAnm):
// Word 97's operand starts with its length byte, Word 6's comes without it.
inline std::string_view countedOperand(std::string_view g, size_t at, size_t n, Sprms sprms) {
    if (sprms == Sprms::Word6) return g.substr(at, n);
    return n ? g.substr(at + 1, n - 1) : std::string_view();
}

}  // namespace textutil::word
