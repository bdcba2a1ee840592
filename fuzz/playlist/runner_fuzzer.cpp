// Plays any bytes read as a playlist on a fake clock: every conversion, command line and
// key text the runner builds from hostile fields, and its timers, must hold up. The
// quoted command line must give back the one argument.
#include <cstdlib>

#include "core/playlist/playlist_file.h"
#include "core/playlist/runner.h"

namespace {
using namespace quillmar::playlist;

struct Sink : EmulatorProcess, KeyPresser, RunnerObserver {
    void setProgram(const std::string&, const EmulatorCommand& c) override {
        if (c.commandLine.size() < c.argument.size() + 2 || c.commandLine.front() != '"') std::abort();
    }
    void start() override {}
    void stop() override {}
    std::optional<std::int64_t> processId() const override { return 7; }
    void pressKeys(std::string_view, std::string_view keys, std::optional<std::int64_t>) override {
        if (keys.empty() || keys.front() != '[' || keys.back() != ']') std::abort();
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Playlist list = parsePlaylist({data, size});
    TimerSchedule schedule;
    Sink sink;
    std::optional<PlaylistRunner> runner;
    auto& demo = schedule.addTimer([&] { runner->DemoTimerTimer(); });
    auto& slide = schedule.addTimer([&] { runner->SlideTimerTimer(); });
    auto& click = schedule.addTimer([&] { runner->ClickTimerTimer(); });
    auto& wait = schedule.addTimer([&] { runner->WaitTimerTimer(); });
    runner.emplace(list, RunnerTimers{demo, slide, click, wait}, sink, sink, sink, "/data");
    runner->emulatorPath = "/usr/bin/x64sc";
    // Each Run, then at most a bounded number of timer events: a slide step of 1 ms over a
    // long play time must not make one input run for long.
    for (std::size_t step = 0; step < 2 * list.size() + 2; ++step) {
        runner->RunBtnClick();
        for (int events = 0; events < 64; ++events) {
            const auto next = schedule.nextDeadline();
            if (!next) break;
            schedule.advanceTo(*next);
        }
    }
    return 0;
}
