// Requests over a connection to VICE's binary monitor, one at a time, each answered within
// the request timeout or the client is dead: a closed connection, a silent peer and bytes
// that break the protocol all end it, and every later request fails at once. Events and
// answers to other ids that arrive meanwhile are passed over.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/vice_monitor/monitor_protocol.h"
#include "core/common/failure.h"
#include "core/vice_monitor/response_reader.h"
#include "platform/vice_monitor/loopback_socket.h"

namespace quillmar::vice_monitor {

inline constexpr std::chrono::milliseconds kRequestTimeout{2000};

class BinaryMonitorClient {
public:
    explicit BinaryMonitorClient(LoopbackSocket socket, std::chrono::milliseconds timeout = kRequestTimeout);

    // The response carrying the request's id, whatever its error code.
    Result<Response> request(const Request& request);

    bool dead() const noexcept { return !socket_.isOpen(); }
    // True when the peer closed the connection (rather than falling silent or garbling).
    bool closedByPeer() const noexcept { return closedByPeer_; }
    // Why the client died (empty while it lives or after close()).
    const std::string& whyDead() const noexcept { return whyDead_; }
    // Ends the connection on purpose.
    void close() noexcept;

private:
    Failure die(FailureKind kind, std::string why);
    Failure closed();

    LoopbackSocket socket_;
    std::chrono::milliseconds timeout_;
    ResponseReader reader_;
    std::uint32_t lastId_ = 0;
    std::vector<std::uint8_t> chunk_;
    std::string whyDead_;
    bool closedByPeer_ = false;
};

}  // namespace quillmar::vice_monitor
