// The stored outline ("Mask2"): length, the list's header, rectangles; hostile blocks refused.
#include "core/skin/window_mask.h"

#include <gtest/gtest.h>

#include <cstring>

namespace quillmar::skin {
namespace {

// Lays out 32-bit values low byte first. The cast to unsigned before the shift gives negative
// values their two's complement bytes, so -1 becomes four 0xFF.
std::vector<std::uint8_t> le32(std::initializer_list<std::int32_t> values) {
    std::vector<std::uint8_t> out;
    for (std::int32_t v : values)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return out;
}

TEST(WindowMask, WritesTheRectangleListWithItsBoundingBox) {
    const std::vector<MaskRect> rects{{1, 0, 925, 700}, {36, 700, 886, 768}};
    const auto block = writeMaskBlock(rects);
    // Length field, header, then 16 bytes for each rectangle: 68 in all. The stored length leaves
    // out its own four bytes, hence 64 below.
    ASSERT_EQ(block.size(), 4u + 32 + 2 * 16);
    EXPECT_EQ(block, [] {
        // After the length come header size 32, type 1, two rectangles and their 32 bytes. The box
        // takes left, top and right from the first rectangle and bottom 768 from the second.
        auto expected = le32({64, 32, 1, 2, 32, 1, 0, 925, 768});
        const auto r = le32({1, 0, 925, 700, 36, 700, 886, 768});
        expected.insert(expected.end(), r.begin(), r.end());
        return expected;
    }());

    const Result<MaskBlock> back = readMaskBlock(block);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->hasOutline);
    EXPECT_EQ(back->rects, rects);
    EXPECT_EQ(back->consumed, block.size());
}

// A missing outline is a successful read, not a failure, and the four length bytes still count as
// consumed.
TEST(WindowMask, ZeroLengthMeansNoOutline) {
    const auto block = emptyMaskBlock();
    EXPECT_EQ(block, std::vector<std::uint8_t>(4, 0));
    const Result<MaskBlock> r = readMaskBlock(block);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->hasOutline);
    EXPECT_EQ(r->consumed, 4u);
}

TEST(WindowMask, RefusesMalformedBlocks) {
    // One rectangle makes 52 bytes with a stored length of 48, so a length of 49 is already one
    // too many.
    const auto good = writeMaskBlock(std::vector<MaskRect>{{0, 0, 10, 10}});
    // Each call patches a fresh copy, so a case built from it differs from the good block in a
    // single field.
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
        const Result<MaskBlock> r = readMaskBlock(c.block);
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.failure().kind, FailureKind::malformed) << c.what;
        EXPECT_FALSE(r.failure().detail.empty()) << c.what;
    }
}

TEST(WindowMask, DropsEmptyRectanglesAndIgnoresTrailingBytes) {
    // The second rectangle has no width (5 to 5) and the third ends above its top (12 to 11).
    auto block = writeMaskBlock(std::vector<MaskRect>{{0, 0, 10, 10}, {5, 10, 5, 12}, {0, 12, 4, 11}});
    block.push_back(0xEE);  // a stored block may be followed by other data
    const Result<MaskBlock> r = readMaskBlock(block);
    ASSERT_TRUE(r && r->hasOutline);
    EXPECT_EQ(r->rects, (std::vector<MaskRect>{{0, 0, 10, 10}}));
    // The consumed size stops before the 0xEE, which lets a caller find the data that follows the
    // block.
    EXPECT_EQ(r->consumed, block.size() - 1);
}

}  // namespace
}  // namespace quillmar::skin
