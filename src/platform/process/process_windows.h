// The window side of a started program, behind a small interface so the process runner
// stays free of any window system.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace quillmar::process {

class ProcessWindows {
public:
    virtual ~ProcessWindows() = default;
    // Waits until a top-level window of process `pid` has appeared, for at most `timeout`,
    // giving up as soon as keepWaiting() returns false, and maximises it. True when a window
    // appeared. Called on a thread of the process runner.
    virtual bool maximizeFirstWindow(std::int64_t pid, std::chrono::milliseconds timeout,
                                     const std::function<bool()>& keepWaiting) = 0;
};

}  // namespace quillmar::process
