#pragma once

#include <cstddef>

namespace textutil {

// Large buffers (the file read whole, the output text) are written once, front
// to back. Taking a page fault for each 4 KiB of them costs more than the copy
// itself on many machines (most of all in virtual machines), so their memory is
// asked for ahead: as huge pages where the kernel offers them, and populated in
// one call per stretch. Both are hints: a kernel without them just faults as
// usual. Small buffers are left alone.
class PageMemory {
public:
    // Whole 2 MiB pages inside [p, p + n) may be backed by huge pages.
    static void adviseHugePages(void* p, size_t n);
    // Maps the pages that hold [p, p + n) writable now, without changing their bytes.
    static void populate(void* p, size_t n);
    // Stretches smaller than this are not worth a system call.
    static constexpr size_t kLarge = size_t(256) << 10;
};

}  // namespace textutil
