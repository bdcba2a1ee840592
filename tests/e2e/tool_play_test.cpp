// quillmar-tool play on the real process runner and key sender, with the stand-in
// emulator on the test display.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iterator>
#include <sstream>
#include <thread>

#include "e2e/e2e_support.h"

namespace quillmar::e2e {
namespace {

using namespace std::chrono_literals;

struct ToolRun {
    pid_t pid = -1;
    fs::path out;
};

// Without `emulator` the tool takes the path the desktop program stored.
ToolRun startTool(const TwoEntryFixture& f, const fs::path& playlistFile, const std::string& emulator = kStandIn) {
    ToolRun run;
    run.out = f.root / "tool.out";
    run.pid = ::fork();
    if (run.pid == 0) {
        const int fd = ::open(run.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        ::setenv("QUILLMAR_STAND_IN_LOG", f.log.c_str(), 1);
        ::setenv("QUILLMAR_DATA_DIR", f.root.c_str(), 1);
        ::setenv("XDG_STATE_HOME", f.root.c_str(), 1);
        const std::string tool = (kBinDir / "quillmar-tool").string();
        if (emulator.empty()) {
            ::setenv("XDG_CONFIG_HOME", f.root.c_str(), 1);
            ::execl(tool.c_str(), tool.c_str(), "play", playlistFile.c_str(), static_cast<char*>(nullptr));
        } else {
            ::execl(tool.c_str(), tool.c_str(), "play", "--emulator", emulator.c_str(), "--emulator-options", "",
                    playlistFile.c_str(), static_cast<char*>(nullptr));
        }
        ::_exit(127);
    }
    return run;
}

// The exit status, or -1 when it did not end in time (it is killed then).
int waitForExit(pid_t pid, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(50ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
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

// What cannot be played is said on stdout, in order, and the list goes on.
TEST_F(ToolPlay, SaysWhyAnEntryOrAKeyPressWasSkipped) {
    TwoEntryFixture f;
    const std::string image = (f.root / "first" / "One.d64").string();
    const fs::path list = f.root / "skips.ply";
    playlist::savePlaylistFile(list, {{image, "B", "1", "Escape", "often", "1"}, {image, "C", "2", "Escape", "1", "2"}});
    const auto events = [](const std::string& out) {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            line.erase(0, line.find_first_not_of(" .0123456789"));
            if (line.find(" started: ") != std::string::npos) line.resize(line.find(':'));
            lines.push_back(line);
        }
        return lines;
    };
    ::setenv("QUILLMAR_STAND_IN_NO_WINDOW", "1", 1);
    const ToolRun run = startTool(f, list);
    const int status = waitForExit(run.pid, 40s);
    ::unsetenv("QUILLMAR_STAND_IN_NO_WINDOW");
    ASSERT_EQ(status, 0) << readAll(run.out);
    EXPECT_EQ(events(readAll(run.out)), (std::vector<std::string>{
                                            "entry 1 skipped: 'often' ist kein g\xC3\xBCltiger Integerwert",
                                            "entry 2 started",
                                            "entry 2 keys [Escape] skipped: no emulator window found",
                                            "entry 2 ended",
                                            "list done",
                                        }))
        << readAll(run.out);

    // An argument larger than the system takes (from the stored options, as it could not
    // reach the tool on its own command line): the start fails, and says so.
    std::ofstream(f.root / "Tarvex.conf") << "[General]\nVicePath=" << kStandIn.string()
                                          << "\nViceOptions=" << std::string(200 * 1024, 'x') << "\n";
    const fs::path one = f.root / "one.ply";
    playlist::savePlaylistFile(one, {{image, "A", "1", "NO", "1", "1"}});
    const ToolRun big = startTool(f, one, "");
    ASSERT_EQ(waitForExit(big.pid, 20s), 0) << readAll(big.out);
    EXPECT_EQ(events(readAll(big.out)),
              (std::vector<std::string>{"entry 1 started", "entry 1 failed to start: Argument list too long",
                                        "entry 1 ended", "list done"}));
}

TEST_F(ToolPlay, InterruptEndsTheRunningEmulator) {
    TwoEntryFixture f;
    const fs::path longList = f.root / "long.ply";
    playlist::savePlaylistFile(longList, {{(f.root / "first" / "One.d64").string(), "A", "1", "NO", "1", "600"}});
    const ToolRun run = startTool(f, longList);
    // Wait for the stand-in's window, then press Ctrl-C.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < until) {
        const auto runs = readStandInLog(f.log);
        if (!runs.empty() && runs[0].window >= 0) break;
        std::this_thread::sleep_for(50ms);
    }
    ::kill(run.pid, SIGINT);
    EXPECT_EQ(waitForExit(run.pid, 10s), 130);
    const auto runs = readStandInLog(f.log);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].why, "SIGTERM");
}

TEST_F(ToolPlay, TakesTheEmulatorPathTheDesktopProgramStored) {
    TwoEntryFixture f;
    // QSettings' native format for the user scope, organisation "Tarvex".
    std::ofstream(f.root / "Tarvex.conf") << "[General]\nVicePath=" << kStandIn.string() << "\n";
    const fs::path shortList = f.root / "short.ply";
    playlist::savePlaylistFile(shortList, {{(f.root / "first" / "One.d64").string(), "A", "1", "NO", "1", "1"}});
    const ToolRun run = startTool(f, shortList, "");
    EXPECT_EQ(waitForExit(run.pid, 20s), 0) << readAll(run.out);
    const auto runs = readStandInLog(f.log);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].args.at(0), kStandIn.string());
}

TEST_F(ToolPlay, UsageAndFileErrors) {
    TwoEntryFixture f;
    const std::string tool = (kBinDir / "quillmar-tool").string();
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

}  // namespace
}  // namespace quillmar::e2e
