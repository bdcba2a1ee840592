#include "platform/process/process_runner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/process_probe.h"
#include "platform/wait_until.h"

namespace quillmar::process {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using quillmar::testing::processRuns;
using quillmar::testing::waitUntil;

// The lifecycle tests run without a window watch: the X11 one is tested with the key sender.

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "quillmar-process-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A file that does not exist yet reads as an empty string, so a test can poll for content before
// the child has created the file.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Launch run(std::vector<std::string> arguments, std::string directory = {}) {
    Launch launch;
    launch.arguments = std::move(arguments);
    launch.directory = std::move(directory);
    return launch;
}

Launch shell(const std::string& script) { return run({"/bin/sh", "-c", script}); }

bool start(ProcessRunner& p, const Launch& launch) {
    std::string whyNot;
    const bool started = p.start(launch, whyNot);
    EXPECT_TRUE(started) << whyNot;
    return started;
}

// A process id a script wrote to `file`, once it has.
long long pidIn(const fs::path& file) {
    long long pid = 0;
    waitUntil([&] { return (std::ifstream(file) >> pid) && pid > 0; });
    return pid;
}

TEST(ProcessRunner, ReportsHowTheChildEnded) {
    const std::pair<std::string, int> cases[] = {{"sleep 0.1; exit 3", 3}, {"sleep 0.1; kill -KILL $$", 137}};
    for (const auto& [script, code] : cases) {
        ProcessRunner p;
        ASSERT_TRUE(start(p, shell(script)));
        const auto pid = p.processId();
        ASSERT_TRUE(pid) << script;
        EXPECT_FALSE(p.exitStatus());
        std::string whyNot;
        EXPECT_FALSE(p.start(shell("exit 0"), whyNot)) << "one child at a time";
        EXPECT_EQ(whyNot, "the program started before still runs");
        ASSERT_TRUE(waitUntil([&] { return p.exitStatus().has_value(); })) << script;
        EXPECT_EQ(p.exitStatus(), (ExitStatus{false, code})) << script;
        EXPECT_FALSE(p.processId());

        // Once ended, start starts a new child.
        ASSERT_TRUE(start(p, shell(script)));
        EXPECT_NE(p.processId(), pid);
        EXPECT_FALSE(p.exitStatus()) << "the new child's, not the old one's";
    }
}

TEST(ProcessRunner, StopEndsTheChildAndReportsItStopped) {
    const std::pair<std::string, int> cases[] = {
        {"exec sleep 30", 128 + SIGTERM},
        {"trap '' TERM; echo > ready; while :; do sleep 0.05; done", 128 + SIGKILL},
    };
    for (const auto& [script, code] : cases) {
        TempDir dir;
        ProcessRunner p;
        Launch launch = shell(script);
        launch.directory = dir.path();
        ASSERT_TRUE(start(p, launch));
        const long long pid = *p.processId();
        if (script.starts_with("trap")) {
            ASSERT_TRUE(waitUntil([&] { return fs::exists(dir.path() / "ready"); }));
        }
        p.stop();
        EXPECT_FALSE(p.processId()) << "at once";
        ASSERT_TRUE(waitUntil([&] { return p.exitStatus().has_value(); })) << script;
        EXPECT_EQ(p.exitStatus(), (ExitStatus{true, code})) << script;
        EXPECT_TRUE(waitUntil([&] { return !processRuns(pid); }));
        p.stop();  // nothing left to stop
    }
}

// The program's children, one double-forked away from it, belong to its group and end with
// it, also when they ignore SIGTERM.
TEST(ProcessRunner, StopAndDestructionEndTheWholeGroup) {
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "runner destroyed" : "stopped");
        TempDir dir;
        long long leader = 0;
        long long child = 0;
        long long grandchild = 0;
        {
            ProcessRunner p;
            Launch launch = shell("trap '' TERM; sleep 30 & echo $! > child;"
                                  "(sleep 30 & echo $! > grandchild) ; exec sleep 30");
            launch.directory = dir.path();
            ASSERT_TRUE(start(p, launch));
            leader = *p.processId();
            child = pidIn(dir.path() / "child");
            grandchild = pidIn(dir.path() / "grandchild");
            ASSERT_TRUE(processRuns(child) && processRuns(grandchild));
            if (!destroyed) {
                p.stop();
                ASSERT_TRUE(waitUntil([&] { return p.exitStatus().has_value(); }));
            }
        }
        // The runner reaps the leader itself: it is gone once the destructor has returned.
        EXPECT_FALSE(processRuns(leader));
        EXPECT_TRUE(waitUntil([&] { return !processRuns(child) && !processRuns(grandchild); }));
    }
}

// A program may hand over to a child of its group and end (a launcher script): the group
// stays until stop(), or until the next start ends it.
TEST(ProcessRunner, AGroupOutlivesItsLeaderUntilTheNextStart) {
    TempDir dir;
    ProcessRunner p;
    Launch launch = shell("sleep 30 & echo $! > child; exit 0");
    launch.directory = dir.path();
    ASSERT_TRUE(start(p, launch));
    const long long child = pidIn(dir.path() / "child");
    ASSERT_TRUE(waitUntil([&] { return p.exitStatus().has_value(); }));
    EXPECT_TRUE(processRuns(child));
    ASSERT_TRUE(start(p, shell("exit 0")));
    EXPECT_TRUE(waitUntil([&] { return !processRuns(child); }));
}

TEST(ProcessRunner, AProgramThatCannotStartSaysWhyAndLeavesNoChild) {
    TempDir dir;
    const auto plain = dir.path() / "not-executable";
    std::ofstream(plain) << "#!/bin/sh\nexit 0\n";
    struct Case {
        Launch launch;
        std::string why;  // empty: any
    };
    const Case cases[] = {
        {run({"/nonexistent/program"}), "No such file or directory"},
        {run({plain.string()}), "Permission denied"},
        {run({dir.path().string()}), ""},
        {run({}), "no program to start"},
        {run({""}), "no program to start"},
        {run({"no-such-program-on-the-path-at-all"}), "No such file or directory"},
        {run({"/bin/true"}, "/nonexistent/directory"), "No such file or directory"},
        // One argument larger than the system takes.
        {run({"/bin/true", std::string(200 * 1024, 'x')}), "Argument list too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.launch.arguments.empty() ? "no arguments" : c.launch.arguments.front().substr(0, 40));
        ProcessRunner p;
        std::string whyNot;
        EXPECT_FALSE(p.start(c.launch, whyNot));
        EXPECT_EQ(c.why.empty() ? whyNot : c.why, whyNot);
        EXPECT_FALSE(whyNot.empty());
        EXPECT_FALSE(p.processId());
        EXPECT_FALSE(p.exitStatus());
    }
}

// Quotes, blanks, backslashes and empty items reach the program as they are, a path holding
// a quote included: no command string is made and split again.
TEST(ProcessRunner, StartsTheProgramWithItsArgumentsAsTheyAreInItsFolder) {
    TempDir dir;
    const auto folder = dir.path() / "a \"quoted\" folder";
    fs::create_directory(folder);
    const auto program = folder / "my \"program\"";
    std::ofstream(program) << "#!/bin/sh\n"
                              "pwd > out; readlink /proc/self/fd/0 >> out; echo \"$QUILLMAR_PROBE $HOME\" >> out\n"
                              "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> out; done\n";
    fs::permissions(program, fs::perms::owner_all);

    ProcessRunner p;
    Launch launch = run({program.string(), "first", "second arg", "'third'", "say \"hi\"", "end\\", "", "a\\\"b"},
                        folder);
    launch.environment = {"QUILLMAR_PROBE=set", "HOME=/replaced"};
    ASSERT_TRUE(start(p, launch));
    ASSERT_TRUE(waitUntil([&] { return p.exitStatus().has_value(); }));
    EXPECT_EQ(p.exitStatus(), (ExitStatus{false, 0}));
    EXPECT_EQ(readFile(folder / "out"), folder.string() + "\n/dev/null\nset /replaced\n" +
                                            "[first]\n[second arg]\n['third']\n[say \"hi\"]\n[end\\]\n[]\n[a\\\"b]\n");
}

TEST(ProcessRunner, OutputGoesToItsLogMadeAnewAtEachStartAndCapped) {
    TempDir dir;
    const auto log = dir.path() / "emulator.log";
    std::ofstream(log) << "an older and much longer log of an earlier entry\n";
    fs::create_hard_link(log, dir.path() / "hard link");
    ProcessRunner p;
    Launch launch = shell("echo out; echo err >&2");
    launch.logFile = log;
    ASSERT_TRUE(start(p, launch));
    ASSERT_TRUE(waitUntil([&] { return p.exitStatus().has_value(); }));
    p.stop();  // the log is complete once the group has ended
    EXPECT_TRUE(waitUntil([&] { return readFile(log) == "out\nerr\n"; })) << readFile(log);
    EXPECT_EQ(fs::status(log).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readFile(dir.path() / "hard link"), "an older and much longer log of an earlier entry\n");

    // A flood on both streams: the start is kept, the cut noted, and the child is never held up.
    launch = shell("head -c 300000 /dev/zero | tr '\\0' o; head -c 300000 /dev/zero | tr '\\0' e >&2; exit 4");
    launch.logFile = log;
    launch.logCap = 1000;
    ASSERT_TRUE(start(p, launch));
    ASSERT_TRUE(waitUntil([&] { return p.exitStatus().has_value(); }));
    EXPECT_EQ(p.exitStatus(), (ExitStatus{false, 4}));
    p.stop();
    const std::string capped = std::string(1000, 'o') + "\n[quillmar: the output was cut here, at 1000 bytes]\n";
    EXPECT_TRUE(waitUntil([&] { return readFile(log) == capped; })) << readFile(log).substr(0, 1200);
}

// A name under the log's that is not a regular file is left as it is, never written
// through, never waited on; the program runs with its output dropped.
TEST(ProcessRunner, ALogNameThatIsNoRegularFileIsLeftAlone) {
    TempDir dir;
    const auto victim = dir.path() / "victim";
    std::ofstream(victim) << "keep";
    const auto link = dir.path() / "link.log";
    fs::create_symlink(victim, link);
    const auto fifo = dir.path() / "fifo.log";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto folder = dir.path() / "folder.log";
    fs::create_directory(folder);
    for (const fs::path& name : {link, fifo, folder}) {
        SCOPED_TRACE(name.filename().string());
        ProcessRunner p;
        Launch launch = shell("echo out; exit 5");
        launch.logFile = name;
        ASSERT_TRUE(start(p, launch));
        ASSERT_TRUE(waitUntil([&] { return p.exitStatus().has_value(); }));
        EXPECT_EQ(p.exitStatus(), (ExitStatus{false, 5}));
    }
    EXPECT_EQ(readFile(victim), "keep");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(folder));
}

// A window watch that answers at once, to see that it is asked only for a maximised start.
class FakeWindows : public ProcessWindows {
public:
    bool maximizeFirstWindow(std::int64_t pid, std::chrono::milliseconds, const std::function<bool()>&) override {
        std::lock_guard lock(mutex);
        asked.push_back(pid);
        return true;
    }
    std::vector<std::int64_t> pids() {
        std::lock_guard lock(mutex);
        return asked;
    }

private:
    std::mutex mutex;
    std::vector<std::int64_t> asked;
};

TEST(ProcessRunner, TheWindowWatchMaximisesOnlyWhenAsked) {
    auto windows = std::make_shared<FakeWindows>();
    ProcessRunner p(windows);
    ASSERT_TRUE(start(p, shell("exec sleep 30")));
    const auto plain = *p.processId();
    p.stop();
    Launch launch = shell("exec sleep 30");
    launch.maximized = true;
    ASSERT_TRUE(start(p, launch));
    const auto maximised = *p.processId();
    ASSERT_TRUE(waitUntil([&] { return !windows->pids().empty(); }));
    EXPECT_EQ(windows->pids(), std::vector<std::int64_t>{maximised});
    EXPECT_NE(plain, maximised);
}

}  // namespace
}  // namespace quillmar::process
