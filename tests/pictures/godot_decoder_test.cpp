// GoDot: tiles of luma ranks, the $AD runs, the never-unpacked last byte, clips of any tile
// count.
#include <gtest/gtest.h>

#include "core/pictures/godot_decoder.h"
#include "pictures/picture_test_support.h"

namespace quillmar::pictures {
namespace {

using testing::ByteVector;
using testing::decodeAs;

// header: the signature and, for clips, bytes 4-7.
ByteVector godFile(std::string_view header, const ByteVector& body) {
    ByteVector file(header.begin(), header.end());
    file.insert(file.end(), body.begin(), body.end());
    file.push_back(0x11);  // the last byte is never unpacked
    return file;
}

Rgb rank(int r) { return kC64Palette[kLumaOrder[static_cast<std::size_t>(r)]]; }

TEST(GodotDecoder, RunOfZeroCountFillsEightTilesAndStopsBeforeTheLastByte) {
    Picture d;
    d = decodeAs("godot", godFile("GOD0", {0xAD, 0x00, 0x1F}));
    EXPECT_EQ(d.width(), 320);
    EXPECT_EQ(d.height(), 200);
    for (int y : {0, 7}) {
        for (int x : {0, 62}) EXPECT_EQ(d.pixel(x, y), 0x0000AAu) << x;  // rank 1: blue
        for (int x : {1, 63}) EXPECT_EQ(d.pixel(x, y), 0xFFFFFFu) << x;  // rank 15: white
    }
    EXPECT_EQ(d.pixel(64, 0), 0u);  // tile 8: no data, the trailing 11 not unpacked
    EXPECT_EQ(d.pixel(0, 8), 0u);
}

TEST(GodotDecoder, ClipTilesRunLeftToRight) {
    // Tile 0: rank 12 (cyan), tile 1: rank 3 except its last value, rank 14.
    ByteVector body(32, 0xCC);
    body.insert(body.end(), 31, 0x33);
    body.push_back(0x3E);
    const ByteVector file = godFile(std::string_view("GOD1\0\0\2\1", 8), body);  // W = 2, H = 1
    Picture d;
    d = decodeAs("godot", file);
    EXPECT_EQ(d.width(), 16);
    EXPECT_EQ(d.height(), 8);
    EXPECT_EQ(d.pixel(7, 7), 0xAAFFEEu);
    EXPECT_EQ(d.pixel(8, 0), rank(3));
    EXPECT_EQ(d.pixel(14, 7), rank(3));
    EXPECT_EQ(d.pixel(15, 7), rank(14));
}

TEST(GodotDecoder, FullPictureOfPlainBytes) {
    ByteVector body(32000);
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(i % 2 ? 0x12 : 0x9F);
    Picture d;
    d = decodeAs("godot", godFile("GOD0", body));
    EXPECT_EQ(d.pixel(0, 0), rank(9));
    EXPECT_EQ(d.pixel(319, 199), rank(2));  // the very last value
}

TEST(GodotDecoder, OtherDataAndEmptyClips) {
    Picture d;
    d = decodeAs("godot", ByteVector(100, 0x47));
    EXPECT_EQ(d.width(), 320);  // not recognised: black
    EXPECT_EQ(d.pixel(5, 5), 0u);

    // A clip of zero tiles, and one whose header is cut off, make an empty picture.
    for (std::string_view f : {std::string_view("GOD1\0\0\0\4\xFF\1", 10), std::string_view("GOD1")}) {
        d = decodeAs("godot", ByteVector(f.begin(), f.end()));
        EXPECT_EQ(d.width(), 0);
        EXPECT_TRUE(d.isNull());
    }
    // A huge clip holds only its value area; what lies beyond stays black.
    const ByteVector big = godFile(std::string_view("GOD1\0\0\xFF\xFF", 8), {0xAD, 0x00, 0x77, 0xAD, 0x00, 0x77});
    d = decodeAs("godot", big);
    EXPECT_EQ(d.width(), 2040);
    EXPECT_EQ(d.pixel(7, 7), rank(7));
    EXPECT_EQ(d.pixel(2039, 2039), 0u);
}

}  // namespace
}  // namespace quillmar::pictures
