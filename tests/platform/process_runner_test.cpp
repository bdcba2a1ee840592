/*
 * Runs real children, mostly short shell scripts, through ProcessRunner and checks its life cycle:
 * start, exit report, stop, destruction, failed start, output file and window watch. A test sets
 * program, command line and wait options first, because the setters do nothing while the runner is
 * active, and then calls start. Exit reports come from another thread, so Finished gathers them
 * under a lock and the tests poll with waitUntil. The wait options decide much of the outcome:
 * NoteExit or ForceExit makes a started child tracked, and ForceExit lets stop end it.
 */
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

#include "platform/wait_until.h"

namespace quillmar::process {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using quillmar::testing::waitUntil;

// The lifecycle tests run without a window watch: the X11 one is tested with the key sender.

// Gone means reaped too: a zombie still answers kill(pid, 0).
bool processGone(std::int64_t pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// What OnFinished reported, seen from the test's thread.
struct Finished {
    // Guards codes and thread: the handler writes them on the runner's worker thread while the
    // test polls. The getters return copies, so nothing shared is read after the lock is released.
    std::mutex mutex;
    std::vector<std::uint32_t> codes;
    std::thread::id thread;
    void attach(ProcessRunner& p) {
        p.setFinishedHandler([this](ProcessRunner&, std::uint32_t code) {
            std::lock_guard lock(mutex);
            codes.push_back(code);
            thread = std::this_thread::get_id();
        });
    }
    std::vector<std::uint32_t> get() {
        std::lock_guard lock(mutex);
        return codes;
    }
    std::thread::id handlerThread() {
        std::lock_guard lock(mutex);
        return thread;
    }
};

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

// The script goes between double quotes and so reaches sh as one argument after -c. A double quote
// inside it ends that argument early, which one test uses to pass more arguments.
void shell(ProcessRunner& p, const std::string& script) {
    p.setProgramPath("/bin/sh");
    p.setCommandLine("-c \"" + script + "\"");
}

TEST(ProcessRunner, ReportsTheExitStatusOnceOnTheWorkerThread) {
    // The short sleep keeps the child alive until active() has been checked. A child ended by a
    // signal reports 128 plus the signal's number: SIGKILL is 9, so 137.
    const std::pair<std::string, std::uint32_t> cases[] = {{"sleep 0.1; exit 3", 3}, {"sleep 0.1; kill -KILL $$", 137}};
    for (const auto& [script, code] : cases) {
        ProcessRunner p(nullptr);
        Finished finished;
        finished.attach(p);
        shell(p, script);
        p.setWaitOptions({WaitOption::NoteExit});
        p.start();
        EXPECT_TRUE(p.active()) << script;
        ASSERT_TRUE(waitUntil([&] { return !p.active(); })) << script;
        // Read without waiting: the handler must have run, and the child must have been reaped, by
        // the time active() turns false.
        EXPECT_EQ(finished.get(), std::vector<std::uint32_t>{code}) << script;
        EXPECT_NE(finished.handlerThread(), std::this_thread::get_id());
        EXPECT_TRUE(processGone(*p.processId()));

        // Once ended, Start starts a new child.
        const auto first = p.processId();
        p.start();
        EXPECT_NE(p.processId(), first);
        ASSERT_TRUE(waitUntil([&] { return !p.active(); }));
        EXPECT_EQ(finished.get().size(), 2u);
    }
}

TEST(ProcessRunner, StopTerminatesTheChildAndReports259) {
    // exec makes sleep take over the shell's process, so a signal reaches it directly. The second
    // script ignores SIGTERM, so stop has to end it by stronger means.
    const std::string scripts[] = {"exec sleep 30", "trap '' TERM; while :; do sleep 0.05; done"};
    for (const auto& script : scripts) {
        ProcessRunner p(nullptr);
        Finished finished;
        finished.attach(p);
        shell(p, script);
        p.setWaitOptions({WaitOption::NoteExit, WaitOption::ForceExit});
        p.start();
        ASSERT_TRUE(p.active());
        std::this_thread::sleep_for(100ms);  // let the shell set its trap
        p.stop();
        // The runner stops being active within the call itself, while the child's death and the
        // report may come later, hence the two waits.
        EXPECT_FALSE(p.active()) << "at once";
        EXPECT_TRUE(waitUntil([&] { return processGone(*p.processId()); })) << script;
        EXPECT_TRUE(waitUntil([&] { return finished.get().size() == 1; }));
        EXPECT_EQ(finished.get(), std::vector<std::uint32_t>{259}) << script;
        p.stop();  // nothing left to stop
    }
}

TEST(ProcessRunner, StopWithoutForceExitLetsTheChildRun) {
    ProcessRunner p(nullptr);
    shell(p, "exec sleep 30");
    p.setWaitOptions({WaitOption::NoteExit});
    Finished finished;
    finished.attach(p);
    p.start();
    p.stop();
    EXPECT_FALSE(p.active());
    ASSERT_TRUE(waitUntil([&] { return finished.get().size() == 1; }));
    // Without ForceExit, stop just lets go of the child: the handler gets 0 although the child is
    // still running.
    EXPECT_EQ(finished.get().front(), 0u);
    const auto pid = *p.processId();
    EXPECT_FALSE(processGone(pid));
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    EXPECT_TRUE(waitUntil([&] { return processGone(pid); })) << "still reaped: no zombie";
}

TEST(ProcessRunner, SettersAreIgnoredWhileActive) {
    TempDir dir;
    const auto log = dir.path() / "runs";
    ProcessRunner p(nullptr);
    // The quote after sleep 30 closes the script, so the arguments are -c, the script, original
    // and an empty one. sh takes the first argument after the script as $0, which makes the script
    // log the word original.
    shell(p, "echo $0 >> '" + log.string() + "'; exec sleep 30\" original \"");
    p.setWaitOptions({WaitOption::ForceExit});
    p.start();
    ASSERT_TRUE(p.active());
    const auto pid = p.processId();

    p.setProgramPath("/bin/false");
    p.setCommandLine("changed");
    p.setDirectory("/");
    p.setWindowState(WindowState::Hide);
    p.setWaitOptions({});
    EXPECT_EQ(p.programPath(), "/bin/sh");
    EXPECT_EQ(p.directory(), "");
    EXPECT_EQ(p.windowState(), WindowState::ShowNormal);
    EXPECT_EQ(p.waitOptions(), (WaitOptionSet{WaitOption::ForceExit}));
    p.start();
    EXPECT_EQ(p.processId(), pid) << "Start while Active does nothing";

    // The log line must be there before stop is called, which could otherwise end the shell before
    // its echo has run.
    ASSERT_TRUE(waitUntil([&] { return readFile(log) == "original\n"; }));
    p.stop();
    p.start();  // the dropped CommandLine stays dropped
    ASSERT_TRUE(waitUntil([&] { return readFile(log) == "original\noriginal\n"; }));
    p.stop();
    p.setDirectory("/");
    EXPECT_EQ(p.directory(), "/") << "stored again once not Active";
}

TEST(ProcessRunner, UntrackedChildOutlivesTheComponent) {
    std::int64_t pid = 0;
    {
        ProcessRunner p(nullptr);
        Finished finished;
        finished.attach(p);
        shell(p, "exec sleep 30");
        // No wait options are set, so the child is not tracked: it has a process id, yet active()
        // is false and stop() leaves it alone.
        p.start();
        EXPECT_FALSE(p.active());
        ASSERT_TRUE(p.processId());
        pid = *p.processId();
        p.stop();
    }
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(processGone(pid));
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    EXPECT_TRUE(waitUntil([&] { return processGone(pid); })) << "reaped: no zombie";
}

TEST(ProcessRunner, DestructionEndsATrackedChild) {
    std::int64_t pid = 0;
    {
        ProcessRunner p(nullptr);
        Finished finished;
        finished.attach(p);
        shell(p, "exec sleep 30");
        p.setWaitOptions({WaitOption::NoteExit, WaitOption::ForceExit});
        p.start();
        pid = *p.processId();
    }
    EXPECT_TRUE(waitUntil([&] { return processGone(pid); }));
}

TEST(ProcessRunner, AProgramThatCannotStartLeavesActiveFalseAndReportsNothing) {
    TempDir dir;
    const auto plain = dir.path() / "not-executable";
    std::ofstream(plain) << "#!/bin/sh\nexit 0\n";
    struct Case {
        std::string appName, commandLine, directory;
    };
    // From the top: a missing file, a file without execute permission, a folder, no program at
    // all, blanks only, a bare name not found on PATH, and a good program with a missing
    // directory.
    const Case cases[] = {
        {"/nonexistent/program", "", ""},
        {plain.string(), "", ""},
        {dir.path().string(), "", ""},
        {"", "", ""},
        {"", "  ", ""},
        {"no-such-program-on-the-path-at-all", "", ""},
        {"/bin/true", "", "/nonexistent/directory"},
    };
    for (const auto& c : cases) {
        ProcessRunner p(nullptr);
        Finished finished;
        finished.attach(p);
        bool idled = false;
        p.setIdleHandler([&](ProcessRunner&) { idled = true; });
        p.setProgramPath(c.appName);
        p.setCommandLine(c.commandLine);
        p.setDirectory(c.directory);
        p.setWaitOptions({WaitOption::NoteExit, WaitOption::ForceExit});
        p.start();
        EXPECT_FALSE(p.active()) << c.appName << " in " << c.directory;
        EXPECT_FALSE(p.processId());
        // The checks below are for things that must not happen, so there is nothing to poll for;
        // the pause gives a late callback time to show up.
        std::this_thread::sleep_for(50ms);
        EXPECT_TRUE(finished.get().empty());
        EXPECT_FALSE(idled);
    }
}

TEST(ProcessRunner, StartsTheQuotedProgramWithItsArgumentsInItsDirectory) {
    TempDir dir;
    const auto folder = dir.path() / "a folder";
    fs::create_directory(folder);
    const auto program = dir.path() / "my program";
    // The script writes to a relative path, so finding its output in the folder proves the working
    // directory, and the brackets show where an argument begins and ends.
    std::ofstream(program) << "#!/bin/sh\npwd > out\nfor a in \"$@\"; do echo \"[$a]\" >> out; done\n";
    fs::permissions(program, fs::perms::owner_all);

    ProcessRunner p(nullptr);
    Finished finished;
    finished.attach(p);
    p.setProgramPath("  " + program.string() + " \t");
    // Single quotes are ordinary characters here: 'third' arrives with them, while the double
    // quotes around second arg are removed.
    p.setCommandLine("  first \"second arg\" 'third'  ");
    p.setDirectory(" " + folder.string() + " ");
    p.setWaitOptions({WaitOption::NoteExit});
    p.start();
    ASSERT_TRUE(waitUntil([&] { return finished.get().size() == 1; }));
    EXPECT_EQ(finished.get().front(), 0u);
    EXPECT_EQ(readFile(folder / "out"), folder.string() + "\n[first]\n[second arg]\n['third']\n");
}

TEST(ProcessRunner, OutputGoesToItsFileReplacedAtEachStartAndTheEnvironmentIsAdded) {
    TempDir dir;
    const auto log = dir.path() / "emulator.log";
    // Longer than the new output, so old text would remain visible if the file were written over
    // without being emptied.
    std::ofstream(log) << "an older and much longer log of an earlier entry\n";
    ProcessRunner p(nullptr);
    Finished finished;
    finished.attach(p);
    shell(p, "echo out $QUILLMAR_PROBE; echo err >&2");
    p.setOutputFile(log.string());
    p.setEnvironment({"QUILLMAR_PROBE=set", "SDL_VIDEODRIVER=x11"});
    p.setWaitOptions({WaitOption::NoteExit});
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(waitUntil([&] { return finished.get().size() == 1; }));
    EXPECT_EQ(readFile(log), "out set\nerr\n");
    EXPECT_EQ(fs::status(log).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // A link planted under the log's name is replaced, not written through.
    const auto victim = dir.path() / "victim";
    std::ofstream(victim) << "keep";
    fs::remove(log);
    fs::create_symlink(victim, log);
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(waitUntil([&] { return finished.get().size() == 2; }));
    EXPECT_EQ(readFile(victim), "keep");
    EXPECT_FALSE(fs::is_symlink(log));
    EXPECT_EQ(readFile(log), "out set\nerr\n");
}

TEST(ProcessRunner, AStartThatFailsSaysWhy) {
    const std::pair<std::string, std::string> cases[] = {
        {"/nonexistent/program", "No such file or directory"},
        {"/bin/true", "Argument list too long"},  // one argument larger than the system takes
    };
    for (const auto& [program, why] : cases) {
        ProcessRunner p(nullptr);
        p.setProgramPath(program);
        // 200 * 1024 = 204800 bytes is above the 131072 that Linux with 4 KiB pages allows for a
        // single argument, so the program exists but exec fails, and start must still bring that
        // error back.
        if (program == "/bin/true") p.setCommandLine("\"" + std::string(200 * 1024, 'x') + "\"");
        p.setWaitOptions({WaitOption::NoteExit});
        EXPECT_FALSE(p.start()) << program;
        EXPECT_EQ(p.startError(), why);
        EXPECT_FALSE(p.active());
    }
}

// A window watch that answers at once, to see how Idle and OnIdle follow it.
class FakeWindows : public ProcessWindows {
public:
    explicit FakeWindows(bool appears) : appears_(appears) {}
    bool waitForFirstWindow(std::int64_t, WindowState show, std::chrono::milliseconds,
                            const std::function<bool()>&) override {
        shown = show;
        return appears_;
    }
    // Starts as Hide, so ShowMaximized can only have come from the runner. Atomic, since the watch
    // need not run on the test's thread.
    std::atomic<WindowState> shown{WindowState::Hide};

private:
    bool appears_;
};

TEST(ProcessRunner, IdleFollowsTheFirstWindowAndOnIdleRunsEitherWay) {
    for (const bool appears : {true, false}) {
        auto windows = std::make_shared<FakeWindows>(appears);
        ProcessRunner p(windows);
        std::atomic<int> idleCalls{0};
        p.setIdleHandler([&](ProcessRunner& sender) {
            EXPECT_EQ(&sender, &p);
            ++idleCalls;
        });
        shell(p, "exec sleep 30");
        p.setWindowState(WindowState::ShowMaximized);
        p.setWaitOptions({WaitOption::ForceExit});
        p.start();
        ASSERT_TRUE(waitUntil([&] { return idleCalls == 1; }));
        // Read right after the handler has counted, so idle() must have its final value before the
        // handler runs. With no window the handler still runs, but idle() stays false.
        EXPECT_EQ(p.idle(), appears);
        EXPECT_EQ(windows->shown, WindowState::ShowMaximized);
        p.stop();
    }
}

}  // namespace
}  // namespace quillmar::process
