// The monochrome print-program decoders: Printfox (three kinds and two run forms), FGM,
// Print Shop, Print Master and Newsroom, their picture sizes and ink.
#include <memory>

#include <gtest/gtest.h>

#include "pictures/picture_test_support.h"

namespace quillmar::pictures {
namespace {

using testing::ByteVector;

constexpr Rgb kBlackRgb = 0x000000;
constexpr Rgb kWhiteRgb = 0xFFFFFF;

// The picture, behind a pointer as the assertions read it.
std::unique_ptr<Picture> load(std::string_view decoder, const ByteVector& bytes) {
    return std::make_unique<Picture>(testing::decodeAs(decoder, bytes));
}

ByteVector withTail(ByteVector bytes, std::size_t tail) {
    bytes.insert(bytes.end(), tail, 0x00);
    return bytes;
}

TEST(PrintfoxDecoder, KindsSizesAndRuns) {
    // "B": a run of $0140 = 320 bytes FF fills the first cell row; set bits are black.
    auto b = load("printfox", withTail({'B', 0x9B, 0x40, 0x01, 0xFF}, 5));
    EXPECT_EQ(b->width(), 320);
    EXPECT_EQ(b->height(), 200);
    EXPECT_EQ(b->pixel(0, 0), kBlackRgb);
    EXPECT_EQ(b->pixel(319, 7), kBlackRgb);
    EXPECT_EQ(b->pixel(0, 8), kWhiteRgb);

    // A count of 0, 0 writes nothing; the literal after it starts the picture.
    auto zero = load("printfox", withTail({'G', 0x9B, 0x00, 0x00, 0xFF, 0x80}, 5));
    EXPECT_EQ(zero->width(), 640);
    EXPECT_EQ(zero->height(), 400);
    EXPECT_EQ(zero->pixel(0, 0), kBlackRgb);
    EXPECT_EQ(zero->pixel(1, 0), kWhiteRgb);
    EXPECT_EQ(zero->pixel(0, 1), kWhiteRgb);

    // "P": 1 x 2 cells, a text ended by 0, a run of count 0 = 256 bytes AA.
    auto p = load("printfox", withTail({'P', 1, 2, 'T', 'X', 0x00, 0x9B, 0x00, 0xAA}, 9));
    EXPECT_EQ(p->width(), 16);
    EXPECT_EQ(p->height(), 8);
    EXPECT_EQ(p->pixel(0, 0), kBlackRgb);
    EXPECT_EQ(p->pixel(1, 0), kWhiteRgb);
    EXPECT_EQ(p->pixel(14, 7), kBlackRgb);
}

TEST(PrintfoxDecoder, ItemsInTheLastBytesAndOtherKinds) {
    // The run starts within the last 5 bytes: not unpacked, the picture stays white.
    auto b = load("printfox", withTail({'B', 0x9B, 0x40, 0x01, 0xFF}, 1));
    EXPECT_EQ(b->pixel(0, 0), kWhiteRgb);
    // A "P" text without its 0 byte has no data.
    auto p = load("printfox", {'P', 1, 1, 'T', 'X', 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(p->pixel(0, 0), kWhiteRgb);
    auto other = load("printfox", withTail({'X', 0x9B, 0x40, 0x01, 0xFF}, 5));
    EXPECT_TRUE(other->isNull());
}

TEST(FgmDecoder, PackingAndSizes) {
    // 2 cells x 8 lines; 128 writes nothing (2 bytes), 83 FF three FF, 02 copies 0F F0.
    auto d = load("fgm", {2, 0, 8, 0, 0, 0, 0, 0x80, 0x55, 0x83, 0xFF, 0x02, 0x0F, 0xF0});
    EXPECT_EQ(d->width(), 16);
    EXPECT_EQ(d->height(), 8);
    EXPECT_EQ(d->pixel(7, 2), kBlackRgb);
    EXPECT_EQ(d->pixel(3, 3), kWhiteRgb);
    EXPECT_EQ(d->pixel(4, 3), kBlackRgb);
    EXPECT_EQ(d->pixel(0, 4), kBlackRgb);
    EXPECT_EQ(d->pixel(4, 4), kWhiteRgb);
    EXPECT_EQ(d->pixel(0, 5), kWhiteRgb);
    EXPECT_EQ(d->pixel(8, 0), kWhiteRgb);  // cell 1: no data

    // A damaged height is held to what the unpacked data can reach.
    auto huge = load("fgm", {255, 0, 0xFF, 0xFF, 0, 0, 0, 0x81, 0xFF});
    EXPECT_EQ(huge->width(), 2040);
    EXPECT_LT(huge->height(), 100);
    EXPECT_EQ(huge->pixel(0, 0), kBlackRgb);
}

TEST(PrintShopDecoder, SizeByFileLength) {
    for (std::size_t size : {573u, 574u}) {
        ByteVector f(size, 0);
        f[2] = 0x80;
        auto d = load("printshop", f);
        EXPECT_EQ(d->width(), size < 574 ? 48 : 88);
        EXPECT_EQ(d->height(), size < 574 ? 45 : 52);
        EXPECT_EQ(d->pixel(0, 0), kBlackRgb);
        EXPECT_EQ(d->pixel(1, 0), kWhiteRgb);
    }
}

TEST(PrintMasterDecoder, SkipsEveryTwelfthByteAndNeedsTheWholePicture) {
    ByteVector f(631, 0);
    f[19] = 0xFF;  // between line 0 and line 1
    f[20] = 0x80;  // line 1
    auto d = load("printmaster", f);
    EXPECT_EQ(d->width(), 88);
    EXPECT_EQ(d->height(), 52);
    EXPECT_EQ(d->pixel(0, 1), kBlackRgb);
    EXPECT_EQ(d->pixel(87, 0), kWhiteRgb);
    f.resize(630);
    auto cut = load("printmaster", f);
    EXPECT_TRUE(cut->isNull());
}

TEST(NewsroomDecoder, HeaderGivesSizeAndStart) {
    struct Case {
        std::uint8_t b8, b9;
        std::size_t start;
    } cases[] = {{0, 0xFF, 10}, {0, 0, 26}, {2, 0, 52}, {0, 7, 26}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        ByteVector f{0x00, 0xA0, 0, 0, 0, 50, 0, 99, c.b8, c.b9};
        f.resize(200, 0);
        f[c.start] = 0x80;
        auto d = load("newsroom", f);
        EXPECT_EQ(d->width(), 104);
        EXPECT_EQ(d->height(), 56);
        EXPECT_EQ(d->pixel(0, 0), kWhiteRgb);  // set bits are white here
        EXPECT_EQ(d->pixel(1, 0), kBlackRgb);
    }
    // A reversed range is an empty picture; another load address is not decoded.
    auto reversed = load("newsroom", {0x00, 0xA0, 0, 0, 9, 1, 9, 1, 0, 0});
    EXPECT_TRUE(reversed->isNull());
    auto other = load("newsroom", {0x00, 0xA1, 0, 0, 0, 50, 0, 99, 0, 0});
    EXPECT_TRUE(other->isNull());
}

}  // namespace
}  // namespace quillmar::pictures
