/*
 * Turns calls on a running VICE into requests over one binary monitor connection, which tryConnect
 * must open first. Most calls build a request, pass it through send, which turns an error code
 * into a failure, and hand the outcome to resumed, which sends Exit so the machine runs on. The
 * device numbers that pressFire remembers for releaseFire last no longer than the connection.
 * Attaching a disk also uses the text monitor, switched on and off again through this connection.
 */
#include "platform/vice_monitor/monitor_session.h"

#include <cstdio>
#include <string>
#include <thread>

#include "core/vice_monitor/monitor_options.h"
#include "core/vice_monitor/screen_picture.h"
#include "core/vice_monitor/text_monitor.h"
#include "platform/vice_monitor/text_monitor_client.h"

namespace quillmar::vice_monitor {
namespace {

std::string hex(unsigned value) {
    // Eight bytes hold "0x", up to five digits and the terminator; snprintf cuts what is longer.
    // The value 1 gives "0x01".
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", value);
    return text;
}

std::size_t portIndex(ControlPort port) { return port == ControlPort::One ? 0 : 1; }

// The text monitor's resources: where it listens, and whether it does.
constexpr std::string_view kTextMonitorAddress = "MonitorServerAddress";
constexpr std::string_view kTextMonitorEnabled = "MonitorServer";
// A free port can be taken by another program before VICE binds it; try a few.
constexpr int kTextMonitorPortTries = 3;

}  // namespace

MonitorSession::MonitorSession(int port, Settings settings) : port_(port), settings_(settings) {}

Result<Done> MonitorSession::tryConnect() {
    // A live connection is kept without another ping. A dead one falls through and is replaced.
    if (connected()) return Done{};
    std::optional<LoopbackSocket> socket = LoopbackSocket::connect(port_, Clock::now() + settings_.requestTimeout);
    if (!socket) return failure(FailureKind::noMonitor, "no monitor on port " + std::to_string(port_));
    client_.emplace(std::move(*socket), settings_.requestTimeout);
    // Devices remembered over an earlier connection must not be written into the emulator behind
    // the new one.
    savedDevice_ = {};
    // An open port alone proves little; the ping shows that a monitor answers. It also stops the
    // machine, hence the Exit after it.
    return resumed(withoutValue(send(pingRequest())));
}

Result<Done> MonitorSession::waitForMonitor(std::chrono::milliseconds within) {
    const auto deadline = Clock::now() + within;
    for (;;) {
        Result<Done> r = tryConnect();
        // A connection that died on the first ping may be an emulator still starting.
        if (r || (r.failure().kind != FailureKind::noMonitor && r.failure().kind != FailureKind::peerDead)) return r;
        // Checked after the attempt, so `within` = 0 still gives one try, and the last try may end
        // past the deadline by its own timeouts. A peerDead on that try is reported as noMonitor.
        if (Clock::now() >= deadline) return failure(FailureKind::noMonitor, r.failure().detail);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

Result<Response> MonitorSession::send(const Request& request) {
    if (!client_) return failure(FailureKind::peerDead, "not connected");
    Result<Response> r = client_->request(request);
    // A failed exchange passes through unchanged; only an answer with a nonzero error code becomes
    // commandFailed, which carries that code for the caller.
    if (r && r.value().errorCode != 0)
        return failure(FailureKind::commandFailed,
                       "the emulator refused command " + hex(static_cast<unsigned>(request.command)) + " with error " +
                           hex(r.value().errorCode),
                       r.value().errorCode);
    return r;
}

Result<Response> MonitorSession::send(Result<Request> request) {
    // A request that could not be built is reported without sending anything, so the connection
    // stays usable.
    if (!request) return request.failure();
    return send(request.value());
}

template <typename T>
Result<T> MonitorSession::resumed(Result<T> result) {
    // The first failure wins: a failed Exit replaces a good result but does not hide an earlier
    // error. With the connection gone there is nothing to resume, and the result is returned as it
    // is.
    if (!connected()) return result;
    Result<Response> exit = send(exitRequest());
    if (!exit && result) return exit.failure();
    return result;
}

Result<Done> MonitorSession::autostart(std::string_view argument, std::uint16_t fileIndex) {
    return resumed(withoutValue(send(autostartRequest(argument, fileIndex))));
}

Result<Done> MonitorSession::reset(ResetKind kind) { return resumed(withoutValue(send(resetRequest(kind)))); }

Result<Done> MonitorSession::pressFire(ControlPort port) {
    const std::string_view device = joyportDeviceResource(port);
    // The steps sit in a lambda so that an early return still reaches resumed below; returning
    // straight from the method would leave the machine stopped.
    Result<Done> done = [&]() -> Result<Done> {
        Result<Response> current = send(resourceGetRequest(device));
        if (!current) return current.failure();
        Result<std::int32_t> value = parseResourceInt(current.value().body);
        if (!value) return value.failure();
        // If the port held device 1, say, the first press switches it and saves 1. A second press
        // finds kIoSimulationDevice, skips this block, and the saved 1 survives for the release.
        if (value.value() != kIoSimulationDevice) {
            Result<Response> set = send(resourceSetRequest(device, kIoSimulationDevice));
            if (!set) return set.failure();
            // A second press before the release keeps the first one's device.
            if (!savedDevice_[portIndex(port)]) savedDevice_[portIndex(port)] = value.value();
        }
        return withoutValue(send(joyportSetRequest(port, kJoyportFire)));
    }();
    return resumed(std::move(done));
}

Result<Done> MonitorSession::releaseFire(ControlPort port) {
    // Fire is let go while the simulated device is still on the port; only then does the user's
    // device come back.
    Result<Done> done = withoutValue(send(joyportSetRequest(port, kJoyportReleased)));
    if (std::optional<std::int32_t>& saved = savedDevice_[portIndex(port)]; saved && connected()) {
        Result<Done> restored = withoutValue(send(resourceSetRequest(joyportDeviceResource(port), *saved)));
        // Cleared whether or not the restore worked, so a later release without a new press leaves
        // the port's device alone.
        saved.reset();
        // A failed release outranks the outcome of the restore.
        if (done) done = std::move(restored);
    }
    return resumed(std::move(done));
}

Result<Done> MonitorSession::feedKeys(std::span<const std::uint8_t> petscii) {
    return resumed(withoutValue(send(keyboardFeedRequest(petscii))));
}

Result<pictures::Picture> MonitorSession::screen() {
    // Buffer and palette are both fetched before the one Exit, so they belong to the same stopped
    // moment.
    Result<pictures::Picture> picture = [&]() -> Result<pictures::Picture> {
        Result<Response> display = send(displayGetRequest());
        if (!display) return display.failure();
        Result<DisplayBuffer> buffer = parseDisplayGet(display.value().body);
        if (!buffer) return buffer.failure();
        Result<Response> colours = send(paletteGetRequest());
        if (!colours) return colours.failure();
        Result<std::vector<pictures::Rgb>> palette = parsePaletteGet(colours.value().body);
        if (!palette) return palette.failure();
        return visibleScreen(buffer.value(), palette.value());
    }();
    return resumed(std::move(picture));
}

Result<std::vector<std::uint8_t>> MonitorSession::readMemory(std::uint16_t start, std::uint16_t end) {
    Result<std::vector<std::uint8_t>> bytes = [&]() -> Result<std::vector<std::uint8_t>> {
        Result<Response> r = send(memoryGetRequest(start, end));
        if (!r) return r.failure();
        return parseMemoryGet(r.value().body);
    }();
    return resumed(std::move(bytes));
}

Result<Done> MonitorSession::writeMemory(std::uint16_t start, std::span<const std::uint8_t> bytes) {
    return resumed(withoutValue(send(memorySetRequest(start, bytes))));
}

Result<Done> MonitorSession::attachDisk(std::string_view path, int unit) {
    // Refused before the text monitor is opened for nothing.
    if (Result<std::string> command = attachCommand(path, unit); !command) return command.failure();
    // Returned only when the very first port search fails; after that, result holds the failure of
    // the latest attempt.
    Result<Done> result = failure(FailureKind::noMonitor, "no free loopback port for the text monitor");
    for (int attempt = 0; attempt < kTextMonitorPortTries; ++attempt) {
        const std::optional<int> textPort = pickFreeLoopbackPort();
        if (!textPort) break;
        result = attachOnce(path, unit, *textPort);
        // Only a port someone else took is worth another try.
        if (result || result.failure().kind != FailureKind::noMonitor || !connected()) break;
    }
    return result;
}

Result<Done> MonitorSession::attachOnce(std::string_view path, int unit, int textPort) {
    // The address is set before the server is enabled, so that it starts listening on the chosen
    // port.
    Result<Done> opened = withoutValue(send(resourceSetRequest(kTextMonitorAddress, loopbackAddress(textPort))));
    if (opened) opened = withoutValue(send(resourceSetRequest(kTextMonitorEnabled, 1)));
    // The binary side stays idle while the text connection is open (see text_monitor_client.h).
    opened = resumed(std::move(opened));
    Result<Done> attached =
        opened ? attachThroughTextMonitor(textPort, path, unit, settings_.requestTimeout) : std::move(opened);
    // Closed again whatever happened: nobody else gets the text monitor between attaches.
    Result<Done> closed = resumed(withoutValue(send(resourceSetRequest(kTextMonitorEnabled, 0))));
    // A failed attach is reported first. After a good attach, failing to switch the text monitor
    // off still fails the call.
    return attached ? closed : attached;
}

Result<Done> MonitorSession::setResource(std::string_view name, std::string_view value) {
    return resumed(withoutValue(send(resourceSetRequest(name, value))));
}

Result<Done> MonitorSession::quit() {
    if (!connected()) return failure(FailureKind::peerDead, "not connected");
    // No Exit follows, unlike in the other calls, since the connection is closed here.
    Result<Response> r = send(quitRequest());
    // VICE may close the connection before its answer gets out; it quits either way.
    const bool closed = client_->closedByPeer();
    client_->close();
    // A failed request counts as success only if the peer closed; a timeout stays a failure.
    if (!r && closed) return Done{};
    return withoutValue(r);
}

}  // namespace quillmar::vice_monitor
