// The skin drawn at other sizes: itself at its own size, corners and keys kept larger, the
// window's outline following it.
#include "ui/skin/stretch_plan.h"

#include <QTest>

#include <gtest/gtest.h>

#include "ui/skin/skin_resources.h"
#include "ui/skin/skinned_window.h"

namespace quillmar::skin {
namespace {

// Compares the area `inA` of `a` with the equally large area of `b` whose top-left corner is
// `inB`, stopping at the first difference. The size comes from `inA` alone, so the caller must
// check beforehand that the target piece has the same size.
bool samePixels(const QImage& a, QRect inA, const QImage& b, QPoint inB) {
    for (int y = 0; y < inA.height(); ++y)
        for (int x = 0; x < inA.width(); ++x)
            if (a.pixel(inA.x() + x, inA.y() + y) != b.pixel(inB.x() + x, inB.y() + y)) return false;
    return true;
}

TEST(StretchPlan, TheSkinAtItsOwnSizeIsThePictureAndLargerKeepsItsFixedPieces) {
    // The comparison below needs matching formats as well as matching pixels, so the picture is
    // converted to the composed image's format first.
    const QImage skin = QImage(kSkinPicturePath).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(skin.size(), QSize(924, 768));
    EXPECT_EQ(composeStretched(skin, mainSkinPlan(), skin.size()), skin);
    EXPECT_EQ(composeStretched(skin, mainSkinPlan(), QSize(100, 100)).size(), skin.size()) << "never smaller";

    // This is the growth, not the new size: 924 + 996 = 1920 and 768 + 312 = 1080.
    const QSize grown(996, 312);  // 1920 x 1080
    const QImage big = composeStretched(skin, mainSkinPlan(), skin.size() + grown);
    ASSERT_EQ(big.size(), QSize(1920, 1080));
    // Anchors give the share of the growth added to the left, right, top and bottom edge, in that
    // order. Equal shares in a pair move a piece without resizing it: the title plate's 0.5 and
    // 0.5 shift its left edge from 236 to 236 + 498 = 734, and the top-right corner goes from 880
    // to 1876.
    const struct {
        const char* piece;
        QRect place;
        Anchors anchors;
    } kept[] = {
        {"top-left corner", {0, 0, 44, 88}, {0, 0, 0, 0}},
        {"top-right corner", {880, 0, 44, 88}, {1, 1, 0, 0}},
        {"title plate", {236, 92, 444, 50}, {0.5, 0.5, 0, 0}},
        {"settings panel", {686, 168, 160, 258}, {1, 1, 0, 0}},
        {"letter and F keys", {70, 610, 540, 80}, {0, 0, 1, 1}},
        {"power and exit", {680, 620, 170, 95}, {1, 1, 1, 1}},
        {"base corners", {0, 700, 90, 68}, {0, 0, 1, 1}},
    };
    for (const auto& k : kept) {
        const QRect to = anchoredRect(k.place, k.anchors, grown);
        EXPECT_EQ(to.size(), k.place.size()) << k.piece;
        EXPECT_TRUE(samePixels(skin, k.place, big, to.topLeft())) << k.piece;
    }
    // Stretched, the case has no holes: opaque wherever the picture was between its edges.
    for (const QPoint p : {QPoint(960, 40), QPoint(960, 500), QPoint(1800, 500), QPoint(30, 540), QPoint(960, 1000)})
        EXPECT_EQ(qAlpha(big.pixel(p)), 255) << p.x() << "," << p.y();
    // Unequal shares stretch a piece. The zero shares hold its left and top at 74 and 174, while
    // the width gains 349 of the 996 extra pixels and the height 156 of the 312.
    EXPECT_EQ(anchoredRect({74, 174, 289, 249}, {0, kTreeWidthShare, 0, kUpperHeightShare}, grown),
              QRect(74, 174, 289 + 349, 249 + 156));
}

TEST(StretchPlan, AResizedSkinnedWindowTakesTheStretchedOutlineAndGivesItBack) {
    QWidget window;
    auto* form = new SkinnedWindow(&window);
    form->setAutoSize(true);
    form->setPicture(QPixmap(kSkinPicturePath));
    ASSERT_TRUE(form->readMask2File(kSkinMask2Path));
    form->setStretchPlan(&mainSkinPlan());
    // Taken before any resize, as the reference for the way back.
    const QRegion stored = window.mask();
    window.show();  // size changes reach the skin once the window is shown
    window.resize(1200, 900);
    EXPECT_EQ(form->size(), QSize(1200, 900));
    EXPECT_EQ(window.mask().boundingRect(), QRect(0, 0, 1200, 900));
    EXPECT_FALSE(window.mask().contains(QPoint(2, 2))) << "the rounded corner stays cut";
    EXPECT_TRUE(window.mask().contains(QPoint(600, 450)));
    // Returning must give exactly the stored region; scaling the already stretched outline back
    // could leave rounding errors.
    window.resize(924, 768);
    EXPECT_EQ(window.mask(), stored) << "its own size: the stored outline";
}

// The skin keeps a palette picture as it is and draws it: the window looks as with the
// picture converted to 32 bits, at its own size and stretched.
TEST(StretchPlan, APalettePictureIsDrawnAsItsConvertedForm) {
    const QImage palette(kSkinPicturePath);
    // Without a palette picture both windows would get the same kind of image and the comparison
    // would prove nothing.
    ASSERT_EQ(palette.format(), QImage::Format_Indexed8);
    const QImage converted = palette.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QWidget windows[2];
    SkinnedWindow* skins[2];
    for (int i = 0; i < 2; ++i) {
        // The window owns its skin as a Qt child, so the array of raw pointers needs no cleanup.
        skins[i] = new SkinnedWindow(&windows[i]);
        skins[i]->setAutoSize(true);
        skins[i]->setPicture(i == 0 ? palette : converted);
        ASSERT_TRUE(skins[i]->readMask2File(kSkinMask2Path));
        skins[i]->setStretchPlan(&mainSkinPlan());
        windows[i].show();
    }
    EXPECT_EQ(skins[0]->picture().format(), QImage::Format_Indexed8) << "kept as given";
    for (const QSize size : {QSize(924, 768), QSize(1200, 900)}) {
        for (QWidget& window : windows) window.resize(size);
        EXPECT_EQ(windows[0].grab().toImage(), windows[1].grab().toImage()) << size.width();
        EXPECT_EQ(windows[0].mask(), windows[1].mask()) << size.width();
    }
}

TEST(StretchPlan, ResizableSkinGripsAtItsEdges) {
    QWidget window;
    window.resize(924, 768);
    auto* form = new SkinnedWindow(&window);
    EXPECT_EQ(form->edgesAt({2, 400}), Qt::Edges()) << "not resizable: no grips";
    form->setResizable(true);
    // Corners reach further along the sides than the edge grips reach inwards. At (900, 766) the
    // right side is 24 pixels away and at (921, 740) the bottom is 28 away, yet both give two
    // edges, while (460, 766) gives the bottom alone.
    const struct {
        QPoint at;
        Qt::Edges edges;
    } cases[] = {{{2, 400}, Qt::LeftEdge},
                 {{921, 400}, Qt::RightEdge},
                 {{460, 766}, Qt::BottomEdge},
                 {{460, 1}, Qt::TopEdge},
                 {{900, 766}, Qt::RightEdge | Qt::BottomEdge},
                 {{921, 740}, Qt::RightEdge | Qt::BottomEdge},
                 {{460, 400}, Qt::Edges()}};
    for (const auto& c : cases) EXPECT_EQ(form->edgesAt(c.at), c.edges) << c.at.x() << "," << c.at.y();
}

}  // namespace
}  // namespace quillmar::skin
