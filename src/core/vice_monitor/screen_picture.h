// The C64's screen as VICE shows it, from a display get and a palette get.
//
// Display get hands over the whole frame buffer (504 x 312 on a PAL C64) with the inner
// 320 x 200 area's place in it; the rest of what VICE copies there is the border, and
// outside that the buffer is zero (which is also black). The answer does not say how much
// border VICE shows, so the frame comes from a table of VICE's default ("normal") border
// by video standard, told apart by the buffer's height: 384 x 272 for PAL, 384 x 247 for
// NTSC. VICE centres its copy on the inner area as the answer gives it, so the frame is
// centred there too (an odd line goes to the bottom). A buffer of another height is
// shown whole.
//
// Seen on VICE 3.10: the picture's inner area starts one line above the stated innerY on
// PAL (VICE's copy is shifted); centring on the stated area keeps VICE's own 35 lines of
// top border and 37 of bottom border.
#pragma once

#include <span>

#include "core/pictures/picture.h"
#include "core/vice_monitor/monitor_protocol.h"

namespace quillmar::vice_monitor {

struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const ScreenArea&, const ScreenArea&) = default;
};

// The visible frame's place in the buffer, clipped to it.
ScreenArea visibleArea(const DisplayBuffer& display);

// The visible frame in the palette's colours; an index past the palette is black.
pictures::Picture visibleScreen(const DisplayBuffer& display, std::span<const pictures::Rgb> palette);

}  // namespace quillmar::vice_monitor
