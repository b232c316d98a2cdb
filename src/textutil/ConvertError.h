#pragma once

#include <stdexcept>
#include <string>

namespace textutil {

// A document that cannot be converted; the message is the reason shown to the user.
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const std::string& reason) : std::runtime_error(reason) {}
};

// Fixed caps: any single decompressed member and the total output text; and
// the file itself, read whole (four times the output cap leaves room for
// pictures and markup, and still bounds memory).
struct Limits {
    size_t maxInput = size_t(1) << 30;
    size_t maxOutput = size_t(256) << 20;
    size_t maxMember = size_t(256) << 20;
};

}  // namespace textutil
