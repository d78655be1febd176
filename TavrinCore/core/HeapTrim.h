#pragma once

// Memory freed by large background work (decoding the working copy, health,
// suggester training) stays with the allocator's per-thread pools; handing it
// back to the system keeps the next such piece of work from adding to it.
namespace HeapTrim {

void releaseFreed();

} // namespace HeapTrim
