#include "core/pictures/fli_decoder.h"

#include <gtest/gtest.h>

#include "pictures/picture_test_support.h"

namespace quillmar::pictures {
namespace {

using namespace testing;

// A plain file: load address, then `length - 2` bytes holding the sample at the layout's
// offsets (which count from the first byte after the load address).
ByteVector plainFile(std::uint16_t load, std::size_t length, const CellMemoryLayout& l) {
    ByteVector body(length - 2, 0);
    placeMulticolourSample(body, l);
    body.resize(length - 2);
    return withLoadAddress(load, body);
}

// The sample's codes; Drazlace's eight screens overlap its bitmap, so its screen 1 starts
// with bitmap byte 0 (1B).
std::vector<std::pair<std::array<int, 2>, int>> sampleCodes(int background, const CellMemoryLayout& l) {
    auto codes = multicolourSampleCodes(background, true);
    if (l.screens + 0x400 == l.bitmap)
        for (auto& [at, code] : codes)
            if (at[1] == 1) code = 1;
    return codes;
}

struct LayoutCase {
    const char* ext;
    std::uint16_t load;
    std::size_t length;
    CellMemoryLayout layout;
    std::size_t backgroundAt;  // unpacked offset of the background byte (0: black)
};

TEST(FliPicture, PlainLayoutsByExtensionAndLoadAddress) {
    const std::vector<LayoutCase> cases{
        {".fli", 0x3C00, 17409, {0x2400, 0x0400, 0x400, 0x0000}, 0},  // colour 2, screen 0 1026, bitmap 9218
        {".fli", 0x3C00, 17218, {0x2400, 0x0400, 0x400, 0x0000}, 0},
        {".FLI", 0x3FF0, 17409, {0x2400, 0x0400, 0x400, 0x0000}, 0},
        {".xyz", 0x3B00, 17474, {0x2500, 0x0500, 0x400, 0x0100}, 0},  // colour RAM from file byte 258
        {".drl", 0x5800, 18242, {0x0800, 0x0400, 0x400, 0x0000}, 0x2740},
        {".flp", 0x1234, 17220, {0x2400, 0x0400, 0x400, 0x0000}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ext) + " " + std::to_string(c.length));
        ByteVector file = plainFile(c.load, c.length, c.layout);
        if (c.backgroundAt) file[2 + c.backgroundAt] = 0xF6;  // low nibble only
        Picture d;
        d = decodeAs("fli", file, c.ext);
        EXPECT_EQ(d.width(), 320);
        EXPECT_EQ(d.height(), 200);
        expectCodes(d, sampleCodes(c.backgroundAt ? 6 : 0, c.layout));
    }
}

TEST(FliPicture, McsTakesItsBackgroundFromTheLastFileByte) {
    for (std::uint16_t loadAddress : {0x4000, 0x3C00}) {
        ByteVector file = plainFile(loadAddress, 17410, {0x2000, 0x0000, 0x400, 0x4000});
        file.back() = 0x3A;
        Picture d;
        d = decodeAs("fli", file, ".mcs");
        expectCodes(d, multicolourSampleCodes(10, true));
    }
}

TEST(FliPicture, ForwardPackingFromItsStartOffset) {
    const CellMemoryLayout fliGraph{0x2400, 0x0400, 0x400, 0x0000};
    ByteVector body(17409 - 2, 0);
    placeMulticolourSample(body, fliGraph);
    body[0x3000] = 0xFF;  // a literal escape byte, packed as a run
    ByteVector file = withLoadAddress(0x3C00, ByteVector(33, 0xEE));  // header bytes up to 35
    const ByteVector packed = packRuns(body, 0xFF);
    file.insert(file.end(), packed.begin(), packed.end());
    ASSERT_NE(file.size(), 17409u);
    Picture d;
    d = decodeAs("fli", file, ".fli");
    expectCodes(d, multicolourSampleCodes(0, true));

    // Drazlace-style packed files start at byte 16.
    const CellMemoryLayout drl{0x0800, 0x0400, 0x400, 0x0000};
    ByteVector drlBody(18242 - 2, 0);
    placeMulticolourSample(drlBody, drl);
    drlBody[0x2740] = 0x04;
    ByteVector drlFile = withLoadAddress(0x5800, ByteVector(14, 0xEE));
    const ByteVector drlPacked = packRuns(drlBody, 0xFF);
    drlFile.insert(drlFile.end(), drlPacked.begin(), drlPacked.end());
    d = decodeAs("fli", drlFile, ".dlp");
    expectCodes(d, sampleCodes(4, drl));
}

TEST(FliPicture, McsShortRunsRepeatTheEscape) {
    // Escape EE (file byte 2); screens filled with 52 by runs, then the bitmap's first bytes.
    ByteVector file{0x00, 0x40, 0xEE};
    for (int i = 0; i < 32; ++i) file.insert(file.end(), {0xEE, 0xFF, 0x52});
    file.insert(file.end(), {0xEE, 32, 0x52});  // 8192 screen bytes in all
    file.insert(file.end(), {0xEE, 0x02});           // bitmap lines 0, 1: EE EE
    file.insert(file.end(), {0xEE, 0x05, 0x33});     // lines 2..6: 33
    file.push_back(0x07);                            // line 7, and the background (last byte)
    Picture d;
    d = decodeAs("fli", file, ".mcs");
    // EE = pairs 11 10 11 10; 33 = 00 11 00 11; 07 = 00 00 01 11.
    EXPECT_EQ(codeAt(d, 0, 0), 0);  // colour RAM is 0
    EXPECT_EQ(codeAt(d, 2, 0), 2);
    EXPECT_EQ(codeAt(d, 2, 1), 2);
    EXPECT_EQ(codeAt(d, 0, 2), 7);
    EXPECT_EQ(codeAt(d, 0, 6), 7);
    EXPECT_EQ(codeAt(d, 4, 7), 5);
    EXPECT_EQ(codeAt(d, 0, 8), 7);  // past the items: zero bits, background
}

TEST(FliPicture, FlpPacksBackwardFromTheEnd) {
    // Escape 99; items from byte 18. Unpacked length 17220: the first item lands at 17217,
    // 17216 below it; the bitmap's last byte is 17215.
    ByteVector file(18, 0);
    file[2] = 0x99;
    file.insert(file.end(), {0xFF, 0x02, 0x99});  // 17217, 17216
    file.push_back(0x80);                          // 17215: cell 999 line 7, pairs 10 00 00 00
    std::size_t zeros = 17214 - (0x0400 + 7 * 0x400 + 999);
    while (zeros > 0) {
        const auto n = static_cast<std::uint8_t>(std::min<std::size_t>(zeros, 255));
        file.insert(file.end(), {0x00, n, 0x99});
        zeros -= n;
    }
    file.push_back(0x0D);  // screen 7, cell 999
    Picture d;
    d = decodeAs("fli", file, ".flp");
    EXPECT_EQ(codeAt(d, 312, 199), 13);
    EXPECT_EQ(codeAt(d, 314, 199), 0);
}

TEST(FliPicture, UnrecognisedFilesAreNotDecoded) {
    const CellMemoryLayout fliGraph{0x2400, 0x0400, 0x400, 0x0000};
    ByteVector good = plainFile(0x3C00, 17409, fliGraph);
    ByteVector wrong = good;
    wrong[0] = 0x34;
    wrong[1] = 0x12;
    Picture fresh;
    fresh = decodeAs("fli", wrong, ".fli");
    EXPECT_EQ(codeAt(fresh, 2, 0), 0);
    EXPECT_EQ(codeAt(fresh, 8, 10), 0);

    EXPECT_FALSE(sniffFli(wrong, {".fli"}));
    EXPECT_TRUE(sniffFli(good, {".fli"}));
    // A decode keeps nothing for the next one: after a good file, the wrong one is black.
    EXPECT_EQ(codeAt(decodeAs("fli", good, ".fli"), 8, 10), 14);
    EXPECT_EQ(codeAt(decodeAs("fli", wrong, ".fli"), 8, 10), 0);

    // Input longer than the file area, and packed runs past the unpacked area, stay inside.
    ByteVector huge(60000, 0xFF);
    huge[0] = 0x00;
    huge[1] = 0x3C;
    fresh = decodeAs("fli", huge, ".fli");
    EXPECT_EQ(fresh.width(), 320);
}

}  // namespace
}  // namespace quillmar::pictures
