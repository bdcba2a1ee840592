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
    for (int code = 0; code < 128; ++code) {
        const Glyph& normal = glyphForScreenCode(static_cast<std::uint8_t>(code));
        const Glyph& reverse = glyphForScreenCode(static_cast<std::uint8_t>(code + 128));
        // The XOR is 0xFF only if all eight pixels of the row differ.
        for (int y = 0; y < kGlyphSize; ++y) EXPECT_EQ(normal[y] ^ reverse[y], 0xFF) << code;
    }
    // Letters, digits and punctuation must all be told apart.
    std::set<Glyph> seen;
    // insert() reports false for a glyph already seen. The check ends at 0x3F because blanks
    // repeat later: 0x20 and 0x60, the shifted space, are both empty.
    for (int code = 0; code < 0x40; ++code) EXPECT_TRUE(seen.insert(glyphForScreenCode(static_cast<std::uint8_t>(code))).second) << code;
    EXPECT_EQ(glyphForScreenCode(0x20), Glyph{});
    EXPECT_EQ(glyphForByte(0xA0), Glyph{});  // the padding of a name is blank
    EXPECT_EQ(glyphForByte(0x41), glyphForScreenCode(0x01));
}

TEST(Charset, CodePointsAndText) {
    for (int b = 0; b < 256; ++b) {
        const char32_t cp = codePointForByte(static_cast<std::uint8_t>(b));
        // Bytes that share a glyph, such as 0x60 and 0xC0, still need code points of their own, or
        // one of them would come back as the other.
        EXPECT_EQ(byteForCodePoint(cp), b);
    }
    EXPECT_EQ(byteForCodePoint(U'A'), -1);
    // One past the last code point, as byte 0xFF maps to U+E0FF.
    EXPECT_EQ(byteForCodePoint(0xE100), -1);

    // The zero in the middle must not end the name. 0x41 becomes U+E041, in UTF-8 EE 81 81.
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

}  // namespace
}  // namespace quillmar::charset
