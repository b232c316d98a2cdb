#include "InputFile.h"

#include "ConvertError.h"
#include "PageMemory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace textutil {

namespace {

struct Fd {
    int fd;
    ~Fd() { ::close(fd); }
};

[[noreturn]] void fail(int err) { throw ConvertError(std::strerror(err)); }

}  // namespace

InputFile::InputFile(const std::string& path, size_t maxSize) {
    // O_NONBLOCK: a FIFO must not hang the open; it is refused below anyway.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) fail(errno);
    Fd guard{fd};
    struct stat st;
    if (fstat(fd, &st) != 0) fail(errno);
    if (S_ISDIR(st.st_mode)) fail(EISDIR);
    if (!S_ISREG(st.st_mode)) throw ConvertError("not a regular file");
    auto tooLarge = [] { return ConvertError("the file is larger than the 1 GiB limit"); };
    if (uint64_t(st.st_size) > maxSize) throw tooLarge();
    // The size is a hint only: the file may change while we read it. One byte
    // more lets the read that finds the end do so without growing the buffer.
    allocate(size_t(st.st_size) + 1);
    for (;;) {
        if (size_ == capacity_) {
            if (size_ > maxSize) throw tooLarge();  // it grew while we read it
            allocate(size_ + size_ / 2 + 65536);
        }
        ssize_t r = ::read(fd, bytes_.get() + size_, capacity_ - size_);
        if (r < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        if (r == 0) break;
        size_ += size_t(r);
    }
}

void InputFile::allocate(size_t capacity) {
    std::unique_ptr<char[]> bigger(new char[capacity]);
    PageMemory::adviseHugePages(bigger.get(), capacity);
    PageMemory::populate(bigger.get(), capacity);
    if (size_) std::memcpy(bigger.get(), bytes_.get(), size_);
    bytes_ = std::move(bigger);
    capacity_ = capacity;
}

}  // namespace textutil
