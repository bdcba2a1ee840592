// Entry-to-entry time in a real VICE, the two ways a list plays: from the moment an entry's
// play time is over to the moment the next entry's program runs on the C64, the fixed pause
// between them taken off. The programs are the key-test program (which sets $c007 to $5a
// once it runs) and COLOURS ($c020 to $c5), in turn; their running is read from the C64's
// memory through VICE's binary monitor: in a session on the session's own connection, right
// after each autostart (the mark cleared first, as the reset keeps the RAM); with an emulator per entry on a monitor of its own the benchmark
// adds to each VICE.
//
//   entry_switch X64SC DISK.d64 session|per-entry [ENTRIES]
//
// One line per switch, then the median: "per-entry: median 2.41 s over the pause (4 switches)".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/playlist/playlist_runner.h"
#include "core/vice_monitor/monitor_options.h"
#include "platform/emulator/system_emulator.h"
#include "platform/vice_monitor/loopback_socket.h"
#include "platform/vice_monitor/monitor_session.h"
#include "platform/test_host.h"

namespace {

using namespace quillmar;
namespace vm = vice_monitor;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Program {
    const char* name;
    std::uint16_t address;
    std::uint8_t running;
};
constexpr Program kPrograms[] = {{"keytest", 0xc007, 0x5a}, {"colours", 0xc020, 0xc5}};

// Polls the C64's memory until `p` runs; false after the limit.
bool waitUntilRunning(vm::MonitorSession& s, const Program& p, std::chrono::seconds limit = 30s) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        const Result<std::vector<std::uint8_t>> m = s.readMemory(p.address, p.address);
        if (m && m.value()[0] == p.running) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

struct Ends : playlist::RunnerObserver {
    void entryEnded(int number) override {
        std::lock_guard held(lock);
        ended[number] = Clock::now();
    }
    void listDone() override { done = true; }
    std::mutex lock;
    std::vector<std::optional<Clock::time_point>> ended = std::vector<std::optional<Clock::time_point>>(64);
    bool done = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: entry_switch X64SC DISK.d64 session|per-entry [ENTRIES]\n");
        return 2;
    }
    const std::string vice = argv[1];
    const std::string disk = std::filesystem::absolute(argv[2]).string();
    const bool perEntry = std::string(argv[3]) == "per-entry";
    const int entries = argc > 4 ? std::clamp(std::atoi(argv[4]), 2, 60) : 5;

    std::mutex lock;
    std::vector<std::optional<Clock::time_point>> running(64);
    testing::TestHost host;
    emulator::SystemEmulator::Options options = emulator::systemEmulatorOptions();
    options.pictureFolder.clear();
    options.afterAutostart = [&](vm::MonitorSession& s, int entry) {
        // A reset keeps the RAM: the mark an earlier entry of the same program left would
        // count as running at once. The autostart has only begun, so the program sets it anew.
        const Program& p = kPrograms[(entry - 1) % 2];
        const std::uint8_t cleared = 0;
        if (!s.writeMemory(p.address, {&cleared, 1})) return;
        if (!waitUntilRunning(s, p)) return;
        std::lock_guard held(lock);
        running[static_cast<std::size_t>(entry)] = Clock::now();
    };
    emulator::SystemEmulator system(host.host(), std::move(options));
    system.setPerEntry(perEntry);

    playlist::Playlist list;
    for (int i = 0; i < entries; ++i) list.push_back({disk, kPrograms[i % 2].name, std::to_string(i + 1), "NO", "1", "3"});
    Ends ends;
    playlist::TimerSchedule schedule;
    std::optional<playlist::PlaylistRunner> runner;
    const playlist::RunnerTimers timers = playlist::addRunnerTimers(schedule, runner);
    runner.emplace(list, timers, system.process(), system.keys(), ends, ".");
    runner->emulatorPath = vice;
    runner->emulatorOptions = "-sounddev dummy";
    // Per entry: a monitor of the benchmark's own in each VICE, watched from a thread.
    std::optional<int> port;
    std::jthread watcher;
    if (perEntry) {
        port = vm::pickFreeLoopbackPort();
        if (!port) return 1;
        for (const std::string& o : vm::binaryMonitorOptions(*port)) runner->emulatorOptions += " " + o;
        watcher = std::jthread([&](std::stop_token stop) {
            for (int entry = 1; entry <= entries && !stop.stop_requested(); ++entry) {
                vm::MonitorSession s(*port);
                while (!stop.stop_requested() && !s.tryConnect()) std::this_thread::sleep_for(5ms);
                if (stop.stop_requested() || !waitUntilRunning(s, kPrograms[(entry - 1) % 2])) return;
                {
                    std::lock_guard held(lock);
                    running[static_cast<std::size_t>(entry)] = Clock::now();
                }
                // The next entry's VICE listens once this one has gone.
                while (!stop.stop_requested() && s.readMemory(0xc000, 0xc000)) std::this_thread::sleep_for(20ms);
            }
        });
    }

    const auto start = Clock::now();
    runner->start();
    while (!ends.done) {
        host.runFor(5ms);
        schedule.advanceTo(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start));
        if (Clock::now() - start > 300s) return 1;
    }
    runner.reset();
    system.settle();
    if (watcher.joinable()) watcher.request_stop();

    const double pause = playlist::PlaylistRunner::kPauseInterval / 1000.0;
    std::vector<double> over;
    std::lock_guard held(lock);
    if (running[1]) std::printf("first program running %.2f s after Run\n", std::chrono::duration<double>(*running[1] - start).count());
    for (int n = 1; n < entries; ++n) {
        const auto end = ends.ended[static_cast<std::size_t>(n)];
        const auto next = running[static_cast<std::size_t>(n + 1)];
        if (!end || !next) {
            std::printf("entry %d to %d: not seen\n", n, n + 1);
            continue;
        }
        const double seconds = std::chrono::duration<double>(*next - *end).count();
        over.push_back(seconds - pause);
        std::printf("entry %d to %d: %.2f s (%.2f s over the pause)\n", n, n + 1, seconds, seconds - pause);
    }
    if (over.empty()) return 1;
    std::sort(over.begin(), over.end());
    std::printf("%s: median %.2f s over the pause (%zu switches)\n", perEntry ? "per-entry" : "session",
                over[over.size() / 2], over.size());
    return 0;
}
