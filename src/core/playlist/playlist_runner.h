// The playlist runner: for each entry in turn it starts the emulator on the entry's image
// with its program autostarting, slides the now-playing banner, presses the entry's key at
// its interval, and when the play time is over stops the emulator, pauses five seconds and
// goes on with the next entry, until the list is done.
//
// A state machine over four timers (play time, banner step, key press, pause) and the Run
// button; the process, the key sender and the timers sit behind small interfaces so the
// host supplies them (the desktop program with its toolkit, quillmar-tool with its own
// loop, the tests with fakes). What the host shows (buttons, the banner's place on screen)
// is the host's. All calls come from one thread.
//
// Every entry is read afresh from the playlist by its position, never copied: reordering
// the list while an entry plays changes what later key presses and the next Run read.
//
// Before an entry's emulator starts, its image goes to the host's ImagePreparer, which
// checks it and unpacks an archive's image (now or later); an image that cannot be played
// skips the entry, and the list goes on after the pause.
//
// Beyond Run, the host can steer: next() ends the current entry at once and goes on without
// the pause, previous() goes back to the entry before it, stop() ends the emulator and the
// list, startFrom(n) plays the list from entry n, playOne(entry) plays one program that is
// not in the list (the list is left as it is) and then returns to idle.
// With `shuffle` a round plays every entry once in a random order, each round in another
// order than the round before; with `repeat` a new round begins after the last entry, unless a whole round's worth of entries in a row failed to
// start the emulator (then the list stops and says so, rather than going round for ever).
//
// The emulator may be one for the whole list (see EmulatorProcess): the runner then tells it
// when the list is over (endSession), and it reports back later through EmulatorEvents: an
// emulator gone while an entry plays ends that entry early (the pause follows, then the next
// entry, for which the emulator starts anew); one that fell back to a new emulator per entry
// gets started again for the entry playing. An entry of several disks gets the next one on
// nextDisk() and, with its nextDiskAfter, every so many seconds on the disk timer.
//
// Where the runner differs from the plain reading of its rules, to keep it sound:
//  - keys go only to a window the key sender identified; a skipped press is reported;
//  - a key press still under way when the next is due passes that one over, and one under
//    way when its entry ends is cancelled;
//  - Run pressed during the pause cancels the pause, so its expiry does not run the list
//    on a second time (which skipped an entry while its predecessor kept playing);
//  - reaching the end of the list stops every timer and hides the banner;
//  - a play time outside whole seconds from 1 to kMaxSeconds is refused like one that is
//    no integer, so no entry plays for ever; a key interval of 0 or less never presses, too
//    many seconds give the longest interval (see secondsToInterval), so no product wraps.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/failure.h"
#include "core/playlist/emulator_command.h"
#include "core/playlist/playlist_entry.h"
#include "core/playlist/runner_timer.h"

namespace quillmar::playlist {

// What the emulator reports after the call that caused it, for event lines and the window.
struct EmulatorNote {
    enum class Kind {
        SessionStarted,   // one emulator for the list; `text`: its command, for people to read
        Autostarted,      // `text`: the autostart argument
        AutostartFailed,  // `text`: why
        Reset,            // the entry's end: the machine reset to its start screen
        ScreenSaved,      // `path`: the entry's picture; `text`: its name in the picture cache
        ScreenFailed,     // `text`: why
        DiskInserted,     // disk `disk` of `disks` (1-based), `path`
        DiskNotInserted,  // disk `disk` of `disks`; `text`: why
    };
    Kind kind = Kind::Reset;
    int entry = 0;  // the entry's number as its command carried it
    std::string text;
    std::string path;
    int disk = 0;
    int disks = 0;
};

// What an emulator reports later, on the runner's thread.
class EmulatorEvents {
public:
    virtual ~EmulatorEvents() = default;
    // It went away (closed, crashed, its monitor silent); the next start starts a new one.
    virtual void emulatorGone(std::string_view why) = 0;
    // It did not answer its monitor: from now on a new emulator per entry.
    virtual void emulatorFellBack(std::string_view why) = 0;
    virtual void emulatorNote(const EmulatorNote& note) = 0;
};

// The emulator process: setProgram names what the next start() runs. One for the whole list
// keeps running between entries: stop() ends the entry (its machine reset) and endSession()
// the emulator.
class EmulatorProcess {
public:
    virtual ~EmulatorProcess() = default;
    virtual void setProgram(const std::string& appName, const EmulatorCommand& command) = 0;
    // False, with the reason, when the emulator could not be started.
    virtual bool start(std::string& whyNot) = 0;
    // Ends the running emulator's entry, and the emulator unless it plays the whole list.
    virtual void stop() = 0;
    // The running emulator's process id, if one runs.
    virtual std::optional<std::int64_t> processId() const = 0;
    // Where it reports later; the runner sets itself, and none before it goes.
    virtual void setEvents(EmulatorEvents* /*events*/) {}
    // The list is over: an emulator kept for it ends now.
    virtual void endSession() {}
    // Puts disk `index` (0-based, of the command's disks) into drive 8 while the entry plays;
    // the answer is a DiskInserted or DiskNotInserted note.
    virtual void insertDisk(std::size_t /*index*/) {}
};

// Where the keys of an entry go: the main window of the running emulator (`pid`, its
// program `programName`), else the first window whose title holds `titleText`.
// `keyField` is the entry's Key field the keys stand for, for an emulator that presses
// some of them its own way (a joystick through its monitor).
struct KeyTarget {
    std::string_view titleText;
    std::optional<std::int64_t> pid;
    std::string programName;
    std::string keyField{};
};

// What came of one key press: pressed, or skipped and why; `note` says what was done on
// the way (a dialog closed) or why the press was skipped.
// `fed` when the keys went into the C64's keyboard buffer instead of its window (`note`
// says why); `pressedAs` names what was pressed when it was no key (a joystick's fire).
struct KeyPressResult {
    bool pressed = true;
    std::string note;
    std::string detail{};  // why the window system could not be reached, when it could not
    bool fed = false;
    std::string pressedAs{};
};

// The keystroke sender: types `keys` into the target window, and only there. A press takes
// a while (the window is looked for, given the focus, each key held), so it answers through
// `done`: before pressKeys returns, or later on the runner's thread, once.
class KeyPresser {
public:
    using Done = std::function<void(KeyPressResult result)>;
    virtual ~KeyPresser() = default;
    virtual void pressKeys(const KeyTarget& target, std::string_view keys, Done done) = 0;
    // The entry the press under way was for has ended: it stops at its next step, keys
    // released, and its `done` is never called.
    virtual void cancel() {}
};

// The files the emulator gets for an entry's images (its first, then its further disks), or
// why there are none.
using PreparedImage = Result<std::vector<std::string>>;

// Makes an entry's images ready before its emulator starts: checks that each can be read,
// unpacks an archive's image.
class ImagePreparer {
public:
    virtual ~ImagePreparer() = default;
    // The paths are absolute, the first one the entry's image. The answer now, or none: it
    // comes later through PlaylistRunner::imagePrepared with the same `ticket`.
    virtual std::optional<PreparedImage> prepare(std::uint64_t ticket, const std::vector<std::string>& imagePaths) = 0;
};

// Each path as sources::playablePath makes it ready, the first failure ending it: what an
// ImagePreparer does, now or on a worker.
PreparedImage prepareImages(const std::vector<std::string>& imagePaths);

// The now-playing banner: the entry's caption, moved one step per banner timer tick.
struct Banner {
    bool visible = false;
    int step = 0;  // steps moved since the entry started
    std::string caption = "PLAYING:";
    friend bool operator==(const Banner&, const Banner&) = default;
};

// What the host shows. Every method has a default that ignores it.
class RunnerObserver {
public:
    virtual ~RunnerObserver() = default;
    // An entry's emulator is being started (true) or its play time is over (false): the host
    // locks its playlist controls meanwhile.
    virtual void playingChanged(bool /*playing*/) {}
    // The pause after an entry is over: Run may go on.
    virtual void pauseOver() {}
    virtual void bannerChanged(const Banner& /*banner*/) {}
    // Entry `number` holds a number that is no integer; the host shows its message for
    // `text` in its error box.
    virtual void notAnInteger(int /*number*/, std::string_view /*text*/) {}
    // Entry `number`'s play time is an integer outside 1 to kMaxSeconds; the entry is halted
    // as after notAnInteger, and the host says so for `text`.
    virtual void playTimeOutOfRange(int /*number*/, std::string_view /*text*/) {}
    // Entry `number`'s image cannot be played (missing, unreadable, a bad archive): the
    // entry is skipped without starting the emulator; the pause follows.
    virtual void imageUnplayable(int /*number*/, const Failure& /*why*/) {}
    virtual void entryStarted(int /*number*/, const std::string& /*appName*/, const EmulatorCommand& /*command*/) {}
    virtual void entryStartFailed(int /*number*/, std::string_view /*why*/) {}
    virtual void keysPressed(int /*number*/, std::string_view /*keys*/, const KeyPressResult& /*result*/) {}
    virtual void entryEnded(int /*number*/) {}
    // next() or startFrom() ended entry `number` before its play time was over.
    virtual void entrySkipped(int /*number*/) {}
    // With repeat, the list begins round `round` (2, 3, ...) after its last entry.
    virtual void roundStarted(int /*round*/) {}
    // With repeat, a whole round's worth of entries in a row failed to start the emulator:
    // the list ends after round `round` (listDone follows).
    virtual void repeatStopped(int /*round*/) {}
    virtual void listDone() {}
    // stop() ended the list; `number` is the entry it ended while that played, else 0.
    virtual void listStopped(int /*number*/) {}
    // The emulator went away while entry `number` played: it ended early, the pause follows.
    virtual void entryEndedEarly(int /*number*/, std::string_view /*why*/) {}
    // The emulator did not answer its monitor: a new one per entry from now on.
    virtual void emulatorFellBack(std::string_view /*why*/) {}
    virtual void emulatorNote(const EmulatorNote& /*note*/) {}
};

enum class RunnerState {
    Idle,     // nothing runs; Run begins the list
    Preparing,  // an entry's image is being made ready; nothing runs yet
    Playing,  // an entry's play time runs (with or without its emulator)
    Halted,   // a bad number stopped Run with the banner up; Run goes on with the next entry
    Pause,    // between two entries
};

// The runner's four timers.
enum class RunnerTimerId {
    PlayTime,  // the play time of the current entry; its expiry ends the entry
    Banner,    // one banner step
    Keys,      // one key press
    Pause,     // the pause between two entries
    NextDisk,  // the timed change to the entry's next disk
};

struct RunnerTimers {
    RunnerTimer& playTime;
    RunnerTimer& banner;
    RunnerTimer& keyPress;
    RunnerTimer& pause;
    RunnerTimer& nextDisk;
};

class PlaylistRunner : public EmulatorEvents {
public:
    static constexpr std::uint32_t kPauseInterval = 5000;  // ms between two entries
    static constexpr std::size_t kBannerNameLength = 15;
    static constexpr std::string_view kTitleText = "VICE:";

    // `playlist` is read by position whenever an entry starts or a key is pressed, and must
    // outlive the runner. Relative image paths are taken from `programFolder`.
    PlaylistRunner(const Playlist& playlist, RunnerTimers timers, EmulatorProcess& process, KeyPresser& keys,
                   RunnerObserver& observer, std::string programFolder);
    ~PlaylistRunner() override;
    PlaylistRunner(const PlaylistRunner&) = delete;
    PlaylistRunner& operator=(const PlaylistRunner&) = delete;

    // The emulator executable; empty: Run does nothing.
    std::string emulatorPath;
    // Extra emulator arguments, split by splitEmulatorOptions, before the autostart argument.
    std::string emulatorOptions;

    // Plays the entries in a random order, each once per round; read when a round begins.
    bool shuffle = false;
    // Begins a new round after the last entry.
    bool repeat = false;
    // 32 random bits per call, for the shuffle; started from the system's random device by default.
    std::function<std::uint32_t()> random;

    // Checks and unpacks each entry's image before it starts; none: the path as it is.
    // Must outlive the runner.
    void setImagePreparer(ImagePreparer* preparer) { preparer_ = preparer; }
    // The answer to a prepare() that gave none at once; an answer for an entry left since
    // (next, stop, another start) is dropped.
    void imagePrepared(std::uint64_t ticket, PreparedImage image);

    // The Run button: the next entry, or the end of the list.
    void start();
    void timerFired(RunnerTimerId timer);
    // Ends the playing entry at once and starts the next, without the pause; in the pause
    // or after a bad number it goes on at once. Idle: nothing.
    void next();
    // Ends the playing entry and starts the one before it in the round (the first entry
    // again at the start of a round); in the pause, the one before the entry that ended.
    // Idle: nothing.
    void previous();
    // Ends the playing entry's emulator and the list: back to idle.
    void stop();
    // Ends what plays and plays `entry` alone, as a list of one; the playlist is not touched.
    // Without an emulator: nothing.
    void playOne(PlaylistEntry entry);
    // Plays the list from entry `number` (1-based), ending the playing entry first; a new
    // round that begins with that entry. Out of range, or with nothing to play: nothing.
    void startFrom(int number);
    // The playing entry's next disk into drive 8; said as a DiskNotInserted note when the
    // entry has no next disk or none plays.
    void nextDisk();

    // What the emulator reports (EmulatorEvents).
    void emulatorGone(std::string_view why) override;
    void emulatorFellBack(std::string_view why) override;
    void emulatorNote(const EmulatorNote& note) override;

    RunnerState state() const { return state_; }
    // 1-based number of the entry playing or started last; 0 when idle.
    int currentEntry() const { return currentEntry_; }
    int entryCount() const { return static_cast<int>(entries().size()); }
    // What is being played: the host's playlist, or the one program of playOne.
    const Playlist& entries() const { return single_ ? *single_ : playlist_; }
    bool playingOne() const { return single_.has_value(); }
    // 1-based round of the list being played; 0 when idle.
    int round() const { return round_; }
    // Whole seconds (rounded up) until the playing entry's play time is over; none when no
    // entry plays or its play time never ends.
    std::optional<std::uint32_t> secondsLeft() const;
    const Banner& banner() const { return banner_; }

private:
    void run();
    void beginRound(int round, std::optional<std::size_t> first);
    std::optional<std::size_t> nextInRound();
    void playEntry(std::size_t position);
    void startEntry(PlaylistEntry entry);
    void skipUnplayable(const Failure& why);
    void endPlay();
    void cutEntry();
    void finish();
    void endEntry();
    void pressKey();
    void cancelKeyPress();
    void setBanner(Banner banner);
    void hideBanner();
    // The list is over by any road.
    void endList();

    const Playlist& playlist_;
    std::optional<Playlist> single_;  // playOne's list of one, until the runner is idle again
    RunnerTimers timers_;
    EmulatorProcess& process_;
    KeyPresser& keys_;
    RunnerObserver& observer_;
    std::string programFolder_;
    RunnerState state_ = RunnerState::Idle;
    int currentEntry_ = 0;
    int round_ = 0;
    // A shuffled round's list positions and the place of the next; a plain round counts on
    // from currentEntry_ and so follows the list as it is now.
    bool roundShuffled_ = false;
    std::vector<std::size_t> order_;
    std::size_t nextPlace_ = 0;
    std::size_t failuresInARow_ = 0;
    Banner banner_;
    bool keyPressPending_ = false;  // pressKeys has not answered yet
    ImagePreparer* preparer_ = nullptr;
    std::uint64_t ticket_ = 0;  // of the entry being prepared; counts up so late answers are known
    PlaylistEntry preparing_;
    EmulatorCommand command_;  // of the entry playing
    std::size_t disk_ = 0;     // of command_.disks in the drive
    bool sessionLive_ = false;  // the emulator was started since the list last ended
};

// The host's status line for the entry playing: "PLAYING 2/7: NAME 0:42", the name as
// stored and the time left as minutes and seconds (left out when the play time never ends);
// empty when no entry plays.
std::string nowPlayingText(const PlaylistRunner& runner, const Playlist& playlist);
// A time left as the now-playing text shows it: "0:42", "12:05".
std::string minutesAndSeconds(std::uint32_t seconds);

// The runner's timers on a schedule, each firing into the runner that `runner` holds
// once it is made (the runner needs its timers before it exists).
RunnerTimers addRunnerTimers(TimerSchedule& schedule, std::optional<PlaylistRunner>& runner);

}  // namespace quillmar::playlist
