// The window for a large collection, driven as a user drives it: the keyboard, the path
// field and places, directory rows played, dragged, viewed and extracted.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include "archive/archive_builder.h"
#include "cbm/image_builder.h"
#include "core/cbm/extract.h"
#include "core/cbm/petscii_text.h"
#include "core/playlist/playlist_file.h"
#include "ui/main/explorer_tree.h"
#include "ui/main/filename_edit.h"
#include "settings/settings.h"
#include "ui/main/main_window.h"
#include "ui/main/path_bar.h"
#include "ui/main/picture_viewer.h"
#include "ui/main/playlist_view.h"
#include "ui/main/runner_host.h"
#include "ui/main/ui_test_support.h"
#include "ui/skin/directory_font.h"
#include "ui/skin/image_button.h"
#include "ui/skin/skin_caption.h"
#include "ui/main/messages.h"
#include "ui/view/directory_model.h"
#include "ui/view/directory_view.h"
#include "ui/view/sample_disk.h"

namespace quillmar::ui {
using namespace quillmar::settings;
namespace {

namespace fs = std::filesystem;
namespace pl = quillmar::playlist;
using testing::child;
using testing::clickOn;

const fs::path kDemos = fs::path(QUILLMAR_BUILD_DATA_DIR) / "Demos";

// The image path is made up and nothing here creates it. An entry whose image has to exist gets
// its d64 replaced first, as onDisk does in the double-click test.
pl::PlaylistEntry entry(const std::string& name) { return {"/demos/" + name + ".d64", name, "1", "NO", "60", "300"}; }

// Each name is followed by a space, the last one too, so the entries A and B give "A B " and an
// empty playlist gives an empty string. Expected strings need that trailing space.
std::string names(const MainWindow& form) {
    std::string all;
    for (const auto& e : form.playlist()) all += e.programName + " ";
    return all;
}

// Gives each test a temporary folder of its own, which is also the current directory while the
// test runs. Tests create their disks there through file(), open a window with activeForm() and
// list a disk with openDisk(). Playing goes to a script instead of an emulator: standInEmulator()
// writes it, and emulatorArguments() reads back what it was started with. The window is a local of
// the test body, so it is gone before TearDown leaves the folder and before work_ removes it.
class BrowseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Windows write settings as they are used: the shuffle switch and the recent folders are
        // read back from there in the tests below. Clearing first keeps one test's choices out of
        // the next.
        testing::clearSettings();
        ASSERT_TRUE(work_.isValid());
        // The current directory belongs to the whole process, so the old one is noted before it
        // changes.
        previousFolder_ = QDir::currentPath();
        QDir::setCurrent(work_.path());
    }
    // Runs before the fixture's members are destroyed, so the process has left the temporary
    // folder by the time QTemporaryDir deletes it.
    void TearDown() override { QDir::setCurrent(previousFolder_); }
    QString file(const QString& name) const { return work_.filePath(name); }

    // Shows a window and waits until it is exposed and then active, because keyboard focus,
    // shortcuts and QApplication::focusWidget() depend on an active window. The checks are EXPECT
    // rather than ASSERT because ASSERT can only be used in a function that returns void.
    std::unique_ptr<MainWindow> activeForm(QStringList arguments = {"quillmar"}) {
        auto form = std::make_unique<MainWindow>(arguments);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }
    // An emulator that notes its arguments and runs until it is ended.
    QString standInEmulator() const {
        const QString path = file("emulator.sh");
        // Each start appends one line, so the arguments of several runs pile up in args.txt. With
        // exec the shell becomes the sleep, so ending the process leaves no child behind, and a
        // forgotten one ends by itself after 30 seconds. The temporary stream is closed at the end
        // of this statement, so the script is complete before anything starts it.
        std::ofstream(path.toStdString()) << "#!/bin/sh\necho \"$@\" >> '" << file("args.txt").toStdString()
                                          << "'\nexec sleep 30\n";
        // A file made by ofstream has no execute permission, and without it the script could not
        // be started as a program.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // Gives an empty string as long as the script has not run and args.txt does not exist, so a
    // test can poll this until the expected argument turns up.
    QString emulatorArguments() const {
        QFile f(file("args.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }
    // Selects the path in the explorer and opens it with Return, the way a keyboard user would.
    // The tests read the directory straight after this call, so the image has to be listed by the
    // time keyClick returns.
    void openDisk(MainWindow& form, const QString& path) {
        auto* tree = child<ExplorerTree>(form, "explorer");
        tree->browseTo(path);
        QTest::keyClick(tree, Qt::Key_Return);
    }

    QTemporaryDir work_;
    QString previousFolder_;
};

// Found by type, as the rows are in a tree view inside the DirectoryView. The thumbnails are a
// separate QListView in the same widget, which the picture test looks up itself.
QTreeView* reportOf(MainWindow& form) { return child<DirectoryView>(form, "directory")->findChild<QTreeView*>(); }

// The point is in viewport coordinates, so mouse events that use it must go to view->viewport()
// and not to the view.
QPoint rowCentre(QTreeView* view, int row) { return view->visualRect(view->model()->index(row, 0)).center(); }

TEST_F(BrowseTest, TabReachesEveryControlInOrderAndTheTipsNameTheShortcuts) {
    auto form = activeForm();
    auto* path = child<PathField>(*form, "pathField");
    path->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> reached;
    // The field has the focus already at the start, so reached.empty() lets the first round
    // through. After that the walk ends once Tab has come full circle to the field. The limit of
    // 60 ends it if the focus never returns.
    for (int i = 0; i < 60 && (reached.empty() || QApplication::focusWidget() != path); ++i) {
        reached.push_back(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Position of a control in the walk, or -1 if Tab never came to it.
    const auto at = [&](QWidget* w) {
        const auto found = std::find(reached.begin(), reached.end(), w);
        return found == reached.end() ? -1 : static_cast<int>(found - reached.begin());
    };
    // Disabled keys (ADD, REMOVE, EDIT, the player's) are passed over until they open.
    const std::vector<QWidget*> order{
        path, child<QToolButton>(*form, "homePlace"), child<QToolButton>(*form, "demosPlace"),
        child<ExplorerTree>(*form, "explorer"), child<QLineEdit>(*form, "LibrarySearchField"), reportOf(*form),
        child<FilenameEdit>(*form, "emulatorPath")->findChild<QLineEdit*>(), child<QLineEdit>(*form, "emulatorOptions"),
        child<QComboBox>(*form, "keyBox"), child<QLineEdit>(*form, "keyInterval"), child<QLineEdit>(*form, "playTime"),
        child<skin::ImageButton>(*form, "loadButton"), child<skin::ImageButton>(*form, "runButton"),
        child<skin::ImageButton>(*form, "saveButton"), child<skin::ImageButton>(*form, "shuffleButton"),
        child<skin::ImageButton>(*form, "repeatButton"), child<PlaylistView>(*form, "playlist")};
    // Only the relative order counts: other widgets may take the focus between two of these, but
    // each control must come later than the one listed before it.
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_GE(at(order[i]), 0) << order[i]->objectName().toStdString() << " is reached";
        if (i > 0) {
            EXPECT_GT(at(order[i]), at(order[i - 1])) << order[i]->objectName().toStdString();
        }
    }
    // A key with the focus takes Space; a switch toggles as a click does.
    auto* shuffle = child<skin::ImageButton>(*form, "shuffleButton");
    // The switch starts unchecked because SetUp cleared the settings, so one press of Space must
    // turn it on, both on the button and in the stored setting.
    shuffle->setFocus(Qt::TabFocusReason);
    QTest::keyClick(shuffle, Qt::Key_Space);
    EXPECT_TRUE(shuffle->isChecked());
    EXPECT_TRUE(readShuffle());

    // Only the end of each tip is compared, so its wording may change while the shortcut stays.
    // The entry "Esc)" has no opening bracket, which leaves room for other keys before Esc.
    const struct {
        const char* button;
        const char* shortcut;
    } tips[] = {{"addButton", "(Insert)"}, {"removeButton", "(Delete)"}, {"runButton", "(F9, Ctrl+R)"},
                {"loadButton", "(Ctrl+O)"}, {"saveButton", "(Ctrl+S)"}, {"stopButton", "Esc)"},
                {"previousButton", "(P)"},  {"nextButton", "(N)"}};
    for (const auto& t : tips) {
        EXPECT_TRUE(child<QWidget>(*form, t.button)->toolTip().endsWith(t.shortcut)) << t.button;
    }
    // The focus was left on the shuffle button above, so finding it on the path field shows that
    // Ctrl+L moved it.
    QTest::keyClick(form.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), path);
}

TEST_F(BrowseTest, ShortcutsAddRemoveRunStopLoadAndSave) {
    const QString disk = QString::fromStdString(testing::writeSampleDisk(file("keys.d64").toStdString()));
    auto form = activeForm();
    openDisk(*form, disk);
    QTreeView* report = reportOf(*form);
    report->setFocus(Qt::TabFocusReason);

    QTest::keyClick(report, Qt::Key_Down);  // to the first row, as the user moves there
    QTest::keyClick(report, Qt::Key_Up);
    // Insert adds the row the cursor is on, here row 0, which is HELLO.
    QTest::keyClick(report, Qt::Key_Insert);
    EXPECT_EQ(names(*form), "HELLO ");
    auto* view = child<PlaylistView>(*form, "playlist");
    view->setFocus(Qt::TabFocusReason);
    // The click selects the entry and gives Delete something to remove.
    clickOn(view->viewport(), view->visualRect(view->model()->index(0, 0)).center());
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_TRUE(form->playlist().empty());


    for (const auto& [key, title] : {std::pair{Qt::Key_O, "Load Playlist"}, std::pair{Qt::Key_S, "Save Playlist"}}) {
        QString seen;
        // Has to be set up before the key is sent: a modal dialog runs its own event loop, so
        // control may not come back here until the dialog has closed. Rejecting it means that no
        // playlist is loaded or saved. The handler writes to seen by reference, so it must have
        // run before this round of the loop ends.
        testing::whenModal([&seen](QWidget* dialog) {
            seen = dialog->windowTitle();
            static_cast<QDialog*>(dialog)->reject();
        });
        QTest::keyClick(form.get(), key, Qt::ControlModifier);
        EXPECT_TRUE(testing::modalsClosed());
        EXPECT_EQ(seen, title);
        // The offscreen platform gives the window its activation back only when asked.
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Set on the model directly, as this part is about the run and stop keys and not about adding
    // entries.
    view->playlist()->setEntries({entry("ONE"), entry("TWO")});
    child<FilenameEdit>(*form, "emulatorPath")->setText(standInEmulator());
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_F9, Qt::NoModifier}, std::pair{Qt::Key_R, Qt::ControlModifier}}) {
        QTest::keyClick(form.get(), key, modifiers);
        // currentEntry() counts from 1, and 0 means that nothing is playing. Each round ends with
        // STOP, so the second shortcut starts from idle as the first did.
        EXPECT_EQ(form->currentEntry(), 1) << key;
        QTest::keyClick(form.get(), Qt::Key_Escape);  // STOP while playing
        EXPECT_EQ(form->currentEntry(), 0) << key;
    }
    QTest::keyClick(form.get(), Qt::Key_Escape);  // idle: nothing
    EXPECT_EQ(form->currentEntry(), 0);
}

TEST_F(BrowseTest, ThePathFieldAndThePlacesOpenFoldersAndImages) {
    // Makes disks as well as disks/more, so the two images below have a folder to go into.
    QDir(work_.path()).mkpath("disks/more");
    const QString first = QString::fromStdString(testing::writeSampleDisk(file("disks/a.d64").toStdString()));
    const QString second = QString::fromStdString(testing::writeSampleDisk(file("disks/b.d64").toStdString()));
    {
        auto form = activeForm();
        auto* path = child<PathField>(*form, "pathField");
        auto* tree = child<ExplorerTree>(*form, "explorer");
        auto* directory = child<DirectoryView>(*form, "directory");
        // Replaces whatever the field holds and confirms it with Return, like a user typing over
        // the old path.
        const auto enter = [&](const QString& typed) {
            path->setFocus();
            path->setText(typed);
            QTest::keyClick(path, Qt::Key_Return);
        };
        // Spaces around a typed path are dropped. Of the two results, currentFolder() ends in a
        // slash and selectedPath() does not.
        enter("  " + file("disks/more") + " ");
        EXPECT_EQ(tree->selectedPath(), file("disks/more"));
        EXPECT_EQ(form->currentFolder(), file("disks/more") + "/");
        enter(QUrl::fromLocalFile(first).toString());  // pasted from a file manager
        EXPECT_EQ(directory->imagePath(), first.toStdString());
        EXPECT_EQ(tree->selectedPath(), first);
        EXPECT_EQ(form->currentFolder(), file("disks") + "/");
        // A path that does not exist only changes the status line; the image listed before stays
        // in the directory view.
        enter(file("disks/none.d64"));
        EXPECT_EQ(form->statusText(), "NO SUCH FILE OR FOLDER");
        EXPECT_EQ(directory->imagePath(), first.toStdString());

        // The cursor moved by a key lists the image it rests on, as a click does.
        // Once the folder's nodes have arrived, as the user sees them.
        ASSERT_TRUE(QTest::qWaitFor([&] { return tree->visualRect(tree->indexOfPath(second)).isValid(); }));
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Down);
        // The cursor key lists the image with some delay, so the test waits for it here, while the
        // Return key above was checked at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return directory->imagePath() == second.toStdString(); }));
        EXPECT_EQ(directory->rowCount(), testing::kSampleRows);

        // Home and Demos, then the folder the disks were opened in.
        auto* places = child<PlacesBar>(*form, "places");
        // The folder disks appears once although two images in it were opened. The folder
        // disks/more, which was entered but had no image opened from it, gets no place.
        EXPECT_EQ(places->shownFolders(),
                  (QStringList{QDir::homePath(), MainWindow::demosFolder(), QDir::cleanPath(file("disks"))}));
        clickOn(child<QToolButton>(*form, "demosPlace"));
        EXPECT_EQ(tree->selectedPath(), MainWindow::demosFolder());
        form->close();
    }
    // The window was closed and destroyed at the end of the block above, so this reads what was
    // stored and not the state of a live window.
    EXPECT_EQ(readRecentFolders(), QStringList{QDir::cleanPath(file("disks"))}) << "kept for the next start";
    EXPECT_EQ(typedPath("~/x"), QDir::homePath() + "/x");
    // The newest folder goes first and the list is cut to the given length. "/b/" and "/b" count
    // as the same folder, so it moves to the front instead of appearing twice. In the next line
    // "/d" is new, and with a limit of 3 it pushes "/c" off the end.
    EXPECT_EQ(withRecentFolder({"/a", "/b/", "/c"}, "/b", 3), (QStringList{"/b", "/a", "/c"}));
    EXPECT_EQ(withRecentFolder({"/a", "/b", "/c"}, "/d", 3), (QStringList{"/d", "/a", "/b"}));
}

TEST_F(BrowseTest, AnArchivesImageOpenedByItsPathKeepsTheArchivesFolder) {
    QDir(work_.path()).mkpath("disks");
    std::ifstream in(testing::writeSampleDisk(file("sample.d64").toStdString()), std::ios::binary);
    const std::vector<std::uint8_t> disk((std::istreambuf_iterator<char>(in)), {});
    // Both members hold the same bytes, so the listing could not tell them apart; the check has to
    // be on imagePath().
    const std::vector<std::uint8_t> zip = archive::testing::makeZip({{"one.d64", disk}, {"two.d64", disk}});
    std::ofstream(file("disks/set.zip").toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
    // An image inside an archive is named by the archive's path, two slashes and the member's
    // name.
    const QString member = file("disks/set.zip") + "//two.d64";
    auto form = activeForm();
    auto* path = child<PathField>(*form, "pathField");
    path->setFocus();
    path->setText(member);
    QTest::keyClick(path, Qt::Key_Return);
    EXPECT_EQ(child<DirectoryView>(*form, "directory")->imagePath(), member.toStdString());
    // The folder the archive lies in, for the places, the dialogs and the next start.
    EXPECT_EQ(form->currentFolder(), file("disks") + "/");
    EXPECT_EQ(child<PlacesBar>(*form, "places")->shownFolders().last(), QDir::cleanPath(file("disks")));
}

TEST_F(BrowseTest, DirectoryRowsDroppedOnThePlaylistLandAtTheDropPoint) {
    const QString disk = QString::fromStdString(testing::writeSampleDisk(file("drag.d64").toStdString()));
    auto form = activeForm();
    openDisk(*form, disk);
    auto* view = child<PlaylistView>(*form, "playlist");
    // Sends what a real drag sends: the data comes from the directory model's own mimeData(), and
    // the viewport must accept the enter event before the drop follows. The caller of mimeData()
    // owns the result, and the events only point to it, so mime has to live until both have been
    // sent.
    const auto drop = [&](std::vector<int> rows, QPoint at) {
        QModelIndexList indexes;
        for (const int r : rows) indexes << reportOf(*form)->model()->index(r, 0);
        std::unique_ptr<QMimeData> mime(reportOf(*form)->model()->mimeData(indexes));
        QDragEnterEvent enterEvent(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(view->viewport(), &enterEvent);
        EXPECT_TRUE(enterEvent.isAccepted());
        QDropEvent dropEvent(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(view->viewport(), &dropEvent);
    };
    view->playlist()->setEntries({entry("A"), entry("B")});
    // B is row 1, so the new entries go in at 1 and B moves down. DATA is a sequential file and is
    // left out, though the two programs dragged with it are added.
    drop({0, 1, 2}, view->visualRect(view->model()->index(1, 0)).center());  // HELLO, LOCKED, DATA onto B
    EXPECT_EQ(names(*form), "A HELLO LOCKED B ") << "programs only, before the row dropped on";
    // Three pixels above the bottom edge there is no row under the pointer, so the entry is
    // appended.
    drop({0}, QPoint(10, view->viewport()->height() - 3));  // below the rows: at the end
    EXPECT_EQ(names(*form), "A HELLO LOCKED B HELLO ");
    EXPECT_EQ(form->playlist()[1].programId, "1");
    // Row 2 is DATA by itself. The playlist keeps its five entries: A, HELLO, LOCKED, B and HELLO.
    drop({2}, QPoint(10, 5));  // no program: nothing, and the line says why
    EXPECT_EQ(form->playlist().size(), 5u);
    EXPECT_EQ(form->statusText(), "ONLY PROGRAMS CAN BE ADDED");
}

TEST_F(BrowseTest, ADoubleClickedRowPlaysAloneAndThePlayingEntryIsMarked) {
    const QString disk = QString::fromStdString(testing::writeSampleDisk(file("play.d64").toStdString()));
    auto form = activeForm();
    child<FilenameEdit>(*form, "emulatorPath")->setText(standInEmulator());
    child<QCheckBox>(*form, "perEntryBox")->setChecked(true);  // the stand-in has no monitor
    openDisk(*form, disk);
    auto* view = child<PlaylistView>(*form, "playlist");
    // Entries on a disk that exists: an entry whose image is missing is skipped.
    const auto onDisk = [&disk](const std::string& name) {
        pl::PlaylistEntry e = entry(name);
        e.d64 = disk.toStdString();
        return e;
    };
    view->playlist()->setEntries({onDisk("A"), onDisk("B"), onDisk("C")});
    QTreeView* report = reportOf(*form);
    // The second click of a double-click, as the toolkit sees it after the first.
    QTest::mouseClick(report->viewport(), Qt::LeftButton, {}, rowCentre(report, 1));  // LOCKED
    QTest::mouseDClick(report->viewport(), Qt::LeftButton, {}, rowCentre(report, 1));
    // The emulator is a separate process and writes its arguments some time after the click, hence
    // the polling. The program's name follows a colon in lower case, so LOCKED shows up as
    // ":locked".
    EXPECT_TRUE(QTest::qWaitFor([&] { return emulatorArguments().contains(":locked"); })) << emulatorArguments().toStdString();
    // "1/1" shows that the program plays as a run of one, although the playlist holds three
    // entries.
    EXPECT_TRUE(form->statusText().startsWith("PLAYING 1/1: LOCKED")) << form->statusText().toStdString();
    EXPECT_EQ(names(*form), "A B C ") << "the playlist is not touched";
    // The program played is no row of the playlist, so no row is marked.
    EXPECT_EQ(view->playlist()->playingRow(), -1);

    auto* previous = child<skin::ImageButton>(*form, "previousButton");
    // LOCKED is still playing, as the script sleeps for 30 seconds. It is stopped first so that
    // RUN starts the playlist from its first entry.
    clickOn(child<skin::ImageButton>(*form, "stopButton"));
    clickOn(child<skin::ImageButton>(*form, "runButton"));
    EXPECT_EQ(view->playlist()->playingRow(), 0);
    // The model gives a background to the playing row alone; row 1 answers with an invalid value,
    // which leaves the view's normal colour.
    EXPECT_EQ(view->playlist()->data(view->model()->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(0x8c80dc));
    EXPECT_FALSE(view->playlist()->data(view->model()->index(1, 0), Qt::BackgroundRole).isValid());
    clickOn(child<skin::ImageButton>(*form, "nextButton"));
    EXPECT_EQ(view->playlist()->playingRow(), 1);
    EXPECT_TRUE(previous->isEnabled());
    clickOn(previous);
    EXPECT_EQ(view->playlist()->playingRow(), 0);
    // Row and entry number differ by one: playingRow() counts from 0 with -1 for none, and
    // currentEntry() counts from 1 with 0 for none.
    EXPECT_EQ(form->currentEntry(), 1);
    clickOn(child<skin::ImageButton>(*form, "stopButton"));
    EXPECT_EQ(view->playlist()->playingRow(), -1);
    EXPECT_FALSE(previous->isEnabled());
}

TEST_F(BrowseTest, TheViewerShowsPicturesAtAnIntegerZoomAndStepsThroughTheDisk) {
    const QString pictures = QString::fromStdString((kDemos / "pictures.d64").string());
    auto form = activeForm();
    openDisk(*form, pictures);
    form->setViewStyle(ViewStyle::Thumbnails);
    auto* directory = child<DirectoryView>(*form, "directory");
    ASSERT_EQ(directory->rowCount(), 5);
    directory->selectRow(1);
    QTest::keyClick(directory->findChild<QListView*>(), Qt::Key_Return);
    PictureViewer* viewer = form->pictureViewer();
    // The spy records only signals sent from here on, so the first picture has to arrive through
    // the event loop after the Return key above, not during it.
    QSignalSpy shown(viewer, &PictureViewer::shown);
    ASSERT_TRUE(shown.count() > 0 || shown.wait(5000));
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->currentIndex(), 1);
    ASSERT_TRUE(viewer->showingPicture());
    EXPECT_EQ(viewer->picture().size(), QSize(320, 200));
    EXPECT_GE(viewer->zoom(), 1);
    // The picture is scaled by whole factors only: at zoom 2, 320 by 200 pixels become 640 by 400.
    EXPECT_EQ(viewer->findChild<QLabel*>()->pixmap().size(), viewer->picture().size() * viewer->zoom());
    // Over the main window and wholly inside the screen, at every zoom.
    const QRect screen = viewer->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(viewer->frameGeometry())) << "inside the screen";
    EXPECT_TRUE(viewer->frameGeometry().contains(form->frameGeometry().center())) << "over the main window";
    // Eight steps ask for more than may fit. Whatever zoom comes out, the window must still lie
    // within the screen.
    for (int i = 0; i < 8; ++i) QTest::keyClick(viewer, Qt::Key_Plus);
    EXPECT_TRUE(screen.contains(viewer->frameGeometry())) << "inside the screen at x" << viewer->zoom();

    // Returns the index the viewer moved to, or -1 if no picture was shown within five seconds.
    // wait() reports only signals that arrive while it runs, so the viewer must answer after
    // keyClick has returned.
    const auto press = [&](Qt::Key key) {
        shown.clear();
        QTest::keyClick(viewer, key);
        return shown.wait(5000) ? viewer->currentIndex() : -1;
    };
    EXPECT_EQ(press(Qt::Key_Right), 2);
    EXPECT_EQ(press(Qt::Key_Down), 3);
    EXPECT_EQ(press(Qt::Key_Right), 4);
    // Index 4 is the last of the five rows. A further step sends noFurtherPicture instead of
    // shown, and the index stays where it was, so Left then leads to 3.
    QSignalSpy none(viewer, &PictureViewer::noFurtherPicture);
    QTest::keyClick(viewer, Qt::Key_Right);
    EXPECT_TRUE(none.wait(5000)) << "no picture after the last";
    EXPECT_EQ(viewer->currentIndex(), 4);
    EXPECT_EQ(press(Qt::Key_Left), 3);
    const int zoom = viewer->zoom();
    QTest::keyClick(viewer, Qt::Key_Minus);
    // The zoom does not go below 1: from 3 it falls to 2, and from 1 it stays at 1.
    EXPECT_EQ(viewer->zoom(), std::max(1, zoom - 1));
    // Escape hides the viewer without destroying it, so the pointer may still be used below.
    QTest::keyClick(viewer, Qt::Key_Escape);
    EXPECT_FALSE(viewer->isVisible());
}

TEST_F(BrowseTest, TheViewerListsABasicProgramAndShowsAnyOtherFileInHex) {
    auto form = activeForm();
    openDisk(*form, QString::fromStdString((kDemos / "sampler.d64").string()));
    auto* directory = child<DirectoryView>(*form, "directory");
    PictureViewer* viewer = form->pictureViewer();
    QSignalSpy shown(viewer, &PictureViewer::shown);
    // Selects the row with this name and presses Return, then tells whether the viewer showed
    // something within five seconds. If no row has the name, the old selection stays and Return
    // acts on that.
    const auto view = [&](const std::string& name) {
        for (int r = 0; r < directory->rowCount(); ++r) {
            if (directory->cellText(r, 0) == name) directory->selectRow(r);
        }
        shown.clear();
        QTest::keyClick(reportOf(*form), Qt::Key_Return);
        return shown.wait(5000);
    };
    ASSERT_TRUE(view("READ ME"));  // a sequential file: no program, so Enter views it
    EXPECT_FALSE(viewer->showingPicture());
    // Each hex dump starts with the offset as five digits and two spaces, so the first line begins
    // at 00000.
    EXPECT_TRUE(viewer->hexText().startsWith("00000  ")) << viewer->hexText().left(60).toStdString();
    EXPECT_TRUE(viewer->listingText().isEmpty());
    EXPECT_FALSE(child<QPlainTextEdit>(*viewer, "basicListing")->isVisible());
    viewer->close();

    // A program plays on Enter; the menu's View shows it.
    for (int r = 0; r < directory->rowCount(); ++r) {
        if (directory->cellText(r, 0) == "BASIC HELLO") directory->selectRow(r);
    }
    // Set up before the context menu event is sent, so the handler is ready when the menu opens.
    // It looks up the action by its object name, so the test depends neither on the menu's order
    // nor on its language.
    testing::whenPopup([](QWidget* popup) {
        auto* menu = static_cast<QMenu*>(popup);
        menu->setActiveAction(menu->findChild<QAction*>("viewAction"));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QWidget* listing = reportOf(*form)->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), listing->mapToGlobal(QPoint(20, 20)));
    // Cleared just before the event, as the spy still holds the signal from READ ME. The signal
    // may come while sendEvent is still running, which is why the count is checked before waiting.
    shown.clear();
    QApplication::sendEvent(listing, &event);
    ASSERT_TRUE(shown.count() > 0 || shown.wait(5000));
    // The viewer's text is turned back into C64 bytes first, so that it can be compared with plain
    // strings such as "10 " and "PRINT".
    const QByteArray basic = skin::qStringToC64Name(viewer->listingText());
    EXPECT_TRUE(basic.startsWith("10 ")) << basic.toStdString();
    EXPECT_TRUE(basic.contains("PRINT")) << basic.toStdString();
    EXPECT_TRUE(child<QPlainTextEdit>(*viewer, "basicListing")->isVisible());
}

TEST_F(BrowseTest, ExtractSavesTheSelectedFilesAsTheToolNamesThemNeverThroughALink) {
    const QString disk = QString::fromStdString(testing::writeSampleDisk(file("extract.d64").toStdString()));
    QDir(work_.path()).mkdir("out");
    auto form = activeForm();
    openDisk(*form, disk);
    auto* directory = child<DirectoryView>(*form, "directory");
    directory->selectRow(0);
    // Adds row 2 to the selection without clearing row 0, so HELLO and DATA are selected and
    // LOCKED between them is not.
    reportOf(*form)->selectionModel()->select(reportOf(*form)->model()->index(2, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const cbm::DirectoryEntry hello = *directory->entryAt(0), data = *directory->entryAt(2);
    // A link planted under the first name points outside the folder.
    std::ofstream(file("outside.txt").toStdString()) << "keep me";
    const fs::path out = file("out").toStdString();
    // The link has the very name that HELLO will be saved under. Writing through it would
    // overwrite outside.txt, which the checks below rule out.
    fs::create_symlink(file("outside.txt").toStdString(), out / cbm::hostFileName(hello));

    QSignalSpy finished(form.get(), &MainWindow::extractionFinished);
    QString title;
    // Two handlers work one after the other: this one picks Extract from the popup menu, and the
    // next one answers the folder dialog that Extract opens. Both are in place before the event
    // that starts the chain.
    testing::whenPopup([](QWidget* popup) {
        auto* menu = static_cast<QMenu*>(popup);
        menu->setActiveAction(menu->findChild<QAction*>("extractAction"));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    testing::whenModal([&](QWidget* dialog) {
        title = dialog->windowTitle();
        static_cast<QFileDialog*>(dialog)->setDirectory(file("out"));
        static_cast<QDialog*>(dialog)->accept();
    });
    QWidget* listing = reportOf(*form)->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), listing->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(listing, &event);
    ASSERT_TRUE(finished.count() > 0 || finished.wait(5000));
    EXPECT_EQ(title, "Extract to Folder");
    // The signal's first argument is the number of files saved, here the two that were selected.
    EXPECT_EQ(finished.first().first().toInt(), 2);
    EXPECT_EQ(form->statusText(), "FILES SAVED: 2");
    const auto bytesOf = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    const cbm::DiskImage image = *directory->image();
    // The link itself was replaced by a regular file with HELLO's bytes, and the file it pointed
    // to still says "keep me".
    EXPECT_FALSE(fs::is_symlink(out / cbm::hostFileName(hello)));
    EXPECT_EQ(bytesOf(out / cbm::hostFileName(hello)), cbm::extractFile(image, hello));
    EXPECT_EQ(bytesOf(out / cbm::hostFileName(data)), cbm::extractFile(image, data));
    // The name is made of a number, the file's name and its type. The number is not the row in the
    // view: DATA is row 2 but gets 4.
    EXPECT_EQ(cbm::hostFileName(data), "4-DATA.seq");
    std::ifstream outside(file("outside.txt").toStdString());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(outside), {}), "keep me");

    finished.clear();
    // Called directly, without menu or dialog. A folder that does not exist still ends with the
    // signal, with a count of 0, so whoever waits for it is not left hanging.
    form->extractSelectedFiles(file("no-such-folder"));
    ASSERT_TRUE(finished.count() > 0 || finished.wait(5000));
    EXPECT_EQ(finished.first().first().toInt(), 0);
    EXPECT_TRUE(form->statusText().startsWith("NOT SAVED:")) << form->statusText().toStdString();
}

}  // namespace
}  // namespace quillmar::ui

namespace quillmar::ui {
namespace {

// In German every key tip, label, caption and dialog title is German; English stays as it was.
TEST_F(BrowseTest, ExtractStopsWhereFilesThatShareBlocksWouldComeToTooMuch) {
    // Thousands of files through one shared chain: hundreds of megabytes from an 800 KB disk.
    const std::vector<std::uint8_t> bytes = cbm::testing::endlessDirectoryD81();
    std::ofstream(file("endless.d81").toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    QDir(work_.path()).mkdir("out");
    auto form = activeForm();
    openDisk(*form, file("endless.d81"));
    // Takes every entry of the directory, so the amount saved is limited by the extraction itself
    // and not by the selection.
    reportOf(*form)->selectAll();
    QSignalSpy finished(form.get(), &MainWindow::extractionFinished);
    form->extractSelectedFiles(file("out"));
    ASSERT_TRUE(finished.count() > 0 || finished.wait(20000));
    std::uintmax_t total = 0;
    int files = 0;
    // Adds up the sizes and counts the files in one pass; the comma makes both part of the loop's
    // body.
    for (const auto& entry : fs::directory_iterator(file("out").toStdString())) total += entry.file_size(), ++files;
    // The limit is sixteen times the size of the disk, so about 12,800 KB for an 800 KB image.
    const std::uintmax_t cap = 16 * std::uintmax_t{cbm::testing::kD81Size};
    // The reported count matches the files in the folder, so the file at which extraction stopped
    // has left nothing behind.
    EXPECT_EQ(finished.first().first().toInt(), files);
    EXPECT_GT(files, 0);
    EXPECT_LE(total, cap);
    // Files are numbered from 1, so the first one not saved is the count plus one: after 40 files
    // the line begins with "NOT SAVED: STOPPED BEFORE 41-".
    EXPECT_TRUE(form->statusText().startsWith("NOT SAVED: STOPPED BEFORE " + QString::number(files + 1) + "-"))
        << form->statusText().toStdString();
}

TEST_F(BrowseTest, EveryTextOfTheWindowHasItsGermanTranslation) {
    // Builds a window in the given language and collects its texts in a map. The keys join the
    // kind of text with the widget's object name, which is the same in both languages, so the two
    // maps can be compared key by key. Labels are the exception, as their key is the text itself.
    const auto texts = [](const QLocale& locale) {
        QLocale::setDefault(locale);
        // Held in a local declared before the window, so that whatever it owns outlives the window
        // that shows the texts.
        const auto catalogs = installTranslations(QLocale());
        MainWindow form({"quillmar"});
        // Made when first opened.
        form.loadDialog();
        form.saveDialog();
        form.extractDialog();
        form.entryEditor();
        std::map<std::string, QString> shown;
        for (QWidget* w : form.findChildren<QWidget*>()) {
            const std::string name = w->objectName().toStdString();
            // A widget without an object name has nothing to match it by in the other language.
            if (name.empty()) continue;
            if (!w->toolTip().isEmpty()) shown["tip " + name] = w->toolTip();
            if (auto* caption = qobject_cast<skin::SkinCaption*>(w)) shown["caption " + name] = caption->text();
            if (w->isWindow()) shown["title " + name] = w->windowTitle();
        }
        for (QLabel* label : form.findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) shown["label " + label->text().toStdString()] = label->text();
        }
        shown["search"] = child<QLineEdit>(form, "LibrarySearchField")->placeholderText();
        shown["path"] = child<QLineEdit>(form, "pathField")->placeholderText();
        // The default locale applies to the whole process, so it goes back to English before the
        // next window or test.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        return shown;
    };
    const auto english = texts(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto german = texts(QLocale(QLocale::German, QLocale::Germany));
    // The German texts were installed last; this loads those of the default locale, which is
    // English again, for the tests that follow.
    installTranslations(QLocale());
    // The same in both languages by choice.
    const std::set<QString> same{"EMULATOR", "PLAYLIST", "READY."};
    EXPECT_EQ(english.at("tip addButton"), "Add Item to Playlist (Insert)");
    // The key's name in the brackets is translated along with the text: Insert becomes Einfg.
    EXPECT_EQ(german.at("tip addButton"), "Eintrag zur Playlist hinzuf\u00fcgen (Einfg)");
    EXPECT_EQ(german.at("caption foldersCaption"), "ORDNER");
    EXPECT_EQ(german.at("title extractDialog"), "In Ordner extrahieren");
    int compared = 0;
    for (const auto& [key, text] : english) {
        // Labels are matched by their text; a place's tip is its folder.
        if (key.rfind("label ", 0) == 0 || same.count(text) || text.startsWith('/') || !german.count(key)) continue;
        EXPECT_NE(german.at(key), text) << key << " stays English";
        ++compared;
    }
    // Without a lower bound the loop could skip nearly all keys, for instance after a change of
    // object names, and the test would pass without comparing anything.
    EXPECT_GT(compared, 25);
    int germanLabels = 0;
    // A German label counts as translated if no English label has the same text. Each comparison
    // adds 0 or 1.
    for (const auto& [key, text] : german) germanLabels += key.rfind("label ", 0) == 0 && !english.count(key);
    EXPECT_GE(germanLabels, 5) << "Send, -Key, every, seconds, Insert next disk after";
}

TEST_F(BrowseTest, NoLabelIsHiddenUnderAControlInEitherLanguage) {
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        // Has to come before the window is made, because the translations are chosen by the
        // default locale.
        QLocale::setDefault(locale);
        const auto catalogs = installTranslations(QLocale());
        MainWindow form({"quillmar"});
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        std::vector<QWidget*> controls;
        for (QWidget* w : form.findChildren<QWidget*>()) {
            // The kinds of widget that can cover a label. Hidden ones are collected as well and
            // are passed over when the rectangles are compared.
            if (qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w) ||
                qobject_cast<skin::ImageButton*>(w))
                controls.push_back(w);
        }
        for (QLabel* label : form.findChildren<QLabel*>()) {
            // Labels in the dialogs belong to another window, whose coordinates cannot be compared
            // with those of this one.
            if (label->text().isEmpty() || !label->isVisible() || label->window() != &form) continue;
            // Where the letters' ink is: a label's box (and a letter's advance) may run on past it.
            const QRect ink = label->fontMetrics().tightBoundingRect(label->text());
            // tightBoundingRect() measures from the start of the baseline, so its top is negative.
            // Adding the ascent moves it down from the top of the label: with the contents at y
            // 50, an ascent of 12 and ink from -9, the letters start at y 53 of the window.
            const QRect text = ink.translated(label->mapTo(&form, label->contentsRect().topLeft()) +
                                              QPoint(0, label->fontMetrics().ascent()));
            for (QWidget* control : controls) {
                // A label inside a control is part of it and is meant to lie on top of it.
                if (!control->isVisible() || control->window() != &form || control->isAncestorOf(label)) continue;
                // Brought into the window's coordinates like the ink. The check then moves the
                // left edge in by two pixels: for a control at x 100, ink up to x 101 passes and
                // ink at x 102 fails.
                const QRect place(control->mapTo(&form, QPoint(0, 0)), control->size());
                // The ink may touch a control's edge, as "Send" does the key box's.
                EXPECT_FALSE(text.intersects(place.adjusted(2, 0, 0, 0))) << locale.name().toStdString() << ": \"" << label->text().toStdString()
                                                     << "\" runs under " << control->objectName().toStdString() << " (" << text.right() << " >= " << place.left() << ", label " << label->geometry().x() << "+" << label->width() << ", advance " << label->fontMetrics().horizontalAdvance(label->text()) << ", bold " << label->font().bold() << ")";
            }
        }
    }
    // The loop ends in German, so locale and translations are set back to English for any test
    // that runs afterwards.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    installTranslations(QLocale());
}

}  // namespace
}  // namespace quillmar::ui
