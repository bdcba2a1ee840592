// Large buffers handed back per thread for the next request of the same size.
//
// Every thumbnail makes a new decoder, whose pictures and file area are a few hundred
// kilobytes, and frees them a moment later. The system allocator returns such blocks (or the
// top of the heap) to the system, and the next file then faults fresh pages in, which costs
// more than the decoding. So a thread keeps the last few freed blocks between 32 kB and
// 16 MB and gives one out again for a request of exactly its size; anything else goes to
// ::operator new and delete as usual. The memory is not cleared: containers initialise what
// they hand out.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

namespace quillmar::pictures {

namespace detail {
void* takeRecycledBlock(std::size_t bytes);
void recycleBlock(void* block, std::size_t bytes) noexcept;
}  // namespace detail

template <class T>
struct RecyclingAllocator {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    using value_type = T;
    using is_always_equal = std::true_type;

    RecyclingAllocator() noexcept = default;
    template <class U>
    RecyclingAllocator(const RecyclingAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(detail::takeRecycledBlock(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { detail::recycleBlock(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const RecyclingAllocator<U>&) const noexcept {
        return true;
    }
};

template <class T>
using RecycledVector = std::vector<T, RecyclingAllocator<T>>;

}  // namespace quillmar::pictures
