#include "core/common/content_hash.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace quillmar {
namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Stored hashes (the collection index, the unpack cache's names) stay valid only while the
// hash is XXH3's 64 bits; the pieces of a streamed hash give the whole's.
TEST(ContentHash, IsXxh3AndTheSameInPieces) {
    EXPECT_EQ(contentHash({}), 0x2D06800538D394C2ull);
    EXPECT_EQ(contentHash(bytesOf("abc")), 0x78AF5F94892F3950ull);
    std::vector<std::uint8_t> big(200000);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 31 >> 3);
    ContentHasher pieces;
    for (std::size_t at = 0; at < big.size(); at += 65536)
        pieces.add(std::span(big).subspan(at, std::min<std::size_t>(65536, big.size() - at)));
    EXPECT_EQ(pieces.hash(), contentHash(big));
}

}  // namespace
}  // namespace quillmar
