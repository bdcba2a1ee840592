// The shipped definitions files against the picture layouts they describe: every format is
// built here from its layout, decoded through the files, and compared with what the layout
// says each pixel shows.
#include <gtest/gtest.h>

#include <random>

#include "core/pictures/c64_palette.h"
#include "core/pictures/definitions_file.h"
#include "core/pictures/ini_picture.h"
#include "core/thumbnails/thumbnail_pass.h"
#include "thumbnails/thumbnail_test_support.h"

namespace quillmar::thumbnails {
namespace {

using namespace testing_support;


class ShippedDefinitions : public testing::TestWithParam<Layout> {
protected:
    void SetUp() override { pictures::setDefinitionsFolder(QUILLMAR_BUILD_DATA_DIR); }
    void TearDown() override { pictures::setDefinitionsFolder({}); }
};

std::string layoutName(const testing::TestParamInfo<Layout>& info) {
    return std::string(info.param.ext + 1) + std::to_string(info.param.bodySize + 2);
}

TEST_P(ShippedDefinitions, DecodeEveryPixelAsTheLayoutSays) {
    const Layout& l = GetParam();
    Bytes body(l.bodySize);
    std::mt19937 random(7);  // fixed, so a failure repeats
    for (auto& b : body) b = static_cast<std::uint8_t>(random());
    if (l.packed)  // runs, so the packing is exercised
        std::fill(body.begin() + 100, body.begin() + 400, std::uint8_t{0x37});

    const Bytes file = fileOf(l, body);
    const auto decode = [&l](const Bytes& bytes) {
        pictures::TIniPicL decoder;
        decoder.SelectFormat(l.ext);
        pictures::MemoryStream stream(bytes);
        decoder.LoadFromStream(stream);
        return std::move(decoder.Bitmap);
    };
    const auto wrongPixels = [&](const Picture24& picture) {
        int wrong = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) wrong += picture.pixel(x, y) != drawnColour(expectedCode(l, body, x, y));
        return wrong;
    };

    const Picture24 picture = decode(file);
    ASSERT_EQ(picture.width(), 320);
    ASSERT_EQ(picture.height(), 200);
    EXPECT_EQ(wrongPixels(picture), 0);

    // Any load address is accepted.
    Bytes moved = file;
    moved[1] ^= 0x10;
    EXPECT_EQ(wrongPixels(decode(moved)), 0);

    // "tarvex.ini" alone describes the same layout (at the format's own address), except for
    // the single colour-RAM byte: "OneCRam" is read from the other file only.
    if (l.oneColour) return;
    DefinitionsFolder onlyFirst;
    std::filesystem::copy_file(std::filesystem::path(QUILLMAR_BUILD_DATA_DIR) / "tarvex.ini", onlyFirst.path() / "tarvex.ini");
    EXPECT_EQ(wrongPixels(decode(file)), 0);
}

// Quadrants of distinct colours: the thumbnail must show each of them.
TEST_P(ShippedDefinitions, ThumbnailShowsTheColoursTheFileWasBuiltWith) {
    const Layout& l = GetParam();
    Bytes body = quadrantBody(l);
    Picture24 tile(32, 32);
    DrawThumbnail(l.name, fileOf(l, body), "NONE", tile);
    // 320 x 200 shrinks to 32 x 20 at (0, 6).
    expectQuadrants(l, tile, 0, 6);
}

INSTANTIATE_TEST_SUITE_P(Formats, ShippedDefinitions, testing::ValuesIn(kLayouts), layoutName);

}  // namespace
}  // namespace quillmar::thumbnails
