// Plays one entry per key choice against a real VICE, through the runner, the process
// runner and the key sender as the program uses them, and counts what reached the C64: the
// key-test program (keytest/keytest.asm) counts GETIN codes, CTRL and the fire buttons,
// and the counts are read from the C64's memory through VICE's binary monitor when the
// entry's play time ends. Each entry runs twice: with no dialog, and with VICE's "VICE
// Error" dialog up (no sound device given, which fails on a machine without audio). NumLock
// is off, where keypad 0 gives no fire unless the key sender takes care. The keys go once
// more from the presser's own thread, as the window presses them.
//
// Runs when an x64sc is found (QUILLMAR_VICE names it, else PATH) on an X display;
// skipped otherwise, so machines without VICE stay green.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

#include "core/playlist/playlist_runner.h"
#include "e2e/vice_support.h"
#include "platform/emulator/emulator_session.h"
// Last: X11 defines None, a name gtest and our headers use.
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace quillmar::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Watcher : playlist::RunnerObserver {
    void keysPressed(int, std::string_view, const playlist::KeyPressResult& result) override {
        (result.pressed ? sent : skipped) += 1;
        if (!result.note.empty()) notes.push_back(result.note);
    }
    void entryStartFailed(int, std::string_view why) override { failed = std::string(why); }
    void entryEnded(int) override { ended = true; }
    int sent = 0;
    int skipped = 0;
    std::vector<std::string> notes;
    std::string failed;
    bool ended = false;
};

struct KeyChoice {
    const char* key;
    int Counts::*counter;
};

TEST(ViceKeys, EveryKeyChoiceReachesTheC64) {
    const std::string vice = findVice();
    if (vice.empty()) GTEST_SKIP() << "no x64sc (set QUILLMAR_VICE or put it on PATH)";
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    const fs::path disk = QUILLMAR_KEYTEST_DISK;
    if (disk.empty() || !fs::exists(disk)) GTEST_SKIP() << "no key-test disk (acme and cc1541 build it)";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const unsigned int numLock = XkbKeysymToModifiers(display, XK_Num_Lock);
    const auto numLockOn = [&] {
        XkbStateRec state{};
        XkbGetState(display, XkbUseCoreKbd, &state);
        return (state.locked_mods & numLock) != 0;
    };
    XkbLockModifiers(display, XkbUseCoreKbd, numLock, 0);
    XSync(display, False);
    ASSERT_FALSE(numLockOn());
    char pattern[] = "/tmp/quillmar-vice-XXXXXX";
    const fs::path scratch = ::mkdtemp(pattern);
    ::setenv("XDG_STATE_HOME", scratch.c_str(), 1);
    // VICE keeps its log there too; the SDL build crashes at start when its folder is missing.
    fs::create_directories(scratch / "vice");

    const KeyChoice choices[] = {{"Escape", &Counts::stop},       {"Return", &Counts::ret},
                                 {"Control", &Counts::control},   {"Fire Joy 1", &Counts::fire1},
                                 {"Fire Joy 2", &Counts::fire2}};
    // Keys pressed on the calling thread as play does, with and without the dialog, and on
    // the presser's own thread as the window does.
    for (const auto& [dialog, threaded] : {std::pair{false, false}, std::pair{true, false}, std::pair{false, true}}) {
        for (const KeyChoice& choice : choices) {
            const std::string mode = std::string(dialog ? " with a dialog up" : "") + (threaded ? " from a thread" : "");
            SCOPED_TRACE(std::string(choice.key) + mode);
            // Three presses, at 3, 6 and 9 s; the program runs after about 2 s.
            const playlist::Playlist list{{disk.string(), "keytest", "1", choice.key, "3", "11"}};
            const int port = freePort();
            CountingEmulator process(port);
            Watcher watcher;
            playToTheEnd(list, vice,
                         "-default +confirmonexit -binarymonitor -binarymonitoraddress ip4://127.0.0.1:" +
                             std::to_string(port) + (dialog ? "" : " -sounddev dummy"),
                         process, watcher, scratch, threaded);
            ASSERT_TRUE(watcher.failed.empty()) << watcher.failed;
            std::string notes;
            for (const auto& n : watcher.notes) notes += " [" + n + "]";
            // The SDL build draws its messages inside its own window, where nothing can
            // close them: the first key that dismisses one is lost, and until then the
            // emulation (and its monitor) waits. Those runs are reported, not judged.
            const bool judged = !dialog || !watcher.notes.empty();
            std::cout << vice << mode << " " << choice.key << ": sent " << watcher.sent << ", skipped "
                      << watcher.skipped << "; ";
            if (!process.counts) {
                std::cout << "no answer from the monitor" << notes << std::endl;
                ASSERT_FALSE(judged) << "no answer from VICE's monitor on port " << port << "; VICE said:\n"
                                     << [&] {
                                            std::ifstream in(scratch / "quillmar" / "emulator.log");
                                            return std::string(std::istreambuf_iterator<char>(in), {});
                                        }();
                continue;
            }
            const Counts& c = *process.counts;
            std::cout << "counted stop " << c.stop << " return " << c.ret << " space " << c.space << " other "
                      << c.other << " ctrl " << c.control << " fire2 " << c.fire2 << " fire1 " << c.fire1 << notes
                      << std::endl;
            if (!judged) continue;
            EXPECT_TRUE(c.running) << "the key-test program ran";
            EXPECT_EQ(watcher.sent, 3);
            EXPECT_EQ(c.*choice.counter, watcher.sent) << "every press counted once";
        }
    }
    EXPECT_FALSE(numLockOn()) << "NumLock as it was";
    XCloseDisplay(display);
    std::error_code ec;
    fs::remove_all(scratch, ec);
}

}  // namespace
}  // namespace quillmar::e2e
