// Loadstar: three packed sections with their own escapes, runs that carry the buffer past
// a section's end, hires and multicolour, and the files it refuses.
#include <array>

#include <gtest/gtest.h>

#include "core/pictures/loadstar_decoder.h"
#include "pictures/picture_test_support.h"

namespace quillmar::pictures {
namespace {

using testing::ByteVector;
using testing::decodeAs;
using testing::codeAt;

// Runs of `escape, count, value` (count 0 = 256) giving `total` copies of value.
void appendRuns(ByteVector& out, std::uint8_t escape, std::size_t total, std::uint8_t value) {
    for (; total >= 256; total -= 256) out.insert(out.end(), {escape, 0x00, value});
    if (total > 0) out.insert(out.end(), {escape, static_cast<std::uint8_t>(total), value});
}

ByteVector loadstarHeader(bool multicolour, std::uint8_t escape, std::uint8_t background) {
    ByteVector f{0x00, 0x40, static_cast<std::uint8_t>(multicolour ? 0 : 1), escape};
    if (multicolour) f.push_back(background);
    return f;
}

TEST(LoadstarDecoder, MulticolourSections) {
    ByteVector f = loadstarHeader(true, 0xFE, 6);
    appendRuns(f, 0xFE, 8000, 0x1B);
    appendRuns(f, 0x00, 1000, 0x52);
    appendRuns(f, 0xFF, 1000, 0xF7);
    Picture d;
    d = decodeAs("loadstar", f);
    EXPECT_EQ(d.width(), 320);
    EXPECT_EQ(d.height(), 200);
    const std::array<int, 8> expected{6, 6, 5, 5, 2, 2, 7, 7};
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(codeAt(d, x, 0), expected[static_cast<std::size_t>(x)]) << x;
        EXPECT_EQ(codeAt(d, 312 + x, 199), expected[static_cast<std::size_t>(x)]) << x;
    }
}

TEST(LoadstarDecoder, BitmapRunPastItsEndMovesTheScreenRam) {
    ByteVector f = loadstarHeader(true, 0xFE, 0);
    appendRuns(f, 0xFE, 8192, 0x1B);  // 192 bytes over: U[8000..8191] hold 1B
    appendRuns(f, 0x00, 1024, 0x52);  // from U = 8192 to 9216, past the colour RAM start
    appendRuns(f, 0xFF, 1000, 0xF7);
    Picture d;
    d = decodeAs("loadstar", f);
    EXPECT_EQ(codeAt(d, 2, 0), 1);    // cell 0's screen byte is 1B: upper 1
    EXPECT_EQ(codeAt(d, 4, 0), 11);   // lower B
    EXPECT_EQ(codeAt(d, 6, 0), 2);    // colour RAM U[9000] = 52 from the screen section
    EXPECT_EQ(codeAt(d, 2, 199), 5);  // cell 999: U[8999] = 52
}

TEST(LoadstarDecoder, HiresHasNoBackgroundByteAndNoColourSection) {
    ByteVector f = loadstarHeader(false, 0xFE, 0);
    ASSERT_EQ(f.size(), 4u);
    f.insert(f.end(), {0xF0, 0xFE, 0x00, 0xF0});  // one literal, then a run of 256
    appendRuns(f, 0xFE, 8000 - 257, 0xF0);
    appendRuns(f, 0x00, 1000, 0x52);
    Picture d;
    d = decodeAs("loadstar", f);
    EXPECT_EQ(codeAt(d, 0, 0), 5);
    EXPECT_EQ(codeAt(d, 3, 0), 5);
    EXPECT_EQ(codeAt(d, 4, 0), 2);
    EXPECT_EQ(codeAt(d, 319, 199), 2);
}

TEST(LoadstarDecoder, RefusesLongFilesAndOtherLoadAddresses) {
    struct Case {
        std::uint8_t hi;
        std::size_t size;
        bool decoded;
    } cases[] = {{0x40, 10299, true}, {0x40, 10300, false}, {0x60, 500, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ByteVector f = loadstarHeader(true, 0xFE, 0);
        f[1] = c.hi;
        appendRuns(f, 0xFE, 8000, 0x55);  // pairs 01: screen high nibble
        appendRuns(f, 0x00, 1000, 0x70);
        f.resize(c.size, 0x22);
        Picture d;
        d = decodeAs("loadstar", f);
        EXPECT_EQ(d.width(), 320);
        EXPECT_EQ(codeAt(d, 0, 0), c.decoded ? 7 : 0);
    }
}

}  // namespace
}  // namespace quillmar::pictures
