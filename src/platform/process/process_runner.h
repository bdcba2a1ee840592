// ProcessRunner: starts an external program, lets a worker thread (ChildProcess) wait for
// its first window and its end, and can end it again.
//
// The wait options decide what is tracked: {} starts and forgets (active() stays false,
// the child outlives the runner); NoteExit reports the exit to the finished handler;
// ForceExit makes stop() and destruction terminate the child (SIGTERM, SIGKILL after a
// grace period) and report exit code 259. A child that ends by itself reports its exit
// status, or 128 + the signal number when a signal ended it.
//
// The program is started directly, never through a shell: the command string (quoted
// program path, blank, command line) is split into arguments by the Windows rules.
//
// Threads: start, stop, the setters and destruction belong to the owner's thread; the idle
// and finished handlers run on the worker thread. Shared state is guarded by a mutex. After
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

enum class WaitOption { NoteExit, ForceExit };

class WaitOptionSet {
public:
    constexpr WaitOptionSet() = default;
    constexpr WaitOptionSet(std::initializer_list<WaitOption> options) {
        for (const auto o : options) bits_ |= bit(o);
    }
    constexpr bool contains(WaitOption o) const { return (bits_ & bit(o)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    friend constexpr bool operator==(WaitOptionSet, WaitOptionSet) = default;

private:
    static constexpr unsigned bit(WaitOption o) { return 1u << static_cast<unsigned>(o); }
    unsigned bits_ = 0;
};

class ProcessRunner;
using FinishedHandler = std::function<void(ProcessRunner& sender, std::uint32_t exitCode)>;
using IdleHandler = std::function<void(ProcessRunner& sender)>;

class ProcessRunner {
public:
    // The exit code reported for a child that stop() terminated.
    static constexpr std::uint32_t kStillActive = 259;

    // `windows` finds the child's first window (Idle); nullptr: never idle.
    explicit ProcessRunner(std::shared_ptr<ProcessWindows> windows);
    ~ProcessRunner();
    ProcessRunner(const ProcessRunner&) = delete;
    ProcessRunner& operator=(const ProcessRunner&) = delete;

    // Each setter drops its value silently while active.
    std::string programPath() const;
    void setProgramPath(std::string value);
    std::string commandLine() const;
    void setCommandLine(std::string value);
    std::string directory() const;  // empty: the caller's working directory
    void setDirectory(std::string value);
    WindowState windowState() const;
    void setWindowState(WindowState value);
    WaitOptionSet waitOptions() const;
    void setWaitOptions(WaitOptionSet value);
    // The child's stdout and stderr go to this file, made anew (mode 600) at each start in
    // place of whatever stood under the name, a link included; empty: the caller's.
    void setOutputFile(std::string path);
    // "NAME=value" items put into the child's environment over the caller's.
    void setEnvironment(std::vector<std::string> assignments);
    void setFinishedHandler(FinishedHandler handler);
    void setIdleHandler(IdleHandler handler);

    bool active() const;
    // Whether the last started child showed a window within the bounded wait.
    bool idle() const;
    // The last started child's process id, nullopt before the first start that worked.
    std::optional<std::int64_t> processId() const;

    // Launches the program with the command line. Does nothing while active (false); a program that
    // cannot be started raises no event, leaves active() false and gives false, with the
    // reason in startError().
    bool start();
    std::string startError() const;
    // Ends the current child (with ForceExit) and releases it; active() is false at once.
    void stop();

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace quillmar::process
