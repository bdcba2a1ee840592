// The monochrome print-program decoders: Printfox (three kinds and two run forms), FGM,
// Print Shop, Print Master and Newsroom, their picture sizes, ink, Width/Height rules and
// saving.
#include <memory>

#include <gtest/gtest.h>

#include "core/pictures/print_graphics.h"
#include "pictures/picture_test_support.h"

namespace quillmar::pictures {
namespace {

using testing::ByteVector;

constexpr Rgb kBlackRgb = 0x000000;
constexpr Rgb kWhiteRgb = 0xFFFFFF;

template <class Decoder>
std::unique_ptr<Decoder> load(const ByteVector& bytes) {
    auto d = std::make_unique<Decoder>();
    auto s = testing::streamOf(bytes);
    d->LoadFromStream(s);
    return d;
}

ByteVector withTail(ByteVector bytes, std::size_t tail) {
    bytes.insert(bytes.end(), tail, 0x00);
    return bytes;
}

TEST(TPFoxPicL, KindsSizesAndRuns) {
    // "B": a run of $0140 = 320 bytes FF fills the first cell row; set bits are black.
    auto b = load<TPFoxPicL>(withTail({'B', 0x9B, 0x40, 0x01, 0xFF}, 5));
    EXPECT_EQ(b->Bitmap.width(), 320);
    EXPECT_EQ(b->Bitmap.height(), 200);
    EXPECT_EQ(b->Width(), 320);
    EXPECT_EQ(b->Bitmap.pixel(0, 0), kBlackRgb);
    EXPECT_EQ(b->Bitmap.pixel(319, 7), kBlackRgb);
    EXPECT_EQ(b->Bitmap.pixel(0, 8), kWhiteRgb);

    // A count of 0, 0 writes nothing; the literal after it starts the picture.
    auto zero = load<TPFoxPicL>(withTail({'G', 0x9B, 0x00, 0x00, 0xFF, 0x80}, 5));
    EXPECT_EQ(zero->Bitmap.width(), 640);
    EXPECT_EQ(zero->Height(), 400);
    EXPECT_EQ(zero->Bitmap.pixel(0, 0), kBlackRgb);
    EXPECT_EQ(zero->Bitmap.pixel(1, 0), kWhiteRgb);
    EXPECT_EQ(zero->Bitmap.pixel(0, 1), kWhiteRgb);

    // "P": 1 x 2 cells, a text ended by 0, a run of count 0 = 256 bytes AA.
    auto p = load<TPFoxPicL>(withTail({'P', 1, 2, 'T', 'X', 0x00, 0x9B, 0x00, 0xAA}, 9));
    EXPECT_EQ(p->Width(), 16);
    EXPECT_EQ(p->Height(), 8);
    EXPECT_EQ(p->Bitmap.pixel(0, 0), kBlackRgb);
    EXPECT_EQ(p->Bitmap.pixel(1, 0), kWhiteRgb);
    EXPECT_EQ(p->Bitmap.pixel(14, 7), kBlackRgb);
}

TEST(TPFoxPicL, ItemsInTheLastBytesAndOtherKinds) {
    // The run starts within the last 5 bytes: not unpacked, the picture stays white.
    auto b = load<TPFoxPicL>(withTail({'B', 0x9B, 0x40, 0x01, 0xFF}, 1));
    EXPECT_EQ(b->Bitmap.pixel(0, 0), kWhiteRgb);
    // A "P" text without its 0 byte has no data.
    auto p = load<TPFoxPicL>({'P', 1, 1, 'T', 'X', 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(p->Bitmap.pixel(0, 0), kWhiteRgb);
    auto other = load<TPFoxPicL>(withTail({'X', 0x9B, 0x40, 0x01, 0xFF}, 5));
    EXPECT_FALSE(other->Empty());
    EXPECT_TRUE(other->Bitmap.isNull());
    EXPECT_EQ(other->Width(), 0);
}

TEST(TFgmPicL, PackingAndSizes) {
    // 2 cells x 8 lines; 128 writes nothing (2 bytes), 83 FF three FF, 02 copies 0F F0.
    auto d = load<TFgmPicL>({2, 0, 8, 0, 0, 0, 0, 0x80, 0x55, 0x83, 0xFF, 0x02, 0x0F, 0xF0});
    EXPECT_EQ(d->Bitmap.width(), 16);
    EXPECT_EQ(d->Bitmap.height(), 8);
    EXPECT_EQ(d->Width(), 320);  // this family always reports 320 x 200
    EXPECT_EQ(d->Height(), 200);
    EXPECT_EQ(d->Bitmap.pixel(7, 2), kBlackRgb);
    EXPECT_EQ(d->Bitmap.pixel(3, 3), kWhiteRgb);
    EXPECT_EQ(d->Bitmap.pixel(4, 3), kBlackRgb);
    EXPECT_EQ(d->Bitmap.pixel(0, 4), kBlackRgb);
    EXPECT_EQ(d->Bitmap.pixel(4, 4), kWhiteRgb);
    EXPECT_EQ(d->Bitmap.pixel(0, 5), kWhiteRgb);
    EXPECT_EQ(d->Bitmap.pixel(8, 0), kWhiteRgb);  // cell 1: no data

    // A damaged height is held to what the unpacked data can reach.
    auto huge = load<TFgmPicL>({255, 0, 0xFF, 0xFF, 0, 0, 0, 0x81, 0xFF});
    EXPECT_EQ(huge->Bitmap.width(), 2040);
    EXPECT_LT(huge->Bitmap.height(), 100);
    EXPECT_EQ(huge->Bitmap.pixel(0, 0), kBlackRgb);
}

TEST(TPShopPicL, SizeByFileLength) {
    for (std::size_t size : {573u, 574u}) {
        ByteVector f(size, 0);
        f[2] = 0x80;
        auto d = load<TPShopPicL>(f);
        EXPECT_EQ(d->Bitmap.width(), size < 574 ? 48 : 88);
        EXPECT_EQ(d->Bitmap.height(), size < 574 ? 45 : 52);
        EXPECT_EQ(d->Width(), d->Bitmap.width());
        EXPECT_EQ(d->Bitmap.pixel(0, 0), kBlackRgb);
        EXPECT_EQ(d->Bitmap.pixel(1, 0), kWhiteRgb);
    }
}

TEST(TPMasterPicL, SkipsEveryTwelfthByteAndNeedsTheWholePicture) {
    ByteVector f(631, 0);
    f[19] = 0xFF;  // between line 0 and line 1
    f[20] = 0x80;  // line 1
    auto d = load<TPMasterPicL>(f);
    EXPECT_EQ(d->Width(), 88);
    EXPECT_EQ(d->Height(), 52);
    EXPECT_EQ(d->Bitmap.pixel(0, 1), kBlackRgb);
    EXPECT_EQ(d->Bitmap.pixel(87, 0), kWhiteRgb);
    f.resize(630);
    auto cut = load<TPMasterPicL>(f);
    EXPECT_TRUE(cut->Bitmap.isNull());
    EXPECT_FALSE(cut->Empty());
}

TEST(TNewsPicL, HeaderGivesSizeAndStart) {
    struct Case {
        std::uint8_t b8, b9;
        std::size_t start;
    } cases[] = {{0, 0xFF, 10}, {0, 0, 26}, {2, 0, 52}, {0, 7, 26}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        ByteVector f{0x00, 0xA0, 0, 0, 0, 50, 0, 99, c.b8, c.b9};
        f.resize(200, 0);
        f[c.start] = 0x80;
        auto d = load<TNewsPicL>(f);
        EXPECT_EQ(d->Bitmap.width(), 104);
        EXPECT_EQ(d->Bitmap.height(), 56);
        EXPECT_EQ(d->Width(), 0);  // never set
        EXPECT_EQ(d->Bitmap.pixel(0, 0), kWhiteRgb);  // set bits are white here
        EXPECT_EQ(d->Bitmap.pixel(1, 0), kBlackRgb);
    }
    // A reversed range is an empty picture; another load address is not decoded.
    auto reversed = load<TNewsPicL>({0x00, 0xA0, 0, 0, 9, 1, 9, 1, 0, 0});
    EXPECT_TRUE(reversed->Bitmap.isNull());
    auto other = load<TNewsPicL>({0x00, 0xA1, 0, 0, 0, 50, 0, 99, 0, 0});
    EXPECT_TRUE(other->Bitmap.isNull());
}

TEST(PrintGraphics, SaveWritesAFixedPartOfTheFileArea) {
    const ByteVector file{0x00, 0xA0, 0x42};
    const auto saved = [&](auto decoder) {
        MemoryStream out;
        decoder->SaveToStream(out);
        EXPECT_EQ(out.size(), 0u) << "an empty decoder saves nothing";
        auto s = testing::streamOf(file);
        decoder->LoadFromStream(s);
        decoder->SaveToStream(out);
        EXPECT_EQ(out.bytes()[2], 0x42);
        return out.size();
    };
    EXPECT_EQ(saved(std::make_unique<TPShopPicL>()), 1000u);
    EXPECT_EQ(saved(std::make_unique<TPMasterPicL>()), 1000u);
    EXPECT_EQ(saved(std::make_unique<TPFoxPicL>()), 80000u);
    EXPECT_EQ(saved(std::make_unique<TFgmPicL>()), 24001u);
    EXPECT_EQ(saved(std::make_unique<TNewsPicL>()), 20001u);
}

}  // namespace
}  // namespace quillmar::pictures
