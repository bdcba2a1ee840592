/*
 * Cuts the visible frame out of an indexed frame buffer and colours it. visibleArea picks a frame
 * size by the buffer's height and centres it on the inner area; visibleScreen checks the buffer,
 * then copies that rectangle row by row through a colour table.
 */
#include "core/vice_monitor/screen_picture.h"

#include <algorithm>
#include <array>

namespace quillmar::vice_monitor {
namespace {

struct VisibleFrame {
    int bufferHeight;
    int width, height;
};

// VICE's x64sc frame buffers (debug border) and its normal border's frame.
constexpr std::array<VisibleFrame, 3> kVisibleFrames{{
    {312, 384, 272},  // PAL, PAL-N
    {263, 384, 247},  // NTSC
    {262, 384, 247},  // old NTSC
}};

}  // namespace

ScreenArea visibleArea(const DisplayBuffer& display) {
    const auto frame = std::find_if(kVisibleFrames.begin(), kVisibleFrames.end(),
                                    [&](const VisibleFrame& f) { return f.bufferHeight == display.height; });
    if (frame == kVisibleFrames.end()) return {0, 0, display.width, display.height};
    ScreenArea a;
    // For a 384 x 272 frame around 320 x 200 this steps back 32 columns and 36 rows. With 247
    // rows, 47 / 2 gives 23 above and leaves 24 below.
    a.x = std::max(0, display.innerX - (frame->width - display.innerWidth) / 2);
    a.y = std::max(0, display.innerY - (frame->height - display.innerHeight) / 2);
    a.width = std::max(0, std::min(frame->width, display.width - a.x));
    a.height = std::max(0, std::min(frame->height, display.height - a.y));
    return a;
}

pictures::Picture visibleScreen(const DisplayBuffer& display, std::span<const pictures::Rgb> palette) {
    // The loop below reads through a raw pointer, so a buffer shorter than its stated size gives
    // an empty picture here.
    if (display.width <= 0 || display.height <= 0 ||
        display.pixels.size() < static_cast<std::size_t>(display.width) * static_cast<std::size_t>(display.height))
        return {};
    const ScreenArea area = visibleArea(display);
    pictures::Picture picture(area.width, area.height);
    // One entry for each value a pixel byte can hold, so the lookup needs no range check.
    std::array<pictures::Bgr, 256> colours{};
    for (std::size_t i = 0; i < palette.size() && i < colours.size(); ++i) colours[i] = pictures::Bgr::of(palette[i]);
    for (int y = 0; y < area.height; ++y) {
        const std::uint8_t* source =
            display.pixels.data() + static_cast<std::size_t>(area.y + y) * static_cast<std::size_t>(display.width) +
            static_cast<std::size_t>(area.x);
        const std::span<std::uint8_t> row = picture.row(y);
        for (int x = 0; x < area.width; ++x) pictures::putPixel(row, x, colours[source[x]]);
    }
    return picture;
}

}  // namespace quillmar::vice_monitor
