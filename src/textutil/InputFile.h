#pragma once

#include <string>

namespace textutil {

// The whole of a regular file read into memory. Read rather than mapped, so a
// file truncated while we work cannot fault us.
class InputFile {
public:
    // Throws ConvertError when the file cannot be read or is over maxSize.
    InputFile(const std::string& path, size_t maxSize);

    const char* data() const { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }

private:
    std::string bytes_;
};

} // namespace textutil
