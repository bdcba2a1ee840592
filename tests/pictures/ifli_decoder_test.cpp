#include <gtest/gtest.h>

#include "core/pictures/ifli_decoder.h"

#include "pictures/picture_test_support.h"

namespace quillmar::pictures {
namespace {

using namespace testing;

// Unpacked offsets (C64 address 4000 + u).
constexpr CellMemoryLayout kGunFrame1{0x2000, 0x0000, 0x400, 0x4000};
constexpr CellMemoryLayout kGunFrame2{0x6400, 0x4400, 0x400, 0x4000};
constexpr CellMemoryLayout kFunFrame1{0x2000, 0x0000, 0x400, 0x4000};
constexpr CellMemoryLayout kFunFrame2{0x63E8, 0x43E8, 0x400, 0x4000};

// Gunpaint: 33603 bytes; the unpacked data is file bytes 2 .. n - 2.
ByteVector gunpaint(const ByteVector& unpacked) {
    ByteVector body = unpacked;
    body.resize(33600, 0);
    ByteVector file = withLoadAddress(0x4000, body);
    file.push_back(0x5A);  // the last byte is not picture data
    return file;
}

// The sample's codes as an interlaced FLI picture shows them: the screen colours of the three
// leftmost cell columns, which a C64 cannot set in FLI, are brown.
std::vector<std::pair<std::array<int, 2>, int>> withBugColumns(std::vector<std::pair<std::array<int, 2>, int>> codes) {
    for (auto& [at, code] : codes)
        if ((at[1] == 0 && at[0] >= 2 && at[0] <= 5) || (at[1] == 1 && at[0] < 8)) code = kBrown;
    return codes;
}

ByteVector funpaintHeader(bool packed, std::uint8_t escape) {
    const std::string_view id = "FUNPAINT (MT) ";
    ByteVector h(18, 0);
    h[0] = 0xF0;  // load address 3FF0
    h[1] = 0x3F;
    std::copy(id.begin(), id.end(), h.begin() + 2);
    h[16] = packed ? 1 : 0;
    h[17] = escape;
    return h;
}

TEST(IfliPicture, IdenticalFramesShowPlainColours) {
    ByteVector u(0x8400, 0);
    placeMulticolourSample(u, kGunFrame1);
    placeMulticolourSample(u, kGunFrame2);
    u[0x3F4F] = 0x06;        // background of row 0
    u[0x3F4F + 100] = 0x06;  // row 100
    u[0x47E8 + 22] = 0x06;   // row 199
    const Picture d = decodeAs("ifli", gunpaint(u));
    EXPECT_EQ(d.width(), 320);
    auto codes = withBugColumns(multicolourSampleCodes(6, true));
    codes.back() = {{0, 100}, 6};
    expectCodes(d, codes);
    EXPECT_EQ(codeAt(d, 0, 150), 0);  // row 150 has background 0
}

TEST(IfliPicture, FramesBlendThroughTheMixTable) {
    ByteVector u(0x8400, 0);
    u[0x2000] = 0xFF;  // frame 1, cell 0 line 0: colour RAM
    u[0x4000] = 0x01;  // colour RAM: white
    u[0x6400 + 8] = 0xC0;  // frame 2, cell 1 line 0: first pair colour RAM (cell 1 = 06)
    u[0x4001] = 0x06;
    u[0x2008] = 0xC0;  // frame 1 cell 1: blue too -> plain blue
    const Picture d = decodeAs("ifli", gunpaint(u));
    EXPECT_EQ(d.pixel(0, 0), 0x888888u);  // white and black
    EXPECT_EQ(d.pixel(8, 0), 0x0000AAu);  // blue and blue
    EXPECT_EQ(d.pixel(10, 0), 0u);

    u[0x2008] = 0x00;  // frame 1 cell 1 black, frame 2 blue at 8, 9
    const Picture blended = decodeAs("ifli", gunpaint(u));
    EXPECT_EQ(blended.pixel(8, 0), 0x000022u);  // blue and black
    EXPECT_EQ(blended.pixel(10, 0), 0u);
}

TEST(IfliPicture, TheFliBugColumnsAreBrown) {
    // Cell 0 line 0: pairs 00 01 10 11 in both frames; background 2, screen 52, colour F7.
    ByteVector u(0x8400, 0);
    placeMulticolourSample(u, kGunFrame1);
    placeMulticolourSample(u, kGunFrame2);
    u[0x3F4F] = 0x02;
    u[0x2000 + 3 * 8] = 0x1B;  // cell 3 (x 24..31) is past the bug columns
    u[0x6400 + 3 * 8] = 0x1B;
    u[0x0003] = 0x52;
    u[0x4400 + 3] = 0x52;
    u[0x4003] = 0x07;
    const Picture d = decodeAs("ifli", gunpaint(u));
    const std::array<int, 8> cell0{2, 2, 9, 9, 9, 9, 7, 7};
    const std::array<int, 8> cell3{2, 2, 5, 5, 2, 2, 7, 7};
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(codeAt(d, x, 0), cell0[static_cast<std::size_t>(x)]) << x;
        EXPECT_EQ(codeAt(d, 24 + x, 0), cell3[static_cast<std::size_t>(x)]) << x;
    }
}

TEST(IfliPicture, FunpaintPlainPackedAndItsBackgrounds) {
    ByteVector u(0x838C, 0);
    placeMulticolourSample(u, kFunFrame1);
    placeMulticolourSample(u, kFunFrame2);
    u[0x3F48] = 0x05;            // row 0
    u[0x8328 + 99] = 0x05;       // row 199
    u[0x3F48 + 10] = 0x05;       // row 10
    u[0x8328 + 10] = 0x0B;       // row 110
    ByteVector plain = funpaintHeader(false, 0);
    plain.insert(plain.end(), u.begin(), u.end());
    ByteVector packed = funpaintHeader(true, 0xAB);
    ByteVector runs = packRuns(u, 0xAB);
    runs.insert(runs.begin(), {0xAB, 0x00, 0x77});  // count 0: nothing, three bytes consumed
    packed.insert(packed.end(), runs.begin(), runs.end());
    packed.insert(packed.end(), {0x00, 0x00});  // the last two bytes are never items

    for (const ByteVector* file : {&plain, &packed}) {
        auto codes = withBugColumns(multicolourSampleCodes(5, true));
        codes.back() = {{100, 10}, 5};
        codes.push_back({{100, 110}, 11});
        expectCodes(decodeAs("ifli", *file, ".FP2"), codes);
        // No background on any row.
        expectCodes(decodeAs("ifli", *file, ".fun"), withBugColumns(multicolourSampleCodes(0, true)));
    }
}

TEST(IfliPicture, UnrecognisedFilesAreBlack) {
    const ByteVector other(1000, 0x11);  // neither F0 nor 33602/33603 bytes
    EXPECT_FALSE(sniffIfli(other, {}));
    const Picture d = decodeAs("ifli", other);
    EXPECT_EQ(d.width(), 320);
    EXPECT_EQ(d.height(), 200);
    EXPECT_EQ(codeAt(d, 0, 0), 0);
}

ByteVector eciUnpacked() {
    ByteVector u(32768, 0);
    placeHiresSample(u, {0x0000, 0x2000, 0x400, 0});
    placeHiresSample(u, {0x4000, 0x6000, 0x400, 0});
    return u;
}

TEST(EciPicture, PlainByLengthOtherwisePacked) {
    ByteVector plain = withLoadAddress(0x4000, eciUnpacked());
    ASSERT_EQ(plain.size(), 32770u);
    plain[2] = 0x80;  // looks like an escape, but a 32770-byte file is plain
    expectCodes(decodeAs("eci", plain), hiresSampleCodes(true));

    ByteVector packed = withLoadAddress(0x4000, ByteVector{0x80});
    const ByteVector runs = packRuns(eciUnpacked(), 0x80);
    packed.insert(packed.end(), runs.begin(), runs.end());
    ASSERT_LT(packed.size(), 32770u);
    expectCodes(decodeAs("eci", packed), hiresSampleCodes(true));

    ByteVector other = plain;
    other[1] = 0x41;
    EXPECT_EQ(codeAt(decodeAs("eci", other), 1, 0), 0);
}

}  // namespace
}  // namespace quillmar::pictures
