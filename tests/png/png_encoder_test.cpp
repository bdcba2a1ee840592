// The PNG files the tool writes: each picture read back by libpng pixel for pixel, in the
// fewest bits a palette needs, and as RGB past 256 colours.
#include <png.h>

#include <gtest/gtest.h>

#include <vector>

#include "core/png/png_encoder.h"

namespace quillmar::png {
namespace {

using pictures::Picture;
using pictures::Rgb;

// n distinct colours, each one used, in runs of `run` pixels that wrap from row to row; odd
// widths put the end of a row inside a byte.
Picture pictureOf(int colours, int width, int height, int run) {
    // The runs count pixels across the whole picture, not per row. With width 7 and run 1, row 1
    // starts at pixel 7, so for 3 colours it begins with colour 7 % 3 = 1. A new case needs at
    // least colours * run pixels if every colour is to appear: 200 colours in runs of 3 need 600,
    // and 67 x 9 gives 603.
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int i = (y * width + x) / run % colours;
            // The low byte of i goes to red and the rest to green, so colours stay distinct past
            // 256: i = 0 gives 0x000040 and i = 256 gives 0x000140.
            p.setPixel(x, y, static_cast<Rgb>((i & 0xFF) << 16 | (i >> 8) << 8 | 0x40));
        }
    return p;
}

struct Read {
    int bitDepth = 0, colourType = 0;
    std::vector<Rgb> pixels;
};

Read readBack(const std::vector<std::uint8_t>& file) {
    Read r;
    EXPECT_GT(file.size(), 26u);
    // EXPECT_GT records a failure but carries on, so this return keeps a short file from being
    // indexed at 24 and 25.
    if (file.size() <= 26) return r;
    // Eight signature bytes, the chunk's length and type, then width and height come first: 8 + 8
    // + 8 = 24.
    r.bitDepth = file[24];  // from IHDR
    r.colourType = file[25];
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size())) << image.message;
    // Set after the begin call, which fills in the file's own format. Asking for RGB makes libpng
    // expand palette indexes, so one comparison serves both kinds of file.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) r.pixels.push_back(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    return r;
}

TEST(PngEncoder, PixelsReadBackInTheFewestBitsThatHoldTheColours) {
    struct Case {
        int colours, width, height, run, bitDepth, colourType;
    };
    // Colour counts sit on both sides of each limit: 2 and 3, 4 and 5, 16 and 17, 256 and 257.
    const Case cases[] = {
        {1, 13, 5, 1, 1, PNG_COLOR_TYPE_PALETTE},   {2, 13, 5, 1, 1, PNG_COLOR_TYPE_PALETTE},
        {3, 7, 3, 1, 2, PNG_COLOR_TYPE_PALETTE},    {4, 9, 2, 1, 2, PNG_COLOR_TYPE_PALETTE},
        {5, 13, 5, 1, 4, PNG_COLOR_TYPE_PALETTE},   {16, 17, 3, 1, 4, PNG_COLOR_TYPE_PALETTE},
        {17, 13, 5, 1, 8, PNG_COLOR_TYPE_PALETTE},  {256, 37, 9, 1, 8, PNG_COLOR_TYPE_PALETTE},
        {257, 37, 9, 1, 8, PNG_COLOR_TYPE_RGB},     {2, 1, 1, 1, 1, PNG_COLOR_TYPE_PALETTE},
        {5, 37, 7, 4, 4, PNG_COLOR_TYPE_PALETTE},   {3, 41, 5, 7, 2, PNG_COLOR_TYPE_PALETTE},
        {200, 67, 9, 3, 8, PNG_COLOR_TYPE_PALETTE}, {2, 23, 3, 9, 1, PNG_COLOR_TYPE_PALETTE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.colours) + " colours in runs of " + std::to_string(c.run) + ", " +
                     std::to_string(c.width) + " x " + std::to_string(c.height));
        const Picture picture = pictureOf(c.colours, c.width, c.height, c.run);
        const Read r = readBack(encodePng(picture));
        EXPECT_EQ(r.bitDepth, c.bitDepth);
        EXPECT_EQ(r.colourType, c.colourType);
        // An ASSERT, because the loop below indexes r.pixels by the picture's own size.
        ASSERT_EQ(r.pixels.size(), static_cast<std::size_t>(c.width * c.height));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(r.pixels[static_cast<std::size_t>(y * c.width + x)], picture.pixel(x, y)) << x << "," << y;
    }
}

TEST(PngEncoder, RefusesRowsOfTheOtherKindAndImpossiblePalettes) {
    const auto sink = [](std::span<const std::uint8_t>) { return true; };
    const std::vector<Rgb> two{0x000000, 0xFFFFFF};
    PngEncoder palette(sink, 4, 1, two);
    // Twelve bytes are the right length for four RGB pixels, so what is wrong is the kind of row,
    // not its size. The four bytes below likewise match four indexes.
    EXPECT_THROW(palette.writeRow(std::vector<std::uint8_t>(12)), PngError);
    PngEncoder rgb(sink, 4, 1);
    EXPECT_THROW(rgb.writeIndexRow(std::vector<std::uint8_t>(4)), PngError);
    EXPECT_THROW(PngEncoder(sink, 4, 1, std::vector<Rgb>{}), PngError);
    EXPECT_THROW(PngEncoder(sink, 4, 1, std::vector<Rgb>(257)), PngError);
    EXPECT_THROW(encodePng(Picture()), PngError);
}

}  // namespace
}  // namespace quillmar::png
