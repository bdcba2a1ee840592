// KeySender: types a key text into another program's window. It picks the target window
// (the main window of a given process, else the first window whose title holds a text),
// closes the dialogs that process shows in front of it, activates the target, checks that
// it has the input focus, then sends the events of `keys` one token after another,
// waiting `delayMs` after each token.
//
// Keys never land in a window that was not identified: when a target was asked for and
// none is found, or it does not take the focus, nothing is sent and the report says why.
// Only a sender asked for no target at all types into the focused window. A key that was
// pressed is always released, also when the focus goes away while it is held.
//
// The system side (window list, activation, synthesized events) is a KeySenderBackend, so
// this class needs no toolkit and no window system. send() blocks for the focus wait and
// every hold and delay: a host that must stay responsive runs it on a thread of its own.
// Not thread-safe: one caller thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/keys/key_event.h"

namespace quillmar::keys {

using WindowId = std::uint64_t;

// What the target choice looks at in one top-level window.
struct WindowFacts {
    std::string title;  // at most kTitleLimit bytes
    std::optional<std::int64_t> pid;
    // Transient for another window, or typed as a dialog or utility window.
    bool dialog = false;
    std::string instanceName;  // WM_CLASS, both parts
    std::string className;
    std::uint64_t area = 0;  // width x height in pixels
};

class KeySenderBackend {
public:
    virtual ~KeySenderBackend() = default;
    // Connects to the window system if needed. False, with the reason, when there is
    // nowhere to send keys.
    virtual bool open(std::string& whyNot) = 0;
    virtual const KeyboardLayout& layout() const = 0;
    // Top-level windows in stacking order, topmost first, at most `limit`.
    virtual std::vector<WindowId> topLevelWindows(std::size_t limit) = 0;
    virtual WindowFacts describe(WindowId window) = 0;
    // Asks the window to close, as a window manager's close button does.
    virtual void close(WindowId window) = 0;
    // Brings the window to the front and gives it the focus; true when it has the focus.
    virtual bool activate(WindowId window) = 0;
    virtual bool hasFocus(WindowId window) = 0;
    virtual void send(const KeyEvent& event) = 0;
    // Makes sent events reach the system before the caller waits.
    virtual void flush() = 0;
};

// The window keys go to, and the dialogs to close before, as indexes into the window list.
struct TargetChoice {
    std::optional<std::size_t> target;
    std::vector<std::size_t> dialogs;
    friend bool operator==(const TargetChoice&, const TargetChoice&) = default;
};

// `windows` topmost first. A process's main window wins over a title match: among the
// windows of `pid` that are no dialogs, one whose WM_CLASS is `programName` (ASCII case
// ignored), else the largest, else the topmost of equals. Without one, the topmost window
// that is no dialog and whose title holds `titleText` (ASCII case ignored). The dialogs are
// those of the target's process.
TargetChoice chooseTargetWindow(const std::vector<WindowFacts>& windows, std::string_view titleText,
                                std::optional<std::int64_t> pid, std::string_view programName);

struct SendReport {
    enum class Outcome {
        Sent,         // the keys went to the target (or to the focused window, none asked for)
        NoSystem,     // no window system to send to
        NoWindow,     // a target was asked for and none was found: nothing sent
        NoFocus,      // the target did not take the focus: nothing (more) sent
        Stopped,      // the wait hook ended the sequence before its last token
    };
    Outcome outcome = Outcome::Sent;
    std::vector<std::string> closedDialogs;  // their titles
    std::string systemDetail;                // for NoSystem: what the window system said
    bool sent() const { return outcome == Outcome::Sent; }
    // Why nothing was sent, for a report line; empty when the keys were sent.
    std::string whyNotSent() const;
};

class KeySender {
public:
    // A null backend makes send do nothing.
    explicit KeySender(std::unique_ptr<KeySenderBackend> backend);
    ~KeySender();
    KeySender(const KeySender&) = delete;
    KeySender& operator=(const KeySender&) = delete;

    std::string keys;
    // The target: empty title and no pid types into the focused window.
    std::string titleText;
    std::optional<std::int64_t> targetPid;
    std::string programName;  // the target process's program, matched against WM_CLASS
    std::int32_t delayMs = 0;  // after each token; zero or negative: none
    // Time each key is held between its down and its up event; some emulators miss a
    // key released at once. Zero sends down and up back to back.
    std::chrono::milliseconds hold{50};
    // Waits `time` (a key's hold, the delay after a token; zero between tokens without a
    // delay). False ends the sequence there, its held keys released. Unset: the calling
    // thread sleeps.
    std::function<bool(std::chrono::milliseconds time)> wait;

    SendReport send();

    // Windows looked at: the topmost and at most 1000 more.
    static constexpr std::size_t kWindowSearchLimit = 1001;
    static constexpr std::size_t kTitleLimit = 255;

private:
    std::optional<WindowId> prepareTarget(SendReport& report);
    // False when the focus went away (`lost`) or the wait hook ended the sequence.
    bool sendToken(const std::vector<KeyEvent>& events, std::optional<WindowId> target, bool& lost);
    bool pause(std::chrono::milliseconds time);

    std::unique_ptr<KeySenderBackend> backend_;
};

}  // namespace quillmar::keys
