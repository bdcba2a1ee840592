// The playlist runner in the window: four QTimers behind the runner's timer interface, the
// emulator and its key presser behind the runner's interfaces, the image preparer, and
// signals for what the runner reports. It knows no widget; the window connects the signals
// (the six playlist buttons locked while an entry plays, PREVIOUS, NEXT and STOP while the
// list runs, the banner, the status line, the error box).
//
// Nothing here waits: key presses answer later through the presser, an archive's image is
// unpacked on a worker, and what the runner could not do is a signal, not a modal box.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include "core/playlist/playlist_runner.h"
#include "ui/main/gui_mailbox.h"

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
    std::optional<playlist::PreparedImage> prepare(std::uint64_t ticket,
                                                   const std::vector<std::string>& imagePaths) override;

private:
    Answer answer_;
    QObject receiver_;
    GuiMailbox mailbox_{&receiver_};  // after the receiver: closed before it goes
};

class RunnerHost : public QObject {
    Q_OBJECT
public:
    // What plays the entries, behind the runner's interfaces; both may be parts of one
    // emulator. `chooseWay` takes the user's choice of a new emulator per entry, if it has
    // ways to choose from.
    struct Emulator {
        std::shared_ptr<playlist::EmulatorProcess> process;
        std::shared_ptr<playlist::KeyPresser> keys;
        std::function<void(bool perEntry)> chooseWay = {};
    };
    // This system's emulator (emulator::SystemEmulator): one VICE for the whole list through
    // its monitor, or a new one per entry; its answers come back through the GUI's event loop.
    static Emulator systemEmulator();

    // `entries` is the window's playlist, read by position whenever an entry starts or a key
    // is pressed; it must outlive the host.
    RunnerHost(const playlist::Playlist& entries, Emulator emulator, QObject* parent = nullptr);
    ~RunnerHost() override;

    // The order the next start plays in.
    void setPlayOrder(bool shuffle, bool repeat);
    // A new emulator per entry for the next list, or one for the whole list.
    void setPerEntry(bool perEntry);
    bool shuffle() const { return runner_.shuffle; }
    bool repeat() const { return runner_.repeat; }

    // The Run button, with the emulator settings as the window shows them now.
    void run(const QString& emulatorPath, const QString& emulatorOptions);
    // Plays the list from entry `number` (1-based), with those settings.
    void startFrom(int number, const QString& emulatorPath, const QString& emulatorOptions);
    // Plays one program that is not in the playlist, with those settings.
    void playOne(const playlist::PlaylistEntry& entry, const QString& emulatorPath, const QString& emulatorOptions);

    // 1-based number of the entry playing or started last; 0 when idle.
    int currentEntry() const { return runner_.currentEntry(); }
    // The list runs: an entry plays or is being made ready, a bad number halted it, or the
    // pause between two entries.
    bool running() const { return runner_.state() != playlist::RunnerState::Idle; }
    // Whole seconds until the playing entry's play time is over; none while no play time runs.
    std::optional<std::uint32_t> secondsLeft() const { return runner_.secondsLeft(); }

public slots:
    void next();
    void previous();
    void stop();
    // The playing entry's next disk into drive 8.
    void nextDisk();

signals:
    // With running(): PREVIOUS, NEXT and STOP.
    void runningChanged(bool running);
    // An entry's emulator is being started (true) or its play time is over (false): the
    // playlist's editing controls are locked meanwhile.
    void playingChanged(bool playing);
    // The pause after an entry is over: Run may go on.
    void pauseOver();
    // The now-playing banner: shown or not, steps moved since its entry started, its
    // caption in raw C64 bytes.
    void bannerChanged(bool visible, int step, const QByteArray& caption);
    // Entry `number` of `count` started (its emulator may still fail to): its name in raw C64
    // bytes, its play time in seconds; `inList` is false for a program played alone.
    void entryStarted(int number, int count, const QByteArray& name, int seconds, bool inList);
    // Entry `number`'s play time is over: the pause of `pauseSeconds` follows.
    void entryEnded(int number, int pauseSeconds);
    // The list is done or was stopped (not when repeatStopped ended it).
    void listEnded();
    // With repeat, no entry of a whole round started its emulator: the list has ended.
    void repeatStopped();
    // What the runner could not do, with its reason.
    void badNumber(int number, const QString& message);
    void imageSkipped(int number, const QString& why);
    void emulatorNotStarted(int number, const QString& why);
    void keyPressSkipped(int number, const QString& why);
    // The key went into the C64's keyboard buffer, as VICE's window could not be had.
    void keyFed(int number, const QString& why);
    // The emulator went away while entry `number` played: it ended early; the pause follows.
    void entryEndedEarly(int number, const QString& why, int pauseSeconds);
    // The emulator did not answer its monitor: a new emulator per entry from now on.
    void fellBack(const QString& why);
    // Entry `number`'s last screen was kept as a PNG in `file`; the entry's D64 and
    // Program-Name fields as they were when it started.
    void entryPicture(int number, const QString& file, const QByteArray& d64, const QByteArray& programName);
    // Disk `disk` of `disks` went into drive 8 (`inserted`), or why not.
    void diskChanged(int number, int disk, int disks, bool inserted, const QString& detail);

private:
    // The runner's observer: what it reports, as the signals above.
    class Relay;

    void step(playlist::RunnerTimerId which);
    // After every call into the runner: whether the list runs now.
    void followRunner();
    void takeSettings(const QString& emulatorPath, const QString& emulatorOptions);

    std::array<QTimer, 5> qtimers_;
    QtRunnerTimer playTime_;
    QtRunnerTimer banner_;
    QtRunnerTimer keyPress_;
    QtRunnerTimer pause_;
    QtRunnerTimer nextDiskTimer_;
    Emulator emulator_;
    WindowImagePreparer images_;
    std::unique_ptr<Relay> relay_;
    playlist::PlaylistRunner runner_;
    bool running_ = false;
};

}  // namespace quillmar::ui
