#include "InputFile.h"

#include "ConvertError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace textutil {

namespace {

struct Fd {
    int fd;
    ~Fd() { ::close(fd); }
};

[[noreturn]] void fail(int err) { throw ConvertError(std::strerror(err)); }

} // namespace

InputFile::InputFile(const std::string& path, size_t maxSize)
{
    // O_NONBLOCK: a FIFO must not hang the open; it is refused below anyway.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        fail(errno);
    Fd guard{fd};
    struct stat st;
    if (fstat(fd, &st) != 0)
        fail(errno);
    if (S_ISDIR(st.st_mode))
        fail(EISDIR);
    if (!S_ISREG(st.st_mode))
        throw ConvertError("not a regular file");
    auto tooLarge = [] { return ConvertError("the file is larger than the 1 GiB limit"); };
    if (uint64_t(st.st_size) > maxSize)
        throw tooLarge();
    // The size is a hint only: the file may change while we read it. One byte
    // more lets the read that finds the end do so without growing the buffer.
    bytes_.resize(size_t(st.st_size) + 1);
    size_t got = 0;
    for (;;) {
        if (got == bytes_.size()) {
            if (got > maxSize)
                throw tooLarge(); // it grew while we read it
            bytes_.resize(got + got / 2 + 65536);
        }
        ssize_t r = ::read(fd, &bytes_[got], bytes_.size() - got);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (r == 0)
            break;
        got += size_t(r);
    }
    bytes_.resize(got);
}

} // namespace textutil
