// The "Mask2" block: length prefix, rectangle-list header, rectangles; hostile blocks refused.
#include "ui/skin/region_data.h"

#include <gtest/gtest.h>

#include <cstring>

namespace quillmar::skin {
namespace {

// Pins the byte layout of a Mask2 block and how parseMask2 reads it. The tests build blocks with
// buildMask2 or spell them out as little-endian 32-bit fields with le32, then check the
// rectangles, the error text and the bytes consumed. A valid block without a region and a refused
// one both have hasRegion false; only the error text tells them apart.
std::vector<std::uint8_t> le32(std::initializer_list<std::int32_t> values) {
    std::vector<std::uint8_t> out;
    for (std::int32_t v : values)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return out;
}

TEST(RegionData, BuildsTheRectangleLayoutWithBounds) {
    // Right and bottom are exclusive, and the header's bounds are the union of both: 1, 0, 925,
    // 768.
    const std::vector<RegionRect> rects{{1, 0, 925, 700}, {36, 700, 886, 768}};
    const auto block = buildMask2(rects);
    ASSERT_EQ(block.size(), 4u + 32 + 2 * 16);
    EXPECT_EQ(block, [] {
        // The length leaves out its own four bytes: 32 of header + 2 × 16 of rectangles = 64, in a
        // block of 68.
        auto expected = le32({64, 32, 1, 2, 32, 1, 0, 925, 768});
        const auto r = le32({1, 0, 925, 700, 36, 700, 886, 768});
        expected.insert(expected.end(), r.begin(), r.end());
        return expected;
    }());

    const Mask2Result back = parseMask2(block);
    EXPECT_TRUE(back.hasRegion);
    EXPECT_EQ(back.rects, rects);
    EXPECT_EQ(back.consumed, block.size());
}

TEST(RegionData, ZeroLengthMeansNoRegion) {
    const auto block = buildEmptyMask2();
    EXPECT_EQ(block, std::vector<std::uint8_t>(4, 0));
    const Mask2Result r = parseMask2(block);
    EXPECT_FALSE(r.hasRegion);
    EXPECT_TRUE(r.error.empty());
    EXPECT_EQ(r.consumed, 4u);
}

TEST(RegionData, RefusesMalformedBlocks) {
    // One rectangle makes 52 bytes with a stored length of 48, so 49 below is just one too many.
    const auto good = buildMask2(std::vector<RegionRect>{{0, 0, 10, 10}});
    // Patches a copy, so each case breaks a single field of an otherwise valid block.
    auto withField = [&](std::size_t offset, std::int32_t value) {
        auto b = good;
        const auto v = le32({value});
        std::memcpy(b.data() + offset, v.data(), 4);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> block;
    };
    // The huge count times 16 would wrap to -16 in 32 bits, so a naive size check could let it
    // through.
    const Case cases[] = {
        {"no length", {1, 0}},
        {"negative length", withField(0, -1)},
        {"length past the end", withField(0, 49)},
        {"shorter than a header", le32({8, 32, 1})},
        {"header size", withField(4, 40)},
        {"not rectangles", withField(8, 2)},
        {"count past the data", withField(12, 2)},
        {"huge count", withField(12, 0x7fffffff)},
        {"rectangles size disagrees", withField(16, 32)},
        {"cut inside a rectangle", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
    };
    for (const Case& c : cases) {
        const Mask2Result r = parseMask2(c.block);
        EXPECT_FALSE(r.hasRegion) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
        EXPECT_TRUE(r.rects.empty()) << c.what;
    }
}

// The second rectangle has no width (5 to 5) and the third ends above its top (12 to 11).
TEST(RegionData, DropsEmptyRectanglesAndIgnoresTrailingBytes) {
    auto block = buildMask2(std::vector<RegionRect>{{0, 0, 10, 10}, {5, 10, 5, 12}, {0, 12, 4, 11}});
    block.push_back(0xEE);  // a stored block may be followed by other data
    const Mask2Result r = parseMask2(block);
    ASSERT_TRUE(r.hasRegion);
    EXPECT_EQ(r.rects, (std::vector<RegionRect>{{0, 0, 10, 10}}));
    EXPECT_EQ(r.consumed, block.size() - 1);
}

}  // namespace
}  // namespace quillmar::skin
