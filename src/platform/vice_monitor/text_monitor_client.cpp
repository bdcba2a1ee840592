/*
 * Attaches a disk image over a short-lived connection to VICE's text monitor. The command goes out
 * at once, and its reply counts as complete at the second prompt. The verdict is then kept while
 * the connection is wound down, and is reported only after the peer has closed.
 */
#include "platform/vice_monitor/text_monitor_client.h"

#include <array>
#include <string>

#include "core/vice_monitor/text_monitor.h"
#include "platform/vice_monitor/loopback_socket.h"

namespace quillmar::vice_monitor {
namespace {

// Only a view: the text must outlive the send.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Reads into the reply until `done` holds, the peer closes (true) or the deadline passes.
template <typename Done>
IoStatus readUntil(LoopbackSocket& socket, TextReplyReader& reply, Clock::time_point deadline, Done done) {
    std::array<std::uint8_t, 4096> chunk{};
    // Tested before each read, so a condition that already holds reads nothing.
    while (!done()) {
        std::size_t got = 0;
        const IoStatus status = socket.readSome(chunk, got, deadline);
        if (status != IoStatus::Done) return status;
        reply.feed(std::string_view(reinterpret_cast<const char*>(chunk.data()), got));
    }
    return IoStatus::Done;
}

// Keeps at most 200 bytes and turns line breaks into spaces, so the reply fits in a one-line error
// message.
std::string firstLines(const std::string& text) {
    std::string out = text.substr(0, 200);
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';
    return out;
}

}  // namespace

Result<Done> attachThroughTextMonitor(int port, std::string_view path, int unit, std::chrono::milliseconds timeout) {
    Result<std::string> command = attachCommand(path, unit);
    if (!command) return command.failure();
    // One deadline for all steps: if connecting takes 300 of 2000 ms, 1700 are left for the rest.
    const auto deadline = Clock::now() + timeout;
    std::optional<LoopbackSocket> socket = LoopbackSocket::connect(port, deadline);
    if (!socket) return failure(FailureKind::noMonitor, "no text monitor on port " + std::to_string(port));
    TextReplyReader reply;
    if (socket->sendAll(bytesOf(command.value()), deadline) != IoStatus::Done)
        return failure(FailureKind::commandFailed, "the text monitor closed before the attach");
    // One prompt when the monitor opens, one after the command.
    const IoStatus answered = readUntil(*socket, reply, deadline, [&] { return reply.prompts() >= 2; });
    if (answered != IoStatus::Done)
        return failure(FailureKind::commandFailed, answered == IoStatus::TimedOut
                                                  ? "no answer from the text monitor in " +
                                                        std::to_string(timeout.count()) + " ms"
                                                  : "the text monitor closed during the attach");
    // Judged before the goodbye; later output goes into a separate reader and cannot change the
    // verdict.
    const bool attached = !reply.reportsFailure();
    const std::string said = reply.text();
    (void)socket->sendAll(bytesOf("x\n"), deadline);
    socket->shutdownWrite();
    // VICE closes its side once it has read our end.
    TextReplyReader rest;
    // The condition never holds, so this ends only when the peer closes, a read fails or time runs
    // out.
    if (readUntil(*socket, rest, deadline, [] { return false; }) == IoStatus::TimedOut)
        return failure(FailureKind::commandFailed, "the text monitor kept its connection open");
    // Reported this late because the caller sends binary commands as soon as this returns, and the
    // text connection must be closed by then.
    if (!attached)
        return failure(FailureKind::commandFailed, "the emulator did not attach " + std::string(path) + ": " +
                                                       firstLines(said));
    return Done{};
}

}  // namespace quillmar::vice_monitor
