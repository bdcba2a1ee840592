#include "ui/main/runner_host.h"

#include <algorithm>
#include <mutex>

#include <QCoreApplication>
#include <QFile>
#include <QThreadPool>

#include "core/archive/archive_path.h"
#include "core/common/data_folder.h"
#include "core/playlist/playlist_editing.h"
#include "core/sources/open_source.h"
#include "platform/emulator/emulator_session.h"
#include "ui/main/messages.h"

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

namespace {

QString localText(std::string_view text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

class RunnerHost::Relay : public playlist::RunnerObserver {
public:
    explicit Relay(RunnerHost& host) : host_(host) {}

    void playingChanged(bool playing) override { emit host_.playingChanged(playing); }
    void pauseOver() override { emit host_.pauseOver(); }
    void bannerChanged(const playlist::Banner& banner) override {
        emit host_.bannerChanged(banner.visible, banner.step, QByteArray::fromStdString(banner.caption));
    }
    void notAnInteger(int number, std::string_view text) override {
        emit host_.badNumber(number, notAnIntegerMessage(localText(text)));
    }
    void playTimeOutOfRange(int number, std::string_view text) override {
        emit host_.badNumber(number, notSecondsMessage(localText(text)));
    }
    void imageUnplayable(int number, const Failure& why) override { emit host_.imageSkipped(number, failureMessage(why)); }
    void entryStarted(int number, const std::string&, const playlist::EmulatorCommand&) override {
        // One program played from the directory is a list of its own.
        const playlist::PlaylistRunner& runner = host_.runner_;
        const playlist::PlaylistEntry& entry = runner.entries()[static_cast<std::size_t>(number - 1)];
        emit host_.entryStarted(number, runner.entryCount(), QByteArray::fromStdString(entry.programName),
                                QString::fromStdString(entry.playtime).toInt(), !runner.playingOne());
    }
    void entryStartFailed(int number, std::string_view why) override {
        emit host_.emulatorNotStarted(number, localText(why));
    }
    void keysPressed(int number, std::string_view, const playlist::KeyPressResult& result) override {
        if (!result.pressed)
            emit host_.keyPressSkipped(
                number, QString::fromLocal8Bit(result.detail.empty() ? result.note : result.note + ": " + result.detail));
    }
    void entryEnded(int number) override {
        emit host_.entryEnded(number, static_cast<int>(playlist::PlaylistRunner::kPauseInterval / 1000));
    }
    void listDone() override {
        // The reason a repeat stopped stays said instead of the list's end.
        if (!repeatStopped_) emit host_.listEnded();
        repeatStopped_ = false;
    }
    void repeatStopped(int) override {
        repeatStopped_ = true;
        emit host_.repeatStopped();
    }
    void listStopped(int) override { emit host_.listEnded(); }

private:
    RunnerHost& host_;
    bool repeatStopped_ = false;
};

RunnerHost::Emulator RunnerHost::systemEmulator() {
    Emulator emulator;
    emulator.process = std::make_unique<emulator::EmulatorProcessRunner>();
    // The answer runs in the event loop; a presser gone by then drops it.
    emulator.keys = std::make_unique<emulator::EmulatorKeyPresser>([](std::function<void()> job) {
        QMetaObject::invokeMethod(qApp, std::move(job), Qt::QueuedConnection);
    });
    return emulator;
}

RunnerHost::RunnerHost(const playlist::Playlist& entries, Emulator emulator, QObject* parent)
    : QObject(parent),
      playTime_(qtimers_[static_cast<std::size_t>(RunnerTimerId::PlayTime)]),
      banner_(qtimers_[static_cast<std::size_t>(RunnerTimerId::Banner)]),
      keyPress_(qtimers_[static_cast<std::size_t>(RunnerTimerId::Keys)]),
      pause_(qtimers_[static_cast<std::size_t>(RunnerTimerId::Pause)]),
      emulator_(std::move(emulator)),
      images_([this](std::uint64_t ticket, playlist::PreparedImage image) {
          runner_.imagePrepared(ticket, std::move(image));
          followRunner();
      }),
      relay_(std::make_unique<Relay>(*this)),
      // Relative image paths are taken from the folder that holds "Demos".
      runner_(entries, {playTime_, banner_, keyPress_, pause_}, *emulator_.process, *emulator_.keys, *relay_,
              dataFolder().string()) {
    runner_.setImagePreparer(&images_);
    for (const auto which : {RunnerTimerId::PlayTime, RunnerTimerId::Banner, RunnerTimerId::Keys, RunnerTimerId::Pause}) {
        connect(&qtimers_[static_cast<std::size_t>(which)], &QTimer::timeout, this, [this, which] { step(which); });
    }
}

RunnerHost::~RunnerHost() = default;

void RunnerHost::setPlayOrder(bool shuffle, bool repeat) {
    runner_.shuffle = shuffle;
    runner_.repeat = repeat;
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

void RunnerHost::playOne(const playlist::PlaylistEntry& entry, const QString& emulatorPath,
                         const QString& emulatorOptions) {
    takeSettings(emulatorPath, emulatorOptions);
    runner_.playOne(entry);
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

void RunnerHost::stop() {
    runner_.stop();
    followRunner();
}

void RunnerHost::step(RunnerTimerId which) {
    runner_.timerFired(which);
    followRunner();
}

void RunnerHost::followRunner() {
    if (running() == running_) return;
    running_ = running();
    emit runningChanged(running_);
}

}  // namespace quillmar::ui
