/*
 * Polls the top-level windows until a viewable one belongs to the given process, asks for that one
 * to be maximised and returns true. Each call uses a connection of its own, so nothing is shared
 * between calls.
 */
#include "platform/x11/x11_process_windows.h"

#include <thread>

#include "platform/x11/x11_display.h"

namespace quillmar::x11 {

namespace {

constexpr auto kPoll = std::chrono::milliseconds(50);
constexpr std::size_t kWindowLimit = 1001;

class X11ProcessWindows : public process::ProcessWindows {
public:
    bool maximizeFirstWindow(std::int64_t pid, std::chrono::milliseconds timeout,
                             const std::function<bool()>& keepWaiting) override {
        DisplayConnection connection;
        if (!connection.ok()) return false;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (keepWaiting()) {
            for (const Window window : connection.topLevelWindows(kWindowLimit)) {
                // A window that names no process gives nullopt, which never equals a pid.
                if (connection.windowProcessId(window) != pid) continue;
                XWindowAttributes attributes{};
                // The window may have vanished since it was listed, or not be shown yet; the next
                // pass looks again.
                if (!XGetWindowAttributes(connection.display(), window, &attributes) ||
                    attributes.map_state != IsViewable) {
                    continue;
                }
                connection.maximize(window);
                return true;
            }
            // Tested after the search, so even a zero timeout looks once.
            if (std::chrono::steady_clock::now() >= deadline) break;
            std::this_thread::sleep_for(kPoll);
        }
        return false;
    }
};

}  // namespace

std::shared_ptr<process::ProcessWindows> makeProcessWindows() { return std::make_shared<X11ProcessWindows>(); }

}  // namespace quillmar::x11
