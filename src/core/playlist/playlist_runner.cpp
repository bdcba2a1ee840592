/*
 * Plays a list entry by entry as a state machine driven by timers and outside calls. run takes the
 * next position of the round, playEntry has the images prepared if there is a preparer, and
 * startEntry checks the numbers, sets the timers and starts the emulator. When the play time is
 * over, endEntry enters the pause, whose timer calls run again. currentEntry_ is the 1-based
 * number of the entry in hand and so, in an unshuffled round, also the zero-based position of the
 * next one. ticket_ is raised to outdate a preparation still under way.
 */
#include "core/playlist/playlist_runner.h"

#include "core/playlist/playlist_editing.h"
#include "core/sources/open_source.h"

#include <algorithm>
#include <random>
#include <utility>

namespace quillmar::playlist {

PlaylistRunner::PlaylistRunner(const Playlist& playlist, RunnerTimers timers, EmulatorProcess& process,
                               KeyPresser& keys, RunnerObserver& observer, std::string programFolder)
    : playlist_(playlist),
      timers_(timers),
      process_(process),
      keys_(keys),
      observer_(observer),
      programFolder_(std::move(programFolder)) {
    // The only fixed interval; the others are set for each entry before they run.
    timers_.pause.setInterval(kPauseInterval);
    random = [engine = std::mt19937(std::random_device{}())]() mutable { return static_cast<std::uint32_t>(engine()); };
    process_.setEvents(this);
}

// The process and the key presser must outlive the runner, as both may be called here. A pending
// press is cancelled because its callback holds this.
PlaylistRunner::~PlaylistRunner() {
    process_.setEvents(nullptr);
    cancelKeyPress();
}

// Stops at the first image that fails, so success means one path for each input, in input order;
// imagePrepared relies on that order.
PreparedImage prepareImages(const std::vector<std::string>& imagePaths) {
    std::vector<std::string> ready;
    for (const std::string& path : imagePaths) {
        Result<std::string> one = sources::playablePath(path);
        if (!one) return one.failure();
        ready.push_back(std::move(one).value());
    }
    return ready;
}

void PlaylistRunner::setBanner(Banner banner) {
    if (banner == banner_) return;
    banner_ = std::move(banner);
    observer_.bannerChanged(banner_);
}

void PlaylistRunner::hideBanner() {
    Banner hidden = banner_;
    hidden.visible = false;
    setBanner(std::move(hidden));
}

void PlaylistRunner::start() {
    // The entry being prepared starts by itself.
    if (state_ == RunnerState::Preparing && !single_) return;
    // Run takes the place of the pause's expiry; leaving the pause timer on would run the
    // list on once more when it expires.
    timers_.pause.setEnabled(false);
    if (single_) {
        // After one program, Run plays the list.
        if (state_ == RunnerState::Playing) endPlay();
        finish();
    }
    run();
}

void PlaylistRunner::timerFired(RunnerTimerId timer) {
    switch (timer) {
        case RunnerTimerId::PlayTime: endEntry(); return;
        case RunnerTimerId::Banner: {
            Banner moved = banner_;
            ++moved.step;
            setBanner(std::move(moved));
            return;
        }
        case RunnerTimerId::Keys: pressKey(); return;
        case RunnerTimerId::Pause:
            timers_.pause.setEnabled(false);
            observer_.pauseOver();
            run();
            return;
        case RunnerTimerId::NextDisk: nextDisk(); return;
    }
}

void PlaylistRunner::next() {
    if (state_ == RunnerState::Idle) return;
    if (state_ == RunnerState::Playing) cutEntry();
    ++ticket_;  // an image still being prepared is not played
    timers_.pause.setEnabled(false);
    run();
}

// While entry 5 plays in an unshuffled round, currentEntry_ is 5, which as a position means entry
// 6; taking 2 off gives position 3, entry 4. On the first entry the result is 0, so it starts
// over. In a shuffled round nextPlace_ has likewise moved past the entry in hand. cutEntry comes
// first because it reports currentEntry_.
void PlaylistRunner::previous() {
    if (state_ == RunnerState::Idle) return;
    if (state_ == RunnerState::Playing) cutEntry();
    ++ticket_;
    timers_.pause.setEnabled(false);
    // Back over the entry started last to the one before it.
    if (roundShuffled_) nextPlace_ = nextPlace_ >= 2 ? nextPlace_ - 2 : 0;
    else currentEntry_ = currentEntry_ >= 2 ? currentEntry_ - 2 : 0;
    run();
}

void PlaylistRunner::playOne(PlaylistEntry entry) {
    if (emulatorPath.empty()) return;
    if (state_ == RunnerState::Playing) cutEntry();
    ++ticket_;
    timers_.pause.setEnabled(false);
    single_ = Playlist{std::move(entry)};
    // A round of its own, never shuffled or repeated.
    beginRound(1, 0);
    // playEntry(0) is called without nextInRound, so nextPlace_ is still 0. Left shuffled, the
    // round would hand out the same entry again after the pause; unshuffled, currentEntry_ is then
    // 1 and the round is over.
    roundShuffled_ = false;
    playEntry(0);
}

void PlaylistRunner::stop() {
    if (state_ == RunnerState::Idle) return;
    // Read before finish sets currentEntry_ to 0; the observer gets 0 when no entry was playing.
    const int number = state_ == RunnerState::Playing ? currentEntry_ : 0;
    if (number != 0) endPlay();
    finish();
    endList();
    observer_.listStopped(number);
}

// Acts once for a session: sessionLive_ is set by a successful start and cleared here, so a
// further call does nothing.
void PlaylistRunner::endList() {
    if (!sessionLive_) return;
    sessionLive_ = false;
    process_.endSession();
}

// disk_ counts from 0, the note's disk from 1. With three disks the first call inserts index 1,
// the second inserts index 2 and turns the timer off, and a third inserts nothing and sends a note
// with the reason.
void PlaylistRunner::nextDisk() {
    EmulatorNote note;
    note.kind = EmulatorNote::Kind::DiskNotInserted;
    note.entry = state_ == RunnerState::Playing ? currentEntry_ : 0;
    note.disks = static_cast<int>(command_.disks.size());
    note.disk = static_cast<int>(disk_) + 1;
    if (state_ != RunnerState::Playing) {
        note.text = "no entry plays";
    } else if (command_.disks.size() < 2) {
        note.text = "the entry has one disk";
    } else if (disk_ + 1 >= command_.disks.size()) {
        note.text = "the last disk is in";
    } else {
        ++disk_;
        // The timed change stops at the last disk.
        if (disk_ + 1 >= command_.disks.size()) timers_.nextDisk.setEnabled(false);
        process_.insertDisk(disk_);
        return;
    }
    timers_.nextDisk.setEnabled(false);
    observer_.emulatorNote(note);
}

void PlaylistRunner::emulatorGone(std::string_view why) {
    // Between entries nothing plays; the next start starts a new emulator.
    if (state_ != RunnerState::Playing) return;
    const int number = currentEntry_;
    endPlay();
    state_ = RunnerState::Pause;
    timers_.pause.setEnabled(true);
    observer_.entryEndedEarly(number, why);
}

void PlaylistRunner::emulatorFellBack(std::string_view why) {
    observer_.emulatorFellBack(why);
    if (state_ != RunnerState::Playing) return;
    // The entry playing gets an emulator of its own now; its play time goes on.
    process_.setProgram(emulatorPath, command_);
    std::string whyNot;
    const bool started = process_.start(whyNot);
    observer_.entryStarted(currentEntry_, emulatorPath, command_);
    if (!started) observer_.entryStartFailed(currentEntry_, whyNot);
}

void PlaylistRunner::emulatorNote(const EmulatorNote& note) { observer_.emulatorNote(note); }

void PlaylistRunner::startFrom(int number) {
    if (playlist_.empty() || emulatorPath.empty()) return;
    if (number < 1 || static_cast<std::size_t>(number) > playlist_.size()) return;
    if (state_ == RunnerState::Playing) cutEntry();
    ++ticket_;
    timers_.pause.setEnabled(false);
    single_.reset();
    beginRound(1, static_cast<std::size_t>(number - 1));
    // Taken through nextInRound so that a shuffled round moves nextPlace_ past this entry. There
    // is a position to take, as number was checked against the list.
    playEntry(*nextInRound());
}

std::optional<std::uint32_t> PlaylistRunner::secondsLeft() const {
    if (state_ != RunnerState::Playing || !timers_.playTime.enabled()) return std::nullopt;
    const auto left = timers_.playTime.remaining();
    if (!left) return std::nullopt;
    // Rounded up: 1500 ms left gives 2, 2000 ms gives 2, and 1 ms still gives 1.
    return *left / 1000 + (*left % 1000 != 0 ? 1 : 0);
}

// first is a zero-based position and must be below entries().size(), since the shuffled branch has
// to find it in order_. currentEntry_ is read before it is overwritten; entries().size() then
// stands for no last entry, as it equals no position.
void PlaylistRunner::beginRound(int round, std::optional<std::size_t> first) {
    const std::size_t lastPlayed = currentEntry_ > 0 ? static_cast<std::size_t>(currentEntry_ - 1) : entries().size();
    round_ = round;
    // The count is carried over from round to round, so run can notice a list in which nothing
    // starts.
    if (round == 1) failuresInARow_ = 0;
    roundShuffled_ = shuffle;
    if (!roundShuffled_) {
        currentEntry_ = static_cast<int>(first.value_or(0));
        return;
    }
    const std::vector<std::size_t> previous = round > 1 ? std::move(order_) : std::vector<std::size_t>{};
    order_.resize(entries().size());
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    // A Fisher-Yates shuffle from the last place down: with i = 3, place 2 is swapped with a
    // random place from 0 to 2, itself included.
    for (std::size_t i = order_.size(); i > 1; --i) std::swap(order_[i - 1], order_[random() % i]);
    if (first) {
        std::swap(order_[0], *std::find(order_.begin(), order_.end(), *first));
    } else if (order_.size() > 1 && order_[0] == lastPlayed) {
        // A new round does not begin with the entry that has just ended the last one.
        std::swap(order_[0], order_.back());
    }
    // After {0, 1, 2}, a shuffle that comes out the same becomes {0, 2, 1}. With two entries,
    // after {0, 1} a shuffled {1, 0} is turned into {0, 1} by the rule above and back into {1, 0}
    // here.
    if (!first && order_ == previous && order_.size() > 1) {
        // Each round another order: past the first place when there are three or more, so
        // the rule above still holds; two entries can only change places.
        std::swap(order_[order_.size() > 2 ? 1 : 0], order_.back());
    }
    nextPlace_ = 0;
}

// In a shuffled round a call uses up a place. Unshuffled it changes nothing: the position moves on
// when playEntry sets currentEntry_, so two calls in a row give the same answer.
std::optional<std::size_t> PlaylistRunner::nextInRound() {
    if (!roundShuffled_) {
        if (static_cast<std::size_t>(currentEntry_) < entries().size()) return static_cast<std::size_t>(currentEntry_);
        return std::nullopt;
    }
    // Entries removed since the round began are passed over.
    while (nextPlace_ < order_.size()) {
        const std::size_t position = order_[nextPlace_++];
        if (position < entries().size()) return position;
    }
    return std::nullopt;
}

// Leaves the emulator process and its session alone: endPlay must come first when an entry plays,
// and endList follows when the list is over. start leaves endList out, as it goes straight on to
// run.
void PlaylistRunner::finish() {
    cancelKeyPress();
    state_ = RunnerState::Idle;
    ++ticket_;  // an image still being prepared is not played
    single_.reset();
    currentEntry_ = 0;
    round_ = 0;
    timers_.playTime.setEnabled(false);
    timers_.pause.setEnabled(false);
    timers_.keyPress.setEnabled(false);
    timers_.nextDisk.setEnabled(false);
    // Idle means no timer runs and nothing is playing, also after a bad number left
    // the banner up.
    timers_.banner.setEnabled(false);
    hideBanner();
}

void PlaylistRunner::run() {
    if (entries().empty() || emulatorPath.empty()) return;
    if (state_ == RunnerState::Idle) beginRound(1, std::nullopt);
    auto position = nextInRound();
    if (!position && repeat && !single_) {
        // With three entries, three failures in a row stop the repeat; a list in which nothing
        // starts would otherwise go round without end.
        if (failuresInARow_ >= entries().size()) {
            const int round = round_;
            finish();
            endList();
            observer_.repeatStopped(round);
            observer_.listDone();
            return;
        }
        beginRound(round_ + 1, std::nullopt);
        observer_.roundStarted(round_);
        position = nextInRound();
    }
    if (!position) {
        finish();
        endList();
        observer_.listDone();
        return;
    }
    playEntry(*position);
}

void PlaylistRunner::playEntry(std::size_t position) {
    // A press still under way was for the entry before.
    cancelKeyPress();
    currentEntry_ = static_cast<int>(position) + 1;
    PlaylistEntry entry = entries()[position];
    if (!preparer_) {
        startEntry(std::move(entry));
        return;
    }
    state_ = RunnerState::Preparing;
    const std::uint64_t ticket = ++ticket_;
    const EmulatorCommand command = buildEmulatorCommand(entry, programFolder_);
    std::vector<std::string> images{command.imagePath};
    if (!command.disks.empty()) images.assign(command.disks.begin(), command.disks.end());
    preparing_ = std::move(entry);
    // An answer given at once is handled here; without one the runner stays in Preparing until
    // imagePrepared is called with this ticket. state_ and preparing_ are set beforehand because
    // imagePrepared uses both.
    if (auto ready = preparer_->prepare(ticket, images)) imagePrepared(ticket, std::move(*ready));
}

void PlaylistRunner::imagePrepared(std::uint64_t ticket, PreparedImage image) {
    if (ticket != ticket_ || state_ != RunnerState::Preparing) return;
    if (!image) {
        skipUnplayable(image.failure());
        return;
    }
    PlaylistEntry entry = std::move(preparing_);
    std::vector<std::string> disks = std::move(image).value();
    if (disks.empty()) disks.push_back(entry.d64);
    entry.d64 = disks.front();
    // Of three prepared paths the first has gone to d64 and the other two go here, replacing the
    // stored ones in this copy of the entry, not in the playlist.
    if (!entry.moreDisks.empty()) entry.moreDisks.assign(disks.begin() + 1, disks.end());
    startEntry(std::move(entry));
}

void PlaylistRunner::skipUnplayable(const Failure& why) {
    ++failuresInARow_;
    state_ = RunnerState::Pause;
    timers_.pause.setEnabled(true);
    observer_.imageUnplayable(currentEntry_, why);
}

void PlaylistRunner::startEntry(PlaylistEntry entry) {
    const int number = currentEntry_;
    Banner shown = banner_;
    shown.step = 0;
    shown.visible = true;
    setBanner(shown);

    // Stays Halted if the program ID or the play time is refused: no timer has been started then,
    // so the list waits for a call from outside instead of moving on.
    state_ = RunnerState::Halted;
    if (!parseIntegerText(entry.programId)) {
        ++failuresInARow_;
        observer_.notAnInteger(number, entry.programId);
        return;
    }
    EmulatorCommand command = buildEmulatorCommand(entry, programFolder_, splitEmulatorOptions(emulatorOptions));
    command.entry = number;

    const auto playtime = parseIntegerText(entry.playtime);
    if (!playtime) {
        ++failuresInARow_;
        observer_.notAnInteger(number, entry.playtime);
        return;
    }
    if (!secondsOfText(entry.playtime)) {
        ++failuresInARow_;
        observer_.playTimeOutOfRange(number, entry.playtime);
        return;
    }
    state_ = RunnerState::Playing;
    timers_.playTime.setInterval(secondsToInterval(*playtime));
    // A banner step lasts one kBannerTravel-th of the play time, so that many steps take about as
    // long as the entry.
    timers_.banner.setInterval(timers_.playTime.interval() / kBannerTravel);

    shown.caption = "PLAYING: " + entry.programName.substr(0, kBannerNameLength);
    setBanner(std::move(shown));

    process_.setProgram(emulatorPath, command);
    command_ = command;
    disk_ = 0;
    timers_.playTime.setEnabled(true);
    timers_.banner.setEnabled(true);
    if (command.disks.size() > 1) {
        if (const auto seconds = secondsOfText(entry.nextDiskAfter)) {
            timers_.nextDisk.setInterval(secondsToInterval(*seconds));
            timers_.nextDisk.setEnabled(true);
        }
    }

    // The interval is read just for a key that presses something, so with "NO" its text does not
    // matter.
    if (keyFieldPressesKeys(entry.key)) {
        const auto keyInterval = parseIntegerText(entry.keyInterval);
        if (!keyInterval) {
            ++failuresInARow_;
            observer_.notAnInteger(number, entry.keyInterval);
            return;
        }
        timers_.keyPress.setInterval(secondsToInterval(*keyInterval));
        timers_.keyPress.setEnabled(true);
    }

    observer_.playingChanged(true);
    std::string whyNot;
    const bool started = process_.start(whyNot);
    // A failed start leaves the state Playing with the timers on, so the list moves on when the
    // play time is over.
    failuresInARow_ = started ? 0 : failuresInARow_ + 1;
    if (started) sessionLive_ = true;
    observer_.entryStarted(number, emulatorPath, command);
    if (!started) observer_.entryStartFailed(number, whyNot);
}

// Stops what belongs to the entry but leaves state_ and currentEntry_ as they are: callers still
// report the number and see to the next state themselves.
void PlaylistRunner::endPlay() {
    timers_.banner.setEnabled(false);
    timers_.keyPress.setEnabled(false);
    timers_.playTime.setEnabled(false);
    timers_.nextDisk.setEnabled(false);
    cancelKeyPress();
    hideBanner();
    observer_.playingChanged(false);
    process_.stop();
}

void PlaylistRunner::cutEntry() {
    endPlay();
    observer_.entrySkipped(currentEntry_);
}

void PlaylistRunner::endEntry() {
    endPlay();
    state_ = RunnerState::Pause;
    timers_.pause.setEnabled(true);
    observer_.entryEnded(currentEntry_);
}

void PlaylistRunner::pressKey() {
    // The row is read now: it may have been moved since the entry started.
    if (currentEntry_ < 1 || static_cast<std::size_t>(currentEntry_) > entries().size()) return;
    const std::string& keyField = entries()[static_cast<std::size_t>(currentEntry_ - 1)].key;
    const std::string keys = keysForKeyField(keyField);
    if (keys.empty()) return;
    // A press that takes longer than the key interval is not queued behind.
    if (keyPressPending_) return;
    const int number = currentEntry_;
    // Set before the call, so that a callback run inside pressKeys would not have its reset
    // overwritten. The callback holds its own number and keys, as the row may change before it
    // runs.
    keyPressPending_ = true;
    keys_.pressKeys({kTitleText, process_.processId(), std::string(fileNamePart(emulatorPath)), keyField}, keys,
                    [this, number, keys](KeyPressResult result) {
                        keyPressPending_ = false;
                        observer_.keysPressed(number, keys, result);
                    });
}

void PlaylistRunner::cancelKeyPress() {
    if (!keyPressPending_) return;
    keyPressPending_ = false;
    keys_.cancel();
}

// Gives, for example, "PLAYING 2/5: NAME 3:07"; empty unless an entry plays and its number lies
// within the given list.
std::string nowPlayingText(const PlaylistRunner& runner, const Playlist& playlist) {
    const int number = runner.currentEntry();
    if (runner.state() != RunnerState::Playing || number < 1 || static_cast<std::size_t>(number) > playlist.size()) {
        return {};
    }
    std::string text = "PLAYING " + std::to_string(number) + "/" + std::to_string(playlist.size()) + ": " +
                       playlist[static_cast<std::size_t>(number - 1)].programName;
    if (const auto left = runner.secondsLeft()) text += " " + minutesAndSeconds(*left);
    return text;
}

// The runner's constructor takes the timers, so they are made first and their callbacks hold the
// optional, looking into it when they fire. It must hold a runner by then and stay in place as
// long as the timers can fire. The calls stand in the order of RunnerTimers' members.
RunnerTimers addRunnerTimers(TimerSchedule& schedule, std::optional<PlaylistRunner>& runner) {
    const auto fire = [&runner](RunnerTimerId which) { return [&runner, which] { runner->timerFired(which); }; };
    return {schedule.addTimer(fire(RunnerTimerId::PlayTime)), schedule.addTimer(fire(RunnerTimerId::Banner)),
            schedule.addTimer(fire(RunnerTimerId::Keys)), schedule.addTimer(fire(RunnerTimerId::Pause)),
            schedule.addTimer(fire(RunnerTimerId::NextDisk))};
}

// 187 seconds give "3:07"; there are no hours, so 3600 gives "60:00".
std::string minutesAndSeconds(std::uint32_t seconds) {
    const std::uint32_t rest = seconds % 60;
    return std::to_string(seconds / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

}  // namespace quillmar::playlist
