// G64 and G71 images made from sector images by the tests' own GCR writer: every layout a
// drive or a copier may leave must read back the same sectors, listing and files as the
// sector image; an undecodable sector must read as a refused one.
#include <gtest/gtest.h>

#include "cbm/gcr_builder.h"
#include "cbm/image_builder.h"
#include "core/cbm/block_map.h"
#include "core/cbm/extract.h"

namespace quillmar::cbm {
namespace {

using namespace testing;
using Bytes = std::vector<std::uint8_t>;

// Every sector distinct; a header, a two-sector directory, files across the zones (one
// with a block on each), a GEOS file with its info block.
Bytes sampleD64(std::size_t size = kD64Size) {
    // The pattern goes in first, as it covers the whole image; the header, directory and files
    // below are written over it.
    ImageBuilder b(size);
    b.bytes() = pattern(size, 7);
    std::uint8_t* h = b.sector(18, 0);
    // The header links to the first directory sector, 18/1, and carries the DOS version byte 0x41,
    // an A.
    h[0] = 18, h[1] = 1, h[2] = 0x41, h[3] = 0;
    // The BAM entry of a track is four bytes at 4 * t: the free count, then three bytes of sector
    // bits. Track 35 ends at byte 143, right before the disk name.
    for (int t = 1; t <= 35; ++t) {
        std::uint8_t* e = h + 4 * t;
        e[0] = static_cast<std::uint8_t>(t % 5), e[1] = 0x0F, e[2] = 0, e[3] = static_cast<std::uint8_t>(t);
    }
    // Bytes 144 to 170 become padding first, so the name and the ID at 162 need write just their
    // own characters.
    std::memset(h + 144, 0xA0, 27);
    std::memcpy(h + 144, "GCR SAMPLE", 10);
    std::memcpy(h + 162, "G6\xA0" "2A", 5);
    // Both directory sectors are cleared so that slots not filled below have type 0 and count as
    // empty. The chain runs 18/1, 18/4 and ends there, as a link to track 0 is the last.
    std::memset(b.sector(18, 1), 0, 256);
    std::memset(b.sector(18, 4), 0, 256);
    b.link(18, 1, 18, 4);
    b.link(18, 4, 0, 255);
    // A block carries 254 bytes behind its two link bytes, so 7 * 254 + 100 bytes fill seven
    // blocks and 100 bytes of the eighth. The tracks are the first and last of each zone: 1 and
    // 17, 18 and 24, 25 and 30, 31 and 35.
    b.chain({{1, 0}, {17, 20}, {18, 18}, {24, 3}, {25, 17}, {30, 0}, {31, 16}, {35, 2}}, pattern(7 * 254 + 100, 3));
    b.slot(18, 1, 0, {0x82, 1, 0, "ZONES", 0, 0, 0, 0, 8});
    b.chain({{2, 5}}, {0x01, 0x08, 0x60});
    b.slot(18, 1, 1, {0x82, 2, 5, "SHORT", 0, 0, 0, 0, 1});
    // The info block is a single sector, hence the link 0, 255. The class text goes at byte 77,
    // and its 16 characters include the padding between name and version.
    std::uint8_t* info = b.sector(19, 3);
    info[0] = 0, info[1] = 0xFF, info[2] = 0, info[3] = 0x15, info[4] = 0xBF;
    std::memcpy(info + 77, "geoWrite    V2.1", 16);
    b.chain({{20, 1}, {20, 2}}, pattern(300, 4));
    // The entry points to its data at 20/1 and to the info block at 19/3. Its size of 3 counts the
    // two data blocks and the info block.
    b.slot(18, 4, 0, {0x83, 20, 1, "GEO DOC", 19, 3, 0, 7, 3});
    b.chain({{33, 9}}, {'E', 'N', 'D'});
    // Slot 7 is the last of the eight in a sector. The six before it stay empty, so a listing that
    // stopped at the first empty slot would miss this file.
    b.slot(18, 4, 7, {0x81, 33, 9, "LAST SLOT", 0, 0, 0, 0, 1});
    return b.bytes();
}

// No failure is reported here: a caller that relies on the image has to check its kind, which is
// Unknown when the bytes were refused.
DiskImage loaded(const Bytes& bytes) {
    DiskImage image;
    image.loadBytes(bytes);
    return image;
}

// Listing, block map and every extracted file alike.
void expectSameDisk(const DiskImage& ours, const DiskImage& twin) {
    const DirectoryListing a = listDirectory(ours), b = listDirectory(twin);
    EXPECT_EQ(a.diskName, b.diskName);
    EXPECT_EQ(a.diskId, b.diskId);
    EXPECT_EQ(a.blockMap.freeSectors, b.blockMap.freeSectors);
    // This must stop the comparison, since the loop indexes both lists by the size of the first.
    // It leaves just this function; the calling test goes on.
    ASSERT_EQ(a.entries.size(), b.entries.size());
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        EXPECT_EQ(a.entries[i].slotBytes(), b.entries[i].slotBytes()) << i;
        EXPECT_EQ(a.entries[i].slot, b.entries[i].slot) << i;
        EXPECT_EQ(a.entries[i].iconIndex, b.entries[i].iconIndex) << i;
        // Each image is read through its own entry, so a wrong link in either listing shows up in
        // the extracted bytes too.
        EXPECT_EQ(extractFile(ours, a.entries[i]), extractFile(twin, b.entries[i])) << a.entries[i].name;
    }
    EXPECT_EQ(a.largeIcons, b.largeIcons);
}

// Gives each sector once as long as n is no multiple of 5: for 17 the order is 0, 5, 10, 15, 3, 8
// and so on. With 20 it would repeat 0, 5, 10, 15 and leave the rest out.
std::vector<int> everyFifth(int n) {
    std::vector<int> order;
    for (int i = 0; i < n; ++i) order.push_back(i * 5 % n);  // 5 is prime to 17, 18, 19 and 21
    return order;
}

// With no order given, the empty function stays in the layout and the writer puts the sectors down
// as 0, 1, 2 and so on.
GcrLayout layoutOf(int syncBytes, int headerGap, int tailGap, std::function<std::vector<int>(int)> order = {},
                   std::size_t turnBits = 0) {
    GcrLayout layout;
    layout.syncBytes = syncBytes;
    layout.headerGap = headerGap;
    layout.tailGap = tailGap;
    layout.order = std::move(order);
    layout.turnBits = turnBits;
    return layout;
}

TEST(GcrImage, EveryLayoutReadsBackTheSectorsOfItsD64) {
    const Bytes d64 = sampleD64();
    const DiskImage twin = loaded(d64);
    // The gaps may shrink to nothing because a sector is found by its syncs. The turns count bits,
    // eight to a byte plus a few to leave the byte boundary; the writer takes them modulo the
    // track's length, so one value serves tracks of all zones.
    const struct {
        const char* name;
        GcrLayout layout;
    } cases[] = {
        {"as a 1541 formats", layoutOf(5, 9, 8)},
        {"short syncs, no gaps", layoutOf(2, 0, 0)},
        {"long syncs", layoutOf(12, 9, 8)},
        {"sectors backwards", layoutOf(5, 9, 8, reversedOrder)},
        {"every fifth sector", layoutOf(5, 9, 8, everyFifth)},
        // A header and data block over the end of the track's bytes, syncs off the bytes.
        {"turned off the byte boundaries", layoutOf(5, 9, 8, everyFifth, 8 * 3000 + 3)},
        {"turned to split a sync", layoutOf(5, 9, 8, {}, 8 * 7690 + 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DiskImage image = loaded(makeGcrImage(d64, c.layout));
        ASSERT_EQ(image.kind(), DiskKind::G64) << image.unknownReason();
        EXPECT_EQ(image.family(), DiskFamily::cbm1541);
        for (int t = 1; t <= 35; ++t) {
            // Runs up to the lax bound of 21 on all tracks, past the real sectors, because the G64
            // has to give the same offset as the D64 there too. Track 1 sector 21 reads as 2/0,
            // and 35/17 to 35/21 lie past the end on both.
            for (int s = 0; s <= 21; ++s) {
                Block ours{}, theirs{};
                const auto track = static_cast<std::uint8_t>(t), sector = static_cast<std::uint8_t>(s);
                ASSERT_EQ(image.readSector(track, sector, ours), twin.readSector(track, sector, theirs)) << t << "/" << s;
                ASSERT_EQ(ours, theirs) << t << "/" << s;
            }
        }
        expectSameDisk(image, twin);
    }
}

// The documented first header of a disk of ID "XX" (track 1, sector 0), as the format's
// description shows its bytes, followed by a data block of our own.
TEST(GcrImage, ReadsTheHeaderBytesOfTheFormatsDescription) {
    // Five sync bytes, then eight header bytes of ten bits each. The first ten bits, 01010 01001,
    // are the codes of the nibbles 0 and 8, the header mark. The next ten stand for the checksum
    // 1: sector 0 ^ track 1 ^ X ^ X, where the two equal ID bytes cancel out.
    const Bytes header = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x52, 0x54, 0xB5, 0x29, 0x4B, 0x7A, 0x5E, 0x95, 0x55, 0x55};
    GcrSource source{35, false, [](int t, int s) {
                         Block b{};
                         b.fill(static_cast<std::uint8_t>(t * 21 + s));
                         return b;
                     }};
    source.id1 = source.id2 = 'X';
    Bytes file = makeGcrImage(source);
    // Replace the writer's own header of 1/0 (the track's first bytes) by the documented one.
    const std::size_t track1 = gcrTablesSize(kG64TrackEntries) + 2;
    // Holds because the default layout is not turned and starts with sector 0 behind a five-byte
    // sync. Track 1 has the first slot after the tables, and its two length bytes are skipped.
    ASSERT_TRUE(std::equal(header.begin(), header.end(), file.begin() + static_cast<std::ptrdiff_t>(track1)));
    // Gap bytes over the header alone make 1/0 unreadable while its data block stays. So the read
    // further down can succeed through the documented bytes alone.
    std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(track1) + 5, 10, 0x55);
    EXPECT_EQ(loaded(file).sectorReadable(1, 0), false);
    std::copy(header.begin(), header.end(), file.begin() + static_cast<std::ptrdiff_t>(track1));
    const DiskImage image = loaded(file);
    Block block{};
    ASSERT_EQ(image.readSector(1, 0, block), 0);
    // The fill is t * 21 + s, which is 21 for track 1 sector 0.
    EXPECT_EQ(block[0], 21);
}

TEST(GcrImage, AnUndecodableSectorIsRefusedAndMarkedInTheBlockMap) {
    const Bytes d64 = sampleD64();
    const DiskImage twin = loaded(d64);
    GcrLayout layout;
    layout.order = everyFifth;
    layout.turnBits = 8 * 100 + 6;
    // The wrong track number comes with a checksum that fits it, so 35/16 has to be refused for
    // naming track 36, not for a bad sum.
    layout.damage = {{{3, 0}, SectorDamage::dataChecksum},  {{3, 1}, SectorDamage::headerChecksum},
                     {{9, 20}, SectorDamage::noDataSync},   {{23, 18}, SectorDamage::noHeader},
                     {{27, 4}, SectorDamage::badCode},      {{35, 16}, SectorDamage::wrongTrack}};
    const DiskImage image = loaded(makeGcrImage(d64, layout));
    ASSERT_EQ(image.kind(), DiskKind::G64);
    const BlockMap map = readBlockMap(image), twinMap = readBlockMap(twin);
    Block untouched{};
    // A filler unlike zeros, so that a refused read which cleared the block would be noticed.
    untouched.fill(0xEE);
    for (int t = 1; t <= 35; ++t) {
        for (int s = 0; s < sectorsOnTrack(DiskFamily::cbm1541, t); ++s) {
            const bool damaged = layout.damage.count({t, s}) > 0;
            Block ours = untouched, theirs{};
            const auto track = static_cast<std::uint8_t>(t), sector = static_cast<std::uint8_t>(s);
            const std::int32_t offset = image.readSector(track, sector, ours);
            twin.readSector(track, sector, theirs);
            if (damaged) {
                EXPECT_EQ(offset, -1) << t << "/" << s;
                EXPECT_EQ(ours, untouched) << "the block is left as it was";
            } else {
                EXPECT_EQ(ours, theirs) << t << "/" << s;
            }
            EXPECT_EQ(image.sectorReadable(track, sector), !damaged) << t << "/" << s;
            // The question mark replaces the free or used state for a damaged sector; the other
            // cells still follow the BAM, as on the twin.
            EXPECT_EQ(blockMapCell(map, image.family(), t, s),
                      damaged ? '?' : blockMapCell(twinMap, twin.family(), t, s))
                << t << "/" << s;
        }
    }
    // The lax sector bound reaches the next track's sectors, readable or not.
    EXPECT_EQ(image.sectorReadable(2, 21), image.sectorReadable(3, 0));
}

// What the listing and the extraction make of an unreadable sector is what they make of a
// sector a D64 refuses: here the twin's link to it is turned to a track no disk has.
TEST(GcrImage, AnUnreadableSectorListsAndExtractsAsARefusedOne) {
    // The link pairs follow the chains of the sample: 18/1 leads to 18/4, and in the file ZONES
    // 24/3 leads to 25/17 and 31/16 to 35/2.
    const struct {
        const char* name;
        int track, sector;          // damaged on the G64
        int linkTrack, linkSector;  // the block that links to it
    } cases[] = {
        {"the second directory sector", 18, 4, 18, 1},
        {"a block inside a file", 25, 17, 24, 3},
        {"the last block of a file", 35, 2, 31, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes d64 = sampleD64();
        GcrLayout layout;
        layout.damage = {{{c.track, c.sector}, SectorDamage::dataChecksum}};
        const DiskImage image = loaded(makeGcrImage(d64, layout));
        ImageBuilder twin(kD64Size);
        twin.bytes() = d64;
        // Byte 0 of a block is the track of its link. With 99 there, the D64 has nothing to read
        // at the very point where the G64 meets its damaged sector.
        twin.sector(c.linkTrack, c.linkSector)[0] = 99;
        expectSameDisk(image, twin.image());
    }
}

// Sectors read with no chain to end: the header and BAM give no name and nothing free, a
// GEOS info block the default icon and a blank class (as one outside the disk does).
TEST(GcrImage, AnUnreadableHeaderOrInfoBlockReadsAsNothing) {
    GcrLayout layout;
    // The info block still has its sync and header; one byte that is no GCR code is enough to lose
    // the sector.
    layout.damage = {{{18, 0}, SectorDamage::noHeader}, {{19, 3}, SectorDamage::badCode}};
    const DiskImage image = loaded(makeGcrImage(sampleD64(), layout));
    const DirectoryListing listing = listDirectory(image);
    EXPECT_EQ(listing.diskName, "");
    EXPECT_EQ(listing.diskId, "");
    EXPECT_EQ(listing.blockMap.freeSectors, 0);
    EXPECT_EQ(blockMapCell(listing.blockMap, image.family(), 18, 0), '?');
    // With no BAM to read, a sector that does decode is shown as used, not as free and not as
    // unreadable.
    EXPECT_EQ(blockMapCell(listing.blockMap, image.family(), 1, 0), 'X');
    // The files are found although 18/0 and its link to 18/1 are gone. In slot order they are
    // ZONES, SHORT, GEO DOC and LAST SLOT, which puts the GEOS file at index 2.
    ASSERT_EQ(listing.entries.size(), 4u) << "the directory sectors still read";
    const DirectoryEntry& geos = listing.entries[2];
    EXPECT_EQ(geos.iconIndex, 0);
    // The blank class keeps its full length in zero bytes; it is not an empty string.
    EXPECT_EQ(geos.geosClass, std::string(kClassLength, '\0'));
    const Bytes file = extractFile(image, geos);
    // Has to hold before the range below is formed. The first 254 bytes come ahead of the info
    // block, whose place runs from 254 to 507, and the file's data follows.
    ASSERT_GT(file.size(), 508u);
    EXPECT_TRUE(std::all_of(file.begin() + 254, file.begin() + 508, [](std::uint8_t b) { return b == 0; }))
        << "the info block's place in the transfer layout stays blank";
}

// A source of tracks 1 to `tracks` whose every sector is filled with its own number.
GcrSource numberedSectors(int tracks, bool twoSides = false) {
    // The filler alone repeats: 1/7 and 2/0 both give 14. The track and sector in the first two
    // bytes tell such blocks apart.
    return {tracks, twoSides, [](int t, int s) {
                Block b{};
                b.fill(static_cast<std::uint8_t>(t * 7 + s));
                b[0] = static_cast<std::uint8_t>(t), b[1] = static_cast<std::uint8_t>(s);
                return b;
            }};
}

TEST(GcrImage, TracksBeyond35AndTheSecondSideAndMissingTracks) {
    // Above 35 the highest track present picks the kind, rounded up to 40 or 42: 36 tracks make a
    // 40 track image, and so do 42 tracks without 41 and 42. Tracks missing within 1 to 35 change
    // nothing.
    const struct {
        const char* name;
        GcrSource source;
        std::vector<int> missing;
        DiskKind kind;
        int lastTrack;
    } cases[] = {
        {"35 tracks", numberedSectors(35), {}, DiskKind::G64, 35},
        {"40 tracks", numberedSectors(40), {}, DiskKind::G64Track40, 40},
        {"42 tracks", numberedSectors(42), {}, DiskKind::G64Track42, 42},
        {"42 tracks without 41 and 42", numberedSectors(42), {41, 42}, DiskKind::G64Track40, 40},
        {"36 tracks", numberedSectors(36), {}, DiskKind::G64Track40, 40},
        {"gaps in 1-35", numberedSectors(35), {1, 18, 35}, DiskKind::G64, 35},
        {"two sides", numberedSectors(70, true), {}, DiskKind::G71, 70},
        {"two sides, no track 53", numberedSectors(70, true), {53}, DiskKind::G71, 70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GcrLayout layout;
        layout.missingTracks = c.missing;
        // 1543 bytes and one bit, so the syncs lie off the byte boundaries.
        layout.turnBits = 12345;
        const DiskImage image = loaded(makeGcrImage(c.source, layout));
        ASSERT_EQ(image.kind(), c.kind) << image.unknownReason();
        EXPECT_EQ(trackCount(image.kind()), c.lastTrack);
        for (int t = 1; t <= c.lastTrack; ++t) {
            // A track the kind promises but the source never had counts as missing too: with 36
            // tracks, 37 to 40 must be refused.
            const bool missing = t > c.source.tracks || std::count(c.missing.begin(), c.missing.end(), t) > 0;
            for (int s = 0; s < sectorsOnTrack(image.family(), t); ++s) {
                Block block{};
                const std::int32_t offset = image.readSector(static_cast<std::uint8_t>(t), static_cast<std::uint8_t>(s), block);
                if (missing) {
                    EXPECT_EQ(offset, -1) << t << "/" << s;
                } else {
                    ASSERT_GE(offset, 0) << t << "/" << s;
                    EXPECT_EQ(block, c.source.sector(t, s)) << t << "/" << s;
                }
            }
        }
        Block block{};
        EXPECT_EQ(image.readSector(static_cast<std::uint8_t>(c.lastTrack + 1), 0, block), -1);
    }
}

TEST(GcrImage, HalfTracksAreIgnored) {
    Bytes file = makeGcrImage(numberedSectors(35));
    // Entries go by half tracks: 0 is track 1, 1 is the half track after it, 2 is track 2. The odd
    // ones are therefore the half tracks. Offsets start at byte 12 and the speed entries follow
    // after all of them.
    for (std::size_t entry = 1; entry < kG64TrackEntries; entry += 2) {
        // An offset far past the end, and a speed map likewise: neither is looked at.
        std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(12 + 4 * entry), 4, 0xEE);
        std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(12 + 4 * kG64TrackEntries + 4 * entry), 4, 0xEE);
    }
    const DiskImage image = loaded(file);
    ASSERT_EQ(image.kind(), DiskKind::G64) << image.unknownReason();
    EXPECT_TRUE(image.sectorReadable(35, 16));
}

TEST(GcrImage, ADamagedTableRefusesTheImageWithItsReason) {
    const Bytes good = makeGcrImage(numberedSectors(35));
    const Bytes good71 = makeGcrImage(numberedSectors(70, true));
    const std::size_t tables = gcrTablesSize(kG64TrackEntries);
    const auto put32 = [](Bytes& f, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) f[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    // Eight bytes a track, as the half track's entry lies between: track 3 is at 12 + 16 = 28.
    const auto trackEntry = [](int track) { return 12 + 8 * static_cast<std::size_t>(track - 1); };
    // The speed table starts 4 * 84 = 336 bytes after the offset table, with the same spacing.
    const auto speedEntry = [&](int track) { return trackEntry(track) + 4 * kG64TrackEntries; };
    // The low three bytes are enough for offsets in the small files built here.
    const auto offsetOf = [&](const Bytes& f, int track) {
        const std::size_t at = trackEntry(track);
        return static_cast<std::size_t>(f[at] | f[at + 1] << 8 | f[at + 2] << 16);
    };
    // The cases sit right at the limits where they can: an offset one byte before the end leaves
    // no room for the two length bytes, and 0x1EF9 is 7929, one more than a track may hold.
    // Cutting 100 bytes into track 35 hits that track alone, since its slot is the last in the
    // file.
    const struct {
        const char* name;
        std::function<void(Bytes&)> damage;
        std::string reason;
    } cases[] = {
        {"version 1", [](Bytes& f) { f[8] = 1; }, "G64: version 1, only version 0 is read"},
        {"too many entries", [](Bytes& f) { f[9] = 85; }, "G64: 85 track entries, more than 84"},
        {"cut in the tables", [](Bytes& f) { f.resize(300); }, "G64: 300 bytes, too short for the tables of 84 track entries"},
        {"cut in the header", [](Bytes& f) { f.resize(10); }, "G64: 10 bytes, too short for a header"},
        {"a track past the end", [&](Bytes& f) { put32(f, trackEntry(3), static_cast<std::uint32_t>(f.size() - 1)); },
         "G64: track 3 lies past the end of the file"},
        {"a track running past the end", [&](Bytes& f) { f.resize(offsetOf(f, 35) + 2 + 100); },
         "G64: track 35 runs past the end of the file"},
        {"a track too long", [&](Bytes& f) { f[offsetOf(f, 7)] = 0xF9, f[offsetOf(f, 7) + 1] = 0x1E; },
         "G64: track 7 holds 7929 bytes, more than 7928"},
        {"a speed map past the end", [&](Bytes& f) { put32(f, speedEntry(20), static_cast<std::uint32_t>(f.size() - 10)); },
         "G64: the speed map of track 20 lies past the end of the file"},
        {"too large", [](Bytes& f) { f.resize(kMaxG64Size + 1); },
         "G64: " + std::to_string(kMaxG64Size + 1) + " bytes, more than the " + std::to_string(kMaxG64Size) +
             " a G64 can hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Damage is done to a fresh copy, so the cases do not add up.
        Bytes file = good;
        c.damage(file);
        const DiskImage image = loaded(file);
        EXPECT_EQ(image.kind(), DiskKind::Unknown);
        EXPECT_EQ(image.unknownReason(), c.reason);
        EXPECT_EQ(imageBytesProblem(file), c.reason);
    }
    Bytes file = good71;
    // The second side's entries follow the first side's 84, which is as far as 42 tracks reach
    // here. Track 18 of that side is thus number 42 + 18 = 60 to trackEntry, but the message
    // counts 35 + 18 = 53.
    put32(file, trackEntry(kG64TrackEntries / 2 + 18), static_cast<std::uint32_t>(file.size()));
    EXPECT_EQ(loaded(file).unknownReason(), "G71: track 53 lies past the end of the file");
    // A speed map within the file is taken, whatever it says.
    file = good;
    // The offset is that of track 1's slot, so plain track data stands in as the speed map.
    put32(file, speedEntry(1), static_cast<std::uint32_t>(tables));
    EXPECT_EQ(loaded(file).kind(), DiskKind::G64);
    EXPECT_EQ(imageBytesProblem(good), "");
}

TEST(GcrImage, AG71UpToItsCapIsReadAndOneByteMoreIsNot) {
    Bytes file = makeGcrImage(numberedSectors(70, true));
    // The zeros appended up to the cap belong to no track and do not disturb the reading.
    file.resize(kMaxG71Size, 0);
    EXPECT_EQ(loaded(file).kind(), DiskKind::G71);
    file.push_back(0);
    const DiskImage image = loaded(file);
    EXPECT_EQ(image.kind(), DiskKind::Unknown);
    EXPECT_EQ(image.imageSize(), 0u);
    // The cap for a file is chosen by its name's ending, in upper or lower case, and G71 has a
    // larger one of its own.
    EXPECT_EQ(imageFileCap("DISK.G71"), kMaxG71Size);
    EXPECT_EQ(imageFileCap("disk.g64"), kMaxImageSize);
}

}  // namespace
}  // namespace quillmar::cbm
