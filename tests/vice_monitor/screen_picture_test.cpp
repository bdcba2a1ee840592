#include <gtest/gtest.h>

#include "core/vice_monitor/screen_picture.h"

namespace quillmar::vice_monitor {
namespace {

// A frame buffer filled as VICE fills it: zero outside the copied frame, the border
// colour inside it, the inner area `innerShift` lines above where the answer says.
DisplayBuffer viceBuffer(int width, int height, ScreenArea frame, int innerShift) {
    DisplayBuffer d{width, height, 136, height == 312 ? 51 : 31, 320, 200, {}};
    d.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    for (int y = frame.y; y < frame.y + frame.height; ++y)
        for (int x = frame.x; x < frame.x + frame.width; ++x) {
            const bool inner = x >= d.innerX && x < d.innerX + d.innerWidth && y >= d.innerY - innerShift &&
                               y < d.innerY - innerShift + d.innerHeight;
            d.pixels[static_cast<std::size_t>(y) * width + x] = inner ? 6 : 14;
        }
    return d;
}

TEST(ScreenPicture, TheFrameVicesWindowShowsForEachStandard) {
    const struct {
        const char* standard;
        int width, height;
        ScreenArea frame;  // as VICE 3.10 filled it
        int innerShift;
        int topBorder;  // lines of border above the inner area in the picture
    } cases[] = {
        {"PAL", 504, 312, {104, 15, 384, 272}, 1, 35},
        {"NTSC", 520, 263, {104, 8, 384, 247}, 0, 23},
        {"old NTSC", 512, 262, {104, 8, 384, 247}, 0, 23},
    };
    const std::vector<pictures::Rgb> palette{0x000000, 0xffffff, 0, 0, 0, 0, 0x352879, 0, 0, 0, 0, 0, 0, 0, 0x6c5eb5};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.standard);
        const DisplayBuffer d = viceBuffer(c.width, c.height, c.frame, c.innerShift);
        EXPECT_EQ(visibleArea(d), c.frame);
        const pictures::Picture p = visibleScreen(d, palette);
        ASSERT_EQ(p.width(), c.frame.width);
        ASSERT_EQ(p.height(), c.frame.height);
        // Border in every corner: nothing of the zero padding is taken.
        for (const auto& [x, y] : {std::pair{0, 0}, {383, 0}, {0, c.frame.height - 1}, {383, c.frame.height - 1}})
            EXPECT_EQ(p.pixel(x, y), 0x6c5eb5u) << x << "," << y;
        EXPECT_EQ(p.pixel(32, c.topBorder - 1), 0x6c5eb5u);
        EXPECT_EQ(p.pixel(32, c.topBorder), 0x352879u);
        EXPECT_EQ(p.pixel(351, c.topBorder + 199), 0x352879u);
        EXPECT_EQ(p.pixel(352, c.topBorder + 199), 0x6c5eb5u);
    }
}

TEST(ScreenPicture, UnknownBuffersWholeAndIndexesPastThePaletteBlack) {
    DisplayBuffer d{4, 2, 1, 0, 2, 2, {0, 1, 2, 200, 1, 1, 1, 1}};
    EXPECT_EQ(visibleArea(d), (ScreenArea{0, 0, 4, 2}));
    const pictures::Picture p = visibleScreen(d, std::vector<pictures::Rgb>{0x111111, 0x222222, 0x333333});
    ASSERT_EQ(p.width(), 4);
    EXPECT_EQ(p.pixel(2, 0), 0x333333u);
    EXPECT_EQ(p.pixel(3, 0), 0u);
    EXPECT_EQ(p.pixel(0, 1), 0x222222u);

    d.pixels.pop_back();
    EXPECT_TRUE(visibleScreen(d, {}).isNull()) << "a buffer short of its size";
}

}  // namespace
}  // namespace quillmar::vice_monitor
