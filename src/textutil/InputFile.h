#pragma once

#include <memory>
#include <string>

namespace textutil {

// The whole of a regular file read into memory. Read rather than mapped, so a
// file truncated while we work cannot fault us.
class InputFile {
public:
    // Throws ConvertError when the file cannot be read or is over maxSize.
    InputFile(const std::string& path, size_t maxSize);

    const char* data() const { return bytes_.get(); }
    size_t size() const { return size_; }

private:
    void allocate(size_t capacity);

    std::unique_ptr<char[]> bytes_;  // not zeroed first: the read fills it
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace textutil
