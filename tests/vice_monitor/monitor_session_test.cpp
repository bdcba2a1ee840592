// The session against a scripted monitor on loopback: what it sends, what it passes over,
// and how it ends when the peer misbehaves.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>
#include <thread>

#include "platform/vice_monitor/loopback_socket.h"
#include "platform/vice_monitor/monitor_session.h"
#include "platform/vice_monitor/monitor_worker.h"
#include "vice_monitor/fake_monitor.h"

namespace quillmar::vice_monitor {
namespace {

using testing::Bytes;
using testing::FakeMonitor;
using testing::FakeVice;
using testing::Received;
using testing::Reply;

// The short limit bounds the wait where a peer never answers. The long one is for answers sent
// byte by byte, which could overrun the short limit on a slow machine without anything being
// wrong.
constexpr MonitorSession::Settings kQuick{std::chrono::milliseconds(300)};
constexpr MonitorSession::Settings kPatient{std::chrono::milliseconds(20000)};

// The commands after the connection's own ping and Exit.
std::vector<std::uint8_t> afterConnect(const FakeMonitor& monitor) {
    // Taken once, so that both iterators of the returned range come from the same vector.
    const std::vector<std::uint8_t> all = monitor.commands();
    if (all.size() < 2 || all[0] != 0x81 || all[1] != 0xaa) {
        ADD_FAILURE() << "no ping and Exit first";
        return {};
    }
    return {all.begin() + 2, all.end()};
}

// The index counts from the start of the connection: 0 is the ping, 1 the Exit and 2 the first
// command of the test itself. at() throws if the peer never received that many.
Bytes bodyOf(const FakeMonitor& monitor, std::size_t index) { return monitor.received().at(index).body; }

// Each session call must send its own command and then Exit (0xaa), because the command stops the
// machine and only Exit lets it run again. The table also pins the first command's body, where an
// autostart name such as /d/x.d64:game goes out whole behind its length, 13.
TEST(MonitorSession, EachCallRunsInTheStoppedMachineAndResumesIt) {
    const Bytes ret{0x0d};
    const struct {
        const char* what;
        std::function<Result<Done>(MonitorSession&)> call;
        std::vector<std::uint8_t> commands;
        Bytes firstBody;
    } cases[] = {
        {"autostart by name", [](MonitorSession& s) { return s.autostart("/d/x.d64:game", 0); }, {0xdd, 0xaa},
         {1, 0, 0, 13, '/', 'd', '/', 'x', '.', 'd', '6', '4', ':', 'g', 'a', 'm', 'e'}},
        {"autostart by index", [](MonitorSession& s) { return s.autostart("/d/x.d64", 5); }, {0xdd, 0xaa},
         {1, 5, 0, 8, '/', 'd', '/', 'x', '.', 'd', '6', '4'}},
        {"reset", [](MonitorSession& s) { return s.reset(); }, {0xcc, 0xaa}, {0}},
        {"feed Return", [&](MonitorSession& s) { return s.feedKeys(ret); }, {0x72, 0xaa}, {1, 0x0d}},
        {"read memory", [](MonitorSession& s) { return withoutValue(s.readMemory(0xc000, 0xc007)); }, {0x01, 0xaa},
         {0, 0, 0xc0, 7, 0xc0, 0, 0, 0}},
    };
    // Every call runs twice, the second time with the answers arriving one byte at a time, so that
    // a read ending in the middle of a header or body is covered as well.
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (piece ? ", byte by byte" : ""));
            FakeVice fake;
            fake.vice.piece = piece;
            fake.serve();
            MonitorSession session(fake.monitor.port(), kPatient);
            ASSERT_TRUE(session.tryConnect());
            const Result<Done> r = c.call(session);
            ASSERT_TRUE(r) << r.failure().detail;
            EXPECT_TRUE(session.connected());
            fake.monitor.finish();
            EXPECT_EQ(afterConnect(fake.monitor), c.commands);
            EXPECT_EQ(bodyOf(fake.monitor, 2), c.firstBody);
        }
    }
}

TEST(MonitorSession, ScreenFromAFullFrameInPiecesInEitherLengthForm) {
    Bytes pixels(504 * 312, 0);
    for (int y = 15; y < 287; ++y)
        for (int x = 104; x < 488; ++x) pixels[y * 504 + x] = (x >= 136 && x < 456 && y >= 50 && y < 250) ? 6 : 14;
    std::vector<std::uint32_t> colours(16, 0);
    colours[6] = 0x352879;
    colours[14] = 0x6c5eb5;
    // In the short form the header declares four bytes fewer than are sent. A session that trusted
    // the header would take the last four pixels for the start of the next response.
    for (const bool shortForm : {false, true}) {
        SCOPED_TRACE(shortForm ? "declared 4 bytes short" : "declared whole");
        FakeVice fake;
        fake.vice.displayBody = testing::displayBody({504, 312, 136, 51, 320, 200}, pixels);
        fake.vice.shortDisplayLength = shortForm;
        fake.vice.paletteBody = testing::paletteBody(colours);
        fake.vice.piece = 1;
        fake.serve();
        MonitorSession session(fake.monitor.port(), kPatient);
        ASSERT_TRUE(session.tryConnect());
        const Result<pictures::Picture> screen = session.screen();
        ASSERT_TRUE(screen) << screen.failure().detail;
        const pictures::Picture& p = screen.value();
        ASSERT_EQ(p.width(), 384);
        ASSERT_EQ(p.height(), 272);
        EXPECT_EQ(p.pixel(0, 0), 0x6c5eb5u);
        EXPECT_EQ(p.pixel(383, 271), 0x6c5eb5u);
        EXPECT_EQ(p.pixel(32, 35), 0x352879u);
        // Still in step: the next call is answered.
        EXPECT_TRUE(session.reset());
        fake.monitor.finish();
        // The display and the palette are fetched in one stop, with a single Exit after both.
        EXPECT_EQ(afterConnect(fake.monitor), (std::vector<std::uint8_t>{0x84, 0x91, 0xaa, 0xcc, 0xaa}));
    }
}

// An error answer fails the call but not the connection. Exit must still follow the refused
// autostart, or the machine would stay stopped.
TEST(MonitorSession, ARefusedCommandStillResumesTheMachine) {
    FakeVice fake;
    fake.vice.errorFor[0xdd] = 0x8f;
    fake.serve();
    MonitorSession session(fake.monitor.port(), kQuick);
    ASSERT_TRUE(session.tryConnect());
    const Result<Done> r = session.autostart("/missing.d64");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.failure().kind, FailureKind::commandFailed);
    EXPECT_EQ(r.failure().code, 0x8f);
    EXPECT_TRUE(session.connected());
    fake.monitor.finish();
    EXPECT_EQ(afterConnect(fake.monitor), (std::vector<std::uint8_t>{0xdd, 0xaa}));
}

// Pressing reads the port's device (0x51), switches it to the simulation device if it is another
// one (0x52), and then sets the lines (0xa2). Releasing sends no 0x51, so the session has to
// remember from the press which device to put back.
TEST(MonitorSession, FirePressAndReleaseGiveThePortItsDeviceBack) {
    for (const std::int32_t userDevice : {1, kIoSimulationDevice}) {
        SCOPED_TRACE(userDevice);
        FakeVice fake;
        fake.vice.intResources["JoyPort2Device"] = userDevice;
        fake.serve();
        MonitorSession session(fake.monitor.port(), kQuick);
        ASSERT_TRUE(session.tryConnect());
        ASSERT_TRUE(session.pressFire(ControlPort::Two));
        ASSERT_TRUE(session.releaseFire(ControlPort::Two));
        fake.monitor.finish();
        // On release the lines go up before the device is put back, while the simulation device is
        // still there to take them. With that device already in place, both 0x52 commands drop
        // out.
        const std::vector<std::uint8_t> switched{0x51, 0x52, 0xa2, 0xaa, 0xa2, 0x52, 0xaa};
        const std::vector<std::uint8_t> kept{0x51, 0xa2, 0xaa, 0xa2, 0xaa};
        const std::vector<std::uint8_t> commands = afterConnect(fake.monitor);
        EXPECT_EQ(commands, userDevice == 1 ? switched : kept);
        EXPECT_EQ(fake.vice.intResources["JoyPort2Device"], userDevice);
        const std::vector<Received> all = fake.monitor.received();
        std::vector<Bytes> joyport;
        for (const Received& r : all)
            if (r.command == 0xa2) joyport.push_back(r.body);
        // Lines low when pressed: fire alone, then all up.
        EXPECT_EQ(joyport, (std::vector<Bytes>{{1, 0, 0x0f, 0}, {1, 0, 0x1f, 0}}));
    }
}

// The text monitor answers an attach with nothing when it worked, so any text counts as a failure.
// Either way the text server must be switched off again and the binary session must stay usable.
TEST(MonitorSession, AttachOpensTheTextMonitorOnlyForTheExchange) {
    for (const std::string said : {"", "Failed.\n"}) {
        SCOPED_TRACE(said);
        FakeVice fake;
        fake.vice.textReply = said;
        fake.serve();
        MonitorSession session(fake.monitor.port(), kQuick);
        ASSERT_TRUE(session.tryConnect());
        // The space in the path shows why the name is quoted in the attach line.
        const Result<Done> r = session.attachDisk("/d/disk 2.d64");
        EXPECT_EQ(r.ok(), said.empty());
        if (!r) {
            EXPECT_EQ(r.failure().kind, FailureKind::commandFailed);
        }
        EXPECT_TRUE(session.connected());
        fake.monitor.finish();
        EXPECT_EQ(fake.vice.attachLine, "attach \"/d/disk 2.d64\" 8\n");
        EXPECT_EQ(fake.vice.intResources["MonitorServer"], 0) << "closed again";
        // rfind with position 0 is a test for a prefix; the port after it differs from run to run.
        EXPECT_EQ(fake.vice.stringResources["MonitorServerAddress"].rfind("ip4://127.0.0.1:", 0), 0u);
        // No binary command while the text connection is open.
        const std::vector<std::string> log = fake.monitor.log();
        const auto open = std::find(log.begin(), log.end(), "text open");
        ASSERT_NE(open, log.end());
        // Both neighbours of the entry are read below, so the one after it must exist.
        ASSERT_NE(open + 1, log.end());
        EXPECT_EQ(*(open + 1), "text closed");
        // Exit comes just before the text connection opens, so the machine is running again by
        // then.
        EXPECT_EQ(*(open - 1), "cmd 0xaa");
    }
}

// A peer that answers the connection but not the reset. After the timeout the stream can no longer
// be relied on, so the session drops it: no Exit follows, and the later feed fails without
// reaching the wire.
TEST(MonitorSession, ASilentPeerEndsTheSessionAndLaterCallsFailAtOnce) {
    FakeMonitor monitor;
    int calls = 0;
    monitor.serve([&](const Received& r) {
        ++calls;
        return r.command == 0xcc ? testing::silence() : testing::plainAnswer(r.command, r.id);
    });
    MonitorSession session(monitor.port(), kQuick);
    ASSERT_TRUE(session.tryConnect());
    const Result<Done> r = session.reset();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.failure().kind, FailureKind::peerDead);
    EXPECT_FALSE(session.connected());
    EXPECT_EQ(session.feedKeys(Bytes{0x20}).failure().kind, FailureKind::peerDead);
    monitor.finish();
    EXPECT_EQ(monitor.commands(), (std::vector<std::uint8_t>{0x81, 0xaa, 0xcc})) << "nothing sent after the timeout";
}

TEST(MonitorSession, APeerThatClosesOrTalksNonsenseEndsTheSession) {
    // With its header this answer is 157281 bytes long, so a cut at 70000 falls among the pixels.
    const Bytes display = testing::displayBody({504, 312, 136, 51, 320, 200}, Bytes(504 * 312, 1));
    // The replies are built in advance with id 3, the display get's place after the ping and the
    // Exit. The 5 MiB row sends only a header, 0x50 in the third length byte making 0x500000, so
    // the session must refuse it without waiting for a body.
    const struct {
        const char* what;
        Reply reply;
        FailureKind kind;
    } cases[] = {
        {"closed mid-response", testing::cutOff(testing::responseBytes(0x84, 0, 3, display), 70000),
         FailureKind::peerDead},
        {"closed before answering", testing::cutOff({}, 0), FailureKind::peerDead},
        {"no STX", testing::sendAll({0x7f, 0x02, 0, 0, 0, 0, 0x84, 0, 3, 0, 0, 0}), FailureKind::protocolError},
        {"a 5 MiB answer", testing::sendAll({0x02, 0x02, 0, 0, 0x50, 0, 0x84, 0, 3, 0, 0, 0}),
         FailureKind::protocolError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeMonitor monitor;
        // Only the display get is answered badly; the ping and Exit get plain answers, so that
        // connecting succeeds first.
        monitor.serve([&](const Received& r) {
            return r.command == 0x84 ? c.reply : testing::plainAnswer(r.command, r.id);
        });
        MonitorSession session(monitor.port(), kQuick);
        ASSERT_TRUE(session.tryConnect());
        const Result<pictures::Picture> screen = session.screen();
        ASSERT_FALSE(screen);
        EXPECT_EQ(screen.failure().kind, c.kind) << screen.failure().detail;
        EXPECT_FALSE(session.connected());
        // Whatever ended the session, later calls report peerDead, even after a protocolError.
        EXPECT_EQ(session.reset().failure().kind, FailureKind::peerDead);
    }
}

// A monitor that quits may close the connection before its answer gets out, so a close counts as
// success here, unlike for other commands. Silence is still a failure, since nothing shows that
// the quit was taken.
TEST(MonitorSession, QuitIsDoneWhenAnsweredOrClosedAndTheSessionEndsEitherWay) {
    enum class Peer { Answers, Closes, FallsSilent };
    for (const Peer peer : {Peer::Answers, Peer::Closes, Peer::FallsSilent}) {
        SCOPED_TRACE(static_cast<int>(peer));
        FakeMonitor monitor;
        monitor.serve([&](const Received& r) {
            if (r.command != 0xbb) return testing::plainAnswer(r.command, r.id);
            if (peer == Peer::FallsSilent) return testing::silence();
            // The answer is 12 bytes, below the cut at 64, so it goes out whole before the close;
            // the empty one closes at once.
            return testing::cutOff(peer == Peer::Answers ? testing::responseBytes(0xbb, 0, r.id) : Bytes{}, 64);
        });
        MonitorSession session(monitor.port(), kQuick);
        ASSERT_TRUE(session.tryConnect());
        const Result<Done> quit = session.quit();
        EXPECT_EQ(quit.ok(), peer != Peer::FallsSilent);
        EXPECT_FALSE(session.connected());
        EXPECT_EQ(session.reset().failure().kind, FailureKind::peerDead);
    }
}

// The same session object is used throughout: failed attempts must leave it able to connect once a
// listener appears.
TEST(MonitorSession, ConnectsOnceSomethingListensAndSaysNoMonitorUntilThen) {
    const std::optional<int> port = pickFreeLoopbackPort();
    ASSERT_TRUE(port);
    MonitorSession session(*port, kQuick);
    const Result<Done> none = session.tryConnect();
    ASSERT_FALSE(none);
    EXPECT_EQ(none.failure().kind, FailureKind::noMonitor);
    EXPECT_EQ(session.waitForMonitor(std::chrono::milliseconds(100)).failure().kind, FailureKind::noMonitor);

    const int listener = testing::listenOnLoopback(*port);
    ASSERT_GE(listener, 0);
    // This peer reads just the 11-byte header of each request, so it can serve only commands
    // without a body. Up to the join the test uses EXPECT and not ASSERT, because returning early
    // would destroy a joinable thread and terminate the program.
    std::thread peer([&] {
        const int fd = ::accept(listener, nullptr, nullptr);
        std::uint8_t request[11];
        // Byte 10 is the command and bytes 6 to 9 the id, low byte first. The cast keeps the top
        // byte's shift out of the sign bit of an int.
        while (testing::readFully(fd, request, sizeof request))
            testing::sendBytes(fd, testing::responseBytes(request[10], 0,
                                                          request[6] | request[7] << 8 | request[8] << 16 |
                                                              std::uint32_t(request[9]) << 24));
        ::close(fd);
    });
    EXPECT_TRUE(session.waitForMonitor(std::chrono::milliseconds(5000)));
    EXPECT_TRUE(session.connected());
    // Has to come before the join: quitting ends the session, and the closed connection makes the
    // peer's read fail and its loop stop.
    EXPECT_TRUE(session.quit());
    peer.join();
    ::close(listener);
}

TEST(LoopbackSocket, SendingToAClosedPeerReportsItWithoutSigpipe) {
    // The system completes the connection from the listen queue, so connect can return before
    // accept is called on this same thread.
    const int listener = testing::listenOnLoopback();
    std::optional<LoopbackSocket> socket =
        LoopbackSocket::connect(testing::portOf(listener), Clock::now() + std::chrono::seconds(5));
    ASSERT_TRUE(socket);
    ::close(::accept(listener, nullptr, nullptr));
    std::array<std::uint8_t, 16> buffer{};
    std::size_t got = 0;
    // Waiting for Closed here makes sure the peer's close has arrived before the first send.
    EXPECT_EQ(socket->readSome(buffer, got, Clock::now() + std::chrono::seconds(5)), IoStatus::Closed);
    // The first send may still be taken; the reset it draws makes the next one fail.
    const std::vector<std::uint8_t> bytes(1024, 0);
    IoStatus status = IoStatus::Done;
    for (int i = 0; i < 100 && status == IoStatus::Done; ++i)
        status = socket->sendAll(bytes, Clock::now() + std::chrono::seconds(5));
    EXPECT_EQ(status, IoStatus::Closed);
    ::close(listener);
}

// Jobs must run one after another in the order posted, on another thread, and those still queued
// when the worker is destroyed must run too.
TEST(MonitorWorker, RunsJobsInOrderOffTheCallersThreadAndDrainsOnDestruction) {
    FakeVice fake;
    fake.serve();
    // These are declared outside the worker's block because the jobs refer to them until its
    // destructor has finished.
    std::vector<std::string> done;
    std::mutex mutex;
    std::promise<std::thread::id> ranOn;
    {
        MonitorWorker worker(std::make_unique<MonitorSession>(fake.monitor.port(), kQuick));
        const auto record = [&](std::string what) {
            std::lock_guard lock(mutex);
            done.push_back(std::move(what));
        };
        worker.post([&](MonitorSession& s) {
            ranOn.set_value(std::this_thread::get_id());
            record(s.tryConnect() ? "connected" : "no monitor");
        });
        worker.post([&](MonitorSession& s) { record(s.pressFire(ControlPort::One) ? "pressed" : "not pressed"); });
        worker.post([&](MonitorSession& s) { record(s.releaseFire(ControlPort::One) ? "released" : "not released"); });
        worker.post([&](MonitorSession& s) { record(s.quit() ? "quit" : "quit failed"); });
        // Blocks until the first job has run; the other three may still be queued when the block
        // ends.
        EXPECT_NE(ranOn.get_future().get(), std::this_thread::get_id());
    }
    // Read without the lock, as the worker is gone and nothing else writes to it.
    EXPECT_EQ(done, (std::vector<std::string>{"connected", "pressed", "released", "quit"}));
}

}  // namespace
}  // namespace quillmar::vice_monitor
