// Needs an X display with a window manager (the test command starts Xvfb with openbox);
// skips without one.
// gtest first: X11 defines None, a name gtest uses.
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/keys/key_sender.h"
#include "platform/process/process_runner.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_key_sender.h"
#include "platform/x11/x11_process_windows.h"
#include "platform/wait_until.h"

// Sends real key events through the X server and checks which window got them. A Recorder starts a
// helper process whose window logs what it sees to a file, and the fixture's own display
// connection finds that window by process id and gives it the focus. KeySender then works through
// a backend of its own, and the test polls the log, because mapping, focus and key delivery all
// happen asynchronously in other processes. The environment is declared here to be passed on at
// the spawn, so the helper finds the same display.
extern char** environ;

namespace quillmar::x11 {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

using quillmar::testing::waitUntil;

// A line counts only if a prefix stands at its very start, so "dialog down ..." is not taken for
// "down ...". A log that does not exist yet gives an empty list, which lets callers poll before
// the helper has written.
Lines readLines(const fs::path& path, const std::string& prefixA, const std::string& prefixB) {
    std::ifstream in(path);
    Lines out;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefixA, 0) == 0 || line.rfind(prefixB, 0) == 0) out.push_back(line);
    }
    return out;
}
Lines keyLines(const fs::path& path) { return readLines(path, "down ", "up "); }

// One recorder window, ended with the test.
class Recorder {
public:
    Recorder(const std::string& title, fs::path log, std::string dialog = {}) : log_(std::move(log)) {
        std::string program = QUILLMAR_KEY_RECORDER;
        std::string file = log_.string();
        std::string seconds = "60";
        // argv needs writable strings, hence the local copies, which only have to last until the
        // spawn returns. Without a dialog the first null ends the list one argument earlier.
        char* argv[] = {program.data(), const_cast<char*>(title.c_str()), file.data(), seconds.data(),
                        dialog.empty() ? nullptr : dialog.data(), nullptr};
        // Zero marks a failed spawn, and the destructor must then do nothing: kill with pid 0
        // would signal the test's whole process group.
        if (::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = 0;
    }
    ~Recorder() {
        if (pid_ == 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_t pid() const { return pid_; }
    const fs::path& log() const { return log_; }
    // readLines takes two prefixes; giving the same one twice asks for just that one.
    bool mapped() const { return !readLines(log_, "mapped", "mapped").empty(); }
    Lines lines(const std::string& prefix) const { return readLines(log_, prefix, prefix); }

private:
    fs::path log_;
    pid_t pid_ = 0;
};

class X11KeySenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip leaves SetUp here with dir_ still empty, but TearDown runs all the same, which is
        // why it checks before removing.
        if (!connection_.ok()) GTEST_SKIP() << connection_.error();
        char pattern[] = "/tmp/quillmar-x11-XXXXXX";
        dir_ = ::mkdtemp(pattern);
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Returns the first match, or None while the process has no top-level window yet, so it can be
    // polled.
    Window windowOf(pid_t pid) {
        for (const Window w : connection_.topLevelWindows(1001)) {
            if (connection_.windowProcessId(w) == pid) return w;
        }
        return None;
    }
    // Waits until the recorder's window is managed and has the focus.
    void focus(const Recorder& r) {
        // Assigned inside the wait, so the window found by the last poll is the one activated. A
        // failed assertion leaves only this function, not the test that called it.
        Window w = None;
        ASSERT_TRUE(waitUntil([&] { return (w = windowOf(r.pid())) != None; })) << "no window of " << r.pid();
        connection_.activate(w);
        ASSERT_TRUE(waitUntil([&] { return connection_.hasFocus(w); }));
    }

    DisplayConnection connection_;
    fs::path dir_;
};

TEST_F(X11KeySenderTest, DeliversKeysToTheIdentifiedWindowOrToTheFocusedOneWhenNoneIsAsked) {
    Recorder target("x64sc - VICE: c64 emulator", dir_ / "target");
    Recorder other("Some other window", dir_ / "other");
    ASSERT_TRUE(waitUntil([&] { return target.mapped() && other.mapped(); }));

    // The 14 events of "{^v}[escape]Hi1": four for Ctrl+V, two for Escape, four for the capital H
    // with its Shift, and two each for i and 1.
    const Lines typed = {"down Control_L", "down v",  "up v",    "up Control_L", "down Escape",
                         "up Escape",      "down Shift_L", "down h", "up h",     "up Shift_L",
                         "down i",         "up i",    "down 1",  "up 1"};
    struct Case {
        std::string title;
        bool usePid;
        bool sent;
        bool toTarget;
    };
    const Case cases[] = {
        {"vice:", false, true, true},            // matched case-insensitively, though not on top
        {"no such title", false, false, false},  // nothing sent: no window identified
        {"", false, true, false},                // none asked for: the focused window
        {"no such title", true, true, true},     // the target process's window
    };
    // Running totals, because the logs are never emptied. Over the four cases the target goes 14,
    // 14, 14, 28 and the other window 0, 0, 14, 14.
    std::size_t targetCount = 0;
    std::size_t otherCount = 0;
    for (const auto& c : cases) {
        // The other window gets the focus before each case, so keys that reach the target show
        // that the sender switched to it.
        focus(other);
        keys::KeySender sender(makeKeySenderBackend());
        sender.titleText = c.title;
        if (c.usePid) sender.targetPid = target.pid();
        sender.keys = "{^v}[escape]Hi1";
        sender.hold = 5ms;
        EXPECT_EQ(sender.send().sent(), c.sent) << "title '" << c.title << "'";
        if (c.sent) (c.toTarget ? targetCount : otherCount) += typed.size();
        ASSERT_TRUE(waitUntil([&] {
            // At least, not exactly: surplus events end the wait too and are then caught by the
            // exact counts below.
            return keyLines(target.log()).size() >= targetCount && keyLines(other.log()).size() >= otherCount;
        })) << "title '" << c.title << "'";
        std::this_thread::sleep_for(100ms);  // nothing more arrives
        // Nothing new to compare here; a stray key would upset the exact totals checked in the
        // next case.
        if (!c.sent) continue;
        const Lines got = keyLines((c.toTarget ? target : other).log());
        ASSERT_EQ(keyLines(target.log()).size(), targetCount) << "title '" << c.title << "'";
        ASSERT_EQ(keyLines(other.log()).size(), otherCount) << "title '" << c.title << "'";
        EXPECT_EQ(Lines(got.end() - static_cast<std::ptrdiff_t>(typed.size()), got.end()), typed);
    }
}

TEST_F(X11KeySenderTest, NamedKeysMapToTheirKeysyms) {
    Recorder window("key names", dir_ / "names");
    focus(window);
    keys::KeySender sender(makeKeySenderBackend());
    sender.hold = 0ms;
    sender.keys = "[Return][Prior][Next][F1][F12][NumPad0][Tab][Back][Space][Left]";
    sender.send();
    // These lines name the keypad key KP_Insert; the keypad test reads the "keysym" lines instead,
    // where it expects KP_0.
    const Lines expected = {"down Return", "down Prior", "down Next", "down F1", "down F12",
                            "down KP_Insert", "down Tab", "down BackSpace", "down space", "down Left"};
    // Ten keys give a down and an up each, so 20 lines mean that all have arrived before the order
    // of the downs is compared.
    ASSERT_TRUE(waitUntil([&] { return keyLines(window.log()).size() >= 2 * expected.size(); }));
    const Lines downs = readLines(window.log(), "down ", "down ");
    EXPECT_EQ(downs, expected);
}

// GTK VICE's "VICE Error" is such a dialog: transient for the main window, of the same
// process, on top, and it takes the first key even when the main window has the focus.
TEST_F(X11KeySenderTest, TheKeyReachesTheMainWindowAfterItsDialogIsClosed) {
    Recorder emulator("VICE (C64SC)", dir_ / "emulator", "VICE Error");
    ASSERT_TRUE(waitUntil([&] { return emulator.mapped(); }));
    std::size_t windows = 0;
    ASSERT_TRUE(waitUntil([&] {
        // Counted afresh at every poll, or windows seen in earlier polls would add up past two.
        // Each comparison adds 0 or 1.
        windows = 0;
        for (const Window w : connection_.topLevelWindows(1001)) windows += connection_.windowProcessId(w) == emulator.pid();
        return windows == 2;
    })) << "main window and dialog managed";

    keys::KeySender sender(makeKeySenderBackend());
    sender.titleText = "VICE";  // the dialog's title holds it too
    sender.targetPid = emulator.pid();
    sender.keys = "[Escape]";
    sender.hold = 5ms;
    const keys::SendReport report = sender.send();
    EXPECT_TRUE(report.sent()) << report.whyNotSent();
    // The sender reports which dialog it closed; the log confirms below that it closed once and
    // took no key.
    EXPECT_EQ(report.closedDialogs, std::vector<std::string>{"VICE Error"});
    ASSERT_TRUE(waitUntil([&] { return keyLines(emulator.log()).size() >= 2; }));
    EXPECT_EQ(keyLines(emulator.log()), (Lines{"down Escape", "up Escape"}));
    EXPECT_EQ(emulator.lines("dialog closed").size(), 1u);
    EXPECT_TRUE(emulator.lines("dialog down").empty()) << "no key went to the dialog";
}

// Xvfb starts with NumLock off, where the keypad-0 key gives KP_Insert; the emulator's
// keypad joystick wants KP_0. The user's lock state is the same afterwards.
TEST_F(X11KeySenderTest, KeypadZeroArrivesAsKpZeroWhateverTheNumLockState) {
    Display* display = connection_.display();
    // Which modifier bit NumLock sits on depends on the keyboard map, so it is looked up. Zero
    // would mean that it has none, and the locking below would change nothing.
    const unsigned int numLock = XkbKeysymToModifiers(display, XK_Num_Lock);
    ASSERT_NE(numLock, 0u);
    const auto locked = [&] {
        XkbStateRec state{};
        XkbGetState(display, XkbUseCoreKbd, &state);
        // Tests the locked modifiers only, so one that is merely held down does not count.
        return (state.locked_mods & numLock) != 0;
    };
    Recorder window("keypad", dir_ / "keypad");
    for (const bool numLockOn : {false, true}) {
        // The first mask picks the modifiers to change and the second gives their new state, so
        // other locks, such as Caps Lock, stay as they are.
        XkbLockModifiers(display, XkbUseCoreKbd, numLock, numLockOn ? numLock : 0);
        // Waits until the server has processed the request; the sender uses another connection and
        // might otherwise still see the old state.
        XSync(display, False);
        ASSERT_EQ(locked(), numLockOn);
        focus(window);
        // The log holds both rounds, so only a line beyond this count belongs to the key about to
        // be sent.
        const std::size_t before = window.lines("keysym").size();
        keys::KeySender sender(makeKeySenderBackend());
        sender.hold = 5ms;
        sender.keys = "[NumPad0]";
        sender.send();
        ASSERT_TRUE(waitUntil([&] { return window.lines("keysym").size() > before; }));
        EXPECT_EQ(window.lines("keysym").back(), "keysym KP_0") << "NumLock " << numLockOn;
        EXPECT_EQ(locked(), numLockOn) << "the lock state is restored";
    }
    // The lock belongs to the server and outlives this test, so it is switched off for whatever
    // runs next.
    XkbLockModifiers(display, XkbUseCoreKbd, numLock, 0);
    XSync(display, False);
}

TEST_F(X11KeySenderTest, AMaximisedStartMaximisesTheChildsFirstWindow) {
    process::ProcessRunner p(makeProcessWindows());
    process::Launch launch;
    launch.arguments = {QUILLMAR_KEY_RECORDER, "VICE: maximised", (dir_ / "maximised").string(), "30"};
    launch.maximized = true;
    std::string whyNot;
    ASSERT_TRUE(p.start(launch, whyNot)) << whyNot;
    ASSERT_TRUE(p.processId());
    Window w = None;
    ASSERT_TRUE(waitUntil([&] { return (w = windowOf(static_cast<pid_t>(*p.processId()))) != None; }));
    const Atom state = connection_.atom("_NET_WM_STATE");
    const Atom vert = connection_.atom("_NET_WM_STATE_MAXIMIZED_VERT");
    // The window manager sets the property some time after the window appears, so it is read again
    // at each poll.
    EXPECT_TRUE(waitUntil([&] {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool found = false;
        // The call also succeeds when the property is missing, leaving data null, so both are
        // checked. The length counts 32-bit units, enough here for 64 atoms.
        if (XGetWindowProperty(connection_.display(), w, state, 0, 64, False, XA_ATOM, &type, &format, &count,
                               &after, &data) == Success && data) {
            // Xlib returns 32-bit properties as an array of long, which is 8 bytes wide on 64-bit
            // Linux; reading them as 32-bit integers would give wrong atoms.
            const auto* atoms = reinterpret_cast<const unsigned long*>(data);
            for (unsigned long i = 0; i < count; ++i) found = found || atoms[i] == vert;
            XFree(data);
        }
        return found;
    })) << "maximised through the window manager";
    p.stop();
}

}  // namespace
}  // namespace quillmar::x11
