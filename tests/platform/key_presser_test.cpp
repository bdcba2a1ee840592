// The emulator's key presser on a thread of its own: the caller never waits for the window
// system, answers come back through the host's post function, and a cancelled press stops
// with its keys released and never answers.
#include "platform/emulator/emulator_session.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>

#include "keys/fake_layout.h"
#include "platform/wait_until.h"

namespace quillmar::emulator {
namespace {

// A gate the backend waits at until the test opens it.
class Gate {
public:
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    void pass() {
        std::unique_lock lock(mutex_);
        reached_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
    }
    bool reached() {
        std::lock_guard lock(mutex_);
        return reached_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    bool reached_ = false;
};

// One window that takes the focus; the first key down waits at the gate.
class BlockingBackend : public keys::KeySenderBackend {
public:
    explicit BlockingBackend(Gate& gate, std::vector<keys::KeyEvent>& events, std::mutex& lock)
        : gate_(gate), events_(events), lock_(lock) {}
    bool open(std::string&) override { return true; }
    const keys::KeyboardLayout& layout() const override { return layout_; }
    std::vector<keys::WindowId> topLevelWindows(std::size_t) override { return {1}; }
    keys::WindowFacts describe(keys::WindowId) override { return {"VICE: x64sc", 40, false, "x64sc", "x64sc", 100}; }
    void close(keys::WindowId) override {}
    bool activate(keys::WindowId) override { return true; }
    bool hasFocus(keys::WindowId) override { return true; }
    void send(const keys::KeyEvent& event) override {
        bool first = false;
        {
            std::lock_guard held(lock_);
            events_.push_back(event);
            first = events_.size() == 1;
        }
        if (first) gate_.pass();
    }
    void flush() override {}

private:
    Gate& gate_;
    std::vector<keys::KeyEvent>& events_;
    std::mutex& lock_;
    keys::testing::FakeLayout layout_;
};

class KeyPresserTest : public ::testing::Test {
protected:
    EmulatorKeyPresser::Post post() {
        return [this](std::function<void()> job) {
            std::lock_guard held(lock_);
            posted_.push_back(std::move(job));
        };
    }
    std::unique_ptr<keys::KeySenderBackend> backend() {
        return std::make_unique<BlockingBackend>(gate_, events_, lock_);
    }
    std::size_t postedCount() {
        std::lock_guard held(lock_);
        return posted_.size();
    }
    std::vector<keys::KeyEvent> events() {
        std::lock_guard held(lock_);
        return events_;
    }
    // What the host's event loop does with a posted answer.
    void runPosted() {
        std::deque<std::function<void()>> jobs;
        {
            std::lock_guard held(lock_);
            jobs.swap(posted_);
        }
        for (auto& job : jobs) job();
    }

    const playlist::KeyTarget target_{"VICE:", 40, "x64sc"};
    Gate gate_;
    std::mutex lock_;
    std::vector<keys::KeyEvent> events_;
    std::deque<std::function<void()>> posted_;
};

TEST_F(KeyPresserTest, PressesOnItsOwnThreadAndAnswersThroughThePost) {
    EmulatorKeyPresser presser(post(), backend());
    std::optional<playlist::KeyPressResult> answer;
    presser.pressKeys(target_, "[Escape]", [&](playlist::KeyPressResult result) { answer = std::move(result); });
    ASSERT_TRUE(testing::waitUntil([&] { return gate_.reached(); })) << "the press runs while the caller goes on";
    EXPECT_FALSE(answer);
    gate_.open();
    ASSERT_TRUE(testing::waitUntil([&] { return postedCount() == 1; }));
    EXPECT_FALSE(answer) << "answered on the host's thread only";
    runPosted();
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->pressed) << answer->note;
    EXPECT_EQ(events().size(), 2u);
}

TEST_F(KeyPresserTest, ACancelledPressStopsAtItsNextStepWithItsKeyReleasedAndNeverAnswers) {
    bool cancelledAnswered = false, nextAnswered = false, lateAnswered = false;
    {
        EmulatorKeyPresser presser(post(), backend());
        presser.pressKeys(target_, "[Escape][Return]", [&](playlist::KeyPressResult) { cancelledAnswered = true; });
        ASSERT_TRUE(testing::waitUntil([&] { return gate_.reached(); }));
        presser.cancel();  // while Escape is down: its hold ends at once
        gate_.open();
        // The next press is a new one, and answers.
        presser.pressKeys(target_, "[Return]", [&](playlist::KeyPressResult) { nextAnswered = true; });
        ASSERT_TRUE(testing::waitUntil([&] {
            runPosted();
            return nextAnswered;
        }));
        EXPECT_FALSE(cancelledAnswered);
        const std::vector<keys::KeyEvent> sent = events();
        ASSERT_EQ(sent.size(), 4u) << "Escape down and up, then the next press's Return; not the cancelled Return";
        EXPECT_TRUE(sent[0].down);
        EXPECT_FALSE(sent[1].down);
        EXPECT_EQ(sent[0].key, sent[1].key);
        EXPECT_EQ(sent[2].key, sent[3].key);
        EXPECT_NE(sent[0].key, sent[2].key);

        presser.pressKeys(target_, "[Return]", [&](playlist::KeyPressResult) { lateAnswered = true; });
        ASSERT_TRUE(testing::waitUntil([&] { return postedCount() > 0; }));
    }
    runPosted();
    EXPECT_FALSE(lateAnswered) << "an answer that arrives after its presser has gone is dropped";
}

TEST_F(KeyPresserTest, WithoutAPostItAnswersBeforeItReturns) {
    gate_.open();
    EmulatorKeyPresser presser({}, backend());
    std::optional<playlist::KeyPressResult> answer;
    presser.pressKeys(target_, "[Escape]", [&](playlist::KeyPressResult result) { answer = std::move(result); });
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->pressed);
    EXPECT_EQ(postedCount(), 0u);
}

}  // namespace
}  // namespace quillmar::emulator
