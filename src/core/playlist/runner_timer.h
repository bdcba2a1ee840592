// The runner's timers, behind a small interface: the desktop program backs them with the
// toolkit's timers, quillmar-tool and the tests with a TimerSchedule.
//
// Every implementation keeps the same rules: a timer fires every `interval` ms while it is
// enabled; an interval of 0 never fires; enabling a timer, or changing the interval of an
// enabled one, starts a new period from now; setting the value a timer already has changes
// nothing (an enabled timer keeps its phase).
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

namespace quillmar::playlist {

class RunnerTimer {
public:
    virtual ~RunnerTimer() = default;
    virtual void setInterval(std::uint32_t milliseconds) = 0;
    virtual std::uint32_t interval() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool enabled() const = 0;
    // Milliseconds until it fires next; none when it will not (disabled, or interval 0).
    virtual std::optional<std::uint32_t> remaining() const = 0;
};

// Timers on a clock that the owner moves forward: the tests move it by hand, quillmar-tool
// with the real time. Callbacks run inside advanceTo, in deadline order; timers with the
// same deadline fire in the order they were armed.
class TimerSchedule {
public:
    using Time = std::chrono::milliseconds;  // since the schedule's start

    class Timer : public RunnerTimer {
    public:
        void setInterval(std::uint32_t milliseconds) override;
        std::uint32_t interval() const override { return interval_; }
        void setEnabled(bool enabled) override;
        bool enabled() const override { return enabled_; }
        std::optional<std::uint32_t> remaining() const override;
        void setCallback(std::function<void()> callback) { callback_ = std::move(callback); }

    private:
        friend class TimerSchedule;
        explicit Timer(TimerSchedule& schedule) : schedule_(schedule) {}
        void arm();

        TimerSchedule& schedule_;
        std::function<void()> callback_;
        std::uint32_t interval_ = 0;
        bool enabled_ = false;
        std::optional<Time> deadline_;
        std::uint64_t armedOrder_ = 0;
    };

    // The timer lives as long as the schedule.
    Timer& addTimer(std::function<void()> callback = {});

    Time now() const { return now_; }
    // The earliest moment a timer fires, if any will.
    std::optional<Time> nextDeadline() const;
    // Fires every timer that is due up to `time`, then sets the clock to it. A time before
    // now() fires nothing.
    void advanceTo(Time time);
    void advanceBy(Time duration) { advanceTo(now_ + duration); }

private:
    Timer* nextDue(Time until);

    std::deque<Timer> timers_;
    Time now_{0};
    std::uint64_t armCount_ = 0;
};

}  // namespace quillmar::playlist
