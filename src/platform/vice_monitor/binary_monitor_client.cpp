/*
 * Sends one encoded request, then feeds whatever arrives to the response reader until a response
 * with the same id comes out. A single deadline, taken before sending, covers both directions. A
 * failure on the way closes the socket and keeps the reason; the closed socket is itself the dead
 * state that turns later requests away.
 */
#include "platform/vice_monitor/binary_monitor_client.h"

#include <cstdio>

namespace quillmar::vice_monitor {
namespace {

std::string commandName(Command c) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", static_cast<unsigned>(c));
    return text;
}

}  // namespace

BinaryMonitorClient::BinaryMonitorClient(LoopbackSocket socket, std::chrono::milliseconds timeout)
    : socket_(std::move(socket)), timeout_(timeout), chunk_(64 * 1024) {
    if (!socket_.isOpen()) whyDead_ = "not connected";
}

void BinaryMonitorClient::close() noexcept {
    socket_.close();
    // With no reason kept, a later request reports that the session has ended.
    whyDead_.clear();
}

Failure BinaryMonitorClient::die(FailureKind kind, std::string why) {
    socket_.close();
    whyDead_ = why;
    return failure(kind, std::move(why));
}

Failure BinaryMonitorClient::closed() {
    closedByPeer_ = true;
    return die(FailureKind::peerDead, "the emulator closed the monitor connection");
}

Result<Response> BinaryMonitorClient::request(const Request& request) {
    if (dead()) return failure(FailureKind::peerDead, whyDead_.empty() ? "the session has ended" : whyDead_);
    // Starting again at 1 keeps a request from carrying the event id, which would let an event
    // pass for its answer.
    if (++lastId_ == kEventRequestId) lastId_ = 1;
    const std::uint32_t id = lastId_;
    const auto deadline = Clock::now() + timeout_;
    const std::string what = "command " + commandName(request.command);
    switch (socket_.sendAll(encodeRequest(request, id), deadline)) {
    case IoStatus::Done: break;
    case IoStatus::Closed: return closed();
    case IoStatus::TimedOut: return die(FailureKind::peerDead, what + " could not be sent in time");
    }
    for (;;) {
        while (std::optional<Response> r = reader_.next())
            if (r->requestId == id) return std::move(*r);
        // Looked at only once next() has run dry, so an answer decoded ahead of bad bytes is still
        // returned.
        if (reader_.failed()) return die(FailureKind::protocolError, "monitor protocol: " + reader_.error());
        std::size_t got = 0;
        switch (socket_.readSome(chunk_, got, deadline)) {
        case IoStatus::Done: reader_.feed(std::span(chunk_).first(got)); break;
        case IoStatus::Closed: return closed();
        case IoStatus::TimedOut:
            return die(FailureKind::peerDead,
                       "no answer to " + what + " in " + std::to_string(timeout_.count()) + " ms");
        }
    }
}

}  // namespace quillmar::vice_monitor
