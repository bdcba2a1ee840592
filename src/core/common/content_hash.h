// The one hash of file contents: XXH3, 64 bits. The collection index compares files by it
// and the unpack cache names its folders by it; it is no guard against tampering.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace quillmar {

std::uint64_t contentHash(std::span<const std::uint8_t> bytes) noexcept;

// The same hash over bytes that come in pieces.
class ContentHasher {
public:
    ContentHasher();
    ~ContentHasher();
    ContentHasher(const ContentHasher&) = delete;
    ContentHasher& operator=(const ContentHasher&) = delete;

    void add(std::span<const std::uint8_t> bytes) noexcept;
    std::uint64_t hash() const noexcept;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quillmar
