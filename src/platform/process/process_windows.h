// The window side of a started program, behind a small interface so the process runner
// stays free of any window system: waiting for the child's first top-level window (the
// moment it counts as idle) and putting that window into the wanted state.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace quillmar::process {

// The state for the child's first window, with the Windows show command of each.
enum class WindowState {
    Hide,             // 0
    Maximize,         // 3
    Minimize,         // 6
    Restore,          // 9
    Show,             // 5
    ShowDefault,      // 10
    ShowMaximized,    // 3
    ShowMinimized,    // 2
    ShowMinNoActive,  // 7
    ShowNA,           // 8
    ShowNoActivate,   // 4
    ShowNormal,       // 1
};

int showCommand(WindowState show);

class ProcessWindows {
public:
    virtual ~ProcessWindows() = default;
    // Waits until a top-level window of process `pid` has appeared, for at most
    // `timeout`, giving up as soon as keepWaiting() returns false; then applies `show`
    // to it. True when a window appeared. Called on the process runner's worker thread.
    virtual bool waitForFirstWindow(std::int64_t pid, WindowState show, std::chrono::milliseconds timeout,
                                    const std::function<bool()>& keepWaiting) = 0;
};

inline int showCommand(WindowState show) {
    static constexpr int kCommands[] = {0, 3, 6, 9, 5, 10, 3, 2, 7, 8, 4, 1};
    return kCommands[static_cast<int>(show)];
}

}  // namespace quillmar::process
