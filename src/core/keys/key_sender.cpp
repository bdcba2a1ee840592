/*
 * Picks a target window, brings it to the front and plays key tokens into it through the backend.
 * send() opens the backend first, has prepareTarget() gather the window facts and apply
 * chooseTargetWindow(), then passes the tokens one by one to sendToken(). The report starts as
 * Sent and a failing step changes its outcome, which is what send() tests before going on.
 */
#include "core/keys/key_sender.h"

#include <algorithm>
#include <thread>

#include "core/common/ascii.h"
#include "core/keys/key_text.h"

namespace quillmar::keys {

TargetChoice chooseTargetWindow(const std::vector<WindowFacts>& windows, std::string_view titleText,
                                std::optional<std::int64_t> pid, std::string_view programName) {
    TargetChoice choice;
    if (pid) {
        const std::string program = asciiLowerCase(programName);
        // An empty program name matches nothing; otherwise it would equal the empty class of a
        // window that has none.
        const auto classMatches = [&](const WindowFacts& w) {
            return !program.empty() &&
                   (asciiLowerCase(w.instanceName) == program || asciiLowerCase(w.className) == program);
        };
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const WindowFacts& w = windows[i];
            if (w.pid != pid || w.dialog) continue;
            if (!choice.target) {
                choice.target = i;
                continue;
            }
            const WindowFacts& best = windows[*choice.target];
            // A class match beats size, and size decides only between two matches or two
            // non-matches. With areas 100 (no match), 50 and 80 (both matching) the choice moves
            // from 100 to 50 to 80. The strict ">" keeps the topmost of equals.
            const bool better = classMatches(w) != classMatches(best) ? classMatches(w) : w.area > best.area;
            if (better) choice.target = i;
        }
    }
    if (!choice.target && !titleText.empty()) {
        const std::string wanted = asciiLowerCase(titleText);
        for (std::size_t i = 0; i < windows.size() && !choice.target; ++i) {
            const WindowFacts& w = windows[i];
            const std::string_view title = std::string_view(w.title).substr(0, KeySender::kTitleLimit);
            if (!w.dialog && asciiLowerCase(title).find(wanted) != std::string::npos) choice.target = i;
        }
    }
    if (!choice.target) return choice;
    // A target without a pid closes no dialogs: two empty pids compare equal, so without the
    // `owner` test every dialog of unknown process would count as its own.
    const auto owner = windows[*choice.target].pid;
    for (std::size_t i = 0; owner && i < windows.size(); ++i) {
        if (windows[i].dialog && windows[i].pid == owner) choice.dialogs.push_back(i);
    }
    return choice;
}

std::string SendReport::whyNotSent() const {
    switch (outcome) {
        case Outcome::Sent: return {};
        case Outcome::NoSystem: return "no window system";
        case Outcome::NoWindow: return "no emulator window found";
        case Outcome::NoFocus: return "the emulator window did not take the focus";
        case Outcome::Stopped: return "stopped before the last key";
    }
    return {};
}

KeySender::KeySender(std::unique_ptr<KeySenderBackend> backend) : backend_(std::move(backend)) {}

KeySender::~KeySender() = default;

SendReport KeySender::send() {
    SendReport report;
    if (!backend_) {
        report.outcome = SendReport::Outcome::NoSystem;
        return report;
    }
    if (!backend_->open(report.systemDetail)) {
        report.outcome = SendReport::Outcome::NoSystem;
        return report;
    }
    const bool targeted = !titleText.empty() || targetPid;
    const std::optional<WindowId> target = targeted ? prepareTarget(report) : std::nullopt;
    // The outcome is tested, not `target`, because an empty target also stands for "none asked
    // for".
    if (!report.sent()) return report;
    // A private copy: handlers run during the delays may change `keys`.
    const auto tokens = keyTextEvents(keys, backend_->layout());
    const std::chrono::milliseconds delay(std::max(delayMs, 0));
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        bool lost = false;
        // A stop in the delay after the last token cuts nothing.
        if (!sendToken(tokens[i], target, lost) || (!pause(delay) && i + 1 < tokens.size())) {
            report.outcome = lost ? SendReport::Outcome::NoFocus : SendReport::Outcome::Stopped;
            return report;
        }
    }
    return report;
}

std::optional<WindowId> KeySender::prepareTarget(SendReport& report) {
    const auto ids = backend_->topLevelWindows(kWindowSearchLimit);
    std::vector<WindowFacts> facts;
    facts.reserve(ids.size());
    // Keeps the order of `ids`, so an index from the choice fits both lists.
    for (const WindowId id : ids) facts.push_back(backend_->describe(id));
    const TargetChoice choice = chooseTargetWindow(facts, titleText, targetPid, programName);
    if (!choice.target) {
        report.outcome = SendReport::Outcome::NoWindow;
        return std::nullopt;
    }
    // A dialog in front takes the first key, even with the main window focused.
    for (const std::size_t dialog : choice.dialogs) {
        backend_->close(ids[dialog]);
        report.closedDialogs.push_back(facts[dialog].title);
    }
    const WindowId target = ids[*choice.target];
    if (!backend_->activate(target)) report.outcome = SendReport::Outcome::NoFocus;
    return target;
}

bool KeySender::sendToken(const std::vector<KeyEvent>& events, std::optional<WindowId> target, bool& lost) {
    // Without a target this is true for whichever window has the focus, so the activate() below
    // never dereferences an empty target.
    const auto focused = [&] { return !target || backend_->hasFocus(*target); };
    // Keys now down, oldest first, as pointers into `events`, which outlives them.
    std::vector<const KeyEvent*> held;
    bool stopped = false;
    for (std::size_t i = 0; i < events.size() && !lost && !stopped; ++i) {
        const KeyEvent& event = events[i];
        if (event.down) {
            if (!focused()) {
                lost = true;
                break;
            }
            backend_->send(event);
            held.push_back(&event);
        } else {
            // Its release goes to the target even when the focus left it meanwhile.
            if (!focused()) backend_->activate(*target);
            backend_->send(event);
            // Searched from the newest, so of two presses of one key the later is taken off first.
            // A reverse iterator's base() lies one past its element, hence the std::next before
            // erasing.
            const auto it = std::find_if(held.rbegin(), held.rend(),
                                         [&](const KeyEvent* e) { return e->key == event.key; });
            if (it != held.rend()) held.erase(std::next(it).base());
        }
        const bool releasedNext =
            i + 1 < events.size() && !events[i + 1].down && events[i + 1].key == event.key;
        // Only a press followed at once by its own release is held: "{!x}" gives Shift down, x
        // down, the hold, x up, Shift up. The flush comes first, or the key could still be queued
        // while the hold time runs.
        if (event.down && releasedNext && hold.count() > 0) {
            backend_->flush();
            stopped = !pause(hold);
        }
    }
    // Never leave a key down: a held key repeats in the emulator.
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        // Reached with keys still in `held` after a lost focus or a stopped hold; newest go up
        // first, so a modifier outlasts the key it modifies.
        KeyEvent up = **it;
        up.down = false;
        backend_->send(up);
    }
    backend_->flush();
    return !lost && !stopped;
}

// The hook replaces the sleep entirely and is called for a zero time too, so it can stop a
// sequence that has no delay.
bool KeySender::pause(std::chrono::milliseconds time) {
    if (wait) return wait(time);
    if (time.count() > 0) std::this_thread::sleep_for(time);
    return true;
}

}  // namespace quillmar::keys
