// SkinnedWindow: placement rules, the "Mask2" round trip and dragging the window by the skin.
#include "ui/skin/skinned_window.h"

#include <QFile>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include "core/skin/window_mask.h"

namespace quillmar::skin {
namespace {

QByteArray toBytes(const std::vector<std::uint8_t>& v) {
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

TEST(SkinnedWindow, RefusesAParentThatIsNotAWindow) {
    QWidget window;
    auto* panel = new QWidget(&window);
    SkinnedWindow skin;
    try {
        skin.placeOn(panel);
        FAIL() << "no error raised";
    } catch (const SkinPlacementError& e) {
        EXPECT_STREQ(e.what(), "Drop the CoolForm on a FORM!");
    }
    EXPECT_EQ(skin.parentWidget(), panel);  // the parent is set before the check
    skin.setParent(nullptr);

    // Raised from the constructor, the half-made control leaves nothing behind.
    EXPECT_THROW(new SkinnedWindow(panel), SkinPlacementError);
    EXPECT_TRUE(panel->findChildren<SkinnedWindow*>().isEmpty());
}

TEST(SkinnedWindow, MakesItsWindowBorderlessAndFillsIt) {
    QWidget window;
    window.resize(300, 200);
    auto* skin = new SkinnedWindow(&window);
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(skin->geometry(), QRect(0, 0, 300, 200));

    skin->setLeft(100);
    skin->setTop(50);
    EXPECT_EQ(skin->pos(), QPoint(0, 0));

    window.show();  // size changes reach the skin once the window is shown
    window.resize(320, 240);
    EXPECT_EQ(skin->size(), QSize(320, 240));

    // AutoSize: the window takes the picture's size.
    skin->setAutoSize(true);
    QPixmap picture(924, 768);
    picture.fill(Qt::darkYellow);
    skin->setPicture(picture);
    EXPECT_EQ(window.size(), QSize(924, 768));
    EXPECT_EQ(skin->size(), QSize(924, 768));
}

TEST(SkinnedWindow, Mask2RoundTripShapesTheWindow) {
    QFile stored(":/quillmar/skin/skin.mask2");
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray block = stored.readAll();
    ASSERT_GT(block.size(), 4 + 32);

    QWidget window;
    auto* skin = new SkinnedWindow(&window);
    QString error;
    ASSERT_TRUE(skin->readMask2(block, &error)) << error.toStdString();
    EXPECT_TRUE(skin->windowRegion().hasRegion());
    EXPECT_FALSE(window.mask().isEmpty());
    EXPECT_EQ(window.mask(), *skin->windowRegion().region());
    EXPECT_EQ(skin->storedMaskData(), block.mid(4));

    // Our own artwork's region is already normalised, so it comes back byte for byte.
    EXPECT_EQ(skin->writeMask2(), block);

    // A new picture forgets the region; the window keeps its shape.
    skin->setPicture(QPixmap(10, 10));
    EXPECT_FALSE(skin->windowRegion().hasRegion());
    EXPECT_FALSE(window.mask().isEmpty());
    EXPECT_EQ(skin->writeMask2(), QByteArray(4, '\0'));
}

TEST(SkinnedWindow, RegionOfOverlappingRectanglesIsNormalised) {
    // Two overlapping squares: the window's region is their union; writing gives its bands.
    const std::vector<MaskRect> rects{{0, 0, 10, 10}, {5, 5, 15, 15}};
    QWidget window;
    auto* skin = new SkinnedWindow(&window);
    ASSERT_TRUE(skin->readMask2(toBytes(writeMaskBlock(rects))));
    const QRegion expected = QRegion(0, 0, 10, 10) + QRegion(5, 5, 10, 10);
    EXPECT_EQ(window.mask(), expected);
    const QByteArray written = skin->writeMask2();
    const Result<MaskBlock> back =
        readMaskBlock(std::span(reinterpret_cast<const std::uint8_t*>(written.constData()), std::size_t(written.size())));
    ASSERT_TRUE(back && back->hasOutline);
    EXPECT_EQ(back->rects, (std::vector<MaskRect>{{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}));
}

TEST(SkinnedWindow, EmptyOrBrokenMask2LeavesTheWindowRectangular) {
    for (const QByteArray& block : {QByteArray(4, '\0'), QByteArray("\x30\0\0\0\x20", 5), QByteArray()}) {
        QWidget window;
        auto* skin = new SkinnedWindow(&window);
        EXPECT_FALSE(skin->readMask2(block));
        EXPECT_TRUE(window.mask().isEmpty());
        EXPECT_EQ(skin->writeMask2(), QByteArray(4, '\0'));
    }
    QWidget window;
    auto* skin = new SkinnedWindow(&window);
    QString error;
    EXPECT_FALSE(skin->readMask2File("/nonexistent/skin.mask2", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(SkinnedWindow, LeftDragMovesTheWindowOtherButtonsDoNot) {
    QWidget window;
    window.resize(200, 150);
    auto* skin = new SkinnedWindow(&window);
    window.move(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint start = window.pos();

    QTest::mousePress(skin, Qt::RightButton, {}, QPoint(10, 10));
    QMouseEvent rightMove(QEvent::MouseMove, QPointF(40, 40), skin->mapToGlobal(QPointF(40, 40)), Qt::NoButton,
                          Qt::RightButton, {});
    QApplication::sendEvent(skin, &rightMove);
    QTest::mouseRelease(skin, Qt::RightButton, {}, QPoint(40, 40));
    EXPECT_EQ(window.pos(), start);

    // The offscreen platform has no system move, so the skin moves the window itself.
    QTest::mousePress(skin, Qt::LeftButton, {}, QPoint(10, 10));
    QMouseEvent leftMove(QEvent::MouseMove, QPointF(30, 40), skin->mapToGlobal(QPointF(30, 40)), Qt::NoButton,
                         Qt::LeftButton, {});
    QApplication::sendEvent(skin, &leftMove);
    QTest::mouseRelease(skin, Qt::LeftButton, {}, QPoint(30, 40));
    EXPECT_EQ(window.pos(), start + QPoint(20, 30));

    skin->setDraggable(false);
    const QPoint before = window.pos();
    QTest::mousePress(skin, Qt::LeftButton, {}, QPoint(10, 10));
    QApplication::sendEvent(skin, &leftMove);
    QTest::mouseRelease(skin, Qt::LeftButton, {}, QPoint(30, 40));
    EXPECT_EQ(window.pos(), before);
}

// A control that lets the mouse through to the skin (so a press on it drags the window) has
// its tip shown by the skin.
TEST(SkinnedWindow, ShowsTheTipOfAControlThatLetsTheMouseThrough) {
    QWidget window;
    window.resize(200, 100);
    auto* skin = new SkinnedWindow(&window);
    skin->setGeometry(0, 0, 200, 100);
    auto* status = new QWidget(&window);
    status->setGeometry(100, 80, 90, 12);
    status->setAttribute(Qt::WA_TransparentForMouseEvents);
    status->setToolTip("why it failed");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QHelpEvent over(QEvent::ToolTip, QPoint(120, 85), skin->mapToGlobal(QPoint(120, 85)));
    QCoreApplication::sendEvent(skin, &over);
    EXPECT_EQ(QToolTip::text(), "why it failed");
    skin->setToolTip("the skin's own");  // elsewhere the skin's own tip, as before
    QHelpEvent beside(QEvent::ToolTip, QPoint(20, 20), skin->mapToGlobal(QPoint(20, 20)));
    QCoreApplication::sendEvent(skin, &beside);
    EXPECT_EQ(QToolTip::text(), "the skin's own");
}

}  // namespace
}  // namespace quillmar::skin
