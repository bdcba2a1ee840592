#include "core/playlist/playlist_runner.h"

#include <utility>

namespace quillmar::playlist {

namespace {

// The program's file name, which its windows carry as their class.
std::string programFileName(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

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
    // The only fixed interval; the others are set for each entry before they run.
    timers_.pause.setInterval(kPauseInterval);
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
    // Run takes the place of the pause's expiry; leaving the pause timer on would run the
    // list on once more when it expires.
    timers_.pause.setEnabled(false);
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
    }
}

void PlaylistRunner::run() {
    if (playlist_.empty() || emulatorPath.empty()) return;
    ++currentEntry_;
    if (currentEntry_ > static_cast<long long>(playlist_.size())) {
        currentEntry_ = 0;
        timers_.playTime.setEnabled(false);
        timers_.pause.setEnabled(false);
        timers_.keyPress.setEnabled(false);
        // Idle means no timer runs and nothing is playing, also after a bad number left
        // the banner up.
        timers_.banner.setEnabled(false);
        hideBanner();
        observer_.listDone();
        return;
    }
    const int number = currentEntry_;
    const PlaylistEntry entry = playlist_[static_cast<std::size_t>(number - 1)];
    Banner shown = banner_;
    shown.step = 0;
    shown.visible = true;
    setBanner(shown);

    if (!parseIntegerText(entry.programId)) {
        observer_.notAnInteger(number, entry.programId);
        return;
    }
    const EmulatorCommand command =
        buildEmulatorCommand(entry, programFolder_, style_, splitEmulatorOptions(emulatorOptions));

    const auto playtime = parseIntegerText(entry.playtime);
    if (!playtime) {
        observer_.notAnInteger(number, entry.playtime);
        return;
    }
    timers_.playTime.setInterval(secondsToInterval(*playtime));
    timers_.banner.setInterval(timers_.playTime.interval() / kBannerTravel);

    shown.caption = "PLAYING: " + entry.programName.substr(0, kBannerNameLength);
    setBanner(std::move(shown));

    process_.setProgram(emulatorPath, command);
    timers_.playTime.setEnabled(true);
    timers_.banner.setEnabled(true);

    if (keyFieldPressesKeys(entry.key)) {
        const auto keyInterval = parseIntegerText(entry.keyInterval);
        if (!keyInterval) {
            observer_.notAnInteger(number, entry.keyInterval);
            return;
        }
        timers_.keyPress.setInterval(secondsToInterval(*keyInterval));
        timers_.keyPress.setEnabled(true);
    }

    observer_.playingChanged(true);
    std::string whyNot;
    const bool started = process_.start(whyNot);
    observer_.entryStarted(number, emulatorPath, command);
    if (!started) observer_.entryStartFailed(number, whyNot);
}

void PlaylistRunner::endEntry() {
    timers_.banner.setEnabled(false);
    timers_.keyPress.setEnabled(false);
    timers_.playTime.setEnabled(false);
    hideBanner();
    observer_.playingChanged(false);
    process_.stop();
    timers_.pause.setEnabled(true);
    observer_.entryEnded(currentEntry_);
}

void PlaylistRunner::pressKey() {
    // The row is read now: it may have been moved since the entry started.
    if (currentEntry_ < 1 || static_cast<std::size_t>(currentEntry_) > playlist_.size()) return;
    const std::string keys = keysForKeyField(playlist_[static_cast<std::size_t>(currentEntry_ - 1)].key);
    if (keys.empty()) return;
    const int number = currentEntry_;
    const KeyPressResult result = keys_.pressKeys({kTitleText, process_.processId(), programFileName(emulatorPath)}, keys);
    observer_.keysPressed(number, keys, result);
}

}  // namespace quillmar::playlist
