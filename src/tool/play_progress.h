// play's progress line: "N/COUNT PROGRAM-NAME" for the entry being played. It sits between
// the runner and the printer of the event lines, so the line steps aside for every event
// line and comes back after it when both go to the same terminal.
#pragma once

#include <utility>

#include "core/playlist/playlist_entry.h"
#include "core/playlist/playlist_runner.h"
#include "tool/progress.h"

namespace quillmar::tool {

class PlayProgress : public playlist::RunnerObserver {
public:
    PlayProgress(playlist::RunnerObserver& printer, const playlist::Playlist& list)
        : printer_(printer), list_(list), line_(list.size()) {}

    void playingChanged(bool playing) override { printer_.playingChanged(playing); }
    void pauseOver() override { printer_.pauseOver(); }
    void bannerChanged(const playlist::Banner& banner) override { printer_.bannerChanged(banner); }
    void notAnInteger(int number, std::string_view text) override {
        around([&] { printer_.notAnInteger(number, text); });
    }
    void playTimeOutOfRange(int number, std::string_view text) override {
        around([&] { printer_.playTimeOutOfRange(number, text); });
    }
    void imageUnplayable(int number, const Failure& why) override {
        around([&] { printer_.imageUnplayable(number, why); });
    }
    void entryStarted(int number, const std::string& appName, const playlist::EmulatorCommand& command) override {
        line_.clear();
        printer_.entryStarted(number, appName, command);
        // An entry started again the other way (a fallback) is the same entry.
        if (std::exchange(restarting_, false)) {
            line_.redraw();
            return;
        }
        if (number >= 1 && static_cast<std::size_t>(number) <= list_.size())
            line_.next(list_[static_cast<std::size_t>(number) - 1].programName);
    }
    void entryStartFailed(int number, std::string_view why) override {
        around([&] { printer_.entryStartFailed(number, why); });
    }
    void keysPressed(int number, std::string_view keys, const playlist::KeyPressResult& result) override {
        around([&] { printer_.keysPressed(number, keys, result); });
    }
    void entryEnded(int number) override {
        restarting_ = false;
        around([&] { printer_.entryEnded(number); });
    }
    void entrySkipped(int number) override {
        restarting_ = false;
        around([&] { printer_.entrySkipped(number); });
    }
    void roundStarted(int round) override {
        around([&] { printer_.roundStarted(round); });
    }
    void repeatStopped(int round) override {
        around([&] { printer_.repeatStopped(round); });
    }
    void listDone() override {
        restarting_ = false;
        line_.clear();
        printer_.listDone();
    }
    void listStopped(int number) override {
        restarting_ = false;
        line_.clear();
        printer_.listStopped(number);
    }

    void entryEndedEarly(int number, std::string_view why) override {
        restarting_ = false;
        around([&] { printer_.entryEndedEarly(number, why); });
    }
    void emulatorFellBack(std::string_view why) override {
        around([&] { printer_.emulatorFellBack(why); });
        // The entry playing, if any, starts again: no new entry for the count.
        restarting_ = true;
    }
    void emulatorNote(const playlist::EmulatorNote& note) override {
        around([&] { printer_.emulatorNote(note); });
    }

    void clear() { line_.clear(); }

private:
    template <typename Event>
    void around(Event event) {
        // The order matters: text printed before the clear would run into the progress line, and a
        // redraw before the event would put the line in its way again.
        line_.clear();
        event();
        line_.redraw();
    }

    playlist::RunnerObserver& printer_;
    const playlist::Playlist& list_;
    ProgressLine line_;
    bool restarting_ = false;
};

}  // namespace quillmar::tool
