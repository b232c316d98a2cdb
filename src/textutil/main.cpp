// textutil -stdout -convert txt FILE: prints the document's plain text as UTF-8.
#include "Converter.h"

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The file name as one printable line: control characters are escaped so a
// name with a line break cannot split or forge the error message.
std::string printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out.push_back(char(c));
        }
    }
    return out;
}

bool writeAll(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 || std::strcmp(argv[1], "-stdout") != 0 || std::strcmp(argv[2], "-convert") != 0 ||
        std::strcmp(argv[3], "txt") != 0) {
        std::fputs("usage: textutil -stdout -convert txt FILE\n", stderr);
        return 2;
    }
    const std::string path = argv[4];  // always the file, whatever it starts with
    std::string text;
    try {
        text = textutil::Converter::convertFile(path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "textutil: %s: %s\n", printable(path).c_str(), e.what());
        return 1;
    }
    if (!writeAll(STDOUT_FILENO, text)) {
        std::fprintf(stderr, "textutil: %s: cannot write the text: %s\n", printable(path).c_str(),
                     std::strerror(errno));
        return 1;
    }
    return 0;
}
