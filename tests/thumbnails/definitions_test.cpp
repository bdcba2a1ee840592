// The shipped definitions files against the picture layouts they describe: every format is
// built here from its layout, decoded through the files, and compared with what the layout
// says each pixel shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "core/pictures/c64_palette.h"
#include "core/pictures/definition_decoder.h"
#include "core/pictures/definitions.h"
#include "core/thumbnails/thumbnail_pass.h"
#include "thumbnails/thumbnail_test_support.h"

namespace quillmar::thumbnails {
namespace {

using namespace testing_support;


class ShippedDefinitions : public testing::TestWithParam<Layout> {};

std::string layoutName(const testing::TestParamInfo<Layout>& info) {
    char load[8];
    std::snprintf(load, sizeof load, "%04X", info.param.load);
    return std::string(info.param.ext + 1) + std::to_string(info.param.bodySize + 2) + "at" + load;
}

TEST_P(ShippedDefinitions, DecodeEveryPixelAsTheLayoutSays) {
    const Layout& l = GetParam();
    Bytes body(l.bodySize);
    std::mt19937 random(7);  // fixed, so a failure repeats
    for (auto& b : body) b = static_cast<std::uint8_t>(random());
    if (l.packed)  // runs, so the packing is exercised
        std::fill(body.begin() + 100, body.begin() + 400, std::uint8_t{0x37});

    const Bytes file = fileOf(l, body);
    const auto decodeWith = [&l](const pictures::Definitions& definitions, const Bytes& bytes) {
        pictures::DecodeScratch scratch;
        return pictures::decodeDefinition(bytes, {l.ext}, definitions, scratch).value_or(Picture());
    };
    const auto decode = [&](const Bytes& bytes) { return decodeWith(shippedDefinitions(), bytes); };
    const auto wrongPixels = [&](const Picture& picture) {
        int wrong = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) wrong += picture.pixel(x, y) != drawnColour(expectedCode(l, body, x, y));
        return wrong;
    };

    const Picture picture = decode(file);
    ASSERT_EQ(picture.width(), 320);
    ASSERT_EQ(picture.height(), 200);
    EXPECT_EQ(wrongPixels(picture), 0);

    // Any load address is accepted.
    Bytes moved = file;
    moved[1] ^= 0x10;
    EXPECT_EQ(wrongPixels(decode(moved)), 0);

    // "tarvex.ini" alone describes the same layout (at the format's own address), except for
    // the single colour-RAM byte: "OneCRam" is read from the other file only.
    if (l.oneColour || l.otherAddress) return;
    TempDefinitions onlyFirst;
    std::filesystem::copy_file(std::filesystem::path(QUILLMAR_BUILD_DATA_DIR) / "tarvex.ini", onlyFirst.path() / "tarvex.ini");
    EXPECT_EQ(wrongPixels(decodeWith(onlyFirst.definitions(), file)), 0);
}

// Quadrants of distinct colours: the thumbnail must show each of them.
TEST_P(ShippedDefinitions, ThumbnailShowsTheColoursTheFileWasBuiltWith) {
    const Layout& l = GetParam();
    Bytes body = quadrantBody(l);
    Picture tile(32, 32);
    drawTile(shippedDefinitions(), l.name, fileOf(l, body), "NONE", tile);
    // 320 x 200 shrinks to 32 x 20 at (0, 6).
    expectQuadrants(l, tile, 0, 6);
}

INSTANTIATE_TEST_SUITE_P(Formats, ShippedDefinitions, testing::ValuesIn(kLayouts), layoutName);

}  // namespace
}  // namespace quillmar::thumbnails
