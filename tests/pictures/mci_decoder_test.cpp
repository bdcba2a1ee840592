#include "core/pictures/mci_decoder.h"
#include "core/pictures/rle.h"

#include <gtest/gtest.h>

#include "pictures/picture_test_support.h"

namespace quillmar::pictures {
namespace {

using namespace testing;

// True Paint: screen 1 at 0000, background 03E8, bitmaps 0400 and 2400, screen 2 4400,
// colour RAM 4800 (from the first byte after the load address).
ByteVector truePaintBody() {
    ByteVector u(19432, 0);
    placeMulticolourSample(u, {0x0400, 0x0000, 0, 0x4800});
    placeMulticolourSample(u, {0x2400, 0x4400, 0, 0x4800});
    u[0x03E8] = 0x0C;
    return u;
}

TEST(MciPicture, TruePaintPlainOffsets) {
    ByteVector file = withLoadAddress(0x9C00, truePaintBody());
    ASSERT_EQ(file.size(), 19434u);
    ASSERT_EQ(file[1002], 0x0C);  // background at file byte 1002, bitmap 1 at 1026, colour RAM at 18434
    ASSERT_EQ(file[1026], 0x1B);
    ASSERT_EQ(file[18434], 0xF7);
    Picture d;
    d = decodeAs("mci", file, ".MCI");
    expectCodes(d, multicolourSampleCodes(12, false));
}

TEST(MciPicture, TruePaintPackedCodes) {
    // Header up to byte 274: codes at 139 - k, fill values at 140 + k.
    ByteVector file(274, 0x00);
    file[0] = 0x00;
    file[1] = 0x9C;
    const std::array<std::uint8_t, 9> codes{0xF0, 0xF1, 0xFE, 0xFD, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8};
    for (std::size_t k = 0; k < codes.size(); ++k) file[139 - k] = codes[k];
    for (std::size_t k = 0; k < 4; ++k) file[140 + k] = static_cast<std::uint8_t>(0x10 + k);
    const ByteVector items{
        0x33, 0x05, 0xFE,  // 7 x 33
        0xFD,              // 2 zeros
        0x44, 0xF1,        // 2 x 44
        0x03, 0xF4,        // 5 zeros
        0xF5, 0xF8,        // fill values 0 and 3
        0x66, 0xF0,        // 256 x 66
        0x77,              // itself
    };
    file.insert(file.end(), items.begin(), items.end());
    ByteVector out(300, 0xAA);
    unpackTruePaint(file, out, kNoLimit);
    ByteVector expected(7, 0x33);
    expected.insert(expected.end(), {0, 0, 0x44, 0x44, 0, 0, 0, 0, 0, 0x10, 0x13});
    expected.insert(expected.end(), 256, 0x66);
    expected.push_back(0x77);
    ASSERT_LE(expected.size(), out.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));

    // A whole packed picture: codes E0..E8 (no body byte and no run count uses them), runs
    // of 2..200 as value, count - 2, code 2; single bytes as themselves.
    ByteVector picture(274, 0);
    picture[1] = 0x9C;
    for (std::size_t k = 0; k < 9; ++k) picture[139 - k] = static_cast<std::uint8_t>(0xE0 + k);
    const ByteVector body = truePaintBody();
    for (std::size_t i = 0; i < body.size();) {
        std::size_t run = 1;
        while (i + run < body.size() && body[i + run] == body[i] && run < 200) ++run;
        if (run == 1)
            picture.push_back(body[i]);
        else
            picture.insert(picture.end(), {body[i], static_cast<std::uint8_t>(run - 2), 0xE2});
        i += run;
    }
    Picture d;
    d = decodeAs("mci", picture, ".mci");
    EXPECT_EQ(codeAt(d, 8, 10), 14);
    EXPECT_EQ(codeAt(d, 312, 199), 13);
}

TEST(MciPicture, DrazlaceSharesItsScreenAndAcceptsBasicLoadAddress) {
    // Colour RAM 0000, screen 0400, bitmaps 0800 and 2800, background 2740.
    ByteVector u(18240, 0);
    placeMulticolourSample(u, {0x0800, 0x0400, 0, 0x0000});
    placeMulticolourSample(u, {0x2800, 0x0400, 0, 0x0000});
    u[0x2740] = 0x0E;
    for (std::uint16_t loadAddress : {0x5800, 0x0801}) {
        Picture d;
        d = decodeAs("mci", withLoadAddress(loadAddress, u), ".drl");
        expectCodes(d, multicolourSampleCodes(14, false));
    }
    // Packed: escape at byte 15, data from 16.
    ByteVector packed(16, 0);
    packed[1] = 0x58;
    packed[15] = 0xC5;
    const ByteVector runs = packRuns(u, 0xC5);
    packed.insert(packed.end(), runs.begin(), runs.end());
    Picture d;
    d = decodeAs("mci", packed, ".dlp");
    expectCodes(d, multicolourSampleCodes(14, false));
}

TEST(MciPicture, IbmFixedGreys) {
    ByteVector u(16192, 0);
    std::fill_n(u.begin(), 8000, 0xFF);              // frame 1: pair 11 everywhere
    std::fill_n(u.begin() + 0x2000, 8000, 0xFF);     // frame 2 too
    Picture d;
    d = decodeAs("mci", withLoadAddress(0x2000, u), ".ibm");
    EXPECT_EQ(d.pixel(17, 33), 0xFFFFFFu);
    std::fill_n(u.begin(), 8000, 0x55);              // 01: dark grey
    std::fill_n(u.begin() + 0x2000, 8000, 0xAA);     // 10: grey
    d = decodeAs("mci", withLoadAddress(0x2000, u), ".ibm");
    EXPECT_EQ(d.pixel(17, 33), 0x555555u);
}

TEST(MciPicture, UndecodedFilesAreBlackEvenAfterAPicture) {
    Picture d;
    d = decodeAs("mci", withLoadAddress(0x9C00, truePaintBody()), ".mci");
    ASSERT_EQ(codeAt(d, 8, 10), 14);
    d = decodeAs("mci", withLoadAddress(0x1234, truePaintBody()), ".mci");
    EXPECT_EQ(codeAt(d, 8, 10), 0);
    // Without a family extension only the layout's own load address decodes.
    d = decodeAs("mci", withLoadAddress(0x9C00, truePaintBody()), "");
    EXPECT_EQ(codeAt(d, 8, 10), 14);
    d = decodeAs("mci", withLoadAddress(0x0801, truePaintBody()), ".xyz");
    EXPECT_EQ(codeAt(d, 8, 10), 0);
}

}  // namespace
}  // namespace quillmar::pictures
