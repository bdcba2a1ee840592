// The playlist runner's emulator on this system, shared by the desktop program and
// quillmar-tool play: the process runner with the X11 window watch (shown maximised, its
// process group ended by stop, its output in the emulator log, SDL told to use X11 where
// our keys reach it), and the key sender with the X11 backend.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/keys/key_sender.h"
#include "core/playlist/playlist_runner.h"
#include "platform/process/job_thread.h"
#include "platform/process/process_runner.h"
#include "platform/x11/x11_key_sender.h"

namespace quillmar::emulator {

// STATE/quillmar/emulator.log, STATE being the user's state folder (user_folders.h); empty
// when the user has none. Starting the emulator makes the folder (mode 700).
// The log holds the last emulator's stdout and stderr, cut at the process runner's cap.
std::filesystem::path emulatorLogPath();

// The first of x64sc and x64 found on PATH as an executable file; empty when neither is.
std::string findEmulatorOnPath();

// How the emulator is started, either way: the arguments as they are (the first the
// emulator's path, trimmed as a settings field has it), in `directory`, SDL told to use X11
// where our keys reach it, its first window maximised, its output in the emulator log.
process::Launch emulatorLaunch(std::vector<std::string> arguments, std::string directory);

// A fliplist of `disks` for VICE, written to CACHE/quillmar/fliplists (folder mode 700)
// under a name of its content; nothing, with `why`, when it cannot be.
std::optional<std::filesystem::path> writeFliplist(const std::vector<std::string>& disks, std::string& why);

// A new emulator per entry; an entry of several disks gives it them as its fliplist.
class EmulatorProcessRunner : public playlist::EmulatorProcess {
public:
    EmulatorProcessRunner();
    void setProgram(const std::string& appName, const playlist::EmulatorCommand& command) override;
    bool start(std::string& whyNot) override;
    void stop() override { process_.stop(); }
    std::optional<std::int64_t> processId() const override;

private:
    std::string appName_;
    playlist::EmulatorCommand command_;
    process::ProcessRunner process_;
};

// Presses keys with the key sender. A press looks through the windows, closes the
// emulator's dialogs, waits for the focus and holds each key: it takes up to a second or so.
//
// Without `post` it runs on the calling thread and answers before pressKeys returns, for a
// host that waits on nothing else (play). With `post` it runs on a thread of its own and
// answers through `post`, which must run the job it is given on the runner's thread (a
// queued call into the GUI's event loop); the GUI thread never waits for a window.
class EmulatorKeyPresser : public playlist::KeyPresser {
public:
    using Post = std::function<void(std::function<void()> job)>;

    explicit EmulatorKeyPresser(Post post = {},
                                std::unique_ptr<keys::KeySenderBackend> backend = x11::makeKeySenderBackend());
    // A press under way stops at its next step; the thread ends before the sender goes.
    ~EmulatorKeyPresser() override;
    void pressKeys(const playlist::KeyTarget& target, std::string_view keys, Done done) override;
    void cancel() override;

private:
    struct Presses;
    void press(const playlist::KeyTarget& target, std::string_view keys);

    keys::KeySender sender_;  // used on the press thread only, when there is one
    Post post_;
    std::shared_ptr<Presses> presses_;
    std::optional<process::JobThread> thread_;  // last: its jobs use the members above
};

// A key press's report as the runner's result: pressed, with the dialogs closed on the
// way, or skipped with the reason.
playlist::KeyPressResult keyPressResult(const keys::SendReport& report);

}  // namespace quillmar::emulator
