/*
 * Starts the emulator and presses keys in its window for the playlist runner. A start builds the
 * argument list, adds a fliplist when the entry has several disks, and hands a launch description
 * to the process runner. Key presses run on the calling thread or, when a post function was given,
 * on a thread of their own whose answers go back through that function. A generation counter
 * shared by presses and answers lets a cancel drop whatever was asked before it.
 */
#include "platform/emulator/emulator_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string_view>
#include <system_error>

#include "core/archive/archive_path.h"
#include "core/common/content_hash.h"
#include "core/common/file_io.h"
#include "core/common/user_folders.h"
#include "core/vice_monitor/monitor_options.h"
#include "platform/x11/x11_process_windows.h"

namespace quillmar::emulator {

namespace fs = std::filesystem;

namespace {

// The path as typed in a settings field: blanks and control bytes at its ends are no part of it.
std::string trimmedPath(std::string_view path) {
    // Without the cast, bytes of 0x80 and up would be negative where char is signed, and a path
    // ending in a UTF-8 letter would lose it.
    const auto trimmed = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!path.empty() && trimmed(path.front())) path.remove_prefix(1);
    while (!path.empty() && trimmed(path.back())) path.remove_suffix(1);
    return std::string(path);
}

}  // namespace

fs::path emulatorLogPath() {
    const fs::path state = userFolder(UserFolder::state);
    return state.empty() ? state : state / "quillmar" / "emulator.log";
}

// The name is the outer loop, so an x64sc in the last PATH folder wins over an x64 in the first.
std::string findEmulatorOnPath() {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return {};
    for (const char* name : {"x64sc", "x64"}) {
        std::string_view rest(path);
        while (true) {
            const auto colon = rest.find(':');
            const std::string_view folder = rest.substr(0, colon);
            // An empty PATH entry, as between the colons of "/usr/bin::/opt", stands for the
            // current directory.
            const fs::path candidate = fs::path(folder.empty() ? "." : std::string(folder)) / name;
            struct stat info{};
            // The file type is tested too because directories usually pass the execute check.
            if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
                return candidate.string();
            }
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    return {};
}

EmulatorProcessRunner::EmulatorProcessRunner() : process_(x11::makeProcessWindows()) {}

void EmulatorProcessRunner::setProgram(const std::string& appName, const playlist::EmulatorCommand& command) {
    appName_ = appName;
    command_ = command;
}

process::Launch emulatorLaunch(std::vector<std::string> arguments, std::string directory) {
    static std::atomic<bool> saidLogIsOdd{false};
    process::Launch launch;
    launch.arguments = std::move(arguments);
    if (!launch.arguments.empty()) launch.arguments.front() = trimmedPath(launch.arguments.front());
    launch.directory = std::move(directory);
    // A native Wayland SDL window gets no synthesized keys; on X11 it changes nothing.
    launch.environment = {"SDL_VIDEODRIVER=x11"};
    launch.maximized = true;
    // The emulator's own log lines would split the host's output mid-line.
    const fs::path log = emulatorLogPath();
    if (!log.empty()) {
        std::error_code ec;
        // create_directories returns true only when it made the folder, so one that already exists
        // keeps the mode its owner gave it.
        if (fs::create_directories(log.parent_path(), ec)) ::chmod(log.parent_path().c_str(), 0700);
        launch.logFile = log.string();
        struct stat info{};
        // lstat looks at a symbolic link itself, so a link counts as not regular even when it
        // leads to a plain file. The exchange comes last, so the flag is set only by an odd log
        // and the message appears once per process.
        if (::lstat(launch.logFile.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !saidLogIsOdd.exchange(true)) {
            std::cerr << "quillmar: " << launch.logFile << " is not a regular file: the emulator's output is not kept\n";
        }
    }
    return launch;
}

std::optional<fs::path> writeFliplist(const std::vector<std::string>& disks, std::string& why) {
    const std::optional<std::string> text = vice_monitor::fliplistText(disks);
    if (!text) {
        why = "a disk's path cannot stand in VICE's fliplist";
        return std::nullopt;
    }
    const fs::path cache = userFolder(UserFolder::cache);
    if (cache.empty()) {
        why = noUserFolderMessage(UserFolder::cache);
        return std::nullopt;
    }
    const fs::path folder = cache / "quillmar" / "fliplists";
    std::error_code ec;
    if (fs::create_directories(folder, ec)) ::chmod(folder.c_str(), 0700);
    const Bytes bytes{reinterpret_cast<const std::uint8_t*>(text->data()), text->size()};
    char name[32];
    // Sixteen hex digits of the content's hash: the same disks in the same order give the same
    // name, so repeated starts reuse one file instead of piling up new ones.
    std::snprintf(name, sizeof name, "%016llx.vfl", static_cast<unsigned long long>(contentHash(bytes)));
    const fs::path file = folder / name;
    if (const Result<Done> written = writeFileAtomically(file, bytes, {.sync = false}); !written) {
        why = failureText(written.failure());
        return std::nullopt;
    }
    return file;
}

bool EmulatorProcessRunner::start(std::string& whyNot) {
    std::vector<std::string> arguments = playlist::emulatorArguments(appName_, command_);
    if (command_.disks.size() > 1) {
        // Without its fliplist the entry still plays its first disk.
        std::string why;
        // The pair goes in before the last argument, so the list must not be empty: {A, B, C}
        // becomes {A, B, -flipname, FILE, C}.
        if (const auto fliplist = writeFliplist(command_.disks, why))
            arguments.insert(arguments.end() - 1, {"-flipname", fliplist->string()});
        else
            std::cerr << "quillmar: no fliplist for entry " << command_.entry << ": " << why << '\n';
    }
    return process_.start(emulatorLaunch(std::move(arguments), command_.directory), whyNot);
}

std::optional<std::int64_t> EmulatorProcessRunner::processId() const { return process_.processId(); }

// What the presses and the answers on their way share: each cancel starts a new
// generation, and a press or an answer of an older one is dropped.
struct EmulatorKeyPresser::Presses {
    std::mutex mutex;
    std::condition_variable cancelled;
    std::atomic<std::uint64_t> generation{0};
};

EmulatorKeyPresser::EmulatorKeyPresser(Post post, std::unique_ptr<keys::KeySenderBackend> backend)
    : sender_(std::move(backend)), post_(std::move(post)), presses_(std::make_shared<Presses>()) {
    if (post_) thread_.emplace();
}

// Cancelling first wakes a press that is waiting, so the thread need not sit out its delays. The
// thread then goes while sender_ and post_, which its jobs use, still exist.
EmulatorKeyPresser::~EmulatorKeyPresser() {
    cancel();
    thread_.reset();
}

void EmulatorKeyPresser::press(const playlist::KeyTarget& target, std::string_view keys) {
    sender_.titleText = std::string(target.titleText);
    sender_.targetPid = target.pid;
    sender_.programName = target.programName;
    sender_.keys = std::string(keys);
}

void EmulatorKeyPresser::pressKeys(const playlist::KeyTarget& target, std::string_view keys, Done done) {
    if (!thread_) {
        press(target, keys);
        done(keyPressResult(sender_.send()));
        return;
    }
    // Read when the press is asked for, not when its job runs, so a cancel while the job is still
    // queued makes the job return without pressing.
    const std::uint64_t generation = presses_->generation;
    // The title and keys arrive as views that may not outlive this call, so the job takes copies.
    thread_->post([this, generation, title = std::string(target.titleText), pid = target.pid,
                   program = target.programName, keys = std::string(keys), done = std::move(done)]() mutable {
        const std::shared_ptr<Presses> presses = presses_;
        if (presses->generation != generation) return;
        press({title, pid, program}, keys);
        // A cancel wakes the press from its hold or delay.
        sender_.wait = [presses, generation](std::chrono::milliseconds time) {
            std::unique_lock lock(presses->mutex);
            // The predicate holds once a cancel came, so the negation yields true when the full
            // time passed and false when the press should stop.
            return !presses->cancelled.wait_for(lock, time, [&] { return presses->generation != generation; });
        };
        const playlist::KeyPressResult result = keyPressResult(sender_.send());
        // The answer holds the shared state and not the presser, so it can still run after the
        // presser is gone. The generation is compared again because a cancel may come between the
        // send and this job: an answer of generation 3 is dropped once the counter is 4.
        post_([presses, generation, result, done = std::move(done)] {
            if (presses->generation == generation) done(result);
        });
    });
}

void EmulatorKeyPresser::cancel() {
    {
        // The counter changes under the mutex so that a press cannot check the old value, miss the
        // notification and then sleep its whole time.
        std::lock_guard lock(presses_->mutex);
        ++presses_->generation;
    }
    presses_->cancelled.notify_all();
}

playlist::KeyPressResult keyPressResult(const keys::SendReport& report) {
    std::string dialogs;
    for (const std::string& title : report.closedDialogs) {
        if (!dialogs.empty()) dialogs += ", ";
        dialogs += "closed dialog \"" + title + "\"";
    }
    playlist::KeyPressResult result;
    result.pressed = report.sent();
    // A sent press notes only the dialogs, or nothing. An unsent one leads with the reason, as in:
    // REASON; closed dialog "A", closed dialog "B".
    result.note = result.pressed ? dialogs : report.whyNotSent() + (dialogs.empty() ? "" : "; " + dialogs);
    result.detail = report.systemDetail;
    return result;
}

}  // namespace quillmar::emulator
