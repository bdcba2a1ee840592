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

extern char** environ;

namespace quillmar::e2e {
namespace {

namespace fs = std::filesystem;
namespace vm = vice_monitor;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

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
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    return bytes.find("libgtk-3.so") != std::string::npos || bytes.find("libSDL2") != std::string::npos;
}

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The emulator as a child of the test, ended with it.
class ViceProcess {
public:
    ViceProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, const fs::path& log) {
        std::vector<std::string> env = extraEnv;
        for (char** e = environ; *e; ++e) {
            const std::string item = *e;
            const std::string name = item.substr(0, item.find('='));
            bool replaced = false;
            for (const std::string& x : extraEnv) replaced |= x.rfind(name + "=", 0) == 0;
            if (!replaced) env.push_back(item);
        }
        std::vector<char*> args, envp;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        if (posix_spawn(&pid_, args[0], &files, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~ViceProcess() {
        if (pid_ <= 0 || exitStatus_) return;
        ::kill(pid_, SIGTERM);
        if (!waitForExit(2s)) {
            ::kill(pid_, SIGKILL);
            (void)waitForExit(5s);
        }
    }
    bool started() const { return pid_ > 0; }
    // The exit status once the process has ended within `limit`.
    std::optional<int> waitForExit(std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        while (!exitStatus_) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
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

class ViceMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        vice_ = vice::findVice();
        if (vice_.empty()) GTEST_SKIP() << "no x64sc (set QUILLMAR_VICE or put it on PATH)";
        if (needsDisplay(vice_) && !std::getenv("DISPLAY")) GTEST_SKIP() << "no X display for " << vice_;
        disks_ = splitList(QUILLMAR_MONITORTEST_DISKS);
        if (disks_.size() != 2 || !fs::exists(disks_[0])) GTEST_SKIP() << "no test disks (acme and cc1541 make them)";
        char pattern[] = "/tmp/quillmar-vice-monitor-XXXXXX";
        home_ = ::mkdtemp(pattern);
        // A vicerc that opens no dialog. VICE stops when it cannot make its folders under
        // the XDG ones, and the SDL build crashes without its state folder.
        for (const char* folder : {"config", "state", "cache", "data"}) fs::create_directories(home_ / folder / "vice");
        std::ofstream(home_ / "config" / "vice" / "vicerc")
            << "[Version]\nConfigVersion=3.10\n\n[C64SC]\nSoundDeviceName=\"dummy\"\n";
    }
    void TearDown() override {
        std::error_code ec;
        if (!home_.empty()) fs::remove_all(home_, ec);
    }

    std::vector<std::string> environment() const {
        return {"HOME=" + home_.string(), "XDG_CONFIG_HOME=" + (home_ / "config").string(),
                "XDG_STATE_HOME=" + (home_ / "state").string(), "XDG_CACHE_HOME=" + (home_ / "cache").string(),
                "XDG_DATA_HOME=" + (home_ / "data").string()};
    }
    std::string viceLog() const {
        std::ifstream in(home_ / "vice.out");
        const std::string all((std::istreambuf_iterator<char>(in)), {});
        return all.size() > 3000 ? all.substr(all.size() - 3000) : all;
    }
    void keepScreen(const pictures::Picture& picture, const std::string& name) const {
        if (const char* dir = std::getenv("QUILLMAR_SCREENS_DIR"); dir && *dir) {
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
    const auto deadline = Clock::now() + limit;
    for (;;) {
        Result<std::vector<std::uint8_t>> bytes = s.readMemory(start, end);
        if (!bytes) return std::nullopt;
        if (done(bytes.value())) return std::move(bytes).value();
        if (Clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(20ms);
    }
}

bool isRed(pictures::Rgb c) { return (c >> 16 & 0xff) > 0x60 && (c >> 8 & 0xff) < 0x60 && (c & 0xff) < 0x80; }
bool isYellow(pictures::Rgb c) { return (c >> 16 & 0xff) > 0xa0 && (c >> 8 & 0xff) > 0xa0 && (c & 0xff) < 0x90; }

TEST_F(ViceMonitorTest, OneEmulatorPlaysThroughTheMonitorAlone) {
    const std::optional<int> port = vm::pickFreeLoopbackPort();
    ASSERT_TRUE(port);
    std::vector<std::string> argv{vice_, "-sounddev", "dummy"};
    for (const std::string& o : vm::binaryMonitorOptions(*port)) argv.push_back(o);
    const auto started = Clock::now();
    ViceProcess process(argv, environment(), home_ / "vice.out");
    ASSERT_TRUE(process.started());
    vm::MonitorSession session(*port);
    const Result<Done> up = session.waitForMonitor(10s);
    ASSERT_TRUE(up) << up.failure().detail << "\n" << viceLog();
    std::cout << vice_ << ": monitor answered " << secondsSince(started) << " s after the start" << std::endl;

    // The key-test program, by name.
    auto t = Clock::now();
    ASSERT_TRUE(session.autostart(disks_[0] + ":keytest"));
    const auto running = [](const std::vector<std::uint8_t>& m) { return m[7] == 0x5a; };
    ASSERT_TRUE(memoryWhen(session, 0xc000, 0xc007, running)) << viceLog();
    std::cout << "  autostart to running: " << secondsSince(t) << " s" << std::endl;

    for (const vm::ControlPort joystick : {vm::ControlPort::One, vm::ControlPort::Two}) {
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(session.pressFire(joystick));
            std::this_thread::sleep_for(vm::kFireHold);
            ASSERT_TRUE(session.releaseFire(joystick));
            std::this_thread::sleep_for(100ms);
        }
    }
    const std::uint8_t returnKey = *vm::feedCodeForKey("Return");
    const std::uint8_t spaceKey = *vm::feedCodeForKey("Space");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(session.feedKeys(std::span(&returnKey, 1)));
        ASSERT_TRUE(session.feedKeys(std::span(&spaceKey, 1)));
    }
    const auto counts =
        memoryWhen(session, 0xc000, 0xc007, [](const std::vector<std::uint8_t>& m) { return m[1] >= 3 && m[2] >= 3; });
    ASSERT_TRUE(counts);
    const std::vector<std::uint8_t>& c = *counts;
    std::cout << "  counted: return " << int(c[1]) << " space " << int(c[2]) << " other " << int(c[3]) << " ctrl "
              << int(c[4]) << " fire2 " << int(c[5]) << " fire1 " << int(c[6]) << std::endl;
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
    ASSERT_EQ(k.width(), 384);
    ASSERT_EQ(k.height(), 272);
    EXPECT_EQ(k.pixel(0, 0), k.pixel(383, 271)) << "border in opposite corners";
    EXPECT_NE(k.pixel(0, 0), k.pixel(100, 60)) << "the inner area in another colour";

    // COLOURS, the disk's second file, by index.
    ASSERT_TRUE(session.autostart(disks_[0], 2));
    ASSERT_TRUE(memoryWhen(session, 0xc020, 0xc020, [](const std::vector<std::uint8_t>& m) { return m[0] == 0xc5; }));
    const Result<pictures::Picture> colours = session.screen();
    ASSERT_TRUE(colours);
    keepScreen(colours.value(), "colours");
    const pictures::Picture& p = colours.value();
    ASSERT_EQ(p.width(), 384);
    for (const auto& [x, y] : {std::pair{0, 0}, {383, 0}, {0, 271}, {383, 271}, {31, 100}, {352, 100}, {100, 34},
                               {100, 235}})
        EXPECT_TRUE(isRed(p.pixel(x, y))) << "border at " << x << "," << y << ": " << std::hex << p.pixel(x, y);
    for (const auto& [x, y] : {std::pair{32, 35}, {351, 42}})
        EXPECT_TRUE(isYellow(p.pixel(x, y))) << "top row at " << x << "," << y << ": " << std::hex << p.pixel(x, y);
    for (const auto& [x, y] : {std::pair{32, 43}, {351, 234}, {192, 150}})
        EXPECT_EQ(p.pixel(x, y), 0u) << "black at " << x << "," << y;

    // Reset: the start screen's READY. on line 5.
    t = Clock::now();
    ASSERT_TRUE(session.reset());
    const std::vector<std::uint8_t> ready{18, 5, 1, 4, 25, 46};
    ASSERT_TRUE(memoryWhen(session, 0x0400 + 5 * 40, 0x0400 + 5 * 40 + 5,
                           [&](const std::vector<std::uint8_t>& m) { return m == ready; }));
    std::cout << "  reset to READY.: " << secondsSince(t) << " s" << std::endl;

    // LOADER, the third file, then the second disk while it runs, then fire to load from it.
    ASSERT_TRUE(session.autostart(disks_[0], 3));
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
    for (std::uint8_t failed = 0; presses < 5 && !(loaded && (*loaded)[0] == 0xa5); ++presses) {
        ASSERT_TRUE(session.pressFire(vm::ControlPort::Two));
        std::this_thread::sleep_for(vm::kFireHold);
        ASSERT_TRUE(session.releaseFire(vm::ControlPort::Two));
        loaded = memoryWhen(session, 0xc010, 0xc013,
                            [&](const std::vector<std::uint8_t>& m) { return m[0] == 0xa5 || m[3] != failed; });
        ASSERT_TRUE(loaded) << "press " << presses << ", failed loads " << int(failed) << ", now " << [&] {
            const auto m = session.readMemory(0xc010, 0xc013);
            std::ostringstream out;
            if (m)
                for (int b : m.value()) out << std::hex << b << " ";
            return out.str();
        }();
        failed = (*loaded)[3];
    }
    EXPECT_EQ((*loaded)[0], 0xa5) << "the second disk's program ran";
    std::cout << "  fire to the second disk's program: " << presses << " presses, "
              << secondsSince(t) << " s" << std::endl;

    t = Clock::now();
    ASSERT_TRUE(session.quit());
    const std::optional<int> status = process.waitForExit(5s);
    ASSERT_TRUE(status) << "VICE still runs after quit";
    EXPECT_EQ(*status, 0);
    std::cout << "  quit to exit: " << secondsSince(t) << " s, status " << *status << std::endl;
    EXPECT_EQ(session.reset().failure().kind, FailureKind::peerDead);
}

}  // namespace
}  // namespace quillmar::e2e
