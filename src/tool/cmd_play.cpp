// quillmar-tool play: the playlist runner without a window, for kiosks and scripts. It
// drives the same runner as the desktop program on a timer schedule that follows the real
// clock, and prints one line per event on stdout:
//
//   <seconds> entry N started: "<emulator>" "<image>:<name>" in <folder>
//   <seconds> entry N failed to start: <why>
//   <seconds> entry N keys [Escape]
//   <seconds> entry N keys [Escape] (closed dialog "VICE Error")
//   <seconds> entry N keys [Escape] skipped: no emulator window found
//   <seconds> entry N skipped: <why>        a bad number, or an image that cannot be played
//   <seconds> entry N ended
//   <seconds> entry N skipped by user
//   <seconds> round R started
//   <seconds> repeat stopped: no entry started the emulator in a whole round
//   <seconds> entry N stopped by user
//   <seconds> list stopped by user
//   <seconds> list done
//
// With one emulator for the whole list (the default; see system_emulator.h) also:
//
//   <seconds> session started: "<emulator>" "<option>" ... "-binarymonitoraddress" "ip4://127.0.0.1:PORT"
//   <seconds> fallback: <why>; a new emulator per entry from now on
//   <seconds> entry N autostart: <image>:<name>
//   <seconds> entry N autostart failed: <why>
//   <seconds> entry N keys [Fire Joy 2] (joystick port 2)
//   <seconds> entry N keys [Return] fed: <why the window could not be had>
//   <seconds> entry N keys [Escape] skipped: <why>; the monitor cannot press it
//   <seconds> entry N disk 2/3 inserted: <image>
//   <seconds> entry N disk 2/3 not inserted: <why>
//   <seconds> entry N screen saved: <file>
//   <seconds> entry N screen not saved: <why>
//   <seconds> entry N reset
//   <seconds> entry N ended early: <why>    the emulator went away; the pause follows
//
// --per-entry starts a new emulator for each entry instead, as before. --screens DIR writes
// each entry's screen as DIR/NNN-NAME.png too (the picture is taken through the monitor, so
// not with --per-entry). --from N begins with entry N, --shuffle plays a random order (each
// entry once a round), --repeat begins again after the last entry. A line "n" on standard input skips to the
// next entry, "q" stops; other lines are passed over. Standard input is read only when it
// has something (and, for a terminal, only while play runs in the foreground), so a closed
// or redirected input changes nothing.
//
// Each entry's image is checked before the emulator starts, and an archive's image
// ("X.zip//INNER.d64", "X.d64.gz") unpacked through the unpack cache; an image that cannot be
// played skips the entry, and the list goes on after the pause. The exit status is 1 when
// any entry failed to start, was skipped or ended early, 0 when every entry played.
//
// The emulator's own output goes to the emulator log (emulator_session.h), so stdout holds
// these lines only. Bytes that are no printable ASCII are shown as \xNN (a backslash as
// \\, as dir --tsv does), so a playlist cannot send the terminal control sequences. A
// number that is no integer is reported on stderr and the entry is skipped, as the user
// would after the desktop program's error box. Without --emulator the stored emulator path
// is taken, else x64sc or x64 on PATH; without --emulator-options the stored options.
// Ctrl-C, and SIGTERM, SIGHUP or a closed output pipe, end the running emulator and exit
// with 128 + the signal number (130 for Ctrl-C).
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Qt before the X11 headers, whose macros break it.
#include <QFile>

#include "settings/settings.h"

#include "core/common/ascii.h"
#include "core/common/data_folder.h"
#include "core/common/printable_text.h"
#include "core/playlist/playlist_editing.h"
#include "core/playlist/playlist_file.h"
#include "core/playlist/playlist_runner.h"
#include "core/sources/open_source.h"
#include "platform/emulator/emulator_session.h"
#include "platform/emulator/system_emulator.h"
#include "tool/command.h"
#include "tool/messages.h"
#include "tool/play_progress.h"
#include "tool/session_commands.h"

namespace quillmar::tool {
namespace {

using playlist::EmulatorCommand;
using Clock = std::chrono::steady_clock;


int signalPipe[2] = {-1, -1};

extern "C" void onStopSignal(int signal) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

std::string printable(std::string_view text) { return escapeText(text, TextEscape::tsv); }

// Images are checked and unpacked at once: nothing else runs meanwhile.
class ImageChecker : public playlist::ImagePreparer {
public:
    std::optional<playlist::PreparedImage> prepare(std::uint64_t, const std::vector<std::string>& images) override {
        return playlist::prepareImages(images);
    }
};

// What the emulator hands back to the main loop: jobs posted from its threads, which wake
// the loop's poll, and jobs due after a while.
class LoopJobs {
public:
    using Job = std::function<void()>;
    LoopJobs() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~LoopJobs() {
        if (wake_ >= 0) ::close(wake_);
    }
    LoopJobs(const LoopJobs&) = delete;
    LoopJobs& operator=(const LoopJobs&) = delete;

    int wakeFd() const { return wake_; }
    void post(Job job) {
        {
            std::lock_guard lock(mutex_);
            posted_.push_back(std::move(job));
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(wake_, &one, sizeof one);
    }
    void after(std::chrono::milliseconds delay, Job job) { delayed_.emplace(Clock::now() + delay, std::move(job)); }
    // Milliseconds until the next delayed job, if any.
    std::optional<long long> nextDue() const {
        if (delayed_.empty()) return std::nullopt;
        return std::max<long long>(
            0, std::chrono::ceil<std::chrono::milliseconds>(delayed_.begin()->first - Clock::now()).count());
    }
    // Runs what was posted and what is due.
    void run() {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto n = ::read(wake_, &count, sizeof count);
        std::vector<Job> jobs;
        {
            std::lock_guard lock(mutex_);
            jobs.swap(posted_);
        }
        for (Job& job : jobs) job();
        while (!delayed_.empty() && delayed_.begin()->first <= Clock::now()) {
            Job job = std::move(delayed_.begin()->second);
            delayed_.erase(delayed_.begin());
            job();
        }
    }

private:
    int wake_;
    std::mutex mutex_;
    std::vector<Job> posted_;
    std::multimap<Clock::time_point, Job> delayed_;
};

class Printer : public playlist::RunnerObserver {
public:
    void notAnInteger(int number, std::string_view text) override {
        badNumberSkipped(number, notAnIntegerMessage(printable(text)));
    }
    void playTimeOutOfRange(int number, std::string_view text) override {
        badNumberSkipped(number, notSecondsMessage(printable(text)));
    }
    void imageUnplayable(int number, const Failure& why) override {
        line() << "entry " << number << " skipped: " << printable(failureMessage(why)) << std::endl;
        failed = true;
    }
    void entryStarted(int number, const std::string& appName, const EmulatorCommand& command) override {
        line() << "entry " << number << " started: " << printable(playlist::commandText(appName, command)) << " in "
               << printable(command.directory) << std::endl;
    }
    void entryStartFailed(int number, std::string_view why) override {
        line() << "entry " << number << " failed to start: " << printable(why) << std::endl;
        failed = true;
    }
    void keysPressed(int number, std::string_view keys, const playlist::KeyPressResult& result) override {
        // The window system's own words, once: every later press fails alike.
        if (!result.detail.empty() && !systemReported_) printError("keys not sent: " + result.detail);
        systemReported_ = systemReported_ || !result.detail.empty();
        auto& out = line() << "entry " << number << " keys "
                           << printable(result.pressedAs.empty() ? keys : std::string_view(result.pressedAs));
        if (!result.pressed) {
            out << " skipped: " << printable(result.note);
        } else if (result.fed) {
            out << " fed: " << printable(result.note);
        } else if (!result.note.empty()) {
            out << " (" << printable(result.note) << ")";
        }
        out << std::endl;
    }
    void entryEndedEarly(int number, std::string_view why) override {
        line() << "entry " << number << " ended early: " << printable(why) << std::endl;
        failed = true;
    }
    void emulatorFellBack(std::string_view why) override {
        line() << "fallback: " << printable(why) << "; a new emulator per entry from now on" << std::endl;
    }
    void emulatorNote(const playlist::EmulatorNote& note) override {
        using Kind = playlist::EmulatorNote::Kind;
        const std::string entry = "entry " + std::to_string(note.entry) + " ";
        const std::string disk = "disk " + std::to_string(note.disk) + "/" + std::to_string(note.disks);
        switch (note.kind) {
            case Kind::SessionStarted: line() << "session started: " << printable(note.text) << std::endl; break;
            case Kind::Autostarted: line() << entry << "autostart: " << printable(note.text) << std::endl; break;
            case Kind::AutostartFailed: line() << entry << "autostart failed: " << printable(note.text) << std::endl; break;
            case Kind::Reset: line() << entry << "reset" << std::endl; break;
            case Kind::ScreenSaved: line() << entry << "screen saved: " << printable(note.path) << std::endl; break;
            case Kind::ScreenFailed: line() << entry << "screen not saved: " << printable(note.text) << std::endl; break;
            case Kind::DiskInserted: line() << entry << disk << " inserted: " << printable(note.path) << std::endl; break;
            case Kind::DiskNotInserted:
                line() << entry << disk << " not inserted: " << printable(note.text) << std::endl;
                break;
        }
    }
    void entryEnded(int number) override {
        // A skipped entry has said so; it only waited out its time.
        if (number != skipped) line() << "entry " << number << " ended" << std::endl;
    }
    void entrySkipped(int number) override {
        if (number != skipped) line() << "entry " << number << " skipped by user" << std::endl;
    }
    void roundStarted(int round) override { line() << "round " << round << " started" << std::endl; }
    void repeatStopped(int) override {
        line() << "repeat stopped: no entry started the emulator in a whole round" << std::endl;
    }
    void listDone() override {
        line() << "list done" << std::endl;
        done = true;
    }
    void listStopped(int number) override {
        if (number != 0) line() << "entry " << number << " stopped by user" << std::endl;
        line() << "list stopped by user" << std::endl;
        done = true;
    }

    bool badNumber = false;
    bool done = false;
    bool failed = false;  // an entry failed to start or was skipped
    int skipped = 0;

private:
    bool systemReported_ = false;

    void badNumberSkipped(int number, const std::string& message) {
        printError(message);
        line() << "entry " << number << " skipped: " << message << std::endl;
        skipped = number;
        badNumber = true;
        failed = true;
    }

    std::ostream& line() {
        const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%8.3f ", seconds);
        return std::cout << stamp;
    }
    Clock::time_point start_ = Clock::now();
};

int usage() {
    printError("usage: quillmar-tool " + std::string(kPlayCommand.usage));
    return kExitUsage;
}

// The commands typed on standard input, one per line. Lines are capped; a longer one is
// passed over whole.
class CommandInput {
public:
    static constexpr std::size_t kMaxLine = 64;

    // The descriptor to poll now, -1 while it is not to be read: after its end or an error,
    // and while a terminal belongs to another process group (reading would stop us).
    int pollable() const {
        if (closed_) return -1;
        if (::isatty(STDIN_FILENO) && ::tcgetpgrp(STDIN_FILENO) != ::getpgrp()) return -1;
        return STDIN_FILENO;
    }

    // After poll said it is readable: one read, the commands of the lines it completed.
    std::vector<char> read() {
        std::vector<char> commands;
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            if (n == 0 || (errno != EINTR && errno != EAGAIN)) closed_ = true;
            return commands;
        }
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (c != '\n') {
                if (line_.size() < kMaxLine) {
                    line_ += c;
                } else {
                    overlong_ = true;
                }
                continue;
            }
            if (!overlong_) {
                const auto first = line_.find_first_not_of(" \t\r");
                const auto last = line_.find_last_not_of(" \t\r");
                if (first != std::string::npos && first == last) {
                    const char command = asciiLower(line_[first]);
                    if (command == 'n' || command == 'q') commands.push_back(command);
                }
            }
            line_.clear();
            overlong_ = false;
        }
        return commands;
    }

private:
    std::string line_;
    bool overlong_ = false;
    bool closed_ = false;
};

std::optional<int> entryNumber(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
    return value;
}


int runPlay(const std::vector<std::string>& args) {
    std::optional<std::string> emulatorPath;
    std::optional<std::string> options;
    std::string playlistPath;
    std::optional<int> from;
    bool shuffle = false;
    bool repeat = false;
    bool perEntry = false;
    std::optional<std::string> screens;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--emulator" || args[i] == "--emulator-options") {
            if (i + 1 >= args.size()) return usage();
            (args[i] == "--emulator" ? emulatorPath : options) = args[i + 1];
            ++i;
        } else if (args[i] == "--screens") {
            if (i + 1 >= args.size() || args[i + 1].empty()) return usage();
            screens = args[++i];
        } else if (args[i].starts_with("--screens=")) {
            screens = args[i].substr(10);
            if (screens->empty()) return usage();
        } else if (args[i] == "--per-entry") {
            perEntry = true;
        } else if (args[i] == "--from" || args[i].starts_with("--from=")) {
            const bool joined = args[i] != "--from";
            if (!joined && i + 1 >= args.size()) return usage();
            from = entryNumber(joined ? std::string_view(args[i]).substr(7) : std::string_view(args[++i]));
            if (!from) return usage();
        } else if (args[i] == "--shuffle") {
            shuffle = true;
        } else if (args[i] == "--repeat") {
            repeat = true;
        } else if (args[i].starts_with("--emulator=")) {
            emulatorPath = args[i].substr(11);
        } else if (args[i].starts_with("--emulator-options=")) {
            options = args[i].substr(19);
        } else if (!args[i].empty() && args[i][0] == '-' && args[i] != "-") {
            return usage();
        } else if (playlistPath.empty()) {
            playlistPath = args[i];
        } else {
            return usage();
        }
    }
    if (playlistPath.empty()) return usage();
    if (!emulatorPath || !options) {
        if (const std::optional<Failure> problem = settings::settingsProblem()) printError(settingsIgnoredMessage(*problem));
    }
    std::string emulator = emulatorPath ? *emulatorPath : QFile::encodeName(settings::readVicePath()).toStdString();
    if (emulator.empty()) emulator = emulator::findEmulatorOnPath();
    if (emulator.empty()) {
        printError("no emulator: give --emulator PATH, or choose VICE in the desktop program");
        return kExitUsage;
    }
    if (!options) options = settings::readViceOptions().toStdString();
    perEntry = perEntry || settings::readEmulatorPerEntry();
    if (!playlist::playlistFileExists(playlistPath)) {
        printError("cannot open playlist " + printable(playlistPath));
        return kExitFailure;
    }
    Result<playlist::Playlist> loaded = playlist::loadPlaylistFile(playlistPath);
    if (!loaded) {
        Failure why = loaded.failure();
        why.detail = printable(why.detail);
        printError(withReason(cannotOpenFileMessage(printable(playlistPath)), why));
        return kExitFailure;
    }
    const playlist::Playlist list = std::move(loaded).value();
    // A bare name is looked up on PATH when it starts.
    if (emulator.find('/') != std::string::npos && ::access(emulator.c_str(), X_OK) != 0) {
        printError("warning: cannot run " + printable(emulator) + "; the entries play their time without it");
    }
    if (screens) {
        std::error_code ec;
        std::filesystem::create_directories(*screens, ec);
        if (!std::filesystem::is_directory(*screens, ec)) {
            printError("--screens " + printable(*screens) + ": not a folder");
            return kExitFailure;
        }
        if (perEntry) printError("warning: --screens needs the emulator's monitor: no screens with --per-entry");
    }

    if (::pipe(signalPipe) != 0) {
        printError("cannot set up the signal handling");
        return kExitFailure;
    }
    struct sigaction action{};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::sigaction(signal, &action, nullptr);

    playlist::TimerSchedule schedule;
    Printer printer;
    PlayProgress progress(printer, list);
    LoopJobs loop;
    emulator::SystemEmulator::Options emulatorOptions = emulator::systemEmulatorOptions();
    if (screens) emulatorOptions.screensFolder = *screens;
    emulator::SystemEmulator system({[&loop](std::function<void()> job) { loop.post(std::move(job)); },
                                     [&loop](std::chrono::milliseconds delay, std::function<void()> job) {
                                         loop.after(delay, std::move(job));
                                     }},
                                    std::move(emulatorOptions));
    system.setPerEntry(perEntry);
    ImageChecker images;
    std::optional<playlist::PlaylistRunner> runner;
    const playlist::RunnerTimers timers = playlist::addRunnerTimers(schedule, runner);
    const std::array<const playlist::RunnerTimer*, 5> allTimers{&timers.playTime, &timers.banner, &timers.keyPress,
                                                               &timers.pause, &timers.nextDisk};
    runner.emplace(list, timers, system.process(), system.keys(), progress, dataFolder().string());
    runner->setImagePreparer(&images);
    runner->emulatorPath = emulator;
    runner->emulatorOptions = *options;
    runner->shuffle = shuffle;
    runner->repeat = repeat;

    if (list.empty()) {
        std::cout << "   0.000 list done" << std::endl;
        return kExitOk;
    }
    if (from && static_cast<std::size_t>(*from) > list.size()) {
        printError("--from " + std::to_string(*from) + ": the playlist has " + std::to_string(list.size()) +
                   (list.size() == 1 ? " entry" : " entries"));
        return kExitUsage;
    }

    const auto start = Clock::now();
    const auto elapsed = [&] { return std::chrono::duration_cast<playlist::TimerSchedule::Time>(Clock::now() - start); };
    if (from) {
        runner->startFrom(*from);
    } else {
        runner->start();
    }
    CommandInput input;
    while (!printer.done) {
        const bool anyTimer = std::any_of(allTimers.begin(), allTimers.end(), [](auto* t) { return t->enabled(); });
        // An entry at a bad number waits for nothing the emulator may still report.
        if (printer.badNumber && !anyTimer) {
            // The entry stopped at a bad number with nothing running: go on with the next.
            printer.badNumber = false;
            runner->start();
            continue;
        }
        printer.badNumber = false;
        int timeout = -1;
        if (const auto next = schedule.nextDeadline()) {
            const auto left = *next - elapsed();
            timeout = static_cast<int>(std::clamp<long long>(left.count(), 0, 60'000));
        }
        if (const auto due = loop.nextDue()) timeout = timeout < 0 ? static_cast<int>(std::min<long long>(*due, 60'000))
                                                                   : std::min(timeout, static_cast<int>(*due));
        pollfd fds[3] = {{signalPipe[0], POLLIN, 0}, {input.pollable(), POLLIN, 0}, {loop.wakeFd(), POLLIN, 0}};
        const int rc = ::poll(fds, 3, timeout);
        if (rc > 0 && fds[0].revents != 0) {
            unsigned char signal = SIGINT;
            [[maybe_unused]] const auto n = ::read(signalPipe[0], &signal, 1);
            // The emulator is ended as the runner and the emulator go, below.
            progress.clear();
            if (signal != SIGPIPE) std::cout << "interrupted" << std::endl;
            return 128 + signal;
        }
        loop.run();
        schedule.advanceTo(elapsed());
        if (rc > 0 && fds[1].revents != 0) {
            for (const char command : input.read()) {
                if (printer.done) break;
                if (command == 'n') runner->next();
                if (command == 'q') runner->stop();
            }
        }
    }
    // The last entry's picture and reset come back while the emulator ends.
    system.settle();
    loop.run();
    return printer.failed ? kExitFailure : kExitOk;
}

}  // namespace

QUILLMAR_COMMAND(kPlayCommand.name, kPlayCommand.usage, runPlay);

}  // namespace quillmar::tool
