/*
 * Checks how a disk's directory becomes a listing and how its rows are shown and sorted. Most
 * tests build an image sector by sector, run listDirectory on it and compare names, column texts,
 * slots and icons. They follow the chain of directory sectors through ordinary, looping, broken
 * and overlong cases, and they read GEOS info blocks. The sorting test needs no image: it clicks
 * columns on a SortState and sorts hand-made entries with EntryLess.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "cbm/image_builder.h"
#include "core/cbm/directory_columns.h"
#include "core/cbm/directory_listing.h"
#include "core/cbm/sort_state.h"

namespace quillmar::cbm {
namespace {

using namespace testing;

std::vector<std::string> captions(const DirectoryListing& l) {
    std::vector<std::string> out;
    for (const auto& e : l.entries) out.push_back(e.name);
    return out;
}

// The eleven column texts after the name, as the report shows them.
std::array<std::string, kColumnCount - 1> texts(const DirectoryEntry& e) {
    // Column 0 is the name, so column c lands at index c - 1.
    std::array<std::string, kColumnCount - 1> out;
    for (int c = 1; c < kColumnCount; ++c) out[static_cast<std::size_t>(c - 1)] = columnText(e, static_cast<Column>(c));
    return out;
}
std::string text(const DirectoryEntry& e, Column c) { return columnText(e, c); }

ImageBuilder d64WithHeader() {
    ImageBuilder b(kD64Size);
    std::uint8_t* h = b.sector(18, 0);
    h[0] = 18;
    h[1] = 1;
    // The 27 bytes from 144 to 170 are padded first, so that the name at 144 and the ID at 162
    // keep 0xA0 in the places their texts do not fill.
    std::memset(h + 144, 0xA0, 27);
    std::memcpy(h + 144, "DEMO DISK", 9);
    // The literal is split because 2 and A are hex digits and would be read as part of the escape.
    std::memcpy(h + 162, "QM\xA0" "2A", 5);
    std::memcpy(h + 173, "GEOS format V1.0", 16);
    // Next track 0 ends the chain, so 18/1 is the whole directory until a test links it further.
    b.link(18, 1, 0, 255);
    return b;
}

// Nine slots are filled and six are listed: types 0x00, 0x02 and 0xC5 are left out. Skipped slots
// still count, so the numbers shown are places in the directory and not row numbers.
TEST(Listing, SlotTypesNamesAndSlotNumbers) {
    ImageBuilder b = d64WithHeader();
    b.link(18, 1, 18, 4);
    b.slot(18, 1, 0, {0x00, 1, 0, "GONE"});                 // empty/scratched: not listed, still counted
    b.slot(18, 1, 1, {0x82, 17, 3, "FIVE5", 0, 0, 0, 0, 258});
    b.slot(18, 1, 2, {0x02, 1, 0, "UNCLOSED"});
    b.slot(18, 1, 3, {0xC2, 1, 1, "LOCKED"});
    b.slot(18, 1, 4, {0xC5, 1, 2, "PARTITION"});
    b.slot(18, 1, 5, {0x84, 2, 0, "REL", 19, 5, 254});
    // The shifted space and the two control bytes vanish from the listed name, which becomes ABC.
    b.slot(18, 1, 6, {0x81, 2, 1, std::string("A\xA0" "B\x01\x1f" "C", 6)});
    b.slot(18, 1, 7, {0x85, 2, 2, "\xC1\xC0Z"});
    // The first sector accounts for slots 1 to 8, so slot 0 of the second one is number 9.
    b.slot(18, 4, 0, {0x80, 3, 0, "SECOND"});              // second directory sector: ENUM 9
    const DirectoryListing l = listDirectory(b.image());

    // The name keeps its padding to 16 characters: 9 of text and 7 of 0xA0.
    EXPECT_EQ(l.diskName, "DEMO DISK\xA0\xA0\xA0\xA0\xA0\xA0\xA0");
    EXPECT_EQ(l.diskId, "QM\xA0" "2A");
    EXPECT_EQ(l.geoDiskType.substr(0, 16), "GEOS format V1.0");
    ASSERT_EQ(captions(l), (std::vector<std::string>{"FIVE5", "LOCKED", "REL", "ABC", "\xC1\xC0Z", "SECOND"}));
    const std::array<std::string, kColumnCount - 1> five = {"PRG", "17", "3", "258", "C64", "0", "0", "SEQ", "NONE", "NONE", "2"};
    EXPECT_EQ(texts(l.entries[0]), five);
    // Type 0xC2 is 0x82 with bit 6 set, which the column shows as a leading >.
    EXPECT_EQ(text(l.entries[1], Column::Type), ">PRG");
    EXPECT_EQ(text(l.entries[1], Column::Slot), "4");
    // The byte 254 in the place of the structure gives a blank text, where the 0 of FIVE5 gave
    // SEQ.
    const std::array<std::string, kColumnCount - 1> rel = {"REL", "2", "0", "0", "C64", "19", "5", "", "NONE", "NONE", "6"};
    EXPECT_EQ(texts(l.entries[2]), rel);
    EXPECT_EQ(text(l.entries[3], Column::Type), "SEQ");
    EXPECT_EQ(text(l.entries[4], Column::Type), "CBM");
    EXPECT_EQ(text(l.entries[5], Column::Type), "DEL");
    EXPECT_EQ(l.entries[5].slot, 9);
    // rawName is the name field as stored, 6 letters and 10 bytes of padding, while name is
    // cleaned for display.
    EXPECT_EQ(std::string(l.entries[1].rawName.begin(), l.entries[1].rawName.end()),
              std::string("LOCKED") + std::string(10, '\xA0'));
    for (const auto& r : l.entries) EXPECT_EQ(r.iconIndex, 0);

    // With this option on, 0xC1 is listed as 0x41, while 0xC0 stays as it is.
    const DirectoryListing small = listDirectory(b.image(), {true});
    EXPECT_EQ(small.entries[4].name, "\x41\xC0Z");
}

TEST(Listing, ChainsThatLoopOrBreakStopWithTheRowsReadSoFar) {
    const struct { int nextT, nextS; std::size_t rows; } cases[] = {
        {18, 1, 1},   // points back at itself
        {18, 4, 2},   // 18/4 links back to 18/1
        {18, 22, 1},  // a sector the image refuses
        {36, 0, 1},   // a track the 35-track image lacks
    };
    // 18/4 holds TWO in each case, so a count of 2 shows that the chain reached it, and a count of
    // 1 that it stopped after 18/1. The loop back from 18/4 must not list ONE again.
    for (const auto& c : cases) {
        ImageBuilder b = d64WithHeader();
        b.link(18, 1, c.nextT, c.nextS);
        b.slot(18, 1, 0, {0x82, 1, 0, "ONE"});
        b.link(18, 4, 18, 1);
        b.slot(18, 4, 0, {0x82, 1, 0, "TWO"});
        const DirectoryListing l = listDirectory(b.image());
        EXPECT_EQ(l.entries.size(), c.rows) << c.nextT << "/" << c.nextS;
    }
}

// The chain covers 3200 sectors of eight files, far more than the cap of 512 * 8 = 4096. The last
// row kept is therefore slot 4096, and cut tells that files were dropped.
TEST(Listing, AChainThroughTheWholeDiskIsFollowedUpToTheCap) {
    DiskImage image;
    image.loadBytes(endlessDirectoryD81());
    const DirectoryListing l = listDirectory(image);
    EXPECT_TRUE(l.cut);
    ASSERT_EQ(l.entries.size(), kMaxListedFiles);
    EXPECT_EQ(l.entries.back().slot, 4096);

    // Exactly the cap is no cut: one file in each of the first 512 sectors' eight slots.
    std::vector<std::uint8_t> bytes = endlessDirectoryD81();
    // The chain starts at 40/3, which is sector 39 * 40 + 3 = 1563 of the image, and wraps round
    // at 3200. Clearing the type byte at offset 2 of a slot empties it but leaves the sector links
    // alone, so the chain goes on through empty sectors without setting cut.
    for (std::size_t i = 512; i < 3200; ++i) {
        const std::size_t index = (39 * 40 + 3 + i) % 3200;
        for (int n = 0; n < 8; ++n) bytes[index * 256 + 32 * static_cast<std::size_t>(n) + 2] = 0;
    }
    image.loadBytes(bytes);
    const DirectoryListing exact = listDirectory(image);
    EXPECT_FALSE(exact.cut);
    EXPECT_EQ(exact.entries.size(), kMaxListedFiles);
}

TEST(Listing, LaxSectorBoundReachesTheNextTrack) {
    // 18/19 is not a real sector of track 18; the lax bound makes it track 19 sector 0.
    ImageBuilder b = d64WithHeader();
    // 17 tracks of 21 sectors put 18/0 at sector 357 of the image, so 18/19 is sector 376, which
    // is also 19/0.
    b.link(18, 1, 18, 19);
    b.slot(19, 0, 0, {0x82, 1, 0, "NEXT TRACK"});
    EXPECT_EQ(captions(listDirectory(b.image())), std::vector<std::string>{"NEXT TRACK"});
}

// The numbers after a name are the info block's track and sector, the structure, the GEOS type and
// the blocks. PAINTING has its info block at 1/5; NO INFO points to track 36, which this image
// lacks.
TEST(Listing, GeosRowsCarryClassesAndIcons) {
    ImageBuilder b = d64WithHeader();
    b.slot(18, 1, 0, {0x83, 1, 0, "PAINTING", 1, 5, 1, 7, 12});
    b.slot(18, 1, 1, {0x83, 1, 1, "NO INFO", 36, 0, 0, 40, 3});  // unreadable info block, unknown GEOS type
    std::uint8_t* info = b.sector(1, 5);
    // 63 bytes make 21 rows of 24 pixels. The varying pattern lets a swapped byte, row or bit
    // order show up.
    for (int i = 0; i < 63; ++i) info[5 + i] = static_cast<std::uint8_t>(i * 7 + 1);
    std::memcpy(info + 77, "Paint Image V1.1\0", 17);
    std::memcpy(info + 117, "geoPaint    V2.0\0", 17);
    const DirectoryListing l = listDirectory(b.image());
    ASSERT_EQ(l.entries.size(), 2u);
    const DirectoryEntry& r = l.entries[0];
    EXPECT_EQ(text(r, Column::GeosType), "DOC");
    EXPECT_EQ(text(r, Column::Structure), "VLIR");
    // The class was written in mixed case and comes out in capitals. The length of 17 is given
    // because the string would otherwise end before its zero byte.
    EXPECT_EQ(text(r, Column::FileClass), std::string("PAINT IMAGE V1.1\0", 17));
    EXPECT_EQ(text(r, Column::ApplicationClass), std::string("GEOPAINT    V2.0\0", 17));
    // Index 0 is the default icon, so the first icon read from the disk gets 1 and both lists hold
    // two. The second row adds none.
    ASSERT_EQ(r.iconIndex, 1);
    ASSERT_EQ(l.largeIcons.size(), 2u);
    ASSERT_EQ(l.smallIcons.size(), 2u);
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 24; ++x) {
            // The leftmost pixel is the highest bit: x = 10, y = 2 is bit 5 of info[5 + 6 + 1].
            const bool bit = (info[5 + 3 * y + x / 8] >> (7 - x % 8)) & 1;
            ASSERT_EQ(l.largeIcons[1].black(x, y), bit) << x << "," << y;
            // The small icon is the top left 16 by 16 pixels of the large one, cropped and not
            // scaled.
            if (x < 16 && y < 16) {
                ASSERT_EQ(l.smallIcons[1].black(x, y), bit);
            }
        }
    }
    // A row whose info block is refused shows blank classes and the default icon, not
    // the previous row's block.
    const DirectoryEntry& n = l.entries[1];
    // The unknown type 40 still marks the row as GEOS, although its text is blank.
    EXPECT_TRUE(n.isGeos());
    EXPECT_EQ(text(n, Column::GeosType), "");
    EXPECT_EQ(text(n, Column::FileClass), std::string(17, '\0'));
    EXPECT_EQ(n.iconIndex, 0);
}

TEST(Listing, D81HeaderAndDirectory) {
    ImageBuilder b(kD81Size);
    // On this format the header is in 40/0, with the name at 4 and the ID at 22, and the directory
    // begins at 40/3.
    std::memcpy(b.sector(40, 0) + 4, "EIGHTY ONE", 10);
    std::memcpy(b.sector(40, 0) + 22, "81\xA0" "3D", 5);
    b.slot(40, 3, 0, {0x82, 1, 0, "ON 1581"});
    b.link(40, 3, 40, 4);
    b.slot(40, 4, 2, {0x81, 1, 0, "SEQ"});
    const DirectoryListing l = listDirectory(b.image());
    EXPECT_EQ(l.diskName.substr(0, 10), "EIGHTY ONE");
    EXPECT_EQ(l.diskId, "81\xA0" "3D");
    EXPECT_EQ(captions(l), (std::vector<std::string>{"ON 1581", "SEQ"}));
    // Slot 2 of the second sector is number 8 + 2 + 1 = 11.
    EXPECT_EQ(l.entries[1].slot, 11);
}

TEST(Listing, UnknownKindGivesAnEmptyListingAndReuseLeavesNoStaleRows) {
    ImageBuilder b = d64WithHeader();
    for (int n = 0; n < 8; ++n) b.slot(18, 1, n, {0x82, 1, 0, "F" + std::to_string(n)});
    DirectoryListing l;
    listDirectory(b.image(), {}, l);
    EXPECT_EQ(l.entries.size(), 8u);
    ImageBuilder fewer = d64WithHeader();
    fewer.slot(18, 1, 3, {0x82, 1, 0, "ONLY"});
    // The same listing object is filled again, so seven of the eight earlier rows would remain if
    // it were not cleared.
    listDirectory(fewer.image(), {}, l);
    EXPECT_EQ(captions(l), std::vector<std::string>{"ONLY"});
    DiskImage unknown;
    unknown.loadBytes(std::vector<std::uint8_t>(1234));
    listDirectory(unknown, {}, l);
    EXPECT_TRUE(l.entries.empty());
    EXPECT_EQ(l.kind, DiskKind::Unknown);
}

TEST(Sorting, ClicksFlipTheDirectionAndColumnsCompareAsTextOrNumber) {
    // The slot doubles as the entry's label: order() strings the slots together, so 213 means that
    // ALPHA comes first, then beta, then Gamma.
    auto entry = [](std::string name, std::uint8_t type, std::uint16_t blocks, int slot) {
        DirectoryEntry e;
        e.name = std::move(name);
        e.type = type;
        e.blocks = blocks;
        e.slot = slot;
        return e;
    };
    std::vector<DirectoryEntry> entries = {entry("beta", 0x81, 10, 1), entry("ALPHA", 0x82, 9, 2),
                                           entry("Gamma", 0xC2, 100, 3)};
    auto order = [&] {
        std::string s;
        for (const auto& e : entries) s += std::to_string(e.slot);
        return s;
    };
    SortState sort;
    // Comparing bytes instead would put Gamma before beta and give 231.
    sort.sortByColumn(0);  // first click: ascending, case-insensitive
    std::stable_sort(entries.begin(), entries.end(), EntryLess{sort});
    EXPECT_EQ(order(), "213");
    // The direction flips with each click, even on a new column. As text, 9 would sort above 100
    // and 10 and give 231.
    sort.sortByColumn(4);  // "BL." as numbers, now descending
    std::stable_sort(entries.begin(), entries.end(), EntryLess{sort});
    EXPECT_EQ(order(), "312");
    sort.sortByColumn(4);
    std::stable_sort(entries.begin(), entries.end(), EntryLess{sort});
    EXPECT_EQ(order(), "213");
    // The > sorts below the letters, so the locked file comes last in descending order.
    sort.sortByColumn(1);  // "TYPE" as text (SEQ, PRG, >PRG), descending after three clicks
    std::stable_sort(entries.begin(), entries.end(), EntryLess{sort});
    EXPECT_EQ(order(), "123");
    // An entry must compare equal to itself, since std::stable_sort needs a strict ordering.
    EXPECT_EQ(compareEntries(entries[0], entries[0], sort), 0);
    sort.sortByColumn(11);  // "ENUM" as a number
    std::stable_sort(entries.begin(), entries.end(), EntryLess{sort});
    EXPECT_EQ(order(), "123");
}

}  // namespace
}  // namespace quillmar::cbm
