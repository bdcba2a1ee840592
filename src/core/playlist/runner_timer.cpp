/*
 * Runs repeating timers on a clock that moves only inside advanceTo. arm() gives a timer its
 * deadline and a sequence number from the shared armCount_; nextDue picks the earliest, and
 * advanceTo fires them singly, searching afresh each time because a callback may change any timer.
 */
#include "core/playlist/runner_timer.h"

namespace quillmar::playlist {

void TimerSchedule::Timer::setInterval(std::uint32_t milliseconds) {
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    if (enabled_) arm();
}

void TimerSchedule::Timer::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (enabled_) {
        arm();
    } else {
        deadline_.reset();
    }
}

std::optional<std::uint32_t> TimerSchedule::Timer::remaining() const {
    if (!deadline_) return std::nullopt;
    return static_cast<std::uint32_t>((*deadline_ - schedule_.now_).count());
}

void TimerSchedule::Timer::arm() {
    // Without a deadline nextDue passes the timer over; with one, advanceTo would fire it at the
    // same moment forever.
    if (interval_ == 0) {
        deadline_.reset();
        return;
    }
    deadline_ = schedule_.now_ + Time(interval_);
    armedOrder_ = ++schedule_.armCount_;
}

TimerSchedule::Timer& TimerSchedule::addTimer(std::function<void()> callback) {
    // Timer's constructor is private; emplace cannot reach it.
    timers_.push_back(Timer(*this));
    timers_.back().setCallback(std::move(callback));
    return timers_.back();
}

std::optional<TimerSchedule::Time> TimerSchedule::nextDeadline() const {
    std::optional<Time> earliest;
    for (const Timer& t : timers_) {
        if (t.deadline_ && (!earliest || *t.deadline_ < *earliest)) earliest = t.deadline_;
    }
    return earliest;
}

TimerSchedule::Timer* TimerSchedule::nextDue(Time until) {
    Timer* due = nullptr;
    for (Timer& t : timers_) {
        if (!t.deadline_ || *t.deadline_ > until) continue;
        if (!due || *t.deadline_ < *due->deadline_ ||
            (*t.deadline_ == *due->deadline_ && t.armedOrder_ < due->armedOrder_)) {
            due = &t;
        }
    }
    return due;
}

void TimerSchedule::advanceTo(Time time) {
    while (Timer* t = nextDue(time)) {
        // The clock stands at the deadline during the callback, so a 5000 ms timer enabled there
        // at 1000 is due at 6000, whatever the target time.
        now_ = *t->deadline_;
        // The next period counts from this one's planned end, so a late caller catches up
        // with one firing per period missed rather than drifting.
        t->deadline_ = now_ + Time(t->interval_);
        // Rescheduling comes before the callback, so a callback that disables its own timer has
        // the last word.
        t->armedOrder_ = ++armCount_;
        if (t->callback_) t->callback_();
    }
    if (time > now_) now_ = time;
}

}  // namespace quillmar::playlist
