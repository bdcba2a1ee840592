/*
 * Holds one line of text and repaints it whenever the player, an action or a message changes what
 * it says. The public calls set kind_ before they build the text, since countdownText(),
 * showPicture() and clearReason() all go by it. A play time and a pause share one timer and one
 * counter, so starting either ends the other, and a reason, a message or "READY." stops the timer.
 * The text stays in single bytes until paintEvent() turns it into characters of the C64 font.
 */
#include "ui/main/status_line.h"

#include <algorithm>

#include <QPainter>

#include "core/playlist/playlist_editing.h"
#include "core/playlist/playlist_runner.h"
#include "ui/skin/directory_font.h"

namespace quillmar::ui {
namespace {

constexpr int kSecondMs = 1000;
const QColor kText(236, 234, 255);
const QColor kShadow(40, 30, 100);

// The C64 font has upper-case letters only where ASCII has them; umlauts have no glyph.
QByteArray c64Upper(const QString& text) { return text.toUpper().toLatin1(); }

}  // namespace

QString StatusLine::reasonText(StatusReason reason, int number) {
    switch (reason) {
    case StatusReason::NoEmulator: return tr("SET THE EMULATOR FIRST");
    case StatusReason::EmptyPlaylist: return tr("THE PLAYLIST IS EMPTY");
    case StatusReason::EmulatorNotStarted: return tr("CANNOT START THE EMULATOR");
    case StatusReason::NotAProgram: return tr("ONLY PROGRAMS CAN BE ADDED");
    case StatusReason::UnreadableImage: return tr("CANNOT READ THIS DISK IMAGE");
    case StatusReason::KeyPressSkipped: return tr("KEY NOT SENT: NO EMULATOR WINDOW");
    case StatusReason::RepeatStopped: return tr("NO ENTRY STARTED: REPEAT STOPPED");
    case StatusReason::ImageSkipped: return tr("ENTRY %1 SKIPPED: CANNOT READ ITS IMAGE").arg(number);
    case StatusReason::BadNumber: return tr("ENTRY %1: BAD NUMBER").arg(number);
    case StatusReason::BadKeyInterval:
        return tr("KEY INTERVAL: WHOLE SECONDS FROM 1 TO %1").arg(playlist::kMaxSeconds);
    case StatusReason::BadPlayTime: return tr("PLAY TIME: WHOLE SECONDS FROM 1 TO %1").arg(playlist::kMaxSeconds);
    case StatusReason::NoMatch: return tr("NO MATCH");
    case StatusReason::SettingsIgnored: return tr("SETTINGS FILE IGNORED, DEFAULTS USED");
    case StatusReason::ThumbnailsStopped: return tr("THUMBNAILS STOPPED AT FILE %1").arg(number);
    case StatusReason::KeyFed: return tr("KEY FED TO THE C64: NO EMULATOR WINDOW");
    case StatusReason::FellBack: return tr("NO MONITOR: A NEW EMULATOR PER ENTRY");
    case StatusReason::EndedEarly: return tr("ENTRY %1 ENDED EARLY: THE EMULATOR WENT AWAY").arg(number);
    case StatusReason::DiskInserted: return tr("NEXT DISK INSERTED");
    case StatusReason::DiskNotInserted: return tr("NO NEXT DISK INSERTED");
    }
    // The switch has no default, so a compiler can warn of a reason left out; only a value outside
    // the enumeration gets here.
    return {};
}

StatusLine::StatusLine(QWidget* parent) : QWidget(parent) {
    setObjectName("statusLine");
    // Presses go to the skin beneath, which drags the window; the skin shows the tip.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(skin::directoryFont());
    second_.setInterval(kSecondMs);
    connect(&second_, &QTimer::timeout, this, &StatusLine::tick);
    showReady();
}

// The tip is set to the text each time, so a tip with other words has to be set after this call,
// as showReason() does.
void StatusLine::show(QByteArray text) {
    text_ = std::move(text);
    setToolTip(QString::fromLatin1(text_));
    update();
}

void StatusLine::showReady() {
    second_.stop();
    kind_ = Kind::Ready;
    show(c64Upper(tr("READY.")));
}

void StatusLine::showPlaying(int number, int count, const QByteArray& name, int seconds) {
    kind_ = Kind::Playing;
    picture_ = {};
    number_ = number;
    count_ = count;
    name_ = name;
    // Kept apart from the counter, as a timed entry also has 0 seconds left once its time is over.
    endless_ = seconds <= 0;
    startCountdown(seconds);
}

// Drops the picture of an earlier pause, so showPicture() has to come after this call.
void StatusLine::showPause(int seconds) {
    kind_ = Kind::Pause;
    picture_ = {};
    startCountdown(seconds);
}

void StatusLine::showPicture(const QImage& picture) {
    // A picture that comes outside a pause is dropped, so it cannot stand beside the next entry's
    // text.
    if (kind_ != Kind::Pause) return;
    // As high as the line, in the screen's own proportions.
    const int h = height();
    // The width follows from the line's height: 384 × 272 on a 20-pixel line gives 384 * 20 / 272
    // = 28 pixels. A null picture divides by 1 and ends as a null pixmap, which showsPicture()
    // takes as none.
    picture_ = QPixmap::fromImage(picture.scaled(picture.width() * h / std::max(picture.height(), 1), h,
                                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    update();
}

void StatusLine::showReason(StatusReason reason, const QString& detail, int number) {
    second_.stop();
    kind_ = Kind::Reason;
    reason_ = reason;
    show(c64Upper(reasonText(reason, number)));
    if (!detail.isEmpty()) setToolTip(detail);
}

void StatusLine::clearReason(bool listRunning) {
    // reason_ keeps its last value after the line has moved on, so this counts only together with
    // kind_. While the list runs, DiskInserted stays and NoMatch gives way to "READY."; when it is
    // idle, both go.
    const bool fromThePlayer = reason_ == StatusReason::EmulatorNotStarted || reason_ == StatusReason::KeyPressSkipped ||
                               reason_ == StatusReason::RepeatStopped || reason_ == StatusReason::ImageSkipped ||
                               reason_ == StatusReason::BadNumber || reason_ == StatusReason::KeyFed ||
                               reason_ == StatusReason::FellBack || reason_ == StatusReason::EndedEarly ||
                               reason_ == StatusReason::DiskInserted || reason_ == StatusReason::DiskNotInserted;
    if (kind_ == Kind::Message || (kind_ == Kind::Reason && !(listRunning && fromThePlayer))) showReady();
}

void StatusLine::showMessage(const QString& text) {
    if (text.isEmpty()) {
        showReady();
        return;
    }
    second_.stop();
    kind_ = Kind::Message;
    show(c64Upper(text));
}

// Negative seconds count as 0, which shows the text with no timer running. start() on a running
// timer begins its interval anew, so the first second is a full one.
void StatusLine::startCountdown(int seconds) {
    secondsLeft_ = std::max(seconds, 0);
    if (secondsLeft_ > 0) second_.start();
    else second_.stop();
    show(countdownText());
}

// From 3 the line shows 3, 2, 1, 0; at 0 the timer stops and the text stays until another call
// replaces it.
void StatusLine::tick() {
    if (secondsLeft_ > 0) --secondsLeft_;
    if (secondsLeft_ == 0) second_.stop();
    show(countdownText());
}

QByteArray StatusLine::countdownText() const {
    if (kind_ == Kind::Pause) return c64Upper(tr("PAUSE %1").arg(secondsLeft_));
    // Only the label is upper-cased; the name's raw C64 bytes are joined on unchanged.
    const QByteArray head = c64Upper(tr("PLAYING %1/%2:").arg(number_).arg(count_)) + ' ' + name_;
    // A play time that never ends shows no time, as the runner's now-playing text.
    if (endless_) return head;
    return head + ' ' + QByteArray::fromStdString(playlist::minutesAndSeconds(static_cast<std::uint32_t>(secondsLeft_)));
}

void StatusLine::paintEvent(QPaintEvent*) {
    // Lettered like the captions painted on the skin: light on a one-pixel shadow.
    const QString shown = skin::c64NameToQString(text_);
    QPainter p(this);
    p.setFont(font());
    // One pixel is left free at the right and bottom, so that the shadow, moved by (1, 1), has
    // room.
    const QRect box = rect().adjusted(0, 0, -1, -1);
    const int flags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
    p.setPen(kShadow);
    p.drawText(box.translated(1, 1), flags, shown);
    p.setPen(kText);
    QRect drawn;
    // drawn receives the rectangle the letters took; with letters from x = 200, a 28-pixel picture
    // goes to 200 - 28 - 6 = 166.
    p.drawText(box, flags, shown, &drawn);
    if (showsPicture()) p.drawPixmap(drawn.left() - picture_.width() - 6, 0, picture_);
}

}  // namespace quillmar::ui
