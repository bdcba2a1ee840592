#include "core/playlist/playlist_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillmar::playlist {
namespace {

using std::chrono::milliseconds;
using Time = TimerSchedule::Time;

struct FakeProcess : EmulatorProcess {
    void setProgram(const std::string& app, const EmulatorCommand& c) override {
        if (running) return;  // dropped while tracked, as the process runner does
        appName = app;
        command = c;
    }
    bool start(std::string& whyNot) override {
        ++starts;
        if (running) return false;
        if (!startable) {
            whyNot = "Argument list too long";
            return false;
        }
        running = true;
        ++pid;
        return true;
    }
    void stop() override {
        ++stops;
        running = false;
    }
    std::optional<std::int64_t> processId() const override {
        return running ? std::optional<std::int64_t>(pid) : std::nullopt;
    }

    bool startable = true;
    bool running = false;
    std::int64_t pid = 100;
    int starts = 0;
    int stops = 0;
    std::string appName;
    EmulatorCommand command;
};

struct Press {
    Time at;
    std::string title;
    std::string keys;
    std::optional<std::int64_t> pid;
};

struct Recorder : KeyPresser, RunnerObserver {
    explicit Recorder(const TimerSchedule& s) : schedule(s) {}
    KeyPressResult pressKeys(const KeyTarget& target, std::string_view keys) override {
        presses.push_back({schedule.now(), std::string(target.titleText), std::string(keys), target.pid});
        programName = target.programName;
        return pressResult;
    }
    void playingChanged(bool on) override { playing = on; }
    void notAnInteger(int number, std::string_view text) override {
        errors.push_back(notAnIntegerMessage(text));
        events.push_back("bad number " + std::to_string(number));
    }
    void entryStartFailed(int number, std::string_view why) override {
        events.push_back("failed " + std::to_string(number) + " " + std::string(why));
    }
    void keysPressed(int, std::string_view, const KeyPressResult& result) override { results.push_back(result.note); }
    void entryStarted(int number, const std::string&, const EmulatorCommand&) override {
        events.push_back("start " + std::to_string(number) + " @" + std::to_string(schedule.now().count()));
    }
    void entryEnded(int number) override {
        events.push_back("end " + std::to_string(number) + " @" + std::to_string(schedule.now().count()));
    }
    void listDone() override { events.push_back("done @" + std::to_string(schedule.now().count())); }

    const TimerSchedule& schedule;
    bool playing = false;  // the host's controls locked
    KeyPressResult pressResult;
    std::string programName;
    std::vector<std::string> results;
    std::vector<Press> presses;
    std::vector<std::string> errors;
    std::vector<std::string> events;
};

PlaylistEntry entry(std::string name, std::string key, std::string interval, std::string playtime,
                    std::string id = "3") {
    return {"/disks/demo.d64", std::move(name), std::move(id), std::move(key), std::move(interval),
            std::move(playtime)};
}

struct Harness {
    explicit Harness(Playlist list) : playlist(std::move(list)) { runner.emulatorPath = "/usr/bin/x64sc"; }

    bool anyTimerOn() const { return demo.enabled() || slide.enabled() || click.enabled() || wait.enabled(); }
    void at(long long ms) { schedule.advanceTo(Time(ms)); }

    Playlist playlist;
    TimerSchedule schedule;
    TimerSchedule::Timer& demo = schedule.addTimer([this] { runner.timerFired(RunnerTimerId::PlayTime); });
    TimerSchedule::Timer& slide = schedule.addTimer([this] { runner.timerFired(RunnerTimerId::Banner); });
    TimerSchedule::Timer& click = schedule.addTimer([this] { runner.timerFired(RunnerTimerId::Keys); });
    TimerSchedule::Timer& wait = schedule.addTimer([this] { runner.timerFired(RunnerTimerId::Pause); });
    FakeProcess process;
    Recorder recorder{schedule};
    PlaylistRunner runner{playlist, {demo, slide, click, wait}, process, recorder, recorder, "/opt/quillmar"};
};

TEST(PlaylistRunner, OneEntryPlaysItsTimeStopsAndReturnsToIdleAfterThePause) {
    Harness h({entry("HELLO", "NO", "60", "2")});
    h.runner.start();
    EXPECT_EQ(h.runner.currentEntry(), 1);
    EXPECT_EQ(h.process.starts, 1);
    EXPECT_TRUE(h.process.running);
    EXPECT_EQ(h.process.appName, "/usr/bin/x64sc");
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

TEST(PlaylistRunner, TwoEntriesFollowEachOtherAfterFiveSeconds) {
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
    std::swap(h.playlist[0], h.playlist[1]);  // dragged while playing
    h.at(2000);
    h.playlist.clear();  // a row that no longer exists presses nothing
    h.at(3000);
    ASSERT_EQ(h.recorder.presses.size(), 2u);
    EXPECT_EQ(h.recorder.presses[0].keys, "[Escape]");
    EXPECT_EQ(h.recorder.presses[1].keys, "[Return]");
}

TEST(PlaylistRunner, BannerShowsTheStoredNameAndMovesOnePixelPerStep) {
    Harness h({entry("[GAME] WITH A LONG NAME", "NO", "1", "6850")});
    h.runner.start();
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
    const Case cases[] = {
        {"0", 0, 0},                    // never ends
        {"-5", 0, 0},                   // as 0, never a wrapped interval
        {"4294968", kMaxTimerInterval, kMaxTimerInterval / 685},  // the 32-bit product would be 704 ms
        {"2147483647", kMaxTimerInterval, kMaxTimerInterval / 685},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.playtime);
        Harness h({entry("X", "NO", "1", c.playtime)});
        h.runner.start();
        EXPECT_EQ(h.demo.interval(), c.demoInterval);
        EXPECT_EQ(h.slide.interval(), c.slideInterval);
        h.at(24 * 3600 * 1000);
        EXPECT_TRUE(h.process.running) << "the entry is still playing a day later";
        EXPECT_TRUE(h.recorder.playing);
        EXPECT_EQ(h.runner.banner().step, (c.slideInterval ? int(24 * 3600 * 1000 / c.slideInterval) : 0));
    }
}

TEST(PlaylistRunner, NegativeOrZeroKeyIntervalNeverPresses) {
    for (const char* interval : {"0", "-1"}) {
        Harness h({entry("X", "Escape", interval, "5")});
        h.runner.start();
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
    noEmulator.runner.emulatorPath.clear();
    noEmulator.runner.start();
    EXPECT_EQ(noEmulator.runner.currentEntry(), 0);
    EXPECT_FALSE(noEmulator.anyTimerOn());
    EXPECT_FALSE(noEmulator.runner.banner().visible);
}

TEST(PlaylistRunner, BadProgramIdOrPlaytimeStopsRunWithTheBannerUp) {
    for (const bool badId : {true, false}) {
        SCOPED_TRACE(badId ? "Program-ID" : "Playtime");
        Harness h({entry("A", "Escape", "1", badId ? "2" : "2s", badId ? "x1" : "1"), entry("B", "NO", "1", "2")});
        h.runner.start();
        EXPECT_EQ(h.recorder.errors, std::vector<std::string>{badId ? "'x1' ist kein g\xC3\xBCltiger Integerwert"
                                                                     : "'2s' ist kein g\xC3\xBCltiger Integerwert"});
        EXPECT_EQ(h.runner.currentEntry(), 1);
        EXPECT_TRUE(h.runner.banner().visible);
        EXPECT_EQ(h.runner.banner().caption, "PLAYING:") << "the caption is set only after the play time";
        EXPECT_FALSE(h.anyTimerOn());
        EXPECT_FALSE(h.recorder.playing) << "controls as they were";
        EXPECT_EQ(h.process.starts, 0);

        h.runner.start();
        EXPECT_EQ(h.runner.currentEntry(), 2);
        EXPECT_EQ(h.process.command.argument, "/disks/demo.d64:b");
        EXPECT_EQ(h.process.starts, 1);
    }
}

TEST(PlaylistRunner, BadKeyIntervalPlaysTheTimeWithoutEmulatorAndGoesOn) {
    Harness h({entry("A", "Escape", "often", "2"), entry("B", "NO", "1", "2")});
    h.runner.start();
    EXPECT_EQ(h.recorder.errors, std::vector<std::string>{"'often' ist kein g\xC3\xBCltiger Integerwert"});
    EXPECT_TRUE(h.demo.enabled());
    EXPECT_TRUE(h.slide.enabled());
    EXPECT_FALSE(h.click.enabled());
    EXPECT_EQ(h.process.starts, 0);
    EXPECT_FALSE(h.recorder.playing);
    EXPECT_EQ(h.runner.banner().caption, "PLAYING: A");
    h.at(7000);
    EXPECT_EQ(h.runner.currentEntry(), 2);
    EXPECT_EQ(h.process.starts, 1);
    EXPECT_EQ(h.process.command.argument, "/disks/demo.d64:b");
}

TEST(PlaylistRunner, AnEmulatorThatCannotStartIsReportedAndPlaysItsTime) {
    Harness h({entry("A", "Escape", "1", "3")});
    h.process.startable = false;
    h.runner.start();
    h.at(2500);
    ASSERT_EQ(h.recorder.presses.size(), 2u);
    EXPECT_EQ(h.recorder.presses[0].pid, std::nullopt) << "no emulator, no fallback window";
    h.at(8000);
    EXPECT_EQ(h.recorder.events, (std::vector<std::string>{"start 1 @0", "failed 1 Argument list too long",
                                                           "end 1 @3000", "done @8000"}));
}

TEST(PlaylistRunner, KeysGoToTheEmulatorsProgramAndTheirOutcomeIsPassedOn) {
    Harness h({entry("A", "Escape", "1", "3")});
    h.runner.emulatorPath = "/opt/vice-gtk/bin/x64sc";
    h.recorder.pressResult = {false, "no emulator window found"};
    h.runner.start();
    h.at(1000);
    EXPECT_EQ(h.recorder.programName, "x64sc") << "the class its windows carry";
    EXPECT_EQ(h.recorder.results, std::vector<std::string>{"no emulator window found"});
}

TEST(PlaylistRunner, EmulatorOptionsComeBeforeTheAutostartArgument) {
    Harness h({entry("A", "NO", "1", "3")});
    h.runner.emulatorOptions = "-sounddev dummy  +warp -config '/my dir/vicerc'";
    h.runner.start();
    EXPECT_EQ(h.process.command.options,
              (std::vector<std::string>{"-sounddev", "dummy", "+warp", "-config", "/my dir/vicerc"}));
    EXPECT_EQ(h.process.command.commandLine,
              "\"-sounddev\" \"dummy\" \"+warp\" \"-config\" \"/my dir/vicerc\" \"/disks/demo.d64:a\"");
}

TEST(PlaylistRunner, RunDuringThePauseStartsTheNextEntryOnce) {
    Harness h({entry("A", "NO", "1", "2"), entry("B", "NO", "1", "10"), entry("C", "NO", "1", "2")});
    h.runner.start();
    h.at(3000);  // in the pause after A
    h.runner.start();
    EXPECT_EQ(h.runner.currentEntry(), 2);
    EXPECT_FALSE(h.wait.enabled());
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
    h.runner.start();  // the buttons stayed on: past the end at once
    EXPECT_EQ(h.runner.currentEntry(), 0);
    EXPECT_FALSE(h.anyTimerOn());
    EXPECT_FALSE(h.runner.banner().visible);
}

struct CommandCase {
    PathStyle style;
    const char* d64;
    const char* name;
    const char* argument;
    const char* directory;
};

TEST(EmulatorCommand, PathsAndNames) {
    const CommandCase cases[] = {
        {PathStyle::Posix, "/home/Ann/Demos/Mix.d64", "HELLO", "/home/Ann/Demos/Mix.d64:hello", "/home/Ann/Demos/"},
        {PathStyle::Posix, "Demos/Mix.d64", "[GAME]", "/opt/quillmar/Demos/Mix.d64:?game?", "/opt/quillmar/Demos/"},
        {PathStyle::Posix, "x.d64", "PART:2", "/opt/quillmar/x.d64:part?2", "/opt/quillmar/"},
        {PathStyle::Posix, "/a b/\"q\".d64", "\xC1\xA0Z", "/a b/\"q\".d64:\xC1\xA0z", "/a b/"},
        {PathStyle::Windows, "demos\\X.D64", "Intro", "/opt/quillmar\\demos\\x.d64:intro", "/opt/quillmar\\demos\\"},
        {PathStyle::Windows, "C:\\Demos\\X.D64", "A[1]", "c:\\demos\\x.d64:a?1?", "c:\\demos\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d64);
        const PlaylistEntry e{c.d64, c.name, "1", "NO", "1", "1"};
        const EmulatorCommand cmd = buildEmulatorCommand(e, "/opt/quillmar", c.style);
        EXPECT_EQ(cmd.argument, c.argument);
        EXPECT_EQ(cmd.directory, c.directory);
        EXPECT_EQ(cmd.commandLine, quoteArgument(c.argument));
    }
}

TEST(EmulatorCommand, QuotingKeepsOneArgument) {
    const std::pair<const char*, const char*> cases[] = {
        {"/d/x.d64:a", R"("/d/x.d64:a")"},
        {"a b", R"("a b")"},
        {R"(say "hi")", R"("say \"hi\"")"},
        {R"(dir\)", R"("dir\\")"},
        {R"(a\"b)", R"("a\\\"b")"},
        {R"(a\b)", R"("a\b")"},
        {"", R"("")"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(quoteArgument(in), out) << in;
}

TEST(EmulatorCommand, OptionsSplitLikeShellWordsWithoutAShell) {
    using Words = std::vector<std::string>;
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
    EXPECT_EQ(secondsToInterval(std::numeric_limits<std::int32_t>::min()), 0u);
    EXPECT_EQ(secondsToInterval(0), 0u);
    EXPECT_EQ(secondsToInterval(300), 300000u);
    EXPECT_EQ(secondsToInterval(2147483), 2147483000u);
    EXPECT_EQ(secondsToInterval(2147484), kMaxTimerInterval);
}

TEST(TimerSchedule, IntervalRules) {
    TimerSchedule s;
    std::vector<std::string> fired;
    auto& a = s.addTimer([&] { fired.push_back("a@" + std::to_string(s.now().count())); });
    auto& b = s.addTimer([&] { fired.push_back("b@" + std::to_string(s.now().count())); });

    a.setEnabled(true);  // interval 0: never fires
    s.advanceTo(Time(1000));
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(s.nextDeadline(), std::nullopt);

    a.setInterval(300);   // enabled: the period starts now
    b.setInterval(300);
    b.setEnabled(true);   // same deadline, armed later
    s.advanceTo(Time(1300));
    EXPECT_EQ(fired, (std::vector<std::string>{"a@1300", "b@1300"}));

    s.advanceTo(Time(1400));
    a.setInterval(300);  // the same value keeps the phase
    b.setInterval(500);  // a new value restarts the period
    s.advanceTo(Time(1900));
    EXPECT_EQ(fired, (std::vector<std::string>{"a@1300", "b@1300", "a@1600", "b@1900", "a@1900"}));

    a.setEnabled(false);
    b.setCallback([&] { b.setEnabled(false); fired.push_back("b off"); });
    s.advanceTo(Time(5000));
    EXPECT_EQ(fired.back(), "b off");
    EXPECT_EQ(s.nextDeadline(), std::nullopt);
}

}  // namespace
}  // namespace quillmar::playlist
