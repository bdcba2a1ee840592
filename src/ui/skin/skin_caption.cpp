/*
 * Paints its text as one filled square per set glyph pixel, with no font involved. setText fixes
 * the widget's size from the character count, so a layout cannot stretch it, and paintEvent looks
 * the glyphs up afresh on each repaint.
 */
#include "ui/skin/skin_caption.h"

#include <QPainter>

#include "core/charset/charset.h"

namespace quillmar::skin {

SkinCaption::SkinCaption(const QString& text, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setText(text);
}

void SkinCaption::setText(const QString& text) {
    text_ = text;
    // One glyph cell per character and the shadow's pixel.
    setFixedSize(static_cast<int>(text_.size()) * charset::kGlyphSize + 1, charset::kGlyphSize + 1);
    update();
}

void SkinCaption::setColours(QColor ink, QColor shadow) {
    ink_ = ink;
    shadow_ = shadow;
    update();
}

void SkinCaption::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The whole shadow goes down first, so ink covers it wherever the two overlap.
    for (const auto& [offset, colour] : {std::pair{1, shadow_}, std::pair{0, ink_}}) {
        for (qsizetype i = 0; i < text_.size(); ++i) {
            const int code = charset::screenCodeForAscii(text_[i].unicode());
            const charset::Glyph& glyph = charset::glyphForScreenCode(static_cast<std::uint8_t>(code < 0 ? 0x20 : code));
            for (int y = 0; y < charset::kGlyphSize; ++y) {
                for (int x = 0; x < charset::kGlyphSize; ++x) {
                    // The high bit is the leftmost pixel: x = 2 tests 0x20.
                    if (glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) {
                        p.fillRect(static_cast<int>(i) * charset::kGlyphSize + x + offset, y + offset, 1, 1, colour);
                    }
                }
            }
        }
    }
}

}  // namespace quillmar::skin
