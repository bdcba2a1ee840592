/*
 * Runs TSendKey against a fake backend that notes each window activation and key event in a
 * Recording instead of touching the system. A Sender ties the two together: the backend goes into
 * TSendKey by unique_ptr and writes through a reference into the Sender's recording, which the
 * test reads afterwards. Each test sets the public fields, calls execute() and then checks what
 * was asked for, in which order and, for the waits, at what time. Times come from the steady
 * clock, so a change of the wall clock cannot upset them.
 */
#include "core/keys/send_key.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "keys/fake_layout.h"

namespace quillmar::keys {
namespace {

using Clock = std::chrono::steady_clock;

struct FakeWindow {
    std::string title;
    // Zero marks a window that reports no process ID; windowProcessId() turns it into nullopt.
    std::int64_t pid = 0;
};

// Records what the sender asks of the system.
struct Recording {
    std::vector<WindowId> activated;
    std::vector<KeyEvent> events;
    std::vector<Clock::time_point> eventTimes;
    std::size_t windowsAsked = 0;
};

class FakeBackend : public KeySenderBackend {
public:
    FakeBackend(std::vector<FakeWindow> windows, Recording& rec, bool available = true)
        : windows_(std::move(windows)), rec_(rec), available_(available) {}

    bool open(std::string& whyNot) override {
        if (!available_) whyNot = "no display";
        return available_;
    }
    const KeyboardLayout& layout() const override { return layout_; }
    std::vector<WindowId> topLevelWindows(std::size_t limit) override {
        rec_.windowsAsked = limit;
        std::vector<WindowId> ids;
        // A window's ID is its index in windows_, so an expected {1} in the tests means the second
        // window given.
        for (std::size_t i = 0; i < windows_.size() && i < limit; ++i) ids.push_back(i);
        return ids;
    }
    // at() throws for an ID that topLevelWindows() could not have handed out, so a wrong ID fails
    // the test instead of reading past the vector.
    std::string windowTitle(WindowId w) override { return windows_.at(w).title; }
    std::optional<std::int64_t> windowProcessId(WindowId w) override {
        if (windows_.at(w).pid == 0) return std::nullopt;
        return windows_.at(w).pid;
    }
    void activate(WindowId w) override { rec_.activated.push_back(w); }
    void send(const KeyEvent& e) override {
        rec_.events.push_back(e);
        rec_.eventTimes.push_back(Clock::now());
    }
    void flush() override {}

private:
    std::vector<FakeWindow> windows_;
    // Owned by the Sender, which has to outlive this backend.
    Recording& rec_;
    bool available_;
    testing::FakeLayout layout_;
};

struct Sender {
    // Declared before key because the backend keeps a reference to it: members are destroyed in
    // reverse order, so the recording is still there when the backend goes.
    Recording rec;
    TSendKey key;
    explicit Sender(std::vector<FakeWindow> windows, bool available = true)
        : key(std::make_unique<FakeBackend>(std::move(windows), rec, available)) {
        // Tests that are not about the hold time run without it; HoldsEachKeyBetweenDownAndUp sets
        // its own.
        key.Hold = std::chrono::milliseconds(0);
    }
};

// Listed topmost first. Windows 1 and 2 both contain "vice:" when case is ignored, which makes the
// stacking order count, and only window 3 contains "vice (".
const std::vector<FakeWindow> kDesktop = {
    {"Terminal", 10}, {"x64sc - vice: c64 emulator", 20}, {"VICE: second", 30}, {"VICE (C64SC)", 40}};

TEST(TSendKey, ActivatesTheTopmostWindowWhoseTitleContainsTheText) {
    struct Case {
        std::string title;
        std::optional<std::int64_t> pid;
        std::vector<WindowId> activated;
    };
    const Case cases[] = {
        {"VICE:", std::nullopt, {1}},  // case-insensitive, first in stacking order
        {"vice (", std::nullopt, {3}},
        {"nothing like it", std::nullopt, {}},
        {"", std::nullopt, {}},
        {"nothing like it", 40, {3}},  // the process's window when no title matches
        {"VICE:", 40, {1}},            // a matching title wins over the process
        {"", 30, {2}},
        {"nothing like it", 99, {}},
    };
    for (const auto& c : cases) {
        // A new Sender for each case, since the recording only grows and would carry activations
        // over to the next one.
        Sender s(kDesktop);
        s.key.TitleText = c.title;
        s.key.TargetPid = c.pid;
        s.key.Keys = "[Escape]";
        s.key.execute();
        EXPECT_EQ(s.rec.activated, c.activated) << "title '" << c.title << "'";
        // One key without modifiers gives two events, down and up.
        EXPECT_EQ(s.rec.events.size(), 2u) << "keys are sent whether or not a window matched";
    }
}

TEST(TSendKey, LooksAtMostAtTheLimitAndTheTitlesStart) {
    Sender s(kDesktop);
    s.key.TitleText = "x";
    s.key.execute();
    // The fake notes the limit it was given; with four windows the list is never cut, so the
    // request itself is what gets checked.
    EXPECT_EQ(s.rec.windowsAsked, 1001u);

    Sender longTitle({{std::string(250, 'a') + "VICE:", 1}});
    longTitle.key.TitleText = "vice:";  // ends at character 255: found
    longTitle.key.execute();
    EXPECT_EQ(longTitle.rec.activated.size(), 1u);

    // 251 + 5 = 256 characters, so the cut at 255 takes the colon away and "vice:" no longer
    // matches.
    Sender tooLong({{std::string(251, 'a') + "VICE:", 1}});
    tooLong.key.TitleText = "vice:";  // only 255 characters of the title are read
    tooLong.key.execute();
    EXPECT_TRUE(tooLong.rec.activated.empty());
}

TEST(TSendKey, WithoutASystemDoesNothing) {
    Sender s(kDesktop, /*available=*/false);
    s.key.TitleText = "VICE:";
    s.key.Keys = "Hi";
    ::testing::internal::CaptureStderr();
    s.key.execute();
    // The second call is there to show that the reason is not printed again.
    s.key.execute();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(s.rec.events.empty());
    EXPECT_TRUE(s.rec.activated.empty());
    EXPECT_NE(err.find("no display"), std::string::npos);
    // The first and the last occurrence are at the same place only if there is just one; the check
    // above has ruled out that both are npos.
    EXPECT_EQ(err.find("no display"), err.rfind("no display")) << "said once";

    // A null backend has to be tolerated as well; the test passes if execute() returns.
    TSendKey none(nullptr);
    none.Keys = "x";
    none.execute();
}

TEST(TSendKey, WaitsTheDelayAfterEachTokenWhileDispatching) {
    Sender s({});
    int dispatched = 0;
    s.key.Keys = "Hi";
    s.key.Delay = 100;
    s.key.ProcessMessages = [&] { ++dispatched; };
    const auto start = Clock::now();
    s.key.execute();
    const auto end = Clock::now();
    // The shifted H takes four events and the i two, so event 3 ends the first token and event 4
    // starts the second.
    ASSERT_EQ(s.rec.events.size(), 6u);
    EXPECT_GE(s.rec.eventTimes[4] - s.rec.eventTimes[3], std::chrono::milliseconds(100));
    EXPECT_GE(end - start, std::chrono::milliseconds(200)) << "returns after the last token's delay";
    // More calls than the two tokens, so messages are dispatched during the wait and not just once
    // at its end.
    EXPECT_GT(dispatched, 2);

    // Zero still dispatches once per token; negative skips dispatching.
    for (const auto& [delay, minimum] : {std::pair{0, 2}, std::pair{-1, 0}}) {
        Sender t({});
        int count = 0;
        t.key.Keys = "ab";
        t.key.Delay = delay;
        t.key.ProcessMessages = [&] { ++count; };
        t.key.execute();
        // The negative case needs an exact count, as a minimum of 0 would hold whatever happened.
        if (delay < 0) {
            EXPECT_EQ(count, 0);
        } else {
            EXPECT_GE(count, minimum);
        }
    }
}

TEST(TSendKey, HoldsEachKeyBetweenDownAndUp) {
    Sender s({});
    s.key.Keys = "{^v}";
    s.key.Hold = std::chrono::milliseconds(40);
    // A negative delay leaves the hold as the only wait in the measured times.
    s.key.Delay = -1;
    s.key.execute();
    ASSERT_EQ(s.rec.events.size(), 4u);  // Control down, V down, V up, Control up
    EXPECT_LT(s.rec.eventTimes[1] - s.rec.eventTimes[0], std::chrono::milliseconds(30)) << "modifier not held alone";
    EXPECT_GE(s.rec.eventTimes[2] - s.rec.eventTimes[1], std::chrono::milliseconds(40));
}

TEST(TSendKey, KeysChangedDuringTheSequenceDoNotDisturbIt) {
    Sender s({});
    s.key.Keys = "ab";
    // The callback runs inside execute() and replaces the string that is being sent.
    s.key.ProcessMessages = [&] { s.key.Keys = "[Escape][Escape][Escape]"; };
    s.key.execute();
    // Two events each for a and b; the three Escapes put in their place would have given six.
    EXPECT_EQ(s.rec.events.size(), 4u);
}

}  // namespace
}  // namespace quillmar::keys
