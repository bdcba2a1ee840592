/*
 * Plays the list as a chain of timer events rather than a loop. run() sets up one entry and starts
 * the demo and slide timers, plus click when the entry presses keys; DemoTimerTimer takes that
 * down and arms the pause, whose expiry calls run() again. The handlers share currentEntry_ and
 * slider_, and since timers repeat, each one that ends a phase switches its own timer off.
 */
#include "core/playlist/runner.h"

#include <utility>

namespace quillmar::playlist {

PlaylistRunner::PlaylistRunner(const Playlist& playlist, RunnerTimers timers, EmulatorProcess& process,
                               KeyPresser& keys, RunnerObserver& observer, std::string programFolder,
                               PathStyle style)
    : playlist_(playlist),
      timers_(timers),
      process_(process),
      keys_(keys),
      observer_(observer),
      programFolder_(std::move(programFolder)),
      style_(style) {
    // The window's design-time intervals; all but the pause are replaced before each use.
    timers_.demo.setInterval(50000);
    timers_.click.setInterval(10000);
    timers_.wait.setInterval(kPauseInterval);
    timers_.slide.setInterval(1000);
}

void PlaylistRunner::setSlider(Slider slider) {
    // An equal banner is not reported, so hiding a hidden one makes no observer call.
    if (slider == slider_) return;
    slider_ = std::move(slider);
    observer_.sliderChanged(slider_);
}

void PlaylistRunner::hideSlider() {
    Slider hidden = slider_;
    hidden.visible = false;
    setSlider(std::move(hidden));
}

void PlaylistRunner::RunBtnClick() {
    // Run takes the place of the pause's expiry; leaving the pause timer on would run the
    // list on once more when it expires.
    timers_.wait.setEnabled(false);
    run();
}

void PlaylistRunner::WaitTimerTimer() {
    // The timer would otherwise fire again every five seconds while the entry plays.
    timers_.wait.setEnabled(false);
    observer_.setButtonsEnabled(kRunBtn, true);
    run();
}

void PlaylistRunner::run() {
    // Tested before the increment, so a refused Run leaves the position where it was.
    if (playlist_.empty() || emulatorPath.empty()) return;
    ++currentEntry_;
    // With three entries the fourth call makes this 4, which ends the list and resets it to 0; the
    // next Run then starts at entry 1.
    if (currentEntry_ > static_cast<long long>(playlist_.size())) {
        currentEntry_ = 0;
        timers_.demo.setEnabled(false);
        timers_.wait.setEnabled(false);
        timers_.click.setEnabled(false);
        // Idle means no timer runs and nothing is playing, also after a bad number left
        // the banner up.
        timers_.slide.setEnabled(false);
        hideSlider();
        observer_.listDone();
        return;
    }
    const PlaylistEntry entry = playlist_[static_cast<std::size_t>(currentEntry_ - 1)];
    Slider shown = slider_;
    shown.left = kSliderStartLeft;
    shown.visible = true;
    setSlider(shown);

    if (!parseInteger(entry.programId)) {
        observer_.notAnInteger(entry.programId);
        return;
    }
    const EmulatorCommand command = buildEmulatorCommand(entry, programFolder_, style_);

    const auto playtime = parseInteger(entry.playtime);
    if (!playtime) {
        observer_.notAnInteger(entry.playtime);
        return;
    }
    timers_.demo.setInterval(secondsToInterval(*playtime));
    // Spreads kBannerTravel single steps over the play time. The division rounds down, and a
    // result of 0 leaves the banner standing still.
    timers_.slide.setInterval(timers_.demo.interval() / kBannerTravel);

    shown.caption = "PLAYING: " + entry.programName.substr(0, kSliderNameLength);
    setSlider(std::move(shown));

    // The command has to be set before start(), and it only takes effect because DemoTimerTimer
    // has stopped the previous emulator.
    process_.setProgram(emulatorPath, command);
    timers_.demo.setEnabled(true);
    timers_.slide.setEnabled(true);

    if (keyFieldPressesKeys(entry.key)) {
        const auto keyInterval = parseInteger(entry.keyInterval);
        if (!keyInterval) {
            observer_.notAnInteger(entry.keyInterval);
            return;
        }
        timers_.click.setInterval(secondsToInterval(*keyInterval));
        timers_.click.setEnabled(true);
    }

    // Reached only once all the needed numbers have parsed, so a bad one leaves the buttons as
    // they were.
    observer_.setButtonsEnabled(kAllRunnerButtons, false);
    // Taken before start(), so entryStarted names this entry even if that call leads back here and
    // moves currentEntry_.
    const int number = currentEntry_;
    process_.start();
    observer_.entryStarted(number, emulatorPath, command);
}

void PlaylistRunner::DemoTimerTimer() {
    timers_.slide.setEnabled(false);
    timers_.click.setEnabled(false);
    timers_.demo.setEnabled(false);
    hideSlider();
    observer_.setButtonsEnabled(kAllRunnerButtons, true);
    process_.stop();
    timers_.wait.setEnabled(true);
    observer_.entryEnded(currentEntry_);
}

void PlaylistRunner::SlideTimerTimer() {
    Slider moved = slider_;
    ++moved.left;
    setSlider(std::move(moved));
}

void PlaylistRunner::ClickTimerTimer() {
    // The row is read now: it may have been moved since the entry started.
    if (currentEntry_ < 1 || static_cast<std::size_t>(currentEntry_) > playlist_.size()) return;
    const std::string keys = keysForKeyField(playlist_[static_cast<std::size_t>(currentEntry_ - 1)].key);
    if (keys.empty()) return;
    const int number = currentEntry_;
    keys_.pressKeys(kTitleText, keys, process_.processId());
    observer_.keysPressed(number, keys);
}

}  // namespace quillmar::playlist
