// Playing a list in the window as a user does, with a stand-in emulator that notes the image
// and program it was started with and runs until it is ended.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QPushButton>

#include "archive/archive_builder.h"
#include "core/playlist/entry_picture.h"
#include "cbm/peer_tools.h"
#include "ui/main/filename_edit.h"
#include "ui/main/main_window_fixture.h"
#include "ui/main/runner_host.h"

namespace quillmar::ui {
namespace {

// Plays lists in a real window while a shell script takes the emulator's place, and judges the
// outcome from the status line, the buttons and the script's log. SetUp writes the script,
// formWith saves a list and opens the window set to run it, and the tests then click the window's
// own buttons. The script adds a line to the log at each start, and the log is the only word the
// tests get from it. It runs as a process of its own, so a test has to wait for its line before it
// reads the log.
class PlayingTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        emulator_ = file("emulator.sh");
        // The exec puts sleep in the shell's place, so ending the process ends the sleep too and
        // leaves no orphan. The temporary stream closes at the end of the statement, so the script
        // is complete before it is run.
        std::ofstream(emulator_.toStdString()) << "#!/bin/sh\necho \"$1\" >> '" << file("started").toStdString()
                                               << "'\nexec sleep 30\n";
        QFile::setPermissions(emulator_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // An image file; the stand-in never reads it.
    std::string image(const QString& name) const {
        // Asking for the same name again writes the same byte and returns the same path, so a test
        // may call this just to get the path.
        std::ofstream(file(name).toStdString()) << "x";
        return file(name).toStdString();
    }
    std::unique_ptr<MainWindow> formWith(const pl::Playlist& list) {
        // The list goes to disk before the window is shown, since nothing here hands it to the
        // form.
        writePlaylist("auto.ply", list);
        auto form = shownForm();
        child<FilenameEdit>(*form, "emulatorPath")->setText(emulator_);
        child<QCheckBox>(*form, "perEntryBox")->setChecked(true);  // the stand-in has no monitor
        return form;
    }
    // The autostart arguments the stand-in got, in order.
    QStringList started() const {
        QFile log(file("started"));
        // There is no log until the first start, so an empty list means that no emulator ran.
        if (!log.open(QIODevice::ReadOnly)) return {};
        // Each line ends in a newline, so a plain split would add an empty last entry; one start
        // must count as one.
        return QString::fromLocal8Bit(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    bool waitForStarts(qsizetype count) const {
        // The log is read afresh at each look, and the window's events keep running in between,
        // which its timers need.
        return QTest::qWaitFor([&] { return started().size() >= count; }, 5000);
    }
    QString emulator_;
};

TEST_F(PlayingTest, StopSaysReadyAndNextAndStopWorkInThePause) {
    const std::string a = image("a.d64");
    // The last field is the playing time in seconds: 1 shows as 0:01 and 300 as 5:00. The short
    // entries run out by themselves and so reach the pause.
    auto form = formWith({{a, "ONE", "1", "NO", "1", "1"}, {a, "TWO", "1", "NO", "1", "1"}, {a, "THREE", "1", "NO", "1", "300"}});
    auto* next = child<skin::ImageButton>(*form, "nextButton");
    auto* stop = child<skin::ImageButton>(*form, "stopButton");
    EXPECT_FALSE(next->isEnabled());
    clickOn(child<skin::ImageButton>(*form, "runButton"));
    EXPECT_EQ(form->statusText(), "PLAYING 1/3: ONE 0:01");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->statusText() == "PAUSE 5"; }, 5000)) << form->statusText().toStdString();
    ASSERT_TRUE(next->isEnabled()) << "NEXT in the pause";
    ASSERT_TRUE(stop->isEnabled()) << "STOP in the pause";
    clickOn(next);
    EXPECT_EQ(form->statusText(), "PLAYING 2/3: TWO 0:01") << "the next entry at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->statusText() == "PAUSE 5"; }, 5000));
    clickOn(stop);
    EXPECT_EQ(form->statusText(), "READY.");
    EXPECT_EQ(form->currentEntry(), 0);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_FALSE(form->runnerHost().running()) << "nothing starts after the pause";

    // STOP while an entry plays: no line left over from it.
    form->runnerHost().startFrom(3, emulator_, "");
    // startFrom counts from 1, so 3 picks THREE, whose 300 seconds cannot run out before the click
    // on STOP.
    EXPECT_EQ(form->statusText(), "PLAYING 3/3: THREE 5:00");
    clickOn(stop);
    EXPECT_EQ(form->statusText(), "READY.");
}

// The picture an earlier show kept for an entry shows in its row once the list is loaded,
// full size in the row's tip; the status line shows one beside the pause only.
TEST_F(PlayingTest, AKeptPictureShowsInItsEntrysRow) {
    const std::string a = image("a.d64");
    // The name is given in lower case while the entry says ONE; the row gets its picture only if
    // both lead to the same file name.
    const auto name = pl::entryPictureNameOfFile(a, "one");
    ASSERT_TRUE(name);
    QImage screen(384, 272, QImage::Format_RGB32);
    screen.fill(Qt::red);
    // QImage::save creates no folders, so the folder has to exist first.
    QDir().mkpath(QString::fromStdString(pl::entryPictureFolder().string()));
    ASSERT_TRUE(screen.save(QString::fromStdString((pl::entryPictureFolder() / *name).string())));
    auto form = formWith({{a, "ONE", "1", "NO", "1", "1"}, {a, "TWO", "1", "NO", "1", "1"}});
    auto* model = child<PlaylistView>(*form, "playlist")->playlist();
    // The picture may arrive after the window is shown, so this polls instead of looking once.
    QTRY_VERIFY(model->hasPicture(0));
    EXPECT_FALSE(model->hasPicture(1)) << "another program on the same disk";
    EXPECT_EQ(model->data(model->index(0, 0), Qt::DecorationRole).value<QPixmap>().size(), kEntryPictureSize);
    EXPECT_TRUE(model->data(model->index(0, 0), Qt::ToolTipRole).toString().contains("width=\"384\""));

    auto* status = child<StatusLine>(*form, "statusLine");
    status->showPicture(screen);
    EXPECT_FALSE(status->showsPicture()) << "not while READY.";
    status->showPause(5);
    status->showPicture(screen);
    EXPECT_TRUE(status->showsPicture());
    status->showPlaying(2, 2, "TWO", 1);
    EXPECT_FALSE(status->showsPicture());
}

TEST_F(PlayingTest, AnImageThatCannotBeReadIsSkippedWithItsReasonAndTheListGoesOn) {
    const std::string missing = file("gone.d64").toStdString();
    // The missing entry has 300 seconds too: were it played instead of skipped, the second would
    // not come up within the wait below.
    auto form = formWith({{missing, "GONE", "1", "NO", "1", "300"}, {image("b.d64"), "THERE", "1", "NO", "1", "300"}});
    clickOn(child<skin::ImageButton>(*form, "runButton"));
    EXPECT_EQ(form->statusText(), "ENTRY 1 SKIPPED: CANNOT READ ITS IMAGE");
    EXPECT_EQ(child<StatusLine>(*form, "statusLine")->toolTip(), QString::fromStdString(missing + ": No such file or directory"));
    EXPECT_FALSE(child<QPushButton>(*form, "banner")->isVisible());
    EXPECT_TRUE(started().isEmpty()) << "no emulator for it";
    // The pause has to run out first, so this waits 8 seconds rather than the usual 5.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->statusText() == "PLAYING 2/2: THERE 5:00"; }, 8000))
        << "after the pause: " << form->statusText().toStdString();
    ASSERT_TRUE(waitForStarts(1));
    // The argument is the image's path, a colon and the program's name in lower case, so THERE
    // arrives as ":there".
    EXPECT_EQ(started(), QStringList{QString::fromStdString(image("b.d64") + ":there")});
}

// Entries that name an archive's images play them unpacked into the cache; two same-named
// members each their own.
TEST_F(PlayingTest, ArchiveEntriesPlayTheirImageUnpackedWhenTheyStart) {
    QTemporaryDir cache;
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    writeBytes(file("party.zip"),
               archive::testing::makeZip({{"dir1/DISK.d64", d64With("ALPHA")}, {"dir2/DISK.d64", d64With("BETA")}}));
    const std::string zip = file("party.zip").toStdString();
    // An entry names a member as the archive's path, two slashes and the path inside the archive.
    auto form = formWith({{zip + "//dir1/DISK.d64", "ALPHA", "1", "NO", "1", "300"},
                          {zip + "//dir2/DISK.d64", "BETA", "1", "NO", "1", "300"}});
    clickOn(child<skin::ImageButton>(*form, "runButton"));
    ASSERT_TRUE(waitForStarts(1));
    clickOn(child<skin::ImageButton>(*form, "nextButton"));
    ASSERT_TRUE(waitForStarts(2));
    // Put back only after the second start, because an entry is unpacked when it starts and not
    // when the list is loaded.
    qputenv("XDG_CACHE_HOME", oldCache);
    const QStringList args = started();
    ASSERT_EQ(args.size(), 2);
    std::vector<std::string> images;
    for (const QString& arg : args) {
        EXPECT_TRUE(arg.startsWith(cache.path() + "/quillmar/unpacked/")) << arg.toStdString();
        // Cuts at the last colon, so "DISK.d64:alpha" leaves "DISK.d64" even if a folder's name
        // has a colon in it.
        images.push_back(arg.left(arg.lastIndexOf(':')).toStdString());
    }
    EXPECT_TRUE(args[0].endsWith("/DISK.d64:alpha"));
    EXPECT_NE(images[0], images[1]);
    // Both files are read after both starts, so a second unpacking that overwrote the first would
    // show here.
    EXPECT_EQ(cbm::testing::readFile(images[0]), d64With("ALPHA"));
    EXPECT_EQ(cbm::testing::readFile(images[1]), d64With("BETA"));
    EXPECT_EQ(form->playlist()[0].d64, zip + "//dir1/DISK.d64") << "the entry keeps naming the archive";
}

TEST_F(PlayingTest, ShuffleWithRepeatPlaysEachRoundInANewOrder) {
    const std::string a = image("a.d64");
    auto form = formWith({{a, "ONE", "1", "NO", "1", "300"}, {a, "TWO", "1", "NO", "1", "300"}});
    clickOn(child<skin::ImageButton>(*form, "shuffleButton"));
    clickOn(child<skin::ImageButton>(*form, "repeatButton"));
    clickOn(child<skin::ImageButton>(*form, "runButton"));
    constexpr int kRounds = 4;
    // Four rounds of two entries make 8 starts: the first comes from RUN and the other 7 from
    // NEXT. Waiting for start n before each click keeps the log complete and in playing order.
    for (int n = 1; n < 2 * kRounds; ++n) {
        ASSERT_TRUE(waitForStarts(n));
        clickOn(child<skin::ImageButton>(*form, "nextButton"));
    }
    ASSERT_TRUE(waitForStarts(2 * kRounds));
    const QStringList args = started();
    for (int round = 1; round < kRounds; ++round) {
        // Round 1 compares starts 2 and 3 with starts 0 and 1. Two entries have only two orders,
        // so each round must be the reverse of the one before; a plain random shuffle would often
        // repeat one.
        EXPECT_NE(args.mid(2 * round, 2), args.mid(2 * round - 2, 2)) << "round " << round + 1;
    }
}

}  // namespace
}  // namespace quillmar::ui
