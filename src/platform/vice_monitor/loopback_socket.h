// A TCP connection to a port on 127.0.0.1 that never blocks past a deadline and never
// raises SIGPIPE: the descriptor is non-blocking, every wait is a poll with the time
// left, and sends carry MSG_NOSIGNAL.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace quillmar::vice_monitor {

using Clock = std::chrono::steady_clock;

enum class IoStatus { Done, Closed, TimedOut };

class LoopbackSocket {
public:
    LoopbackSocket() = default;
    ~LoopbackSocket();
    LoopbackSocket(LoopbackSocket&& other) noexcept;
    LoopbackSocket& operator=(LoopbackSocket&& other) noexcept;
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    // One attempt: nothing when no one listens (loopback refuses at once) or the
    // handshake does not finish by the deadline.
    static std::optional<LoopbackSocket> connect(int port, Clock::time_point deadline);

    bool isOpen() const noexcept { return fd_ >= 0; }
    IoStatus sendAll(std::span<const std::uint8_t> bytes, Clock::time_point deadline);
    // At least one byte into `into` (their count in `got`), or why not.
    IoStatus readSome(std::span<std::uint8_t> into, std::size_t& got, Clock::time_point deadline);
    // Tells the peer nothing more comes; reading goes on.
    void shutdownWrite() noexcept;
    void close() noexcept;

private:
    explicit LoopbackSocket(int fd) noexcept : fd_(fd) {}
    int fd_ = -1;
};

// A port on 127.0.0.1 that was free a moment ago: bound to port 0, read back, released.
// Another program may take it before the emulator binds it; the emulator then has no
// monitor there and the session's wait ends with NoMonitor.
std::optional<int> pickFreeLoopbackPort();

}  // namespace quillmar::vice_monitor
