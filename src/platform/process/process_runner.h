// ProcessRunner: starts one program at a time from an argument vector (posix_spawn, never
// a shell) in a process group of its own, and ends that group as a whole.
//
// stop() returns at once; a thread of the runner sends the group SIGTERM, waits until the
// program has ended and nothing of the group holds its output (kGrace at most), and sends
// what is left SIGKILL. The destructor ends every group the runner started and waits until
// each is gone, so nothing it started outlives it, whatever the program ignores. The
// group's leader is reaped only after the SIGKILL: until then its process id, which names
// the group, cannot be given to another process, so the signals reach nothing we did not
// start. A descendant that leaves the group (setsid) is out of reach.
//
// The child's standard input is /dev/null. Its stdout and stderr go to the caller's, or
// to a log the runner writes: made anew at each start, capped (the start is kept, the cut
// noted, the rest read and dropped, so the child never blocks on its output).
//
// Threads: start, stop, the queries and destruction belong to the owner's thread; each
// child has a keeper thread (its output, its end) and, when asked, a window watch.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/process/process_windows.h"

namespace quillmar::process {

// How a child ended.
struct ExitStatus {
    bool stopped = false;  // after stop() (or the runner's end) had asked it to
    int code = 0;          // its exit status, or 128 + the number of the signal that ended it
    friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};

struct Launch {
    // [0] is the program: a path (a relative one is taken from the caller's working
    // folder), or a name looked up on PATH. Each item reaches the program as it is.
    std::vector<std::string> arguments;
    std::string directory;                 // the child's working folder; empty: the caller's
    std::vector<std::string> environment;  // "NAME=value" items put over the caller's
    // Where stdout and stderr go; empty: the caller's. A regular file under the name is
    // replaced; anything else (a link, a FIFO, a folder) is left as it is and the output
    // dropped, so a planted name neither redirects nor blocks it.
    std::string logFile;
    std::uint64_t logCap = 16u << 20;  // bytes of output kept in the log (16 MiB)
    bool maximized = false;            // its first window maximised (needs a ProcessWindows)
    // Called once, on a thread of the runner, when the program ends before stop() asked it
    // to; it must return at once (post the news to the owner's thread).
    std::function<void(ExitStatus)> onExit;
};


class ProcessRunner {
public:
    // How long a group may take to end after SIGTERM before it is killed.
    static constexpr auto kGrace = std::chrono::milliseconds(1500);

    // `windows` maximises a child's first window; nullptr: none is watched.
    explicit ProcessRunner(std::shared_ptr<ProcessWindows> windows = nullptr);
    ~ProcessRunner();
    ProcessRunner(const ProcessRunner&) = delete;
    ProcessRunner& operator=(const ProcessRunner&) = delete;

    // False, with the reason, when the program could not be started, or while the child
    // started before runs and has not been stopped. What the one before left in its group
    // (it may have ended by itself) is ended first.
    bool start(const Launch& launch, std::string& whyNot);
    // Ends the child's group (see above). Returns at once; processId() is none from now on.
    void stop();

    // The last started child's process id while it runs and has not been stopped.
    std::optional<std::int64_t> processId() const;
    // How the last started child ended, once it has; none before.
    std::optional<ExitStatus> exitStatus() const;

    struct Child;

private:
    std::shared_ptr<ProcessWindows> windows_;
    std::vector<std::unique_ptr<Child>> children_;  // the last is the last started
};

}  // namespace quillmar::process
