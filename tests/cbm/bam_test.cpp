#include <gtest/gtest.h>

#include "cbm/image_builder.h"
#include "core/cbm/bam.h"

namespace quillmar::cbm {
namespace {

using namespace testing;

// Marks every sector of the 1541/1571 map free with honest counts.
void allFree1541(ImageBuilder& b, bool secondSide) {
    std::uint8_t* bam = b.sector(18, 0);
    for (int t = 1; t <= 35; ++t) {
        const int n = sectorsOnTrack(DiskFamily::cbm1541, t);
        bam[4 + 4 * (t - 1)] = static_cast<std::uint8_t>(n);
        for (int s = 0; s < n; ++s) bam[5 + 4 * (t - 1) + s / 8] |= static_cast<std::uint8_t>(1 << (s % 8));
    }
    if (!secondSide) return;
    std::uint8_t* map53 = b.sector(53, 0);
    for (int t = 36; t <= 70; ++t) {
        const int n = sectorsOnTrack(DiskFamily::cbm1571, t);
        bam[221 + t - 36] = static_cast<std::uint8_t>(n);
        for (int s = 0; s < n; ++s) map53[3 * (t - 36) + s / 8] |= static_cast<std::uint8_t>(1 << (s % 8));
    }
}

std::string rowText(const BamGrid::Row& row) {
    std::string s;
    for (const auto& c : row.cells) s += c;
    return s;
}

TEST(ReadBam, FreeCountsLeaveOutTheDirectoryTrack) {
    ImageBuilder d64(kD64Size);
    allFree1541(d64, false);
    EXPECT_EQ(ReadBam(d64.image()).freeSectors, 664);

    ImageBuilder d71(kD71Size);
    allFree1541(d71, true);
    // Second side: 683 sectors, track 53 counted like any other.
    EXPECT_EQ(ReadBam(d71.image()).freeSectors, 664 + 683);
    EXPECT_TRUE(ReadBam(d71.image()).isFree(70, 16));

    ImageBuilder d81(kD81Size);
    for (int t = 1; t <= 80; ++t) {
        std::uint8_t* e = d81.sector(40, t <= 40 ? 1 : 2) + 16 + 6 * ((t - 1) % 40);
        e[0] = t == 7 ? 41 : 40;  // a count above 40 on tracks 1-39 is not added
        std::memset(e + 1, 0xFF, 5);
    }
    const BamMap m = ReadBam(d81.image());
    EXPECT_EQ(m.freeSectors, 40 * 78);
    EXPECT_TRUE(m.isFree(80, 39));
}

TEST(ShowBam, GridShapeCaptionsAndCells) {
    ImageBuilder d64(kD64Size);
    allFree1541(d64, false);
    d64.sector(18, 0)[73] &= 0xFE;  // 18/0 used
    const BamGrid g = ShowBam(d64.image());
    ASSERT_EQ(g.columnCaptions.size(), 21u);
    EXPECT_EQ(g.columnCaptions[0], "00");
    EXPECT_EQ(g.columnCaptions[20], "20");
    ASSERT_EQ(g.rows.size(), 35u);
    EXPECT_EQ(g.rows[0].caption, "T01");
    EXPECT_EQ(g.rows[9].caption, "T10");
    EXPECT_EQ(rowText(g.rows[0]), std::string(21, 'O'));
    EXPECT_EQ(rowText(g.rows[17]), "X" + std::string(18, 'O') + "--");
    EXPECT_EQ(rowText(g.rows[30]), std::string(17, 'O') + "----");
    EXPECT_EQ(g.freeSectors, 664);

    // 40 tracks: the BAM covers 1-35, tracks 36-40 show used.
    ImageBuilder d40(kD64Track40Size);
    allFree1541(d40, false);
    const BamGrid g40 = ShowBam(d40.image());
    ASSERT_EQ(g40.rows.size(), 40u);
    EXPECT_EQ(rowText(g40.rows[39]), std::string(17, 'X') + "----");
    EXPECT_EQ(g40.freeSectors, 664);

    const BamGrid g81 = ShowBam(ImageBuilder(kD81Size).image());
    ASSERT_EQ(g81.rows.size(), 80u);
    EXPECT_EQ(g81.columnCaptions.back(), "39");
    EXPECT_EQ(rowText(g81.rows[79]), std::string(40, 'X'));

    const BamGrid g71 = ShowBam(ImageBuilder(kD71Size).image());
    ASSERT_EQ(g71.rows.size(), 70u);
    EXPECT_EQ(rowText(g71.rows[52]), std::string(19, 'X') + "--");

    DiskImage unknown;
    unknown.loadBytes(std::vector<std::uint8_t>(10));
    const BamGrid gu = ShowBam(unknown);
    EXPECT_EQ(gu.columnCaptions, std::vector<std::string>{"00"});
    EXPECT_TRUE(gu.rows.empty());
}

TEST(ReadBam, ReusedMapKeepsNoStaleFreeSectors) {
    ImageBuilder full(kD64Size);
    allFree1541(full, false);
    BamMap m;
    ReadBam(full.image(), m);
    ReadBam(ImageBuilder(kD64Size).image(), m);
    EXPECT_EQ(m.freeSectors, 0);
    EXPECT_FALSE(m.isFree(1, 0));
}

}  // namespace
}  // namespace quillmar::cbm
