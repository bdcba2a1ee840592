/*
 * Loads generated files into TAfliPicL and TBfliPicL objects and checks the codes in their Bitmap.
 * The AFLI cases vary extension, length and packing around one hires sample. The BFLI cases patch
 * single bytes into a memory image, so that a wrong address for a lower-half cell shows up as a
 * wrong pixel.
 */
#include "core/pictures/afli_picture.h"

#include <gtest/gtest.h>

#include "pictures/picture_test_support.h"

namespace quillmar::pictures {
namespace {

using namespace testing;

constexpr CellMemoryLayout kAfl{0x2000, 0x0000, 0x400, 0};
// The reverse order of kAfl: bitmap first, screens from 0x2000.
constexpr CellMemoryLayout kHfc{0x0000, 0x2000, 0x400, 0};

ByteVector afliBody(const CellMemoryLayout& l) {
    ByteVector body(16384, 0);
    placeHiresSample(body, l);
    return body;
}

TEST(AfliPicture, LayoutsPlainAndPacked) {
    struct Case {
        const char* name;
        const char* ext;
        CellMemoryLayout layout;
        std::size_t length;  // 0: packed
    };
    const std::vector<Case> cases{
        {"afl plain: screen 0 from byte 2, bitmap from 8194", ".afl", kAfl, 16385},
        {"hfc plain: bitmap from byte 2", ".hfc", kHfc, 16386},
        {"hfc packed from byte 35", ".hfc", kHfc, 0},
        {"afl packed", ".AFL", kAfl, 0},
        {"no extension: a 16385-byte file is AFL", "", kAfl, 16385},
        {"no extension: otherwise HFC", "", kHfc, 16386},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteVector body = afliBody(c.layout);
        ByteVector file;
        if (c.length) {
            // Only the AFL length loses a byte here, the last one of the body; the bitmap ends
            // earlier, at 0x2000 + 8000 = 16192.
            body.resize(c.length - 2);
            file = withLoadAddress(0x4000, body);
        } else {
            file = withLoadAddress(0x4000, ByteVector(33, 0));
            const ByteVector packed = packRuns(body, 0xFF);
            file.insert(file.end(), packed.begin(), packed.end());
        }
        TAfliPicL d;
        loadWithExtension(d, file, c.ext);
        expectCodes(d.Bitmap, hiresSampleCodes(true));
    }
}

TEST(AfliPicture, OtherLoadAddressIsNotDecoded) {
    ByteVector body = afliBody(kAfl);
    body.resize(16383);
    TAfliPicL d;
    loadWithExtension(d, withLoadAddress(0x4001, body), ".afl");
    // Refusal leaves a black picture in the object, not an empty one.
    EXPECT_FALSE(d.Empty());
    EXPECT_EQ(codeAt(d.Bitmap, 1, 0), 0);
}

// Covers 3BFF to BFFF: 33793 bytes, or 33795 with the load address. In the lower half cell c uses
// offset (c + 1000) mod 1024, so cells 0 to 23 take 1000 to 1023 and cell 999 takes 975.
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
    TBfliPicL d;
    // The object has its full height even before anything is loaded.
    EXPECT_EQ(d.Bitmap.height(), 400);
    loadWithExtension(d, bfliFile());
    EXPECT_EQ(d.Width(), 320);
    EXPECT_EQ(d.Height(), 400);
    ASSERT_EQ(d.Bitmap.height(), 400);
    expectCodes(d.Bitmap, multicolourSampleCodes(0, true));
    // 1B holds the pairs 00 01 10 11, each two pixels wide: background 0, the screen nibbles 9 and
    // A, then 3 from colour RAM.
    const std::array<int, 8> row200{0, 0, 9, 9, 10, 10, 3, 3};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(codeAt(d.Bitmap, x, 200), row200[static_cast<std::size_t>(x)]) << x;
    EXPECT_EQ(codeAt(d.Bitmap, 24 * 8, 201), 7);      // cell 24 line 1 takes colour-RAM offset 0
    EXPECT_EQ(codeAt(d.Bitmap, 24 * 8 + 2, 201), 0);
    // Column 39 of cell row 24 starts at x = 39 * 8 and y = 200 + 24 * 8; pair 01 takes the high
    // nibble of E0.
    EXPECT_EQ(codeAt(d.Bitmap, 312, 392), 14);        // last cell of the lower half, line 0
}

TEST(BfliPicture, OnlyTheExactLengthIsDecoded) {
    // One byte less and one more than the accepted 33795.
    for (std::size_t length : {33794u, 33796u}) {
        ByteVector file = bfliFile();
        file.resize(length);
        TBfliPicL d;
        loadWithExtension(d, file);
        EXPECT_FALSE(d.Empty());
        EXPECT_EQ(codeAt(d.Bitmap, 2, 0), 0) << length;
    }
}

}  // namespace
}  // namespace quillmar::pictures
