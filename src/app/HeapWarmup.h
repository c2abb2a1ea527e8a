#pragma once

#include <cstddef>

namespace mirelan {

// Grows the heap by about `bytes` (with the 128 KiB it would grow by anyway)
// and has the kernel map those pages in one call, before the window's
// libraries load and make the window. The start would otherwise take each of
// those pages with a page fault of its own; where a page fault is dear (a
// virtual machine: 12-15 us each on the machine the start-up benchmark runs
// on, against about 1 us on most hardware) four hundred of them are a
// measurable share of the first frame.
//
// Also raises the sizes at which the allocator maps large blocks apart and
// hands the heap's free top back to the system, so that the window's frame
// buffer comes from these pages and the start does not give them back. Does
// nothing where the allocator or the kernel has no such means.
void WarmUpHeap(std::size_t bytes);

}  // namespace mirelan
