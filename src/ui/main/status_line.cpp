#include "ui/main/status_line.h"

#include <QPainter>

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

StatusLine::StatusLine(QWidget* parent) : QWidget(parent) {
    setObjectName("statusLine");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(skin::directoryFont());
    second_.setInterval(kSecondMs);
    connect(&second_, &QTimer::timeout, this, &StatusLine::tick);
    showReady();
}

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
    number_ = number;
    count_ = count;
    name_ = name;
    endless_ = seconds <= 0;
    startCountdown(seconds);
}

void StatusLine::showPause(int seconds) {
    kind_ = Kind::Pause;
    startCountdown(seconds);
}

void StatusLine::showReason(StatusReason reason, const QString& detail) {
    second_.stop();
    kind_ = Kind::Reason;
    QString text;
    switch (reason) {
    case StatusReason::NoEmulator: text = tr("SET THE EMULATOR FIRST"); break;
    case StatusReason::EmptyPlaylist: text = tr("THE PLAYLIST IS EMPTY"); break;
    case StatusReason::EmulatorNotStarted: text = tr("CANNOT START THE EMULATOR"); break;
    case StatusReason::NotAProgram: text = tr("ONLY PROGRAMS CAN BE ADDED"); break;
    case StatusReason::UnreadableImage: text = tr("CANNOT READ THIS DISK IMAGE"); break;
    case StatusReason::KeyPressSkipped: text = tr("KEY NOT SENT: NO EMULATOR WINDOW"); break;
    case StatusReason::RepeatStopped: text = tr("NO ENTRY STARTED: REPEAT STOPPED"); break;
    case StatusReason::SettingsIgnored: text = tr("SETTINGS FILE IGNORED, DEFAULTS USED"); break;
    }
    show(c64Upper(text));
    if (!detail.isEmpty()) setToolTip(detail);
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

void StatusLine::startCountdown(int seconds) {
    secondsLeft_ = std::max(seconds, 0);
    if (secondsLeft_ > 0) second_.start();
    else second_.stop();
    show(countdownText());
}

void StatusLine::tick() {
    if (secondsLeft_ > 0) --secondsLeft_;
    if (secondsLeft_ == 0) second_.stop();
    show(countdownText());
}

QByteArray StatusLine::countdownText() const {
    if (kind_ == Kind::Pause) return c64Upper(tr("PAUSE %1").arg(secondsLeft_));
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
    const QRect box = rect().adjusted(0, 0, -1, -1);
    const int flags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
    p.setPen(kShadow);
    p.drawText(box.translated(1, 1), flags, shown);
    p.setPen(kText);
    p.drawText(box, flags, shown);
}

}  // namespace quillmar::ui
