/*
 * Checks the byte stream that extraction produces for plain files, GEOS sequential files and GEOS
 * record files. Each test lays out sectors, links and a directory slot with ImageBuilder, turns
 * them into a DiskImage, lists the directory and extracts by name or slot. Output is counted in
 * 254-byte units, the data part of a sector after its two link bytes. GEOS output starts with an
 * entry block and an info block. Record files add a record table, the records padded to whole
 * blocks, and a closing zero block.
 */
#include <gtest/gtest.h>

#include "cbm/image_builder.h"
#include "core/cbm/extract.h"

namespace quillmar::cbm {
namespace {

using namespace testing;
using Bytes = std::vector<std::uint8_t>;

// Links 18/0 to a single directory sector, 18/1, whose link of 0/255 ends the chain. Tests put
// their slots there and must keep file data off track 18.
ImageBuilder withDirectory() {
    ImageBuilder b(kD64Size);
    b.link(18, 0, 18, 1);
    b.link(18, 1, 0, 255);
    return b;
}

Bytes extractOnly(ImageBuilder& b, const std::string& name) {
    const DiskImage image = b.image();
    return extractFile(image, listDirectory(image), name);
}

// The third block carries 99 bytes, so its link is 0/100, the index of its last used byte, and the
// whole file has 2 * 254 + 99 = 607 bytes. If that link names another sector, the block counts as
// full and the length is 3 * 254 = 762, even though the chain then stops. A directory count of 1
// still lets two blocks through (508), while 0 gives nothing.
TEST(ExtractSequential, ChainOrderStopsAndBrokenChains) {
    const Bytes data = pattern(254 * 2 + 99);
    const struct { const char* what; int blocks; std::pair<int, int> thirdLink; std::size_t length; } cases[] = {
        {"whole file", 3, {0, 100}, 607},
        {"no blocks in the directory", 0, {0, 100}, 0},
        {"block count cuts the chain", 1, {0, 100}, 508},
        {"chain loops back to its start", 3, {1, 0}, 762},
        {"chain runs into a refused sector", 3, {36, 0}, 762},
    };
    for (const auto& c : cases) {
        ImageBuilder b = withDirectory();
        b.chain({{1, 0}, {1, 10}, {2, 3}}, data);
        // Must follow chain(), which has already written an end marker into this sector.
        b.link(2, 3, c.thirdLink.first, c.thirdLink.second);
        b.slot(18, 1, 0, {0x82, 1, 0, "FILE", 0, 0, 0, 0, c.blocks});
        const Bytes out = extractOnly(b, "FILE");
        ASSERT_EQ(out.size(), c.length) << c.what;
        // The 762-byte results are longer than the source data, so only the common part can be
        // compared.
        const std::size_t same = std::min<std::size_t>(out.size(), data.size());
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(same), data.begin())) << c.what;
    }
}

// With two rows of the same name the later one wins, so the first is reachable only by slot. Slot
// numbers start at 1 here, while the builder's slot index starts at 0. Name matching is
// case-sensitive.
TEST(ExtractSequential, FindsTheLastRowOfANameOrTheSlotAndNothingForUnknownNames) {
    ImageBuilder b = withDirectory();
    b.chain({{1, 0}}, {1, 2, 3});
    b.chain({{1, 1}}, {4, 5});
    b.slot(18, 1, 0, {0x82, 1, 0, "TWIN", 0, 0, 0, 0, 1});
    b.slot(18, 1, 1, {0x82, 1, 1, "TWIN", 0, 0, 0, 0, 1});
    const DiskImage image = b.image();
    const DirectoryListing l = listDirectory(image);
    EXPECT_EQ(extractFile(image, l, "TWIN"), (Bytes{4, 5}));
    EXPECT_EQ(extractFileBySlot(image, l, 1), (Bytes{1, 2, 3}));
    EXPECT_TRUE(extractFile(image, l, "twin").empty());
    EXPECT_TRUE(extractFileBySlot(image, l, 3).empty());
}

// A VLIR file: index block at 1/0, info block at 1/1, records on tracks 2 and 3.
struct Vlir {
    ImageBuilder b = withDirectory();
    Bytes record0 = pattern(254 + 50, 3);
    Bytes record2 = pattern(10, 4);
    Bytes info = pattern(254, 5);

    // cls must supply at least 16 characters, since exactly 16 are copied without looking for a
    // terminator.
    explicit Vlir(std::uint8_t geosType, const char* cls = "Paint Image V1.1") {
        std::uint8_t* index = b.sector(1, 0);
        index[0] = 0;
        index[1] = 255;
        index[2] = 2, index[3] = 0;  // record 0
        index[4] = 0, index[5] = 255;  // record 1 absent
        index[6] = 3, index[7] = 4;  // record 2
        b.chain({{2, 0}, {2, 5}}, record0);
        b.chain({{3, 4}}, record2);
        std::memcpy(b.sector(1, 1) + 2, info.data(), 254);
        // The class is at 77 in the sector but at 75 in the info data, because the sector begins
        // with two link bytes. Both copies are written so that info stays the expected value.
        std::memcpy(b.sector(1, 1) + 77, cls, 16);
        std::memcpy(info.data() + 75, cls, 16);
        // The count of 5 covers the index block, the info block and three record blocks.
        b.slot(18, 1, 0, {0x83, 1, 0, "PIC", 1, 1, 1, geosType, 5});
    }
};

TEST(ExtractRecords, TransferLayoutOfAGeosRecordFile) {
    Vlir v(7);
    const Bytes out = extractOnly(v.b, "PIC");
    // Records fill blocks 3-5, then one zero block.
    ASSERT_EQ(out.size(), 7u * 254);
    // A slot's first two bytes are left out, so the 30 bytes of the entry start at offset 2 of the
    // directory sector.
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 30, v.b.sector(18, 1) + 2));
    EXPECT_EQ(std::string(out.begin() + 30, out.begin() + 58), "PRG formatted GEOS file v1.0");
    EXPECT_TRUE(std::all_of(out.begin() + 58, out.begin() + 254, [](auto x) { return x == 0; }));
    Bytes info = v.info;
    std::memcpy(info.data() + 75, "Pai", 3);  // the kind tag in the class copy
    EXPECT_TRUE(std::equal(info.begin(), info.end(), out.begin() + 254));
    // The table replaces each track/sector pair with a block count and the bytes used in the last
    // block. Record 0 has 304 bytes, so 304 - 254 = 50 is stored, not the 51 found in the chain's
    // end marker. The absent record 1 keeps its 0/255.
    EXPECT_EQ(out[508], 2);  // record 0: 2 blocks, 50 bytes in the last
    EXPECT_EQ(out[509], 50);
    EXPECT_EQ(out[510], 0);
    EXPECT_EQ(out[511], 255);
    EXPECT_EQ(out[512], 1);
    EXPECT_EQ(out[513], 10);
    EXPECT_TRUE(std::equal(v.record0.begin(), v.record0.end(), out.begin() + 3 * 254));
    EXPECT_TRUE(std::equal(v.record2.begin(), v.record2.end(), out.begin() + 5 * 254));
    EXPECT_TRUE(std::all_of(out.begin() + 6 * 254, out.end(), [](auto x) { return x == 0; }));
}

TEST(ExtractRecords, RecordsOnEveryTrackOfTheImageAreFollowed) {
    // Record 0 spans two blocks, record 2 one; a record on a track the image lacks stays
    // absent with its table entry as it was.
    const struct { std::size_t size; int dirT, dirS, track0, track2; bool record2Present; } cases[] = {
        {kD71Size, 18, 1, 36, 70, true},        {kD71Size, 18, 1, 52, 66, true},
        {kD81Size, 40, 3, 41, 80, true},        {kD64Track40Size, 18, 1, 36, 40, true},
        {kD64Size, 18, 1, 35, 36, false},
    };
    for (const auto& c : cases) {
        ImageBuilder b(c.size);
        b.link(c.dirT, c.dirS, 0, 255);
        const Bytes record0 = pattern(254 + 50, 3), record2 = pattern(10, 4);
        std::uint8_t* index = b.sector(1, 0);
        index[1] = 255;
        index[2] = static_cast<std::uint8_t>(c.track0), index[3] = 0;
        index[4] = 0, index[5] = 255;
        index[6] = static_cast<std::uint8_t>(c.track2), index[7] = 4;
        b.chain({{c.track0, 0}, {c.track0, 5}}, record0);
        // The builder throws for a sector outside the image, so the record on track 36 of a
        // 35-track image can only be named in the index, not written.
        if (c.record2Present) b.chain({{c.track2, 4}}, record2);
        b.slot(c.dirT, c.dirS, 0, {0x83, 1, 0, "PIC", 1, 1, 1, 7, 5});
        const Bytes out = extractOnly(b, "PIC");
        const std::string what = std::to_string(c.size) + " " + std::to_string(c.track0) + "/" + std::to_string(c.track2);
        ASSERT_EQ(out.size(), (c.record2Present ? 7u : 6u) * 254) << what;
        // Bytes 508 to 513 are the first three table entries. The unreachable record keeps its raw
        // link 36/4 and adds no block, which leaves six blocks instead of seven.
        EXPECT_EQ(Bytes(out.begin() + 508, out.begin() + 514),
                  (c.record2Present ? Bytes{2, 50, 0, 255, 1, 10} : Bytes{2, 50, 0, 255, 36, 4})) << what;
        EXPECT_TRUE(std::equal(record0.begin(), record0.end(), out.begin() + 3 * 254)) << what;
        if (c.record2Present) {
            EXPECT_TRUE(std::equal(record2.begin(), record2.end(), out.begin() + 5 * 254)) << what;
        }
    }
}

// The tag is the class's first three characters, except that Photo Album gives a lower-case "pho"
// whatever its case, while Photo Scrap keeps "Pho". Offset 329 is 254 + 75, the start of the
// class, and 342 is the major version digit 13 characters on. A version of 0 means that digit is
// not checked.
TEST(ExtractRecords, KindTagsFollowTheClass) {
    const struct { const char* cls; const char* tag; char version; } cases[] = {
        {"Paint Image V1.1", "Pai", 0}, {"photo album V1.0", "pho", '1'}, {"Photo Album V2.1", "pho", '2'},
        {"Write Image V2.1", "Wri", 0}, {"Photo Scrap V1.1", "Pho", 0},   {"Other Class V1.0", "Oth", 0},
    };
    for (const auto& c : cases) {
        Vlir v(7, c.cls);
        const Bytes out = extractOnly(v.b, "PIC");
        EXPECT_EQ(std::string(out.begin() + 329, out.begin() + 332), c.tag) << c.cls;
        if (c.version) {
            EXPECT_EQ(out[342], c.version) << c.cls;
        }
    }
}

TEST(ExtractRecords, PlainRowWithRecordStructureHasNoHeader) {
    Vlir v(0);
    const Bytes out = extractOnly(v.b, "PIC");
    ASSERT_EQ(out.size(), 7u * 254);
    // The index block's data sits where the info block would be; no entry, no signature.
    EXPECT_TRUE(std::all_of(out.begin(), out.begin() + 254, [](auto x) { return x == 0; }));
    // The two values agree by chance: this one is record 0's track from the raw index block, the
    // next is its block count in the converted table.
    EXPECT_EQ(out[254], 2);
    EXPECT_EQ(out[508], 2);
}

// A 640-block chain from track 2 sector 0 on, longer than either path's stop.
ImageBuilder withLongChain() {
    ImageBuilder b = withDirectory();
    std::vector<std::pair<int, int>> chain;
    for (int t = 2; t <= 35 && chain.size() < 640; ++t) {
        // Track 18 holds the directory, and starting at track 2 leaves 1/0 and 1/1 free for an
        // index and info block. The remaining tracks give 683 - 21 - 19 = 643 sectors, so the
        // resize below only trims three.
        if (t == 18) continue;
        for (int s = 0; s < sectorsOnTrack(DiskFamily::cbm1541, t); ++s) chain.emplace_back(t, s);
    }
    chain.resize(640);
    b.chain(chain, pattern(640 * 254));
    return b;
}

TEST(ExtractRecords, StopsAtTheBlockLimitWithoutLosingWrittenBlocks) {
    ImageBuilder b = withLongChain();
    b.sector(1, 0)[2] = 2;
    b.sector(1, 0)[3] = 0;
    b.slot(18, 1, 0, {0x83, 1, 0, "HUGE", 1, 1, 1, 7, 642});
    const Bytes out = extractOnly(b, "HUGE");
    // The 601 blocks are entry, info and table plus 598 of the 640 record blocks, and the
    // comparison below runs through the very last one.
    EXPECT_EQ(out.size(), 601u * 254);
    const Bytes data = pattern(640 * 254);
    EXPECT_TRUE(std::equal(out.begin() + 3 * 254, out.begin() + 601 * 254, data.begin()));
}

TEST(ExtractSequential, StopsAfter400Blocks) {
    ImageBuilder b = withLongChain();
    b.slot(18, 1, 0, {0x82, 2, 0, "LONG", 0, 0, 0, 0, 640});
    const Bytes out = extractOnly(b, "LONG");
    // A pattern byte depends only on its index and salt, so this shorter pattern equals the first
    // 400 blocks of the chain's data.
    const Bytes data = pattern(400 * 254);
    EXPECT_EQ(out, data);
}

TEST(ExtractSequential, GeosSequentialDataFollowsTheHeader) {
    ImageBuilder b = withDirectory();
    const Bytes data = pattern(300, 9);
    b.chain({{1, 0}, {1, 3}}, data);
    std::memcpy(b.sector(1, 1) + 77, "Font File   V1.0", 16);
    b.slot(18, 1, 0, {0x83, 1, 0, "GSEQ", 1, 1, 0, 8, 3});
    const Bytes out = extractOnly(b, "GSEQ");
    // Two header blocks make 508 bytes and the data follows at its exact length, with no table,
    // padding or closing zero block. The signature still says PRG.
    ASSERT_EQ(out.size(), 508u + 300);
    EXPECT_EQ(std::string(out.begin() + 30, out.begin() + 58), "PRG formatted GEOS file v1.0");
    EXPECT_EQ(std::string(out.begin() + 329, out.begin() + 345), "Font File   V1.0");
    EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin() + 508));
}

}  // namespace
}  // namespace quillmar::cbm
