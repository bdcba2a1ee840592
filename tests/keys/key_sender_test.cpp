#include "core/keys/key_sender.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "keys/fake_layout.h"

namespace quillmar::keys {
namespace {

// Records what the sender asks of the system.
struct Recording {
    std::vector<WindowId> activated;
    std::vector<WindowId> closed;
    std::vector<KeyEvent> events;
    // The limit passed in the latest listing, not the number of windows returned.
    std::size_t windowsAsked = 0;
};

class FakeBackend : public KeySenderBackend {
public:
    // Keeps a reference to rec, which must outlive the backend. With available false, open() fails
    // and gives a reason.
    FakeBackend(std::vector<WindowFacts> windows, Recording& rec, bool available = true)
        : windows_(std::move(windows)), rec_(rec), available_(available) {}

    bool open(std::string& whyNot) override {
        if (!available_) whyNot = "no display";
        return available_;
    }
    const KeyboardLayout& layout() const override { return layout_; }
    std::vector<WindowId> topLevelWindows(std::size_t limit) override {
        rec_.windowsAsked = limit;
        std::vector<WindowId> ids;
        for (std::size_t i = 0; i < windows_.size() && i < limit; ++i) ids.push_back(i);
        return ids;
    }
    WindowFacts describe(WindowId w) override { return windows_.at(w); }
    void close(WindowId w) override { rec_.closed.push_back(w); }
    bool activate(WindowId w) override {
        rec_.activated.push_back(w);
        focused_ = takesFocus ? std::optional<WindowId>(w) : std::nullopt;
        return focused_ == w;
    }
    bool hasFocus(WindowId w) override { return focused_ == w; }
    void send(const KeyEvent& e) override {
        rec_.events.push_back(e);
        // Something else takes the focus after this many events.
        if (loseFocusAfter && rec_.events.size() == *loseFocusAfter) focused_.reset();
    }
    void flush() override {}

    bool takesFocus = true;
    std::optional<std::size_t> loseFocusAfter;

private:
    std::vector<WindowFacts> windows_;
    Recording& rec_;
    bool available_;
    // Empty until an activation succeeds, and again once the focus is lost.
    std::optional<WindowId> focused_;
    testing::FakeLayout layout_;
};

// Member order matters: rec is built before the backend that refers to it and destroyed after key,
// which owns that backend. A copy or move would leave the backend writing to the old object's rec.
struct Sender {
    Recording rec;
    // Not owning: key deletes the backend, and this pointer only lets a test change its behaviour
    // after construction.
    FakeBackend* backend;
    KeySender key;
    explicit Sender(std::vector<WindowFacts> windows, bool available = true)
        : backend(new FakeBackend(std::move(windows), rec, available)), key(std::unique_ptr<KeySenderBackend>(backend)) {
        // No hold by default, so only the test that measures holding has to wait for it.
        key.hold = std::chrono::milliseconds(0);
    }
};

// A pid of 0 stands for a window that does not tell its process. The one wmClass argument fills
// both class fields.
WindowFacts window(std::string title, std::int64_t pid, bool dialog = false, std::uint64_t area = 100,
                   std::string wmClass = {}) {
    return {std::move(title), pid == 0 ? std::nullopt : std::optional<std::int64_t>(pid), dialog, wmClass, wmClass,
            area};
}

// Topmost first, as the window manager stacks them.
const std::vector<WindowFacts> kDesktop = {
    window("VICE Error", 40, true, 200),          // 0: GTK VICE's dialog, in front
    window("Terminal", 10),                       // 1
    window("x64sc - vice: c64 emulator", 20),     // 2
    window("VICE: second", 30),                   // 3
    window("VICE (C64SC)", 40, false, 640 * 480, "x64sc"),  // 4: GTK VICE's main window
    window("VICE monitor", 40, false, 800 * 600),  // 5: larger, another class
    window("tool palette", 40, false, 50, "x64sc"),  // 6
    window("VICE: dialog-typed", 30, true),       // 7
};

TEST(ChooseTargetWindow, MainWindowOfTheProcessThenTitleNeverADialog) {
    struct Case {
        std::string title;
        std::optional<std::int64_t> pid;
        std::string program;
        TargetChoice choice;
    };
    // Process 40 owns windows 0, 4, 5 and 6. With program "x64sc", windows 4 (area 307200) and 6
    // (area 50) match the class, so 4 wins although 5 is larger at 480000. With no program name, 5
    // wins. In both choices dialog 0 is listed for closing.
    const Case cases[] = {
        {"VICE:", std::nullopt, "", {2, {}}},    // case-insensitive, the topmost match
        {"vice (", std::nullopt, "", {4, {0}}},  // its process's dialogs go first
        {"vice error", std::nullopt, "", {}},     // a dialog is never the target
        {"nothing like it", std::nullopt, "", {}},
        {"", std::nullopt, "", {}},
        {"VICE:", 40, "x64sc", {4, {0}}},         // the process wins over a title, WM_CLASS first
        {"VICE:", 40, "X64SC", {4, {0}}},
        {"VICE:", 40, "", {5, {0}}},              // without a class: the largest
        {"", 30, "x64sc", {3, {7}}},              // the dialog-typed window is skipped
        {"nothing like it", 99, "x64sc", {}},     // no window of the process, no title
        {"terminal", 99, "", {1, {}}},            // no window of the process: the title
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chooseTargetWindow(kDesktop, c.title, c.pid, c.program), c.choice)
            << "title '" << c.title << "' pid " << c.pid.value_or(0) << " program " << c.program;
    }
    // Both windows have area 10, so only a strict "larger than" comparison keeps index 0.
    EXPECT_EQ(chooseTargetWindow({window("VICE: a", 1, false, 10), window("VICE: b", 1, false, 10)}, "", 1, ""),
              (TargetChoice{0, {}}))
        << "of equals the topmost";
}

TEST(KeySender, ClosesTheDialogsActivatesTheTargetAndSends) {
    Sender s(kDesktop);
    s.key.titleText = "VICE:";
    s.key.targetPid = 40;
    s.key.programName = "x64sc";
    s.key.keys = "[Escape]";
    const SendReport report = s.key.send();
    EXPECT_TRUE(report.sent());
    EXPECT_EQ(report.closedDialogs, std::vector<std::string>{"VICE Error"});
    EXPECT_EQ(s.rec.closed, std::vector<WindowId>{0});
    EXPECT_EQ(s.rec.activated, std::vector<WindowId>{4});
    // One down and one up for Escape.
    EXPECT_EQ(s.rec.events.size(), 2u);
}

TEST(KeySender, NeverTypesIntoAWindowItDidNotIdentify) {
    struct Case {
        std::string title;
        std::optional<std::int64_t> pid;
        bool takesFocus;
        SendReport::Outcome outcome;
        std::size_t events;
    };
    const Case cases[] = {
        {"nothing like it", std::nullopt, true, SendReport::Outcome::NoWindow, 0},
        {"nothing like it", 99, true, SendReport::Outcome::NoWindow, 0},
        {"VICE:", std::nullopt, false, SendReport::Outcome::NoFocus, 0},  // activation refused
        {"", std::nullopt, true, SendReport::Outcome::Sent, 2},           // none asked for: the focused window
    };
    for (const auto& c : cases) {
        Sender s(kDesktop);
        s.backend->takesFocus = c.takesFocus;
        s.key.titleText = c.title;
        s.key.targetPid = c.pid;
        s.key.keys = "[Escape]";
        const SendReport report = s.key.send();
        EXPECT_EQ(report.outcome, c.outcome) << "title '" << c.title << "'";
        EXPECT_EQ(s.rec.events.size(), c.events) << "title '" << c.title << "'";
        // A reason is given exactly when nothing was sent, so the two accessors cannot disagree.
        EXPECT_EQ(report.sent(), report.whyNotSent().empty());
    }
}

TEST(KeySender, AKeyPressedIsReleasedWhenTheFocusGoes) {
    struct Case {
        std::size_t focusLostAfter;  // events
        SendReport::Outcome outcome;
        std::size_t events;
    };
    // Undisturbed, "{^v}x" gives six events: Control down, V down, V up, Control up, x down, x up.
    // The counts below are read against that order: losing focus after event 1 leaves just the
    // Control release to add, which makes 2.
    const Case cases[] = {
        {1, SendReport::Outcome::NoFocus, 2},  // after Control down: V is not pressed, Control released
        {2, SendReport::Outcome::Sent, 6},     // after V down: the target is activated again for V's release
        {4, SendReport::Outcome::NoFocus, 4},  // after the first token: x is not pressed
    };
    for (const auto& c : cases) {
        Sender s(kDesktop);
        s.backend->loseFocusAfter = c.focusLostAfter;
        s.key.titleText = "VICE:";
        s.key.keys = "{^v}x";
        EXPECT_EQ(s.key.send().outcome, c.outcome) << c.focusLostAfter;
        EXPECT_EQ(s.rec.events.size(), c.events) << c.focusLostAfter;
        // Adds 1 for each down and subtracts 1 for each up, so a key left pressed shows as a
        // positive sum.
        int down = 0;
        for (const KeyEvent& e : s.rec.events) down += e.down ? 1 : -1;
        EXPECT_EQ(down, 0) << "every key down has its up, focus lost after " << c.focusLostAfter;
    }
}

TEST(KeySender, LooksAtMostAtTheLimitAndTheTitlesStart) {
    Sender s(kDesktop);
    s.key.titleText = "x";
    s.key.send();
    // Checks the limit requested, since this desktop of eight windows is too small to be cut off
    // by it.
    EXPECT_EQ(s.rec.windowsAsked, 1001u);

    Sender longTitle({window(std::string(250, 'a') + "VICE:", 1)});
    longTitle.key.titleText = "vice:";  // ends at character 255: found
    longTitle.key.send();
    EXPECT_EQ(longTitle.rec.activated.size(), 1u);

    // 251 letters and the five of "VICE:" make 256 characters, so the final colon falls outside
    // the part read and the match fails.
    Sender tooLong({window(std::string(251, 'a') + "VICE:", 1)});
    tooLong.key.titleText = "vice:";  // only 255 characters of the title are read
    tooLong.key.send();
    EXPECT_TRUE(tooLong.rec.activated.empty());
}

TEST(KeySender, WithoutASystemDoesNothing) {
    Sender s(kDesktop, /*available=*/false);
    s.key.titleText = "VICE:";
    s.key.keys = "Hi";
    ::testing::internal::CaptureStderr();
    const SendReport report = s.key.send();
    EXPECT_EQ(report.outcome, SendReport::Outcome::NoSystem);
    EXPECT_EQ(report.systemDetail, "no display") << "the backend's reason, for the host to show";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the core prints nothing";
    EXPECT_TRUE(s.rec.events.empty());
    EXPECT_TRUE(s.rec.activated.empty());

    KeySender none(nullptr);
    none.keys = "x";
    EXPECT_FALSE(none.send().sent());
}

// The holds and delays go through the wait hook, in their places between the events.
TEST(KeySender, HoldsEachKeyAndWaitsTheDelayAfterEachToken) {
    const struct {
        std::int32_t delay;
        long long expectedDelay;
    } cases[] = {{100, 100}, {0, 0}, {-5, 0}};
    for (const auto& c : cases) {
        Sender s({});
        std::vector<std::pair<std::size_t, long long>> waits;  // events sent before it, ms
        s.key.keys = "{^v}x";
        s.key.hold = std::chrono::milliseconds(40);
        s.key.delayMs = c.delay;
        s.key.wait = [&](std::chrono::milliseconds time) {
            waits.emplace_back(s.rec.events.size(), time.count());
            return true;
        };
        EXPECT_TRUE(s.key.send().sent());
        // Control down, V down, V held, V up, Control up (the modifier is not held alone),
        // the delay, x down, x held, x up, the delay.
        ASSERT_EQ(s.rec.events.size(), 6u);
        const long long d = c.expectedDelay;
        EXPECT_EQ(waits, (std::vector<std::pair<std::size_t, long long>>{{2, 40}, {4, d}, {5, 40}, {6, d}}))
            << "delay " << c.delay;
    }
}

TEST(KeySender, AWaitThatSaysStopEndsTheSequenceWithEveryKeyReleased) {
    const struct {
        int stopAt;  // the wait (1-based) that says stop
        std::size_t events;
    } cases[] = {
        {1, 4},  // V's hold: V and Control are released, x is not pressed
        {2, 4},  // the delay after the first token
        {3, 6},  // x's hold: x is released
    };
    for (const auto& c : cases) {
        Sender s({});
        int waits = 0;
        s.key.keys = "{^v}x";
        s.key.hold = std::chrono::milliseconds(40);
        s.key.wait = [&](std::chrono::milliseconds) { return ++waits != c.stopAt; };
        EXPECT_EQ(s.key.send().outcome, SendReport::Outcome::Stopped) << c.stopAt;
        EXPECT_EQ(waits, c.stopAt) << "no wait after the stop";
        ASSERT_EQ(s.rec.events.size(), c.events) << c.stopAt;
        int down = 0;
        for (const KeyEvent& e : s.rec.events) down += e.down ? 1 : -1;
        EXPECT_EQ(down, 0) << "every key down has its up, stopped at " << c.stopAt;
    }
    // A stop in the delay after the last token cuts nothing.
    Sender whole({});
    whole.key.keys = "x";
    whole.key.wait = [](std::chrono::milliseconds) { return false; };
    whole.key.hold = std::chrono::milliseconds(0);
    EXPECT_TRUE(whole.key.send().sent());
    EXPECT_EQ(whole.rec.events.size(), 2u);
}

TEST(KeySender, KeysChangedDuringTheSequenceDoNotDisturbIt) {
    Sender s({});
    s.key.keys = "ab";
    s.key.wait = [&](std::chrono::milliseconds) {
        s.key.keys = "[Escape][Escape][Escape]";
        return true;
    };
    s.key.send();
    EXPECT_EQ(s.rec.events.size(), 4u);
}

}  // namespace
}  // namespace quillmar::keys
