// The shared pieces: colour tables, the picture, planes, cell rules, run-length unpacking,
// and the behaviour every registered decoder has in common.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <array>
#include <random>
#include <set>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include "core/pictures/c64_palette.h"
#include "core/pictures/cell_rules.h"
#include "core/pictures/decoder_registry.h"
#include "core/pictures/definitions.h"
#include "core/pictures/picture.h"
#include "core/pictures/plane.h"
#include "core/pictures/rle.h"
#include "pictures/picture_test_support.h"

namespace quillmar::pictures {
namespace {

using testing::ByteVector;

// kLumaOrder turns a rank into a colour code and kLumaRank turns it back. kMixTable is indexed by
// rank on both sides, so a colour code must be converted before it is used there.
TEST(kC64Palette, ColoursRanksAndMixing) {
    EXPECT_EQ(kC64Palette[6], 0x0000AAu);
    EXPECT_EQ(kC64Palette[9], 0x664400u);
    EXPECT_EQ(kC64Palette[3], 0xAAFFEEu);
    EXPECT_EQ(kLumaOrder[1], 6);
    for (std::uint8_t r = 0; r < 16; ++r) EXPECT_EQ(kLumaRank[kLumaOrder[r]], r);
    for (std::size_t a = 0; a < 16; ++a) {
        // A colour mixed with itself stays pure, and the loop below requires the order of the two
        // ranks not to matter.
        EXPECT_EQ(kMixTable[a][a], kC64Palette[kLumaOrder[a]]) << "rank " << a;
        for (std::size_t b = 0; b < 16; ++b) EXPECT_EQ(kMixTable[a][b], kMixTable[b][a]) << a << "," << b;
    }
    EXPECT_EQ(kMixTable[0][15], 0x888888u);
    // The blends are not channel means. Rank 1 is 0000AA, whose mean with another colour could not
    // have a blue below 55, yet the entry has 22. Changed entries therefore cannot be recomputed
    // by averaging.
    EXPECT_EQ(kMixTable[0][1], 0x000022u);
    EXPECT_EQ(kMixTable[3][7], 0x555555u);
    EXPECT_EQ(kMixTable[8][13], 0x77BBBBu);
    // mixCodes takes colour codes, not ranks: codes 0 and 1 give 888888, the entry for ranks 0 and
    // 15, while ranks 0 and 1 would give 000022.
    EXPECT_EQ(mixCodes(0, 1), 0x888888u);  // black and white
    EXPECT_EQ(lumaPalette()[12], 0xAAFFEEu);
}

TEST(Picture, KeepsRowsLastFirstPaddedAndClipsEveryAccess) {
    // Width 5 is chosen because its 15 bytes of pixels are not a multiple of four, so the padding
    // shows.
    Picture p(5, 3);
    EXPECT_EQ(p.stride(), 16u);  // 15 bytes padded to 16
    p.setPixel(1, 0, 0x112233);
    // Top row is the last memory row; blue first.
    EXPECT_EQ(p.memory()[2 * 16 + 3], 0x33);
    // Pixel (1, 0) lies in memory row 2 at 32 + 3 = 35, so its blue is byte 35 and its red byte
    // 37.
    EXPECT_EQ(p.memory()[2 * 16 + 5], 0x11);
    EXPECT_EQ(p.pixel(1, 0), 0x112233u);
    // Column 5 would fall into the row's padding and column -1 before the row. Such writes are
    // dropped and such reads give 0.
    p.setPixel(5, 0, 0xFFFFFF);
    p.setPixel(-1, 2, 0xFFFFFF);
    EXPECT_EQ(p.pixel(5, 0), 0u);
    EXPECT_TRUE(p.row(3).empty());
    // A row span covers the 15 pixel bytes without the padding byte.
    EXPECT_EQ(p.row(2).size(), 15u);

    // A caller that needs a black canvas cannot rely on setSize alone, because an unchanged size
    // clears nothing.
    p.setSize(5, 3);  // same size keeps the pixels
    EXPECT_EQ(p.pixel(1, 0), 0x112233u);
    p.setSize(6, 3);  // another size starts black
    EXPECT_EQ(p.pixel(1, 0), 0u);
    // The product is 2^40 pixels, which would wrap to 0 in 32-bit arithmetic, so the size has to
    // be checked in a wider type.
    EXPECT_THROW(p.setSize(1 << 20, 1 << 20), std::length_error);

    Picture small(2, 2);
    small.setPixel(1, 1, 0xABCDEF);
    Picture big(3, 3);
    // The arguments are the target position. Only the small picture's black pixel (0, 0) fits
    // here; placed at 1, 1 its coloured pixel (1, 1) lands on (2, 2).
    big.copyFrom(small, 2, 2);  // clipped to one pixel
    EXPECT_EQ(big.pixel(2, 2), 0u);
    big.copyFrom(small, 1, 1);
    EXPECT_EQ(big.pixel(2, 2), 0xABCDEFu);
    const Picture corner = big.cropped(2, 3);
    EXPECT_EQ(corner.width(), 2);
    EXPECT_EQ(corner.height(), 3);
    EXPECT_EQ(big.cropped(10, 10).pixel(2, 2), 0xABCDEFu);  // clipped to the picture
    EXPECT_EQ(big.cropped(10, 10).width(), 3);
}

TEST(Planes, SplitCellAndLineBitmaps) {
    ByteVector bitmap(16, 0);
    bitmap[0] = 0x80;   // cell 0, line 0: leftmost pixel
    bitmap[15] = 0x01;  // cell 1, line 7: rightmost pixel
    Plane plane(16, 8);
    splitCellBitmap(bitmap, plane, 2, 1);
    EXPECT_EQ(plane.at(0, 0), 1);
    EXPECT_EQ(plane.at(1, 0), 0);
    EXPECT_EQ(plane.at(15, 7), 1);
    // A bitmap cut short reads as clear bits; a plane smaller than the bitmap is not overrun.
    Plane tiny(4, 2);
    // The call claims 40 by 25 cells, but the bitmap has 16 bytes and the plane 4 by 2 pixels, so
    // both ends have to be bounded.
    splitCellBitmap(bitmap, tiny, 40, 25);
    EXPECT_EQ(tiny.at(0, 0), 1);

    Plane lines(16, 2);
    splitLineBitmap(ByteVector{0xFF, 0x00, 0xAA, 0x01, 0x80}, lines, 2, 2, 3);  // byte 2 skipped
    EXPECT_EQ(lines.at(7, 0), 1);
    EXPECT_EQ(lines.at(8, 0), 0);
    EXPECT_EQ(lines.at(7, 1), 1);  // 01 80 from offset 3
    EXPECT_EQ(lines.at(8, 1), 1);
    EXPECT_EQ(lines.at(0, 1), 0);
}

TEST(CellRules, HiresAndMulticolourPens) {
    EXPECT_EQ(hiresColour(true, 0x2E), 2);
    EXPECT_EQ(hiresColour(false, 0x2E), 14);
    // The screen byte 52 supplies pens 5 and 2 from its two nibbles. Of F7 and 10 only the low
    // nibbles count, giving 7 for pair 11 and 0 for pair 00.
    const CellPens p = CellPens::of(0x52, 0xF7, 0x10);
    EXPECT_EQ(multicolourColour(0, p), 0);
    EXPECT_EQ(multicolourColour(1, p), 5);
    EXPECT_EQ(multicolourColour(2, p), 2);
    EXPECT_EQ(multicolourColour(3, p), 7);

    // One cell, byte 1B: pairs 00 01 10 11.
    Plane bits(8, 1);
    putBits(bits.row(0), 0, 0x1B);
    Plane codes(8, 1);
    paintMulticolour(bits, codes, [&](int, int) { return p; }, 1);
    const std::array<int, 8> expected{0, 0, 5, 5, 2, 2, 7, 7};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(codes.at(x, 0), expected[static_cast<std::size_t>(x)]) << x;
    // The same bits, 00011011, are now read one per pixel: bit 3 is set and takes the high-nibble
    // pen 5, while bit 0 is clear and takes pen 2.
    paintHires(bits, codes, [&](int, int) { return p; }, 1);
    EXPECT_EQ(codes.at(3, 0), 5);
    EXPECT_EQ(codes.at(0, 0), 2);

    Picture pic(8, 1);
    drawCodes(codes, pic);
    EXPECT_EQ(pic.pixel(3, 0), kC64Palette[5]);

    Plane black(3, 1), white(3, 1);
    for (int x = 0; x < 3; ++x) white.set(x, 0, kWhite);
    Picture mixed(3, 1);
    // Each pixel blends the codes of the two planes at the same place, so equal codes keep their
    // pure colour.
    drawInterlaced(black, white, mixed);
    EXPECT_EQ(mixed.pixel(1, 0), 0x888888u);
    drawInterlaced(white, white, mixed);
    EXPECT_EQ(mixed.pixel(2, 0), 0xFFFFFFu);
}

// Drawing straight from the bit plane must give what painting a colour plane and drawing
// that gives, cut cells, clipping, a short bit plane and a lower area included.
TEST(CellRules, DirectDrawingMatchesPaintingAPlane) {
    struct Case {
        const char* name;
        int pictureWidth, pictureHeight;
        int bitsHeight;
        DrawArea area;
        int cellsPerRow;
    } cases[] = {
        {"whole picture", 320, 200, 200, {320, 200, 0}, 40},
        {"area cut inside a cell", 320, 200, 200, {100, 50, 0}, 13},
        {"picture narrower than the area", 21, 30, 200, {320, 200, 0}, 40},
        {"bit plane shorter than the area", 64, 40, 20, {64, 40, 0}, 8},
        {"lower half", 64, 40, 20, {64, 20, 20}, 8},
        {"area reaching below the picture", 64, 40, 40, {64, 40, 25}, 8},
        {"fewer cells than the area", 64, 8, 8, {64, 8, 0}, 3},
    };
    // The fixed seed repeats the same bits and pens on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (const Case& c : cases) {
        Plane bits(320, c.bitsHeight);
        for (int y = 0; y < bits.height(); ++y)
            for (int x = 0; x < bits.width(); ++x) bits.set(x, y, static_cast<std::uint8_t>(random() & 1));
        std::vector<CellPens> table(2000);
        // The first and last pens go up to 31, past the 16 palette entries, so both ways of
        // drawing must also agree on codes out of range.
        for (CellPens& p : table)
            p = {static_cast<std::uint8_t>(random() & 31), static_cast<std::uint8_t>(random() & 15),
                 static_cast<std::uint8_t>(random() & 15), static_cast<std::uint8_t>(random() & 31)};
        // Pens change every eight lines and every column, so a wrong column or line handed to this
        // function picks other pens and shows up as a mismatch.
        const auto pens = [&](int column, int y) { return table[static_cast<std::size_t>(y / 8 * 40 + column) % table.size()]; };
        for (bool multicolour : {true, false}) {
            Picture expected(c.pictureWidth, c.pictureHeight), actual(c.pictureWidth, c.pictureHeight);
            // Both pictures start with the same colour rather than black, so a pixel that only one
            // of the two ways touches is noticed, outside the area too.
            for (int y = 0; y < c.pictureHeight; ++y)
                for (int x = 0; x < c.pictureWidth; ++x) expected.setPixel(x, y, 0x123456), actual.setPixel(x, y, 0x123456);
            // The plane has the size of the area and knows nothing of firstRow, which is applied
            // only in drawCodes. Direct drawing must therefore ask for pens by line within the
            // area, not by picture line.
            Plane codes(c.area.width, c.area.height);
            if (multicolour) {
                paintMulticolour(bits, codes, pens, c.cellsPerRow);
                drawMulticolour(bits, actual, pens, kC64Palette, c.area, c.cellsPerRow);
            } else {
                paintHires(bits, codes, pens, c.cellsPerRow);
                drawHires(bits, actual, pens, kC64Palette, c.area, c.cellsPerRow);
            }
            drawCodes(codes, expected, kC64Palette, c.area.firstRow);
            for (int y = 0; y < c.pictureHeight; ++y)
                for (int x = 0; x < c.pictureWidth; ++x)
                    ASSERT_EQ(actual.pixel(x, y), expected.pixel(x, y))
                        << c.name << (multicolour ? " multicolour" : " hires") << " at " << x << ", " << y;
        }
    }
}

TEST(Picture, ClearAroundKeepsTheTopLeftPart) {
    Picture p(5, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) p.setPixel(x, y, 0xABCDEF);
    p.clearAround(3, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(p.pixel(x, y), x < 3 && y < 2 ? 0xABCDEFu : 0u) << x << ", " << y;
    // With a width of 0 nothing is kept, whatever the height.
    p.clearAround(0, 2);
    EXPECT_EQ(p.pixel(0, 0), 0u);
}

struct RunCase {
    const char* name;
    RunLengthScheme scheme;
    ByteVector input;
    ByteVector expected;
};

TEST(RunLength, SchemesOfTheFormats) {
    // Counts of two bytes come low byte first: 40 01 is 0x0140 = 320. With a short-run setting of
    // 4, EE 02 yields two EE and takes no value byte, so the next EE starts a new item; EE 05 33
    // is an ordinary run of five.
    const std::vector<RunCase> cases{
        {"count value", {0xC2}, {0xC2, 0x05, 0x07, 0x01}, {7, 7, 7, 7, 7, 1}},
        {"count 0 writes nothing", {0xC2}, {0xC2, 0x00, 0x07, 0x01}, {1}},
        {"value count", {0xFE, RunOrder::ValueCount}, {0xFE, 0x07, 0x03}, {7, 7, 7}},
        {"count 0 means 256", {0xAD, RunOrder::CountValue, ZeroCount::Means256}, {0xAD, 0x00, 0x1F},
         ByteVector(256, 0x1F)},
        {"two-byte count", {0x9B, RunOrder::CountValue, ZeroCount::Nothing, true}, {0x9B, 0x40, 0x01, 0x55},
         ByteVector(320, 0x55)},
        {"short escape runs", {0xEE, RunOrder::CountValue, ZeroCount::Nothing, false, 4}, {0xEE, 0x02, 0xEE, 0x05, 0x33},
         {0xEE, 0xEE, 0x33, 0x33, 0x33, 0x33, 0x33}},
        {"escape at the end reads zeros", {0xC2}, {0x01, 0xC2, 0x03}, {1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        ByteVector out(400, 0xAA);
        const std::size_t n = unpackRuns(c.input, 0, out, c.scheme);
        ASSERT_EQ(n, c.expected.size()) << c.name;
        EXPECT_TRUE(std::equal(c.expected.begin(), c.expected.end(), out.begin())) << c.name;
    }
}

TEST(RunLength, LimitsAndClipping) {
    const ByteVector in{0xC2, 0x10, 0x07, 0x01, 0x02};
    ByteVector out(8, 0);
    // Stops after the item that reaches the limit; the run is counted whole but cut to the area.
    EXPECT_EQ(unpackRuns(in, 0, out, {0xC2}, kNoLimit, 3), 16u);
    EXPECT_EQ(out, ByteVector(8, 7));
    ByteVector out2(8, 0);
    // The unpacker keeps its read and write positions between calls, which lets one stream hold
    // sections with different escapes.
    RunUnpacker u(in, out2, 0);
    u.unpack({0xC2}, 3);  // only the first item starts before 3
    EXPECT_EQ(u.readPosition(), 3u);
    u.unpack({0x01});      // the next section, its own escape: 01 02 ... reads zeros past the end
    // The second section reads 01, 02 and a missing value, so the read position ends one past the
    // five input bytes.
    EXPECT_EQ(u.readPosition(), 6u);

    ByteVector plain(4, 0);
    const ByteVector file{1, 2, 3, 4, 5, 6};
    RunUnpacker copier(file, plain, 2);
    // Reading starts at offset 2 and the second argument stops the copy after three bytes, leaving
    // 6 uncopied.
    copier.copy(kNoLimit, 3);
    EXPECT_EQ(plain, (ByteVector{3, 4, 5, 0}));
}

TEST(RunLength, BackwardRunsEndAtOffsetZero) {
    // 11 literal, then 22 x3 (value, count, escape), then 33 literal.
    const ByteVector in{0x11, 0x22, 0x03, 0xFE, 0x33, 0x44, 0x55};
    ByteVector out(6, 0);
    // Writing starts at offset 4 and moves down: 11 goes to 4, the three 22s to 3, 2 and 1, and 33
    // to 0. That ends the work, so 44 and 55 are not used and offset 5 keeps its 0.
    unpackBackwardRuns(in, 0, out, 4, 0xFE);
    EXPECT_EQ(out, (ByteVector{0x33, 0x22, 0x22, 0x22, 0x11, 0}));
    ByteVector tiny(2, 0);
    unpackBackwardRuns(ByteVector{0x22, 0x09, 0xFE}, 0, tiny, 1, 0xFE);  // cut at offset 0
    EXPECT_EQ(tiny, (ByteVector{0x22, 0x22}));
}

// What every decoder does alike, over the whole registry.
TEST(Decoders, SharedContract) {
    // Names and aliases share one set, so an alias may not equal another row's name, nor its own
    // row's.
    std::set<std::string_view> names;
    // One scratch serves the whole registry, so leftovers of one decoder also reach the next.
    DecodeScratch scratch;
    const Definitions none;
    for (const DecoderRow& row : decoders()) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_TRUE(names.insert(row.name).second);
        EXPECT_TRUE(names.insert(row.alias).second);
        // The addresses are compared, so findDecoder must return the registry's own row and the
        // loop must bind it by reference.
        EXPECT_EQ(findDecoder(row.name), &row);
        EXPECT_EQ(findDecoder(row.alias), &row);
        EXPECT_EQ(row.takesExtension, !row.extensions.empty());

        // Unrelated bytes never fail; a decode keeps nothing for the next one, so the same
        // bytes after other ones give the same picture.
        const ByteVector junk(300, 0x5A);
        const std::optional<Picture> first = row.decode(junk, {}, none, scratch);
        // This longer input of other bytes dirties the scratch between the two decodes of the same
        // junk.
        row.decode(ByteVector(20000, 0xFF), {}, none, scratch);
        const std::optional<Picture> again = row.decode(junk, {}, none, scratch);
        ASSERT_EQ(first.has_value(), again.has_value());
        if (first) {
            EXPECT_EQ(first->width(), again->width());
            EXPECT_TRUE(std::equal(first->memory().begin(), first->memory().end(), again->memory().begin()));
        }
        // A file the decoder does not recognise shows its blank: black, or nothing at all.
        if (!row.sniff(junk, {}) && first) {
            // A picture without memory passes as well, because all_of is true for an empty range.
            EXPECT_TRUE(std::all_of(first->memory().begin(), first->memory().end(), [](std::uint8_t b) { return b == 0; }));
        }
    }
    EXPECT_EQ(findDecoder("TNoPicL"), nullptr);
}

}  // namespace
}  // namespace quillmar::pictures
