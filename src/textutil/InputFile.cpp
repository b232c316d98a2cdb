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

[[noreturn]] void fail(int err) { throw ConvertError(std::strerror(err)); }

ConvertError tooLarge() { return ConvertError("the file is larger than the 1 GiB limit"); }

}  // namespace

InputFile::InputFile(const std::string& path, size_t maxSize) : maxSize_(maxSize) {
    // O_NONBLOCK: a FIFO must not hang the open; it is refused below anyway.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) fail(errno);
    struct stat st;
    int err = fstat(fd_, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (err == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) <= maxSize) {
        sizeOnDisk_ = uint64_t(st.st_size);
        return;
    }
    ::close(fd_);
    if (err) fail(err);
    if (!S_ISREG(st.st_mode)) throw ConvertError("not a regular file");
    throw tooLarge();
}

InputFile::~InputFile() { ::close(fd_); }

bool InputFile::startsWith(const char* magic, size_t n) const {
    char head[16];
    if (n > sizeof head) return false;
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::pread(fd_, head + got, n - got, off_t(got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += size_t(r);
    }
    return std::memcmp(head, magic, n) == 0;
}

void InputFile::readAll() {
    // The size is a hint only: the file may change while we read it. One byte
    // more lets the read that finds the end do so without growing the buffer.
    size_ = 0;
    allocate(size_t(sizeOnDisk_) + 1);
    for (;;) {
        if (size_ == capacity_) {
            if (size_ > maxSize_) throw tooLarge();  // it grew while we read it
            allocate(size_ + size_ / 2 + 65536);
        }
        ssize_t r = ::pread(fd_, bytes_.get() + size_, capacity_ - size_, off_t(size_));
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
