// TGodPicL: tiles of luma ranks, the $AD runs, the never-unpacked last byte, clips of any
// tile count, and the sizes that only a recognised file changes.
#include <gtest/gtest.h>

#include "core/pictures/godot_picture.h"
#include "pictures/picture_test_support.h"

namespace quillmar::pictures {
namespace {

using testing::ByteVector;

// header: the signature and, for clips, bytes 4-7.
ByteVector godFile(std::string_view header, const ByteVector& body) {
    ByteVector file(header.begin(), header.end());
    file.insert(file.end(), body.begin(), body.end());
    file.push_back(0x11);  // the last byte is never unpacked
    return file;
}

Rgb rank(int r) { return C64Palette[LumaOrder[static_cast<std::size_t>(r)]]; }

TEST(TGodPicL, RunOfZeroCountFillsEightTilesAndStopsBeforeTheLastByte) {
    TGodPicL d;
    auto s = testing::streamOf(godFile("GOD0", {0xAD, 0x00, 0x1F}));
    d.LoadFromStream(s);
    EXPECT_EQ(d.Width(), 320);
    EXPECT_EQ(d.Height(), 200);
    for (int y : {0, 7}) {
        for (int x : {0, 62}) EXPECT_EQ(d.Bitmap.pixel(x, y), 0x0000AAu) << x;  // rank 1: blue
        for (int x : {1, 63}) EXPECT_EQ(d.Bitmap.pixel(x, y), 0xFFFFFFu) << x;  // rank 15: white
    }
    EXPECT_EQ(d.Bitmap.pixel(64, 0), 0u);  // tile 8: no data, the trailing 11 not unpacked
    EXPECT_EQ(d.Bitmap.pixel(0, 8), 0u);
}

TEST(TGodPicL, ClipTilesRunLeftToRight) {
    // Tile 0: rank 12 (cyan), tile 1: rank 3 except its last value, rank 14.
    ByteVector body(32, 0xCC);
    body.insert(body.end(), 31, 0x33);
    body.push_back(0x3E);
    const ByteVector file = godFile(std::string_view("GOD1\0\0\2\1", 8), body);  // W = 2, H = 1
    TGodPicL d;
    auto s = testing::streamOf(file);
    d.LoadFromStream(s);
    EXPECT_EQ(d.Width(), 16);
    EXPECT_EQ(d.Height(), 8);
    EXPECT_EQ(d.Bitmap.width(), 16);
    EXPECT_EQ(d.Bitmap.height(), 8);
    EXPECT_EQ(d.Bitmap.pixel(7, 7), 0xAAFFEEu);
    EXPECT_EQ(d.Bitmap.pixel(8, 0), rank(3));
    EXPECT_EQ(d.Bitmap.pixel(14, 7), rank(3));
    EXPECT_EQ(d.Bitmap.pixel(15, 7), rank(14));
}

TEST(TGodPicL, FullPictureOfPlainBytes) {
    ByteVector body(32000);
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(i % 2 ? 0x12 : 0x9F);
    TGodPicL d;
    auto s = testing::streamOf(godFile("GOD0", body));
    d.LoadFromStream(s);
    EXPECT_EQ(d.Bitmap.pixel(0, 0), rank(9));
    EXPECT_EQ(d.Bitmap.pixel(319, 199), rank(2));  // the very last value
}

TEST(TGodPicL, OtherDataAndEmptyClips) {
    TGodPicL d;
    auto junk = testing::streamOf(ByteVector(100, 0x47));
    d.LoadFromStream(junk);
    EXPECT_FALSE(d.Empty());
    EXPECT_EQ(d.Width(), 0);  // unchanged
    EXPECT_EQ(d.Bitmap.width(), 320);
    EXPECT_EQ(d.Bitmap.pixel(5, 5), 0u);

    // A clip of zero tiles, and one whose header is cut off, make an empty picture.
    for (std::string_view f : {std::string_view("GOD1\0\0\0\4\xFF\1", 10), std::string_view("GOD1")}) {
        auto s = testing::streamOf(ByteVector(f.begin(), f.end()));
        d.LoadFromStream(s);
        EXPECT_EQ(d.Width(), 0);
        EXPECT_TRUE(d.Bitmap.isNull());
    }
    // A huge clip holds only its value area; what lies beyond stays black.
    const ByteVector big = godFile(std::string_view("GOD1\0\0\xFF\xFF", 8), {0xAD, 0x00, 0x77, 0xAD, 0x00, 0x77});
    auto s = testing::streamOf(big);
    d.LoadFromStream(s);
    EXPECT_EQ(d.Width(), 2040);
    EXPECT_EQ(d.Bitmap.pixel(7, 7), rank(7));
    EXPECT_EQ(d.Bitmap.pixel(2039, 2039), 0u);
}

TEST(TGodPicL, SizeSettersOnlyNotifyAndSavingIsAbstract) {
    TGodPicL d;
    auto s = testing::streamOf(godFile("GOD0", {0x00}));
    d.LoadFromStream(s);
    int changes = 0;
    d.OnChange = [&](Graphic&) { ++changes; };
    d.SetWidth(5);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(d.Width(), 320);
    MemoryStream out;
    EXPECT_THROW(d.SaveToStream(out), AbstractError);
}

}  // namespace
}  // namespace quillmar::pictures
