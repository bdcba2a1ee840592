// POSIX backend of ProcessRunner: posix_spawn (no shell), a detached worker per child that
// reaps it, so no child is ever left a zombie, and a mutex over everything the owner's
// thread and the worker share.
#include "platform/process/process_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/process/command_line.h"

extern char** environ;

namespace quillmar::process {

namespace {

using namespace std::chrono_literals;

// How long a child may take to show its first window before it counts as not idle.
constexpr auto kIdleTimeout = 10s;
// How long a child may take to end after SIGTERM before it is killed.
constexpr auto kTerminateGrace = 1500ms;
// How often the worker looks whether its child has ended; Stop wakes it at once.
constexpr auto kWaitSlice = 20ms;

// One started child. Fields are guarded by Shared::mutex.
struct ChildProcess {
    pid_t pid = 0;
    bool tracked = false;   // started with wait options: waited for and reported
    bool released = false;  // Stop or the worker has let the child go
    bool forced = false;    // Stop terminated it
    bool reaped = false;
    int status = 0;
};

std::uint32_t exitCodeOf(int status) {
    if (WIFEXITED(status)) return static_cast<std::uint32_t>(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return 128u + static_cast<std::uint32_t>(WTERMSIG(status));
    return 0;
}

}  // namespace

struct ProcessRunner::Shared {
    mutable std::mutex mutex;
    std::condition_variable changed;

    std::string appName;
    std::string commandLine;
    std::string directory;
    WindowState show = WindowState::ShowNormal;
    WaitOptionSet options;
    std::string outputFile;
    std::vector<std::string> environment;
    std::string startError;
    FinishedHandler onFinished;
    IdleHandler onIdle;

    bool idle = false;
    std::optional<std::int64_t> lastPid;
    std::shared_ptr<ChildProcess> current;  // the tracked worker, if any
    std::shared_ptr<ChildProcess> latest;   // the last started worker
    std::shared_ptr<ProcessWindows> windows;

    ProcessRunner* owner = nullptr;
    bool closed = false;                     // the component is gone: no more events
    std::vector<std::thread::id> inEvent;  // threads running an event handler

    bool active() const { return !options.empty() && current != nullptr; }

    // Caller holds the lock. Reaps the child when it has ended.
    bool childEnded(ChildProcess& w) {
        if (w.reaped) return true;
        int status = 0;
        const pid_t r = ::waitpid(w.pid, &status, WNOHANG);
        if (r == w.pid || (r < 0 && errno == ECHILD)) {
            w.reaped = true;
            w.status = r == w.pid ? status : 0;
        }
        return w.reaped;
    }

    // Runs handler(owner, args...) on this thread unless the component is gone.
    template <typename Handler, typename... Args>
    void raise(Handler Shared::*member, Args... args) {
        Handler handler;
        ProcessRunner* sender = nullptr;
        {
            std::lock_guard lock(mutex);
            if (closed || !(this->*member)) return;
            handler = this->*member;
            sender = owner;
            inEvent.push_back(std::this_thread::get_id());
        }
        // An exception escaping a worker thread would end the program: say it instead.
        try {
            handler(*sender, args...);
        } catch (const std::exception& e) {
            std::cerr << "quillmar: a process event handler failed: " << e.what() << '\n';
        }
        std::lock_guard lock(mutex);
        inEvent.erase(std::find(inEvent.begin(), inEvent.end(), std::this_thread::get_id()));
        changed.notify_all();
    }
};

namespace {

using Shared = ProcessRunner::Shared;

void waitForEnd(Shared& s, ChildProcess& w) {
    std::unique_lock lock(s.mutex);
    while (!s.options.empty() && !w.released && !s.childEnded(w)) s.changed.wait_for(lock, kWaitSlice);
}

// After Stop sent SIGTERM: give the child its grace period, then kill it, and reap it.
void finishTermination(Shared& s, ChildProcess& w) {
    const auto deadline = std::chrono::steady_clock::now() + kTerminateGrace;
    std::unique_lock lock(s.mutex);
    while (!s.childEnded(w) && std::chrono::steady_clock::now() < deadline) s.changed.wait_for(lock, kWaitSlice);
    if (w.reaped) return;
    ::kill(w.pid, SIGKILL);
    lock.unlock();
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(w.pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    lock.lock();
    s.childEnded(w);
}

void releaseProcess(Shared& s, const std::shared_ptr<ChildProcess>& w) {
    std::lock_guard lock(s.mutex);
    w->released = true;
    if (s.current == w) s.current.reset();  // never undo a later Start
    s.changed.notify_all();
}

void trackToEnd(const std::shared_ptr<Shared>& s, const std::shared_ptr<ChildProcess>& w);

void workerBody(std::shared_ptr<Shared> s, std::shared_ptr<ChildProcess> w, WindowState show) {
    bool idle = false;
    if (s->windows) {
        idle = s->windows->waitForFirstWindow(w->pid, show, kIdleTimeout, [&] {
            std::lock_guard lock(s->mutex);
            return !s->closed && !w->released && !s->childEnded(*w);
        });
    }
    {
        std::lock_guard lock(s->mutex);
        if (s->latest == w) s->idle = idle;
    }
    s->raise(&Shared::onIdle);

    if (w->tracked) trackToEnd(s, w);

    // A child let go without being ended still belongs to us: reap it when it ends.
    std::unique_lock lock(s->mutex);
    if (!w->reaped) {
        lock.unlock();
        int status = 0;
        while (::waitpid(w->pid, &status, 0) < 0 && errno == EINTR) {
        }
        lock.lock();
        w->reaped = true;
    }
}

void trackToEnd(const std::shared_ptr<Shared>& s, const std::shared_ptr<ChildProcess>& w) {
    waitForEnd(*s, *w);
    std::uint32_t exitCode = 0;
    bool forced = false;
    bool reaped = false;
    {
        std::lock_guard lock(s->mutex);
        forced = w->forced;
        reaped = w->reaped;
        if (reaped) exitCode = exitCodeOf(w->status);
    }
    if (forced) {
        finishTermination(*s, *w);
        exitCode = ProcessRunner::kStillActive;
    }
    bool noteExit = false;
    {
        std::lock_guard lock(s->mutex);
        noteExit = s->options.contains(WaitOption::NoteExit);
    }
    if (noteExit) s->raise(&Shared::onFinished, exitCode);
    releaseProcess(*s, w);
}

}  // namespace

ProcessRunner::ProcessRunner(std::shared_ptr<ProcessWindows> windows) : shared_(std::make_shared<Shared>()) {
    shared_->windows = std::move(windows);
    shared_->owner = this;
}

ProcessRunner::~ProcessRunner() {
    stop();
    std::unique_lock lock(shared_->mutex);
    shared_->closed = true;
    const auto self = std::this_thread::get_id();
    // Wait for handlers in progress, unless this is one of them destroying its sender.
    shared_->changed.wait(lock, [&] {
        const auto& running = shared_->inEvent;
        return running.empty() || std::find(running.begin(), running.end(), self) != running.end();
    });
}

#define QUILLMAR_PROCESS_PROPERTY(Type, Getter, Setter, field) \
    Type ProcessRunner::Getter() const {                             \
        std::lock_guard lock(shared_->mutex);                   \
        return shared_->field;                                  \
    }                                                           \
    void ProcessRunner::Setter(Type value) {                         \
        std::lock_guard lock(shared_->mutex);                   \
        if (!shared_->active()) shared_->field = std::move(value); \
    }

QUILLMAR_PROCESS_PROPERTY(std::string, programPath, setProgramPath, appName)
QUILLMAR_PROCESS_PROPERTY(std::string, commandLine, setCommandLine, commandLine)
QUILLMAR_PROCESS_PROPERTY(std::string, directory, setDirectory, directory)
QUILLMAR_PROCESS_PROPERTY(WindowState, windowState, setWindowState, show)
QUILLMAR_PROCESS_PROPERTY(WaitOptionSet, waitOptions, setWaitOptions, options)
#undef QUILLMAR_PROCESS_PROPERTY

void ProcessRunner::setOutputFile(std::string path) {
    std::lock_guard lock(shared_->mutex);
    shared_->outputFile = std::move(path);
}
void ProcessRunner::setEnvironment(std::vector<std::string> assignments) {
    std::lock_guard lock(shared_->mutex);
    shared_->environment = std::move(assignments);
}
std::string ProcessRunner::startError() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->startError;
}

void ProcessRunner::setFinishedHandler(FinishedHandler handler) {
    std::lock_guard lock(shared_->mutex);
    shared_->onFinished = std::move(handler);
}
void ProcessRunner::setIdleHandler(IdleHandler handler) {
    std::lock_guard lock(shared_->mutex);
    shared_->onIdle = std::move(handler);
}

bool ProcessRunner::active() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->active();
}
bool ProcessRunner::idle() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->idle;
}
std::optional<std::int64_t> ProcessRunner::processId() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->lastPid;
}

namespace {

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

struct SpawnRequest {
    std::vector<std::string> args;
    std::string directory;  // the caller's when empty
    std::string outputFile;  // stdout and stderr, replaced; inherited when empty
    std::vector<std::string> environment;
};

// posix_spawn with the caller's environment plus the request's, no inherited descriptors
// beyond stdin/stdout/stderr, default signals. The child's pid, or the errno of the failure.
std::pair<pid_t, int> spawnProgram(const SpawnRequest& request) {
    std::string program = request.args.front();
    const bool hasSlash = program.find('/') != std::string::npos;
    if (hasSlash && program.front() != '/') {
        // Relative to the caller's directory, not to the child's.
        std::vector<char> cwd(4096);
        if (::getcwd(cwd.data(), cwd.size()) == nullptr) return {0, errno};
        program = std::string(cwd.data()) + "/" + program;
    }
    std::vector<char*> argv;
    argv.reserve(request.args.size() + 1);
    for (const auto& a : request.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::vector<std::string> environment = childEnvironment(request.environment);
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    // A new file each time, made here rather than in the child: whatever stood under the
    // name (an old log, a planted link) is removed, never written through. When it cannot
    // be made the output goes nowhere rather than into ours.
    int output = -1;
    if (!request.outputFile.empty()) {
        ::unlink(request.outputFile.c_str());
        output = ::open(request.outputFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (output < 0) output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    if (!request.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, request.directory.c_str());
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
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int rc = hasSlash ? ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data())
                            : ::posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (output >= 0) ::close(output);
    if (rc != 0) return {0, rc};
    return {pid, 0};
}

}  // namespace

bool ProcessRunner::start() {
    SpawnRequest request;
    std::string appName;
    std::string commandLine;
    WindowState show{};
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->active()) {
            shared_->startError = "the program started before still runs";
            return false;
        }
        appName = trimmedProperty(shared_->appName);
        commandLine = trimmedProperty(shared_->commandLine);
        request.directory = trimmedProperty(shared_->directory);
        request.outputFile = shared_->outputFile;
        request.environment = shared_->environment;
        show = shared_->show;
    }
    request.args = splitCommandLine(composeCommandString(appName, commandLine));
    const auto failed = [&](const std::string& why) {
        std::lock_guard lock(shared_->mutex);
        shared_->startError = why;
        return false;
    };
    if (request.args.empty() || request.args.front().empty()) return failed("no program to start");
    const auto [pid, error] = spawnProgram(request);
    if (error != 0) return failed(std::strerror(error));

    auto worker = std::make_shared<ChildProcess>();
    worker->pid = pid;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->startError.clear();
        shared_->lastPid = pid;
        shared_->latest = worker;
        // Without wait options the child runs untracked and active() stays false.
        worker->tracked = !shared_->options.empty();
        if (worker->tracked) shared_->current = worker;
    }
    std::thread(workerBody, shared_, worker, show).detach();
    return true;
}

void ProcessRunner::stop() {
    std::lock_guard lock(shared_->mutex);
    const auto w = shared_->current;
    if (!w) return;
    if (!w->released) {
        w->released = true;
        if (shared_->options.contains(WaitOption::ForceExit) && !w->reaped) {
            ::kill(w->pid, SIGTERM);
            w->forced = true;
        }
    }
    shared_->current.reset();
    shared_->changed.notify_all();
}

}  // namespace quillmar::process
