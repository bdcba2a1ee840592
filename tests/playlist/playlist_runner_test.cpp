/*
 * Plays lists on a virtual clock and checks what the runner does to its surroundings, then checks
 * the command building, option splitting and timer rules it uses. The harness connects five
 * schedule timers to the runner, a fake emulator process and one recorder that is both key presser
 * and observer. A test starts the runner and moves the clock; timers that fall due call the
 * runner, which acts on the fakes, and the recorder notes events, many with their time. Most
 * expected times are the play time plus a pause of 5000 ms.
 */
#include "core/playlist/playlist_runner.h"

#include "core/playlist/playlist_editing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quillmar::playlist {
namespace {

using std::chrono::milliseconds;
using Time = TimerSchedule::Time;

// Stands in for the emulator and counts the calls. Fields are public so that a test can make the
// start fail or let the process end by itself.
struct FakeProcess : EmulatorProcess {
    void setProgram(const std::string& app, const EmulatorCommand& c) override {
        if (running) return;  // dropped while tracked, as the process runner does
        appName = app;
        command = c;
    }
    bool start(std::string& whyNot) override {
        // Counted before the refusals, so starts tells how often the runner tried and not how
        // often an emulator ran.
        ++starts;
        if (running) return false;
        if (!startable) {
            whyNot = "Argument list too long";
            return false;
        }
        running = true;
        // Raised before use, so the first emulator has pid 101 and a later one can be told apart
        // from it.
        ++pid;
        return true;
    }
    void stop() override {
        // Counts calls also when nothing runs, so an unneeded stop from the runner shows in the
        // number.
        ++stops;
        running = false;
    }
    std::optional<std::int64_t> processId() const override {
        // No pid while nothing runs, which is how a key press learns that there is no emulator to
        // aim at.
        return running ? std::optional<std::int64_t>(pid) : std::nullopt;
    }
    void endSession() override { ++sessionEnds; }
    void insertDisk(std::size_t index) override { insertedDisks.push_back(index); }

    bool startable = true;
    int sessionEnds = 0;
    std::vector<std::size_t> insertedDisks;
    bool running = false;
    std::int64_t pid = 100;
    int starts = 0;
    int stops = 0;
    std::string appName;
    EmulatorCommand command;
};

// Copies of what a press was given and the virtual time it came at. The strings are owned because
// the presser receives views.
struct Press {
    Time at;
    std::string title;
    std::string keys;
    std::optional<std::int64_t> pid;
};

// Plays both of the runner's partners, so presses and events share one clock. It refers to the
// schedule, which has to be made first and outlive it.
struct Recorder : KeyPresser, RunnerObserver {
    explicit Recorder(const TimerSchedule& s) : schedule(s) {}
    void pressKeys(const KeyTarget& target, std::string_view keys, Done done) override {
        presses.push_back({schedule.now(), std::string(target.titleText), std::string(keys), target.pid});
        // Kept apart from the presses, so it holds the program name of the latest press alone.
        programName = target.programName;
        // Either the press answers within the call, or its callback is kept until answer() takes
        // it out and calls it. The first is the default, so most tests see the result at once.
        if (answerLater) {
            pending = std::move(done);
        } else {
            done(pressResult);
        }
    }
    void cancel() override {
        // Counted whether or not a press is pending, so the tests can also see a cancel that had
        // no reason.
        ++cancels;
        pending = nullptr;
    }
    // The press under way answers now.
    void answer() { std::exchange(pending, nullptr)(pressResult); }
    void playingChanged(bool on) override { playing = on; }
    void notAnInteger(int number, std::string_view text) override {
        // A bad number goes to two logs: errors keeps the offending text and events keeps the
        // entry number and the order among the other events.
        errors.push_back("not an integer: " + std::string(text));
        events.push_back("bad number " + std::to_string(number));
    }
    void playTimeOutOfRange(int number, std::string_view text) override {
        errors.push_back("not seconds: " + std::string(text));
        events.push_back("bad seconds " + std::to_string(number));
    }
    void imageUnplayable(int number, const Failure& why) override {
        events.push_back("unplayable " + std::to_string(number) + " " + failureText(why) + " @" +
                         std::to_string(schedule.now().count()));
    }
    void entryStartFailed(int number, std::string_view why) override {
        events.push_back("failed " + std::to_string(number) + " " + std::string(why));
    }
    // Keeps the note alone, which is enough to tell which press was reported and when none was.
    void keysPressed(int, std::string_view, const KeyPressResult& result) override { results.push_back(result.note); }
    void entryStarted(int number, const std::string&, const EmulatorCommand&) override {
        // The number comes before the time in these texts; startedEntries relies on that form.
        events.push_back("start " + std::to_string(number) + " @" + std::to_string(schedule.now().count()));
    }
    void entryEnded(int number) override {
        events.push_back("end " + std::to_string(number) + " @" + std::to_string(schedule.now().count()));
    }
    void listDone() override { events.push_back("done @" + std::to_string(schedule.now().count())); }
    void entrySkipped(int number) override {
        events.push_back("skipped " + std::to_string(number) + " @" + std::to_string(schedule.now().count()));
    }
    void roundStarted(int round) override { events.push_back("round " + std::to_string(round)); }
    void repeatStopped(int round) override { events.push_back("repeat stopped after " + std::to_string(round)); }
    void listStopped(int number) override {
        events.push_back("stopped " + std::to_string(number) + " @" + std::to_string(schedule.now().count()));
    }
    void entryEndedEarly(int number, std::string_view why) override {
        events.push_back("ended early " + std::to_string(number) + " " + std::string(why) + " @" +
                         std::to_string(schedule.now().count()));
    }
    void emulatorFellBack(std::string_view why) override { events.push_back("fell back " + std::string(why)); }
    void emulatorNote(const EmulatorNote& note) override { notes.push_back(note); }

    const TimerSchedule& schedule;
    // Follows the latest playingChanged call, so it tells the present state and not how often it
    // changed.
    bool playing = false;  // the host's controls locked
    KeyPressResult pressResult;
    bool answerLater = false;  // as a presser on a thread of its own
    Done pending;
    int cancels = 0;
    std::string programName;
    std::vector<std::string> results;
    std::vector<Press> presses;
    std::vector<std::string> errors;
    std::vector<std::string> events;
    std::vector<EmulatorNote> notes;
};

// Fills the fields in stored order with a fixed image. The id comes last here because most tests
// leave it at the default, although it is the third field of the entry.
PlaylistEntry entry(std::string name, std::string key, std::string interval, std::string playtime,
                    std::string id = "3") {
    return {"/disks/demo.d64", std::move(name), std::move(id), std::move(key), std::move(interval),
            std::move(playtime)};
}

// Everything a runner needs, connected. The timer callbacks capture this, so a harness must stay
// where it was made and is not to be copied or moved.
struct Harness {
    // Without an emulator path the runner plays nothing, so the path is set here and the tests for
    // that case clear it again.
    explicit Harness(Playlist list) : playlist(std::move(list)) { runner.emulatorPath = "/usr/bin/x64sc"; }

    bool anyTimerOn() const {
        return demo.enabled() || slide.enabled() || click.enabled() || wait.enabled() || disk.enabled();
    }
    // Takes an absolute time and not a step: at(2000) after at(1999) moves the clock by one
    // millisecond.
    void at(long long ms) { schedule.advanceTo(Time(ms)); }

    // The order of the members matters. They are made from top to bottom, and the runner at the
    // end takes references to those above; it is also destroyed first, while they still exist.
    Playlist playlist;
    TimerSchedule schedule;
    // The callback names runner before that member is made, which works because it is run only
    // when the schedule is advanced, after construction.
    TimerSchedule::Timer& demo = schedule.addTimer([this] { runner.timerFired(RunnerTimerId::PlayTime); });
    TimerSchedule::Timer& slide = schedule.addTimer([this] { runner.timerFired(RunnerTimerId::Banner); });
    TimerSchedule::Timer& click = schedule.addTimer([this] { runner.timerFired(RunnerTimerId::Keys); });
    TimerSchedule::Timer& wait = schedule.addTimer([this] { runner.timerFired(RunnerTimerId::Pause); });
    TimerSchedule::Timer& disk = schedule.addTimer([this] { runner.timerFired(RunnerTimerId::NextDisk); });
    FakeProcess process;
    Recorder recorder{schedule};
    // The timers have to stand in the order play time, banner, keys, pause, next disk. The
    // recorder is given twice, once as presser and once as observer.
    PlaylistRunner runner{playlist, {demo, slide, click, wait, disk}, process, recorder, recorder, "/opt/quillmar"};
};

// The whole course of one entry: it plays 0 to 2000 ms, pauses for 5000 ms and is idle at 7000 ms.
// One millisecond before the end it still has to run.
TEST(PlaylistRunner, OneEntryPlaysItsTimeStopsAndReturnsToIdleAfterThePause) {
    Harness h({entry("HELLO", "NO", "60", "2")});
    h.runner.start();
    EXPECT_EQ(h.runner.currentEntry(), 1);
    EXPECT_EQ(h.process.starts, 1);
    EXPECT_TRUE(h.process.running);
    EXPECT_EQ(h.process.appName, "/usr/bin/x64sc");
    // The name is put behind the image after a colon, in lower case. The directory is the image's
    // own, with its slash.
    EXPECT_EQ(h.process.command.argument, "/disks/demo.d64:hello");
    EXPECT_EQ(h.process.command.directory, "/disks/");
    EXPECT_TRUE(h.recorder.playing) << "the host locks its controls while an entry plays";
    EXPECT_TRUE(h.demo.enabled());
    EXPECT_TRUE(h.slide.enabled());
    EXPECT_FALSE(h.click.enabled()) << "key NO presses nothing";

    h.at(1999);
    EXPECT_TRUE(h.process.running);
    h.at(2000);
    EXPECT_FALSE(h.process.running);
    EXPECT_FALSE(h.runner.banner().visible);
    EXPECT_FALSE(h.recorder.playing);
    EXPECT_TRUE(h.wait.enabled());
    // The entry stays current through the pause, so that Run or NEXT pressed there knows where to
    // go on.
    EXPECT_EQ(h.runner.currentEntry(), 1);

    h.at(7000);
    EXPECT_EQ(h.runner.currentEntry(), 0);
    EXPECT_FALSE(h.anyTimerOn());
    EXPECT_EQ(h.process.starts, 1);
    EXPECT_EQ(h.recorder.events, (std::vector<std::string>{"start 1 @0", "end 1 @2000", "done @7000"}));
    EXPECT_TRUE(h.recorder.presses.empty());

    h.runner.start();
    EXPECT_EQ(h.runner.currentEntry(), 1) << "the next Run starts again with entry 1";
}

// An emulator kept for the list: told at every end of the list; one that went away ends its
// entry early, the pause follows and the next entry starts it anew; one that fell back is
// started again for the entry playing, whose play time goes on.
TEST(PlaylistRunner, AnEmulatorForTheListIsEndedWithItAndReportsBack) {
    Harness h({entry("ONE", "NO", "1", "10"), entry("TWO", "NO", "1", "10"), entry("THREE", "NO", "1", "10")});
    h.runner.start();
    h.at(3000);
    h.runner.emulatorGone("VICE has ended");
    EXPECT_FALSE(h.demo.enabled()) << "the entry's time is over";
    EXPECT_TRUE(h.wait.enabled());
    // Leaves no second ended early event in the list below, and the pause that began at 3000 ms is
    // not begun again.
    h.runner.emulatorGone("again");  // in the pause: nothing plays that could end
    h.at(8000);
    // The fake refuses to start while it counts as running, so the test ends the process itself
    // before reporting the fall back.
    h.process.running = false;  // the emulator that fell back has ended its process
    h.runner.emulatorFellBack("no monitor");
    h.at(30000);
    // Entry 2 is started twice at 8000 ms but ends once at 18000 ms, ten seconds after its first
    // start: the second start did not begin its time anew.
    EXPECT_EQ(h.recorder.events,
              (std::vector<std::string>{"start 1 @0", "ended early 1 VICE has ended @3000", "start 2 @8000",
                                        "fell back no monitor", "start 2 @8000", "end 2 @18000", "start 3 @23000"}));
    EXPECT_EQ(h.process.sessionEnds, 0);
    h.runner.stop();
    EXPECT_EQ(h.process.sessionEnds, 1) << "STOP";
    h.runner.start();
    h.at(90000);
    // Run at 30000 ms starts from entry 1: the entries play from 30, 45 and 60 s for 10 s each,
    // and after the last pause the list is done at 75 s.
    EXPECT_EQ(h.recorder.events.back(), "done @75000");
    EXPECT_EQ(h.process.sessionEnds, 2) << "the list's end";
}

// The next disk by hand and on the entry's timer, up to its last disk; an entry of one disk
// and an idle runner say why nothing went in.
TEST(PlaylistRunner, TheNextDiskGoesInByHandAndOnItsTimer) {
    PlaylistEntry three = entry("PART", "NO", "1", "100");
    three.moreDisks = {"/disks/demo-2.d64", "/disks/demo-3.d64"};
    // Thirty seconds until the next disk, while the entry plays for 100: without a stop at the
    // last disk the timer would come round again after 60 and 90 s.
    three.nextDiskAfter = "30";
    Harness h({three, entry("ONE", "NO", "1", "100")});
    // Asked while idle: the note carries entry number 0, as no entry is current.
    h.runner.nextDisk();
    h.runner.start();
    // The command lists the entry's own image first, so index 0 is the disk it starts with and the
    // first one inserted later is index 1.
    EXPECT_EQ(h.process.command.disks,
              (std::vector<std::string>{"/disks/demo.d64", "/disks/demo-2.d64", "/disks/demo-3.d64"}));
    h.at(30000);
    EXPECT_EQ(h.process.insertedDisks, (std::vector<std::size_t>{1}));
    h.runner.nextDisk();
    EXPECT_EQ(h.process.insertedDisks, (std::vector<std::size_t>{1, 2}));
    EXPECT_FALSE(h.disk.enabled()) << "the timer stops at the last disk";
    h.runner.nextDisk();
    // PART ends at 100000 ms and the pause ends at 105000 ms, so ONE has just begun.
    h.at(105000);  // the next entry, of one disk
    h.runner.nextDisk();
    EXPECT_EQ(h.process.insertedDisks, (std::vector<std::size_t>{1, 2}));
    std::vector<std::string> said;
    for (const EmulatorNote& n : h.recorder.notes) {
        EXPECT_EQ(n.kind, EmulatorNote::Kind::DiskNotInserted);
        said.push_back(std::to_string(n.entry) + " " + n.text);
    }
    // Three of the five calls by hand put nothing in, and each leaves one note that names the
    // current entry and the reason.
    EXPECT_EQ(said, (std::vector<std::string>{"0 no entry plays", "1 the last disk is in", "2 the entry has one disk"}));
}

TEST(PlaylistRunner, TwoEntriesFollowEachOtherAfterFiveSeconds) {
    // ONE would press at 1000 and 2000 ms, but its time is over at 2000 ms as well.
    Harness h({entry("ONE", "Escape", "1", "2"), entry("TWO", "NO", "1", "3")});
    h.runner.start();
    h.at(20000);
    EXPECT_EQ(h.recorder.events, (std::vector<std::string>{"start 1 @0", "end 1 @2000", "start 2 @7000",
                                                           "end 2 @10000", "done @15000"}));
    // The play time ends before the key press due at the same moment.
    ASSERT_EQ(h.recorder.presses.size(), 1u);
    EXPECT_EQ(h.recorder.presses[0].at, Time(1000));
    EXPECT_EQ(h.process.stops, 2);
}

TEST(PlaylistRunner, KeyPressesComeAtTheirIntervalToTheEmulatorsWindow) {
    // With a key every 10 s and 35 s of play time the presses fall at 10, 20 and 30 s. The one at
    // 40 s would come after the end.
    Harness h({entry("GAME", "Escape", "10", "35")});
    h.runner.start();
    h.at(40000);
    ASSERT_EQ(h.recorder.presses.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(h.recorder.presses[i].at, Time(10000 * (i + 1)));
        EXPECT_EQ(h.recorder.presses[i].title, "VICE:");
        EXPECT_EQ(h.recorder.presses[i].keys, "[Escape]");
        EXPECT_EQ(h.recorder.presses[i].pid, std::optional<std::int64_t>(101)) << "the started emulator's pid";
    }
}

TEST(PlaylistRunner, KeyFieldIsReadAfreshByPosition) {
    Harness h({entry("A", "Escape", "1", "10"), entry("B", "Return", "1", "10")});
    h.runner.start();
    h.at(1000);
    // The runner works on the harness's own list and not on a copy. After the swap position 1
    // holds B's row, so the press at 2000 ms uses Return although A was started.
    std::swap(h.playlist[0], h.playlist[1]);  // dragged while playing
    h.at(2000);
    h.playlist.clear();  // a row that no longer exists presses nothing
    h.at(3000);
    ASSERT_EQ(h.recorder.presses.size(), 2u);
    EXPECT_EQ(h.recorder.presses[0].keys, "[Escape]");
    EXPECT_EQ(h.recorder.presses[1].keys, "[Return]");
}

TEST(PlaylistRunner, BannerShowsTheStoredNameAndMovesOnePixelPerStep) {
    // The play time is shared among 685 banner steps: 6850 s is 6850000 ms, which gives 10000 ms a
    // step and three steps by 35000 ms.
    Harness h({entry("[GAME] WITH A LONG NAME", "NO", "1", "6850")});
    h.runner.start();
    // The caption takes the first 15 characters of the name, as stored. The command takes the
    // whole name in lower case, with the brackets turned into question marks.
    EXPECT_EQ(h.runner.banner().caption, "PLAYING: [GAME] WITH A L");
    EXPECT_EQ(h.process.command.programName, "?game? with a long name") << "never cut in the command";
    EXPECT_TRUE(h.runner.banner().visible);
    EXPECT_EQ(h.runner.banner().step, 0);
    EXPECT_EQ(h.slide.interval(), 10000u);
    h.at(35000);
    EXPECT_EQ(h.runner.banner().step, 3);
}

TEST(PlaylistRunner, PlayTimeLimits) {
    struct Case {
        const char* playtime;
        std::uint32_t demoInterval;
        std::uint32_t slideInterval;
    };
    // The step is a whole division, so 1000 / 685 gives 1 ms. The longest play time gives 3135011
    // ms a step and still has to fit the timer.
    const Case cases[] = {
        {"1", 1000, 1},
        {"2147483", 2147483000u, 2147483000u / 685},  // the longest: the 32-bit product would wrap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.playtime);
        Harness h({entry("X", "NO", "1", c.playtime)});
        h.runner.start();
        EXPECT_EQ(h.demo.interval(), c.demoInterval);
        EXPECT_EQ(h.slide.interval(), c.slideInterval);
        EXPECT_TRUE(h.process.running);
    }
}

// A play time the runner cannot keep halts the entry as a bad number does, so no entry
// plays for ever.
TEST(PlaylistRunner, APlayTimeOutOfRangeIsRefusedAndTheListGoesOn) {
    // Both ends of the range: zero and below, the first value too large, and larger ones. The form
    // with a dollar sign has to be refused as out of range and not as something that is no
    // integer.
    for (const char* playtime : {"0", "-5", "2147484", "2147483647", "$FFFFFFFF"}) {
        SCOPED_TRACE(playtime);
        Harness h({entry("A", "NO", "1", playtime), entry("B", "NO", "1", "2")});
        h.runner.start();
        EXPECT_EQ(h.runner.state(), RunnerState::Halted);
        EXPECT_EQ(h.recorder.errors,
                  std::vector<std::string>{"not seconds: " + std::string(playtime)});
        // Nothing is armed for a halted entry, so the list does not move on by itself. The next
        // start() goes to entry 2.
        EXPECT_FALSE(h.anyTimerOn());
        EXPECT_EQ(h.process.starts, 0);
        h.runner.start();
        EXPECT_EQ(h.runner.currentEntry(), 2);
        EXPECT_EQ(h.process.starts, 1);
    }
}

TEST(PlaylistRunner, NegativeOrZeroKeyIntervalNeverPresses) {
    for (const char* interval : {"0", "-1"}) {
        Harness h({entry("X", "Escape", interval, "5")});
        h.runner.start();
        // The timer is switched on, but such a field gives an interval of 0, and a timer with
        // interval 0 does not fire.
        EXPECT_TRUE(h.click.enabled());
        h.at(6000);
        EXPECT_TRUE(h.recorder.presses.empty()) << interval;
    }
}

TEST(PlaylistRunner, NothingHappensWithoutEntriesOrEmulator) {
    Harness empty({});
    empty.runner.start();
    EXPECT_EQ(empty.runner.currentEntry(), 0);
    EXPECT_EQ(empty.process.starts, 0);

    Harness noEmulator({entry("X", "NO", "1", "2")});
    // The path is checked before anything else happens, so not even the banner or a timer may show
    // that Run was pressed.
    noEmulator.runner.emulatorPath.clear();
    noEmulator.runner.start();
    EXPECT_EQ(noEmulator.runner.currentEntry(), 0);
    EXPECT_FALSE(noEmulator.anyTimerOn());
    EXPECT_FALSE(noEmulator.runner.banner().visible);
}

TEST(PlaylistRunner, BadProgramIdOrPlaytimeStopsRunWithTheBannerUp) {
    for (const bool badId : {true, false}) {
        SCOPED_TRACE(badId ? "Program-ID" : "Playtime");
        // One field of A is bad in each round of the loop: the id x1 with a good play time, or the
        // play time 2s with a good id.
        Harness h({entry("A", "Escape", "1", badId ? "2" : "2s", badId ? "x1" : "1"), entry("B", "NO", "1", "2")});
        h.runner.start();
        EXPECT_EQ(h.recorder.errors, std::vector<std::string>{badId ? "not an integer: x1"
                                                                     : "not an integer: 2s"});
        EXPECT_EQ(h.runner.currentEntry(), 1);
        EXPECT_TRUE(h.runner.banner().visible);
        EXPECT_EQ(h.runner.banner().caption, "PLAYING:") << "the caption is set only after the play time";
        EXPECT_FALSE(h.anyTimerOn());
        EXPECT_FALSE(h.recorder.playing) << "controls as they were";
        EXPECT_EQ(h.process.starts, 0);

        // A second Run passes over the bad entry. A and B share the image, so the name b in the
        // argument shows which entry it was.
        h.runner.start();
        EXPECT_EQ(h.runner.currentEntry(), 2);
        EXPECT_EQ(h.process.command.argument, "/disks/demo.d64:b");
        EXPECT_EQ(h.process.starts, 1);
    }
}

TEST(PlaylistRunner, BadKeyIntervalPlaysTheTimeWithoutEmulatorAndGoesOn) {
    // The key interval is found bad after the play time and banner have been set up, so these go
    // on while the emulator is not started. That differs from a bad id or play time, which arms
    // nothing.
    Harness h({entry("A", "Escape", "often", "2"), entry("B", "NO", "1", "2")});
    h.runner.start();
    EXPECT_EQ(h.recorder.errors, std::vector<std::string>{"not an integer: often"});
    EXPECT_TRUE(h.demo.enabled());
    EXPECT_TRUE(h.slide.enabled());
    EXPECT_FALSE(h.click.enabled());
    EXPECT_EQ(h.process.starts, 0);
    EXPECT_FALSE(h.recorder.playing);
    EXPECT_EQ(h.runner.banner().caption, "PLAYING: A");
    // Two seconds of play time and five of pause lead to B at 7000 ms without another press of
    // Run.
    h.at(7000);
    EXPECT_EQ(h.runner.currentEntry(), 2);
    EXPECT_EQ(h.process.starts, 1);
    EXPECT_EQ(h.process.command.argument, "/disks/demo.d64:b");
}

TEST(PlaylistRunner, AnEmulatorThatCannotStartIsReportedAndPlaysItsTime) {
    Harness h({entry("A", "Escape", "1", "3")});
    // The runner still reports the start, then the failure with the reason that the process gave,
    // and keeps the entry's time: 3 s and the pause.
    h.process.startable = false;
    h.runner.start();
    h.at(2500);
    // The key timer runs on too, at 1 and 2 s. Those presses carry no pid.
    ASSERT_EQ(h.recorder.presses.size(), 2u);
    EXPECT_EQ(h.recorder.presses[0].pid, std::nullopt) << "no emulator, no fallback window";
    h.at(8000);
    EXPECT_EQ(h.recorder.events, (std::vector<std::string>{"start 1 @0", "failed 1 Argument list too long",
                                                           "end 1 @3000", "done @8000"}));
}

TEST(PlaylistRunner, KeysGoToTheEmulatorsProgramAndTheirOutcomeIsPassedOn) {
    Harness h({entry("A", "Escape", "1", "3")});
    // The folder differs from the usual one to show that the last part of the path alone is passed
    // to the presser.
    h.runner.emulatorPath = "/opt/vice-gtk/bin/x64sc";
    h.recorder.pressResult = {false, "no emulator window found", ""};
    h.runner.start();
    h.at(1000);
    EXPECT_EQ(h.recorder.programName, "x64sc") << "the class its windows carry";
    EXPECT_EQ(h.recorder.results, std::vector<std::string>{"no emulator window found"});
}

TEST(PlaylistRunner, APressThatAnswersLaterIsReportedThenAndNoSecondPressQueuesBehindIt) {
    Harness h({entry("A", "Escape", "1", "10"), entry("B", "Escape", "1", "10")});
    h.recorder.answerLater = true;
    h.recorder.pressResult = {true, "closed dialog \"VICE Error\"", ""};
    h.runner.start();
    h.at(2500);
    EXPECT_EQ(h.recorder.presses.size(), 1u) << "the press due at 2 s is passed over";
    EXPECT_TRUE(h.recorder.results.empty());
    // The answer comes at 2500 ms, between two key times. It frees the presser for the press due
    // at 3000 ms and does not bring the missed one back.
    h.recorder.answer();
    EXPECT_EQ(h.recorder.results, std::vector<std::string>{"closed dialog \"VICE Error\""});
    h.at(3000);
    EXPECT_EQ(h.recorder.presses.size(), 2u) << "the next press on time";
    EXPECT_EQ(h.recorder.cancels, 0);

    // The entry ends while its press is under way: the press is cancelled and the next
    // entry presses its own keys.
    h.runner.next();
    EXPECT_EQ(h.recorder.cancels, 1);
    EXPECT_FALSE(h.recorder.pending) << "dropped by the presser";
    // B was started at 3000 ms, so its first key comes a full interval later, at 4000 ms.
    h.at(4000);
    ASSERT_EQ(h.recorder.presses.size(), 3u);
    EXPECT_EQ(h.recorder.presses.back().at, Time(4000));
    h.runner.stop();
    EXPECT_EQ(h.recorder.cancels, 2);
    // The two cancelled presses never gave a result: the one in the list is still the answer from
    // 2500 ms.
    EXPECT_EQ(h.recorder.results.size(), 1u);

    // Run while A plays goes on to B, whose bad number halts the list: A's press is cancelled.
    Harness halted({entry("A", "Escape", "1", "10"), entry("B", "NO", "1", "10", "x")});
    halted.recorder.answerLater = true;
    halted.runner.start();
    halted.at(1000);
    ASSERT_TRUE(halted.recorder.pending);
    halted.runner.start();
    EXPECT_EQ(halted.runner.state(), RunnerState::Halted);
    EXPECT_EQ(halted.recorder.cancels, 1);

    // A runner that goes while a press is under way cancels it.
    TimerSchedule schedule;
    std::optional<PlaylistRunner> runner;
    // The timers are made before there is a runner, because its constructor needs them. They are
    // tied to the optional, which is filled a few lines below, so the clock must not be advanced
    // before that.
    const RunnerTimers timers = addRunnerTimers(schedule, runner);
    const Playlist list{entry("A", "Escape", "1", "10")};
    FakeProcess process;
    Recorder recorder{schedule};
    recorder.answerLater = true;
    runner.emplace(list, timers, process, recorder, recorder, "/opt/quillmar");
    runner->emulatorPath = "/usr/bin/x64sc";
    runner->start();
    schedule.advanceTo(Time(1000));
    ASSERT_TRUE(recorder.pending);
    // Destroys the runner while process and recorder, declared after it, still exist, so that its
    // cancel reaches a live recorder.
    runner.reset();
    EXPECT_EQ(recorder.cancels, 1);
}

TEST(PlaylistRunner, EmulatorOptionsComeBeforeTheAutostartArgument) {
    Harness h({entry("A", "NO", "1", "3")});
    // Two spaces count as one gap, and the quotes keep the folder with a space in one word.
    h.runner.emulatorOptions = "-sounddev dummy  +warp -config '/my dir/vicerc'";
    h.runner.start();
    EXPECT_EQ(h.process.command.options,
              (std::vector<std::string>{"-sounddev", "dummy", "+warp", "-config", "/my dir/vicerc"}));
    EXPECT_EQ(emulatorArguments("/usr/bin/x64sc", h.process.command),
              (std::vector<std::string>{"/usr/bin/x64sc", "-sounddev", "dummy", "+warp", "-config", "/my dir/vicerc",
                                        "/disks/demo.d64:a"}));
}

TEST(PlaylistRunner, RunDuringThePauseStartsTheNextEntryOnce) {
    // A ends at 2000 ms and its pause would last until 7000 ms. Run at 3000 ms starts B there, so
    // B plays to 13000 ms and C follows at 18000 ms.
    Harness h({entry("A", "NO", "1", "2"), entry("B", "NO", "1", "10"), entry("C", "NO", "1", "2")});
    h.runner.start();
    h.at(3000);  // in the pause after A
    h.runner.start();
    EXPECT_EQ(h.runner.currentEntry(), 2);
    EXPECT_FALSE(h.wait.enabled());
    // If Run had left the pause timer on, it would have fired at 7000 ms and moved the list on to
    // C.
    h.at(8000);  // when the pause would have ended
    EXPECT_EQ(h.runner.currentEntry(), 2) << "B is still playing";
    h.at(13000);
    EXPECT_EQ(h.runner.currentEntry(), 2);
    EXPECT_FALSE(h.process.running);
    h.at(18000);
    EXPECT_EQ(h.runner.currentEntry(), 3);
    EXPECT_EQ(h.process.command.argument, "/disks/demo.d64:c");
}

TEST(PlaylistRunner, ReachingTheEndAfterABadNumberClearsEverything) {
    Harness h({entry("A", "Escape", "soon", "2")});
    h.runner.start();  // bad key interval: play time and banner run
    // A is the last entry and repeat is off, so this Run finds no entry to go to. The play time
    // and banner timers from the first Run have to be stopped as well.
    h.runner.start();  // the buttons stayed on: past the end at once
    EXPECT_EQ(h.runner.currentEntry(), 0);
    EXPECT_FALSE(h.anyTimerOn());
    EXPECT_FALSE(h.runner.banner().visible);
}

// The entries started, by number, in the order they started.
std::vector<int> startedEntries(const Recorder& r) {
    std::vector<int> numbers;
    for (const std::string& e : r.events) {
        // Six characters are cut off, the word start and its space. stoi then reads the digits and
        // stops at the space before the time, so "start 12 @500" gives 12.
        if (e.starts_with("start ")) numbers.push_back(std::stoi(e.substr(6)));
    }
    return numbers;
}

TEST(PlaylistRunner, NextEndsTheEntryAtOnceAndGoesOnWithoutThePause) {
    // The second entry would not end for weeks.
    Harness h({entry("A", "Escape", "1", "10"), entry("B", "Escape", "1", "2147483"), entry("C", "NO", "1", "2")});
    h.runner.next();
    EXPECT_EQ(h.process.starts, 0) << "idle: nothing to skip";
    h.runner.start();
    h.at(1500);
    // A is cut after 1500 ms, and B starts at that same time. The skipped event stands before the
    // new start.
    h.runner.next();
    EXPECT_EQ(h.runner.currentEntry(), 2);
    EXPECT_EQ(h.process.stops, 1);
    EXPECT_TRUE(h.process.running) << "the next emulator runs at once";
    EXPECT_EQ(h.process.command.argument, "/disks/demo.d64:b");
    EXPECT_TRUE(h.recorder.playing);
    EXPECT_FALSE(h.wait.enabled());
    h.at(60000);
    EXPECT_EQ(h.runner.currentEntry(), 2) << "the long play time plays on";
    h.runner.next();
    EXPECT_EQ(h.runner.currentEntry(), 3);
    h.at(62000);  // C ends: the pause
    // C has already ended, so there is no skipped event for it; the list is done at once and not
    // at 67000 ms.
    h.runner.next();  // in the pause: the end of the list at once
    EXPECT_EQ(h.runner.state(), RunnerState::Idle);
    EXPECT_FALSE(h.anyTimerOn());
    EXPECT_EQ(h.recorder.events,
              (std::vector<std::string>{"start 1 @0", "skipped 1 @1500", "start 2 @1500", "skipped 2 @60000",
                                        "start 3 @60000", "end 3 @62000", "done @62000"}));
    EXPECT_EQ(h.recorder.presses.size(), 1u + 58u) << "A's key at 1 s, B's every second from 2.5 s to 59.5 s";
}

TEST(PlaylistRunner, NextAfterABadNumberGoesOnWithTheNextEntry) {
    Harness h({entry("A", "NO", "1", "2", "x"), entry("B", "NO", "1", "2")});
    h.runner.start();
    ASSERT_EQ(h.runner.state(), RunnerState::Halted);
    // A was never started, so no skipped event is sent and no emulator has to be stopped.
    h.runner.next();
    EXPECT_EQ(h.runner.currentEntry(), 2);
    EXPECT_EQ(h.recorder.events, (std::vector<std::string>{"bad number 1", "start 2 @0"})) << "nothing was cut";
}

TEST(PlaylistRunner, StopEndsTheEmulatorAndTheList) {
    struct Case {
        long long at;        // when STOP is pressed
        int stoppedEntry;    // the entry it ended, 0 in the pause
        int stops;           // emulator stops in all
    };
    // At 1000 ms A plays. At 3000 ms A has ended and nothing plays, so the entry is 0. At 8000 ms
    // B has been playing since 7000 ms, and the emulator is stopped for the second time.
    for (const Case c : {Case{1000, 1, 1}, Case{3000, 0, 1}, Case{8000, 2, 2}}) {
        SCOPED_TRACE(c.at);
        Harness h({entry("A", "Escape", "1", "2"), entry("B", "Escape", "1", "10"), entry("C", "NO", "1", "2")});
        h.runner.start();
        h.at(c.at);
        h.runner.stop();
        EXPECT_EQ(h.runner.state(), RunnerState::Idle);
        EXPECT_EQ(h.runner.currentEntry(), 0);
        EXPECT_FALSE(h.anyTimerOn());
        EXPECT_FALSE(h.process.running);
        EXPECT_EQ(h.process.stops, c.stops);
        EXPECT_FALSE(h.recorder.playing) << "controls unlocked";
        EXPECT_FALSE(h.runner.banner().visible);
        EXPECT_EQ(h.recorder.events.back(), "stopped " + std::to_string(c.stoppedEntry) + " @" + std::to_string(c.at));
        h.at(60000);
        // Each start so far was followed by one stop, so the same number serves for both. A timer
        // left on would start another entry by 60000 ms.
        EXPECT_EQ(h.process.starts, c.stops) << "nothing more starts";
        // A second STOP sends no event: the last one has to be the same as before, with the same
        // time.
        h.runner.stop();
        EXPECT_EQ(h.recorder.events.back(), "stopped " + std::to_string(c.stoppedEntry) + " @" + std::to_string(c.at))
            << "idle: nothing to stop";
        h.runner.start();
        EXPECT_EQ(h.runner.currentEntry(), 1) << "Run begins the list again";
    }
}

TEST(PlaylistRunner, StartFromAnEntryPlaysOnFromThere) {
    Harness h({entry("A", "NO", "1", "2"), entry("B", "NO", "1", "2"), entry("C", "NO", "1", "2")});
    // Entries are counted from 1, so with three entries both 0 and 4 lie just outside and are
    // passed over without an error.
    h.runner.startFrom(0);
    h.runner.startFrom(4);
    EXPECT_EQ(h.runner.state(), RunnerState::Idle) << "out of range";
    h.runner.startFrom(2);
    h.at(1000);
    // B is cut at 1000 ms and C starts without a pause, ends at 3000 ms, and the list is done at
    // 8000 ms.
    h.runner.startFrom(3);  // double-clicked while B plays
    EXPECT_EQ(h.process.stops, 1);
    h.at(30000);
    EXPECT_EQ(h.recorder.events, (std::vector<std::string>{"start 2 @0", "skipped 2 @1000", "start 3 @1000",
                                                           "end 3 @3000", "done @8000"}));
}

TEST(PlaylistRunner, PreviousGoesBackToTheEntryBefore) {
    // B cannot end by itself here, so leaving it is due to the button. C and A are short so that a
    // pause is reached as well.
    Harness h({entry("A", "NO", "1", "2"), entry("B", "NO", "1", "2147483"), entry("C", "NO", "1", "2")});
    h.runner.previous();
    EXPECT_EQ(h.process.starts, 0) << "idle: nothing";
    h.runner.startFrom(3);
    h.at(1000);
    h.runner.previous();  // while C plays: B
    EXPECT_EQ(h.runner.currentEntry(), 2);
    EXPECT_EQ(h.process.command.argument, "/disks/demo.d64:b");
    // These calls all come at 1000 ms. Going back from B reaches A, and going back from A starts A
    // again, with a skipped event for each one left.
    h.runner.previous();  // A
    h.runner.previous();  // the first again
    EXPECT_EQ(h.runner.currentEntry(), 1);
    h.at(4000);           // A ends at 3 s: the pause
    h.runner.previous();  // in the pause: the one before A is none, A again
    EXPECT_EQ(h.runner.currentEntry(), 1);
    EXPECT_FALSE(h.wait.enabled()) << "the pause is over";
    EXPECT_EQ(h.recorder.events,
              (std::vector<std::string>{"start 3 @0", "skipped 3 @1000", "start 2 @1000", "skipped 2 @1000",
                                        "start 1 @1000", "skipped 1 @1000", "start 1 @1000", "end 1 @3000",
                                        "start 1 @4000"}));

    // Shuffled, it goes back in the round's own order.
    Harness s({entry("A", "NO", "1", "2147483"), entry("B", "NO", "1", "2147483"), entry("C", "NO", "1", "2147483")});
    s.runner.shuffle = true;
    s.runner.start();
    const int first = s.runner.currentEntry();
    s.runner.next();
    // The order is random here, so the test compares with the entry seen first and names no
    // number.
    ASSERT_NE(s.runner.currentEntry(), first);
    s.runner.previous();
    EXPECT_EQ(s.runner.currentEntry(), first);
}

TEST(PlaylistRunner, PlayOnePlaysAProgramOutsideTheListAndLeavesTheListAlone) {
    Harness h({entry("A", "NO", "1", "2"), entry("B", "NO", "1", "2")});
    h.runner.repeat = true;
    h.runner.start();
    h.at(500);
    // The interval of 1 s and the time of 3 s belong to this entry. Started at 500 ms, it presses
    // at 1500 ms and ends at 3500 ms.
    PlaylistEntry one{"/disks/other.d64", "SOLO", "7", "Escape", "1", "3"};
    h.runner.playOne(one);  // while A plays
    EXPECT_TRUE(h.runner.playingOne());
    // While the one program plays, the runner's own view of its entries holds just that one, so
    // position 1 means SOLO and not A.
    EXPECT_EQ(h.runner.entryCount(), 1);
    EXPECT_EQ(h.runner.entries().front(), one);
    EXPECT_EQ(h.process.command.argument, "/disks/other.d64:solo");
    EXPECT_EQ(h.playlist.size(), 2u) << "the list is not touched";
    h.at(2000);
    ASSERT_FALSE(h.recorder.presses.empty());
    EXPECT_EQ(h.recorder.presses.back().keys, "[Escape]") << "its own key, read from its own entry";
    // Repeat is still on from above and must not apply here.
    h.at(20000);  // played 3 s, the pause, then idle: one program is no list to repeat
    EXPECT_EQ(h.runner.state(), RunnerState::Idle);
    EXPECT_FALSE(h.runner.playingOne());
    EXPECT_EQ(h.recorder.events, (std::vector<std::string>{"start 1 @0", "skipped 1 @500", "start 1 @500",
                                                           "end 1 @3500", "done @8500"}));
    h.runner.start();
    EXPECT_EQ(h.process.command.argument, "/disks/demo.d64:a") << "Run plays the list again";

    // Run while the one program plays goes to the list; without an emulator nothing plays.
    h.runner.playOne(one);
    // Run leaves the single program and begins the list with A. It does not go on to an entry
    // after SOLO, as SOLO has no place in the list.
    h.runner.start();
    EXPECT_FALSE(h.runner.playingOne());
    EXPECT_EQ(h.process.command.argument, "/disks/demo.d64:a");
    Harness none({});
    none.runner.emulatorPath.clear();
    none.runner.playOne(one);
    EXPECT_EQ(none.process.starts, 0);
    none.runner.emulatorPath = "/usr/bin/x64sc";
    none.runner.playOne(one);
    EXPECT_EQ(none.process.starts, 1) << "an empty list does not stop it";
}

TEST(PlaylistRunner, RepeatStartsOverAfterTheLastEntry) {
    Harness h({entry("A", "NO", "1", "2"), entry("B", "NO", "1", "2"), entry("C", "NO", "1", "2")});
    h.runner.repeat = true;
    // Starting at the last entry makes the first round one entry long, so the change of round
    // comes already at 7000 ms.
    h.runner.startFrom(3);
    EXPECT_EQ(h.runner.round(), 1);
    h.at(7000);
    EXPECT_EQ(h.runner.currentEntry(), 1) << "after the last entry, the first";
    EXPECT_EQ(h.runner.round(), 2);
    // An entry takes 7 s, 2 of play and 5 of pause. At 49 s the eighth start has just come: 3,
    // then twice 1 2 3, then 1, which opens round 4.
    h.at(7 * 7000);
    EXPECT_EQ(startedEntries(h.recorder), (std::vector<int>{3, 1, 2, 3, 1, 2, 3, 1}));
    EXPECT_EQ(h.runner.round(), 4);
    EXPECT_EQ(std::count(h.recorder.events.begin(), h.recorder.events.end(), "round 3"), 1);
    // Switched off in round 4, which began at 49 s. Its three entries still play, the last from 63
    // to 65 s, and the pause ends at 70 s.
    h.runner.repeat = false;  // the round plays to its end
    h.at(100000);
    EXPECT_EQ(h.recorder.events.back(), "done @70000");
}

TEST(PlaylistRunner, ShufflePlaysEachEntryOncePerRound) {
    constexpr int kEntries = 6;
    constexpr int kRounds = 4;
    // Collects the orders of all rounds and generators, 12 in all; the same order twice is stored
    // once.
    std::set<std::vector<int>> orders;
    for (const std::uint32_t start : {1u, 2u, 3u}) {
        SCOPED_TRACE(start);
        Playlist list;
        for (int i = 0; i < kEntries; ++i) list.push_back(entry(std::string(1, char('A' + i)), "NO", "1", "1"));
        Harness h(list);
        // A fixed start value makes the orders the same on each run of the test. The lambda is
        // mutable because the generator changes its state with every number.
        h.runner.random = [engine = std::mt19937(start)]() mutable { return static_cast<std::uint32_t>(engine()); };
        h.runner.shuffle = true;
        h.runner.repeat = true;
        h.runner.start();
        // One entry takes 6 s, so four rounds of six take 144000 ms. One millisecond less stops
        // just before the fifth round would start.
        h.at(kRounds * kEntries * 6000 - 1);
        const std::vector<int> started = startedEntries(h.recorder);
        ASSERT_EQ(started.size(), std::size_t(kRounds * kEntries));
        for (int r = 0; r < kRounds; ++r) {
            std::vector<int> round(started.begin() + r * kEntries, started.begin() + (r + 1) * kEntries);
            // The order is kept before sorting. The sorted copy then shows that no entry is
            // missing or doubled.
            orders.insert(round);
            std::sort(round.begin(), round.end());
            EXPECT_EQ(round, (std::vector<int>{1, 2, 3, 4, 5, 6})) << "round " << r + 1;
            // Compares the first entry of a round with the last of the round before, the one place
            // where a shuffle within rounds could repeat an entry.
            if (r > 0) {
                EXPECT_NE(started[r * kEntries], started[r * kEntries - 1]) << "no entry twice in a row";
            }
        }
    }
    EXPECT_GT(orders.size(), 6u) << "the orders differ from round to round and from one generator start to another";
}

TEST(PlaylistRunner, ShuffleFromAnEntryBeginsWithItAndPassesOverRemovedEntries) {
    Harness h({entry("A", "NO", "1", "1"), entry("B", "NO", "1", "1"), entry("C", "NO", "1", "1"),
               entry("D", "NO", "1", "1")});
    // Gives 0, 7, 14 and so on, so the test does not depend on a random start value.
    h.runner.random = [n = 0u]() mutable { return n++ * 7u; };
    h.runner.shuffle = true;
    h.runner.startFrom(3);
    EXPECT_EQ(h.runner.currentEntry(), 3);
    // The round was dealt with four entries and still holds number 4. When its turn comes the list
    // has three, so it has to be passed over and not read past the end.
    h.playlist.pop_back();  // D removed while C plays
    h.at(60000);
    std::vector<int> started = startedEntries(h.recorder);
    // Sorted because the order after C is not what is checked: A and B each have to come once, and
    // 4 not at all.
    std::sort(started.begin(), started.end());
    EXPECT_EQ(started, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(h.runner.state(), RunnerState::Idle);
}

// With repeat, every round plays in another order than the one before it, also when the
// generator deals the same order again or there are only two entries.
TEST(PlaylistRunner, ShuffleWithRepeatGivesEachRoundANewOrder) {
    const struct {
        int entries;
        std::function<std::uint32_t()> random;
    } cases[] = {
        {2, [engine = std::mt19937(7)]() mutable { return static_cast<std::uint32_t>(engine()); }},
        {3, [] { return 0u; }},  // deals the same order every time
        {5, [engine = std::mt19937(11)]() mutable { return static_cast<std::uint32_t>(engine()); }},
    };
    constexpr int kRounds = 8;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        Playlist list;
        for (int i = 0; i < c.entries; ++i) list.push_back(entry(std::string(1, char('A' + i)), "NO", "1", "1"));
        Harness h(list);
        h.runner.random = c.random;
        h.runner.shuffle = true;
        h.runner.repeat = true;
        h.runner.start();
        // As above, the clock stops one millisecond before the round after the last one, with 6 s
        // for each entry.
        h.at(kRounds * c.entries * 6000 - 1);
        const std::vector<int> started = startedEntries(h.recorder);
        ASSERT_EQ(started.size(), std::size_t(kRounds * c.entries));
        for (int r = 1; r < kRounds; ++r) {
            const auto begin = started.begin() + r * c.entries;
            const std::vector<int> before(begin - c.entries, begin), now(begin, begin + c.entries);
            EXPECT_NE(now, before) << "round " << r + 1;
            // Two entries have two orders, so A B has to be followed by B A, and B then plays
            // twice in a row. With three or more this can be avoided and is checked.
            if (c.entries > 2) {
                EXPECT_NE(now.front(), before.back()) << "round " << r + 1;
            }
        }
    }
}

// The host's image preparer: by default every image plays as it is; `refuse` names an
// image that cannot be read; with `later` the answer waits until answer() is called.
struct FakePreparer : ImagePreparer {
    // The first image decides on success or failure. An answer returned here counts at once;
    // nullopt tells the runner to wait for imagePrepared with the same ticket.
    std::optional<PreparedImage> prepare(std::uint64_t ticket, const std::vector<std::string>& images) override {
        const std::string& image = images.front();
        asked.push_back(image);
        tickets.push_back(ticket);
        std::vector<std::string> ready{image.ends_with("//IN.d64") ? "/cache/IN.d64" : image};
        // Further disks get a changed name, so a test could see whether the prepared path or the
        // stored one is used.
        for (std::size_t i = 1; i < images.size(); ++i) ready.push_back(images[i] + ".ready");
        PreparedImage answer = image == refuse
                                   ? PreparedImage(fileFailure(FailureKind::missing, image, "No such file or directory"))
                                   : PreparedImage(std::move(ready));
        if (later) {
            // The answer is already made and only held back. The test hands it in with its ticket,
            // in the order it likes.
            pending.push_back(std::move(answer));
            return std::nullopt;
        }
        return answer;
    }
    std::string refuse;
    bool later = false;
    // One item is added here and to tickets for each request. With later set from the start,
    // pending grows along with them, so one index fits all three.
    std::vector<std::string> asked;
    std::vector<std::uint64_t> tickets;
    std::vector<PreparedImage> pending;
};

TEST(PlaylistRunner, AnImageThatCannotBePlayedIsSkippedAndTheListGoesOnAfterThePause) {
    Harness h({entry("A", "NO", "1", "2"), entry("B", "Escape", "1", "2"), entry("C", "NO", "1", "2")});
    h.playlist[1].d64 = "/disks/gone.d64";
    // The relative path has to reach the preparer with the program's folder put before it.
    h.playlist[2].d64 = "games/party.zip//IN.d64";  // relative: from the program's folder
    FakePreparer images;
    images.refuse = "/disks/gone.d64";
    h.runner.setImagePreparer(&images);
    h.runner.start();
    h.at(2000);
    // A started at 0 and ended at 2000 ms, so the pause leads to B at 7000 ms. B fails at once,
    // and a new pause puts C at 12000 ms.
    h.at(7000);  // B's turn: skipped at once, no emulator, no banner, no keys
    EXPECT_EQ(h.runner.state(), RunnerState::Pause);
    EXPECT_FALSE(h.runner.banner().visible);
    EXPECT_FALSE(h.recorder.playing);
    h.at(30000);
    EXPECT_EQ(images.asked, (std::vector<std::string>{"/disks/demo.d64", "/disks/gone.d64",
                                                      "/opt/quillmar/games/party.zip//IN.d64"}));
    EXPECT_EQ(h.recorder.events,
              (std::vector<std::string>{"start 1 @0", "end 1 @2000",
                                        "unplayable 2 /disks/gone.d64: No such file or directory @7000",
                                        "start 3 @12000", "end 3 @14000", "done @19000"}));
    // Two starts for three entries: B's image is refused before the process is touched.
    EXPECT_EQ(h.process.starts, 2);
    EXPECT_TRUE(h.recorder.presses.empty());
    EXPECT_EQ(h.process.command.argument, "/cache/IN.d64:c") << "the unpacked image plays";
    EXPECT_EQ(h.playlist[2].d64, "games/party.zip//IN.d64") << "the entry keeps what it names";
}

TEST(PlaylistRunner, AnImagePreparedLaterStartsWhenItIsReadyUnlessTheEntryWasLeft) {
    Harness h({entry("A", "NO", "1", "2"), entry("B", "NO", "1", "2"), entry("C", "NO", "1", "2")});
    FakePreparer images;
    images.later = true;
    h.runner.setImagePreparer(&images);
    h.runner.start();
    EXPECT_EQ(h.runner.state(), RunnerState::Preparing);
    EXPECT_EQ(h.process.starts, 0);
    // No time runs while an image is being prepared, so a slow one does not shorten the entry's
    // play time.
    EXPECT_FALSE(h.anyTimerOn());
    h.runner.start();  // Run again while it is prepared: nothing more
    ASSERT_EQ(images.asked.size(), 1u);
    h.runner.imagePrepared(images.tickets[0], images.pending[0]);
    EXPECT_EQ(h.runner.state(), RunnerState::Playing);
    EXPECT_EQ(h.process.starts, 1);

    h.runner.next();  // B is prepared; NEXT leaves it for C
    // B was left while being prepared, which did not start a process. A third request goes out for
    // C although B's is still open.
    h.runner.next();
    ASSERT_EQ(images.asked.size(), 3u);
    // The ticket tells the answers apart. Without it B's image would be taken for the entry now
    // waiting, which is C.
    h.runner.imagePrepared(images.tickets[1], images.pending[1]);  // B's answer comes too late
    EXPECT_EQ(h.process.starts, 1);
    h.runner.imagePrepared(images.tickets[2], images.pending[2]);
    EXPECT_EQ(h.runner.currentEntry(), 3);
    EXPECT_EQ(h.process.starts, 2);

    h.runner.stop();
    h.runner.startFrom(1);
    h.runner.stop();  // while A is prepared
    EXPECT_EQ(h.runner.state(), RunnerState::Idle);
    // After STOP no ticket is waited for, so the last answer has to leave the runner idle and the
    // number of starts at 2.
    h.runner.imagePrepared(images.tickets.back(), images.pending.back());
    EXPECT_EQ(h.runner.state(), RunnerState::Idle) << "an answer after STOP starts nothing";
    EXPECT_EQ(h.process.starts, 2);
}

TEST(PlaylistRunner, RepeatWithEveryEntryFailingStopsAfterOneRound) {
    // Each way an entry can fail: the emulator does not start, a bad number stops Run, a bad
    // key interval plays the time without the emulator.
    for (const int way : {0, 1, 2}) {
        SCOPED_TRACE(way);
        // Way 1 spoils the id and way 2 the key interval; way 0 keeps both good and makes the
        // process refuse to start.
        const std::string id = way == 1 ? "x" : "1";
        const std::string interval = way == 2 ? "often" : "1";
        Harness h({entry("A", "Escape", interval, "1", id), entry("B", "Escape", interval, "1", id)});
        h.process.startable = way != 0;
        h.runner.repeat = true;
        // Starting at entry 2 shows that the short first round is not enough to give up: the
        // runner has to try a second round, with both entries, before it stops.
        h.runner.startFrom(2);  // the first round is entry 2 alone: too short to tell
        // As quillmar-tool does: Run again whenever nothing runs.
        for (int guard = 0; guard < 100 && h.runner.state() != RunnerState::Idle; ++guard) {
            // A bad id leaves the runner halted with no timer on, and the list would stand still
            // without this call. In the other two ways the play time moves it on.
            if (!h.anyTimerOn()) h.runner.start();
            // Steps of 500 ms, at most 100 of them, so a runner that never stopped would fail the
            // test after 50 s of virtual time and not hang it.
            h.schedule.advanceBy(Time(500));
        }
        EXPECT_EQ(h.runner.state(), RunnerState::Idle);
        // The reason is reported just before the list is done, which makes it the last event but
        // one.
        EXPECT_EQ(h.recorder.events.end()[-2], "repeat stopped after 2");
        EXPECT_EQ(h.recorder.events.back().substr(0, 4), "done");
    }
}

TEST(PlaylistRunner, RepeatGoesOnWhileSomeEntryStarts) {
    // A halts in each round because of its id, but B starts. One entry that works is enough to
    // keep repeating.
    Harness h({entry("A", "NO", "1", "1", "x"), entry("B", "NO", "1", "1")});
    h.runner.repeat = true;
    h.runner.start();
    for (int guard = 0; guard < 100; ++guard) {
        if (!h.anyTimerOn()) h.runner.start();
        h.schedule.advanceBy(Time(500));
    }
    EXPECT_NE(h.runner.state(), RunnerState::Idle);
    // B plays 1 s and pauses 5 s, and A takes no time of its own, so the 50 s of the loop allow
    // for eight rounds or more.
    EXPECT_GE(h.runner.round(), 8) << "one round every 6 s";
}

TEST(PlaylistRunner, SecondsLeftOfThePlayingEntry) {
    Harness h({entry("A", "NO", "1", "42"), entry("B", "NO", "1", "0")});
    EXPECT_EQ(h.runner.secondsLeft(), std::nullopt);
    h.runner.start();
    EXPECT_EQ(h.runner.secondsLeft(), 42u);
    h.at(1);
    // One millisecond in, 41999 ms are left, which still reads as 42. At 41000 ms exactly 1000 ms
    // are left, so the count is 1 and not 0 while the entry plays.
    EXPECT_EQ(h.runner.secondsLeft(), 42u) << "rounded up";
    h.at(41000);
    EXPECT_EQ(h.runner.secondsLeft(), 1u);
    h.at(43000);
    EXPECT_EQ(h.runner.secondsLeft(), std::nullopt) << "in the pause";
    EXPECT_EQ(h.runner.entryCount(), 2);
    // Goes to B, whose play time of 0 halts the runner. It is the current entry then, but no time
    // runs for it.
    h.runner.next();
    EXPECT_EQ(h.runner.secondsLeft(), std::nullopt) << "a refused play time";
}

TEST(PlaylistRunner, NowPlayingText) {
    Harness h({entry("ONE", "NO", "1", "42"), entry("[TWO] 2", "NO", "1", "3700"), entry("ENDLESS", "NO", "1", "0")});
    EXPECT_EQ(nowPlayingText(h.runner, h.playlist), "");
    h.runner.start();
    EXPECT_EQ(nowPlayingText(h.runner, h.playlist), "PLAYING 1/3: ONE 0:42");
    // 9500 ms are left, rounded up to 10 s.
    h.at(32500);
    EXPECT_EQ(nowPlayingText(h.runner, h.playlist), "PLAYING 1/3: ONE 0:10");
    h.at(43000);
    EXPECT_EQ(nowPlayingText(h.runner, h.playlist), "") << "in the pause";
    h.runner.next();
    // Minutes are not turned into hours: 3700 s is 61 minutes and 40 seconds. The name is shown as
    // stored, with its brackets.
    EXPECT_EQ(nowPlayingText(h.runner, h.playlist), "PLAYING 2/3: [TWO] 2 61:40");
    h.runner.next();
    EXPECT_EQ(nowPlayingText(h.runner, h.playlist), "") << "a refused play time plays nothing";
}

// One stored path and name with the argument and folder expected for them; the program's folder is
// the same in all cases.
struct CommandCase {
    const char* d64;
    const char* name;
    const char* argument;
    const char* directory;
};

// A relative image is put behind the program's folder. In the name, ASCII capitals become small,
// and brackets and the colon become question marks, while bytes above 127 stay as they are.
TEST(EmulatorCommand, PathsAndNames) {
    const CommandCase cases[] = {
        {"/home/Ann/Demos/Mix.d64", "HELLO", "/home/Ann/Demos/Mix.d64:hello", "/home/Ann/Demos/"},
        {"Demos/Mix.d64", "[GAME]", "/opt/quillmar/Demos/Mix.d64:?game?", "/opt/quillmar/Demos/"},
        {"x.d64", "PART:2", "/opt/quillmar/x.d64:part?2", "/opt/quillmar/"},
        {"/a b/\"q\".d64", "\xC1\xA0Z", "/a b/\"q\".d64:\xC1\xA0z", "/a b/"},
        // A backslash is a character of a name like any other.
        {"Demos\\X.D64", "Intro", "/opt/quillmar/Demos\\X.D64:intro", "/opt/quillmar/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d64);
        const PlaylistEntry e{c.d64, c.name, "1", "NO", "1", "1"};
        const EmulatorCommand cmd = buildEmulatorCommand(e, "/opt/quillmar");
        EXPECT_EQ(cmd.argument, c.argument);
        EXPECT_EQ(cmd.directory, c.directory);
        // Without options the arguments are the program and one single argument. Spaces and quotes
        // in the path need no escaping, because each argument is an item of its own.
        EXPECT_EQ(emulatorArguments("x64sc", cmd), (std::vector<std::string>{"x64sc", c.argument}));
    }
}

TEST(EmulatorCommand, AutostartArgumentFollowsTheImageKind) {
    // The extension decides on the form, in either case of letters: the path alone for program
    // files, a cut name for tapes, a name with wildcards for the rest. An empty tape name drops
    // the colon too, while a disk keeps it.
    const std::pair<PlaylistEntry, const char*> cases[] = {
        // Program files: the path alone, whatever the name.
        {{"/c/Game.prg", "GAME", "1", "NO", "1", "1"}, "/c/Game.prg"},
        {{"/c/GAME.PRG", "[X]:Y", "1", "NO", "1", "1"}, "/c/GAME.PRG"},
        {{"/c/game.p00", "GAME", "1", "NO", "1", "1"}, "/c/game.p00"},
        {{"/c/game.P17", "GAME", "1", "NO", "1", "1"}, "/c/game.P17"},
        // Tapes: lower case, cut before the first character the search does not find.
        {{"/c/Two.t64", "SECOND", "2", "NO", "1", "1"}, "/c/Two.t64:second"},
        {{"/c/two.T64", "A-B.C 1!#$%&'()+,;<=>/@", "2", "NO", "1", "1"}, "/c/two.T64:a-b.c 1!#$%&'()+,;<=>/@"},
        {{"/c/two.t64", "[GAME]^_\\@", "2", "NO", "1", "1"}, "/c/two.t64:[game]^_\\@"},
        {{"/c/two.t64", "AB`C{D", "2", "NO", "1", "1"}, "/c/two.t64:ab"},
        {{"/c/two.t64", "TAB\tX", "2", "NO", "1", "1"}, "/c/two.t64:tab"},
        {{"/c/two.t64", "PART:2", "2", "NO", "1", "1"}, "/c/two.t64:part"},
        {{"/c/two.t64", "WHO?", "2", "NO", "1", "1"}, "/c/two.t64:who"},
        {{"/c/two.t64", "DEMO*", "2", "NO", "1", "1"}, "/c/two.t64:demo"},
        {{"/c/two.t64", "NEW\xC1GE", "2", "NO", "1", "1"}, "/c/two.t64:new"},   // a shifted letter
        {{"/c/two.t64", "Q\"UOTE", "2", "NO", "1", "1"}, "/c/two.t64:q"},
        {{"/c/two.t64", "", "1", "NO", "1", "1"}, "/c/two.t64"},
        {{"/c/two.t64", "*", "1", "NO", "1", "1"}, "/c/two.t64"},
        // Disks, and names of no known kind, as they always were.
        {{"/c/x.d81", "DEMO*", "1", "NO", "1", "1"}, "/c/x.d81:demo*"},
        {{"/c/x.d64", "", "1", "NO", "1", "1"}, "/c/x.d64:"},
        {{"/c/x.d64.gz", "[A]", "1", "NO", "1", "1"}, "/c/x.d64.gz:?a?"},
        {{"/c/x.g64", "A", "1", "NO", "1", "1"}, "/c/x.g64:a"},
        {{"/c/prg", "A", "1", "NO", "1", "1"}, "/c/prg:a"},
    };
    for (const auto& [e, argument] : cases) {
        SCOPED_TRACE(e.d64 + " " + e.programName);
        const EmulatorCommand cmd = buildEmulatorCommand(e, "/opt/quillmar");
        EXPECT_EQ(cmd.argument, argument);
        // The folder does not depend on the kind of image, so one value fits all cases.
        EXPECT_EQ(cmd.directory, "/c/");
    }
}

// The shown command keeps the form it has always had: each item quoted, a quote and the
// backslashes before it escaped.
TEST(EmulatorCommand, TextQuotesEachItem) {
    const std::pair<const char*, const char*> cases[] = {
        {"/d/x.d64:a", R"("/d/x.d64:a")"},
        {"a b", R"("a b")"},
        {R"(say "hi")", R"("say \"hi\"")"},
        {R"(dir\)", R"("dir\\")"},
        {R"(a\"b)", R"("a\\\"b")"},
        {R"(a\b)", R"("a\b")"},
        {"", R"("")"},
    };
    for (const auto& [in, out] : cases) {
        EmulatorCommand command;
        command.argument = in;
        command.options = {"-warp"};
        // The program's path, the option and the argument are each quoted, also where there is no
        // space in them, and stand in the order in which they are passed.
        EXPECT_EQ(commandText("/my vice/x64sc", command), std::string(R"("/my vice/x64sc" "-warp" )") + out) << in;
    }
}

TEST(EmulatorCommand, OptionsSplitLikeShellWordsWithoutAShell) {
    using Words = std::vector<std::string>;
    // Quotes and backslashes are taken off as a shell would, but the signs for variables, commands
    // and file patterns stay plain text. Quoted parts that touch form one word, so x''y""z is xyz.
    const std::pair<std::string, Words> cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"-sounddev dummy", {"-sounddev", "dummy"}},
        {"  -fullscreen\t+warp  ", {"-fullscreen", "+warp"}},
        {"-config '/my dir/vicerc'", {"-config", "/my dir/vicerc"}},
        {"-keybuf \"RUN\\\"X\\\\\"", {"-keybuf", "RUN\"X\\"}},   // in "...", \" and \\ escape
        {"\"a\\b\"", {"a\\b"}},                                 // other backslashes stay
        {"a\\ b c", {"a b", "c"}},                                // outside quotes one character
        {"''", {""}},                                            // an empty word in quotes is a word
        {"x''y\"\"z", {"xyz"}},
        {"'$HOME' `id` $(id) *.d64 ~ ;rm", {"$HOME", "`id`", "$(id)", "*.d64", "~", ";rm"}},  // nothing expands
        {"-a 'open", {"-a", "open"}},                            // a quote left open runs to the end
        {"-a \"open too", {"-a", "open too"}},
    };
    for (const auto& [text, words] : cases) EXPECT_EQ(splitEmulatorOptions(text), words) << text;
}

TEST(EmulatorCommand, KeysForKeyFields) {
    // Two names are mapped to other keys, and NO and the empty field give nothing. Other text is
    // put in brackets as it is, unless it contains brackets or braces itself: those could end the
    // key name early, so the result is empty.
    const std::pair<const char*, const char*> cases[] = {
        {"NO", ""},
        {"", ""},
        {"Escape", "[Escape]"},
        {"Return", "[Return]"},
        {"Control", "[Control]"},
        {"Fire Joy 1", "[Space]"},
        {"Fire Joy 2", "[NumPad0]"},
        {"F1", "[F1]"},
        {"no", "[no]"},               // exact: a named key lookup that finds nothing
        {"Escape]hello[", ""},        // would type "hello" as keys
        {"{^c}", ""},
    };
    for (const auto& [field, keys] : cases) EXPECT_EQ(keysForKeyField(field), keys) << field;
}

TEST(EmulatorCommand, SecondsToInterval) {
    EXPECT_EQ(secondsToInterval(-1), 0u);
    // The smallest 32-bit number would overflow if it were multiplied by 1000 before the check for
    // negative values.
    EXPECT_EQ(secondsToInterval(std::numeric_limits<std::int32_t>::min()), 0u);
    EXPECT_EQ(secondsToInterval(0), 0u);
    EXPECT_EQ(secondsToInterval(300), 300000u);
    EXPECT_EQ(secondsToInterval(2147483), 2147483000u);
    // From 2147484 s on, the milliseconds pass the signed 32-bit range, so the result is held at
    // the largest interval.
    EXPECT_EQ(secondsToInterval(2147484), kMaxTimerInterval);
}

// Follows two timers with the same callbacks through changes of interval, so that both the times
// and the order at equal times can be read from one list.
TEST(TimerSchedule, IntervalRules) {
    TimerSchedule s;
    std::vector<std::string> fired;
    auto& a = s.addTimer([&] { fired.push_back("a@" + std::to_string(s.now().count())); });
    auto& b = s.addTimer([&] { fired.push_back("b@" + std::to_string(s.now().count())); });

    // Enabled without an interval, the timer has no deadline, so the clock passes a full second
    // without a call.
    a.setEnabled(true);  // interval 0: never fires
    s.advanceTo(Time(1000));
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(s.nextDeadline(), std::nullopt);

    // The clock stands at 1000 ms, so the first deadline is 1300 and not 300.
    a.setInterval(300);   // enabled: the period starts now
    b.setInterval(300);
    // With equal deadlines the timer armed first is called first, so a comes before b at 1300 ms.
    b.setEnabled(true);   // same deadline, armed later
    s.advanceTo(Time(1300));
    EXPECT_EQ(fired, (std::vector<std::string>{"a@1300", "b@1300"}));

    s.advanceTo(Time(1400));
    // Both timers last fired at 1300 ms. For a the period goes on and ends at 1600 and 1900 ms;
    // for b the new value of 500 counts from 1400 and also ends at 1900 ms.
    a.setInterval(300);  // the same value keeps the phase
    b.setInterval(500);  // a new value restarts the period
    s.advanceTo(Time(1900));
    // At 1900 ms b now comes first: it was armed at 1400 ms, while a was armed again at 1600 ms
    // when it fired.
    EXPECT_EQ(fired, (std::vector<std::string>{"a@1300", "b@1300", "a@1600", "b@1900", "a@1900"}));

    a.setEnabled(false);
    // The timer switches itself off from within its own callback. The schedule must not arm it
    // again after the call, so by 5000 ms it has run once and no deadline is left.
    b.setCallback([&] { b.setEnabled(false); fired.push_back("b off"); });
    s.advanceTo(Time(5000));
    EXPECT_EQ(fired.back(), "b off");
    EXPECT_EQ(s.nextDeadline(), std::nullopt);
}

}  // namespace
}  // namespace quillmar::playlist
