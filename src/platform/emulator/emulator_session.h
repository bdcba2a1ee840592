// The playlist runner's emulator on this system, shared by the desktop program and
// quillmar-tool play: the process runner with the X11 window watch (shown maximised, its
// process group ended by stop, its output in the emulator log, SDL told to use X11 where
// our keys reach it), and the key sender with the X11 backend.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "core/keys/key_sender.h"
#include "core/playlist/playlist_runner.h"
#include "platform/process/process_runner.h"

namespace quillmar::emulator {

// STATE/quillmar/emulator.log, STATE being the user's state folder (user_folders.h); empty
// when the user has none. Starting the emulator makes the folder (mode 700).
// The log holds the last emulator's stdout and stderr, cut at the process runner's cap.
std::filesystem::path emulatorLogPath();

// The first of x64sc and x64 found on PATH as an executable file; empty when neither is.
std::string findEmulatorOnPath();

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
    bool saidLogIsOdd_ = false;
    process::ProcessRunner process_;
};

class EmulatorKeyPresser : public playlist::KeyPresser {
public:
    // `processMessages` runs the host's events while a key is held or after it.
    explicit EmulatorKeyPresser(std::function<void()> processMessages = {});
    playlist::KeyPressResult pressKeys(const playlist::KeyTarget& target, std::string_view keys) override;

private:
    keys::KeySender sender_;
};

// A key press's report as the runner's result: pressed, with the dialogs closed on the
// way, or skipped with the reason.
playlist::KeyPressResult keyPressResult(const keys::SendReport& report);

}  // namespace quillmar::emulator
