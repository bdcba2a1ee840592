/*
 * Brings a window to the front by title or process, then sends the key events of a text token by
 * token. execute opens the backend first, since the window search, the layout and the sending all
 * go through it. Each token is flushed before the delay that follows it, and the host's messages
 * run during that delay.
 */
#include "core/keys/send_key.h"

#include <iostream>
#include <thread>

#include "core/keys/key_text.h"

namespace quillmar::keys {

std::string asciiLowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

TSendKey::TSendKey(std::unique_ptr<KeySenderBackend> backend) : backend_(std::move(backend)) {}

TSendKey::~TSendKey() = default;

void TSendKey::execute() {
    if (!backend_) return;
    std::string whyNot;
    if (!backend_->open(whyNot)) {
        if (!reportedUnavailable_) std::cerr << "quillmar: keys not sent: " << whyNot << '\n';
        reportedUnavailable_ = true;
        return;
    }
    activateTarget();
    // A private copy: handlers run during the delays may change Keys.
    const auto tokens = keyTextEvents(Keys, backend_->layout());
    for (const auto& events : tokens) {
        sendToken(events);
        delayAfterToken();
    }
}

bool TSendKey::activateTarget() {
    if (TitleText.empty() && !TargetPid) return false;
    // One list serves both searches, so the title and the process are looked up among the same
    // windows.
    const auto windows = backend_->topLevelWindows(kWindowSearchLimit);
    if (!TitleText.empty()) {
        const std::string wanted = asciiLowerCase(TitleText);
        for (const WindowId window : windows) {
            std::string title = backend_->windowTitle(window);
            // Cut before the comparison, so a match that would run past byte 255 does not count.
            if (title.size() > kTitleLimit) title.resize(kTitleLimit);
            if (asciiLowerCase(title).find(wanted) != std::string::npos) {
                backend_->activate(window);
                return true;
            }
        }
    }
    if (TargetPid) {
        for (const WindowId window : windows) {
            // A window with no known process id gives an empty optional, which never equals the
            // set TargetPid.
            if (backend_->windowProcessId(window) == TargetPid) {
                backend_->activate(window);
                return true;
            }
        }
    }
    return false;
}

void TSendKey::sendToken(const std::vector<KeyEvent>& events) {
    for (std::size_t i = 0; i < events.size(); ++i) {
        backend_->send(events[i]);
        const bool releasedNext = i + 1 < events.size() && !events[i + 1].down &&
                                  events[i + 1].virtualKey == events[i].virtualKey;
        if (events[i].down && releasedNext && Hold.count() > 0) {
            // Without this flush the down event could wait in a queue during the sleep and arrive
            // together with its up.
            backend_->flush();
            std::this_thread::sleep_for(Hold);
        }
    }
    backend_->flush();
}

void TSendKey::delayAfterToken() {
    using Clock = std::chrono::steady_clock;
    const auto ticks = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
    };
    const auto start = ticks();
    if (Delay < 0) return;
    for (;;) {
        if (ProcessMessages) ProcessMessages();
        // With a start of 1000 and a Delay of 50, the wait ends once the count reaches 1051. The
        // test comes after the dispatching, so messages run at least once even for a Delay of 0.
        if (ticks() > start + Delay) return;
        // The host's dispatching returns at once when nothing is pending; do not spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace quillmar::keys
