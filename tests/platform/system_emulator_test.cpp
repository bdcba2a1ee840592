// One emulator for a whole list, against a scripted monitor on loopback and a shell script
// standing in for VICE's process: what goes over the monitor for each entry, its keys and
// its end, and how a monitor that never answers, one that falls silent and a process that
// ends are told apart.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/keys/key_sender.h"
#include "core/playlist/emulator_command.h"
#include "core/playlist/entry_picture.h"
#include "platform/emulator/system_emulator.h"
#include "keys/fake_layout.h"
#include "platform/process/process_windows.h"
#include "platform/test_host.h"
#include "vice_monitor/fake_monitor.h"

namespace quillmar::emulator {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using playlist::EmulatorNote;
using playlist::KeyPressResult;
using vice_monitor::testing::Bytes;
using vice_monitor::testing::FakeMonitor;
using vice_monitor::testing::Received;
using vice_monitor::testing::Reply;
using vice_monitor::testing::ViceLike;
using Kind = EmulatorNote::Kind;
using quillmar::testing::TestHost;

// Drives whole emulator sessions without an emulator: the fixture writes a shell script to take
// its place and hands the session short timeouts, a fixed monitor port and backends that find no
// window. A test sets the events and the program, starts the process and then pumps TestHost,
// which runs the session's posted jobs on the test's own thread until the awaited callback has
// landed in this recorder. What the session did is then read from three places: the notes
// collected here, the commands FakeMonitor received, and the lines the script wrote to the runs
// file.
struct Events : playlist::EmulatorEvents {
    void emulatorGone(std::string_view why) override { gone.emplace_back(why); }
    void emulatorFellBack(std::string_view why) override { fellBack.emplace_back(why); }
    void emulatorNote(const EmulatorNote& note) override { notes.push_back(note); }
    // Looks at the whole history, so once a kind has arrived it stays true. That suits tests with
    // one entry; with a second entry, the first one's Autostarted would satisfy the wait at once.
    bool has(Kind kind) const {
        return std::any_of(notes.begin(), notes.end(), [kind](const EmulatorNote& n) { return n.kind == kind; });
    }
    std::vector<std::string> gone;
    std::vector<std::string> fellBack;
    std::vector<EmulatorNote> notes;
};

// No window ever appears and no window system is there: what a session must not need.
struct NoWindows : process::ProcessWindows {
    // Gives up immediately instead of using the time it is offered, so no test waits for a window.
    bool maximizeFirstWindow(std::int64_t, std::chrono::milliseconds, const std::function<bool()>&) override {
        return false;
    }
};
struct NoWindowSystem : keys::KeySenderBackend {
    // The counter is shared because the emulator owns the backend it creates, while the test still
    // reads the count after that emulator is gone.
    explicit NoWindowSystem(std::shared_ptr<std::atomic<int>> asked) : asked_(std::move(asked)) {}
    bool open(std::string& whyNot) override {
        // Counts attempts to open, which is how the fire test shows that the window system was
        // left alone. The reason given below comes back in the key result's note, where the keys
        // test looks for it.
        ++*asked_;
        whyNot = "no window system";
        return false;
    }
    const keys::KeyboardLayout& layout() const override { return layout_; }
    std::vector<keys::WindowId> topLevelWindows(std::size_t) override { return {}; }
    keys::WindowFacts describe(keys::WindowId) override { return {}; }
    void close(keys::WindowId) override {}
    bool activate(keys::WindowId) override { return false; }
    bool hasFocus(keys::WindowId) override { return false; }
    void send(const keys::KeyEvent&) override {}
    void flush() override {}

private:
    std::shared_ptr<std::atomic<int>> asked_;
    keys::testing::FakeLayout layout_;
};

class SystemEmulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/quillmar-session-XXXXXX";
        root_ = fs::path(::mkdtemp(pattern));
        // The stand-in notes its arguments, one run a line, and waits to be ended.
        emulator_ = root_ / "x64sc";
        // exec replaces the shell with sleep, so the pid the session knows is the one that lives
        // on, and killing it leaves no orphan. The temporary stream closes at the end of the
        // statement, which matters because Linux refuses to execute a file still open for writing.
        std::ofstream(emulator_) << "#!/bin/sh\necho \"$@\" >> '" << (root_ / "runs").string() << "'\nexec sleep 600\n";
        fs::permissions(emulator_, fs::perms::owner_all);
        std::ofstream(root_ / "game.d64") << "disk";
        // Fliplists go to the user's cache: this one.
        if (const char* cache = std::getenv("XDG_CACHE_HOME")) savedCache_ = cache;
        ::setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
    }
    void TearDown() override {
        // A variable that was not set before is removed again rather than set to empty, so later
        // tests in this process see the environment they would have had.
        if (savedCache_) ::setenv("XDG_CACHE_HOME", savedCache_->c_str(), 1);
        else ::unsetenv("XDG_CACHE_HOME");
        // The emulators are locals of the test bodies and are destroyed before this runs, so no
        // session is still using the folder.
        fs::remove_all(root_);
    }

    SystemEmulator::Options options(std::optional<int> port) {
        SystemEmulator::Options o;
        // The fallback test expects this value in words, "within 1.5 s", so the two change
        // together. Both timeouts must stay well below runUntil's 10 s, or a test of silence would
        // give up before the session does.
        o.monitorWait = 1500ms;
        o.requestTimeout = 500ms;
        o.pictureFolder = root_ / "pictures";
        o.screensFolder = root_ / "screens";
        // Only the screens folder is made here; the two-entry test finds its picture in the other
        // folder without having created it.
        fs::create_directories(o.screensFolder);
        // Hands out the same port at every call, the one the test's FakeMonitor listens on or, in
        // the fallback test, one where nobody does.
        o.pickPort = [port] { return port; };
        o.windows = std::make_shared<NoWindows>();
        // Each call makes a new backend, but all of them count into the fixture's one counter.
        o.keyBackend = [asked = windowSystemAsked_] { return std::make_unique<NoWindowSystem>(asked); };
        return o;
    }
    // The name becomes part of the autostart argument: "intro" gives the path of game.d64 followed
    // by ":intro". The entry number goes in twice, as text among the fields and as a number on the
    // result.
    playlist::EmulatorCommand command(int entry, const std::string& name) const {
        playlist::EmulatorCommand c = playlist::buildEmulatorCommand(
            {(root_ / "game.d64").string(), name, std::to_string(entry), "NO", "1", "1"}, root_.string());
        c.entry = entry;
        return c;
    }
    std::vector<std::string> runs() const {
        // Before the script has written anything the file does not exist; the read loop then ends
        // at once and the list is empty, so callers can poll this.
        std::ifstream in(root_ / "runs");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // ViceLike with a screen of colour 1 and a two-colour palette.
    static void giveScreen(ViceLike& vice) {
        // One byte for each of the 504 x 312 pixels, 157248 in all, every one of them index 1. The
        // palette therefore needs at least two entries, and the screen comes out white.
        vice.displayBody = vice_monitor::testing::displayBody({504, 312, 136, 51, 320, 200}, Bytes(504 * 312, 1));
        vice.paletteBody = vice_monitor::testing::paletteBody({0x000000, 0xffffff});
    }

    fs::path root_;
    fs::path emulator_;
    // Empty when the variable was not set, which TearDown treats differently from an empty value.
    std::optional<std::string> savedCache_;
    std::shared_ptr<std::atomic<int>> windowSystemAsked_ = std::make_shared<std::atomic<int>>(0);
};

// Two entries in one VICE: each autostarted, its screen kept and the machine reset at its
// end, the list's end a quit; fire pressed on the port without the window system.
TEST_F(SystemEmulatorTest, TwoEntriesPlayInOneProcessThroughTheMonitor) {
    FakeMonitor monitor;
    ViceLike vice(monitor);
    giveScreen(vice);
    monitor.serve(std::ref(vice));
    TestHost host;
    Events events;
    {
        // Declared after the host and the events, and in a block of its own, so the session is
        // destroyed while everything it calls back into still exists.
        SystemEmulator system(host.host(), options(monitor.port()));
        system.process().setEvents(&events);
        std::optional<std::int64_t> firstPid;
        for (const auto& [entry, name] : {std::pair{1, "intro"}, std::pair{2, "game"}}) {
            SCOPED_TRACE(name);
            system.process().setProgram(emulator_.string(), command(entry, name));
            std::string why;
            ASSERT_TRUE(system.process().start(why)) << why;
            if (!firstPid) firstPid = system.process().processId();
            EXPECT_EQ(system.process().processId(), firstPid) << "the same process";
            ASSERT_TRUE(host.runUntil([&] { return events.notes.back().kind == Kind::Autostarted; }));
            EXPECT_EQ(events.notes.back().text, (root_ / "game.d64").string() + ":" + name);

            // Stays empty until the callback runs, which keeps "no answer yet" apart from an
            // answer that says not pressed.
            std::optional<KeyPressResult> fire;
            // The field name decides how the key is delivered: "Fire Joy 2" goes out as a joystick
            // port command although the keys given are "{KP_0}", and pressedAs names the field.
            playlist::KeyTarget target{"VICE:", system.process().processId(), "x64sc", "Fire Joy 2"};
            system.keys().pressKeys(target, "{KP_0}", [&](KeyPressResult r) { fire = r; });
            ASSERT_TRUE(host.runUntil([&] { return fire.has_value(); }));
            EXPECT_TRUE(fire->pressed) << fire->note;
            EXPECT_EQ(fire->pressedAs, "[Fire Joy 2]");

            // While the monitor is in use, stop ends the entry and not the process: the screen is
            // saved, then the machine is reset, and the pid is the same in the next round.
            system.process().stop();
            ASSERT_TRUE(host.runUntil([&] { return events.notes.back().kind == Kind::Reset; }));
            // The picture is taken before the reset wipes the screen, so its note comes just ahead
            // of the Reset note that ended the wait.
            const EmulatorNote& saved = events.notes[events.notes.size() - 2];
            ASSERT_EQ(saved.kind, Kind::ScreenSaved) << saved.text;
            // The note carries two places: path is the numbered copy in the screens folder, text
            // is the file's name inside the pictures folder.
            EXPECT_EQ(fs::path(saved.path), root_ / "screens" / playlist::numberedPictureName(entry, name));
            EXPECT_TRUE(fs::is_regular_file(root_ / "pictures" / saved.text));
        }
        // This is what sends the quit; settle then has to run before the process id can be
        // expected to be empty.
        system.process().endSession();
        system.settle();
        EXPECT_FALSE(system.process().processId());
    }
    monitor.finish();
    EXPECT_EQ(runs().size(), 1u) << "one emulator for both entries";
    EXPECT_EQ(*windowSystemAsked_, 0) << "fire never looks for a window";
    const std::vector<std::uint8_t> commands = monitor.commands();
    const auto count = [&](std::uint8_t c) { return std::count(commands.begin(), commands.end(), c); };
    EXPECT_EQ(count(0xdd), 2) << "an autostart per entry";
    EXPECT_EQ(count(0xcc), 2) << "a reset per entry";
    EXPECT_EQ(count(0x84), 2) << "a screen per entry";
    EXPECT_EQ(count(0xbb), 1) << "a quit at the end";
    std::vector<Bytes> joyport;
    for (const Received& r : monitor.received())
        if (r.command == 0xa2) joyport.push_back(r.body);
    // The first two bytes are the port counted from zero, low byte first, so 1, 0 is port 2. The
    // next two are the lines, where a cleared bit means pressed: 0x0f lacks bit 4, which is fire,
    // and 0x1f has all five released. Two entries give two such pairs.
    EXPECT_EQ(joyport, (std::vector<Bytes>{{1, 0, 0x0f, 0}, {1, 0, 0x1f, 0}, {1, 0, 0x0f, 0}, {1, 0, 0x1f, 0}}))
        << "port 2 pressed and released";
    EXPECT_TRUE(events.gone.empty() && events.fellBack.empty());
}

// Without a window, Return and Space go into the keyboard buffer and say so; Escape and
// Control cannot be pressed through the monitor and are skipped.
TEST_F(SystemEmulatorTest, KeysWithoutAWindowAreFedOrSkipped) {
    FakeMonitor monitor;
    ViceLike vice(monitor);
    monitor.serve(std::ref(vice));
    TestHost host;
    Events events;
    SystemEmulator system(host.host(), options(monitor.port()));
    system.process().setEvents(&events);
    system.process().setProgram(emulator_.string(), command(1, "intro"));
    std::string why;
    ASSERT_TRUE(system.process().start(why)) << why;
    ASSERT_TRUE(host.runUntil([&] { return events.has(Kind::Autostarted); }));
    // pressed and fed are separate because a key can count as pressed without a window ever having
    // received it.
    const struct {
        const char* field;
        const char* keys;
        bool pressed;
        bool fed;
    } cases[] = {
        {"Return", "[Return]", true, true},
        {"Space", "[Space]", true, true},
        {"Escape", "[Escape]", false, false},
        {"Control", "[Control]", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        std::optional<KeyPressResult> result;
        system.keys().pressKeys({"VICE:", system.process().processId(), "x64sc", c.field}, c.keys,
                                [&](KeyPressResult r) { result = r; });
        ASSERT_TRUE(host.runUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result->pressed, c.pressed) << result->note;
        EXPECT_EQ(result->fed, c.fed) << result->note;
        // The backend's reason appears even when feeding worked, so the note tells why the key
        // took the other way.
        EXPECT_NE(result->note.find("no window system"), std::string::npos) << result->note;
        if (!c.pressed) {
            EXPECT_NE(result->note.find("the monitor cannot press it"), std::string::npos) << result->note;
        }
    }
    std::vector<Bytes> fed;
    for (const Received& r : monitor.received())
        if (r.command == 0x72) fed.push_back(r.body);
    // Each body is a length byte and one character: 0x0d for Return, 0x20 for Space. Exactly two
    // bodies also proves that Escape and Control sent nothing.
    EXPECT_EQ(fed, (std::vector<Bytes>{{1, 0x0d}, {1, 0x20}}));
}

// An entry of three disks: VICE gets them as its fliplist before the autostart, and the next
// disk goes into drive 8 through the text monitor; one past the last is refused.
TEST_F(SystemEmulatorTest, AnEntryOfSeveralDisksGetsTheNextThroughTheMonitor) {
    FakeMonitor monitor;
    ViceLike vice(monitor);
    // Passed by reference so that the monitor fills in this very object; attachLine and
    // stringResources are read from it below.
    monitor.serve(std::ref(vice));
    TestHost host;
    Events events;
    SystemEmulator system(host.host(), options(monitor.port()));
    system.process().setEvents(&events);
    playlist::EmulatorCommand c = command(1, "part");
    // The command's own image has to be the first disk. The other two files are never created,
    // since only their names travel.
    c.disks = {c.imagePath, (root_ / "game-2.d64").string(), (root_ / "game-3.d64").string()};
    system.process().setProgram(emulator_.string(), c);
    std::string why;
    ASSERT_TRUE(system.process().start(why)) << why;
    ASSERT_TRUE(host.runUntil([&] { return events.has(Kind::Autostarted); }));
    // The argument counts from zero and the note from one: insertDisk(1) is reported as disk 2 of
    // 3. With three disks the valid indexes are 0 to 2, so the 3 further down is one too many.
    system.process().insertDisk(1);
    ASSERT_TRUE(host.runUntil([&] { return events.has(Kind::DiskInserted); }));
    system.process().insertDisk(3);
    ASSERT_TRUE(host.runUntil([&] { return events.has(Kind::DiskNotInserted); }));
    monitor.finish();
    const EmulatorNote& in = events.notes[events.notes.size() - 2];
    EXPECT_EQ(in.path, c.disks[1]);
    EXPECT_EQ(in.disk, 2);
    EXPECT_EQ(in.disks, 3);
    // The path is quoted, 8 is the drive, and the newline ends the command for the text monitor.
    EXPECT_EQ(vice.attachLine, "attach \"" + c.disks[1] + "\" 8\n");
    EXPECT_EQ(events.notes.back().text, "no such disk");
    // The fliplist file names the three disks, in order.
    std::ifstream fliplist(vice.stringResources["FliplistName"]);
    const std::string text((std::istreambuf_iterator<char>(fliplist)), {});
    for (const std::string& disk : c.disks) EXPECT_NE(text.find(disk), std::string::npos) << text;
    EXPECT_LT(text.find(c.disks[1]), text.find(c.disks[2]));
}

// A monitor that never answers: one fallback, and the entry and every later one get an
// emulator of their own with their autostart argument.
TEST_F(SystemEmulatorTest, AMonitorThatNeverAnswersFallsBackToAnEmulatorPerEntry) {
    // Binding a monitor and letting it go yields a port number that was free a moment ago and has
    // no listener now.
    const int closedPort = [] {
        FakeMonitor gone;
        return gone.port();
    }();
    TestHost host;
    Events events;
    SystemEmulator system(host.host(), options(closedPort));
    system.process().setEvents(&events);
    system.process().setProgram(emulator_.string(), command(1, "intro"));
    std::string why;
    ASSERT_TRUE(system.process().start(why)) << why;
    ASSERT_TRUE(host.runUntil([&] { return !events.fellBack.empty(); }));
    EXPECT_NE(events.fellBack[0].find("did not answer its monitor within 1.5 s"), std::string::npos)
        << events.fellBack[0];
    // The runner starts the entry again; it and the next take the other way.
    for (const int entry : {1, 2}) {
        system.process().setProgram(emulator_.string(), command(entry, "intro"));
        ASSERT_TRUE(system.process().start(why)) << why;
        // The attempt with the monitor already left one line, so entry 1 is waited for at two
        // lines and entry 2 at three. The script writes from its own process, hence the polling.
        ASSERT_TRUE(host.runUntil([&] { return runs().size() == static_cast<std::size_t>(entry) + 1; }));
        EXPECT_EQ(runs().back(), (root_ / "game.d64").string() + ":intro");
        system.process().stop();
    }
    EXPECT_TRUE(runs().front().starts_with("-binarymonitor -binarymonitoraddress ip4://127.0.0.1:")) << runs().front();
    // Still one after two more starts: the session remembers the fallback and does not try the
    // monitor again.
    EXPECT_EQ(events.fellBack.size(), 1u);
    EXPECT_TRUE(events.gone.empty());
}

// An emulator gone is reported once, whichever way it went; the next start starts anew.
TEST_F(SystemEmulatorTest, AnEmulatorGoneOrSilentEndsTheSession) {
    const struct {
        const char* what;
        bool silentReset;  // else the process is killed
        const char* why;
    } cases[] = {
        {"a reset without an answer", true, "VICE's monitor stopped answering"},
        {"the process ended", false, "VICE has ended"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeMonitor monitor;
        ViceLike vice(monitor);
        monitor.serve([&](const Received& r) {
            // Only the reset goes unanswered. Everything before it is served normally, so the
            // entry gets as far as its autostart and the silence falls in the middle of a running
            // session.
            if (c.silentReset && r.command == 0xcc) return vice_monitor::testing::silence();
            return vice(r);
        });
        TestHost host;
        Events events;
        SystemEmulator::Options o = options(monitor.port());
        o.pictureFolder.clear();
        SystemEmulator system(host.host(), o);
        system.process().setEvents(&events);
        system.process().setProgram(emulator_.string(), command(1, "intro"));
        std::string why;
        ASSERT_TRUE(system.process().start(why)) << why;
        ASSERT_TRUE(host.runUntil([&] { return events.has(Kind::Autostarted); }));
        // stop leads to the reset that gets no reply. SIGKILL cannot be caught, so in the other
        // case the process is gone without any goodbye over the monitor.
        if (c.silentReset) system.process().stop();
        else ::kill(static_cast<pid_t>(*system.process().processId()), SIGKILL);
        ASSERT_TRUE(host.runUntil([&] { return !events.gone.empty(); }));
        EXPECT_NE(events.gone[0].find(c.why), std::string::npos) << events.gone[0];
        EXPECT_FALSE(events.has(Kind::Reset));
        system.settle();
        EXPECT_FALSE(system.process().processId());
        monitor.finish();
        EXPECT_EQ(events.gone.size(), 1u);
    }
}

}  // namespace
}  // namespace quillmar::emulator
