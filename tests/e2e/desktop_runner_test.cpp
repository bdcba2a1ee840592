// The runner on the main window without an emulator: the timers under the runner's rules,
// a bad number in the error box with the state it leaves, a failed start in the status line.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "ui/main/error_box.h"
#include "ui/main/filename_edit.h"
#include "ui/main/main_form.h"
#include "ui/main/playlist_view.h"
#include "ui/main/runner_host.h"
#include "ui/main/ui_test_support.h"
#include "ui/skin/cool_button.h"
#include "ui/skin/directory_font.h"

namespace quillmar::ui {
namespace {

// A QTimer with interval 0 would fire at once and on every pass of the event loop.
TEST(QtRunnerTimer, ZeroNeverFiresAndSameValuesKeepThePhase) {
    testing::uiTestEnvironment();
    QTimer qtimer;
    qtimer.setInterval(5000);
    int fired = 0;
    QObject::connect(&qtimer, &QTimer::timeout, [&] { ++fired; });
    QtRunnerTimer timer(qtimer);
    EXPECT_EQ(timer.interval(), 5000u);

    timer.setInterval(0);
    timer.setEnabled(true);
    QTest::qWait(100);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(qtimer.isActive());

    timer.setInterval(500);
    EXPECT_TRUE(qtimer.isActive());
    QTest::qWait(200);
    timer.setEnabled(true);   // already on: no restart
    timer.setInterval(500);   // same value: no restart
    QTest::qWait(400);
    EXPECT_EQ(fired, 1) << "fired 500 ms after the interval was set";

    timer.setEnabled(false);
    QTest::qWait(200);
    EXPECT_EQ(fired, 1);
}

TEST(MainFormRunner, BadProgramIdGoesToTheErrorBoxAndRunGoesOn) {
    testing::clearSettings();
    QStringList errors;
    setErrorBoxHandler([&](const QString& message) { errors << message; });
    TMainForm form({"quillmar"});
    form.show();
    form.ViceEdit->setText("/nonexistent/x64sc");
    form.PlayList->playlist()->setEntries({{"/d/a.d64", "FIRST", "x1", "NO", "1", "2"},
                                           {"/d/a.d64", "SECOND", "2", "NO", "1", "2"}});
    const bool addBefore = form.AddBtn->isEnabled();
    const QTimer& playTime = form.runnerHost().timer(playlist::RunnerTimerId::PlayTime);

    form.RunBtnClick();
    EXPECT_EQ(errors, QStringList{QString::fromUtf8("'x1' ist kein g\u00fcltiger Integerwert")});
    EXPECT_EQ(form.CurrentEntry, 1);
    EXPECT_TRUE(form.Slider->isVisible());
    EXPECT_EQ(form.Slider->x(), 7);
    EXPECT_FALSE(playTime.isActive());
    EXPECT_TRUE(form.RunBtn->isEnabled()) << "buttons as they were";
    EXPECT_EQ(form.AddBtn->isEnabled(), addBefore);

    form.RunBtnClick();  // the next entry plays its time, though its emulator cannot start
    EXPECT_EQ(form.CurrentEntry, 2);
    EXPECT_EQ(skin::qStringToC64Name(form.Slider->text()).toStdString(), "PLAYING: SECOND") << "in the C64 font";
    EXPECT_TRUE(playTime.isActive());
    EXPECT_EQ(playTime.interval(), 2000);
    EXPECT_FALSE(form.RunBtn->isEnabled());
    EXPECT_TRUE(form.runnerHost().statusText().contains("Entry 2: the emulator did not start"))
        << form.runnerHost().statusText().toStdString();
    setErrorBoxHandler({});
}

// The window's host steers the runner: play from an entry, next without the pause, stop
// back to idle with the controls unlocked and no timer left.
TEST(MainFormRunner, StartFromNextAndStop) {
    testing::clearSettings();
    QStringList errors;
    setErrorBoxHandler([&](const QString& message) { errors << message; });
    TMainForm form({"quillmar"});
    form.show();
    form.PlayList->playlist()->setEntries({{"/d/a.d64", "FIRST", "1", "NO", "1", "60"},
                                           {"/d/a.d64", "SECOND", "2", "NO", "1", "60"},
                                           {"/d/a.d64", "THIRD", "3", "NO", "1", "60"}});
    RunnerHost& host = form.runnerHost();
    host.startFrom(2, "/nonexistent/x64sc", "");
    EXPECT_EQ(form.CurrentEntry, 2);
    EXPECT_FALSE(form.RunBtn->isEnabled());
    EXPECT_EQ(playlist::nowPlayingText(host.runner(), form.PlayList->playlist()->entries()), "PLAYING 2/3: SECOND 1:00");
    host.next();
    EXPECT_EQ(form.CurrentEntry, 3);
    EXPECT_FALSE(host.timer(playlist::RunnerTimerId::Pause).isActive()) << "no pause after a skip";
    EXPECT_TRUE(host.timer(playlist::RunnerTimerId::PlayTime).isActive());
    host.stop();
    EXPECT_EQ(form.CurrentEntry, 0);
    EXPECT_TRUE(form.RunBtn->isEnabled());
    EXPECT_FALSE(form.Slider->isVisible());
    for (const auto which : {playlist::RunnerTimerId::PlayTime, playlist::RunnerTimerId::Banner,
                             playlist::RunnerTimerId::Keys, playlist::RunnerTimerId::Pause}) {
        EXPECT_FALSE(host.timer(which).isActive());
    }
    EXPECT_TRUE(errors.isEmpty());
    setErrorBoxHandler({});
}

}  // namespace
}  // namespace quillmar::ui
