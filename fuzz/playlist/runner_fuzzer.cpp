// Plays any bytes read as a playlist on a fake clock: every conversion, argument and key
// text the runner builds from hostile fields, and its timers, must hold up. The emulator
// gets the options and the one argument, each whole. The input's bytes also steer (next, stop, play from an entry) with shuffle and repeat as its
// first byte says, and the key presses answer at once or when a later byte says so; after a
// stop nothing may run and no press may be under way.
#include <cstdlib>
#include <utility>

#include "core/playlist/playlist_file.h"
#include "core/playlist/playlist_runner.h"

namespace {
using namespace quillmar::playlist;

struct Sink : EmulatorProcess, KeyPresser, RunnerObserver {
    void setProgram(const std::string& emulator, const EmulatorCommand& c) override {
        const auto arguments = emulatorArguments(emulator, c);
        if (arguments.size() != c.options.size() + 2 || arguments.back() != c.argument ||
            !c.argument.starts_with(c.imagePath) || !c.imagePath.starts_with(c.directory)) {
            std::abort();
        }
        (void)commandText(emulator, c);
    }
    bool start(std::string&) override { return true; }
    void stop() override {}
    std::optional<std::int64_t> processId() const override { return 7; }
    void pressKeys(const KeyTarget&, std::string_view keys, Done done) override {
        if (keys.empty() || keys.front() != '[' || keys.back() != ']' || pending) std::abort();
        if (later) {
            pending = std::move(done);
        } else {
            done({});
        }
    }
    void cancel() override { pending = nullptr; }

    bool later = false;  // answers as a presser on a thread of its own does
    Done pending;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Playlist list = parsePlaylist({data, size});
    TimerSchedule schedule;
    Sink sink;
    std::optional<PlaylistRunner> runner;
    auto& playTime = schedule.addTimer([&] { runner->timerFired(RunnerTimerId::PlayTime); });
    auto& banner = schedule.addTimer([&] { runner->timerFired(RunnerTimerId::Banner); });
    auto& keys = schedule.addTimer([&] { runner->timerFired(RunnerTimerId::Keys); });
    auto& pause = schedule.addTimer([&] { runner->timerFired(RunnerTimerId::Pause); });
    auto& disk = schedule.addTimer([&] { runner->timerFired(RunnerTimerId::NextDisk); });
    runner.emplace(list, RunnerTimers{playTime, banner, keys, pause, disk}, sink, sink, sink, "/data");
    runner->emulatorPath = "/usr/bin/x64sc";
    // The first entry's name doubles as emulator options: any text splits without harm.
    if (!list.empty()) runner->emulatorOptions = list.front().programName;
    runner->shuffle = size > 0 && (data[0] & 1);
    runner->repeat = size > 0 && (data[0] & 2);
    sink.later = size > 0 && (data[0] & 4);
    runner->random = [state = std::uint32_t(size)]() mutable { return state = state * 1664525u + 1013904223u; };
    // Each step one action, then at most a bounded number of timer events: a slide step of
    // 1 ms over a long play time must not make one input run for long.
    for (std::size_t step = 0; step < 2 * list.size() + 2; ++step) {
        const std::uint8_t action = step < size ? data[size - 1 - step] : 0;
        switch (action % 8) {
            case 4:
                if (sink.pending) std::exchange(sink.pending, nullptr)({});
                else runner->start();
                break;
            case 5: runner->next(); break;
            case 6:
                runner->stop();
                if (runner->state() != RunnerState::Idle || playTime.enabled() || banner.enabled() ||
                    keys.enabled() || pause.enabled() || runner->currentEntry() != 0 || sink.pending) {
                    std::abort();
                }
                break;
            case 7: runner->startFrom(action / 8); break;
            default: runner->start(); break;
        }
        for (int events = 0; events < 64; ++events) {
            const auto next = schedule.nextDeadline();
            if (!next) break;
            schedule.advanceTo(*next);
        }
    }
    return 0;
}
