// ButtonFrames: one image button's picture strip (up to four frames side by side) and the frame
// image it paints for each state, prepared once per state and kept in the shared frame lists.
#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QSize>

#include <array>
#include <functional>

#include "ui/skin/frame_list_cache.h"
#include "ui/skin/frame_list.h"

namespace quillmar::skin {

// The state number is also the frame number in the strip.
enum class ButtonState { Up = 0, Disabled = 1, Pressed = 2, Hot = 3 };
inline constexpr int kButtonStateCount = 4;

class ButtonFrames {
public:
    ButtonFrames();
    ~ButtonFrames();
    ButtonFrames(const ButtonFrames&) = delete;
    ButtonFrames& operator=(const ButtonFrames&) = delete;

    const QImage& strip() const { return strip_; }
    // Copies the strip, takes its transparent colour (bottom-left pixel) and drops prepared frames.
    void setStrip(const QImage& strip);
    QColor transparentColour() const { return transparentColour_; }

    int frameCount() const { return frameCount_; }
    void setFrameCount(int n);  // above 4 counts as 4; 0 and below are ignored

    // The colours of the face, highlight and shadow used for the disabled look.
    void setPalette(const QPalette& palette);

    // The prepared frame of a state (preparing it on first use); null without a strip.
    const QPixmap* frame(ButtonState state);
    QSize frameSize() const;
    // Drops every prepared frame and gives the list back to the cache.
    void invalidate();

    FrameList* list() const { return list_; }
    int slotOf(ButtonState state) const { return slots_[static_cast<std::size_t>(state)]; }

    // Told whenever the strip or the frame count changes.
    std::function<void()> onChange;

private:
    QImage makeFrame(ButtonState state, QColor* maskColour) const;

    QImage strip_;
    QColor transparentColour_{128, 128, 0};  // olive until a strip says otherwise
    int frameCount_ = 1;
    std::array<int, kButtonStateCount> slots_{-1, -1, -1, -1};
    FrameList* list_ = nullptr;
    QColor face_;
    QColor highlight_;
    QColor shadow_;
};

}  // namespace quillmar::skin
