// quillmar-tool play on the real process runner and key sender, with the stand-in
// emulator on the test display.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <sstream>
#include <thread>

#include "archive/archive_builder.h"
#include "e2e/e2e_support.h"
#include "platform/process_probe.h"
#include "platform/wait_until.h"

namespace quillmar::e2e {
namespace {

using namespace std::chrono_literals;
using quillmar::testing::processRuns;
using quillmar::testing::waitUntil;

// One started tool: the child to wait for and the file its standard output goes to. startTool
// fills it, waitForExit reaps the child.
struct ToolRun {
    pid_t pid = -1;
    fs::path out;
};

// Without `emulator` the tool takes the path the desktop program stored. `options` come
// before the playlist; `input` becomes its standard input when given.
ToolRun startTool(const TwoEntryFixture& f, const fs::path& playlistFile, const std::string& emulator = kStandIn,
                  const std::vector<std::string>& options = {}, int input = -1, bool perEntry = true) {
    ToolRun run;
    run.out = f.root / "tool.out";
    run.pid = ::fork();
    if (run.pid == 0) {
        // Truncated on every start, so a second run on the same fixture leaves just its own lines
        // in tool.out. Standard error is not redirected and shows up in the test's own output.
        const int fd = ::open(run.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        // Without an input the tool shares the standard input of the test program.
        if (input >= 0) ::dup2(input, 0);
        ::setenv("QUILLMAR_STAND_IN_LOG", f.log.c_str(), 1);
        ::setenv("QUILLMAR_DATA_DIR", f.root.c_str(), 1);
        ::setenv("XDG_STATE_HOME", f.root.c_str(), 1);
        const std::string tool = (kBinDir / "quillmar-tool").string();
        // The stand-in has no monitor: most runs are about the way of an emulator per entry,
        // which the default way falls back to.
        std::vector<std::string> args{tool, "play"};
        if (perEntry) args.push_back("--per-entry");
        // An empty `emulator` leaves the switches out and makes the fixture's root the settings
        // folder, where a test may have written Tarvex.conf. Otherwise path and options are both
        // given on the command line, so neither has to come from settings.
        if (emulator.empty()) {
            ::setenv("XDG_CONFIG_HOME", f.root.c_str(), 1);
        } else {
            args.insert(args.end(), {"--emulator", emulator, "--emulator-options", ""});
        }
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(playlistFile.string());
        // The pointers lead into the strings of `args`, so they are taken once that vector is
        // complete; another push_back into `args` could move the strings and leave them dangling.
        // execv wants the closing null.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(tool.c_str(), argv.data());
        ::_exit(127);
    }
    // Only the parent gets here: the child either becomes the tool or leaves with 127, which
    // waitForExit then reports as the status.
    return run;
}

// The exit status, or -1 when it did not end in time (it is killed then). `cpuSeconds`
// gets the processor time the tool used.
int waitForExit(pid_t pid, std::chrono::seconds limit, double* cpuSeconds = nullptr) {
    // A steady clock, so a change of the system time neither shortens nor stretches the limit.
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        rusage usage{};
        // WNOHANG makes this a poll: 0 means the child still runs. wait4 rather than waitpid
        // because it also hands over the usage of this one child, along with that of the children
        // it waited for itself; RUSAGE_CHILDREN would add up earlier tools too.
        if (::wait4(pid, &status, WNOHANG, &usage) == pid) {
            if (cpuSeconds) {
                *cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                              double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
            }
            // A death by signal is reported as a shell does it, 128 plus the number: SIGKILL, 9,
            // gives 137. Exit statuses stay as they are, from 0 to 255.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(50ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    // No real status is negative, so -1 cannot be mistaken for one. The child has been reaped by
    // the blocking wait above, and `cpuSeconds` keeps whatever the caller had put there.
    return -1;
}

// A file that cannot be opened reads as an empty string, so an absent log turns up as a failed
// comparison with its text, not as an exception.
std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The event lines without their times, a start without its command.
std::vector<std::string> events(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        // Cuts the leading run of blanks, dots and digits, so "  3.2 list done" becomes "list
        // done". Numbers further in, as in "round 2 started", stay. A line holding nothing else
        // becomes empty, since npos erases it whole.
        line.erase(0, line.find_first_not_of(" .0123456789"));
        // Cut at the first colon, because the command holds paths that differ from run to run.
        // Other lines keep what follows their colon: the reason of a skip or a failed start is
        // what the tests compare.
        if (line.find(" started: ") != std::string::npos) line.resize(line.find(':'));
        lines.push_back(line);
    }
    return lines;
}

// Waits until the stand-in log holds `count` runs, the last with its window up.
// The stand-in misbehaves for one scope: it ignores SIGTERM when asked, and double-forks a
// grandchild.
class ScopedStandIn {
public:
    explicit ScopedStandIn(bool ignoresTerm) {
        if (ignoresTerm) ::setenv("QUILLMAR_STAND_IN_IGNORE_TERM", "1", 1);
        ::setenv("QUILLMAR_STAND_IN_GRANDCHILD", "1", 1);
    }
    // Runs on a failed ASSERT as well, as that returns from the test body, so neither switch leaks
    // into the next case or test.
    ~ScopedStandIn() {
        ::unsetenv("QUILLMAR_STAND_IN_IGNORE_TERM");
        ::unsetenv("QUILLMAR_STAND_IN_GRANDCHILD");
    }
};

bool waitForStandIns(const fs::path& log, std::size_t count, std::chrono::seconds limit = 10s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        const auto runs = readStandInLog(log);
        if (runs.size() >= count && runs[count - 1].window >= 0) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

class ToolPlay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    }
};

TEST_F(ToolPlay, PlaysTheTwoEntryListAndExits) {
    TwoEntryFixture f;
    const ToolRun run = startTool(f, f.playlist);
    ASSERT_EQ(waitForExit(run.pid, 40s), 0) << readAll(run.out);
    expectTwoEntryRun(f, readStandInLog(f.log));

    const std::string out = readAll(run.out);
    EXPECT_NE(out.find("entry 1 started: \"" + kStandIn.string() + "\" \"" + (f.root / "first/One.d64").string() +
                       ":hello\" in " + (f.root / "first/").string()),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("entry 1 keys [Escape]"), std::string::npos) << out;
    EXPECT_EQ(out.find("entry 2 keys"), std::string::npos) << out;
    EXPECT_NE(out.find("entry 2 ended"), std::string::npos) << out;
    EXPECT_TRUE(out.ends_with(" list done\n")) << out;
    EXPECT_EQ(out.find("stand-in:"), std::string::npos) << "the emulator's output is not ours";
    EXPECT_EQ(readAll(f.root / "quillmar" / "emulator.log"), "stand-in: starting\nstand-in: a warning\n")
        << "the log of the last entry only";
}

// The stand-in never answers a monitor: the default way says so in one line within its
// wait, and the entry playing then gets an emulator of its own, as every later one does.
TEST_F(ToolPlay, TheDefaultWayFallsBackToAnEmulatorPerEntry) {
    TwoEntryFixture f;
    const fs::path list = f.root / "long-first.ply";
    // The last field is the play time in seconds. Eight for the first entry let the wait for the
    // monitor run out while that entry is still playing, which is why the events below show it
    // started twice but ended once.
    ASSERT_TRUE(playlist::savePlaylistFile(list, {{(f.root / "first" / "One.d64").string(), "HELLO", "1", "NO", "1", "8"},
                                                  {"second/two.d64", "[GAME]", "2", "NO", "1", "2"}}));
    // The one start without --per-entry, so the tool tries its default way first.
    const ToolRun run = startTool(f, list, kStandIn, {}, -1, false);
    ASSERT_EQ(waitForExit(run.pid, 60s), 0) << readAll(run.out);
    const std::string out = readAll(run.out);
    std::vector<std::string> kinds;
    for (const std::string& line : events(out)) kinds.push_back(line.substr(0, line.find(':')));
    EXPECT_EQ(kinds, (std::vector<std::string>{"session started", "entry 1 started", "fallback", "entry 1 started",
                                               "entry 1 ended", "entry 2 started", "entry 2 ended", "list done"}))
        << out;
    EXPECT_NE(out.find("; a new emulator per entry from now on\n"), std::string::npos) << out;
    const auto runs = readStandInLog(f.log);
    // One for the session, one for entry 1 after the fallback and one for entry 2.
    ASSERT_EQ(runs.size(), 3u);
    // The session's emulator: its monitor on loopback, no autostart argument.
    ASSERT_EQ(runs[0].args.size(), 4u);
    EXPECT_EQ(runs[0].args[1], "-binarymonitor");
    EXPECT_TRUE(runs[0].args[3].starts_with("ip4://127.0.0.1:")) << runs[0].args[3];
    EXPECT_EQ(out.find(runs[0].args[3]), std::string::npos) << "the monitor's port is nobody else's business";
    EXPECT_EQ(runs[1].args.back(), (f.root / "first" / "One.d64").string() + ":hello");
    // The relative path was resolved against the playlist's folder. The name goes out in lower
    // case, with a question mark for each bracket: "[GAME]" becomes "?game?".
    EXPECT_EQ(runs[2].args.back(), (f.root / "second" / "two.d64").string() + ":?game?");
}

// What cannot be played is said on stdout, in order, and the list goes on.
TEST_F(ToolPlay, SaysWhyAnEntryOrAKeyPressWasSkipped) {
    TwoEntryFixture f;
    const std::string image = (f.root / "first" / "One.d64").string();
    const fs::path list = f.root / "skips.ply";
    ASSERT_TRUE(playlist::savePlaylistFile(list, {{image, "B", "1", "Escape", "often", "1"},
                                      {image, "C", "2", "Escape", "1", "2"},
                                      {image, "D", "3", "NO", "1", "-5"}}));
    ::setenv("QUILLMAR_STAND_IN_NO_WINDOW", "1", 1);
    const ToolRun run = startTool(f, list);
    // Kept in a variable so that the switch is unset before the check: a failing ASSERT returns at
    // once and would leave it set for the tests that follow.
    const int status = waitForExit(run.pid, 40s);
    ::unsetenv("QUILLMAR_STAND_IN_NO_WINDOW");
    ASSERT_EQ(status, 1) << "an entry was skipped: " << readAll(run.out);
    // The entries fail in different places. 'often' and '-5' are refused before any emulator
    // starts, while entry 2 starts, loses only its key press and plays its time to the end.
    EXPECT_EQ(events(readAll(run.out)), (std::vector<std::string>{
                                            "entry 1 skipped: 'often' is not a valid integer value",
                                            "entry 2 started",
                                            "entry 2 keys [Escape] skipped: no emulator window found",
                                            "entry 2 ended",
                                            "entry 3 skipped: '-5' is not a number of seconds from 1 to 2147483",
                                            "list done",
                                        }))
        << readAll(run.out);

    // An argument larger than the system takes (from the stored options, as it could not
    // reach the tool on its own command line): the start fails, and says so.
    std::ofstream(f.root / "Tarvex.conf") << "[General]\nVicePath=" << kStandIn.string()
                                          << "\nViceOptions=" << std::string(200 * 1024, 'x') << "\n";
    // The 200 KiB written above exceed the 128 KiB that Linux usually allows a single argument, so
    // the exec of the emulator fails with E2BIG, whose text is expected below.
    const fs::path one = f.root / "one.ply";
    ASSERT_TRUE(playlist::savePlaylistFile(one, {{image, "A", "1", "NO", "1", "1"}}));
    const ToolRun big = startTool(f, one, "");
    ASSERT_EQ(waitForExit(big.pid, 20s), 1) << readAll(big.out);
    // An entry that failed to start is still reported as ended, and the list goes on to its end.
    // Only this run's lines are in the file, because the second start truncated it.
    EXPECT_EQ(events(readAll(big.out)),
              (std::vector<std::string>{"entry 1 started", "entry 1 failed to start: Argument list too long",
                                        "entry 1 ended", "list done"}));
}

// Archive entries are unpacked at play time, each same-named member to its own file; a
// missing image is said and skipped, and the exit status tells that not all played.
TEST_F(ToolPlay, UnpacksArchiveEntriesAndSkipsAMissingImage) {
    TwoEntryFixture f;
    const fs::path zip = f.root / "party.zip";
    // The variant makes the two disks differ in content, so the comparison at the end tells which
    // member was unpacked for which entry.
    const auto disk = [](std::uint8_t variant) { return archive::testing::diskBytes(variant); };
    {
        const auto bytes = archive::testing::makeZip({{"dir1/DISK.d64", disk(1)}, {"dir2/DISK.d64", disk(2)}});
        std::ofstream(zip, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
    }
    const fs::path list = f.root / "archives.ply";
    const std::string missing = (f.root / "gone.d64").string();
    // "//" separates the archive from the member inside it. Both members are called DISK.d64 and
    // differ only by folder, so unpacking by file name alone would let the second overwrite the
    // first.
    ASSERT_TRUE(playlist::savePlaylistFile(list, {{zip.string() + "//dir1/DISK.d64", "A", "1", "NO", "1", "1"},
                                      {missing, "B", "1", "NO", "1", "1"},
                                      {zip.string() + "//dir2/DISK.d64", "C", "1", "NO", "1", "1"}}));
    ::setenv("XDG_CACHE_HOME", (f.root / "cache").c_str(), 1);
    const ToolRun run = startTool(f, list);
    const int status = waitForExit(run.pid, 40s);
    ::unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(status, 1) << readAll(run.out);
    EXPECT_EQ(events(readAll(run.out)),
              (std::vector<std::string>{"entry 1 started", "entry 1 ended",
                                        "entry 2 skipped: " + missing + ": No such file or directory",
                                        "entry 3 started", "entry 3 ended", "list done"}))
        << readAll(run.out);
    const auto runs = readStandInLog(f.log);
    // The missing image started no emulator, so the second run belongs to entry 3.
    ASSERT_EQ(runs.size(), 2u);
    const auto imageOf = [](const StandInRun& r) { return fs::path(r.args.at(1).substr(0, r.args.at(1).rfind(':'))); };
    const fs::path first = imageOf(runs[0]), second = imageOf(runs[1]);
    EXPECT_EQ(first.filename(), "DISK.d64");
    EXPECT_NE(first, second);
    // rfind with position 0 can match only at the very start, so this asks whether the path begins
    // with the cache folder.
    EXPECT_EQ(first.string().rfind((f.root / "cache" / "quillmar" / "unpacked").string(), 0), 0u) << first;
    const auto bytesOf = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(bytesOf(first), disk(1));
    EXPECT_EQ(bytesOf(second), disk(2));
}

// Ctrl-C and q end the emulator's whole process group before play exits: an emulator that
// ignores SIGTERM, and what it double-forked, too.
TEST_F(ToolPlay, InterruptAndQuitLeaveNoEmulatorBehind) {
    // 130 is 128 plus SIGINT's 2, the status a shell shows for an interrupted command; q is an
    // ordinary end and gives 0.
    struct Case {
        const char* how;
        bool ignoresTerm;
        int status;
    };
    for (const Case& c : {Case{"Ctrl-C", false, 130}, Case{"Ctrl-C", true, 130}, Case{"q", true, 0}}) {
        SCOPED_TRACE(std::string(c.how) + (c.ignoresTerm ? ", SIGTERM ignored" : ""));
        TwoEntryFixture f;
        const fs::path longList = f.root / "long.ply";
        // Ten minutes of play, far beyond each limit below: the list cannot end by itself and make
        // the case pass for the wrong reason.
        ASSERT_TRUE(playlist::savePlaylistFile(longList, {{(f.root / "first" / "One.d64").string(), "A", "1", "NO", "1", "600"}}));
        ScopedStandIn misbehaving(c.ignoresTerm);
        int input[2];
        ASSERT_EQ(::pipe(input), 0);
        const ToolRun run = startTool(f, longList, kStandIn, {}, input[0]);
        ::close(input[0]);
        ASSERT_TRUE(waitForStandIns(f.log, 1));
        ASSERT_TRUE(waitUntil([&] { return readStandInLog(f.log)[0].grandchild > 0; }));
        if (std::string(c.how) == "q") {
            ASSERT_EQ(::write(input[1], "q\n", 2), 2);
        } else {
            ::kill(run.pid, SIGINT);
        }
        EXPECT_EQ(waitForExit(run.pid, 10s), c.status);
        ::close(input[1]);
        const auto runs = readStandInLog(f.log);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_FALSE(processRuns(runs[0].pid)) << "ended before play exits";
        EXPECT_TRUE(waitUntil([&] { return !processRuns(runs[0].grandchild); })) << "the grandchild too";
        EXPECT_EQ(runs[0].why, c.ignoresTerm ? "" : "SIGTERM") << "asked first";
        // If an expectation above failed, what is left is killed here; the grandchild would
        // otherwise sleep on for up to two minutes.
        for (const long long pid : {runs[0].pid, runs[0].grandchild}) {
            if (processRuns(pid)) ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
    }
}

// An emulator flooding both its streams fills the log up to its cap: the start is kept,
// the cut noted.
TEST_F(ToolPlay, TheEmulatorLogIsCapped) {
    TwoEntryFixture f;
    const fs::path longList = f.root / "long.ply";
    ASSERT_TRUE(playlist::savePlaylistFile(longList, {{(f.root / "first" / "One.d64").string(), "A", "1", "NO", "1", "600"}}));
    ::setenv("QUILLMAR_STAND_IN_FLOOD", std::to_string(12 << 20).c_str(), 1);
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    const ToolRun run = startTool(f, longList, kStandIn, {}, input[0]);
    ::unsetenv("QUILLMAR_STAND_IN_FLOOD");
    ::close(input[0]);
    ASSERT_TRUE(waitUntil([&] {
        const auto runs = readStandInLog(f.log);
        return !runs.empty() && runs[0].flooded;
    }, 20s));
    ASSERT_EQ(::write(input[1], "q\n", 2), 2);
    EXPECT_EQ(waitForExit(run.pid, 10s), 0);
    ::close(input[1]);
    const std::string log = readAll(f.root / "quillmar" / "emulator.log");
    const std::string start = "stand-in: starting\nstand-in: a warning\noooo";
    const std::string note = "\n[quillmar: the output was cut here, at 16777216 bytes]\n";
    // The note comes on top of the cap: 16777216 bytes of output, then the note's own length. Of
    // the output, 39 bytes are the two opening lines and 12582912 are the letter o; the rest is
    // stderr's.
    EXPECT_EQ(log.size(), (16u << 20) + note.size());
    EXPECT_EQ(log.substr(0, start.size()), start);
    EXPECT_TRUE(log.ends_with("e" + note)) << "stderr's flood behind stdout's";
}

// The emulator gets its path as it is: no command string is composed and split again.
TEST_F(ToolPlay, AnEmulatorPathHoldingAQuoteStarts) {
    TwoEntryFixture f;
    // A blank and two quotes in one folder name: splitting a composed command would break at
    // either.
    const fs::path folder = f.root / "my \"vice\"";
    fs::create_directories(folder);
    const fs::path emulator = folder / "x64sc";
    fs::create_symlink(kStandIn, emulator);
    const fs::path list = f.root / "one.ply";
    ASSERT_TRUE(playlist::savePlaylistFile(list, {{(f.root / "first" / "One.d64").string(), "A", "1", "NO", "1", "1"}}));
    const ToolRun run = startTool(f, list, emulator.string());
    ASSERT_EQ(waitForExit(run.pid, 20s), 0) << readAll(run.out);
    const auto runs = readStandInLog(f.log);
    ASSERT_EQ(runs.size(), 1u) << readAll(run.out);
    EXPECT_EQ(runs[0].args.at(0), emulator.string());
    // Shown quoted, the quote escaped; that backslash printed as the event lines print one, doubled.
    EXPECT_NE(readAll(run.out).find("entry 1 started: \"" + f.root.string() + "/my \\\\\"vice\\\\\"/x64sc\" \""),
              std::string::npos)
        << readAll(run.out);
}

TEST_F(ToolPlay, TakesTheEmulatorPathTheDesktopProgramStored) {
    TwoEntryFixture f;
    // QSettings' native format for the user scope, organisation "Tarvex".
    std::ofstream(f.root / "Tarvex.conf") << "[General]\nVicePath=" << kStandIn.string() << "\n";
    const fs::path shortList = f.root / "short.ply";
    ASSERT_TRUE(playlist::savePlaylistFile(shortList, {{(f.root / "first" / "One.d64").string(), "A", "1", "NO", "1", "1"}}));
    const ToolRun run = startTool(f, shortList, "");
    EXPECT_EQ(waitForExit(run.pid, 20s), 0) << readAll(run.out);
    const auto runs = readStandInLog(f.log);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].args.at(0), kStandIn.string());
}

TEST_F(ToolPlay, UsageAndFileErrors) {
    TwoEntryFixture f;
    const std::string tool = (kBinDir / "quillmar-tool").string();
    // system() returns a wait status, not an exit status, so it has to be decoded; -1 stands for a
    // shell that did not exit normally. In the calls below 2 is a wrong command line and 1 a
    // playlist that cannot be read.
    const auto status = [&](const std::string& args) {
        const int rc = std::system((tool + " play " + args + " >/dev/null 2>&1").c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    };
    EXPECT_EQ(status(""), 2);
    EXPECT_EQ(status("--emulator"), 2);
    EXPECT_EQ(status("--bogus " + f.playlist.string()), 2);
    EXPECT_EQ(status("--emulator /bin/true " + (f.root / "missing.ply").string()), 1);
    // No --emulator and no stored emulator path.
    const int rc = std::system(("XDG_CONFIG_HOME=" + f.root.string() + " " + tool + " play " + f.playlist.string() +
                                " >/dev/null 2>&1").c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 2);
}

TEST_F(ToolPlay, ASettingsFileThatIsAFifoIsPassedOverWithOneLine) {
    TwoEntryFixture f;
    fs::create_directories(f.root / "quillmar");
    const fs::path settings = f.root / "quillmar" / "quillmar.conf";
    // Opening a fifo for reading blocks until someone opens it for writing, and nobody does here.
    // The `timeout 20` in the command turns such a hang into status 124 instead of stopping the
    // whole test run.
    ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
    const fs::path shortList = f.root / "short.ply";
    ASSERT_TRUE(playlist::savePlaylistFile(shortList, {{(f.root / "first" / "One.d64").string(), "A", "1", "NO", "1", "1"}}));
    const fs::path err = f.root / "stderr";
    // Only the emulator given: its options would come from the settings.
    const int rc = std::system(("XDG_CONFIG_HOME='" + f.root.string() + "' XDG_STATE_HOME='" + f.root.string() +
                                "' timeout 20 " + (kBinDir / "quillmar-tool").string() + " play --emulator /bin/true '" +
                                shortList.string() + "' >/dev/null 2>'" + err.string() + "'").c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 0);
    // The whole of standard error is compared, so a second warning, for instance on a later
    // attempt to save, would fail the test.
    EXPECT_EQ(readAll(err), "quillmar-tool: " + settings.string() +
                                ": not a regular file; the settings are neither read nor kept\n");
    // The fifo is still there: nothing replaced it with a settings file.
    EXPECT_EQ(fs::symlink_status(settings).type(), fs::file_type::fifo);
}

// A list of long entries steered from standard input: from entry 2, n skips at once (no
// pause) and repeat wraps to entry 1, q ends the emulator and the list.
TEST_F(ToolPlay, StandardInputSkipsAndStops) {
    TwoEntryFixture f;
    const std::string image = (f.root / "first" / "One.d64").string();
    const fs::path list = f.root / "long3.ply";
    ASSERT_TRUE(playlist::savePlaylistFile(list, {{image, "A", "1", "NO", "1", "600"},
                                      {image, "B", "1", "NO", "1", "600"},
                                      {image, "C", "1", "NO", "1", "600"}}));
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const ToolRun run = startTool(f, list, kStandIn, {"--from", "2", "--repeat"}, pipeFds[0]);
    ::close(pipeFds[0]);
    // An ASSERT inside the lambda returns from the lambda only. The test then goes on and fails at
    // the next wait.
    const auto say = [&](const char* line) { ASSERT_GT(::write(pipeFds[1], line, std::strlen(line)), 0); };
    ASSERT_TRUE(waitForStandIns(f.log, 1));
    say("hello\n\n  n \n");  // only the "n" line counts
    // Each command is sent once the emulator before it has its window, so it acts on a known
    // entry: n ends B, N ends C, and repeat then brings A.
    ASSERT_TRUE(waitForStandIns(f.log, 2));
    say("N\n");
    ASSERT_TRUE(waitForStandIns(f.log, 3));
    say("q\n");
    ASSERT_EQ(waitForExit(run.pid, 10s), 0) << readAll(run.out);
    ::close(pipeFds[1]);

    const auto runs = readStandInLog(f.log);
    ASSERT_EQ(runs.size(), 3u);
    const auto argOf = [](const StandInRun& r) { return r.args.at(1).substr(r.args.at(1).rfind(':') + 1); };
    EXPECT_EQ(argOf(runs[0]) + argOf(runs[1]) + argOf(runs[2]), "bca");
    for (const StandInRun& r : runs) EXPECT_EQ(r.why, "SIGTERM");
    EXPECT_LT(runs[1].start - runs[0].end, 1500) << "no pause after a skip";
    EXPECT_EQ(events(readAll(run.out)),
              (std::vector<std::string>{"entry 2 started", "entry 2 skipped by user", "entry 3 started",
                                        "entry 3 skipped by user", "round 2 started", "entry 1 started",
                                        "entry 1 stopped by user", "list stopped by user"}))
        << readAll(run.out);
}

TEST_F(ToolPlay, ShufflePlaysEveryEntryOnce) {
    TwoEntryFixture f;
    const std::string image = (f.root / "first" / "One.d64").string();
    const fs::path list = f.root / "shuffle.ply";
    ASSERT_TRUE(playlist::savePlaylistFile(list, {{image, "A", "1", "NO", "1", "600"},
                                      {image, "B", "1", "NO", "1", "600"},
                                      {image, "C", "1", "NO", "1", "600"}}));
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const ToolRun run = startTool(f, list, kStandIn, {"--shuffle"}, pipeFds[0]);
    ::close(pipeFds[0]);
    // Every entry would play for ten minutes, so each is skipped as soon as its window is up. The
    // third n finds nothing left, and without --repeat the list is done.
    for (std::size_t n = 1; n <= 3; ++n) {
        ASSERT_TRUE(waitForStandIns(f.log, n)) << n;
        ASSERT_EQ(::write(pipeFds[1], "n\n", 2), 2);
    }
    ASSERT_EQ(waitForExit(run.pid, 10s), 0) << readAll(run.out);
    ::close(pipeFds[1]);
    std::string names;
    for (const StandInRun& r : readStandInLog(f.log)) names += r.args.at(1).substr(r.args.at(1).rfind(':') + 1);
    // The order is random, so the names are sorted first. "abc" then rules out both an entry left
    // out and one played twice.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, "abc");
    EXPECT_EQ(events(readAll(run.out)).back(), "list done");
}

// Every entry fails, one by a bad number, one because the emulator cannot run: repeat ends
// after the round and says so. Standard input ends at once; that changes nothing and the
// tool does not spin. Under a German locale the number's message is the catalogue's.
TEST_F(ToolPlay, RepeatWithNothingStartingStopsAfterARound) {
    TwoEntryFixture f;
    const std::string image = (f.root / "first" / "One.d64").string();
    const fs::path list = f.root / "failing.ply";
    ASSERT_TRUE(playlist::savePlaylistFile(list, {{image, "A", "x", "NO", "1", "1"}, {image, "B", "2", "NO", "1", "1"}}));
    int pipeFds[2];
    // The write end is closed before the start. A copy inherited by the child would keep the pipe
    // open, and the tool would never see its input end.
    ASSERT_EQ(::pipe(pipeFds), 0);
    ::close(pipeFds[1]);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "de_DE.UTF-8", 1);
    // LC_ALL and LC_MESSAGES outrank LANG, so both were unset for the German setting to take
    // effect.
    const ToolRun run = startTool(f, list, (f.root / "no-such-emulator").string(), {"--repeat"}, pipeFds[0]);
    ::unsetenv("LANG");
    ::close(pipeFds[0]);
    double cpu = -1;
    ASSERT_EQ(waitForExit(run.pid, 20s, &cpu), 1) << readAll(run.out);
    // The bytes C3 BC are a UTF-8 ü. The second escape ends there because the l after it is no hex
    // digit; a letter from a to f would be read as part of it.
    EXPECT_EQ(events(readAll(run.out)),
              (std::vector<std::string>{"entry 1 skipped: 'x' ist kein g\xC3\xBCltiger Integerwert", "entry 2 started",
                                        "entry 2 failed to start: No such file or directory", "entry 2 ended",
                                        "repeat stopped: no entry started the emulator in a whole round",
                                        "list done"}))
        << readAll(run.out);
    // A pipe whose write end is closed stays ready at every poll, so a loop that went on watching
    // it would use about as much processor time as the run lasts.
    EXPECT_LT(cpu, 1.0) << "the six seconds were waited, not spun";
}

TEST_F(ToolPlay, FromUsage) {
    TwoEntryFixture f;
    const std::string tool = (kBinDir / "quillmar-tool").string();
    // Emulator and playlist are both fine here, so a 2 can only come from --from.
    const auto status = [&](const std::string& args) {
        const int rc = std::system((tool + " play --emulator /bin/true " + args + " >/dev/null 2>&1 </dev/null").c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    };
    // A bare --from takes the playlist's path for its value. 3 is one past the end of the
    // two-entry list, so the range is checked against the list and not just for being positive.
    for (const char* bad : {"--from", "--from 0", "--from x", "--from=-1", "--from 3"}) {
        EXPECT_EQ(status(std::string(bad) + " " + f.playlist.string()), 2) << bad;
    }
}

}  // namespace
}  // namespace quillmar::e2e
