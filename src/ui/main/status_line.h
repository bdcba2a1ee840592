// The status line at the bottom right of the playlist, in C64 style: "READY." when idle,
// "PLAYING 2/7: NAME 42" with the seconds left while an entry plays, "PAUSE 5" between two
// entries, and a one-line reason where an action did nothing.
#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace quillmar::ui {

// Why an action did nothing, or what went wrong without stopping the list.
enum class StatusReason {
    NoEmulator,          // RUN before an emulator was chosen
    EmptyPlaylist,       // RUN with nothing to play
    EmulatorNotStarted,  // the emulator could not be started; the entry plays its time
    NotAProgram,         // ADD on a row that is no program file
    UnreadableImage,     // the clicked disk image cannot be read
    KeyPressSkipped,     // the emulator's window was not found, so no key was pressed
    RepeatStopped,       // a repeating list in which no entry could start
    ImageSkipped,        // entry N's image cannot be read: skipped
    BadNumber,           // entry N holds a number the runner does not take
    BadKeyInterval,      // Add or OK with a key interval that is no number of seconds
    BadPlayTime,         // Add or OK with a play time that is no number of seconds
    NoMatch,             // a collection search found nothing
    SettingsIgnored,     // the settings file is no regular file of a settings file's size
    ThumbnailsStopped,   // the thumbnail of file N failed, and the ones after it are not drawn
    KeyFed,              // the key went into the C64's keyboard buffer: no emulator window
    FellBack,            // the emulator did not answer its monitor: one per entry from now on
    EndedEarly,          // entry N's emulator went away while it played
    DiskInserted,        // the next disk is in drive 8
    DiskNotInserted,     // no next disk went in (the entry has none, or the emulator refused)
};


class StatusLine : public QWidget {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);

    // The reason's one line, for the status line and the entry editor alike; `number` is
    // the entry's for the reasons that name one.
    static QString reasonText(StatusReason reason, int number = 0);

    // What the line says, in plain characters.
    QString text() const { return QString::fromLatin1(text_); }
    // Whether it says `reason` now.
    bool shows(StatusReason reason) const { return kind_ == Kind::Reason && reason_ == reason; }

public slots:
    void showReady();
    // `name` in raw C64 bytes; the seconds count down until the next call.
    void showPlaying(int number, int count, const QByteArray& name, int seconds);
    void showPause(int seconds);
    // The last screen of the entry that ended, beside the pause while it lasts.
    void showPicture(const QImage& picture);
    bool showsPicture() const { return kind_ == Kind::Pause && !picture_.isNull(); }
    // The reason; `detail`, when given, is the line's tip; `number` the entry it names.
    void showReason(StatusReason reason, const QString& detail = {}, int number = 0);
    // Back to "READY." when the line shows a reason or a message, not what plays; while
    // the list runs, what the player reported stays.
    void clearReason(bool listRunning);
    // A line from elsewhere (the collection's indexing); an empty one says "READY." again.
    void showMessage(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void tick();
    void show(QByteArray text);
    void startCountdown(int seconds);
    QByteArray countdownText() const;

    QByteArray text_;
    QPixmap picture_;
    QTimer second_;
    int secondsLeft_ = 0;
    bool endless_ = false;  // the playing entry has no play time
    enum class Kind { Ready, Playing, Pause, Reason, Message } kind_ = Kind::Ready;
    StatusReason reason_ = StatusReason::NoEmulator;
    int number_ = 0;
    int count_ = 0;
    QByteArray name_;
};

}  // namespace quillmar::ui
