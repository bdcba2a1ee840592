// The playlist runner: for each entry in turn it starts the emulator on the entry's image
// with its program autostarting, slides the now-playing banner, presses the entry's key at
// its interval, and when the play time is over stops the emulator, pauses five seconds and
// goes on with the next entry, until the list is done.
//
// A state machine over four timers (DemoTimer: play time, SlideTimer: one banner step,
// ClickTimer: one key press, WaitTimer: the pause) and the Run button; the process, the key
// sender and the timers sit behind small interfaces so the host supplies them (the desktop
// program with its toolkit, quillmar-tool with its own loop, the tests with fakes). All
// calls come from one thread.
//
// Every entry is read afresh from the playlist by its position, never copied: reordering
// the list while an entry plays changes what later key presses and the next Run read.
//
// Where the runner differs from the plain reading of its rules, to keep it sound:
//  - Run pressed during the pause cancels the pause, so its expiry does not run the list
//    on a second time (which skipped an entry while its predecessor kept playing);
//  - reaching the end of the list stops every timer and hides the banner;
//  - negative seconds give a timer that never fires, too many seconds the longest
//    interval (see secondsToInterval), so no product wraps to a short time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/playlist/emulator_command.h"
#include "core/playlist/playlist_entry.h"
#include "core/playlist/runner_timer.h"

namespace quillmar::playlist {

// The emulator process. While the emulator started last is still running (tracked), new
// settings are dropped, as the process runner does.
class EmulatorProcess {
public:
    virtual ~EmulatorProcess() = default;
    virtual void setProgram(const std::string& appName, const EmulatorCommand& command) = 0;
    // A program that cannot be started reports nothing.
    virtual void start() = 0;
    // Ends the running emulator, if any.
    virtual void stop() = 0;
    // The running emulator's process id, if one runs.
    virtual std::optional<std::int64_t> processId() const = 0;
};

// The keystroke sender: brings the first window whose title contains `titleText` (or else
// the window of `targetPid`) to the front and types `keys`.
class KeyPresser {
public:
    virtual ~KeyPresser() = default;
    virtual void pressKeys(std::string_view titleText, std::string_view keys,
                           std::optional<std::int64_t> targetPid) = 0;
};

// The main window's six playlist buttons, as a set.
enum RunnerButton : unsigned {
    kAddBtn = 1u << 0,
    kRemBtn = 1u << 1,
    kEditBtn = 1u << 2,
    kLoadListBtn = 1u << 3,
    kRunBtn = 1u << 4,
    kSaveListBtn = 1u << 5,
    kAllRunnerButtons = (1u << 6) - 1,
};

// The now-playing banner.
struct Slider {
    bool visible = false;
    int left = 0;
    std::string caption = "PLAYING:";
    friend bool operator==(const Slider&, const Slider&) = default;
};

// What the host shows. Every method has a default that ignores it.
class RunnerObserver {
public:
    virtual ~RunnerObserver() = default;
    virtual void setButtonsEnabled(unsigned /*buttons*/, bool /*enabled*/) {}
    virtual void sliderChanged(const Slider& /*slider*/) {}
    // A number that is no integer; the host shows notAnIntegerMessage(text) in its error box.
    virtual void notAnInteger(std::string_view /*text*/) {}
    virtual void entryStarted(int /*number*/, const std::string& /*appName*/, const EmulatorCommand& /*command*/) {}
    virtual void keysPressed(int /*number*/, std::string_view /*keys*/) {}
    virtual void entryEnded(int /*number*/) {}
    virtual void listDone() {}
};

struct RunnerTimers {
    RunnerTimer& demo;   // DemoTimer: the play time
    RunnerTimer& slide;  // SlideTimer: one banner step
    RunnerTimer& click;  // ClickTimer: one key press
    RunnerTimer& wait;   // WaitTimer: the pause between entries
};

class PlaylistRunner {
public:
    static constexpr std::uint32_t kPauseInterval = 5000;  // ms between two entries
    static constexpr int kSliderStartLeft = 7;
    static constexpr std::size_t kSliderNameLength = 15;
    static constexpr std::string_view kTitleText = "VICE:";

    // `playlist` is read by position whenever an entry starts or a key is pressed, and must
    // outlive the runner. Relative image paths are taken from `programFolder`.
    PlaylistRunner(const Playlist& playlist, RunnerTimers timers, EmulatorProcess& process, KeyPresser& keys,
                   RunnerObserver& observer, std::string programFolder, PathStyle style = kHostPathStyle);

    // The emulator executable (the main window's emulator path); empty: Run does nothing.
    std::string emulatorPath;

    // The Run button.
    void RunBtnClick();
    void DemoTimerTimer();
    void SlideTimerTimer();
    void ClickTimerTimer();
    void WaitTimerTimer();

    // 1-based number of the entry playing or started last; 0 when idle.
    int CurrentEntry() const { return currentEntry_; }
    const Slider& slider() const { return slider_; }

private:
    void run();
    void setSlider(Slider slider);
    void hideSlider();

    const Playlist& playlist_;
    RunnerTimers timers_;
    EmulatorProcess& process_;
    KeyPresser& keys_;
    RunnerObserver& observer_;
    std::string programFolder_;
    PathStyle style_;
    int currentEntry_ = 0;
    Slider slider_;
};

}  // namespace quillmar::playlist
