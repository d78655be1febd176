#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

namespace quarnel::SnapshotExport {

// Large tables read at random take huge pages where the system lends them:
// a fault for 2 MB instead of one per 4 KB, and far fewer TLB misses.
template <typename T>
struct LargePages {
    using value_type = T;
    static constexpr size_t kHuge = size_t(2) << 20;
    LargePages() = default;
    template <typename U>
    LargePages(const LargePages<U> &)
    {}
    T *allocate(size_t n)
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < kHuge)
            return std::allocator<T>().allocate(n);
        const size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
        void *p = std::aligned_alloc(kHuge, rounded);
        if (!p)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        ::madvise(p, rounded, MADV_HUGEPAGE);
#endif
        return static_cast<T *>(p);
    }
    void deallocate(T *p, size_t n)
    {
        if (n * sizeof(T) < kHuge)
            std::allocator<T>().deallocate(p, n);
        else
            std::free(p);
    }
    template <typename U>
    bool operator==(const LargePages<U> &) const
    {
        return true;
    }
};

} // namespace quarnel::SnapshotExport
