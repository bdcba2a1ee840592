#include "core/pictures/recycling_allocator.h"

#include <array>

namespace quillmar::pictures::detail {
namespace {

constexpr std::size_t kSmallest = std::size_t{32} << 10;
constexpr std::size_t kLargest = std::size_t{4} << 20;
constexpr std::size_t kKeptBytes = std::size_t{8} << 20;  // at most this much held per thread

struct Block {
    void* memory = nullptr;
    std::size_t bytes = 0;
};

struct Pool {
    std::array<Block, 8> blocks{};
    std::size_t next = 0;  // the slot given up next when all are taken
    std::size_t keptBytes = 0;
    ~Pool();
};

// Trivially destructible, so it can still be read while a thread's other objects (and, in the
// main thread, the static ones) are destroyed after the pool.
thread_local bool poolGone = false;
thread_local Pool pool;

Pool::~Pool() {
    for (Block& b : blocks) ::operator delete(b.memory);
    poolGone = true;
}

}  // namespace

void* takeRecycledBlock(std::size_t bytes) {
    if (bytes >= kSmallest && bytes <= kLargest && !poolGone)
        for (Block& b : pool.blocks)
            if (b.memory && b.bytes == bytes) {
                void* memory = b.memory;
                pool.keptBytes -= b.bytes;
                b = {};
                return memory;
            }
    return ::operator new(bytes);
}

void recycleBlock(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (bytes < kSmallest || bytes > kLargest || poolGone) {
        ::operator delete(block);
        return;
    }
    Block* slot = nullptr;
    for (Block& b : pool.blocks)
        if (!b.memory) {
            slot = &b;
            break;
        }
    if (!slot) {
        slot = &pool.blocks[pool.next];
        pool.next = (pool.next + 1) % pool.blocks.size();
        ::operator delete(slot->memory);
        pool.keptBytes -= slot->bytes;
        *slot = {};
    }
    if (pool.keptBytes + bytes > kKeptBytes) {
        ::operator delete(block);
        return;
    }
    *slot = {block, bytes};
    pool.keptBytes += bytes;
}

}  // namespace quillmar::pictures::detail
