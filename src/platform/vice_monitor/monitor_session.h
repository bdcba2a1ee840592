// A running VICE driven through its binary monitor: the session starts nothing itself; the
// caller starts x64sc with binaryMonitorOptions(port) (core/vice_monitor/monitor_options.h)
// and hands the port here.
//
// Every call is one short exchange on loopback, bounded by the request timeout (2 s): a
// call that gets no answer in time, or finds the connection closed, ends the session, and
// every later call fails at once with PeerDead. Nothing here sleeps. Each command stops the
// emulation, so each call ends with Exit, also when the emulator refused the command.
//
// Fire is a press and a release the caller schedules kFireHold apart. The press sets the
// port's device to the one Joyport set drives and remembers the user's device; the release
// puts it back, so a real joystick on that port works again between presses.
//
// Not thread-safe: one thread drives a session (see MonitorWorker for one of its own).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/pictures/picture.h"
#include "core/vice_monitor/monitor_protocol.h"
#include "core/common/failure.h"
#include "platform/vice_monitor/binary_monitor_client.h"

namespace quillmar::vice_monitor {

inline constexpr std::chrono::milliseconds kFireHold{100};

class MonitorSession {
public:
    struct Settings {
        std::chrono::milliseconds requestTimeout = kRequestTimeout;
    };

    explicit MonitorSession(int port) : MonitorSession(port, Settings{}) {}
    MonitorSession(int port, Settings settings);

    // One try at once: connect and ping. NoMonitor while nothing listens yet; the caller
    // tries again (a timer) until its own deadline.
    Result<Done> tryConnect();
    // Tries every 50 ms until `within` has passed; for a caller that may wait.
    Result<Done> waitForMonitor(std::chrono::milliseconds within);
    bool connected() const noexcept { return client_ && !client_->dead(); }
    // The port it talks to (for the caller's own log, never a shared one).
    int port() const noexcept { return port_; }

    // `argument` as the command line's autostart takes it: a file, or "IMAGE:NAME" (see
    // buildEmulatorCommand). fileIndex: the disk's n-th file, counted from 1; 0 the first.
    // The machine is reset and the program loaded after the call returns.
    Result<Done> autostart(std::string_view argument, std::uint16_t fileIndex = 0);
    Result<Done> reset(ResetKind kind = ResetKind::Soft);
    Result<Done> pressFire(ControlPort port);
    Result<Done> releaseFire(ControlPort port);
    // PETSCII into the KERNAL keyboard buffer (programs that read GETIN see it; a matrix
    // scan does not). feedCodeForKey gives the codes of Return and Space.
    Result<Done> feedKeys(std::span<const std::uint8_t> petscii);
    // The visible screen with its border (see screen_picture.h).
    Result<pictures::Picture> screen();
    Result<std::vector<std::uint8_t>> readMemory(std::uint16_t start, std::uint16_t end);
    Result<Done> writeMemory(std::uint16_t start, std::span<const std::uint8_t> bytes);
    // Puts another disk image into drive `unit` while the program runs, through the text
    // monitor, which listens on a free loopback port only for the exchange.
    Result<Done> attachDisk(std::string_view path, int unit = 8);
    // Sets one of the emulator's text resources (its fliplist file, "FliplistName").
    Result<Done> setResource(std::string_view name, std::string_view value);
    // Asks VICE to quit: done when it answers or closes the connection. The session is over
    // after it either way; the caller still ends the process after a short grace time.
    Result<Done> quit();

private:
    Result<Response> send(const Request& request);
    Result<Response> send(Result<Request> request);
    // The call's result, after Exit lets the machine run again.
    template <typename T>
    Result<T> resumed(Result<T> result);
    Result<Done> attachOnce(std::string_view path, int unit, int textPort);

    int port_;
    Settings settings_;
    std::optional<BinaryMonitorClient> client_;
    std::array<std::optional<std::int32_t>, 2> savedDevice_{};
};

}  // namespace quillmar::vice_monitor
