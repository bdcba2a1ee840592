// TSendKey: types a key text into another program's window. It brings the first
// top-level window whose title contains TitleText to the foreground, then sends the
// events of Keys one token after another, waiting Delay ms after each token while the
// host's message dispatching runs.
//
// The system side (window list, activation, synthesized events) is a KeySenderBackend, so
// this class needs no toolkit and no window system. Not thread-safe: one caller thread.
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

class KeySenderBackend {
public:
    virtual ~KeySenderBackend() = default;
    // Connects to the window system if needed. False, with the reason, when there is
    // nowhere to send keys.
    virtual bool open(std::string& whyNot) = 0;
    virtual const KeyboardLayout& layout() const = 0;
    // Top-level windows in stacking order, topmost first, at most `limit`.
    virtual std::vector<WindowId> topLevelWindows(std::size_t limit) = 0;
    virtual std::string windowTitle(WindowId window) = 0;
    virtual std::optional<std::int64_t> windowProcessId(WindowId window) = 0;
    virtual void activate(WindowId window) = 0;
    virtual void send(const KeyEvent& event) = 0;
    // Makes sent events reach the system before the caller waits.
    virtual void flush() = 0;
};

class TSendKey {
public:
    // A null backend makes execute do nothing.
    explicit TSendKey(std::unique_ptr<KeySenderBackend> backend);
    ~TSendKey();
    TSendKey(const TSendKey&) = delete;
    TSendKey& operator=(const TSendKey&) = delete;

    std::string Keys;
    std::string TitleText;  // empty: no window is activated by title
    std::int32_t Delay = 0;  // ms after each token; negative: no wait, no dispatching
    // When set and no title matches, the window of this process (_NET_WM_PID on X11) is
    // activated instead.
    std::optional<std::int64_t> TargetPid;
    // Time each key is held between its down and its up event; some emulators miss a
    // key released at once. Zero sends down and up back to back.
    std::chrono::milliseconds Hold{50};
    // Runs the host's pending messages during the delay after each token.
    std::function<void()> ProcessMessages;

    void execute();

    // Windows looked at by the title search: the topmost and at most 1000 more.
    static constexpr std::size_t kWindowSearchLimit = 1001;
    static constexpr std::size_t kTitleLimit = 255;

private:
    bool activateTarget();
    void sendToken(const std::vector<KeyEvent>& events);
    void delayAfterToken();

    std::unique_ptr<KeySenderBackend> backend_;
    bool reportedUnavailable_ = false;
};

// ASCII letters lower-cased, other bytes kept.
std::string asciiLowerCase(std::string_view text);

}  // namespace quillmar::keys
