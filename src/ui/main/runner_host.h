// The playlist runner on the main window: the window's four QTimers behind the runner's
// timer interface, the process runner and the keystroke sender behind its process and key
// interfaces. The window forwards Run and the timers' expiries to the runner; RunnerHost
// shows what the runner reports (buttons, banner, error box).
#pragma once

#include <memory>

#include <QTimer>

#include "core/keys/send_key.h"
#include "core/playlist/runner.h"
#include "platform/process/process.h"

namespace quillmar::ui {

// A QTimer that keeps the runner's timer rules: an interval of 0 never fires (a QTimer
// would fire at once), and setting a value the timer already has changes nothing.
class QtRunnerTimer : public playlist::RunnerTimer {
public:
    explicit QtRunnerTimer(QTimer& timer);
    void setInterval(std::uint32_t milliseconds) override;
    std::uint32_t interval() const override { return interval_; }
    void setEnabled(bool enabled) override;
    bool enabled() const override { return enabled_; }

private:
    void restart();

    QTimer& timer_;
    std::uint32_t interval_;
    bool enabled_ = false;
};

// TProcess as the runner's emulator: shown maximised, ended by Stop.
class EmulatorProcessAdapter : public playlist::EmulatorProcess {
public:
    EmulatorProcessAdapter();
    void setProgram(const std::string& appName, const playlist::EmulatorCommand& command) override;
    void start() override { Process.Start(); }
    void stop() override { Process.Stop(); }
    std::optional<std::int64_t> processId() const override;

    process::TProcess Process;
};

// TSendKey as the runner's key presser; the window's events keep running while it waits.
class KeySenderAdapter : public playlist::KeyPresser {
public:
    KeySenderAdapter();
    void pressKeys(std::string_view titleText, std::string_view keys, std::optional<std::int64_t> pid) override;

    keys::TSendKey KeySender;
};

class MainWindow;

// The runner with its timers, process and key sender, showing its state on the window:
// the six buttons, the banner `Slider` and the error box.
class RunnerHost : public playlist::RunnerObserver {
public:
    explicit RunnerHost(MainWindow& form);
    playlist::PlaylistRunner& runner() { return runner_; }

    void setButtonsEnabled(unsigned buttons, bool enabled) override;
    void sliderChanged(const playlist::Slider& slider) override;
    void notAnInteger(std::string_view text) override;
    void entryStarted(int number, const std::string& appName, const playlist::EmulatorCommand& command) override;
    void entryEnded(int number) override;
    void listDone() override;

private:
    MainWindow& form_;
    QtRunnerTimer demo_;
    QtRunnerTimer slide_;
    QtRunnerTimer click_;
    QtRunnerTimer wait_;
    EmulatorProcessAdapter process_;
    KeySenderAdapter keys_;
    playlist::PlaylistRunner runner_;
};

}  // namespace quillmar::ui
