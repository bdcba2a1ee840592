// The sample disks in the data folder's Demos and the playlist that plays them: every
// entry of auto.ply names a program that is on its image at its slot and that Add would
// take, and the picture and GEOS samples show pictures and icons, not the default icon. And
// the check disks the build writes beside them, each with the case it was made for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/cbm/directory_columns.h"
#include "core/cbm/directory_listing.h"
#include "core/cbm/directory_screen.h"
#include "core/sources/open_source.h"
#include "core/cbm/disk_image.h"
#include "core/playlist/emulator_command.h"
#include "core/playlist/playlist_editing.h"
#include "core/playlist/playlist_file.h"
#include "core/pictures/definitions.h"
#include "core/thumbnails/disk_thumbnails.h"
#include "core/thumbnails/thumbnail_builder.h"

namespace quillmar {
namespace {

namespace fs = std::filesystem;
const fs::path kData = QUILLMAR_BUILD_DATA_DIR;

cbm::DirectoryListing listing(const std::string& image, cbm::DiskKind kind) {
    cbm::DiskImage disk;
    const Result<Done> loaded = cbm::loadKnownImage((kData / "Demos" / image).string(), disk);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return a listing. After a failed load the caller therefore still goes on.
    EXPECT_TRUE(loaded) << image << ": " << failureText(loaded.failure());
    EXPECT_EQ(disk.kind(), kind) << image;
    return cbm::listDirectory(disk);
}

TEST(SampleDisks, AutoPlayNamesProgramsOnTheirImages) {
    const playlist::Playlist list = playlist::loadPlaylistFile(kData / "Demos" / "auto.ply").value();
    ASSERT_GE(list.size(), 5u);
    for (const auto& e : list) {
        SCOPED_TRACE(e.d64 + ":" + e.programName);
        EXPECT_FALSE(e.d64.starts_with("/")) << "relative, so it plays wherever the data folder is";
        cbm::DiskImage disk;
        // The path is taken from kData, not from the folder of auto.ply, so an image in Demos has
        // to be listed with Demos/ in front.
        const Result<Done> loaded = cbm::loadKnownImage((kData / e.d64).string(), disk);
        ASSERT_TRUE(loaded) << failureText(loaded.failure());
        const cbm::DirectoryListing dir = cbm::listDirectory(disk);
        // The slot finds the row and the name is compared afterwards, so an entry pointing at
        // another program's slot fails on the name. stoi throws on an id that does not start with
        // a number, which also fails the test.
        const cbm::DirectoryEntry* row = dir.findBySlot(std::stoi(e.programId));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->name, e.programName);
        EXPECT_TRUE(playlist::qualifiesForPlaylist(cbm::fileTypeText(row->type), cbm::geosFileTypeText(row->geosType)));
        EXPECT_TRUE(parseIntegerText(e.playtime) > 0);
    }
}

TEST(SampleDisks, EveryKindAndPicturesWithThumbnails) {
    // The returned listings are dropped: for these two only the load and the kind matter, and
    // listing checks both.
    listing("sampler.d64", cbm::DiskKind::D64);
    listing("double.d71", cbm::DiskKind::D71);

    const auto geos = listing("geos.d64", cbm::DiskKind::D64);
    ASSERT_EQ(geos.entries.size(), 2u);
    for (const auto& row : geos.entries) {
        EXPECT_TRUE(row.isGeos()) << row.name;
        EXPECT_GT(row.iconIndex, 0) << row.name << " has its own icon";
    }

    const pictures::Definitions definitions = pictures::Definitions::load(kData);
    thumbnails::Picture defaultTile(32, 32);
    thumbnails::ThumbnailScratch scratch;
    // The tile to compare with, drawn once at the same 32 by 32 size as the tiles built below.
    thumbnails::drawThumbnail(definitions, "NOTHING", {}, "NONE", defaultTile, scratch);
    // The last value is how many tiles must differ from defaultTile, not how many files there are:
    // geos.d64 has two entries but expects 1. The first row names std::tuple so that the list's
    // type can be deduced from it.
    for (const auto& [image, kind, pictures] :
         {std::tuple{"pictures.d64", cbm::DiskKind::D64, 5}, {"geos.d64", cbm::DiskKind::D64, 1},
          {"large.d81", cbm::DiskKind::D81, 6}}) {
        SCOPED_TRACE(image);
        cbm::DiskImage disk;
        const Result<Done> loaded = cbm::loadKnownImage((kData / "Demos" / image).string(), disk);
        ASSERT_TRUE(loaded) << failureText(loaded.failure());
        EXPECT_EQ(disk.kind(), kind);
        const cbm::DirectoryListing dir = cbm::listDirectory(disk);
        int drawn = 0;
        thumbnails::buildDiskThumbnails(
            disk, dir, 32, 32,
            [&](std::size_t, const thumbnails::Picture& tile) {
                // One differing element is enough to count a tile as drawn. The comparison
                // includes the length, so a tile of another size would count too.
                drawn += std::ranges::equal(tile.memory(), defaultTile.memory()) ? 0 : 1;
                return true;
            },
            definitions);
        EXPECT_EQ(drawn, pictures);
    }
}

TEST(CheckDisks, EachHoldsTheCaseItWasMadeFor) {
    const fs::path checks = QUILLMAR_TEST_DISKS_DIR;
    const auto listed = [&](const std::string& name, cbm::DiskKind kind) {
        const Result<sources::Source> source = sources::openSource((checks / name).string());
        EXPECT_TRUE(source) << name << ": " << failureText(source.failure());
        // The empty listing keeps a failed open from being dereferenced, and the ASSERT on the
        // entry count after each call then stops the test before it indexes the entries.
        if (!source) return cbm::DirectoryListing{};
        EXPECT_EQ(source->image.kind(), kind) << name;
        return cbm::listDirectory(source->image);
    };

    // Directory art: lines of no blocks whose names are graphics, a frame that closes.
    const cbm::DirectoryListing art = listed("art.d64", cbm::DiskKind::D64);
    ASSERT_EQ(art.entries.size(), 8u);
    const cbm::DirectoryScreen screen = cbm::directoryScreen(art, charset::CharacterSet::upperGraphics);
    EXPECT_EQ(screen.screen.cell(1, 6).code, 0x55) << "the frame's rounded corner";
    EXPECT_EQ(screen.screen.cell(8, 6).code, 0x4A);
    // The six rows between the two corners must all hold the same code in column 6, so a single
    // gap in the frame's side fails.
    for (int row = 2; row <= 7; ++row) EXPECT_EQ(screen.screen.cell(row, 6).code, 0x5D) << row;

    const cbm::DirectoryListing geos = listed("geosnames.d64", cbm::DiskKind::D64);
    ASSERT_EQ(geos.entries.size(), 3u);
    EXPECT_EQ(cbm::shownColumnText(geos.entries[1], cbm::Column::Name).text, "GeoDesk64_en");
    EXPECT_EQ(cbm::shownColumnText(geos.entries[1], cbm::Column::ApplicationClass).text, "");
    EXPECT_EQ(cbm::shownColumnText(geos.entries[2], cbm::Column::Name).text, "Notes_de");

    const cbm::DirectoryListing locked = listed("locked.d64", cbm::DiskKind::D64);
    ASSERT_EQ(locked.entries.size(), 3u);
    EXPECT_EQ(cbm::listedTypeText(locked.entries[0].type), "PRG<");
    // A locked program still qualifies: the rule is given fileTypeText, not the listed text that
    // ends in the lock mark.
    EXPECT_TRUE(playlist::qualifiesForPlaylist(cbm::fileTypeText(locked.entries[0].type), "C64"));
    EXPECT_EQ(cbm::listedTypeText(locked.entries[2].type), "SEQ<");

    const cbm::DirectoryListing far = listed("track42.d64", cbm::DiskKind::D64Track42);
    ASSERT_EQ(far.entries.size(), 2u);
    EXPECT_EQ(far.entries[1].track, 41);
    EXPECT_TRUE(far.blockMap.freeCountKnown());
    // This makes 781: 663 is one less than the 664 free blocks of an empty 35-track disk, tracks
    // 36 to 42 add 7 * 17 = 119, and one more block is taken off.
    EXPECT_EQ(far.blockMap.freeSectors, 663 + 7 * 17 - 1);
    const cbm::DirectoryListing unknown = listed("track42errors.d64", cbm::DiskKind::D64Track42);
    // The same kind of image can list its files and still have no known free count, so freeSectors
    // is not compared here.
    EXPECT_FALSE(unknown.blockMap.freeCountKnown());

    const Result<sources::Source> zip = sources::openSource((checks / "three.zip").string());
    // ASSERT, because the next line reaches into the result.
    ASSERT_TRUE(zip) << failureText(zip.failure());
    EXPECT_EQ(zip->archiveImages.size(), 3u);
}

}  // namespace
}  // namespace quillmar
