#include "platform/process/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

extern char** environ;

namespace quillmar::process {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How long a child may take to show its first window.
constexpr auto kWindowWait = 10s;
// How often the end of a child is looked for when the system gives no pidfd.
constexpr int kExitPollMs = 20;

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) reset(std::exchange(other.fd_, -1));
        return *this;
    }
    ~Fd() { reset(); }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

int exitCode(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return 0;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A regular file under the name is replaced by a new one, never written through (nor through
// a hard link to it); anything else is left alone: -1.
Fd openLog(const std::string& path) {
    struct stat info{};
    if (::lstat(path.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) return {};
        ::unlink(path.c_str());
    }
    return Fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
}

// The caller's environment with `assignments` ("NAME=value") put in place of, or beside,
// the variables of the same names.
std::vector<std::string> childEnvironment(const std::vector<std::string>& assignments) {
    std::vector<std::string> out;
    for (char** e = environ; e && *e; ++e) {
        const std::string_view entry(*e);
        const auto equals = entry.find('=');
        const auto name = entry.substr(0, equals == std::string_view::npos ? entry.size() : equals + 1);
        const bool replaced = equals != std::string_view::npos &&
                              std::any_of(assignments.begin(), assignments.end(),
                                          [&](const std::string& a) { return a.starts_with(name); });
        if (!replaced) out.emplace_back(entry);
    }
    out.insert(out.end(), assignments.begin(), assignments.end());
    return out;
}

std::vector<char*> pointers(const std::vector<std::string>& items) {
    std::vector<char*> out;
    out.reserve(items.size() + 1);
    for (const auto& item : items) out.push_back(const_cast<char*>(item.c_str()));
    out.push_back(nullptr);
    return out;
}

// posix_spawn in a new process group: stdin from /dev/null, stdout and stderr to `output`
// (the caller's when -1), no other inherited descriptors, default signals. 0 or the errno.
int spawn(const Launch& launch, int output, pid_t& pid) {
    std::string program = launch.arguments.front();
    const bool hasSlash = program.find('/') != std::string::npos;
    if (hasSlash && program.front() != '/') {
        // Relative to the caller's folder, not to the child's.
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd) == nullptr) return errno;
        program = std::string(cwd) + "/" + program;
    }
    const auto argv = pointers(launch.arguments);
    const std::vector<std::string> environment = childEnvironment(launch.environment);
    const auto envp = pointers(environment);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    if (!launch.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, launch.directory.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, output, 1);
        posix_spawn_file_actions_adddup2(&actions, output, 2);
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    const int rc = hasSlash ? ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data())
                            : ::posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return rc;
}

}  // namespace

struct ProcessRunner::Child {
    pid_t pid = 0;
    Fd pidfd;   // readable once the leader has ended; -1 when the system has none
    Fd wake;    // an eventfd: stop() wakes the keeper
    Fd output;  // the read end of the child's stdout and stderr, when logged
    Fd log;
    std::uint64_t cap = 0;
    std::uint64_t logged = 0;
    bool cut = false;

    mutable std::mutex mutex;  // over the three below
    bool stopAsked = false;
    std::optional<ExitStatus> status;  // once the leader has ended
    bool done = false;                 // group ended, leader reaped
    std::function<void(ExitStatus)> onExit;

    std::thread keeper;
    std::thread watcher;

    ~Child() {
        if (watcher.joinable()) watcher.join();
        if (keeper.joinable()) keeper.join();
    }

    void askToStop() {
        std::lock_guard lock(mutex);
        if (stopAsked) return;
        stopAsked = true;
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(wake.get(), &one, sizeof one);
    }

    void keep();
    void lookForEnd();
    void readOutput();
    void toLog(const char* data, std::size_t size);
};

void ProcessRunner::Child::toLog(const char* data, std::size_t size) {
    if (cut) return;
    const std::size_t kept = static_cast<std::size_t>(std::min<std::uint64_t>(size, cap - logged));
    writeAll(log.get(), data, kept);
    logged += kept;
    if (kept == size) return;
    const std::string note = "\n[quillmar: the output was cut here, at " + std::to_string(cap) + " bytes]\n";
    writeAll(log.get(), note.data(), note.size());
    cut = true;
}

void ProcessRunner::Child::readOutput() {
    char buffer[65536];
    const ssize_t n = ::read(output.get(), buffer, sizeof buffer);
    if (n > 0) {
        toLog(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        output.reset();  // every writer has closed it
    }
}

// Notes the leader's end without reaping it.
void ProcessRunner::Child::lookForEnd() {
    siginfo_t info{};
    const int rc = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    // ECHILD: reaped behind our back (SIGCHLD ignored); its status is lost.
    if (rc == 0 ? info.si_pid != pid : errno != ECHILD) return;
    const int code = rc != 0 ? 0 : info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
    ExitStatus ended;
    {
        std::lock_guard lock(mutex);
        status = ended = ExitStatus{stopAsked, code};
    }
    if (!ended.stopped && onExit) onExit(ended);
}

void ProcessRunner::Child::keep() {
    bool signalled = false;
    Clock::time_point deadline{};
    for (;;) {
        bool stop = false;
        bool ended = false;
        {
            std::lock_guard lock(mutex);
            stop = stopAsked;
            ended = status.has_value();
        }
        if (stop && !signalled) {
            ::kill(-pid, SIGTERM);
            ::kill(-pid, SIGCONT);  // a stopped process acts on SIGTERM only once it runs
            deadline = Clock::now() + kGrace;
            signalled = true;
        }
        // Done early once the leader has ended and nothing of the group writes any more.
        if (signalled && ((ended && !output) || Clock::now() >= deadline)) break;

        pollfd fds[3];
        nfds_t count = 0;
        fds[count++] = {wake.get(), POLLIN, 0};
        const nfds_t outputAt = count;
        if (output) fds[count++] = {output.get(), POLLIN, 0};
        if (!ended && pidfd) fds[count++] = {pidfd.get(), POLLIN, 0};
        int timeout = -1;
        if (signalled) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            timeout = static_cast<int>(std::max<std::int64_t>(left.count(), 0));
        }
        if (!ended && !pidfd && (timeout < 0 || timeout > kExitPollMs)) timeout = kExitPollMs;
        ::poll(fds, count, timeout);
        if (fds[0].revents != 0) {
            std::uint64_t value = 0;
            [[maybe_unused]] const auto n = ::read(wake.get(), &value, sizeof value);
        }
        if (output && fds[outputAt].revents != 0) readOutput();
        if (!ended) lookForEnd();
    }
    // The leader is still unreaped, so its id names our group alone.
    ::kill(-pid, SIGKILL);
    int waitStatus = 0;
    while (::waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
    }
    // What is left in the pipe; a stray that left the group is not waited for.
    for (int i = 0; i < 64 && output; ++i) readOutput();
    std::lock_guard lock(mutex);
    if (!status) status = ExitStatus{true, exitCode(waitStatus)};
    done = true;
}

ProcessRunner::ProcessRunner(std::shared_ptr<ProcessWindows> windows) : windows_(std::move(windows)) {}

ProcessRunner::~ProcessRunner() {
    for (const auto& child : children_) child->askToStop();
    children_.clear();  // each waits for its keeper
}

bool ProcessRunner::start(const Launch& launch, std::string& whyNot) {
    if (processId()) {
        whyNot = "the program started before still runs";
        return false;
    }
    // One that has ended by itself may have left its group behind.
    if (!children_.empty()) children_.back()->askToStop();
    std::erase_if(children_, [](const std::unique_ptr<Child>& c) {
        std::lock_guard lock(c->mutex);
        return c->done;
    });
    if (launch.arguments.empty() || launch.arguments.front().empty()) {
        whyNot = "no program to start";
        return false;
    }
    auto child = std::make_unique<Child>();
    child->cap = launch.logCap;
    child->onExit = launch.onExit;
    child->wake = Fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!child->wake) {
        whyNot = std::strerror(errno);
        return false;
    }
    Fd writeEnd;
    if (!launch.logFile.empty()) {
        child->log = openLog(launch.logFile);
        int ends[2];
        if (child->log && ::pipe2(ends, O_CLOEXEC) == 0) {
            child->output = Fd(ends[0]);
            writeEnd = Fd(ends[1]);
            ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
        } else {
            writeEnd = Fd(::open("/dev/null", O_WRONLY | O_CLOEXEC));
        }
    }
    if (const int error = spawn(launch, writeEnd ? writeEnd.get() : -1, child->pid); error != 0) {
        whyNot = std::strerror(error);
        return false;
    }
    writeEnd.reset();  // the child's alone now, so its end shows as the pipe's end
    // Through syscall(): glibc's header for it is not usable from C++.
    child->pidfd = Fd(static_cast<int>(::syscall(SYS_pidfd_open, child->pid, 0)));
    child->keeper = std::thread(&Child::keep, child.get());
    if (launch.maximized && windows_) {
        child->watcher = std::thread([windows = windows_, c = child.get()] {
            windows->maximizeFirstWindow(c->pid, kWindowWait, [c] {
                std::lock_guard lock(c->mutex);
                return !c->stopAsked && !c->status;
            });
        });
    }
    children_.push_back(std::move(child));
    return true;
}

void ProcessRunner::stop() {
    if (!children_.empty()) children_.back()->askToStop();
}

std::optional<std::int64_t> ProcessRunner::processId() const {
    if (children_.empty()) return std::nullopt;
    const Child& c = *children_.back();
    std::lock_guard lock(c.mutex);
    if (c.stopAsked || c.status) return std::nullopt;
    return c.pid;
}

std::optional<ExitStatus> ProcessRunner::exitStatus() const {
    if (children_.empty()) return std::nullopt;
    const Child& c = *children_.back();
    std::lock_guard lock(c.mutex);
    return c.status;
}

}  // namespace quillmar::process
