// The window side of a started program, behind a small interface so the process runner
// stays free of any window system: waiting for the child's first top-level window (the
// moment it counts as idle) and putting that window into the wanted state.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace quillmar::process {

// The state for the child's first window, with the Windows show command of each.
enum class TShowWindow {
    swHide,             // 0
    swMaximize,         // 3
    swMinimize,         // 6
    swRestore,          // 9
    swShow,             // 5
    swShowDefault,      // 10
    swShowMaximized,    // 3
    swShowMinimized,    // 2
    swShowMinNoActive,  // 7
    swShowNA,           // 8
    swShowNoActivate,   // 4
    swShowNormal,       // 1
};

int showCommand(TShowWindow show);

class ProcessWindows {
public:
    virtual ~ProcessWindows() = default;
    // Waits until a top-level window of process `pid` has appeared, for at most
    // `timeout`, giving up as soon as keepWaiting() returns false; then applies `show`
    // to it. True when a window appeared. Called on the process runner's worker thread.
    virtual bool waitForFirstWindow(std::int64_t pid, TShowWindow show, std::chrono::milliseconds timeout,
                                    const std::function<bool()>& keepWaiting) = 0;
};

inline int showCommand(TShowWindow show) {
    static constexpr int kCommands[] = {0, 3, 6, 9, 5, 10, 3, 2, 7, 8, 4, 1};
    return kCommands[static_cast<int>(show)];
}

}  // namespace quillmar::process
