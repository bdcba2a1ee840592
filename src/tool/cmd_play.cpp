// quillmar-tool play: the playlist runner without a window, for kiosks and scripts. It
// drives the same runner as the desktop program on a timer schedule that follows the real
// clock, and prints one line per event on stdout:
//
//   <seconds> entry N started: "<emulator>" "<image>:<name>" in <folder>
//   <seconds> entry N keys [Escape]
//   <seconds> entry N ended
//   <seconds> list done
//
// Bytes that are no printable ASCII are shown as \xNN, so a playlist cannot send the
// terminal control sequences. A number that is no integer is reported on stderr and the
// entry is skipped, as the user would after the desktop program's error box. Ctrl-C, and
// SIGTERM, SIGHUP or a closed output pipe, end the running emulator and exit with 128 +
// the signal number (130 for Ctrl-C).
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

// Qt before the X11 headers, whose macros break it.
#include "ui/main/main_settings.h"

#include "core/common/data_folder.h"
#include "core/keys/send_key.h"
#include "core/playlist/playlist_file.h"
#include "core/playlist/runner.h"
#include "platform/process/process.h"
#include "platform/x11/x11_key_sender.h"
#include "platform/x11/x11_process_windows.h"
#include "tool/command.h"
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

std::string printable(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += ch;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// The emulator path the desktop program stores.
std::string storedVicePath() { return ui::readVicePath().toStdString(); }

class ProcessAdapter : public playlist::EmulatorProcess {
public:
    ProcessAdapter() : process_(x11::makeProcessWindows()) {
        process_.setShowWindow(process::TShowWindow::swShowMaximized);
        process_.setWaitOptions({process::TProcessOption::poNoteExit, process::TProcessOption::poForceExit});
    }
    void setProgram(const std::string& appName, const EmulatorCommand& command) override {
        process_.setAppName(appName);
        process_.setCommandLine(command.commandLine);
        process_.setDirectory(command.directory);
    }
    void start() override { process_.Start(); }
    void stop() override { process_.Stop(); }
    std::optional<std::int64_t> processId() const override {
        return process_.Active() ? process_.ProcessId() : std::nullopt;
    }

private:
    process::TProcess process_;
};

class KeyAdapter : public playlist::KeyPresser {
public:
    void pressKeys(std::string_view titleText, std::string_view keys, std::optional<std::int64_t> pid) override {
        sender_.TitleText = std::string(titleText);
        sender_.Keys = std::string(keys);
        sender_.TargetPid = pid;
        sender_.execute();
    }

private:
    keys::TSendKey sender_{x11::makeKeySenderBackend()};
};

class Printer : public playlist::RunnerObserver {
public:
    void notAnInteger(std::string_view text) override {
        printError(playlist::notAnIntegerMessage(printable(text)));
        badNumber = true;
    }
    void entryStarted(int number, const std::string& appName, const EmulatorCommand& command) override {
        line() << "entry " << number << " started: " << printable(playlist::quoteArgument(appName)) << ' '
               << printable(command.commandLine) << " in " << printable(command.directory) << std::endl;
    }
    void keysPressed(int number, std::string_view keys) override {
        line() << "entry " << number << " keys " << printable(keys) << std::endl;
    }
    void entryEnded(int number) override { line() << "entry " << number << " ended" << std::endl; }
    void listDone() override {
        line() << "list done" << std::endl;
        done = true;
    }

    bool badNumber = false;
    bool done = false;

private:
    std::ostream& line() {
        const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%8.3f ", seconds);
        return std::cout << stamp;
    }
    Clock::time_point start_ = Clock::now();
};

int usage() {
    printError("usage: quillmar-tool play [--emulator PATH] PLAYLIST");
    return kExitUsage;
}

int runPlay(const std::vector<std::string>& args) {
    std::string emulator;
    std::string playlistPath;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--emulator") {
            if (i + 1 >= args.size()) return usage();
            emulator = args[++i];
        } else if (args[i].starts_with("--emulator=")) {
            emulator = args[i].substr(11);
        } else if (!args[i].empty() && args[i][0] == '-' && args[i] != "-") {
            return usage();
        } else if (playlistPath.empty()) {
            playlistPath = args[i];
        } else {
            return usage();
        }
    }
    if (playlistPath.empty()) return usage();
    if (emulator.empty()) emulator = storedVicePath();
    if (emulator.empty()) {
        printError("no emulator: give --emulator PATH, or choose VICE in the desktop program");
        return kExitUsage;
    }
    if (!playlist::playlistFileExists(playlistPath)) {
        printError("cannot open playlist " + printable(playlistPath));
        return kExitFailure;
    }
    playlist::Playlist list;
    try {
        list = playlist::loadPlaylistFile(playlistPath);
    } catch (const playlist::PlaylistFileError& e) {
        printError(printable(e.what()));
        return kExitFailure;
    }
    // A bare name is looked up on PATH when it starts.
    if (emulator.find('/') != std::string::npos && ::access(emulator.c_str(), X_OK) != 0) {
        printError("warning: cannot run " + printable(emulator) + "; the entries play their time without it");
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
    ProcessAdapter process;
    KeyAdapter keys;
    std::optional<playlist::PlaylistRunner> runner;
    auto& demo = schedule.addTimer([&] { runner->DemoTimerTimer(); });
    auto& slide = schedule.addTimer([&] { runner->SlideTimerTimer(); });
    auto& click = schedule.addTimer([&] { runner->ClickTimerTimer(); });
    auto& wait = schedule.addTimer([&] { runner->WaitTimerTimer(); });
    runner.emplace(list, playlist::RunnerTimers{demo, slide, click, wait}, process, keys, progress,
                   dataFolder().string());
    runner->emulatorPath = emulator;

    if (list.empty()) {
        std::cout << "   0.000 list done" << std::endl;
        return kExitOk;
    }

    const auto start = Clock::now();
    const auto elapsed = [&] { return std::chrono::duration_cast<playlist::TimerSchedule::Time>(Clock::now() - start); };
    runner->RunBtnClick();
    while (!printer.done) {
        const bool anyTimer = demo.enabled() || slide.enabled() || click.enabled() || wait.enabled();
        if (printer.badNumber && !anyTimer) {
            // The entry stopped at a bad number with nothing running: go on with the next.
            printer.badNumber = false;
            runner->RunBtnClick();
            continue;
        }
        printer.badNumber = false;
        int timeout = -1;
        if (const auto next = schedule.nextDeadline()) {
            const auto left = *next - elapsed();
            timeout = static_cast<int>(std::clamp<long long>(left.count(), 0, 60'000));
        }
        pollfd fd{signalPipe[0], POLLIN, 0};
        const int rc = ::poll(&fd, 1, timeout);
        if (rc > 0) {
            unsigned char signal = SIGINT;
            [[maybe_unused]] const auto n = ::read(signalPipe[0], &signal, 1);
            process.stop();
            progress.clear();
            if (signal != SIGPIPE) std::cout << "interrupted" << std::endl;
            return 128 + signal;
        }
        schedule.advanceTo(elapsed());
    }
    return kExitOk;
}

}  // namespace

QUILLMAR_COMMAND(kPlayCommand.name, kPlayCommand.usage, runPlay);

}  // namespace quillmar::tool
