// The embedded artwork fits the main window: sizes, frames per strip, and a stored region
// that follows the skin's outline. Also leaves a picture of the assembled skin in the build
// folder (skin-preview.png) for a look by eye.
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/skin/image_button.h"
#include "ui/skin/skinned_window.h"
#include "ui/skin/directory_font.h"
#include "ui/skin/skin_resources.h"
#include "registered_font.h"

namespace quillmar::skin {
namespace {

TEST(Artwork, SizesAndOutline) {
    const QImage skin(kSkinPicturePath);
    ASSERT_EQ(skin.size(), QSize(924, 768));
    EXPECT_EQ(QImage(kWindowIconPath).size(), QSize(32, 32));
    const struct {
        const char* name;
        int frameWidth;
    } strips[] = {{"add", 70},  {"remove", 70}, {"edit", 70},    {"load", 70},  {"run", 70},
                  {"save", 70}, {"previous", 28}, {"next", 28}, {"stop", 28}, {"shuffle", 28}, {"repeat", 28}};
    for (const auto& s : strips) {
        const QImage strip(buttonStripPath(s.name));
        // Four frames lie side by side, so a 70 pixel key needs a strip of 280 by 28 and a 28
        // pixel key one of 112 by 28.
        EXPECT_EQ(strip.size(), QSize(4 * s.frameWidth, 28)) << s.name;
        // The bottom-left pixel is the transparent colour, and the key's face is drawn.
        EXPECT_EQ(qAlpha(strip.pixel(0, 27)), 0) << s.name;
        // Samples the middle of the first frame, (35, 14) for a wide key; the other three frames
        // are not looked at.
        EXPECT_EQ(qAlpha(strip.pixel(s.frameWidth / 2, 14)), 255) << s.name;
    }

    QWidget window;
    // The form is a child, but the mask is read from the parent window below: the outline has to
    // reach the top-level widget to shape it.
    auto* form = new SkinnedWindow(&window);
    form->setAutoSize(true);
    form->setPicture(QPixmap::fromImage(skin));
    ASSERT_TRUE(form->readMask2File(kSkinMask2Path));
    const QRegion region = window.mask();
    EXPECT_EQ(region.boundingRect(), QRect(0, 0, 924, 768));
    // Counts disagreements in both directions over all 924 x 768 pixels, and reports one number
    // instead of a failure per pixel. Any alpha above 0 counts as inside, so a half transparent
    // edge pixel must belong to the region.
    int outside = 0;
    for (int y = 0; y < skin.height(); ++y)
        for (int x = 0; x < skin.width(); ++x)
            if (region.contains(QPoint(x, y)) != (qAlpha(skin.pixel(x, y)) > 0)) ++outside;
    EXPECT_EQ(outside, 0);
}

TEST(Artwork, AssembledPreview) {
    QWidget window;
    auto* form = new SkinnedWindow(&window);
    form->setAutoSize(true);
    form->setPicture(QPixmap(kSkinPicturePath));
    form->readMask2File(kSkinMask2Path);
    struct Placed {
        const char* name;
        int x, y, width;
        bool enabled;
    };
    // Rows are 30 pixels apart for keys 28 high. Wide keys start 80 apart, leaving a gap of 10,
    // and small ones 30 apart, leaving 2.
    const Placed buttons[] = {{"add", 689, 304, 70, false},  {"remove", 769, 304, 70, false},
                              {"edit", 689, 334, 70, true},  {"load", 769, 334, 70, true},
                              {"run", 689, 364, 70, true},   {"save", 769, 364, 70, true},
                              {"previous", 689, 394, 28, false}, {"next", 719, 394, 28, false},
                              {"stop", 749, 394, 28, false}, {"shuffle", 779, 394, 28, true},
                              {"repeat", 809, 394, 28, true}};
    ImageButton* hot = nullptr;
    for (const Placed& p : buttons) {
        auto* b = new ImageButton(&window);
        b->setGeometry(p.x, p.y, p.width, 28);
        b->setStrip(QImage(buttonStripPath(p.name)));
        b->setFrameCount(4);
        b->setEnabled(p.enabled);
        // Comparing through QString compares the text, not the pointers. The name must be in the
        // table, since hot is used below without a null check.
        if (QString(p.name) == "load") hot = b;
    }
    // Stands before the label asks for directoryFont() and, as a local, lives until the picture
    // has been taken.
    const RegisteredFont registered;
    auto* listing = new QLabel(&window);
    listing->setGeometry(370, 174, 313, 249);
    listing->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    listing->setFont(directoryFont(22));
    listing->setStyleSheet("color: rgb(140,128,220); padding: 4px");
    QString text;
    // The NOTE line holds the bytes 0x12 and 0x92, so the lines go through c64NameToQString() as
    // raw bytes instead of being read as host text.
    for (const char* line : {"0 \"QUILLMAR DEMOS \" QM 2A", "32   \"INTRO\"            PRG", "120  \"EDGE OF DISGRACE\" PRG",
                             "8    \"\x12NOTE\x92\"          SEQ", "504 BLOCKS FREE."})
        text += c64NameToQString(QByteArray(line)) + "\n";
    listing->setText(text);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Hands the load key a mouse move at its middle, (35, 14) of 70 by 28, without touching the
    // real pointer. sendEvent() delivers it at once, so the key has handled it before the grab,
    // and the event may live on the stack.
    QMouseEvent move(QEvent::MouseMove, QPointF(35, 14), hot->mapToGlobal(QPointF(35, 14)), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(hot, &move);
    QImage shot = window.grab().toImage();
    QImage out(shot.size(), QImage::Format_RGB32);
    // The white ground stays visible wherever the clip to the window's mask keeps the grabbed
    // picture out, which makes the outline show in the saved file.
    out.fill(Qt::white);
    QPainter p(&out);
    p.setClipRegion(window.mask());
    p.drawImage(0, 0, shot);
    // Finishes the painting before the image is saved.
    p.end();
    EXPECT_TRUE(out.save(QStringLiteral(QUILLMAR_BUILD_BIN_DIR "/../skin-preview.png")));
}

}  // namespace
}  // namespace quillmar::skin
