#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace textutil {

// A regular file, opened and checked. It is read whole into memory, or, for
// containers read piece by piece, handed on as an open descriptor. Read rather
// than mapped, so a file truncated while we work cannot fault us.
class InputFile {
public:
    // Throws ConvertError when the file cannot be opened, is no regular file or is over maxSize.
    InputFile(const std::string& path, size_t maxSize);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Whether the file begins with these bytes; reads them without moving on.
    bool startsWith(const char* magic, size_t n) const;
    // Reads the whole file into data(); throws ConvertError when that fails.
    void readAll();
    const char* data() const { return bytes_.get(); }
    size_t size() const { return size_; }
    // Its size when opened, and the descriptor (owned here) for reading it piecemeal.
    uint64_t sizeOnDisk() const { return sizeOnDisk_; }
    int descriptor() const { return fd_; }

private:
    void allocate(size_t capacity);

    int fd_ = -1;
    size_t maxSize_;
    uint64_t sizeOnDisk_ = 0;
    std::unique_ptr<char[]> bytes_;  // not zeroed first: the read fills it
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace textutil
