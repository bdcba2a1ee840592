/*
 * Cuts a button's picture strip into frames, draws the disabled look from the palette's colours,
 * and keeps each finished frame in a list that the cache hands out by frame size. frame() is the
 * way in: it answers from the state's slot or has makeFrame() draw the image and stores it. A
 * change of strip, frame count or colours goes through invalidate(), and the next frame() call
 * draws again.
 */
#include "ui/skin/button_frames.h"

#include <QPainter>

namespace quillmar::skin {
namespace {

QRgb bottomLeft(const QImage& image) { return image.pixel(0, image.height() - 1); }

}  // namespace

ButtonFrames::ButtonFrames() {
    FrameListCache::instance();
    const QPalette palette;
    face_ = palette.color(QPalette::Button);
    highlight_ = palette.color(QPalette::Light);
    shadow_ = palette.color(QPalette::Dark);
}

// The slots and the list go back first, so that the cache can be found empty afterwards.
ButtonFrames::~ButtonFrames() {
    invalidate();
    FrameListCache::releaseIfEmpty();
}

// Slots are released while the list is still held, as giving it back may end it. Pointers from
// frame() must not be used after this.
void ButtonFrames::invalidate() {
    for (int& slot : slots_) {
        if (slot != -1 && list_) list_->release(slot);
        slot = -1;
    }
    if (list_) {
        if (FrameListCache* cache = FrameListCache::current()) cache->giveBack(list_);
        list_ = nullptr;
    }
}

void ButtonFrames::setStrip(const QImage& strip) {
    invalidate();
    // One fixed format lets makeFrame() compare pixels as plain ARGB values.
    strip_ = strip.convertToFormat(QImage::Format_ARGB32);
    if (strip_.height() > 0 && strip_.width() > 0) transparentColour_ = QColor::fromRgba(bottomLeft(strip_));
    if (onChange) onChange();
}

void ButtonFrames::setFrameCount(int n) {
    if (n <= 0) return;
    n = std::min(n, kButtonStateCount);
    if (n == frameCount_) return;
    invalidate();
    frameCount_ = n;
    if (onChange) onChange();
}

void ButtonFrames::setPalette(const QPalette& palette) {
    const QColor face = palette.color(QPalette::Button);
    const QColor highlight = palette.color(QPalette::Light);
    const QColor shadow = palette.color(QPalette::Dark);
    if (face == face_ && highlight == highlight_ && shadow == shadow_) return;
    face_ = face;
    highlight_ = highlight;
    shadow_ = shadow;
    invalidate();
}

QSize ButtonFrames::frameSize() const {
    if (strip_.isNull()) return {0, 0};
    // Whole division: a strip 282 wide with 4 frames gives 70, and the last 2 columns are not
    // used.
    return {strip_.width() / frameCount_, strip_.height()};
}

QImage ButtonFrames::makeFrame(ButtonState state, QColor* maskColour) const {
    const QSize size = frameSize();
    const int index = static_cast<int>(state);
    // A state without a frame of its own takes frame 0, as Hot (3) does in a strip of two.
    const int source = index < frameCount_ ? index : 0;
    QImage image(size, QImage::Format_ARGB32);
    image.fill(face_);

    if (state != ButtonState::Disabled || frameCount_ >= 2) {
        QPainter p(&image);
        // Source mode copies the strip's pixels with their alpha instead of blending them over the
        // face colour.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(0, 0), strip_, QRect(source * size.width(), 0, size.width(), size.height()));
        p.end();
        if (state == ButtonState::Disabled) {
            // The disabled frame takes the system's colours for white, grey and the background.
            const QRgb white = qRgb(255, 255, 255);
            const QRgb grey = qRgb(128, 128, 128);
            const QRgb clear = transparentColour_.rgba();
            for (int y = 0; y < image.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    if (row[x] == white)
                        row[x] = highlight_.rgba();
                    else if (row[x] == grey)
                        row[x] = shadow_.rgba();
                    else if (row[x] == clear)
                        row[x] = face_.rgba();
                }
            }
        }
    } else {
        // One frame only: an embossed silhouette of the picture.
        const QRgb clear = transparentColour_.rgba();
        // The highlight goes down first, one pixel right and below, and the shadow over it in
        // place: pixel (5, 5) colours (6, 6), then (5, 5). What would fall past the edge is left
        // out.
        for (int pass = 0; pass < 2; ++pass) {
            const int offset = pass == 0 ? 1 : 0;
            const QRgb colour = pass == 0 ? highlight_.rgba() : shadow_.rgba();
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    if (strip_.pixel(x, y) != clear && x + offset < size.width() && y + offset < size.height())
                        image.setPixel(x + offset, y + offset, colour);
        }
    }
    *maskColour = QColor::fromRgba(bottomLeft(image));
    // The mask is read from the finished image, as the disabled look may have turned the
    // transparent colour into face_.
    return image;
}

const QPixmap* ButtonFrames::frame(ButtonState state) {
    // Pressed shares Up's slot here, so the same image is not stored twice.
    if (state == ButtonState::Pressed && frameCount_ < 3) state = ButtonState::Up;
    int& slot = slots_[static_cast<std::size_t>(state)];
    if (slot != -1 && list_) return &list_->image(slot);
    const QSize size = frameSize();
    // Also empty when the strip is narrower than its frame count: 3 pixels in 4 frames give width
    // 0.
    if (size.isEmpty()) return nullptr;
    if (!list_) list_ = FrameListCache::instance().listFor(size.width(), size.height());
    QColor mask;
    const QImage image = makeFrame(state, &mask);
    slot = list_->add(image, mask);
    return &list_->image(slot);
}

}  // namespace quillmar::skin
