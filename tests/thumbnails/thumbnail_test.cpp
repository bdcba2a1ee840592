#include <gtest/gtest.h>

#include "core/thumbnails/thumbnail_builder.h"
#include "core/thumbnails/thumbnail_pass.h"
#include "thumbnails/thumbnail_test_support.h"

namespace quillmar::thumbnails {
namespace {

using testing_support::bitmapFile;
using testing_support::drawTile;
using testing_support::TempDefinitions;

constexpr pictures::Rgb kWhite = 0xFFFFFF;

bool isBlankTile(const Picture& t) {
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) {
            const bool edge = x == 0 || y == 0 || x == t.width() - 1 || y == t.height() - 1;
            if (t.pixel(x, y) != (edge ? 0u : kWhite)) return false;
        }
    return true;
}

bool showsIconAt(const Picture& t, int x0, int y0) {
    const Picture& icon = defaultIcon();
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            if (t.pixel(x0 + x, y0 + y) != icon.pixel(x, y)) return false;
    return true;
}

TEST(DefaultIcons, HaveTheirSizesAndABlackFrameAroundLightGrey) {
    for (const Picture* icon : {&defaultIcon(), &defaultSmallIcon()}) {
        const int w = icon->width(), h = icon->height();
        EXPECT_EQ(icon->pixel(0, 0), 0u);
        EXPECT_EQ(icon->pixel(w - 1, h - 1), 0u);
        EXPECT_EQ(icon->pixel(1, 1), 0xC8C8C8u);
    }
    EXPECT_EQ(defaultIcon().width(), 24);
    EXPECT_EQ(defaultIcon().height(), 21);
    EXPECT_EQ(defaultSmallIcon().width(), 16);
    EXPECT_EQ(defaultSmallIcon().height(), 16);
}

TEST(DrawThumbnail, UnknownFileShowsTheDefaultIconCentred) {
    TempDefinitions folder;
    Picture tile(32, 32);
    const std::vector<std::uint8_t> bytes = {0x01, 0x08, 0x0B, 0x08};
    drawTile(folder.definitions(), "GAME", bytes, "NONE", tile);
    EXPECT_TRUE(showsIconAt(tile, 4, 5));
    EXPECT_EQ(tile.pixel(0, 0), 0u);     // the tile's frame
    EXPECT_EQ(tile.pixel(2, 2), kWhite);  // and its white ground

    // Too small for the icon: it is drawn unscaled at (-4, -2), then shrunk to 16 x 14 at (0, 1)
    // over that, so row 0 still shows the unscaled copy.
    Picture small(16, 16);
    drawTile(folder.definitions(), "GAME", bytes, "NONE", small);
    EXPECT_EQ(small.pixel(0, 0), defaultIcon().pixel(4, 2));
    EXPECT_NE(small.pixel(8, 8), kWhite);
}

TEST(DrawThumbnail, BitmapNamesReadWindowsBitmapsOnly) {
    TempDefinitions folder;
    Picture tile(32, 32);
    drawTile(folder.definitions(), "LOGO.BMP", bitmapFile(4, 2, 0x336699), "NONE", tile);
    EXPECT_EQ(tile.pixel(14, 15), 0x336699u);  // 4 x 2 unscaled at (14, 15)
    EXPECT_EQ(tile.pixel(17, 16), 0x336699u);
    EXPECT_EQ(tile.pixel(13, 15), kWhite);

    std::vector<std::uint8_t> broken = bitmapFile(4, 2, 0x336699);
    broken.resize(30);
    for (const auto& bytes : {broken, std::vector<std::uint8_t>{'G', 'I', 'F', '8'}}) {
        drawTile(folder.definitions(), "LOGO.BMP", bytes, "NONE", tile);
        EXPECT_TRUE(showsIconAt(tile, 4, 5));
    }
    // A bitmap under a GIF name is still read: the name only says "try".
    drawTile(folder.definitions(), "LOGO.GIF", bitmapFile(2, 2, 0x112233), "NONE", tile);
    EXPECT_EQ(tile.pixel(15, 15), 0x112233u);
}

TEST(DrawThumbnail, DetectedFormatWithoutDefinitionDrawsNothing) {
    TempDefinitions folder;  // no definitions files at all
    Picture tile(32, 32);
    drawTile(folder.definitions(), "A.KOA", std::vector<std::uint8_t>(10003, 0), "NONE", tile);
    EXPECT_TRUE(isBlankTile(tile));
}

TEST(DrawThumbnail, BfliIsStretchedOverTheWholeTile) {
    TempDefinitions folder;
    std::vector<std::uint8_t> bytes(33795, 0);
    bytes[0] = 0xFF;
    bytes[1] = 0x3B;
    Picture tile(32, 32);
    drawTile(folder.definitions(), "LOGO", bytes, "NONE", tile);
    // An all-zero BFLI picture is black, frame included.
    for (int y = 0; y < 32; y += 5)
        for (int x = 0; x < 32; x += 5) EXPECT_EQ(tile.pixel(x, y), 0u) << x << "," << y;
}

// A geoWrite document in the transfer layout with no picture in its records, and its info
// block's icon: a black frame on its first and last rows and columns, one pixel inside.
std::vector<std::uint8_t> geoWriteWithoutPicture(bool withIcon) {
    std::vector<std::uint8_t> f(800, 0);
    const char tag[] = "Wri";
    std::copy(tag, tag + 3, f.begin() + 329);
    if (withIcon) {
        f[254] = 3;
        f[255] = 21;
        f[256] = 0xBF;
        for (int y = 0; y < 21; ++y) {
            const std::uint32_t row = y == 0 || y == 20 ? 0xFFFFFF : y == 10 ? 0x800401 : 0x800001;
            for (int b = 0; b < 3; ++b) f[257 + static_cast<std::size_t>(3 * y + b)] = static_cast<std::uint8_t>(row >> (16 - 8 * b));
        }
    }
    return f;
}

TEST(DrawThumbnail, GeosFileWithNothingToDrawShowsItsOwnIcon) {
    TempDefinitions folder;
    Picture tile(32, 32);
    drawTile(folder.definitions(), "READ ME", geoWriteWithoutPicture(true), "WRITE IMAGE V2.1", tile);
    // 24 x 21, unscaled at (4, 5) as the default icon would be.
    EXPECT_EQ(tile.pixel(4, 5), 0u);
    EXPECT_EQ(tile.pixel(4 + 23, 5 + 20), 0u);
    EXPECT_EQ(tile.pixel(4 + 1, 5 + 1), kWhite);
    EXPECT_EQ(tile.pixel(4 + 13, 5 + 10), 0u);  // the pixel inside
    EXPECT_EQ(tile.pixel(3, 5), kWhite);        // the tile's ground around it
    EXPECT_FALSE(showsIconAt(tile, 4, 5));

    // No icon in the info block either: the default icon.
    drawTile(folder.definitions(), "READ ME", geoWriteWithoutPicture(false), "WRITE IMAGE V2.1", tile);
    EXPECT_TRUE(showsIconAt(tile, 4, 5));
    // A GEOS picture that is there is still drawn, not its icon.
    std::vector<std::uint8_t> paint = geoWriteWithoutPicture(true);
    std::copy_n("Pai", 3, paint.begin() + 329);
    paint[508] = 1;  // one strip record of one block
    paint[509] = 4;
    paint.resize(1016, 0);
    drawTile(folder.definitions(), "ART", paint, "PAINT IMAGE V1.1", tile);
    EXPECT_FALSE(showsIconAt(tile, 4, 5));
    EXPECT_NE(tile.pixel(4 + 13, 5 + 10), 0u);
}

TEST(ThumbnailPass, HandsOutEveryTileInOrder) {
    TempDefinitions folder;
    const std::vector<ThumbnailRow> rows = {{"A", "NONE"}, {"B.BMP", "NONE"}, {"C", "NONE"}};
    std::vector<std::size_t> seen;
    const PassOutcome done = buildThumbnails(
        rows,
        [](std::size_t i) { return i == 1 ? bitmapFile(2, 2, 0x00FF00) : std::vector<std::uint8_t>{}; }, 0, 0,
        [&](std::size_t i, const Picture& tile) {
            EXPECT_EQ(tile.width(), 32);
            EXPECT_EQ(tile.pixel(15, 15) == 0x00FF00u, i == 1);
            seen.push_back(i);
            return true;
        },
        folder.definitions());
    EXPECT_EQ(done.tiles, 3u);
    EXPECT_FALSE(done.failure);
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 2}));
}

// The pass ends at a failing decoder and says why; the callback can stop it too.
TEST(ThumbnailPass, AFailingDecoderEndsThePassAndTheCallbackCanStopIt) {
    TempDefinitions folder;
    // The decoder needs "Bitmap1" here and finds none: it fails on the second row.
    folder.write("tarvexshell.ini", "[Formats]\nNum=1\n[Format1]\nFileExt=.koa\nBitmap1Yes=1\n");
    const std::vector<ThumbnailRow> rows = {{"A", "NONE"}, {"B.KOA", "NONE"}, {"C", "NONE"}};
    const FileSource files = [](std::size_t i) { return std::vector<std::uint8_t>(i == 1 ? 10003 : 10, 0); };
    std::size_t calls = 0;
    const auto count = [&](std::size_t, const Picture&) { return ++calls, true; };
    const PassOutcome failed = buildThumbnails(rows, files, 32, 32, count, folder.definitions());
    EXPECT_EQ(failed.tiles, 1u);
    ASSERT_TRUE(failed.failure);
    EXPECT_EQ(failed.failure->kind, FailureKind::notAnInteger);
    EXPECT_EQ(failed.failure->detail, "");  // the missing number's text
    EXPECT_EQ(calls, 1u);

    calls = 0;
    const auto once = [&](std::size_t, const Picture&) { return ++calls, false; };
    const PassOutcome stopped = buildThumbnails(rows, files, 32, 32, once, folder.definitions());
    EXPECT_EQ(stopped.tiles, 1u);
    EXPECT_FALSE(stopped.failure);
    EXPECT_EQ(calls, 1u);
}

TEST(ThumbnailPass, MalformedDefinitionEndsThePassAtOnce) {
    TempDefinitions folder;
    folder.write("tarvex.ini", "[Formats]\nNum=1\n[Format1]\nLoadAdressYes=1\nLoadAdress=6000\n");
    const std::vector<ThumbnailRow> rows = {{"A", "NONE"}};
    const PassOutcome outcome = buildThumbnails(rows, [](std::size_t) { return std::vector<std::uint8_t>{}; }, 32, 32,
                                                nullptr, folder.definitions());
    EXPECT_EQ(outcome.tiles, 0u);
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->kind, FailureKind::notAnInteger);
    EXPECT_EQ(outcome.failure->detail, "6000");
}

}  // namespace
}  // namespace quillmar::thumbnails

namespace quillmar::thumbnails {
namespace {

// The viewer's picture is the decoder's own, at its own size; what draws no picture gives none.
TEST(FullPicture, TheThumbnailsRouteAtItsOwnSize) {
    TempDefinitions folder;
    std::vector<std::uint8_t> bfli(33795, 0);
    bfli[0] = 0xFF;
    bfli[1] = 0x3B;
    const auto picture = fullPicture("LOGO", bfli, "NONE", folder.definitions());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 320);
    EXPECT_EQ(picture->height(), 400);
    const auto bitmap = fullPicture("LOGO.BMP", bitmapFile(4, 2, 0x336699), "NONE", folder.definitions());
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width(), 4);
    EXPECT_EQ(bitmap->pixel(3, 1), 0x336699u);
    for (const auto& [name, bytes] : {std::pair<std::string, std::vector<std::uint8_t>>{"HELLO", {0x01, 0x08, 0, 0}},
                                      {"A.KOA", std::vector<std::uint8_t>(10003, 0)},  // no definition to draw it
                                      {"LOGO.BMP", {'G', 'I', 'F'}},
                                      {"WRITE", geoWriteWithoutPicture(true)}}) {
        EXPECT_FALSE(fullPicture(name, bytes, name == "WRITE" ? "WRITE IMAGE V2.1" : "NONE", folder.definitions())) << name;
    }
}

}  // namespace
}  // namespace quillmar::thumbnails
