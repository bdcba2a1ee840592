#include "ui/main/runner_host.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include "core/common/data_folder.h"
#include "ui/main/error_box.h"
#include "ui/main/main_form.h"
#include "ui/main/playlist_view.h"
#include "ui/skin/cool_button.h"
#include "ui/skin/directory_font.h"

namespace quillmar::ui {

using playlist::RunnerTimerId;

QtRunnerTimer::QtRunnerTimer(QTimer& timer) : timer_(timer), interval_(static_cast<std::uint32_t>(timer.interval())) {
    timer_.stop();
}

void QtRunnerTimer::setInterval(std::uint32_t milliseconds) {
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    restart();
}

void QtRunnerTimer::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    restart();
}

std::optional<std::uint32_t> QtRunnerTimer::remaining() const {
    const int left = timer_.remainingTime();
    if (left < 0 || !enabled_ || interval_ == 0) return std::nullopt;
    // A coarse timer may report a little more than its interval.
    return std::min(static_cast<std::uint32_t>(left), interval_);
}

void QtRunnerTimer::restart() {
    // Intervals are capped below 2^31 ms by the runner, so they fit QTimer's int.
    timer_.setInterval(static_cast<int>(std::min<std::uint32_t>(interval_, playlist::kMaxTimerInterval)));
    if (enabled_ && interval_ > 0) {
        timer_.start();
    } else {
        timer_.stop();
    }
}

RunnerHost::RunnerHost(TMainForm& form)
    : form_(form),
      status_(new QLabel(&form)),
      playTime_(qtimers_[static_cast<std::size_t>(RunnerTimerId::PlayTime)]),
      banner_(qtimers_[static_cast<std::size_t>(RunnerTimerId::Banner)]),
      keyPress_(qtimers_[static_cast<std::size_t>(RunnerTimerId::Keys)]),
      pause_(qtimers_[static_cast<std::size_t>(RunnerTimerId::Pause)]),
      // The window's events run between the keys of a press.
      keys_([] { QCoreApplication::processEvents(); }),
      // Relative image paths are taken from the folder that holds "Demos".
      runner_(form.PlayList->playlist()->entries(), {playTime_, banner_, keyPress_, pause_}, process_, keys_, *this,
              dataFolder().string()) {
    for (const auto which : {RunnerTimerId::PlayTime, RunnerTimerId::Banner, RunnerTimerId::Keys, RunnerTimerId::Pause}) {
        QObject::connect(&qtimers_[static_cast<std::size_t>(which)], &QTimer::timeout, &form, [this, which] { step(which); });
    }
    status_->setObjectName("RunnerStatus");
    status_->setGeometry(74, 572, 772, 16);
    status_->setStyleSheet("color: white;");
    status_->hide();
}

void RunnerHost::takeSettings(const QString& emulatorPath, const QString& emulatorOptions) {
    // Read afresh at each Run, as the user may have changed them.
    runner_.emulatorPath = QFile::encodeName(emulatorPath).toStdString();
    runner_.emulatorOptions = emulatorOptions.toStdString();
}

void RunnerHost::run(const QString& emulatorPath, const QString& emulatorOptions) {
    takeSettings(emulatorPath, emulatorOptions);
    runner_.start();
    form_.CurrentEntry = runner_.currentEntry();
}

void RunnerHost::startFrom(int number, const QString& emulatorPath, const QString& emulatorOptions) {
    takeSettings(emulatorPath, emulatorOptions);
    runner_.startFrom(number);
    form_.CurrentEntry = runner_.currentEntry();
}

void RunnerHost::next() {
    runner_.next();
    form_.CurrentEntry = runner_.currentEntry();
}

void RunnerHost::stop() {
    runner_.stop();
    form_.CurrentEntry = runner_.currentEntry();
}

void RunnerHost::step(RunnerTimerId which) {
    runner_.timerFired(which);
    form_.CurrentEntry = runner_.currentEntry();
}

QString RunnerHost::statusText() const { return status_->isVisible() ? status_->text() : QString(); }

void RunnerHost::showStatus(const QString& text) {
    status_->setText(text);
    status_->setVisible(!text.isEmpty());
}

void RunnerHost::playingChanged(bool playing) {
    for (QWidget* button : {static_cast<QWidget*>(form_.AddBtn), static_cast<QWidget*>(form_.RemBtn),
                            static_cast<QWidget*>(form_.EditBtn), static_cast<QWidget*>(form_.LoadListBtn),
                            static_cast<QWidget*>(form_.RunBtn), static_cast<QWidget*>(form_.SaveListBtn)}) {
        button->setEnabled(!playing);
    }
}

void RunnerHost::pauseOver() { form_.RunBtn->setEnabled(true); }

void RunnerHost::bannerChanged(const playlist::Banner& banner) {
    form_.Slider->move(kBannerStartLeft + banner.step, form_.Slider->y());
    form_.Slider->setText(skin::c64NameToQString(QByteArray::fromStdString(banner.caption)));
    form_.Slider->setVisible(banner.visible);
}

void RunnerHost::notAnInteger(int, std::string_view text) {
    showErrorBox(&form_, QString::fromLocal8Bit(playlist::notAnIntegerMessage(text)));
}

void RunnerHost::entryStarted(int, const std::string&, const playlist::EmulatorCommand&) { showStatus({}); }

void RunnerHost::entryStartFailed(int number, std::string_view why) {
    showStatus(QStringLiteral("Entry %1: the emulator did not start (%2)")
                   .arg(number)
                   .arg(QString::fromLocal8Bit(why.data(), static_cast<qsizetype>(why.size()))));
}

void RunnerHost::keysPressed(int number, std::string_view keys, const playlist::KeyPressResult& result) {
    const QString key = QString::fromLatin1(keys.data(), static_cast<qsizetype>(keys.size()));
    const QString note = QString::fromLocal8Bit(result.note);
    if (!result.pressed) {
        showStatus(QStringLiteral("Entry %1: %2 not pressed: %3").arg(number).arg(key, note));
    } else if (!result.note.empty()) {
        showStatus(QStringLiteral("Entry %1: %2 pressed (%3)").arg(number).arg(key, note));
    }
}

}  // namespace quillmar::ui
