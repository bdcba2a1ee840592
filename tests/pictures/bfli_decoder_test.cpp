#include <gtest/gtest.h>

#include "pictures/picture_test_support.h"

namespace quillmar::pictures {
namespace {

using namespace testing;

ByteVector bfliFile() {
    // Copy offset 0 is C64 address 3BFF.
    ByteVector mem(33793, 0);
    auto at = [](std::size_t address) { return address - 0x3BFF; };
    placeMulticolourSample(mem, {at(0x6000), at(0x4000), 0x400, at(0x3C00)});
    // Lower half: cell 0 lives at BF40 (bitmap) and offset 1000 of screens and colour RAM;
    // cell 24 at A000 and offset 0.
    mem[at(0xBF40)] = 0x1B;
    mem[at(0x8000) + 1000] = 0x9A;
    mem[at(0x3C00) + 1000] = 0x03;
    mem[at(0xA000) + 1] = 0xC0;          // cell 24, line 1: pairs 11 then 00
    mem[at(0x3C00)] = 0xF7;              // shared colour RAM, offset 0
    mem[at(0xA000) + 975 * 8] = 0x40;    // cell 999: its bitmap at A000 + 975 * 8, pair 01
    mem[at(0x8000) + 975] = 0xE0;        // and screen offset 975
    return withLoadAddress(0x3BFF, mem);
}

TEST(BfliPicture, UpperHalfPlainLowerHalfRotatedBy24Cells) {
    const Picture d = decodeAs("bfli", bfliFile());
    EXPECT_EQ(d.width(), 320);
    ASSERT_EQ(d.height(), 400);
    expectCodes(d, multicolourSampleCodes(0, true));
    const std::array<int, 8> row200{0, 0, 9, 9, 10, 10, 3, 3};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(codeAt(d, x, 200), row200[static_cast<std::size_t>(x)]) << x;
    EXPECT_EQ(codeAt(d, 24 * 8, 201), 7);      // cell 24 line 1 takes colour-RAM offset 0
    EXPECT_EQ(codeAt(d, 24 * 8 + 2, 201), 0);
    EXPECT_EQ(codeAt(d, 312, 392), 14);        // last cell of the lower half, line 0
}

TEST(BfliPicture, OnlyTheExactLengthIsDecoded) {
    for (std::size_t length : {33794u, 33796u}) {
        ByteVector file = bfliFile();
        file.resize(length);
        const Picture d = decodeAs("bfli", file);
        EXPECT_EQ(d.height(), 400);
        EXPECT_EQ(codeAt(d, 2, 0), 0) << length;
    }
}

}  // namespace
}  // namespace quillmar::pictures
