// TProcess: starts an external program, lets a worker thread (TProcessThread) wait for
// its first window and its end, and can end it again.
//
// WaitOptions decide what is tracked: {} starts and forgets (Active stays false, the child
// outlives the component); poNoteExit reports the exit through OnFinished; poForceExit
// makes Stop and destruction terminate the child (SIGTERM, SIGKILL after a grace period)
// and report exit code 259. A child that ends by itself reports its exit status, or 128 +
// the signal number when a signal ended it.
//
// The program is started directly, never through a shell: the command string (quoted
// AppName, blank, CommandLine) is split into arguments by the Windows rules.
//
// Threads: Start, Stop, the setters and destruction belong to the owner's thread; OnIdle
// and OnFinished run on the worker thread. Shared state is guarded by a mutex. After
// destruction no event runs any more; a handler must not wait for the owner's thread
// while the owner destroys the component.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/process/process_windows.h"

namespace quillmar::process {

enum class TProcessOption { poNoteExit, poForceExit };

class TProcessOptions {
public:
    constexpr TProcessOptions() = default;
    constexpr TProcessOptions(std::initializer_list<TProcessOption> options) {
        for (const auto o : options) bits_ |= bit(o);
    }
    constexpr bool contains(TProcessOption o) const { return (bits_ & bit(o)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    friend constexpr bool operator==(TProcessOptions, TProcessOptions) = default;

private:
    static constexpr unsigned bit(TProcessOption o) { return 1u << static_cast<unsigned>(o); }
    unsigned bits_ = 0;
};

class TProcess;
using TProcessEvent = std::function<void(TProcess& sender, std::uint32_t exitCode)>;
using TNotifyEvent = std::function<void(TProcess& sender)>;

class TProcess {
public:
    // The exit code reported for a child that Stop terminated.
    static constexpr std::uint32_t kStillActive = 259;

    // `windows` finds the child's first window (Idle); nullptr: never idle.
    explicit TProcess(std::shared_ptr<ProcessWindows> windows);
    ~TProcess();
    TProcess(const TProcess&) = delete;
    TProcess& operator=(const TProcess&) = delete;

    // Each setter drops its value silently while Active.
    std::string AppName() const;
    void setAppName(std::string value);
    std::string CommandLine() const;
    void setCommandLine(std::string value);
    std::string Directory() const;  // empty: the caller's working directory
    void setDirectory(std::string value);
    TShowWindow ShowWindow() const;
    void setShowWindow(TShowWindow value);
    TProcessOptions WaitOptions() const;
    void setWaitOptions(TProcessOptions value);
    // The child's stdout and stderr go to this file, made anew (mode 600) at each start in
    // place of whatever stood under the name, a link included; empty: the caller's.
    void setOutputFile(std::string path);
    // "NAME=value" items put into the child's environment over the caller's.
    void setEnvironment(std::vector<std::string> assignments);
    void setOnFinished(TProcessEvent handler);
    void setOnIdle(TNotifyEvent handler);

    bool Active() const;
    // Whether the last started child showed a window within the bounded wait.
    bool Idle() const;
    // The last started child's process id, nullopt before the first start that worked.
    std::optional<std::int64_t> ProcessId() const;

    // Launches AppName with CommandLine. Does nothing while Active (false); a program that
    // cannot be started raises no event, leaves Active false and gives false, with the
    // reason in startError().
    bool Start();
    std::string startError() const;
    // Ends the current child (with poForceExit) and releases it; Active is false at once.
    void Stop();

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace quillmar::process
