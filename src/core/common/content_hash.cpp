/*
 * Hashes bytes with xxHash, in one call or through a streaming state that the constructor resets,
 * add feeds and hash reads.
 */
#include "core/common/content_hash.h"

#include <xxhash.h>

#include <new>

namespace quillmar {

struct ContentHasher::State {
    XXH3_state_t* xxh = XXH3_createState();
    ~State() { XXH3_freeState(xxh); }
};

std::uint64_t contentHash(std::span<const std::uint8_t> bytes) noexcept { return XXH3_64bits(bytes.data(), bytes.size()); }

ContentHasher::ContentHasher() : state_(std::make_unique<State>()) {
    // The library reports a failed allocation as null.
    if (state_->xxh == nullptr) throw std::bad_alloc();
    XXH3_64bits_reset(state_->xxh);
}

ContentHasher::~ContentHasher() = default;

void ContentHasher::add(std::span<const std::uint8_t> bytes) noexcept {
    XXH3_64bits_update(state_->xxh, bytes.data(), bytes.size());
}

// Digesting leaves the state unchanged, so adding may go on afterwards.
std::uint64_t ContentHasher::hash() const noexcept { return XXH3_64bits_digest(state_->xxh); }

}  // namespace quillmar
