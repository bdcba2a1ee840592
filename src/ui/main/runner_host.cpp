#include "ui/main/runner_host.h"

#include <algorithm>
#include <mutex>

#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QThreadPool>

#include "core/archive/archive_path.h"
#include "core/common/data_folder.h"
#include "core/playlist/playlist_editing.h"
#include "core/sources/open_source.h"
#include "ui/main/error_box.h"
#include "ui/main/main_window.h"
#include "ui/main/messages.h"
#include "ui/main/playlist_view.h"
#include "ui/skin/directory_font.h"
#include "ui/skin/image_button.h"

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

// What a worker and the preparer share: the worker posts its answer only while the
// preparer, and so its receiver, still exists.
struct WindowImagePreparer::Mailbox {
    std::mutex lock;
    QObject* receiver = nullptr;
};

WindowImagePreparer::WindowImagePreparer(Answer answer)
    : answer_(std::move(answer)), mailbox_(std::make_shared<Mailbox>()) {
    mailbox_->receiver = &receiver_;
}

WindowImagePreparer::~WindowImagePreparer() {
    const std::lock_guard<std::mutex> held(mailbox_->lock);
    mailbox_->receiver = nullptr;
}

std::optional<playlist::PreparedImage> WindowImagePreparer::prepare(std::uint64_t ticket, const std::string& imagePath) {
    if (!archive::parseArchivePath(imagePath)) return sources::playablePath(imagePath);
    QThreadPool::globalInstance()->start([mailbox = mailbox_, ticket, imagePath, this] {
        playlist::PreparedImage image = sources::playablePath(imagePath);
        const std::lock_guard<std::mutex> held(mailbox->lock);
        if (!mailbox->receiver) return;
        // Runs on the GUI thread, and only while the receiver (a member of this) lives.
        QMetaObject::invokeMethod(mailbox->receiver, [this, ticket, image = std::move(image)]() mutable {
            answer_(ticket, std::move(image));
        }, Qt::QueuedConnection);
    });
    return std::nullopt;
}

RunnerHost::RunnerHost(MainWindow& form)
    : form_(form),
      playTime_(qtimers_[static_cast<std::size_t>(RunnerTimerId::PlayTime)]),
      banner_(qtimers_[static_cast<std::size_t>(RunnerTimerId::Banner)]),
      keyPress_(qtimers_[static_cast<std::size_t>(RunnerTimerId::Keys)]),
      pause_(qtimers_[static_cast<std::size_t>(RunnerTimerId::Pause)]),
      // The window's events run between the keys of a press.
      keys_([] { QCoreApplication::processEvents(); }),
      images_([this](std::uint64_t ticket, playlist::PreparedImage image) {
          runner_.imagePrepared(ticket, std::move(image));
          followRunner();
      }),
      // Relative image paths are taken from the folder that holds "Demos".
      runner_(form.playlist(), {playTime_, banner_, keyPress_, pause_}, process_, keys_, *this,
              dataFolder().string()) {
    runner_.setImagePreparer(&images_);
    for (const auto which : {RunnerTimerId::PlayTime, RunnerTimerId::Banner, RunnerTimerId::Keys, RunnerTimerId::Pause}) {
        QObject::connect(&qtimers_[static_cast<std::size_t>(which)], &QTimer::timeout, &form, [this, which] { step(which); });
    }
}

void RunnerHost::takeSettings(const QString& emulatorPath, const QString& emulatorOptions) {
    // Read afresh at each Run, as the user may have changed them.
    runner_.emulatorPath = QFile::encodeName(emulatorPath).toStdString();
    runner_.emulatorOptions = emulatorOptions.toStdString();
}

void RunnerHost::run(const QString& emulatorPath, const QString& emulatorOptions) {
    takeSettings(emulatorPath, emulatorOptions);
    runner_.start();
    followRunner();
}

void RunnerHost::startFrom(int number, const QString& emulatorPath, const QString& emulatorOptions) {
    takeSettings(emulatorPath, emulatorOptions);
    runner_.startFrom(number);
    followRunner();
}

void RunnerHost::next() {
    runner_.next();
    followRunner();
}

void RunnerHost::previous() {
    runner_.previous();
    followRunner();
}

void RunnerHost::playOne(const playlist::PlaylistEntry& entry, const QString& emulatorPath,
                         const QString& emulatorOptions) {
    takeSettings(emulatorPath, emulatorOptions);
    runner_.playOne(entry);
    followRunner();
}

void RunnerHost::stop() {
    runner_.stop();
    followRunner();
}

void RunnerHost::step(RunnerTimerId which) {
    runner_.timerFired(which);
    followRunner();
}

void RunnerHost::followRunner() {
    form_.currentEntry_ = runner_.currentEntry();
    for (QWidget* button : {form_.previousButton_, form_.nextButton_, form_.stopButton_}) {
        button->setEnabled(runner_.state() != playlist::RunnerState::Idle);
    }
}

void RunnerHost::playingChanged(bool playing) {
    for (QWidget* button : {form_.addButton_, form_.removeButton_, form_.editButton_, form_.loadButton_,
                            form_.runButton_, form_.saveButton_}) {
        button->setEnabled(!playing);
    }
    if (!playing) form_.playlist_->playlist()->setPlayingRow(-1);
}

void RunnerHost::pauseOver() { form_.runButton_->setEnabled(true); }

void RunnerHost::bannerChanged(const playlist::Banner& banner) {
    form_.banner_->move(kBannerStartLeft + banner.step, form_.banner_->y());
    form_.banner_->setText(skin::c64NameToQString(QByteArray::fromStdString(banner.caption)));
    form_.banner_->setVisible(banner.visible);
}

void RunnerHost::notAnInteger(int number, std::string_view text) {
    const QString message = notAnIntegerMessage(QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
    form_.statusLine_->showReason(StatusReason::BadNumber, message, number);
    showErrorBox(&form_, message);
}

void RunnerHost::playTimeOutOfRange(int number, std::string_view text) {
    const QString message = notSecondsMessage(QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
    form_.statusLine_->showReason(StatusReason::BadNumber, message, number);
    showErrorBox(&form_, message);
}

void RunnerHost::imageUnplayable(int number, const Failure& why) {
    form_.statusLine_->showReason(StatusReason::ImageSkipped, failureMessage(why), number);
}

void RunnerHost::listStopped(int) { form_.listDone(); }

void RunnerHost::entryStarted(int number, const std::string&, const playlist::EmulatorCommand&) {
    form_.entryStarted(number);
}

void RunnerHost::entryStartFailed(int, std::string_view why) {
    form_.showStatus(StatusReason::EmulatorNotStarted, QString::fromLocal8Bit(why.data(), static_cast<qsizetype>(why.size())));
}

void RunnerHost::keysPressed(int, std::string_view, const playlist::KeyPressResult& result) {
    if (!result.pressed)
        form_.showStatus(StatusReason::KeyPressSkipped,
                         QString::fromLocal8Bit(result.detail.empty() ? result.note : result.note + ": " + result.detail));
}

void RunnerHost::entryEnded(int) { form_.entryEnded(); }

void RunnerHost::listDone() {
    // The reason a repeat stopped stays on the line instead of "READY.".
    if (!repeatStopped_) form_.listDone();
    repeatStopped_ = false;
}

void RunnerHost::repeatStopped(int) {
    repeatStopped_ = true;
    form_.showStatus(StatusReason::RepeatStopped);
}

}  // namespace quillmar::ui
