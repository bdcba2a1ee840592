// Plays any bytes read as a playlist on a fake clock: every conversion, command line and
// key text the runner builds from hostile fields, and its timers, must hold up. The
// quoted command line must give back the options and the one argument, each whole.
#include <cstdlib>

#include "core/playlist/playlist_file.h"
#include "core/playlist/playlist_runner.h"
#include "platform/process/command_line.h"

namespace {
using namespace quillmar::playlist;

struct Sink : EmulatorProcess, KeyPresser, RunnerObserver {
    void setProgram(const std::string&, const EmulatorCommand& c) override {
        // What the process runner starts: the program, each option, the argument, each whole.
        std::vector<std::string> expected{"/usr/bin/x64sc"};
        expected.insert(expected.end(), c.options.begin(), c.options.end());
        expected.push_back(c.argument);
        if (quillmar::process::splitCommandLine(quillmar::process::composeCommandString("/usr/bin/x64sc", c.commandLine)) !=
            expected) {
            std::abort();
        }
    }
    bool start(std::string&) override { return true; }
    void stop() override {}
    std::optional<std::int64_t> processId() const override { return 7; }
    KeyPressResult pressKeys(const KeyTarget&, std::string_view keys) override {
        if (keys.empty() || keys.front() != '[' || keys.back() != ']') std::abort();
        return {};
    }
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
    runner.emplace(list, RunnerTimers{playTime, banner, keys, pause}, sink, sink, sink, "/data");
    runner->emulatorPath = "/usr/bin/x64sc";
    // The first entry's name doubles as emulator options: any text splits without harm.
    if (!list.empty()) runner->emulatorOptions = list.front().programName;
    // Each Run, then at most a bounded number of timer events: a slide step of 1 ms over a
    // long play time must not make one input run for long.
    for (std::size_t step = 0; step < 2 * list.size() + 2; ++step) {
        runner->start();
        for (int events = 0; events < 64; ++events) {
            const auto next = schedule.nextDeadline();
            if (!next) break;
            schedule.advanceTo(*next);
        }
    }
    return 0;
}
