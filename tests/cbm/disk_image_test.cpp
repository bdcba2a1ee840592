/*
 * Loads byte vectors and files of chosen sizes into a DiskImage and checks what comes out of it.
 * The size alone decides the kind here, and the kind then decides which track and sector pairs
 * readSector accepts and at which offset they lie. A read returns that offset and fills the
 * caller's block, or returns -1 and leaves the block alone. The last test goes through
 * loadKnownImage, which turns a missing file or an unknown size into a failure with its text.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "cbm/image_builder.h"
#include "core/cbm/disk_image.h"

namespace quillmar::cbm {
namespace {

using namespace testing;

TEST(DiskKind, EachSizeGivesItsKindAndAnyOtherIsUnknown) {
    // Images with error bytes have one byte more per sector: 174848 + 683 = 175531. The 40 and 42
    // track images keep one kind with or without them (196608 and 197376), while the other sizes
    // get a kind of their own for it.
    const struct { std::size_t size; DiskKind kind; } cases[] = {
        {174848, DiskKind::D64},        {175531, DiskKind::D64Errors}, {196608, DiskKind::D64Track40},
        {197376, DiskKind::D64Track40}, {349696, DiskKind::D71},       {351062, DiskKind::D71Errors},
        {819200, DiskKind::D81},        {822400, DiskKind::D81Errors}, {174849, DiskKind::Unknown},
        {205312, DiskKind::D64Track42}, {206114, DiskKind::D64Track42}, {205313, DiskKind::Unknown},
        {0, DiskKind::Unknown},         {823000, DiskKind::Unknown},
    };
    for (const auto& c : cases) {
        DiskImage image;
        image.loadBytes(std::vector<std::uint8_t>(c.size));
        EXPECT_EQ(image.kind(), c.kind) << c.size;
        EXPECT_EQ(image.track40(), c.kind == DiskKind::D64Track40) << c.size;
    }
}

TEST(DiskKind, AnOversizedImageIsUnknownAndNotKept) {
    DiskImage image;
    image.loadBytes(std::vector<std::uint8_t>(kMaxImageSize + 1));
    // Nothing is held, but the size given is still remembered, so a message can name it.
    EXPECT_EQ(image.imageSize(), 0u);
    EXPECT_EQ(image.sourceSize(), kMaxImageSize + 1);
    EXPECT_EQ(image.kind(), DiskKind::Unknown);
}

TEST(SectorAccess, OffsetsFollowTheZonesAndTheLaxSectorBound) {
    // Offsets add up the zones: track 18 starts after 17 tracks of 21 sectors, 17 * 21 * 256 =
    // 91392, and track 25 after 7 more of 19, 91392 + 34048 = 125440. The second side of a D71
    // repeats this from 174848, so track 53 is at 174848 + 91392. The sector bound is 21 for D64
    // and D71 and 40 for D81, one past the longest track's last sector.
    const struct { std::size_t size; int t, s; std::int32_t offset; } cases[] = {
        {kD64Size, 1, 0, 0},           {kD64Size, 1, 21, 21 * 256},  // lax bound: the block of track 2 sector 0
        {kD64Size, 18, 0, 91392},      {kD64Size, 25, 0, 125440},     {kD64Size, 31, 0, 153088},
        {kD64Size, 35, 16, 174592},    {kD64Size, 36, 0, -1},         {kD64Size, 0, 0, -1},
        {kD64Size, 1, 22, -1},         {kD64Track40Size, 36, 0, 174848}, {kD64Track40Size, 40, 16, 196352},
        {kD64Track40Size, 41, 0, -1},  {kD71Size, 36, 0, 174848},     {kD71Size, 53, 0, 266240},
        {kD71Size, 60, 0, 300288},     {kD71Size, 70, 16, 349440},    {kD71Size, 71, 0, -1},
        {kD71Size, 1, 22, -1},         {kD81Size, 40, 0, 399360},     {kD81Size, 80, 39, 818944},
        {kD81Size, 81, 0, -1},         {kD81Size, 1, 40, 40 * 256},   {kD81Size, 1, 41, -1},
        {kD81Size, 0, 1, -1},          {1000, 1, 0, -1},
        {kD64Track42Size, 36, 0, 174848}, {kD64Track42Size, 41, 0, 196608}, {kD64Track42Size, 42, 16, 205056},
        {kD64Track42Size, 43, 0, -1},
    };
    for (const auto& c : cases) {
        DiskImage image;
        image.loadBytes(std::vector<std::uint8_t>(c.size));
        Block block{};
        EXPECT_EQ(image.readSector(static_cast<std::uint8_t>(c.t), static_cast<std::uint8_t>(c.s), block), c.offset)
            << c.size << " " << c.t << "/" << c.s;
    }
}

TEST(SectorAccess, CopiesTheBlockAndLeavesItUntouchedWhenRefused) {
    std::vector<std::uint8_t> bytes = pattern(kD64Size);
    DiskImage image;
    image.loadBytes(bytes);
    Block block{};
    ASSERT_EQ(image.readSector(18, 1, block), 91392 + 256);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), bytes.begin() + 91392 + 256));
    // The block holds real sector bytes by now, so a refusal that cleared it would show as well as
    // one that copied.
    const Block before = block;
    EXPECT_EQ(image.readSector(0, 0, block), -1);
    EXPECT_EQ(image.readSector(18, 22, block), -1);
    EXPECT_EQ(block, before);
}

TEST(SectorAccess, ErrorBytesAreNeverRead) {
    // The sector bound lets the last track's sectors past its end reach the error bytes
    // right behind the last sector; they must read as in the plain twin.
    const struct { std::size_t plainSize, errorCount; int tracks, maxSector; } cases[] = {
        {kD64Size, 683, 35, 21}, {kD64Track40Size, 768, 40, 21}, {kD64Track42Size, 802, 42, 21},
        {kD71Size, 1366, 70, 21}, {kD81Size, 3200, 80, 40},
    };
    // The highest sectors of the last track decide this: on a D64, 35/17 would start at 174848,
    // exactly where the error bytes begin.
    for (const auto& c : cases) {
        std::vector<std::uint8_t> plain = pattern(c.plainSize);
        std::vector<std::uint8_t> withErrors = plain;
        withErrors.resize(c.plainSize + c.errorCount, 0x05);
        DiskImage a, b;
        a.loadBytes(plain);
        b.loadBytes(withErrors);
        ASSERT_NE(b.kind(), DiskKind::Unknown) << c.plainSize;
        Block x{}, y{};
        for (int t = 1; t <= c.tracks; ++t) {
            // For a bound of 21 these are sectors 0, 17, 20 and 21, for the D81's 40 they are 0,
            // 36, 39 and 40.
            for (int s : {0, c.maxSector - 4, c.maxSector - 1, c.maxSector}) {
                const auto ts = static_cast<std::uint8_t>(t), ss = static_cast<std::uint8_t>(s);
                ASSERT_EQ(a.readSector(ts, ss, x), b.readSector(ts, ss, y)) << c.plainSize << " " << t << "/" << s;
                ASSERT_EQ(x, y) << c.plainSize << " " << t << "/" << s;
            }
        }
    }
}

TEST(SectorAccess, PastTheEndOfAShortFileReadsZerosEvenAfterALongerImage) {
    DiskImage image;
    image.loadBytes(std::vector<std::uint8_t>(kD81Size, 0xEE));
    // The shorter image comes second, so bytes of 0xEE in a block would be leftovers of the first.
    image.loadBytes(std::vector<std::uint8_t>(kD64Size, 0x11));
    Block block{};
    // Track 35 sector 20 lies entirely past the last real sector (35/16).
    ASSERT_EQ(image.readSector(35, 20, block), 174592 + 4 * 256);
    EXPECT_EQ(block, Block{});
    // The last real sector still reads in full, up to its final byte.
    ASSERT_EQ(image.readSector(35, 16, block), 174592);
    EXPECT_EQ(block[255], 0x11);
}

TEST(DiskImageFile, LoadReportsMissingFilesAndUnknownSizes) {
    DiskImage image;
    const Result<Done> missing = loadKnownImage("/nonexistent/x.d64", image);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.failure().kind, FailureKind::missing);
    EXPECT_EQ(failureText(missing.failure()), "/nonexistent/x.d64: No such file or directory");
    // The file is closed before it is loaded, so its five bytes are on disk by then. It is used
    // again below, stretched past the cap.
    const std::string path = ::testing::TempDir() + "cbm_short.d64";
    { std::FILE* f = std::fopen(path.c_str(), "wb"); std::fputs("12345", f); std::fclose(f); }
    const Result<Done> tooShort = loadKnownImage(path, image);
    ASSERT_FALSE(tooShort);
    EXPECT_EQ(tooShort.failure().kind, FailureKind::malformed);
    EXPECT_EQ(failureText(tooShort.failure()), path + ": 5 bytes, matches no D64/D71/D81 size");
    // Past the cap the file is not read, and still named by its size.
    std::filesystem::resize_file(path, kMaxImageSize + 1);
    EXPECT_EQ(failureText(loadKnownImage(path, image).failure()), path + ": 822401 bytes, matches no D64/D71/D81 size");
}

}  // namespace
}  // namespace quillmar::cbm
