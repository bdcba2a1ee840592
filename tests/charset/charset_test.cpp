// The byte-to-glyph rules a directory listing follows, and the font's code points.
#include "core/charset/charset.h"

#include <gtest/gtest.h>

#include <set>

namespace quillmar::charset {
namespace {

TEST(Charset, ScreenCodeOfEveryByteRange) {
    struct Case {
        std::uint8_t raw, screen;
        const char* what;
    };
    // Mostly the ends of 32-byte blocks, each moved by one offset: 0x40-0x5F loses 0x40, so 0x5A
    // gives 0x1A, and 0x80-0x9F gains 0x40, so 0x92 gives 0xD2. 0xFF is the exception: the rule of
    // its neighbour 0xFE would give 0x7F, but it shows pi at 0x5E.
    const Case cases[] = {
        {0x00, 0x80, "control codes show reversed"},
        {0x12, 0x92, "RVS ON is a reverse R"},
        {0x1F, 0x9F, ""},
        {0x20, 0x20, "space"},
        {0x30, 0x30, "digits"},
        {0x3F, 0x3F, "?"},
        {0x40, 0x00, "@"},
        {0x41, 0x01, "A"},
        {0x5A, 0x1A, "Z"},
        {0x5F, 0x1F, "left arrow"},
        {0x60, 0x40, "shifted graphics"},
        {0x7F, 0x5F, ""},
        {0x80, 0xC0, "upper control codes show reversed graphics"},
        {0x92, 0xD2, "RVS OFF"},
        {0x9F, 0xDF, ""},
        {0xA0, 0x60, "shifted space"},
        {0xBF, 0x7F, ""},
        {0xC0, 0x40, "same as 0x60"},
        {0xDF, 0x5F, ""},
        {0xE0, 0x60, "same as 0xA0"},
        {0xFE, 0x7E, ""},
        {0xFF, 0x5E, "pi"},
    };
    for (const Case& c : cases) EXPECT_EQ(screenCodeForByte(c.raw), c.screen) << int(c.raw) << " " << c.what;
}

TEST(Charset, GlyphsAreDistinctAndReverseIsInverted) {
    for (const CharacterSet set : {CharacterSet::upperGraphics, CharacterSet::lowerUpper}) {
        for (int code = 0; code < 128; ++code) {
            const Glyph& normal = glyphForScreenCode(static_cast<std::uint8_t>(code), set);
            const Glyph& reverse = glyphForScreenCode(static_cast<std::uint8_t>(code + 128), set);
            for (int y = 0; y < kGlyphSize; ++y) EXPECT_EQ(normal[y] ^ reverse[y], 0xFF) << code;
        }
    }
    // Letters, digits and punctuation must all be told apart.
    std::set<Glyph> seen;
    for (int code = 0; code < 0x40; ++code) EXPECT_TRUE(seen.insert(glyphForScreenCode(static_cast<std::uint8_t>(code))).second) << code;
    EXPECT_EQ(glyphForScreenCode(0x20), Glyph{});
    EXPECT_EQ(glyphForByte(0xA0), Glyph{});  // the padding of a name is blank
    EXPECT_EQ(glyphForByte(0x41), glyphForScreenCode(0x01));
}

TEST(Charset, CodePointsAndText) {
    for (int b = 0; b < 256; ++b) {
        const char32_t cp = codePointForByte(static_cast<std::uint8_t>(b));
        EXPECT_EQ(byteForCodePoint(cp), b);
    }
    EXPECT_EQ(byteForCodePoint(U'A'), -1);
    EXPECT_EQ(byteForCodePoint(codePointForByte(0x41, CharacterSet::lowerUpper)), 0x41) << "either set's bytes";
    EXPECT_EQ(byteForCodePoint(codePointForScreenCode(0x01, CharacterSet::upperGraphics)), -1) << "no raw byte";

    const std::uint8_t name[] = {0x41, 0x00, 0xFF};
    EXPECT_EQ(nameToUtf8(name), "\xEE\x81\x81\xEE\x80\x80\xEE\x83\xBF");

    EXPECT_EQ(screenCodeForAscii(U'a'), 0x01);
    EXPECT_EQ(screenCodeForAscii(U'A'), 0x01);
    EXPECT_EQ(screenCodeForAscii(U':'), 0x3A);
    EXPECT_EQ(screenCodeForAscii(U'@'), 0x00);
    EXPECT_EQ(screenCodeForAscii(U'\n'), -1);
    EXPECT_EQ(screenCodeForAscii(0x7F), -1);
    for (char32_t c = 0x20; c <= 0x7E; ++c) EXPECT_GE(screenCodeForAscii(c), 0) << int(c);
}

// The sets differ where a C64's do: small letters at 01-1A, the capitals at 41-5A, and four
// graphics; every other code is the same glyph.
TEST(Charset, LowerCaseSetDiffersInLettersAndFourGraphics) {
    const auto upper = [](int code) { return glyphForScreenCode(static_cast<std::uint8_t>(code)); };
    const auto lower = [](int code) {
        return glyphForScreenCode(static_cast<std::uint8_t>(code), CharacterSet::lowerUpper);
    };
    std::set<Glyph> small;
    for (int code = 0; code < 128; ++code) {
        const bool letter = code >= 0x01 && code <= 0x1A;
        const bool capital = code >= 0x41 && code <= 0x5A;
        const bool graphic = code == 0x5E || code == 0x5F || code == 0x69 || code == 0x7A;
        if (capital) {
            EXPECT_EQ(lower(code), upper(code - 0x40)) << code;
        } else if (letter || graphic) {
            EXPECT_NE(lower(code), upper(code)) << code;
        } else {
            EXPECT_EQ(lower(code), upper(code)) << code;
        }
        if (letter) {
            EXPECT_TRUE(small.insert(lower(code)).second) << code;
        }
    }
    EXPECT_EQ(glyphForByte(0x41, CharacterSet::lowerUpper), lower(0x01)) << "unshifted letters are small";
    EXPECT_EQ(glyphForByte(0xC1, CharacterSet::lowerUpper), upper(0x01)) << "shifted letters are capitals";
}

// The pixels on one edge of a glyph, as a bit mask along that edge (bit 7: top or left end).
enum class Edge { top, bottom, left, right };
std::uint8_t edgePixels(const Glyph& g, Edge edge) {
    if (edge == Edge::top) return g[0];
    if (edge == Edge::bottom) return g[7];
    std::uint8_t column = 0;
    for (int y = 0; y < kGlyphSize; ++y) {
        const bool set = g[static_cast<std::size_t>(y)] & (edge == Edge::left ? 0x80 : 0x01);
        if (set) column = static_cast<std::uint8_t>(column | (0x80 >> y));
    }
    return column;
}

// Lines and box parts meet their neighbours at the middle of each edge, two pixels wide, so
// a box drawn from them closes; an edge they do not reach stays empty.
TEST(Charset, BoxAndLineGraphicsJoinEdgeToEdge) {
    constexpr std::uint8_t kMiddle = 0x18, kNone = 0x00;
    struct Case {
        int code;
        std::uint8_t top, bottom, left, right;
    };
    const Case cases[] = {
        {0x40, kNone, kNone, kMiddle, kMiddle},   // horizontal line
        {0x43, kNone, kNone, kMiddle, kMiddle},
        {0x42, kMiddle, kMiddle, kNone, kNone},   // vertical line
        {0x5D, kMiddle, kMiddle, kNone, kNone},
        {0x5B, kMiddle, kMiddle, kMiddle, kMiddle},  // cross
        {0x6B, kMiddle, kMiddle, kNone, kMiddle},
        {0x73, kMiddle, kMiddle, kMiddle, kNone},
        {0x71, kMiddle, kNone, kMiddle, kMiddle},
        {0x72, kNone, kMiddle, kMiddle, kMiddle},
        {0x6D, kMiddle, kNone, kNone, kMiddle},
        {0x7D, kMiddle, kNone, kMiddle, kNone},
        {0x70, kNone, kMiddle, kNone, kMiddle},
        {0x6E, kNone, kMiddle, kMiddle, kNone},
        {0x4A, kMiddle, kNone, kNone, kMiddle},  // rounded corners
        {0x4B, kMiddle, kNone, kMiddle, kNone},
        {0x55, kNone, kMiddle, kNone, kMiddle},
        {0x49, kNone, kMiddle, kMiddle, kNone},
        {0x4F, 0xFF, 0xC0, 0xFF, 0xC0},          // the heavy frame corners
        {0x50, 0xFF, 0x03, 0xC0, 0xFF},
        {0x4C, 0xC0, 0xFF, 0xFF, 0x03},
        {0x7A, 0x03, 0xFF, 0x03, 0xFF},
    };
    for (const Case& c : cases) {
        const Glyph& g = glyphForScreenCode(static_cast<std::uint8_t>(c.code));
        EXPECT_EQ(edgePixels(g, Edge::top), c.top) << std::hex << c.code;
        EXPECT_EQ(edgePixels(g, Edge::bottom), c.bottom) << std::hex << c.code;
        EXPECT_EQ(edgePixels(g, Edge::left), c.left) << std::hex << c.code;
        EXPECT_EQ(edgePixels(g, Edge::right), c.right) << std::hex << c.code;
    }
}

// Block graphics fill exactly their part of the cell, so that pictures made of them tile
// without seams or overlaps, and the lines stand two pixels thick at their places: a
// rectangle of whole pixels per code.
TEST(Charset, BlocksFillTheirPartOfTheCell) {
    struct Case {
        int code;
        int left, top, width, height;
    };
    const Case cases[] = {
        {0x61, 0, 0, 4, 8}, {0x62, 0, 4, 8, 4}, {0x63, 0, 0, 8, 1}, {0x64, 0, 7, 8, 1},
        {0x65, 0, 0, 1, 8}, {0x67, 7, 0, 1, 8}, {0x6A, 6, 0, 2, 8}, {0x6C, 4, 4, 4, 4},
        {0x6F, 0, 6, 8, 2}, {0x74, 0, 0, 2, 8}, {0x75, 0, 0, 3, 8}, {0x76, 5, 0, 3, 8},
        {0x77, 0, 0, 8, 2}, {0x78, 0, 0, 8, 3}, {0x79, 0, 5, 8, 3}, {0x7B, 0, 4, 4, 4},
        {0x7C, 4, 0, 4, 4}, {0x7E, 0, 0, 4, 4}, {0xA0, 0, 0, 8, 8}, {0x60, 0, 0, 0, 0},
        {0x45, 0, 1, 8, 2}, {0x44, 0, 2, 8, 2}, {0x40, 0, 3, 8, 2}, {0x46, 0, 4, 8, 2},
        {0x52, 0, 5, 8, 2}, {0x54, 1, 0, 2, 8}, {0x47, 2, 0, 2, 8}, {0x42, 3, 0, 2, 8},
        {0x48, 4, 0, 2, 8}, {0x59, 5, 0, 2, 8},
    };
    for (const Case& c : cases) {
        Glyph expected{};
        for (int y = c.top; y < c.top + c.height; ++y)
            for (int x = c.left; x < c.left + c.width; ++x)
                expected[static_cast<std::size_t>(y)] = static_cast<std::uint8_t>(expected[static_cast<std::size_t>(y)] | (0x80 >> x));
        EXPECT_EQ(glyphForScreenCode(static_cast<std::uint8_t>(c.code)), expected) << std::hex << c.code;
    }
    // The two checkers are each other's reverse in the lower case set, and halves of 66.
    const Glyph& checker = glyphForScreenCode(0x66);
    const Glyph& other = glyphForScreenCode(0x5E, CharacterSet::lowerUpper);
    for (int y = 0; y < kGlyphSize; ++y) {
        EXPECT_EQ(checker[y] ^ other[y], 0xFF);
        EXPECT_EQ(glyphForScreenCode(0x5C)[y], checker[y] & 0xF0);
        EXPECT_EQ(glyphForScreenCode(0x68)[y], y < 4 ? 0 : checker[y]);
    }
}

TEST(Charset, AsciiTextInTheLowerCaseSet) {
    EXPECT_EQ(codePointForAsciiByte('a'), codePointForScreenCode(0x01, CharacterSet::lowerUpper));
    EXPECT_EQ(codePointForAsciiByte('G'), codePointForScreenCode(0x47, CharacterSet::lowerUpper));
    EXPECT_EQ(codePointForAsciiByte('6'), codePointForScreenCode(0x36, CharacterSet::upperGraphics));
    EXPECT_EQ(codePointForAsciiByte('_'), codePointForScreenCode(0x64, CharacterSet::upperGraphics));
    EXPECT_EQ(codePointForAsciiByte(0xC1), codePointForByte(0xC1)) << "no ASCII: the C64 glyph";
}

}  // namespace
}  // namespace quillmar::charset
