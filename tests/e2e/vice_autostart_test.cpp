// What people download, autostarted on a real VICE through the runner and the process
// runner: a disk inside a zip, unpacked into the cache as adding it to a playlist does, a
// G64 of the same disk (written by the tests' GCR writer, sectors backwards and off the
// byte boundaries) and a single program file. The key-test program marks $C007 once it runs; the monitor reads
// it when the entry's play time ends.
//
// Runs when an x64sc is found (QUILLMAR_VICE names it, else PATH) on an X display;
// skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <thread>

#include "archive/archive_builder.h"
#include "cbm/gcr_builder.h"
#include "core/playlist/playlist_runner.h"
#include "core/sources/open_source.h"
#include "e2e/vice_support.h"

namespace quillmar::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct EndWatcher : playlist::RunnerObserver {
    void entryStarted(int, const std::string&, const playlist::EmulatorCommand& command) override {
        argument = command.argument;
    }
    void entryStartFailed(int, std::string_view why) override { failed = std::string(why); }
    void entryEnded(int) override { ended = true; }
    std::string argument;
    std::string failed;
    bool ended = false;
};

archive::testing::ByteVector readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ViceAutostart, ZippedDiskGcrDiskAndProgramFileRun) {
    const std::string vice = findVice();
    if (vice.empty()) GTEST_SKIP() << "no x64sc (set QUILLMAR_VICE or put it on PATH)";
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    const fs::path disk = QUILLMAR_KEYTEST_DISK;
    const fs::path program = QUILLMAR_KEYTEST_PRG;
    if (disk.empty() || !fs::exists(disk) || !fs::exists(program)) {
        GTEST_SKIP() << "no key-test disk (acme and cc1541 build it)";
    }
    char pattern[] = "/tmp/quillmar-vice-XXXXXX";
    const fs::path scratch = ::mkdtemp(pattern);
    ::setenv("XDG_STATE_HOME", scratch.c_str(), 1);
    // The SDL build crashes at start when its log folder is missing.
    fs::create_directories(scratch / "vice");

    const fs::path zip = scratch / "Key Test.zip";
    {
        const auto bytes = archive::testing::makeZip({{"README.TXT", {'h', 'i'}}, {"KEYTEST.D64", readBytes(disk)}});
        std::ofstream(zip, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
    }
    const Result<std::string> playable = sources::playablePath(zip.string(), scratch / "cache");
    ASSERT_TRUE(playable) << failureText(playable.failure());
    const std::string unpacked = playable.value();
    const fs::path prg = scratch / "KeyTest.PRG";
    fs::copy_file(program, prg);
    const fs::path gcr = scratch / "Key Test.g64";
    {
        cbm::testing::GcrLayout layout;
        layout.order = cbm::testing::reversedOrder;
        layout.turnBits = 8 * 1234 + 5;
        const auto bytes = cbm::testing::makeGcrImage(readBytes(disk), layout);
        std::ofstream(gcr, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
    }

    // The name of a program file is not VICE's to look for; a wrong one must not matter.
    const std::pair<std::string, std::string> entries[] = {
        {unpacked, "KEYTEST"}, {gcr.string(), "KEYTEST"}, {prg.string(), "NOT ITS NAME"}};
    for (const auto& [image, name] : entries) {
        SCOPED_TRACE(image);
        const playlist::Playlist list{{image, name, "1", "NO", "1", "6"}};
        const int port = freePort();
        CountingEmulator process(port);
        EndWatcher watcher;
        playToTheEnd(list, vice,
                     "-default -sounddev dummy +confirmonexit -binarymonitor -binarymonitoraddress ip4://127.0.0.1:" +
                         std::to_string(port),
                     process, watcher, scratch);
        ASSERT_TRUE(watcher.failed.empty()) << watcher.failed;
        std::cout << vice << " \"" << watcher.argument << "\": "
                  << (!process.counts ? "no answer from the monitor"
                                      : process.counts->running ? "the program ran" : "the program did not run")
                  << std::endl;
        ASSERT_TRUE(process.counts) << "no answer from VICE's monitor";
        EXPECT_TRUE(process.counts->running) << "the key-test program ran";
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
}

}  // namespace
}  // namespace quillmar::e2e
