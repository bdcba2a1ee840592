/*
 * Tests how the block availability map of D64, D71 and D81 images is read: which sectors count as
 * free, when the free count is unknown, and how the map looks as a grid. ImageBuilder makes an
 * image in memory, the helpers or the test fill in its map, and readBlockMap() reads it back.
 * rowText() turns a track's row into text, so that a whole row is compared at once.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "cbm/image_builder.h"
#include "core/cbm/block_map.h"

namespace quillmar::cbm {
namespace {

using namespace testing;

// Marks every sector of the 1541/1571 map free with honest counts.
void allFree1541(ImageBuilder& b, bool secondSide) {
    // On 18/0 each track has 4 bytes from byte 4: a count, then 3 bytes with a bit per sector.
    // Track 18 has its count at 4 + 4 * 17 = 72 and its bits from 73; sector 9 is bit 1 of the
    // second bit byte. The bits are or-ed in, so they must be 0 at the start.
    std::uint8_t* bam = b.sector(18, 0);
    for (int t = 1; t <= 35; ++t) {
        const int n = sectorsOnTrack(DiskFamily::cbm1541, t);
        bam[4 + 4 * (t - 1)] = static_cast<std::uint8_t>(n);
        for (int s = 0; s < n; ++s) bam[5 + 4 * (t - 1) + s / 8] |= static_cast<std::uint8_t>(1 << (s % 8));
    }
    if (!secondSide) return;
    // The second side keeps its two parts apart: the counts at the end of 18/0, with track 70 in
    // byte 221 + 34 = 255, and the bits on 53/0, 3 bytes a track.
    std::uint8_t* map53 = b.sector(53, 0);
    for (int t = 36; t <= 70; ++t) {
        const int n = sectorsOnTrack(DiskFamily::cbm1571, t);
        bam[221 + t - 36] = static_cast<std::uint8_t>(n);
        for (int s = 0; s < n; ++s) map53[3 * (t - 36) + s / 8] |= static_cast<std::uint8_t>(1 << (s % 8));
    }
}

// The cells of track t's row as the grid shows them.
std::string rowText(const DiskImage& image, int t) {
    const BlockMap map = readBlockMap(image);
    std::string s;
    // O is free, X is used, - is past the track's last sector and ? is not known.
    for (int c = 0; c < blockMapShape(image.kind()).sectorColumns; ++c) s += blockMapCell(map, image.family(), t, c);
    return s;
}

TEST(BlockMap, FreeCountsLeaveOutTheDirectoryTrack) {
    ImageBuilder d64(kD64Size);
    allFree1541(d64, false);
    // The 35 tracks hold 683 sectors; track 18 has 19 of them, which leaves 664.
    EXPECT_EQ(readBlockMap(d64.image()).freeSectors, 664);

    ImageBuilder d71(kD71Size);
    allFree1541(d71, true);
    // Second side: 683 sectors, track 53 counted like any other.
    EXPECT_EQ(readBlockMap(d71.image()).freeSectors, 664 + 683);
    EXPECT_TRUE(readBlockMap(d71.image()).isFree(70, 16));

    ImageBuilder d81(kD81Size);
    for (int t = 1; t <= 80; ++t) {
        // Entries of 6 bytes start at byte 16, tracks 1-40 on 40/1 and 41-80 on 40/2, so track 41
        // is again the first entry.
        std::uint8_t* e = d81.sector(40, t <= 40 ? 1 : 2) + 16 + 6 * ((t - 1) % 40);
        e[0] = t == 7 ? 41 : 40;  // a count above 40 on tracks 1-39 is not added
        std::memset(e + 1, 0xFF, 5);
    }
    const BlockMap m = readBlockMap(d81.image());
    // 80 tracks of 40 sectors, less track 40 for the directory and track 7 for its count of 41: 40
    // * 78 = 3120.
    EXPECT_EQ(m.freeSectors, 40 * 78);
    EXPECT_TRUE(m.isFree(80, 39));
}

TEST(BlockMapGrid, ShapeCaptionsAndCells) {
    ImageBuilder d64(kD64Size);
    allFree1541(d64, false);
    d64.sector(18, 0)[73] &= 0xFE;  // 18/0 used
    const DiskImage g = d64.image();
    EXPECT_EQ(blockMapShape(g.kind()).sectorColumns, 21);
    EXPECT_EQ(blockMapShape(g.kind()).trackRows, 35);
    EXPECT_EQ(sectorCaption(0), "00");
    EXPECT_EQ(sectorCaption(20), "20");
    EXPECT_EQ(trackCaption(1), "T01");
    EXPECT_EQ(trackCaption(10), "T10");
    EXPECT_EQ(rowText(g, 1), std::string(21, 'O'));
    EXPECT_EQ(rowText(g, 18), "X" + std::string(18, 'O') + "--");
    EXPECT_EQ(rowText(g, 31), std::string(17, 'O') + "----");
    // Using 18/0 changes nothing here, as track 18 is left out of the count.
    EXPECT_EQ(readBlockMap(g).freeSectors, 664);

    // 40 tracks: the BAM covers 1-35, tracks 36-40 show used.
    ImageBuilder d40(kD64Track40Size);
    allFree1541(d40, false);
    const DiskImage g40 = d40.image();
    EXPECT_EQ(blockMapShape(g40.kind()).trackRows, 40);
    EXPECT_EQ(rowText(g40, 40), std::string(17, 'X') + "----");
    EXPECT_EQ(readBlockMap(g40).freeSectors, 664);

    const DiskImage g81 = ImageBuilder(kD81Size).image();
    EXPECT_EQ(blockMapShape(g81.kind()).trackRows, 80);
    EXPECT_EQ(blockMapShape(g81.kind()).sectorColumns, 40);
    EXPECT_EQ(rowText(g81, 80), std::string(40, 'X'));

    const DiskImage g71 = ImageBuilder(kD71Size).image();
    EXPECT_EQ(blockMapShape(g71.kind()).trackRows, 70);
    EXPECT_EQ(rowText(g71, 53), std::string(19, 'X') + "--");

    DiskImage unknown;
    unknown.loadBytes(std::vector<std::uint8_t>(10));
    EXPECT_EQ(blockMapShape(unknown.kind()).sectorColumns, 1);
    EXPECT_EQ(blockMapShape(unknown.kind()).trackRows, 0);
}

// Tracks 36-42 of the extension map at offset: every sector free, with honest counts.
void extendedAllFree(ImageBuilder& b, std::size_t offset, int lastTrack = 42) {
    std::uint8_t* bam = b.sector(18, 0);
    for (int t = 36; t <= lastTrack; ++t) {
        std::uint8_t* e = bam + offset + 4 * static_cast<std::size_t>(t - 36);
        // 17 sectors need 17 set bits: 8 + 8 + 1.
        e[0] = 17;
        e[1] = 0xFF;
        e[2] = 0xFF;
        e[3] = 0x01;
    }
}

TEST(BlockMap, FortyTwoTracksTakeTheExtensionMapOrSayUnknown) {
    struct Case {
        const char* what;
        std::size_t size;
        std::function<void(ImageBuilder&)> extend;
        bool known;
        std::int32_t free;
    };
    const Case cases[] = {
        {"the map from 0xC0", kD64Track42Size, [](ImageBuilder& b) { extendedAllFree(b, 0xC0); }, true, 664 + 7 * 17},
        {"the map from 0xAC", kD64Track42Size, [](ImageBuilder& b) { extendedAllFree(b, 0xAC); }, true, 664 + 7 * 17},
        {"with error bytes", kD64Track42ErrorsSize, [](ImageBuilder& b) { extendedAllFree(b, 0xC0); }, true, 783},
        {"41 and 42 used", kD64Track42Size, [](ImageBuilder& b) { extendedAllFree(b, 0xC0, 40); }, true, 664 + 5 * 17},
        {"nothing there", kD64Track42Size, [](ImageBuilder&) {}, false, 664},
        {"a count that is not its bits", kD64Track42Size,
         [](ImageBuilder& b) {
             extendedAllFree(b, 0xC0);
             // Track 42 is the seventh entry, 4 * 6 bytes in; 16 against its 17 set bits makes the
             // whole extension map unknown, so 664 remain.
             b.sector(18, 0)[0xC0 + 4 * 6] = 16;
         },
         false, 664},
        {"a GEOS signature", kD64Track42Size,
         [](ImageBuilder& b) { std::memcpy(b.sector(18, 0) + 0xAD, "GEOS format V1.0", 16); }, false, 664},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageBuilder d42(c.size);
        allFree1541(d42, false);
        c.extend(d42);
        const DiskImage image = d42.image();
        ASSERT_EQ(image.kind(), DiskKind::D64Track42);
        EXPECT_EQ(blockMapShape(image.kind()).trackRows, 42);
        const BlockMap map = readBlockMap(image);
        EXPECT_EQ(map.freeCountKnown(), c.known);
        EXPECT_EQ(map.freeSectors, c.free);
        EXPECT_EQ(freeCountText(map), c.known ? std::to_string(c.free) : "?");
        EXPECT_EQ(rowText(image, 35), std::string(17, 'O') + "----");
        // 783 is 664 + 7 * 17, reached just when track 42 is free; in the case with 41 and 42 used
        // the sum is 664 + 5 * 17 = 749.
        const char cell42 = !c.known ? '?' : c.free == 783 ? 'O' : 'X';
        EXPECT_EQ(rowText(image, 42), std::string(17, cell42) + "----");
    }

    // The 40-track kind keeps to tracks 1-35, whatever the header holds past them.
    ImageBuilder d40(kD64Track40Size);
    allFree1541(d40, false);
    extendedAllFree(d40, 0xC0, 40);
    const BlockMap map40 = readBlockMap(d40.image());
    EXPECT_EQ(map40.freeSectors, 664);
    EXPECT_TRUE(map40.freeCountKnown());
    EXPECT_EQ(rowText(d40.image(), 36), std::string(17, 'X') + "----");
}

TEST(BlockMap, ReusedMapKeepsNoStaleFreeSectors) {
    ImageBuilder full(kD64Size);
    allFree1541(full, false);
    BlockMap m;
    readBlockMap(full.image(), m);
    // A blank 42-track image has no usable extension map, so this read leaves m with an unknown
    // count, which the next one must clear along with the free sectors of the first.
    readBlockMap(ImageBuilder(kD64Track42Size).image(), m);
    EXPECT_FALSE(m.freeCountKnown());
    readBlockMap(ImageBuilder(kD64Size).image(), m);
    EXPECT_EQ(m.freeSectors, 0);
    EXPECT_TRUE(m.freeCountKnown());
    EXPECT_FALSE(m.isFree(1, 0));
}

}  // namespace
}  // namespace quillmar::cbm
