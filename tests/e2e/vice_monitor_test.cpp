// The monitor session against a real VICE: one emulator, started here with posix_spawn and
// the binary monitor on a free loopback port, driven through a show's steps with no window
// focus at all. What reached the C64 is read back from its memory: the key-test program
// counts fire on each port and GETIN codes, COLOURS draws a known screen, LOADER asks for
// its second disk and runs what it loads from it.
//
// Runs when an x64sc is found (QUILLMAR_VICE names it, else PATH); a GTK or SDL build also
// needs an X display, a headless build none. QUILLMAR_SCREENS_DIR, when set, gets the
// screens as PNG files. Timings are printed, never judged.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/common/file_io.h"
#include "core/vice_monitor/monitor_options.h"
#include "e2e/vice_support.h"
#include "platform/vice_monitor/loopback_socket.h"
#include "platform/vice_monitor/monitor_session.h"
#include "core/png/png_encoder.h"
#include "core/playlist/playlist_runner.h"
#include "platform/emulator/system_emulator.h"
#include "platform/test_host.h"

#include <X11/Xlib.h>
#include <png.h>

// Two fixtures share one setup: a scratch home with its own vicerc, and two test disks.
// ViceMonitorTest spawns VICE through ViceProcess and sends each step over a MonitorSession;
// ViceSessionTest hands the same disks to a PlaylistRunner on a SystemEmulator and follows it
// through the Show observer. Both wait by polling, C64 memory in one and recorded events in the
// other, until a condition holds or a deadline passes. The order of steps matters: a program's
// marker byte in memory has to be seen before input is sent to it or its screen is read, and a
// reset comes before what must start from nothing.
extern char** environ;

namespace quillmar::e2e {
namespace {

namespace fs = std::filesystem;
namespace vm = vice_monitor;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Empty items are dropped, so "a||b|" gives a and b, and an empty list gives no items at all.
std::vector<std::string> splitList(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, '|');)
        if (!item.empty()) out.push_back(item);
    return out;
}

// GTK and SDL builds open a window; the headless build links neither.
bool needsDisplay(const fs::path& program) {
    std::ifstream in(program, std::ios::binary);
    // The names of linked shared libraries stand as plain text in the binary, so a search of its
    // bytes is enough and nothing has to be run. A file that cannot be opened reads as empty and
    // counts as needing no display.
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    return bytes.find("libgtk-3.so") != std::string::npos || bytes.find("libSDL2") != std::string::npos;
}

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The emulator as a child of the test, ended with it.
class ViceProcess {
public:
    // The child gets extraEnv first, then each inherited variable that extraEnv does not set
    // itself, so no name appears twice with two values.
    ViceProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, const fs::path& log) {
        std::vector<std::string> env = extraEnv;
        for (char** e = environ; *e; ++e) {
            const std::string item = *e;
            const std::string name = item.substr(0, item.find('='));
            bool replaced = false;
            // Matches only at the start and with the equals sign: an inherited HOME is dropped
            // when extraEnv has "HOME=/tmp/x", but "XDG_CONFIG_HOME=..." does not count as HOME.
            for (const std::string& x : extraEnv) replaced |= x.rfind(name + "=", 0) == 0;
            if (!replaced) env.push_back(item);
        }
        // These arrays point into the strings of argv and env, so neither may change before the
        // spawn below. Both need the closing null pointer.
        std::vector<char*> args, envp;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        // File actions run in the order they are added: stdout is opened on the log first, then
        // stderr is made a copy of it. The other way round, stderr would go to the test's own
        // stdout.
        posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        // posix_spawn does not search PATH, so argv[0] must be a path. After a failed spawn the
        // pid is unspecified, hence the explicit -1 that started() and the destructor test for.
        if (posix_spawn(&pid_, args[0], &files, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~ViceProcess() {
        // Once the child has been reaped its number may belong to another process, so a known exit
        // status means no signal is sent.
        if (pid_ <= 0 || exitStatus_) return;
        ::kill(pid_, SIGTERM);
        // SIGTERM gets two seconds to work before SIGKILL. The second wait is there to reap the
        // child, which would otherwise stay as a zombie.
        if (!waitForExit(2s)) {
            ::kill(pid_, SIGKILL);
            (void)waitForExit(5s);
        }
    }
    bool started() const { return pid_ > 0; }
    // The exit status once the process has ended within `limit`.
    std::optional<int> waitForExit(std::chrono::milliseconds limit) {
        // The process is asked before the deadline is looked at, so even a zero limit checks once.
        // The status is kept, because waitpid fails for a child that was already reaped; later
        // calls return the kept value.
        const auto deadline = Clock::now() + limit;
        while (!exitStatus_) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                // A death by signal becomes 128 plus the signal number, as shells report it:
                // SIGKILL, 9, gives 137. A clean quit can thus be told from a kill by one number.
                exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (Clock::now() > deadline) break;
            std::this_thread::sleep_for(10ms);
        }
        return exitStatus_;
    }

private:
    pid_t pid_ = -1;
    std::optional<int> exitStatus_;
};

// Finds VICE and the disks, and gives each test a fresh scratch home. The skips come before the
// folder is made, so an empty home_ means there is nothing to clean up.
class ViceMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        vice_ = vice::findVice();
        if (vice_.empty()) GTEST_SKIP() << "no x64sc (set QUILLMAR_VICE or put it on PATH)";
        if (needsDisplay(vice_) && !std::getenv("DISPLAY")) GTEST_SKIP() << "no X display for " << vice_;
        // Two disks are needed, in this order: the first holds KEYTEST, COLOURS and LOADER, the
        // second the program that LOADER loads.
        disks_ = splitList(QUILLMAR_MONITORTEST_DISKS);
        if (disks_.size() != 2 || !fs::exists(disks_[0])) GTEST_SKIP() << "no test disks (acme and cc1541 make them)";
        char pattern[] = "/tmp/quillmar-vice-monitor-XXXXXX";
        home_ = ::mkdtemp(pattern);
        // A vicerc that opens no dialog. VICE stops when it cannot make its folders under
        // the XDG ones, and the SDL build crashes without its state folder.
        for (const char* folder : {"config", "state", "cache", "data"}) fs::create_directories(home_ / folder / "vice");
        // The stream is a temporary, closed at the end of the statement, so the whole file is on
        // disk before any VICE reads it.
        std::ofstream(home_ / "config" / "vice" / "vicerc")
            << "[Version]\nConfigVersion=3.10\n\n[C64SC]\nSoundDeviceName=\"dummy\"\n";
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code form keeps a failed clean-up from throwing out of TearDown.
        if (!home_.empty()) fs::remove_all(home_, ec);
    }

    // Written as NAME=value because it has two users: ViceProcess passes the items on as they are,
    // and ViceSessionTest splits them at the first equals sign.
    std::vector<std::string> environment() const {
        return {"HOME=" + home_.string(), "XDG_CONFIG_HOME=" + (home_ / "config").string(),
                "XDG_STATE_HOME=" + (home_ / "state").string(), "XDG_CACHE_HOME=" + (home_ / "cache").string(),
                "XDG_DATA_HOME=" + (home_ / "data").string()};
    }
    // Only the last 3000 bytes, to keep failure messages readable. A file that is not there gives
    // an empty string, so any assertion can stream this.
    std::string viceLog() const {
        std::ifstream in(home_ / "vice.out");
        const std::string all((std::istreambuf_iterator<char>(in)), {});
        return all.size() > 3000 ? all.substr(all.size() - 3000) : all;
    }
    void keepScreen(const pictures::Picture& picture, const std::string& name) const {
        if (const char* dir = std::getenv("QUILLMAR_SCREENS_DIR"); dir && *dir) {
            // The prefix is the folder two levels above the program, so builds installed side by
            // side keep separate pictures: /opt/gtk/bin/x64sc gives gtk-colours.png.
            const fs::path file =
                fs::path(dir) / (fs::path(vice_).parent_path().parent_path().filename().string() + "-" + name + ".png");
            OutputFile out(file);
            png::writePng(out, file.string(), picture);
        }
    }

    std::string vice_;
    std::vector<std::string> disks_;
    fs::path home_;
};

// Reads memory until `done` holds for it, or the limit passes.
template <typename Done>
std::optional<std::vector<std::uint8_t>> memoryWhen(vm::MonitorSession& s, std::uint16_t start, std::uint16_t end,
                                                    Done done, std::chrono::milliseconds limit = 20s) {
    // The deadline is checked after a read has been tried, so a zero limit still reads once and a
    // late but good answer counts.
    const auto deadline = Clock::now() + limit;
    for (;;) {
        // Both addresses are included: 0xc000 to 0xc007 gives eight bytes, and 0xc020 to 0xc020
        // gives one.
        Result<std::vector<std::uint8_t>> bytes = s.readMemory(start, end);
        // A failed read ends the wait at once instead of using up the limit; the caller sees the
        // same empty result as for a timeout.
        if (!bytes) return std::nullopt;
        if (done(bytes.value())) return std::move(bytes).value();
        if (Clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(20ms);
    }
}

// Ranges instead of one exact value, so different shades pass: 0x813338 is red, with 0x81 above
// 0x60, 0x33 below 0x60 and 0x38 below 0x80.
bool isRed(pictures::Rgb c) { return (c >> 16 & 0xff) > 0x60 && (c >> 8 & 0xff) < 0x60 && (c & 0xff) < 0x80; }
// Green must be above 0xa0 here and below 0x60 in isRed, so no colour can pass both tests.
// 0xedf171 is yellow.
bool isYellow(pictures::Rgb c) { return (c >> 16 & 0xff) > 0xa0 && (c >> 8 & 0xff) > 0xa0 && (c & 0xff) < 0x90; }

TEST_F(ViceMonitorTest, OneEmulatorPlaysThroughTheMonitorAlone) {
    const std::optional<int> port = vm::pickFreeLoopbackPort();
    ASSERT_TRUE(port);
    std::vector<std::string> argv{vice_, "-sounddev", "dummy"};
    for (const std::string& o : vm::binaryMonitorOptions(*port)) argv.push_back(o);
    const auto started = Clock::now();
    // Declared before the session, so it is destroyed after it: the connection closes first, then
    // a VICE still running is ended.
    ViceProcess process(argv, environment(), home_ / "vice.out");
    ASSERT_TRUE(process.started());
    vm::MonitorSession session(*port);
    const Result<Done> up = session.waitForMonitor(10s);
    ASSERT_TRUE(up) << up.failure().detail << "\n" << viceLog();
    std::cout << vice_ << ": monitor answered " << secondsSince(started) << " s after the start" << std::endl;

    // The key-test program, by name.
    auto t = Clock::now();
    ASSERT_TRUE(session.autostart(disks_[0] + ":keytest"));
    // KEYTEST sets its eighth byte, $c007, to 0x5a when it runs. Input sent before that could go
    // uncounted and spoil the exact counts below.
    const auto running = [](const std::vector<std::uint8_t>& m) { return m[7] == 0x5a; };
    ASSERT_TRUE(memoryWhen(session, 0xc000, 0xc007, running)) << viceLog();
    std::cout << "  autostart to running: " << secondsSince(t) << " s" << std::endl;

    for (const vm::ControlPort joystick : {vm::ControlPort::One, vm::ControlPort::Two}) {
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(session.pressFire(joystick));
            // The button is held long enough to be noticed and then left up for 100 ms, so that
            // three presses are counted as three and not as one long one.
            std::this_thread::sleep_for(vm::kFireHold);
            ASSERT_TRUE(session.releaseFire(joystick));
            std::this_thread::sleep_for(100ms);
        }
    }
    // feedKeys takes a span, which needs an address, so each code lives in a variable of its own.
    const std::uint8_t returnKey = *vm::feedCodeForKey("Return");
    const std::uint8_t spaceKey = *vm::feedCodeForKey("Space");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(session.feedKeys(std::span(&returnKey, 1)));
        ASSERT_TRUE(session.feedKeys(std::span(&spaceKey, 1)));
    }
    // Fed keys are taken in by the program at its own pace, so this waits for them. The test is
    // "at least 3", so a key counted twice ends the wait and fails the exact check below, rather
    // than looking like a timeout.
    const auto counts =
        memoryWhen(session, 0xc000, 0xc007, [](const std::vector<std::uint8_t>& m) { return m[1] >= 3 && m[2] >= 3; });
    ASSERT_TRUE(counts);
    const std::vector<std::uint8_t>& c = *counts;
    // The casts make the bytes print as numbers; a uint8_t would be streamed as a character.
    std::cout << "  counted: return " << int(c[1]) << " space " << int(c[2]) << " other " << int(c[3]) << " ctrl "
              << int(c[4]) << " fire2 " << int(c[5]) << " fire1 " << int(c[6]) << std::endl;
    // The two ports are stored in reverse order: byte 5 is port 2 and byte 6 is port 1.
    EXPECT_EQ(c[5], 3) << "fire on port 2";
    EXPECT_EQ(c[6], 3) << "fire on port 1";
    EXPECT_EQ(c[1], 3) << "Return";
    EXPECT_EQ(c[2], 3) << "Space";
    EXPECT_EQ(c[0], 0) << "no RUN/STOP";

    t = Clock::now();
    const Result<pictures::Picture> keytest = session.screen();
    ASSERT_TRUE(keytest) << keytest.failure().detail;
    std::cout << "  screen: " << secondsSince(t) << " s" << std::endl;
    keepScreen(keytest.value(), "keytest");
    const pictures::Picture& k = keytest.value();
    // The picture is the 320 by 200 inner area with its borders: 32 + 320 + 32 = 384 across and 35
    // + 200 + 37 = 272 down. The pixel positions below follow from this.
    ASSERT_EQ(k.width(), 384);
    ASSERT_EQ(k.height(), 272);
    EXPECT_EQ(k.pixel(0, 0), k.pixel(383, 271)) << "border in opposite corners";
    EXPECT_NE(k.pixel(0, 0), k.pixel(100, 60)) << "the inner area in another colour";

    // COLOURS, the disk's second file, by index.
    ASSERT_TRUE(session.autostart(disks_[0], 2));
    // COLOURS writes 0xc5 to $c020. Without this wait the screen could still be that of the
    // program before it.
    ASSERT_TRUE(memoryWhen(session, 0xc020, 0xc020, [](const std::vector<std::uint8_t>& m) { return m[0] == 0xc5; }));
    const Result<pictures::Picture> colours = session.screen();
    ASSERT_TRUE(colours);
    keepScreen(colours.value(), "colours");
    const pictures::Picture& p = colours.value();
    ASSERT_EQ(p.width(), 384);
    // Besides the corners, these are the border pixels that touch the inner area: x 31 and 352, y
    // 34 and 235. A picture shifted by a single pixel fails here or in the next two checks.
    for (const auto& [x, y] : {std::pair{0, 0}, {383, 0}, {0, 271}, {383, 271}, {31, 100}, {352, 100}, {100, 34},
                               {100, 235}})
        EXPECT_TRUE(isRed(p.pixel(x, y))) << "border at " << x << "," << y << ": " << std::hex << p.pixel(x, y);
    // The first and last pixel of the top character row, which covers y 35 to 42.
    for (const auto& [x, y] : {std::pair{32, 35}, {351, 42}})
        EXPECT_TRUE(isYellow(p.pixel(x, y))) << "top row at " << x << "," << y << ": " << std::hex << p.pixel(x, y);
    // The first pixel of the second character row, the last pixel of the inner area, and one near
    // the middle. Black is compared exactly.
    for (const auto& [x, y] : {std::pair{32, 43}, {351, 234}, {192, 150}})
        EXPECT_EQ(p.pixel(x, y), 0u) << "black at " << x << "," << y;

    // Reset: the start screen's READY. on line 5.
    t = Clock::now();
    ASSERT_TRUE(session.reset());
    // READY. in screen codes, not PETSCII: R is 18, E 5, A 1, D 4, Y 25 and the full stop 46.
    const std::vector<std::uint8_t> ready{18, 5, 1, 4, 25, 46};
    ASSERT_TRUE(memoryWhen(session, 0x0400 + 5 * 40, 0x0400 + 5 * 40 + 5,
                           [&](const std::vector<std::uint8_t>& m) { return m == ready; }));
    std::cout << "  reset to READY.: " << secondsSince(t) << " s" << std::endl;

    // LOADER, the third file, then the second disk while it runs, then fire to load from it.
    ASSERT_TRUE(session.autostart(disks_[0], 3));
    // The disk may be changed only after this marker, since LOADER itself still has to come from
    // the first one.
    ASSERT_TRUE(memoryWhen(session, 0xc030, 0xc030, [](const std::vector<std::uint8_t>& m) { return m[0] == 0x5a; }));
    t = Clock::now();
    const Result<Done> attached = session.attachDisk(disks_[1]);
    ASSERT_TRUE(attached) << attached.failure().detail;
    std::cout << "  attach: " << secondsSince(t) << " s" << std::endl;
    // The drive sees the new disk about 1.8 s after the attach (VICE's disk change), so a
    // press before that finds nothing; LOADER waits for the next one.
    t = Clock::now();
    int presses = 0;
    std::optional<std::vector<std::uint8_t>> loaded;
    // $c010 turns 0xa5 on success, and $c013 changes when a load fails. Keeping its last value in
    // failed makes each wait end on news from its own press. If the first press takes $c013 from 0
    // to 1 and the second one loads, the loop ends with presses at 2; after five it gives up.
    for (std::uint8_t failed = 0; presses < 5 && !(loaded && (*loaded)[0] == 0xa5); ++presses) {
        ASSERT_TRUE(session.pressFire(vm::ControlPort::Two));
        std::this_thread::sleep_for(vm::kFireHold);
        ASSERT_TRUE(session.releaseFire(vm::ControlPort::Two));
        loaded = memoryWhen(session, 0xc010, 0xc013,
                            [&](const std::vector<std::uint8_t>& m) { return m[0] == 0xa5 || m[3] != failed; });
        // The streamed lambda runs only when the assertion fails, so the extra memory read costs a
        // good run nothing.
        ASSERT_TRUE(loaded) << "press " << presses << ", failed loads " << int(failed) << ", now " << [&] {
            const auto m = session.readMemory(0xc010, 0xc013);
            std::ostringstream out;
            if (m)
                for (int b : m.value()) out << std::hex << b << " ";
            return out.str();
        }();
        failed = (*loaded)[3];
    }
    // Safe to dereference: the loop body runs at least once, and an empty result ends the test
    // inside it.
    EXPECT_EQ((*loaded)[0], 0xa5) << "the second disk's program ran";
    std::cout << "  fire to the second disk's program: " << presses << " presses, "
              << secondsSince(t) << " s" << std::endl;

    t = Clock::now();
    ASSERT_TRUE(session.quit());
    // VICE has to leave by itself here. The stored status then tells the destructor that there is
    // nothing left to signal.
    const std::optional<int> status = process.waitForExit(5s);
    ASSERT_TRUE(status) << "VICE still runs after quit";
    EXPECT_EQ(*status, 0);
    std::cout << "  quit to exit: " << secondsSince(t) << " s, status " << *status << std::endl;
    // With VICE gone, a further command must come back as a failure of this kind, not hang or
    // report success.
    EXPECT_EQ(session.reset().failure().kind, FailureKind::peerDead);
}

// The whole show the way the players play it: the runner on the real clock, the system
// emulator starting VICE once, each entry's counts read from the C64 just before its end.
class ViceSessionTest : public ViceMonitorTest {
protected:
    void SetUp() override {
        ViceMonitorTest::SetUp();
        // A skip in the base SetUp returns only from that function. Without this check the code
        // below would build its paths from an empty home_.
        if (IsSkipped()) return;
        // VICE inherits the test's environment here: the scratch folders, as above.
        for (const std::string& item : environment()) {
            const std::string name = item.substr(0, item.find('='));
            // The old value is copied into a string before setenv, which may make the pointer from
            // getenv invalid.
            if (const char* old = std::getenv(name.c_str())) saved_.emplace_back(name, old);
            ::setenv(name.c_str(), item.substr(name.size() + 1).c_str(), 1);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
        ViceMonitorTest::TearDown();
    }

    // Records what the runner reports and judges nothing. The tests use it both as the condition
    // for playUntil and as the evidence afterwards.
    struct Show : playlist::RunnerObserver {
        void entryStarted(int number, const std::string&, const playlist::EmulatorCommand&) override {
            started.push_back(number);
        }
        void keysPressed(int, std::string_view, const playlist::KeyPressResult& r) override {
            (r.pressed ? pressed : skipped).push_back(r.pressedAs + " " + r.note);
        }
        void entryEndedEarly(int number, std::string_view) override { endedEarly.push_back(number); }
        void emulatorFellBack(std::string_view why) override { fellBack = std::string(why); }
        void emulatorNote(const playlist::EmulatorNote& note) override { notes.push_back(note); }
        // A finished list and a stopped one both set over, so a wait for the end works for either.
        void listDone() override { over = true; }
        void listStopped(int) override { over = true; }
        int count(playlist::EmulatorNote::Kind kind) const {
            return static_cast<int>(std::count_if(notes.begin(), notes.end(), [kind](const auto& n) { return n.kind == kind; }));
        }
        std::vector<int> started;
        std::vector<std::string> pressed;
        std::vector<std::string> skipped;
        std::vector<int> endedEarly;
        std::string fellBack;
        std::vector<playlist::EmulatorNote> notes;
        bool over = false;
    };

    // The runner and the emulator's answers on this thread, the timers on the real clock,
    // until `done` holds or the limit passes.
    template <typename Done>
    bool playUntil(Done done, std::chrono::seconds limit = 60s) {
        // The condition is tested before the deadline and before any work, so one that already
        // holds returns true at once. False means that the time ran out.
        const auto deadline = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() > deadline) return false;
            host_.runFor(10ms);
            // The schedule gets the total time since start_, not a step, so a slow pass is made up
            // for on the next one and the timers do not drift from the real clock.
            schedule_.advanceTo(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_));
        }
        return true;
    }

    // Plays `list` on a system emulator as the players do.
    void startShow(emulator::SystemEmulator::Options options, playlist::Playlist list) {
        // The emulator comes first because the runner is built on its process and keys.
        system_.emplace(host_.host(), std::move(options));
        list_ = std::move(list);
        // Made while runner_ is still empty, as the runner's constructor wants the timers. That
        // works because the schedule moves only in playUntil, after the runner exists.
        const playlist::RunnerTimers timers = playlist::addRunnerTimers(schedule_, runner_);
        runner_.emplace(list_, timers, system_->process(), system_->keys(), show_, home_.string());
        runner_->emulatorPath = vice_;
        runner_->emulatorOptions = "-sounddev dummy";
        runner_->start();
    }

    // Declared before system_, which is built on it, so it is destroyed later.
    testing::TestHost host_;
    playlist::TimerSchedule schedule_;
    // The zero point of the schedule, taken when the fixture is constructed and so before SetUp
    // runs.
    Clock::time_point start_ = Clock::now();
    std::vector<std::pair<std::string, std::string>> saved_;
    std::optional<emulator::SystemEmulator> system_;
    playlist::Playlist list_;
    Show show_;
    std::optional<playlist::PlaylistRunner> runner_;  // last: it goes before the emulator
};

// Reads a PNG back, as the user's viewer would.
std::optional<pictures::Picture> readPng(const fs::path& file) {
    png_image image{};
    // libpng's simplified reader wants the structure zeroed and the version set before the first
    // call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return std::nullopt;
    // Asking for RGB makes libpng convert whatever the file holds to three bytes a pixel. It must
    // be set before PNG_IMAGE_SIZE, which works from the format.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return std::nullopt;
    pictures::Picture picture(static_cast<int>(image.width), static_cast<int>(image.height));
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // Rows follow each other without padding. In a picture 384 wide, pixel (100, 38)
            // starts at byte (38 * 384 + 100) * 3 = 44076.
            const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 3];
            picture.setPixel(x, y, pictures::Rgb(p[0]) << 16 | pictures::Rgb(p[1]) << 8 | p[2]);
        }
    return picture;
}

// A window of the test's own that holds the focus while the show runs (on X only).
class FocusKeeper {
public:
    // Without DISPLAY, or when the display does not open, the pointer is null and the object does
    // nothing. Callers ask active() before hasFocus(), which needs a connection.
    FocusKeeper() : display_(std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr) {
        if (!display_) return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 200, 100, 0, 0, 0);
        XStoreName(display_, window_, "unrelated editor");
        // Selected before the window is mapped; otherwise MapNotify could be missed and the loop
        // below would wait forever.
        XSelectInput(display_, window_, StructureNotifyMask);
        XMapRaised(display_, window_);
        // The focus can go only to a window that is mapped.
        for (XEvent event; XWindowEvent(display_, window_, StructureNotifyMask, &event), event.type != MapNotify;) {
        }
        // A window manager may move the focus elsewhere just after the window appears, so it is
        // asked for again for up to about a second, 100 tries of 10 ms.
        for (int i = 0; i < 100 && !hasFocus(); ++i) {
            XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
            XSync(display_, False);
            std::this_thread::sleep_for(10ms);
        }
    }
    ~FocusKeeper() {
        if (display_) XCloseDisplay(display_);
    }
    bool active() const { return display_ != nullptr; }
    bool hasFocus() const {
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(display_, &focused, &revert);
        return focused == window_;
    }

private:
    Display* display_;
    Window window_ = 0;
};

TEST_F(ViceSessionTest, AThreeEntryListPlaysInOneEmulatorWithoutTheFocus) {
    const fs::path screens = home_ / "screens";
    fs::create_directories(screens);
    std::mutex lock;
    std::map<int, std::vector<std::uint8_t>> memory;  // each entry's $c000-$c020 at its end
    emulator::SystemEmulator::Options options = emulator::systemEmulatorOptions();
    options.pictureFolder = home_ / "cache" / "screens";
    options.screensFolder = screens;
    // Runs while the entry's program is still in memory, before the reset that wipes its counts.
    options.beforeEntryEnds = [&](vm::MonitorSession& s, int entry) {
        Result<std::vector<std::uint8_t>> bytes = s.readMemory(0xc000, 0xc020);
        // Locked only after the read, so the lock is not held during the exchange with VICE. A
        // failed read stores nothing, which the check for three entries catches.
        std::lock_guard held(lock);
        if (bytes) memory[entry] = std::move(bytes).value();
    };
    // Takes the focus before VICE starts, so a VICE window that grabbed it would be noticed at the
    // end.
    FocusKeeper focus;
    startShow(std::move(options), {{disks_[0], "keytest", "1", "Fire Joy 2", "1", "8"},
                                   {disks_[0], "colours", "2", "NO", "1", "6"},
                                   {disks_[0], "keytest", "3", "Fire Joy 1", "1", "8"}});
    std::set<std::int64_t> pids;
    ASSERT_TRUE(playUntil([&] {
        // Sampled on each pass of the wait. A restart between entries would add a second number to
        // the set.
        if (const auto pid = system_->process().processId()) pids.insert(*pid);
        return show_.over;
    }, 120s)) << viceLog();
    // The runner uses the emulator's process and keys, so it goes first, in the same order as the
    // members' own destruction.
    runner_.reset();
    system_->settle();

    EXPECT_EQ(show_.started, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(pids.size(), 1u) << "one VICE for the list";
    EXPECT_EQ(show_.count(playlist::EmulatorNote::Kind::SessionStarted), 1);
    EXPECT_EQ(show_.count(playlist::EmulatorNote::Kind::Autostarted), 3);
    EXPECT_EQ(show_.count(playlist::EmulatorNote::Kind::Reset), 3);
    EXPECT_EQ(show_.fellBack, "");
    EXPECT_TRUE(show_.endedEarly.empty());
    EXPECT_TRUE(show_.skipped.empty()) << show_.skipped.front();
    {
        std::lock_guard held(lock);
        // This has to be an assertion: operator[] on a missing entry would insert an empty vector,
        // and the indexing below would read past its end.
        ASSERT_EQ(memory.size(), 3u);
        std::cout << "  fire 2 / fire 1 counted: entry 1 " << int(memory[1][5]) << "/" << int(memory[1][6])
                  << ", entry 3 " << int(memory[3][5]) << "/" << int(memory[3][6]) << "; presses sent "
                  << show_.pressed.size() << std::endl;
        EXPECT_EQ(memory[1][7], 0x5a) << "KEYTEST ran";
        // One press a second in an 8 s entry makes about seven, and the first may come while
        // KEYTEST is still loading, so 5 is the floor and no exact count is asked for.
        EXPECT_GE(memory[1][5], 5) << "fire on port 2, about once a second";
        EXPECT_EQ(memory[1][6], 0);
        EXPECT_EQ(memory[2][0x20], 0xc5) << "COLOURS ran";
        EXPECT_EQ(memory[3][7], 0x5a) << "KEYTEST ran again";
        EXPECT_GE(memory[3][6], 5) << "fire on port 1";
        EXPECT_EQ(memory[3][5], 0) << "the reset cleared the first entry's counts";
    }
    if (focus.active()) {
        EXPECT_TRUE(focus.hasFocus()) << "the unrelated window kept the focus";
    }
    const auto colours = readPng(screens / "002-colours.png");
    ASSERT_TRUE(colours);
    ASSERT_EQ(colours->width(), 384);
    EXPECT_TRUE(isRed(colours->pixel(0, 0)));
    // Row 38 lies within the top character row, y 35 to 42, which COLOURS draws in yellow.
    EXPECT_TRUE(isYellow(colours->pixel(100, 38)));
    EXPECT_EQ(colours->pixel(192, 150), 0u);
    for (const char* name : {"001-keytest.png", "003-keytest.png"}) {
        const auto keytest = readPng(screens / name);
        ASSERT_TRUE(keytest) << name;
        EXPECT_NE(keytest->pixel(0, 0), keytest->pixel(100, 60)) << name << ": the program's screen in its border";
        EXPECT_FALSE(isRed(keytest->pixel(0, 0))) << name << ": not the colours' screen";
    }
}

// STOP ends the list and VICE at once; a VICE that goes away mid-entry ends that entry
// early, and the next entry starts a new one.
TEST_F(ViceSessionTest, StopAndAClosedEmulatorEndCleanly) {
    emulator::SystemEmulator::Options options = emulator::systemEmulatorOptions();
    options.pictureFolder.clear();
    // Ten minutes each, far beyond playUntil's 60 s limit, so neither entry can end by its own
    // play time. Whatever ends them here is the kill or the stop.
    startShow(std::move(options), {{disks_[0], "keytest", "1", "NO", "1", "600"},
                                   {disks_[0], "colours", "2", "NO", "1", "600"}});
    ASSERT_TRUE(playUntil([&] { return show_.count(playlist::EmulatorNote::Kind::Autostarted) == 1; })) << viceLog();
    const std::int64_t first = *system_->process().processId();
    ::kill(static_cast<pid_t>(first), SIGKILL);
    // The count runs over the whole show, so 2 means the second entry's program was started, after
    // the first VICE was killed.
    ASSERT_TRUE(playUntil([&] { return show_.count(playlist::EmulatorNote::Kind::Autostarted) == 2; })) << viceLog();
    EXPECT_EQ(show_.endedEarly, (std::vector<int>{1}));
    EXPECT_EQ(show_.count(playlist::EmulatorNote::Kind::SessionStarted), 2) << "a new VICE for the next entry";
    const std::int64_t second = *system_->process().processId();
    EXPECT_NE(second, first);

    const auto stopped = Clock::now();
    runner_->stop();
    ASSERT_TRUE(playUntil([&] { return show_.over; }));
    system_->settle();
    std::cout << "  STOP to VICE gone: " << secondsSince(stopped) << " s" << std::endl;
    EXPECT_FALSE(system_->process().processId());
    // Signal 0 sends nothing and only asks whether the process exists. A zombie still exists, so
    // -1 also shows that the emulator reaped its child.
    EXPECT_EQ(::kill(static_cast<pid_t>(second), 0), -1) << "VICE has ended";
    // Still only the entry whose VICE was killed: a stop is not reported as an early end.
    EXPECT_EQ(show_.endedEarly.size(), 1u);
}

}  // namespace
}  // namespace quillmar::e2e
