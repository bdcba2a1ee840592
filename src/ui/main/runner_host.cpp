/*
 * Ties the playlist runner, which knows nothing of Qt, to the event loop and to the window's
 * signals. A call from the window or a timer's timeout goes into the runner; the runner drives the
 * emulator and the timers, and reports back through an observer that turns each report into a
 * signal of the host. Images inside archives are prepared on a worker thread, and their answer
 * comes back to the runner later under its ticket. After each call that may start or end a list
 * the host compares the runner's state with the last one it told, and emits a change once.
 */
#include "ui/main/runner_host.h"

#include <algorithm>
#include <chrono>

#include <QCoreApplication>
#include <QFile>
#include <QThreadPool>

#include "core/archive/archive_path.h"
#include "core/common/data_folder.h"
#include "core/playlist/playlist_editing.h"
#include "core/sources/open_source.h"
#include "platform/emulator/emulator_session.h"
#include "platform/emulator/system_emulator.h"
#include "ui/main/messages.h"

namespace quillmar::ui {

using playlist::RunnerTimerId;

// Borrows the QTimer, which must outlive this object, and takes its current interval as the
// starting value.
QtRunnerTimer::QtRunnerTimer(QTimer& timer) : timer_(timer), interval_(static_cast<std::uint32_t>(timer.interval())) {
    timer_.stop();
}

// An unchanged interval leaves the countdown alone: with 2000 ms left of 3000, setting 3000 again
// changes nothing, while setting 5000 on an enabled timer begins a full 5000.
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

// No value means that nothing is counting down; QTimer reports that as -1. Against an interval of
// 1000 a reported 1003 comes back as 1000, so the rest is not larger than the whole.
std::optional<std::uint32_t> QtRunnerTimer::remaining() const {
    const int left = timer_.remainingTime();
    if (left < 0 || !enabled_ || interval_ == 0) return std::nullopt;
    // A coarse timer may report a little more than its interval.
    return std::min(static_cast<std::uint32_t>(left), interval_);
}

void QtRunnerTimer::restart() {
    // Intervals are capped below 2^31 ms by the runner, so they fit QTimer's int.
    timer_.setInterval(static_cast<int>(std::min<std::uint32_t>(interval_, playlist::kMaxTimerInterval)));
    // An interval of 0 means stopped here, whereas a QTimer started with 0 would fire at each pass
    // of the event loop.
    if (enabled_ && interval_ > 0) {
        timer_.start();
    } else {
        timer_.stop();
    }
}

WindowImagePreparer::WindowImagePreparer(Answer answer) : answer_(std::move(answer)) {}

// Answers in one of two ways. Without an archive among the paths the image is prepared at once and
// returned. A single archive path sends the whole list to the thread pool, and the empty return
// then means that the answer will follow with the same ticket, not that it failed.
std::optional<playlist::PreparedImage> WindowImagePreparer::prepare(std::uint64_t ticket,
                                                                    const std::vector<std::string>& imagePaths) {
    const bool anyArchive = std::any_of(imagePaths.begin(), imagePaths.end(),
                                        [](const std::string& path) { return archive::parseArchivePath(path).has_value(); });
    if (!anyArchive) return playlist::prepareImages(imagePaths);
    // The poster is fetched here, on the calling thread, and the paths are copied because the
    // caller's list may be gone when the job runs. The job itself does not touch the preparer;
    // `this` is used just inside the posted function.
    QThreadPool::globalInstance()->start([post = mailbox_.poster(), ticket, imagePaths, this] {
        playlist::PreparedImage image = playlist::prepareImages(imagePaths);
        // Runs on the GUI thread, and only while the preparer lives.
        post([this, ticket, image = std::move(image)]() mutable { answer_(ticket, std::move(image)); });
    });
    return std::nullopt;
}

namespace {

// The length is passed along because a string_view need not end in a NUL.
QString localText(std::string_view text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Receives the runner's reports and emits them as signals of the host, with texts turned into Qt's
// types. It keeps two things between reports: which entry started last, and whether a repeat was
// just stopped.
class RunnerHost::Relay : public playlist::RunnerObserver {
public:
    explicit Relay(RunnerHost& host) : host_(host) {}

    void playingChanged(bool playing) override { emit host_.playingChanged(playing); }
    void pauseOver() override { emit host_.pauseOver(); }
    // The caption goes out as bytes, not decoded, and so do the program names below; the receiver
    // chooses the characters.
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
        // Numbers of entries count from 1, the list from 0: number 1 is entries()[0].
        const playlist::PlaylistEntry& entry = runner.entries()[static_cast<std::size_t>(number - 1)];
        // Copied, not referred to, since a screen may be saved long after the start, when the list
        // has been edited.
        started_ = {number, entry.d64, entry.programName};
        // A playtime that is no whole number is sent as 0, which is what toInt() gives on failure.
        emit host_.entryStarted(number, runner.entryCount(), QByteArray::fromStdString(entry.programName),
                                QString::fromStdString(entry.playtime).toInt(), !runner.playingOne());
    }
    void entryStartFailed(int number, std::string_view why) override {
        emit host_.emulatorNotStarted(number, localText(why));
    }
    // Keys not pressed are reported with the reason, the note "a" and the detail "b" becoming "a:
    // b". Pressed keys are mentioned if they were fed; otherwise nothing is said.
    void keysPressed(int number, std::string_view, const playlist::KeyPressResult& result) override {
        if (!result.pressed)
            emit host_.keyPressSkipped(
                number, QString::fromLocal8Bit(result.detail.empty() ? result.note : result.note + ": " + result.detail));
        else if (result.fed) emit host_.keyFed(number, QString::fromLocal8Bit(result.note));
    }
    // The pause is held in milliseconds and told in whole seconds, the rest cut off.
    void entryEndedEarly(int number, std::string_view why) override {
        emit host_.entryEndedEarly(number, localText(why),
                                   static_cast<int>(playlist::PlaylistRunner::kPauseInterval / 1000));
    }
    void emulatorFellBack(std::string_view why) override { emit host_.fellBack(localText(why)); }
    void emulatorNote(const playlist::EmulatorNote& note) override {
        using Kind = playlist::EmulatorNote::Kind;
        switch (note.kind) {
            case Kind::ScreenSaved:
                // Named as the entry was when it started: the list may have changed since.
                if (note.entry == started_.number) {
                    // started_ knows the latest entry alone, so a screen of entry 3 that arrives
                    // after entry 4 has started is dropped rather than shown under the wrong name.
                    emit host_.entryPicture(note.entry, QFile::decodeName(QByteArray::fromStdString(note.path)),
                                            QByteArray::fromStdString(started_.d64),
                                            QByteArray::fromStdString(started_.programName));
                }
                break;
            case Kind::DiskInserted:
            case Kind::DiskNotInserted:
                // The last argument changes its meaning with the kind: the path of the disk when
                // it was inserted, the text of the note when it was not.
                emit host_.diskChanged(note.entry, note.disk, note.disks, note.kind == Kind::DiskInserted,
                                       note.kind == Kind::DiskInserted ? QFile::decodeName(QByteArray::fromStdString(note.path))
                                                                       : localText(note.text));
                break;
            default: break;
        }
    }
    void entryEnded(int number) override {
        emit host_.entryEnded(number, static_cast<int>(playlist::PlaylistRunner::kPauseInterval / 1000));
    }
    // Relies on repeatStopped() being reported before this. The flag is cleared here, so the end
    // of the next list is announced again.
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
    // The entry as it was at its start; number 0 belongs to no entry, as they count from 1.
    struct Started {
        int number = 0;
        std::string d64;
        std::string programName;
    };
    RunnerHost& host_;
    bool repeatStopped_ = false;
    Started started_;
};

// Process and keys are two faces of one emulator object. Each shared pointer points at its part
// but owns the whole, so the object lives until both are released. The jobs are queued on the
// application object and therefore run in its thread, after the present call has returned.
RunnerHost::Emulator RunnerHost::systemEmulator() {
    // Answers run in the event loop; an emulator gone by then drops them.
    auto system = std::make_shared<emulator::SystemEmulator>(
        emulator::SystemEmulator::Host{
            [](std::function<void()> job) { QMetaObject::invokeMethod(qApp, std::move(job), Qt::QueuedConnection); },
            [](std::chrono::milliseconds delay, std::function<void()> job) {
                QTimer::singleShot(delay, qApp, std::move(job));
            }},
        emulator::systemEmulatorOptions());
    Emulator emulator;
    emulator.process = std::shared_ptr<playlist::EmulatorProcess>(system, &system->process());
    emulator.keys = std::shared_ptr<playlist::KeyPresser>(system, &system->keys());
    // Holds a plain pointer and does not keep the emulator alive, so it may be called only while
    // process or keys is still held.
    emulator.chooseWay = [raw = system.get()](bool perEntry) { raw->setPerEntry(perEntry); };
    return emulator;
}

// The runner is handed references to the timers, the emulator and the relay, so these members must
// be declared ahead of it in the class: members are built in the order of declaration, not of this
// list.
RunnerHost::RunnerHost(const playlist::Playlist& entries, Emulator emulator, QObject* parent)
    : QObject(parent),
      playTime_(qtimers_[static_cast<std::size_t>(RunnerTimerId::PlayTime)]),
      banner_(qtimers_[static_cast<std::size_t>(RunnerTimerId::Banner)]),
      keyPress_(qtimers_[static_cast<std::size_t>(RunnerTimerId::Keys)]),
      pause_(qtimers_[static_cast<std::size_t>(RunnerTimerId::Pause)]),
      nextDiskTimer_(qtimers_[static_cast<std::size_t>(RunnerTimerId::NextDisk)]),
      emulator_(std::move(emulator)),
      images_([this](std::uint64_t ticket, playlist::PreparedImage image) {
          // A prepared image may let an entry start or bring the list to its end, so the running
          // state is compared here too.
          runner_.imagePrepared(ticket, std::move(image));
          followRunner();
      }),
      relay_(std::make_unique<Relay>(*this)),
      // Relative image paths are taken from the folder that holds "Demos".
      runner_(entries, {playTime_, banner_, keyPress_, pause_, nextDiskTimer_}, *emulator_.process, *emulator_.keys,
              *relay_,
              dataFolder().string()) {
    // Linked after construction because the two need each other: the runner asks images_ for
    // images, and its answer calls the runner.
    runner_.setImagePreparer(&images_);
    for (const auto which : {RunnerTimerId::PlayTime, RunnerTimerId::Banner, RunnerTimerId::Keys, RunnerTimerId::Pause,
                             RunnerTimerId::NextDisk}) {
        // The timer's id is captured by value, as the loop variable is gone when the timeout
        // comes.
        connect(&qtimers_[static_cast<std::size_t>(which)], &QTimer::timeout, this, [this, which] { step(which); });
    }
}

// Defined here and not in the header because deleting the Relay needs its full type, which is
// known in this file alone.
RunnerHost::~RunnerHost() = default;

// Sets two fields of the runner and starts or ends nothing, so followRunner() is not needed.
void RunnerHost::setPlayOrder(bool shuffle, bool repeat) {
    runner_.shuffle = shuffle;
    runner_.repeat = repeat;
}

// An emulator may come without a choice of ways; the request is then ignored.
void RunnerHost::setPerEntry(bool perEntry) {
    if (emulator_.chooseWay) emulator_.chooseWay(perEntry);
}

void RunnerHost::nextDisk() {
    runner_.nextDisk();
    followRunner();
}

void RunnerHost::takeSettings(const QString& emulatorPath, const QString& emulatorOptions) {
    // Read afresh at each Run, as the user may have changed them.
    runner_.emulatorPath = QFile::encodeName(emulatorPath).toStdString();
    runner_.emulatorOptions = emulatorOptions.toStdString();
}

// The settings go in first, since start() works with what the runner holds at that moment.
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

// The entry need not be in the playlist. entryStarted tells such a run apart by its last argument,
// which is false for it.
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

// The single way in for all five timers: the runner learns which one fired and decides what
// follows.
void RunnerHost::step(RunnerTimerId which) {
    runner_.timerFired(which);
    followRunner();
}

// Emits on a change alone: next() in the middle of a list leaves the runner running and says
// nothing, while stop() on a running list emits false. The new state is stored before the signal,
// so a receiver that calls back into the host does not set off the same signal again.
void RunnerHost::followRunner() {
    if (running() == running_) return;
    running_ = running();
    emit runningChanged(running_);
}

}  // namespace quillmar::ui
