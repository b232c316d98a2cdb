#include "PageMemory.h"

#include <sys/mman.h>
#include <cstdint>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif

namespace textutil {

namespace {

constexpr uintptr_t kPage = 4096;
constexpr uintptr_t kHugePage = uintptr_t(2) << 20;

}  // namespace

void PageMemory::adviseHugePages(void* p, size_t n) {
    uintptr_t start = (reinterpret_cast<uintptr_t>(p) + kHugePage - 1) & ~(kHugePage - 1);
    uintptr_t end = (reinterpret_cast<uintptr_t>(p) + n) & ~(kHugePage - 1);
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);  // a hint: failure is harmless
}

void PageMemory::populate(void* p, size_t n) {
    if (n < kLarge) return;
    // Every page touched here holds some of [p, p + n), so it is ours and mapped.
    uintptr_t start = reinterpret_cast<uintptr_t>(p) & ~(kPage - 1);
    uintptr_t end = (reinterpret_cast<uintptr_t>(p) + n + kPage - 1) & ~(kPage - 1);
    madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);  // a hint, as above
}

}  // namespace textutil
