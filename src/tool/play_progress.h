// play's progress line: "N/COUNT PROGRAM-NAME" for the entry being played. It sits between
// the runner and the printer of the event lines, so the line steps aside for every event
// line and comes back after it when both go to the same terminal.
#pragma once

#include "core/playlist/playlist_entry.h"
#include "core/playlist/runner.h"
#include "tool/progress.h"

namespace quillmar::tool {

class PlayProgress : public playlist::RunnerObserver {
public:
    PlayProgress(playlist::RunnerObserver& printer, const playlist::Playlist& list)
        : printer_(printer), list_(list), line_(list.size()) {}

    void setButtonsEnabled(unsigned buttons, bool enabled) override {
        printer_.setButtonsEnabled(buttons, enabled);
    }
    void sliderChanged(const playlist::Slider& slider) override { printer_.sliderChanged(slider); }
    void notAnInteger(std::string_view text) override {
        around([&] { printer_.notAnInteger(text); });
    }
    void entryStarted(int number, const std::string& appName, const playlist::EmulatorCommand& command) override {
        line_.clear();
        printer_.entryStarted(number, appName, command);
        if (number >= 1 && static_cast<std::size_t>(number) <= list_.size())
            line_.next(list_[static_cast<std::size_t>(number) - 1].programName);
    }
    void keysPressed(int number, std::string_view keys) override {
        around([&] { printer_.keysPressed(number, keys); });
    }
    void entryEnded(int number) override {
        around([&] { printer_.entryEnded(number); });
    }
    void listDone() override {
        line_.clear();
        printer_.listDone();
    }

    void clear() { line_.clear(); }

private:
    template <typename Event>
    void around(Event event) {
        line_.clear();
        event();
        line_.redraw();
    }

    playlist::RunnerObserver& printer_;
    const playlist::Playlist& list_;
    ProgressLine line_;
};

}  // namespace quillmar::tool
