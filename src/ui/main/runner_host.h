// The playlist runner on the main window: four QTimers behind the runner's timer
// interface, the emulator process and key presser of this system, the image preparer, and
// the presenter that shows what the runner reports: the six playlist buttons locked while an
// entry plays (NEXT and STOP open while the list runs, the pause included), the banner moved
// one pixel per step from its start, the error box, and the status line (what plays, the
// pause, a key press that was skipped, an emulator that did not start, an entry skipped, a
// repeat that stopped, "READY." after STOP).
#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QString>
#include <QTimer>

#include "core/playlist/playlist_runner.h"
#include "platform/emulator/emulator_session.h"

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
    std::optional<std::uint32_t> remaining() const override;

private:
    void restart();

    QTimer& timer_;
    std::uint32_t interval_;
    bool enabled_ = false;
};

// An entry's image checked on the GUI thread (one open, as the user asked for it), an
// archive's image unpacked on a worker thread, as reading an archive can take a while; the
// answer comes back on the GUI thread, and none after the preparer has gone.
class WindowImagePreparer : public playlist::ImagePreparer {
public:
    using Answer = std::function<void(std::uint64_t ticket, playlist::PreparedImage image)>;
    explicit WindowImagePreparer(Answer answer);
    ~WindowImagePreparer() override;
    std::optional<playlist::PreparedImage> prepare(std::uint64_t ticket, const std::string& imagePath) override;

private:
    struct Mailbox;
    Answer answer_;
    QObject receiver_;
    std::shared_ptr<Mailbox> mailbox_;
};

class MainWindow;

class RunnerHost : public playlist::RunnerObserver {
public:
    // The banner's left edge when an entry starts.
    static constexpr int kBannerStartLeft = 7;

    explicit RunnerHost(MainWindow& form);

    // The Run button, with the emulator settings as the window shows them now.
    void run(const QString& emulatorPath, const QString& emulatorOptions);
    // Plays the list from entry `number` (1-based), with those settings.
    void startFrom(int number, const QString& emulatorPath, const QString& emulatorOptions);
    void next();
    void previous();
    void stop();
    // Plays one program that is not in the playlist, with those settings.
    void playOne(const playlist::PlaylistEntry& entry, const QString& emulatorPath, const QString& emulatorOptions);
    playlist::PlaylistRunner& runner() { return runner_; }
    const playlist::PlaylistRunner& runner() const { return runner_; }
    const QTimer& timer(playlist::RunnerTimerId which) const { return qtimers_[static_cast<std::size_t>(which)]; }

    void playingChanged(bool playing) override;
    void pauseOver() override;
    void bannerChanged(const playlist::Banner& banner) override;
    void notAnInteger(int number, std::string_view text) override;
    void entryStarted(int number, const std::string& appName, const playlist::EmulatorCommand& command) override;
    void entryStartFailed(int number, std::string_view why) override;
    void keysPressed(int number, std::string_view keys, const playlist::KeyPressResult& result) override;
    void entryEnded(int number) override;
    void listDone() override;
    void repeatStopped(int round) override;
    void playTimeOutOfRange(int number, std::string_view text) override;
    void imageUnplayable(int number, const Failure& why) override;
    void listStopped(int number) override;

private:
    void step(playlist::RunnerTimerId which);
    // After every call into the runner: the entry it is at, NEXT and STOP while it runs.
    void followRunner();
    void takeSettings(const QString& emulatorPath, const QString& emulatorOptions);

    MainWindow& form_;
    std::array<QTimer, 4> qtimers_;
    QtRunnerTimer playTime_;
    QtRunnerTimer banner_;
    QtRunnerTimer keyPress_;
    QtRunnerTimer pause_;
    emulator::EmulatorProcessRunner process_;
    emulator::EmulatorKeyPresser keys_;
    WindowImagePreparer images_;
    playlist::PlaylistRunner runner_;
    bool repeatStopped_ = false;
};

}  // namespace quillmar::ui
