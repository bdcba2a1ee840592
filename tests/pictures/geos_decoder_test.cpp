// The GEOS decoder and the two GEOS packings: the transfer layout's record table and blocks, the
// kind tags, geoPaint strips, albums, geoWrite pictures and photo scraps.
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "core/pictures/geos_compaction.h"
#include "core/pictures/geos_decoder.h"
#include "pictures/picture_test_support.h"

namespace quillmar::pictures {
namespace {

using testing::ByteVector;
using testing::decodeAs;
using testing::codeAt;
using Records = std::vector<std::optional<ByteVector>>;

// The layout file extraction makes: header and info block, the kind tag over the class
// name, the record table at 508, the records from 762 in whole 254-byte blocks.
ByteVector transferLayout(std::string_view tag, char version, const Records& records) {
    ByteVector f(762, 0);
    std::copy(tag.begin(), tag.end(), f.begin() + 329);
    f[342] = static_cast<std::uint8_t>(version);
    for (std::size_t n = 0; n < 127; ++n) {
        f[508 + 2 * n] = 0;
        f[509 + 2 * n] = n < records.size() ? 255 : 0;
    }
    for (std::size_t n = 0; n < records.size(); ++n) {
        if (!records[n]) continue;
        const ByteVector& r = *records[n];
        const std::size_t blocks = std::max<std::size_t>(1, (r.size() + 253) / 254);
        f[508 + 2 * n] = static_cast<std::uint8_t>(blocks);
        f[509 + 2 * n] = static_cast<std::uint8_t>(r.size() - (blocks - 1) * 254);
        const std::size_t at = f.size();
        f.resize(at + blocks * 254, 0);
        std::copy(r.begin(), r.end(), f.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return f;
}

// A geoPaint strip of one bitmap byte and one colour byte throughout, as runs of at most
// 127 (controls 129..255), after `prefix`.
ByteVector paintStrip(std::uint8_t bits, std::uint8_t colour, ByteVector prefix = {}) {
    ByteVector out = std::move(prefix);
    const auto run = [&](std::size_t count, std::uint8_t value) {
        for (; count > 0;) {
            const std::size_t n = std::min<std::size_t>(count, 127);
            out.push_back(static_cast<std::uint8_t>(128 + n));
            out.push_back(value);
            count -= n;
        }
    };
    run(1280, bits);
    run(8, 0);
    run(160, colour);
    return out;
}

// The decoded picture and the kind the file's tag names.
struct Loaded {
    GeosPictureKind kind;
    Picture picture;
    const Picture* operator->() const { return &picture; }
};
Loaded load(const ByteVector& bytes) { return {geosPictureKind(bytes), decodeAs("geos", bytes)}; }

TEST(GeosCompaction, PaintStripControls) {
    struct Case {
        ByteVector in;
        ByteVector out;
    } cases[] = {
        {{0x02, 0xAA, 0xBB}, {0xAA, 0xBB}},                              // copy
        {{0x42, 1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8}},  // pattern twice
        {{0x83, 0x55}, {0x55, 0x55, 0x55}},                              // repeat
        {{0x00, 0x40, 0x80, 0x81, 0x77}, {0x77}},                        // lone controls
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out(64, 0xEE);
        const std::size_t n = unpackGeoPaintStrip({c.in, 0, c.in.size(), 0}, out);
        EXPECT_EQ(ByteVector(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n)), c.out);
    }
}

TEST(GeosCompaction, BitmapControls) {
    struct Case {
        ByteVector in;
        ByteVector out;
    } cases[] = {
        {{0x03, 0x55}, {0x55, 0x55, 0x55}},                        // repeat
        {{0x82, 0x01, 0x02}, {0x01, 0x02}},                        // copy
        {{0x00, 0x99, 0x80, 0x99, 0x01, 0x07}, {0x07}},            // 0 and 128 take two bytes
        {{0xDE, 0x03, 0x02, 0xAA}, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},  // unit "02 AA" three times
        {{0xE0, 0x02, 0x81, 0x01, 0x02, 0x06, 0x81, 0x09}, {0x01, 0x06, 0x06, 0x01, 0x06, 0x06, 0x09}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out(64, 0xEE);
        const std::size_t n = unpackGeosBitmap({c.in, 0, c.in.size(), 0}, out);
        EXPECT_EQ(ByteVector(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n)), c.out);
    }
    // Output stops at the end of its buffer; control bytes only before controlEnd.
    std::vector<std::uint8_t> small(4);
    EXPECT_EQ(unpackGeosBitmap({ByteVector{0x7F, 0x01}, 0, 2, 0}, small), 4u);
    EXPECT_EQ(unpackGeosBitmap({ByteVector{0x02, 0x01, 0x02, 0x01}, 0, 2, 0}, small), 2u);
}

TEST(GeosDecoder, GeoPaintStripsOfPresentRecordsOnly) {
    Records r(6);
    r[0] = paintStrip(0xFF, 0x20);  // red ink
    r[1] = paintStrip(0x00, 0x05);  // green paper
    r[5] = paintStrip(0xFF, 0x70);  // yellow ink
    auto d = load(transferLayout("Pai", ' ', r));
    EXPECT_EQ(d.kind, GeosPictureKind::GeoPaint);
    EXPECT_EQ(d->width(), 640);
    EXPECT_EQ(d->height(), 48);
    EXPECT_EQ(codeAt(d.picture, 0, 0), 2);
    EXPECT_EQ(codeAt(d.picture, 639, 15), 2);
    EXPECT_EQ(codeAt(d.picture, 0, 16), 5);
    EXPECT_EQ(codeAt(d.picture, 0, 32), 7);
    EXPECT_EQ(codeAt(d.picture, 639, 47), 7);
}

TEST(GeosDecoder, GeoPaintColourZeroIsBlackOnWhite) {
    // Controls 64 and 128 first: one byte each, nothing written.
    auto d = load(transferLayout("Pai", ' ', {paintStrip(0xF0, 0x00, {0x40, 0x80})}));
    EXPECT_EQ(d->height(), 16);
    EXPECT_EQ(codeAt(d.picture, 0, 0), 0);
    EXPECT_EQ(codeAt(d.picture, 4, 0), 1);
    // A strip cut short shows blank (white) cards in its missing part.
    auto cut = load(transferLayout("Pai", ' ', {ByteVector{0x81, 0xFF}}));
    EXPECT_EQ(codeAt(cut.picture, 0, 0), 0);
    EXPECT_EQ(codeAt(cut.picture, 0, 1), 1);
}

// A scrap record: width in cards, height, compacted bitmap then colours, and a last byte
// that is never a control byte.
ByteVector scrap(std::uint8_t bits, std::uint8_t colour) {
    return {2, 8, 0, 16, bits, 2, colour, 0x00};
}

TEST(GeosDecoder, AlbumsShowTheFirstPresentRecord) {
    Records r(4);
    r[2] = scrap(0xF0, 0x26);  // red on blue
    r[3] = scrap(0xFF, 0x11);
    for (char version : {'1', '2'}) {
        auto d = load(transferLayout("pho", version, r));
        EXPECT_EQ(d.kind, version == '1' ? GeosPictureKind::Album1 : GeosPictureKind::Album2);
        EXPECT_EQ(d->width(), 16);
        EXPECT_EQ(d->height(), 8);
        EXPECT_EQ(codeAt(d.picture, 0, 0), 2);
        EXPECT_EQ(codeAt(d.picture, 15, 7), 6);
    }
    r[2] = scrap(0xF0, 0x00);
    auto zero = load(transferLayout("pho", '1', r));
    EXPECT_EQ(codeAt(zero.picture, 0, 0), 0);
    EXPECT_EQ(codeAt(zero.picture, 4, 0), 1);  // colour 0: white paper
    auto unknownVersion = load(transferLayout("pho", '3', r));
    EXPECT_EQ(unknownVersion.kind, GeosPictureKind::Unknown);
    EXPECT_TRUE(unknownVersion.picture.isNull());
}

TEST(GeosDecoder, GeoWritePicturesFromRecord64On) {
    Records text(64);
    text[0] = ByteVector(600, 0x41);  // text pages occupy blocks before the picture
    text[1] = ByteVector(10, 0x42);
    auto none = load(transferLayout("Wri", ' ', text));
    EXPECT_TRUE(none.picture.isNull());  // nothing to draw

    Records r = text;
    r.resize(71);
    r[70] = scrap(0xF0, 0x26);  // its colours are ignored: black on white
    auto d = load(transferLayout("Wri", ' ', r));
    EXPECT_EQ(d.kind, GeosPictureKind::GeoWrite);
    EXPECT_EQ(d->width(), 16);
    EXPECT_EQ(codeAt(d.picture, 0, 0), 0);
    EXPECT_EQ(codeAt(d.picture, 4, 0), 1);
}

TEST(GeosDecoder, PhotoScrapTakesItsColoursFromTheEnd) {
    const auto scrapFile = [](std::uint8_t colour) {
        ByteVector f = transferLayout("Pho", ' ', {});
        f.resize(508);
        f.insert(f.end(), {1, 8, 0, 8, 0xF0, 1, colour});
        return f;
    };
    auto d = load(scrapFile(0x16));
    EXPECT_EQ(d.kind, GeosPictureKind::PhotoScrap);
    EXPECT_EQ(d->width(), 8);
    EXPECT_EQ(d->height(), 8);
    EXPECT_EQ(codeAt(d.picture, 0, 0), 1);
    EXPECT_EQ(codeAt(d.picture, 7, 7), 6);
    auto zero = load(scrapFile(0x00));
    EXPECT_EQ(codeAt(zero.picture, 7, 7), 0);  // colour 0: black on black
}

TEST(GeosDecoder, HostileHeadersAndOtherData) {
    // An album scrap claiming 255 cards x 65535 lines is held to the scrap buffer.
    auto huge = load(transferLayout("pho", '1', {ByteVector{255, 0xFF, 0xFF, 0x7F, 0x00, 0x00}}));
    EXPECT_EQ(huge->width(), 2040);
    EXPECT_LE(static_cast<std::size_t>(huge->height()) * 255, std::size_t{200000});
    // A record table pointing past the stream reads as zeros.
    ByteVector f = transferLayout("Pai", ' ', {});
    for (std::size_t n = 0; n < 45; ++n) f[508 + 2 * n] = 255;
    auto far = load(f);
    EXPECT_EQ(far->height(), 45 * 16);

    auto other = load(ByteVector(40, 0x50));
    EXPECT_EQ(other.kind, GeosPictureKind::Unknown);
    EXPECT_FALSE(sniffGeos(ByteVector(40, 0x50), {}));
    EXPECT_TRUE(other.picture.isNull());
}

}  // namespace
}  // namespace quillmar::pictures
