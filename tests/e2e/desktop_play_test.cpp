// The desktop program plays the two-entry list: the main window on the test display, Run
// clicked, the real process runner and key sender driving the stand-in emulator.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "e2e/e2e_support.h"
#include "platform/process_probe.h"
#include "ui/main/explorer_tree.h"
#include "ui/main/main_window.h"
#include "settings/settings.h"
#include "ui/main/playlist_view.h"
#include "ui/main/ui_test_support.h"
#include "ui/skin/image_button.h"
#include "ui/view/directory_view.h"

namespace quillmar::e2e {
namespace {

// The real window on the test display, settings as on a first run.
class DesktopPlay : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        // Qt reads this variable when the application object is made, so setting it later would
        // have no effect.
        qputenv("QT_QPA_PLATFORM", "xcb");
        ui::testing::clearSettings();
    }
};

TEST_F(DesktopPlay, PlaysTheTwoEntryListFromTheRunButton) {
    TwoEntryFixture f;
    ::setenv("QUILLMAR_STAND_IN_LOG", f.log.c_str(), 1);
    ::setenv("QUILLMAR_DATA_DIR", f.root.c_str(), 1);
    settings::writeVicePath(QString::fromStdString(kStandIn.string()));
    settings::writeEmulatorPerEntry(true);  // the stand-in has no monitor

    ui::MainWindow form({"quillmar", QString::fromStdString(f.playlist.string())});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_EQ(form.playlist().size(), 2u);

    const auto buttonsOn = [&] {
        int on = 0;
        for (const char* b : {"addButton", "removeButton", "editButton", "loadButton", "runButton", "saveButton"}) {
            on += ui::testing::child<skin::ImageButton>(form, b)->isEnabled() ? 1 : 0;
        }
        return on;
    };
    // The entry playing and how many of the six buttons are on, until they are as expected.
    const auto reaches = [&](int entry, int on) {
        return QTest::qWaitFor([&] { return form.currentEntry() == entry && buttonsOn() == on; }, 10000);
    };
    auto* banner = ui::testing::child<QPushButton>(form, "banner");
    ui::testing::clickOn(ui::testing::child<skin::ImageButton>(form, "runButton"));
    // Playing: entry 1 and every button off; the pause: all on; entry 2; idle at the end.
    ASSERT_TRUE(reaches(1, 0)) << "entry 1 plays";
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->x() >= 20; }, 5000)) << "the banner slides";
    const fs::path out = kBinDir.parent_path() / "screenshots";
    fs::create_directories(out);
    form.grab().save(QString::fromStdString((out / "playing.png").string()));
    ASSERT_TRUE(reaches(1, 6)) << "the pause after entry 1";
    ASSERT_TRUE(reaches(2, 0)) << "entry 2 plays";
    ASSERT_TRUE(reaches(2, 6)) << "the pause after entry 2";
    ASSERT_TRUE(reaches(0, 6)) << "idle after the last pause";
    EXPECT_FALSE(banner->isVisible());

    expectTwoEntryRun(f, readStandInLog(f.log));
}

// Closing the window ends the emulator's whole process group before the window is gone:
// an emulator that ignores SIGTERM, and what it double-forked, too.
TEST_F(DesktopPlay, LeavingTheProgramEndsTheEmulator) {
    for (const bool ignoresTerm : {false, true}) {
        SCOPED_TRACE(ignoresTerm ? "SIGTERM ignored" : "plain");
        TwoEntryFixture f;
        ::setenv("QUILLMAR_STAND_IN_LOG", f.log.c_str(), 1);
        ::setenv("QUILLMAR_STAND_IN_GRANDCHILD", "1", 1);
        if (ignoresTerm) ::setenv("QUILLMAR_STAND_IN_IGNORE_TERM", "1", 1);
        const fs::path longList = f.root / "long.ply";
        ASSERT_TRUE(playlist::savePlaylistFile(longList, {{(f.root / "first" / "One.d64").string(), "A", "1", "NO", "1", "600"}}));
        settings::writeVicePath(QString::fromStdString(kStandIn.string()));
        settings::writeEmulatorPerEntry(true);  // the stand-in has no monitor
        auto form = std::make_unique<ui::MainWindow>(QStringList{"quillmar", QString::fromStdString(longList.string())});
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ui::testing::clickOn(ui::testing::child<skin::ImageButton>(*form, "runButton"));
        const auto started = [&] {
            const auto runs = readStandInLog(f.log);
            return !runs.empty() && runs[0].window >= 0 && runs[0].grandchild > 0;
        };
        ASSERT_TRUE(QTest::qWaitFor(started, 10000));
        ::unsetenv("QUILLMAR_STAND_IN_GRANDCHILD");
        ::unsetenv("QUILLMAR_STAND_IN_IGNORE_TERM");
        form.reset();
        const StandInRun run = readStandInLog(f.log).at(0);
        EXPECT_FALSE(quillmar::testing::processRuns(run.pid)) << "ended before the window is gone";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !quillmar::testing::processRuns(run.grandchild); }, 5000));
        EXPECT_EQ(run.why, ignoresTerm ? "" : "SIGTERM");
        for (const long long pid : {run.pid, run.grandchild}) {
            if (quillmar::testing::processRuns(pid)) ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
    }
}

// While a long list plays: play from an entry (a double-click, Enter), NEXT and N go on at
// once, STOP and S end the emulator and the list.
TEST_F(DesktopPlay, TheListIsSteeredWithTheButtonsTheKeysAndTheEntries) {
    TwoEntryFixture f;
    ::setenv("QUILLMAR_STAND_IN_LOG", f.log.c_str(), 1);
    const std::string one = (f.root / "first" / "One.d64").string();
    const std::string two = (f.root / "second" / "two.d64").string();
    const fs::path list = f.root / "steer.ply";
    ASSERT_TRUE(playlist::savePlaylistFile(list, {{one, "A", "1", "NO", "1", "600"},
                                      {two, "B", "2", "NO", "1", "600"},
                                      {one, "C", "3", "NO", "1", "600"}}));
    settings::writeVicePath(QString::fromStdString(kStandIn.string()));
    settings::writeEmulatorPerEntry(true);  // the stand-in has no monitor
    ui::MainWindow form({"quillmar", QString::fromStdString(list.string())});
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_EQ(form.playlist().size(), 3u);
    auto* view = ui::testing::child<ui::PlaylistView>(form, "playlist");
    auto* next = ui::testing::child<skin::ImageButton>(form, "nextButton");
    auto* stop = ui::testing::child<skin::ImageButton>(form, "stopButton");
    EXPECT_FALSE(next->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
    const auto runs = [&] { return readStandInLog(f.log); };
    // The emulator's window takes the focus when it opens; the keys act once ours has it back.
    const auto activate = [&] {
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        return QTest::qWaitForWindowActive(&form);
    };
    const auto runningWith = [&](std::size_t count, const std::string& image) {
        return QTest::qWaitFor([&] {
            const auto r = runs();
            return r.size() == count && r.back().window >= 0 && r.back().args.size() == 2 &&
                   r.back().args[1].rfind(image, 0) == 0;
        }, 10000);
    };

    const QRect second = view->visualRect(view->model()->index(1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_TRUE(runningWith(1, two));
    EXPECT_EQ(form.currentEntry(), 2);
    EXPECT_TRUE(next->isEnabled());
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_TRUE(form.statusText() == "PLAYING 2/3: B 10:00" || form.statusText() == "PLAYING 2/3: B 9:59")
        << form.statusText().toStdString();

    ui::testing::clickOn(next);  // no pause before the next entry
    ASSERT_TRUE(runningWith(2, one));
    EXPECT_EQ(form.currentEntry(), 3);
    EXPECT_EQ(runs()[0].why, "SIGTERM");

    // A letter typed into a field is text, not a command.
    ASSERT_TRUE(activate());
    auto* field = ui::testing::child<QLineEdit>(form, "keyInterval");
    field->setFocus();
    QTest::keyClick(field, Qt::Key_S);
    EXPECT_TRUE(field->text().endsWith('s')) << field->text().toStdString();
    EXPECT_EQ(form.currentEntry(), 3);
    EXPECT_TRUE(ui::testing::child<skin::ImageButton>(form, "stopButton")->isEnabled());

    view->setFocus();
    QTest::keyClick(view, Qt::Key_S);
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs().back().end >= 0; }, 5000));
    EXPECT_EQ(form.currentEntry(), 0);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(ui::testing::child<skin::ImageButton>(form, "runButton")->isEnabled());

    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_TRUE(runningWith(3, one));
    EXPECT_EQ(form.currentEntry(), 1);
    ASSERT_TRUE(activate());
    view->setFocus();
    QTest::keyClick(view, Qt::Key_N);
    ASSERT_TRUE(runningWith(4, two));
    EXPECT_EQ(form.currentEntry(), 2);
    ui::testing::clickOn(stop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs().back().end >= 0; }, 5000));
    EXPECT_EQ(form.currentEntry(), 0);
    EXPECT_EQ(runs().size(), 4u);
}

// The picture of the window the README shows: the sample playlist loaded and a sample disk
// listed. Written to <build>/screenshots/main-window.png.
TEST_F(DesktopPlay, ScreenshotWithTheSamples) {
    const fs::path data = QUILLMAR_BUILD_DATA_DIR;
    ::setenv("QUILLMAR_DATA_DIR", data.c_str(), 1);
    settings::writeLastFolder(QString::fromStdString((data / "Demos").string() + "/"));
    ui::MainWindow form({"quillmar", QString::fromStdString((data / "Demos" / "auto.ply").string())});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_GE(form.playlist().size(), 5u);
    auto* tree = ui::testing::child<ui::ExplorerTree>(form, "explorer");
    tree->browseTo(QString::fromStdString((data / "Demos" / "sampler.d64").string()));
    QTest::keyClick(tree, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui::testing::child<ui::DirectoryView>(form, "directory")->rowCount() > 0; }, 5000));
    const fs::path out = kBinDir.parent_path() / "screenshots";
    fs::create_directories(out);
    EXPECT_TRUE(form.grab().save(QString::fromStdString((out / "main-window.png").string())));
}

}  // namespace
}  // namespace quillmar::e2e
