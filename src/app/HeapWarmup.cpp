#include "app/HeapWarmup.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif

namespace mirelan {

void WarmUpHeap(std::size_t bytes)
{
#if defined(__GLIBC__)
    constexpr int kDefaultTopPad = 128 * 1024;
    const auto whole = static_cast<int>(bytes);
    // Blocks up to a mebibyte (the frame buffer of the window is some 600 KiB)
    // come from the heap, and up to twice the warmed size may stay free at
    // its top before it is handed back.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 2 * whole);
    // The next growth of the heap takes `bytes` more than it needs; a block of
    // the 128 KiB it grows by at the first allocation is more than its top
    // still holds this early, so it grows now.
    mallopt(M_TOP_PAD, whole);
    void* block = std::malloc(kDefaultTopPad - 64);
    mallopt(M_TOP_PAD, kDefaultTopPad);
    if (!block) return;
    const auto from = (reinterpret_cast<std::uintptr_t>(block) + 4095) & ~std::uintptr_t {4095};
    std::free(block);
    const auto to = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    // Only pages of the heap just grown: under another allocator the block
    // lies elsewhere. An older kernel says EINVAL: the pages then come one
    // fault at a time.
    if (to > from && to - from <= bytes + 2 * kDefaultTopPad)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)bytes;
#endif
}

}  // namespace mirelan
