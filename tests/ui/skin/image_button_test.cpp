// ImageButton: frames per state, the per-pixel hover test, press/move/release, groups and the
// shared frame list cache.
#include "ui/skin/image_button.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quillmar::skin {
namespace {

const QColor kFrameColours[4] = {QColor(200, 40, 40), QColor(90, 90, 90), QColor(40, 160, 40), QColor(40, 40, 220)};
const QColor kClear(255, 0, 255);

// A strip of `frames` frames, each a filled box with a one-pixel transparent border; the
// bottom-left pixel therefore names the transparent colour.
QImage makeStrip(int frames, int frameWidth = 70, int height = 28) {
    QImage strip(frames * frameWidth, height, QImage::Format_RGB32);
    strip.fill(kClear);
    QPainter p(&strip);
    for (int i = 0; i < frames; ++i) p.fillRect(i * frameWidth + 1, 1, frameWidth - 2, height - 2, kFrameColours[i % 4]);
    return strip;
}

QRgb frameColour(ImageButton& b, ButtonState s) {
    const QPixmap* frame = b.buttonFrames().frame(s);
    return frame ? frame->toImage().pixel(frame->width() / 2, frame->height() / 2) : 0;
}

void send(ImageButton& b, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), b.mapToGlobal(QPointF(at)), button, held, {});
    QApplication::sendEvent(&b, &e);
}
void moveTo(ImageButton& b, QPoint at, Qt::MouseButtons held = Qt::NoButton) {
    send(b, QEvent::MouseMove, at, Qt::NoButton, held);
}
void press(ImageButton& b, QPoint at) { send(b, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
void release(ImageButton& b, QPoint at) { send(b, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
void click(ImageButton& b, QPoint at) {
    press(b, at);
    release(b, at);
}

// A shown window with 70 × 28 buttons side by side, as on the main window.
struct Panel {
    QWidget window;
    std::vector<ImageButton*> buttons;
    explicit Panel(int count, int group = 0) {
        window.resize(80 * count, 40);
        for (int i = 0; i < count; ++i) {
            auto* b = new ImageButton(&window);
            b->setGeometry(80 * i, 0, 70, 28);
            b->setStrip(makeStrip(4));
            b->setFrameCount(4);
            b->setToggleGroup(group);
            buttons.push_back(b);
        }
        window.show();
    }
};

TEST(ImageButton, TheStripSetsTheFrameCount) {
    struct Case {
        int width, before, expected;
    };
    const Case cases[] = {
        {280, 4, 1},  // ten frames would be more than four
        {112, 1, 4},
        {56, 4, 2},
        {28, 4, 1},
        {100, 2, 2},  // not a whole multiple: unchanged
    };
    for (const Case& c : cases) {
        ImageButton b;
        b.setFrameCount(c.before);
        QImage strip(c.width, 28, QImage::Format_RGB32);
        strip.fill(Qt::white);
        b.setStrip(strip);
        EXPECT_EQ(b.frameCount(), c.expected) << c.width;
    }
    ImageButton b;
    b.setFrameCount(9);
    EXPECT_EQ(b.frameCount(), 4);
    b.setFrameCount(0);
    EXPECT_EQ(b.frameCount(), 4);
}

TEST(ImageButton, EachStateShowsItsFrame) {
    struct Case {
        int frames;
        int up, pressed, hot;  // frame shown
    };
    const Case cases[] = {{4, 0, 2, 3}, {3, 0, 2, 0}, {2, 0, 0, 0}, {1, 0, 0, 0}};
    for (const Case& c : cases) {
        ImageButton b;
        b.setStrip(makeStrip(c.frames));
        b.setFrameCount(c.frames);
        EXPECT_EQ(frameColour(b, ButtonState::Up), kFrameColours[c.up].rgb()) << c.frames;
        EXPECT_EQ(frameColour(b, ButtonState::Pressed), kFrameColours[c.pressed].rgb()) << c.frames;
        EXPECT_EQ(frameColour(b, ButtonState::Hot), kFrameColours[c.hot].rgb()) << c.frames;
        // The transparent border stays transparent in every prepared frame.
        EXPECT_EQ(qAlpha(b.buttonFrames().frame(ButtonState::Hot)->toImage().pixel(0, 27)), 0);
    }
}

TEST(ImageButton, DisabledFrameTakesTheSystemColours) {
    QImage strip = makeStrip(2);
    strip.setPixel(75, 5, qRgb(255, 255, 255));
    strip.setPixel(76, 5, qRgb(128, 128, 128));
    ImageButton b;
    b.setStrip(strip);
    b.setFrameCount(2);
    const QImage frame = b.buttonFrames().frame(ButtonState::Disabled)->toImage();
    EXPECT_EQ(frame.pixel(5, 5), b.palette().color(QPalette::Light).rgb());
    EXPECT_EQ(frame.pixel(6, 5), b.palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(frame.pixel(30, 14), kFrameColours[1].rgb());
    EXPECT_EQ(qAlpha(frame.pixel(0, 27)), 0);

    // One frame only: an embossed silhouette, shadow on top of the highlight one pixel down.
    ImageButton single;
    single.setStrip(makeStrip(1));
    single.setFrameCount(1);
    const QImage embossed = single.buttonFrames().frame(ButtonState::Disabled)->toImage();
    EXPECT_EQ(embossed.pixel(30, 14), single.palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(embossed.pixel(69, 27), single.palette().color(QPalette::Light).rgb());

    Panel panel(1);
    ImageButton& pb = *panel.buttons[0];
    pb.setEnabled(false);
    EXPECT_EQ(pb.paintedState(), ButtonState::Disabled);
}

TEST(ImageButton, HoverFollowsTheDrawnPixels) {
    Panel panel(1);
    ImageButton& b = *panel.buttons[0];
    moveTo(b, {35, 14});
    EXPECT_TRUE(b.hovered());
    EXPECT_EQ(b.paintedState(), ButtonState::Hot);
    moveTo(b, {0, 14});  // the transparent border
    EXPECT_FALSE(b.hovered());
    EXPECT_EQ(b.paintedState(), ButtonState::Up);
    moveTo(b, {1, 14});
    EXPECT_TRUE(b.hovered());
    moveTo(b, {-3, 14});  // outside, as while the mouse is captured
    EXPECT_FALSE(b.hovered());

    // A control on top of the button takes the hover away.
    auto* cover = new QWidget(&panel.window);
    cover->setGeometry(30, 0, 20, 28);
    cover->show();
    moveTo(b, {35, 14});
    EXPECT_FALSE(b.hovered());
}

TEST(ImageButton, ReleaseRules) {
    struct Case {
        const char* what;
        QPoint releaseAt;
        bool clicks;
    };
    const Case cases[] = {
        {"inside", {35, 14}, true},
        {"on the bottom row", {35, 28}, true},
        {"below the bottom row", {35, 29}, false},
        {"right of the button", {70, 14}, false},
        {"on a transparent pixel", {0, 0}, true},
    };
    for (const Case& c : cases) {
        Panel panel(1);
        ImageButton& b = *panel.buttons[0];
        QSignalSpy clicked(&b, &ImageButton::clicked);
        moveTo(b, {35, 14});
        press(b, {35, 14});
        EXPECT_EQ(b.paintedState(), ButtonState::Pressed) << c.what;
        moveTo(b, c.releaseAt, Qt::LeftButton);
        release(b, c.releaseAt);
        EXPECT_EQ(clicked.count(), c.clicks ? 1 : 0) << c.what;
        // After the release the normal frame shows until the mouse moves again.
        EXPECT_EQ(b.paintedState(), ButtonState::Up) << c.what;
    }

    Panel panel(1);
    ImageButton& b = *panel.buttons[0];
    moveTo(b, {35, 14});
    click(b, {35, 14});
    EXPECT_EQ(b.paintedState(), ButtonState::Up);
    moveTo(b, {36, 14});
    EXPECT_EQ(b.paintedState(), ButtonState::Hot);

    // Moving out while pressed and back in over a drawn pixel shows the pressed frame again.
    press(b, {36, 14});
    moveTo(b, {100, 14}, Qt::LeftButton);
    EXPECT_EQ(b.paintedState(), ButtonState::Up);
    moveTo(b, {36, 14}, Qt::LeftButton);
    EXPECT_EQ(b.paintedState(), ButtonState::Pressed);
    release(b, {36, 14});

    // The right button does not press; a disabled button takes no press.
    QSignalSpy clicked(&b, &ImageButton::clicked);
    send(b, QEvent::MouseButtonPress, {36, 14}, Qt::RightButton, Qt::RightButton);
    EXPECT_NE(b.paintedState(), ButtonState::Pressed);
    send(b, QEvent::MouseButtonRelease, {36, 14}, Qt::RightButton, Qt::NoButton);
    b.setEnabled(false);
    click(b, {36, 14});
    EXPECT_EQ(clicked.count(), 0);

    // A click handler may delete its own button.
    Panel gone(1);
    ImageButton* victim = gone.buttons[0];
    QObject::connect(victim, &ImageButton::clicked, [victim] { delete victim; });
    click(*victim, {35, 14});
    EXPECT_TRUE(gone.window.findChildren<ImageButton*>().isEmpty());
}

TEST(ImageButton, AToggleGroupHasOneButtonChecked) {
    Panel panel(2, /*group=*/1);
    ImageButton& a = *panel.buttons[0];
    ImageButton& b = *panel.buttons[1];

    a.setChecked(true);
    EXPECT_TRUE(a.isChecked());
    EXPECT_EQ(a.paintedState(), ButtonState::Hot);  // the checked look stays without the mouse
    b.setChecked(true);
    EXPECT_TRUE(b.isChecked());
    EXPECT_FALSE(a.isChecked());

    // Unless none may be checked, the checked button cannot be unchecked, by click or by call.
    moveTo(b, {35, 14});
    click(b, {35, 14});
    EXPECT_TRUE(b.isChecked());
    b.setChecked(false);
    EXPECT_TRUE(b.isChecked());

    // A click on the other button checks it instead.
    QSignalSpy clicked(&a, &ImageButton::clicked);
    moveTo(a, {35, 14});
    click(a, {35, 14});
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(a.isChecked());
    EXPECT_FALSE(b.isChecked());

    // Allowing none checked on one allows it for the group; then a click unchecks.
    b.setAllowNoneChecked(true);
    EXPECT_TRUE(a.allowNoneChecked());
    click(a, {35, 14});
    EXPECT_FALSE(a.isChecked());
    EXPECT_FALSE(b.isChecked());

    // A double-click reports only on a checked button.
    QSignalSpy doubles(&a, &ImageButton::doubleClicked);
    click(a, {35, 14});  // the first click of the pair checks it
    ASSERT_TRUE(a.isChecked());
    send(a, QEvent::MouseButtonDblClick, {35, 14}, Qt::LeftButton, Qt::LeftButton);
    release(a, {35, 14});
    EXPECT_EQ(doubles.count(), 1);

    // A push button is never checked and reports no double-click.
    Panel plain(1);
    plain.buttons[0]->setChecked(true);
    EXPECT_FALSE(plain.buttons[0]->isChecked());
    QSignalSpy plainDoubles(plain.buttons[0], &ImageButton::doubleClicked);
    send(*plain.buttons[0], QEvent::MouseButtonDblClick, {35, 14}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(plainDoubles.count(), 0);
}

TEST(ImageButton, SixButtonsShareOneFrameListFreedWithTheLast) {
    ASSERT_EQ(FrameListCache::current(), nullptr);
    auto window = std::make_unique<QWidget>();
    std::vector<ImageButton*> buttons;
    for (int i = 0; i < 6; ++i) {
        auto* b = new ImageButton(window.get());
        b->setGeometry(80 * (i % 2), 32 * (i / 2), 70, 28);
        b->setStrip(makeStrip(4));
        b->setFrameCount(4);
        b->buttonFrames().frame(ButtonState::Up);
        b->buttonFrames().frame(ButtonState::Hot);
        buttons.push_back(b);
    }
    ASSERT_NE(FrameListCache::current(), nullptr);
    EXPECT_EQ(FrameListCache::current()->listCount(), 1);
    FrameList* list = buttons[0]->buttonFrames().list();
    ASSERT_NE(list, nullptr);
    for (auto* b : buttons) EXPECT_EQ(b->buttonFrames().list(), list);
    EXPECT_EQ(list->count(), 12);

    // A new strip releases the button's slots; preparing again reuses them instead of growing.
    buttons[2]->setStrip(makeStrip(4));
    buttons[2]->setFrameCount(4);
    EXPECT_EQ(list->count(), 10);
    buttons[2]->buttonFrames().frame(ButtonState::Up);
    buttons[2]->buttonFrames().frame(ButtonState::Pressed);
    EXPECT_EQ(list->count(), 12);
    EXPECT_EQ(list->capacity(), 12);

    for (int i = 0; i < 5; ++i) delete buttons[static_cast<std::size_t>(i)];
    EXPECT_NE(FrameListCache::current(), nullptr);
    EXPECT_EQ(FrameListCache::current()->listCount(), 1);
    delete buttons[5];
    EXPECT_EQ(FrameListCache::current(), nullptr);
}

TEST(ImageButton, LayoutOfPictureAndCaption) {
    ImageButton b;
    b.resize(120, 40);
    QImage strip(20, 20, QImage::Format_RGB32);
    strip.fill(Qt::red);
    b.setStrip(strip);  // one 20 × 20 frame
    b.setText("Go");
    const QSize text = b.fontMetrics().size(Qt::TextSingleLine | Qt::TextShowMnemonic, "Go");
    const int textTop = (40 - text.height() + 1) / 2;

    // Margin -1, Spacing 4: picture, spacing and caption centred as a block, picture at the top.
    const int margin = (120 - (20 + 4 + text.width()) + 1) / 2;
    EXPECT_EQ(b.pictureRect(), QRect(margin, 0, 20, 20));
    EXPECT_EQ(b.textRect(), QRect(margin + 24, textTop, text.width(), text.height()));

    // Margin and Spacing -1: both a third of the free space.
    b.setSpacing(-1);
    const int third = (120 - 20 - text.width()) / 3;
    EXPECT_EQ(b.pictureRect().left(), third);
    EXPECT_EQ(b.textRect().left(), third + 20 + third);

    // Picture on the right at a fixed margin, caption half of the rest before it.
    b.setPictureSide(PictureSide::Right);
    b.setMargin(5);
    const int spacing = (120 - 25 - text.width()) / 2;
    EXPECT_EQ(b.pictureRect().left(), 120 - 5 - 20);
    EXPECT_EQ(b.textRect().left(), 120 - 5 - 20 - spacing - text.width());

    // Picture on top, no caption: spacing does not count; picture at the left edge.
    b.setText("");
    b.setPictureSide(PictureSide::Top);
    b.setMargin(-1);
    b.setSpacing(4);
    EXPECT_EQ(b.pictureRect(), QRect(0, (40 - 20 + 1) / 2, 20, 20));
    b.setMargin(-7);  // ignored
    EXPECT_EQ(b.margin(), -1);
}

TEST(ImageButton, AcceleratorClicksWhileEnabled) {
    QWidget window;
    auto* b = new ImageButton(&window);
    b->setText("&Add");
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy clicked(b, &ImageButton::clicked);
    QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(clicked.count(), 1);
    b->setEnabled(false);
    QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(clicked.count(), 1);
}

}  // namespace
}  // namespace quillmar::skin
