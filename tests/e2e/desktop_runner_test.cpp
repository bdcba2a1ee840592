// The runner on the main window without an emulator: the timers under the runner's rules,
// a bad number in the error box with the state it leaves, a failed start in the status line.
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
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
    EXPECT_FALSE(qtimer.isActive()) << "an interval of 0 never fires";
    EXPECT_EQ(timer.remaining(), std::nullopt);

    timer.setInterval(500);
    EXPECT_TRUE(qtimer.isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return qtimer.remainingTime() < 350; }, 5000));
    timer.setEnabled(true);   // already on: no restart
    timer.setInterval(500);   // same value: no restart
    EXPECT_LT(qtimer.remainingTime(), 350) << "the period goes on";
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired == 1; }, 5000));

    timer.setEnabled(false);
    EXPECT_FALSE(qtimer.isActive());
    EXPECT_EQ(timer.remaining(), std::nullopt);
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
    const RunnerHost& host = form.runnerHost();

    testing::clickOn(run);
    EXPECT_EQ(errors, QStringList{QString::fromUtf8("'x1' ist kein g\u00fcltiger Integerwert")});
    EXPECT_EQ(form.currentEntry(), 1);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->mapTo(&form, QPoint(0, 0)).x(), 7);
    EXPECT_EQ(host.secondsLeft(), std::nullopt) << "no play time runs";
    EXPECT_TRUE(run->isEnabled()) << "buttons as they were";
    EXPECT_EQ(add->isEnabled(), addBefore);

    testing::clickOn(run);  // the next entry plays its time, though its emulator cannot start
    EXPECT_EQ(form.currentEntry(), 2);
    EXPECT_EQ(skin::qStringToC64Name(banner->text()).toStdString(), "PLAYING: SECOND") << "in the C64 font";
    EXPECT_EQ(host.secondsLeft(), std::optional<std::uint32_t>(2));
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
    auto* next = child<skin::ImageButton>(form, "nextButton");
    auto* banner = child<QPushButton>(form, "banner");
    RunnerHost& host = form.runnerHost();
    QSignalSpy started(&host, &RunnerHost::entryStarted);
    QSignalSpy ended(&host, &RunnerHost::entryEnded);
    QSignalSpy listEnded(&host, &RunnerHost::listEnded);
    host.startFrom(2, "/nonexistent/x64sc", "");
    EXPECT_EQ(form.currentEntry(), 2);
    EXPECT_FALSE(run->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started.first(), (QVariantList{2, 3, QByteArray("SECOND"), 60, true}));
    EXPECT_EQ(form.statusText(), "CANNOT START THE EMULATOR");
    host.next();
    EXPECT_EQ(form.currentEntry(), 3);
    EXPECT_EQ(ended.count(), 0) << "no pause after a skip";
    ASSERT_EQ(started.count(), 2);
    EXPECT_EQ(started.last().at(0), 3);
    EXPECT_EQ(host.secondsLeft(), std::optional<std::uint32_t>(60)) << "its play time runs at once";
    host.stop();
    EXPECT_EQ(form.currentEntry(), 0);
    EXPECT_FALSE(host.running());
    EXPECT_EQ(host.secondsLeft(), std::nullopt);
    EXPECT_EQ(listEnded.count(), 1);
    EXPECT_EQ(form.statusText(), "READY.");
    EXPECT_TRUE(run->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    EXPECT_FALSE(banner->isVisible());
    EXPECT_TRUE(errors.isEmpty());
    setErrorBoxHandler({});
}

}  // namespace
}  // namespace quillmar::ui
