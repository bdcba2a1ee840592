// The host's thread for tests of the system emulator: jobs posted from any thread and
// delayed ones, run on the test's thread while it waits for a condition.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "platform/emulator/system_emulator.h"

namespace quillmar::testing {

using namespace std::chrono_literals;

class TestHost {
public:
    emulator::SystemEmulator::Host host() {
        return {[this](std::function<void()> job) {
                    std::lock_guard lock(mutex_);
                    posted_.push_back(std::move(job));
                    wake_.notify_all();
                },
                [this](std::chrono::milliseconds delay, std::function<void()> job) {
                    std::lock_guard lock(mutex_);
                    delayed_.emplace(std::chrono::steady_clock::now() + delay, std::move(job));
                }};
    }
    // Runs jobs until `done` holds, looked at after each job and every few milliseconds (a
    // process's doing posts nothing); false when it did not within the limit.
    template <typename Done>
    bool runUntil(Done done, std::chrono::milliseconds limit = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                const auto now = std::chrono::steady_clock::now();
                if (now > deadline) return false;
                if (!posted_.empty()) {
                    job = std::move(posted_.front());
                    posted_.pop_front();
                } else if (!delayed_.empty() && delayed_.begin()->first <= now) {
                    job = std::move(delayed_.begin()->second);
                    delayed_.erase(delayed_.begin());
                } else {
                    auto until = std::min(deadline, now + 20ms);
                    if (!delayed_.empty()) until = std::min(until, delayed_.begin()->first);
                    wake_.wait_until(lock, until);
                    continue;
                }
            }
            job();
        }
        return true;
    }
    // Runs jobs for a while.
    void runFor(std::chrono::milliseconds time) { (void)runUntil([] { return false; }, time); }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> posted_;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> delayed_;
};

}  // namespace quillmar::testing
