// Feeds arbitrary bytes to the format detection and every reader behind it.
// An odd first byte sends the rest to the RTF reader directly, so the fuzzer
// need not rediscover the "{\rtf" header to reach it.
#include "Converter.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    textutil::Limits limits;
    // Small caps keep each run quick; the code paths are the same.
    limits.maxOutput = 8u << 20;
    limits.maxMember = 8u << 20;
    std::string input;
    if (size > 0 && (data[0] & 1))
        input = "{\\rtf1 " + std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
    else
        input.assign(reinterpret_cast<const char*>(data), size);
    try {
        textutil::Converter::convert(input.data(), input.size(), limits);
    } catch (const textutil::ConvertError&) {
    }
    return 0;
}
