// Shared by the tests against a real VICE: finding its x64sc, and reading the C64's memory
// through VICE's binary monitor just before the runner ends the emulator, where the
// key-test program (keytest/keytest.asm) keeps its counts.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/playlist/playlist_runner.h"
#include "platform/emulator/emulator_session.h"

namespace quillmar::e2e {

namespace vice {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

inline std::string findVice() {
    if (const char* named = std::getenv("QUILLMAR_VICE"); named && *named) return named;
    const std::string found = emulator::findEmulatorOnPath();
    return fs::path(found).filename() == "x64sc" ? found : std::string();
}

inline int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

inline bool readExactly(int fd, std::uint8_t* out, std::size_t size, Clock::time_point deadline) {
    while (size > 0) {
        pollfd p{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        const ssize_t n = ::read(fd, out, size);
        if (n <= 0) return false;
        out += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Memory get (0x01) of the binary monitor: request STX, API 2, body length, request id,
// command, body {side effects, start, end, memory space, bank}; the answer's body is a
// 16-bit length and the bytes. Other messages (stop events) are passed over.
inline std::optional<std::vector<std::uint8_t>> readC64Memory(int port, std::uint16_t start, std::uint16_t end) {
    const auto deadline = Clock::now() + 5s;
    int fd = -1;
    while (Clock::now() < deadline) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) break;
        ::close(fd);
        fd = -1;
        std::this_thread::sleep_for(100ms);
    }
    if (fd < 0) return std::nullopt;
    constexpr std::uint32_t kRequestId = 0x4b455953;
    const std::uint8_t request[] = {0x02, 0x02, 8, 0, 0, 0, 0x53, 0x59, 0x45, 0x4b, 0x01, 0,
                                    static_cast<std::uint8_t>(start), static_cast<std::uint8_t>(start >> 8),
                                    static_cast<std::uint8_t>(end), static_cast<std::uint8_t>(end >> 8), 0, 0, 0};
    std::optional<std::vector<std::uint8_t>> result;
    if (::write(fd, request, sizeof request) == static_cast<ssize_t>(sizeof request)) {
        for (;;) {
            std::array<std::uint8_t, 12> header{};
            if (!readExactly(fd, header.data(), header.size(), deadline)) break;
            const std::uint32_t length = header[2] | header[3] << 8 | header[4] << 16 | std::uint32_t(header[5]) << 24;
            if (length > 65536 + 2) break;
            std::vector<std::uint8_t> body(length);
            if (!readExactly(fd, body.data(), body.size(), deadline)) break;
            const std::uint32_t id = header[8] | header[9] << 8 | header[10] << 16 | std::uint32_t(header[11]) << 24;
            if (header[6] != 0x01 || id != kRequestId) continue;
            if (header[7] == 0 && body.size() >= 2) result.emplace(body.begin() + 2, body.end());
            break;
        }
    }
    ::close(fd);
    return result;
}

// The counters of the key-test program.
struct Counts {
    int stop = 0, ret = 0, space = 0, other = 0, control = 0, fire2 = 0, fire1 = 0;
    bool running = false;
};

// The emulator as the program runs it, read out just before the runner ends it.
class CountingEmulator : public playlist::EmulatorProcess {
public:
    explicit CountingEmulator(int port) : port_(port) {}
    void setProgram(const std::string& app, const playlist::EmulatorCommand& c) override { inner_.setProgram(app, c); }
    bool start(std::string& whyNot) override { return inner_.start(whyNot); }
    void stop() override {
        if (const auto bytes = readC64Memory(port_, 0xc000, 0xc007); bytes && bytes->size() == 8) {
            const auto& b = *bytes;
            counts = Counts{b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7] == 0x5a};
        }
        inner_.stop();
    }
    std::optional<std::int64_t> processId() const override { return inner_.processId(); }

    std::optional<Counts> counts;

private:
    int port_;
    emulator::EmulatorProcessRunner inner_;
};

// What a key presser on a thread of its own hands back, run by the test's loop as a GUI's
// event loop runs it.
class PostedJobs {
public:
    void post(std::function<void()> job) {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    void run() {
        std::vector<std::function<void()>> jobs;
        {
            std::lock_guard lock(mutex_);
            jobs.swap(jobs_);
        }
        for (auto& job : jobs) job();
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> jobs_;
};

// Plays list in the real emulator with the runner on the wall clock, until the watcher (a
// RunnerObserver with an `ended` flag) sees the list end, or 30 s. `keysOnTheirThread`
// presses the keys as the window does, on the presser's thread.
template <typename Watcher>
void playToTheEnd(const playlist::Playlist& list, const std::string& emulatorPath, const std::string& options,
                  CountingEmulator& process, Watcher& watcher, const fs::path& folder,
                  bool keysOnTheirThread = false) {
    playlist::TimerSchedule schedule;
    PostedJobs posted;
    emulator::EmulatorKeyPresser keys(keysOnTheirThread ? emulator::EmulatorKeyPresser::Post(
                                                              [&posted](std::function<void()> job) { posted.post(std::move(job)); })
                                                        : emulator::EmulatorKeyPresser::Post());
    std::optional<playlist::PlaylistRunner> runner;
    const playlist::RunnerTimers timers = playlist::addRunnerTimers(schedule, runner);
    runner.emplace(list, timers, process, keys, watcher, folder.string());
    runner->emulatorPath = emulatorPath;
    runner->emulatorOptions = options;
    const auto start = Clock::now();
    runner->start();
    while (!watcher.ended && Clock::now() - start < 30s) {
        std::this_thread::sleep_for(20ms);
        posted.run();
        schedule.advanceTo(std::chrono::duration_cast<playlist::TimerSchedule::Time>(Clock::now() - start));
    }
    runner.reset();
}

}  // namespace vice

using vice::CountingEmulator;
using vice::Counts;
using vice::findVice;
using vice::freePort;
using vice::playToTheEnd;

}  // namespace quillmar::e2e
