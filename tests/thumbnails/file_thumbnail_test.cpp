// A file manager's thumbnail of a C64 file: the directory cut to a C64 screen, the picture
// disk rule, the fitting, and host picture files (GEOS convert files among them).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cbm/image_builder.h"
#include "core/cbm/directory_screen.h"
#include "core/cbm/extract.h"
#include "core/charset/screen_picture.h"
#include "core/thumbnails/file_thumbnail.h"
#include "core/thumbnails/thumbnail_builder.h"
#include "core/thumbnails/thumbnail_pass.h"
#include "thumbnails/thumbnail_test_support.h"

namespace quillmar::thumbnails {
namespace {

using cbm::testing::ImageBuilder;
using cbm::testing::kD64Size;
using pictures::Picture;
using testing_support::shippedDefinitions;
namespace fs = std::filesystem;

constexpr int kBorder = charset::kScreenBorderPixels;
constexpr int kCell = charset::kGlyphSize;

// Files laid one after the other from track 1 on, each slot naming its file.
class DiskWriter {
public:
    DiskWriter() : b_(kD64Size) {
        b_.link(18, 0, 18, 1);
        b_.link(18, 1, 0, 255);
    }
    void add(std::string name, const std::vector<std::uint8_t>& bytes, std::uint8_t type = 0x82) {
        const int slot = count_++;
        const int dirSector = 1 + slot / 8;
        if (slot % 8 == 0 && slot > 0) {
            b_.link(18, dirSector - 1, 18, dirSector);
            b_.link(18, dirSector, 0, 255);
        }
        std::vector<std::pair<int, int>> sectors;
        for (std::size_t n = 0; n < std::max<std::size_t>(1, (bytes.size() + 253) / 254); ++n) sectors.push_back(next());
        const int blocks = bytes.empty() ? 0 : static_cast<int>(sectors.size());
        if (!bytes.empty()) b_.chain(sectors, bytes);
        b_.slot(18, dirSector, slot % 8,
                {type, static_cast<std::uint8_t>(sectors[0].first), static_cast<std::uint8_t>(sectors[0].second),
                 std::move(name), 0, 0, 0, 0, blocks});
    }
    cbm::DiskImage image() const { return b_.image(); }

private:
    std::pair<int, int> next() {
        if (sector_ == 21) sector_ = 0, track_ += track_ == 17 ? 2 : 1;
        return {track_, sector_++};
    }
    ImageBuilder b_;
    int count_ = 0, track_ = 1, sector_ = 0;
};

std::vector<std::uint8_t> koala(unsigned salt) {
    std::vector<std::uint8_t> bytes = cbm::testing::pattern(10003, salt);
    bytes[0] = 0x00, bytes[1] = 0x60;
    return bytes;
}
const std::vector<std::uint8_t> kProgram{0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x99, 0x22, 0x48, 0x49, 0x22, 0, 0, 0};
// Routed to the bitmap row by its name, and no bitmap: a picture by name that never decodes.
const std::vector<std::uint8_t> kNoBitmap(600, 0x42);

bool samePicture(const Picture& a, const Picture& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y) {
        if (!std::ranges::equal(a.row(y), b.row(y))) return false;
    }
    return true;
}

// Cell rows of a thumbnail screen, from shownRow on, against count rows of the listing's screen.
bool showsRows(const Picture& shown, int shownRow, const charset::ScreenEditor& screen, int screenRow, int count,
               int columns) {
    const Picture expected = charset::screenPicture(screen, {screenRow, count, columns});
    for (int y = 0; y < expected.height(); ++y) {
        const auto row = shown.row(kBorder + shownRow * kCell + y).subspan(kBorder * 3, expected.row(y).size());
        if (!std::ranges::equal(row, expected.row(y))) return false;
    }
    return true;
}

TEST(PictureDisk, MostlyPicturesShowTheFirstOneThatDecodes) {
    const auto first = [](std::vector<std::uint8_t> bytes) {
        return *fullPicture("P.KOA", bytes, "NONE", shippedDefinitions());
    };
    const Picture one = first(koala(1)), two = first(koala(2));
    ASSERT_FALSE(samePicture(one, two));
    struct File {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::uint8_t type = 0x82;
    };
    const File k1{"ONE.KOA", koala(1)}, k2{"TWO.KOA", koala(2)}, program{"DEMO", kProgram},
        bad{"BAD.BMP", kNoBitmap}, art{"----------------", {}, 0x80}, empty{"EMPTY", {}};
    const struct {
        const char* what;
        std::vector<File> files;
        const Picture* shown;  // nullptr: the directory
    } cases[] = {
        {"two pictures and a program", {k1, k2, program}, &one},
        {"half pictures", {k1, program}, nullptr},
        {"directory art and empty files aside", {art, art, empty, program, k2, k1}, &two},
        {"the first picture cannot be decoded", {bad, k2, k1}, &two},
        {"no picture decodes", {bad, bad, program}, nullptr},
        {"only programs", {program}, nullptr},
        {"no files", {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DiskWriter disk;
        for (const File& f : c.files) disk.add(f.name, f.bytes, f.type);
        const cbm::DiskImage image = disk.image();
        const cbm::DirectoryListing listing = cbm::listDirectory(image);
        ASSERT_EQ(listing.entries.size(), c.files.size());
        const std::optional<Picture> shown = pictureDiskPicture(image, listing, shippedDefinitions());
        ASSERT_EQ(shown.has_value(), c.shown != nullptr);
        if (c.shown) {
            EXPECT_TRUE(samePicture(*shown, *c.shown));
        }
    }
}

TEST(ListingScreen, AShortListingStandsOnAScreenOfTheC64sProportions) {
    DiskWriter disk;
    for (const char* name : {"HELLO", "WORLD", "AGAIN"}) disk.add(name, kProgram);
    const cbm::DirectoryListing listing = cbm::listDirectory(disk.image());
    const cbm::DirectoryScreen screen = cbm::directoryScreen(listing, charset::CharacterSet::upperGraphics);
    const int columns = charset::usedColumns(screen.screen, {0, screen.screen.rowCount()});
    ASSERT_EQ(screen.screen.rowCount(), 5);

    const Picture shown = listingScreenPicture(listing);
    const int rows = (columns * 25 + 39) / 40;  // never wider than 40 x 25 cells
    EXPECT_EQ(shown.width(), columns * kCell + 2 * kBorder);
    EXPECT_EQ(shown.height(), rows * kCell + 2 * kBorder);
    EXPECT_TRUE(showsRows(shown, 0, screen.screen, 0, 5, columns)) << "the whole listing";
    EXPECT_TRUE(showsRows(shown, 5, screen.screen, 5, rows - 5, columns)) << "blank rows below it";
    EXPECT_EQ(shown.pixel(0, 0), charset::c64Rgb(charset::kBorderColour));
    EXPECT_EQ(shown.pixel(kBorder, shown.height() - kBorder - 1), charset::c64Rgb(charset::kBackgroundColour));
}

TEST(ListingScreen, ALongListingKeepsWholeLinesAboveBlocksFree) {
    // The 23rd line runs over two rows: the 24 rows above the footer hold 22 lines and a blank.
    std::string twoRows = "\"";
    twoRows.append(10, '\x99');  // PRINT, spelt out outside quotes
    for (const int longLine : {-1, 22}) {
        SCOPED_TRACE(longLine);
        DiskWriter disk;
        for (int i = 0; i < 30; ++i) disk.add(i == longLine ? twoRows : "FILE " + std::to_string(i), kProgram);
        const cbm::DirectoryListing listing = cbm::listDirectory(disk.image());
        const cbm::DirectoryScreen screen = cbm::directoryScreen(listing, charset::CharacterSet::upperGraphics);
        if (longLine >= 0) {
            ASSERT_EQ(screen.entryRows[22].last, screen.entryRows[22].first + 1);
        }

        const Picture shown = listingScreenPicture(listing);
        const int columns = (shown.width() - 2 * kBorder) / kCell;
        EXPECT_EQ(shown.height(), 25 * kCell + 2 * kBorder);
        const int lines = longLine < 0 ? 23 : 22;
        EXPECT_TRUE(showsRows(shown, 0, screen.screen, 0, 1 + lines, columns)) << "the header and the first lines";
        EXPECT_TRUE(showsRows(shown, 24, screen.screen, screen.footerStart, 1, columns)) << "BLOCKS FREE.";
        if (longLine >= 0) {
            EXPECT_TRUE(showsRows(shown, 23, screen.screen, screen.screen.rowCount(), 1, columns)) << "a blank row";
        }
    }
}

TEST(Fitting, WholeZoomsWhereThePictureFitsElseShrunk) {
    const struct {
        int w, h, size, shownW, shownH;
    } cases[] = {
        {320, 200, 320, 320, 200}, {320, 200, 128, 128, 80}, {320, 200, 700, 640, 400},
        {224, 208, 256, 224, 208}, {640, 720, 256, 227, 256}, {1, 1, 1024, 1024, 1024},
        {3000, 1, 32, 32, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " in " + std::to_string(c.size));
        const Picture fitted = fittedThumbnail(Picture(c.w, c.h), c.size);
        EXPECT_EQ(fitted.width(), c.shownW);
        EXPECT_EQ(fitted.height(), c.shownH);
    }
    Picture two(2, 1);
    two.setPixel(1, 0, 0xFFFFFF);
    const Picture zoomed = fittedThumbnail(two, 6);
    ASSERT_EQ(zoomed.width(), 6);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(zoomed.pixel(x, y), x < 3 ? 0u : 0xFFFFFFu) << x << "," << y;
}

#ifdef QUILLMAR_BUILD_DATA_DIR
TEST(HostPictureFiles, AConvertFileDecodesAsTheSameFileOnADisk) {
    cbm::DiskImage image;
    const Result<Done> loaded = cbm::loadKnownImage((fs::path(QUILLMAR_BUILD_DATA_DIR) / "Demos" / "geos.d64").string(), image);
    ASSERT_TRUE(loaded) << failureText(loaded.failure());
    const cbm::DirectoryListing listing = cbm::listDirectory(image);
    const cbm::DirectoryEntry& paint = listing.entries.at(0);
    ASSERT_EQ(cbm::fileClassText(paint).substr(0, 11), "PAINT IMAGE");
    const std::vector<std::uint8_t> extracted = cbm::extractFile(image, paint);
    const std::optional<Picture> onDisk =
        fullPicture(paint.name, extracted, std::string(cbm::fileClassText(paint).substr(0, 16)), shippedDefinitions());
    ASSERT_TRUE(onDisk);

    std::vector<std::uint8_t> bytes = extracted;
    const HostPictureFile file = hostPictureFile("Art.CVT", bytes);
    EXPECT_EQ(file.name, "ART.CVT");
    EXPECT_EQ(file.geosClass, "PAINT IMAGE V1.1");
    EXPECT_EQ(bytes, extracted);
    const std::optional<Picture> fromHost = hostFilePicture("art.cvt", extracted, shippedDefinitions());
    ASSERT_TRUE(fromHost);
    EXPECT_TRUE(samePicture(*fromHost, *onDisk));

    // An album as GEOS writes its class gets the tag extraction writes.
    std::memcpy(bytes.data() + 329, "Photo Album V1.0", 16);
    EXPECT_EQ(hostPictureFile("album.cvt", bytes).geosClass, "PHOTO ALBUM V1.0");
    EXPECT_EQ(std::string(bytes.begin() + 329, bytes.begin() + 332), "pho");
    EXPECT_EQ(bytes[342], '1');

    std::vector<std::uint8_t> unsigned_ = extracted;
    unsigned_[40] = 'x';  // "formatted GEOS file" no more
    EXPECT_EQ(hostPictureFile("x.cvt", unsigned_).geosClass, "NONE");
    std::vector<std::uint8_t> shortFile(extracted.begin(), extracted.begin() + 300);
    EXPECT_EQ(hostPictureFile("x.cvt", shortFile).geosClass, "NONE");
    EXPECT_EQ(hostPictureFile("x.koa", bytes).geosClass, "NONE") << "by its extension only";
}
#endif

}  // namespace
}  // namespace quillmar::thumbnails
