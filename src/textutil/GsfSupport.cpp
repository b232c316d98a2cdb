#include "GsfSupport.h"

#include "ConvertError.h"

#include <gsf/gsf-input-stdio.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace textutil {

GsfPtr<GsfInfile> openContainer(const char* data, size_t size, GsfInfile* (*open)(GsfInput*, GError**),
                                const char* damagedReason) {
    GsfPtr<GsfInput> input(gsf_input_memory_new(reinterpret_cast<const guint8*>(data), gsf_off_t(size), FALSE));
    return openContainer(input.get(), open, damagedReason);
}

GsfPtr<GsfInfile> openContainer(GsfInput* input, GsfInfile* (*open)(GsfInput*, GError**), const char* damagedReason) {
    GError* err = nullptr;
    GsfPtr<GsfInfile> infile(open(input, &err));  // takes its own reference to the input
    if (err) g_error_free(err);
    if (!infile) throw ConvertError(damagedReason);
    return infile;
}

GsfPtr<GsfInput> inputOnFile(int fd) {
    int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    FILE* file = own >= 0 ? fdopen(own, "rb") : nullptr;
    if (!file) {
        int err = errno;
        if (own >= 0) close(own);
        throw ConvertError(std::strerror(err));
    }
    // The name is only a label; one that names no file, so nothing can reopen it by name.
    GsfPtr<GsfInput> input(gsf_input_stdio_new_FILE("/dev/null/document", file, FALSE));
    if (!input) {
        fclose(file);
        throw ConvertError("out of memory");
    }
    return input;
}

}  // namespace textutil
