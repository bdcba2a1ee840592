// The runner on the main window without an emulator: the timers under the runner's rules,
// a bad number in the error box with the state it leaves, a failed start in the status line.
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include "ui/main/error_box.h"
#include "ui/main/filename_edit.h"
#include "ui/main/main_window.h"
#include "ui/main/messages.h"
#include "ui/main/playlist_view.h"
#include "ui/main/runner_host.h"
#include "ui/main/ui_test_support.h"
#include "ui/skin/image_button.h"
#include "ui/skin/directory_font.h"

namespace quillmar::ui {
namespace {

// A file for the entries' image: the runner checks that it can be read before it starts.
std::string anImage(const QTemporaryDir& dir) {
    QFile file(dir.filePath("a.d64"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    return dir.filePath("a.d64").toStdString();
}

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

TEST(MainWindowRunner, BadProgramIdGoesToTheErrorBoxAndRunGoesOn) {
    testing::clearSettings();
    QStringList errors;
    setErrorBoxHandler([&](const QString& message) { errors << message; });
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // the German message
    const auto german = installTranslations(QLocale());
    MainWindow form({"quillmar"});
    form.show();
    using testing::child;
    child<FilenameEdit>(form, "emulatorPath")->setText("/nonexistent/x64sc");
    const QTemporaryDir dir;
    const std::string image = anImage(dir);
    child<PlaylistView>(form, "playlist")->playlist()->setEntries({{image, "FIRST", "x1", "NO", "1", "2"},
                                                                   {image, "SECOND", "2", "NO", "1", "2"}});
    auto* add = child<skin::ImageButton>(form, "addButton");
    auto* run = child<skin::ImageButton>(form, "runButton");
    auto* banner = child<QPushButton>(form, "banner");
    const bool addBefore = add->isEnabled();
    const QTimer& playTime = form.runnerHost().timer(playlist::RunnerTimerId::PlayTime);

    testing::clickOn(run);
    EXPECT_EQ(errors, QStringList{QString::fromUtf8("'x1' ist kein g\u00fcltiger Integerwert")});
    EXPECT_EQ(form.currentEntry(), 1);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->mapTo(&form, QPoint(0, 0)).x(), 7);
    EXPECT_FALSE(playTime.isActive());
    EXPECT_TRUE(run->isEnabled()) << "buttons as they were";
    EXPECT_EQ(add->isEnabled(), addBefore);

    testing::clickOn(run);  // the next entry plays its time, though its emulator cannot start
    EXPECT_EQ(form.currentEntry(), 2);
    EXPECT_EQ(skin::qStringToC64Name(banner->text()).toStdString(), "PLAYING: SECOND") << "in the C64 font";
    EXPECT_TRUE(playTime.isActive());
    EXPECT_EQ(playTime.interval(), 2000);
    EXPECT_FALSE(run->isEnabled());
    EXPECT_EQ(form.statusText(), "EMULATOR STARTET NICHT") << "the failed start on the status line";
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    setErrorBoxHandler({});
}

// The window's host steers the runner: play from an entry, next without the pause, stop
// back to idle with the controls unlocked and no timer left.
TEST(MainWindowRunner, StartFromNextAndStop) {
    testing::clearSettings();
    QStringList errors;
    setErrorBoxHandler([&](const QString& message) { errors << message; });
    MainWindow form({"quillmar"});
    form.show();
    using testing::child;
    const QTemporaryDir dir;
    const std::string image = anImage(dir);
    child<PlaylistView>(form, "playlist")->playlist()->setEntries({{image, "FIRST", "1", "NO", "1", "60"},
                                                                   {image, "SECOND", "2", "NO", "1", "60"},
                                                                   {image, "THIRD", "3", "NO", "1", "60"}});
    auto* run = child<skin::ImageButton>(form, "runButton");
    auto* banner = child<QPushButton>(form, "banner");
    RunnerHost& host = form.runnerHost();
    host.startFrom(2, "/nonexistent/x64sc", "");
    EXPECT_EQ(form.currentEntry(), 2);
    EXPECT_FALSE(run->isEnabled());
    EXPECT_EQ(playlist::nowPlayingText(host.runner(), form.playlist()), "PLAYING 2/3: SECOND 1:00");
    host.next();
    EXPECT_EQ(form.currentEntry(), 3);
    EXPECT_FALSE(host.timer(playlist::RunnerTimerId::Pause).isActive()) << "no pause after a skip";
    EXPECT_TRUE(host.timer(playlist::RunnerTimerId::PlayTime).isActive());
    host.stop();
    EXPECT_EQ(form.currentEntry(), 0);
    EXPECT_TRUE(run->isEnabled());
    EXPECT_FALSE(banner->isVisible());
    for (const auto which : {playlist::RunnerTimerId::PlayTime, playlist::RunnerTimerId::Banner,
                             playlist::RunnerTimerId::Keys, playlist::RunnerTimerId::Pause}) {
        EXPECT_FALSE(host.timer(which).isActive());
    }
    EXPECT_TRUE(errors.isEmpty());
    setErrorBoxHandler({});
}

}  // namespace
}  // namespace quillmar::ui
