/*
 * Checks the arithmetic that turns a picture into a thumbnail: where it lands in a tile, how
 * neighbouring pixels are weighted, and how an unusable tile size is replaced. The table drives
 * fitIntoTile alone, the kernel and resampling tests cover the scaling, and the drawFitted test
 * runs placement and scaling together on a real tile. The tests share no state, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include "core/thumbnails/hermite.h"
#include "core/thumbnails/thumbnail_pass.h"

namespace quillmar::thumbnails {
namespace {

using pictures::Picture;

struct FitCase {
    int w, h, tileW, tileH;
    // Offsets are half the space left over, cut to whole pixels: 23 wide in 32 leaves 9, so x is
    // 4.
    Placement expected;
};

class Fitting : public testing::TestWithParam<FitCase> {};

TEST_P(Fitting, PlacesPictureInTile) {
    const FitCase& c = GetParam();
    const Placement p = fitIntoTile(c.w, c.h, c.tileW, c.tileH);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
    EXPECT_EQ(p.width, c.expected.width);
    EXPECT_EQ(p.height, c.expected.height);
    EXPECT_EQ(p.scaled, c.expected.scaled);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Fitting, testing::Values(
    FitCase{320, 200, 32, 32, {0, 6, 32, 20, true}},    // rx 10 beats ry 6.25
    FitCase{24, 21, 32, 32, {4, 5, 24, 21, false}},     // the default icon, unscaled
    FitCase{32, 32, 32, 32, {0, 0, 32, 32, false}},
    FitCase{320, 400, 32, 32, {3, 0, 25, 32, true}},   // 25.6 is cut to 25
    FitCase{24, 21, 16, 16, {0, 1, 16, 14, true}},      // 21 / 1.5 = 14
    FitCase{100, 3, 64, 48, {0, 23, 64, 1, true}},      // 1.92 is cut to 1
    FitCase{1, 1000, 32, 32, {16, 0, 0, 32, true}},     // a side can shrink to nothing
    FitCase{23, 20, 32, 32, {4, 6, 23, 20, false}}));   // odd remainders round toward zero
// clang-format on

TEST(HermiteKernel, HasItsShape) {
    EXPECT_DOUBLE_EQ(hermiteKernel(0.0), 1.0);
    EXPECT_DOUBLE_EQ(hermiteKernel(0.5), 0.5);
    EXPECT_DOUBLE_EQ(hermiteKernel(-0.5), 0.5);
    // The curve is 2t³ - 3t² + 1, here 0.03125 - 0.1875 + 1 = 0.84375.
    EXPECT_DOUBLE_EQ(hermiteKernel(0.25), 2 * 0.015625 - 3 * 0.0625 + 1);
    EXPECT_DOUBLE_EQ(hermiteKernel(1.0), 0.0);
    EXPECT_DOUBLE_EQ(hermiteKernel(3.0), 0.0);
}

Picture halves(int w, int h, pictures::Rgb left, pictures::Rgb right) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.setPixel(x, y, x < w / 2 ? left : right);
    return p;
}

TEST(HermiteResample, KeepsFlatAreasExactAndBlendsEdges) {
    const Picture src = halves(320, 200, 0x880000, 0x00CC55);
    const Picture out = resampleHermite(src, 32, 20);
    // ASSERT stops here on a wrong size, before the loop reads pixels that may not exist.
    ASSERT_EQ(out.width(), 32);
    ASSERT_EQ(out.height(), 20);
    for (int y = 0; y < 20; ++y) {
        EXPECT_EQ(out.pixel(0, y), 0x880000u);
        // Ten source columns make one output column, so the seam at 160 falls between 15 and 16;
        // columns 14 and 17 must stay exact.
        EXPECT_EQ(out.pixel(14, y), 0x880000u);
        EXPECT_EQ(out.pixel(17, y), 0x00CC55u);
        EXPECT_EQ(out.pixel(31, y), 0x00CC55u);
    }
    // The two pixels at the seam mix both colours, the left one more of the left colour.
    const auto red = [](pictures::Rgb c) { return c >> 16; };
    const auto seamLeft = out.pixel(15, 10), seamRight = out.pixel(16, 10);
    EXPECT_GT(red(seamLeft), red(seamRight));
    EXPECT_GT(red(seamRight), 0u);
    EXPECT_LT(red(seamLeft), 0x88u);
}

TEST(HermiteResample, EnlargesAndHandlesDegenerateSizes) {
    Picture one(1, 1);
    one.setPixel(0, 0, 0x123456);
    const Picture big = resampleHermite(one, 5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(big.pixel(x, y), 0x123456u);
    // A zero target side or a null source gives a null picture.
    EXPECT_TRUE(resampleHermite(one, 0, 5).isNull());
    EXPECT_TRUE(resampleHermite(Picture{}, 4, 4).isNull());
}

TEST(DrawFitted, ShrinksA320x200PictureTo32x20AtRow6) {
    Picture tile(32, 32);  // black
    ResampleScratch scratch;
    // 200 / 10 = 20 rows, starting at (32 - 20) / 2 = 6, so rows 5 and 26 must keep the tile's
    // black.
    drawFitted(halves(320, 200, 0xFFFFFF, 0xFFFFFF), tile, scratch);
    EXPECT_EQ(tile.pixel(0, 5), 0u);
    EXPECT_EQ(tile.pixel(0, 6), 0xFFFFFFu);
    EXPECT_EQ(tile.pixel(31, 25), 0xFFFFFFu);
    EXPECT_EQ(tile.pixel(31, 26), 0u);
}

TEST(ThumbnailSize, ZeroMeansDefaultAndHugeIsClamped) {
    EXPECT_EQ(effectiveThumbnailSize(0), 32);
    // Negative sizes count as unset, just like zero.
    EXPECT_EQ(effectiveThumbnailSize(-7), 32);
    EXPECT_EQ(effectiveThumbnailSize(48), 48);
    EXPECT_EQ(effectiveThumbnailSize(1 << 30), kMaxThumbnailSize);
}

}  // namespace
}  // namespace quillmar::thumbnails
