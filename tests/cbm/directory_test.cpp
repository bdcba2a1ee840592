#include <gtest/gtest.h>

#include <algorithm>

#include "cbm/image_builder.h"
#include "core/cbm/directory.h"

namespace quillmar::cbm {
namespace {

using namespace testing;

std::vector<std::string> captions(const DirectoryListing& l) {
    std::vector<std::string> out;
    for (const auto& r : l.rows) out.push_back(r.caption);
    return out;
}

ImageBuilder d64WithHeader() {
    ImageBuilder b(kD64Size);
    std::uint8_t* h = b.sector(18, 0);
    h[0] = 18;
    h[1] = 1;
    std::memset(h + 144, 0xA0, 27);
    std::memcpy(h + 144, "DEMO DISK", 9);
    std::memcpy(h + 162, "QM\xA0" "2A", 5);
    std::memcpy(h + 173, "GEOS format V1.0", 16);
    b.link(18, 1, 0, 255);
    return b;
}

TEST(ListDirectory, SlotTypesNamesAndSlotNumbers) {
    ImageBuilder b = d64WithHeader();
    b.link(18, 1, 18, 4);
    b.slot(18, 1, 0, {0x00, 1, 0, "GONE"});                 // empty/scratched: not listed, still counted
    b.slot(18, 1, 1, {0x82, 17, 3, "FIVE5", 0, 0, 0, 0, 258});
    b.slot(18, 1, 2, {0x02, 1, 0, "UNCLOSED"});
    b.slot(18, 1, 3, {0xC2, 1, 1, "LOCKED"});
    b.slot(18, 1, 4, {0xC5, 1, 2, "PARTITION"});
    b.slot(18, 1, 5, {0x84, 2, 0, "REL", 19, 5, 254});
    b.slot(18, 1, 6, {0x81, 2, 1, std::string("A\xA0" "B\x01\x1f" "C", 6)});
    b.slot(18, 1, 7, {0x85, 2, 2, "\xC1\xC0Z"});
    b.slot(18, 4, 0, {0x80, 3, 0, "SECOND"});              // second directory sector: ENUM 9
    const DirectoryListing l = ListDirectory(b.image());

    EXPECT_EQ(l.diskName, "DEMO DISK\xA0\xA0\xA0\xA0\xA0\xA0\xA0");
    EXPECT_EQ(l.diskId, "QM\xA0" "2A");
    EXPECT_EQ(l.geoDiskType.substr(0, 16), "GEOS format V1.0");
    ASSERT_EQ(captions(l), (std::vector<std::string>{"FIVE5", "LOCKED", "REL", "ABC", "\xC1\xC0Z", "SECOND"}));
    const std::array<std::string, kSubItemCount> five = {"PRG", "17", "3", "258", "C64", "0", "0", "SEQ", "NONE", "NONE", "2"};
    EXPECT_EQ(l.rows[0].subItems, five);
    EXPECT_EQ(l.rows[1].subItems[kSubType], ">PRG");
    EXPECT_EQ(l.rows[1].subItems[kSubEnum], "4");
    const std::array<std::string, kSubItemCount> rel = {"REL", "2", "0", "0", "C64", "19", "5", "", "NONE", "NONE", "6"};
    EXPECT_EQ(l.rows[2].subItems, rel);
    EXPECT_EQ(l.rows[3].subItems[kSubType], "SEQ");
    EXPECT_EQ(l.rows[4].subItems[kSubType], "CBM");
    EXPECT_EQ(l.rows[5].subItems[kSubType], "DEL");
    EXPECT_EQ(l.rows[5].slotNumber, 9);
    EXPECT_EQ(l.rows[1].rawName(), std::string("LOCKED") + std::string(10, '\xA0'));
    for (const auto& r : l.rows) EXPECT_EQ(r.imageIndex, 0);

    const DirectoryListing small = ListDirectory(b.image(), {true});
    EXPECT_EQ(small.rows[4].caption, "\x41\xC0Z");
}

TEST(ListDirectory, ChainsThatLoopOrBreakStopWithTheRowsReadSoFar) {
    const struct { int nextT, nextS; std::size_t rows; } cases[] = {
        {18, 1, 1},   // points back at itself
        {18, 4, 2},   // 18/4 links back to 18/1
        {18, 22, 1},  // a sector the image refuses
        {36, 0, 1},   // a track the 35-track image lacks
    };
    for (const auto& c : cases) {
        ImageBuilder b = d64WithHeader();
        b.link(18, 1, c.nextT, c.nextS);
        b.slot(18, 1, 0, {0x82, 1, 0, "ONE"});
        b.link(18, 4, 18, 1);
        b.slot(18, 4, 0, {0x82, 1, 0, "TWO"});
        const DirectoryListing l = ListDirectory(b.image());
        EXPECT_EQ(l.rows.size(), c.rows) << c.nextT << "/" << c.nextS;
    }
}

TEST(ListDirectory, LaxSectorBoundReachesTheNextTrack) {
    // 18/19 is not a real sector of track 18; the lax bound makes it track 19 sector 0.
    ImageBuilder b = d64WithHeader();
    b.link(18, 1, 18, 19);
    b.slot(19, 0, 0, {0x82, 1, 0, "NEXT TRACK"});
    EXPECT_EQ(captions(ListDirectory(b.image())), std::vector<std::string>{"NEXT TRACK"});
}

TEST(ListDirectory, GeosRowsCarryClassesAndIcons) {
    ImageBuilder b = d64WithHeader();
    b.slot(18, 1, 0, {0x83, 1, 0, "PAINTING", 1, 5, 1, 7, 12});
    b.slot(18, 1, 1, {0x83, 1, 1, "NO INFO", 36, 0, 0, 40, 3});  // unreadable info block, unknown GEOS type
    std::uint8_t* info = b.sector(1, 5);
    for (int i = 0; i < 63; ++i) info[5 + i] = static_cast<std::uint8_t>(i * 7 + 1);
    std::memcpy(info + 77, "Paint Image V1.1\0", 17);
    std::memcpy(info + 117, "geoPaint    V2.0\0", 17);
    const DirectoryListing l = ListDirectory(b.image());
    ASSERT_EQ(l.rows.size(), 2u);
    const DirectoryRow& r = l.rows[0];
    EXPECT_EQ(r.subItems[kSubGft], "DOC");
    EXPECT_EQ(r.subItems[kSubStructure], "VLIR");
    EXPECT_EQ(r.subItems[kSubDClass], std::string("PAINT IMAGE V1.1\0", 17));
    EXPECT_EQ(r.subItems[kSubAClass], std::string("GEOPAINT    V2.0\0", 17));
    ASSERT_EQ(r.imageIndex, 1);
    ASSERT_EQ(l.largeIcons.size(), 2u);
    ASSERT_EQ(l.smallIcons.size(), 2u);
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 24; ++x) {
            const bool bit = (info[5 + 3 * y + x / 8] >> (7 - x % 8)) & 1;
            ASSERT_EQ(l.largeIcons[1].black(x, y), bit) << x << "," << y;
            if (x < 16 && y < 16) {
                ASSERT_EQ(l.smallIcons[1].black(x, y), bit);
            }
        }
    }
    // A row whose info block is refused shows blank classes and the default icon, not
    // the previous row's block.
    const DirectoryRow& n = l.rows[1];
    EXPECT_TRUE(n.isGeos());
    EXPECT_EQ(n.subItems[kSubGft], "");
    EXPECT_EQ(n.subItems[kSubDClass], std::string(17, '\0'));
    EXPECT_EQ(n.imageIndex, 0);
}

TEST(ListDirectory, D81HeaderAndDirectory) {
    ImageBuilder b(kD81Size);
    std::memcpy(b.sector(40, 0) + 4, "EIGHTY ONE", 10);
    std::memcpy(b.sector(40, 0) + 22, "81\xA0" "3D", 5);
    b.slot(40, 3, 0, {0x82, 1, 0, "ON 1581"});
    b.link(40, 3, 40, 4);
    b.slot(40, 4, 2, {0x81, 1, 0, "SEQ"});
    const DirectoryListing l = ListDirectory(b.image());
    EXPECT_EQ(l.diskName.substr(0, 10), "EIGHTY ONE");
    EXPECT_EQ(l.diskId, "81\xA0" "3D");
    EXPECT_EQ(captions(l), (std::vector<std::string>{"ON 1581", "SEQ"}));
    EXPECT_EQ(l.rows[1].slotNumber, 11);
}

TEST(ListDirectory, UnknownKindGivesAnEmptyListingAndReuseLeavesNoStaleRows) {
    ImageBuilder b = d64WithHeader();
    for (int n = 0; n < 8; ++n) b.slot(18, 1, n, {0x82, 1, 0, "F" + std::to_string(n)});
    DirectoryListing l;
    ListDirectory(b.image(), {}, l);
    EXPECT_EQ(l.rows.size(), 8u);
    ImageBuilder fewer = d64WithHeader();
    fewer.slot(18, 1, 3, {0x82, 1, 0, "ONLY"});
    ListDirectory(fewer.image(), {}, l);
    EXPECT_EQ(captions(l), std::vector<std::string>{"ONLY"});
    DiskImage unknown;
    unknown.loadBytes(std::vector<std::uint8_t>(1234));
    ListDirectory(unknown, {}, l);
    EXPECT_TRUE(l.rows.empty());
    EXPECT_EQ(l.kind, TDiskKind::dkUnknown);
}

TEST(Sorting, ClicksFlipTheDirectionAndColumnsCompareAsTextOrNumber) {
    auto row = [](std::string name, std::string type, std::string blocks, std::string slot) {
        DirectoryRow r;
        r.caption = std::move(name);
        r.subItems[kSubType] = std::move(type);
        r.subItems[kSubBlocks] = std::move(blocks);
        r.subItems[kSubEnum] = std::move(slot);
        return r;
    };
    std::vector<DirectoryRow> rows = {row("beta", "SEQ", "10", "1"), row("ALPHA", "PRG", "9", "2"),
                                      row("Gamma", ">PRG", "100", "3")};
    auto order = [&] {
        std::string s;
        for (const auto& r : rows) s += r.subItems[kSubEnum];
        return s;
    };
    SortState sort;
    sort.SortByColumn(0);  // first click: ascending, case-insensitive
    std::stable_sort(rows.begin(), rows.end(), RowLess{sort});
    EXPECT_EQ(order(), "213");
    sort.SortByColumn(4);  // "BL." as numbers, now descending
    std::stable_sort(rows.begin(), rows.end(), RowLess{sort});
    EXPECT_EQ(order(), "312");
    sort.SortByColumn(4);
    std::stable_sort(rows.begin(), rows.end(), RowLess{sort});
    EXPECT_EQ(order(), "213");
    sort.SortByColumn(1);  // "TYPE" as text, descending after three clicks
    std::stable_sort(rows.begin(), rows.end(), RowLess{sort});
    EXPECT_EQ(order(), "123");
    EXPECT_EQ(CompareItems(rows[0], rows[0], sort), 0);
}

}  // namespace
}  // namespace quillmar::cbm
