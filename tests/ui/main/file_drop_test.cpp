// Files dragged in from a file manager and dropped on the window: onto the directory they are
// listed as a click in the tree lists them, onto the playlist they add their first program,
// a playlist file is loaded; several files are taken in their order.
#include <QAbstractButton>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

#include "archive/archive_builder.h"
#include "ui/main/main_window_fixture.h"
#include "ui/main/path_bar.h"

namespace quillmar::ui {
namespace {

// A disk whose only file is a sequential one.
std::vector<std::uint8_t> noProgramDisk() {
    // The directory chain runs from track 18 sector 0 to sector 1, whose link to track 0 ends it.
    // The image can thus be read and lists NOTES, but it offers no program to add.
    cbm::testing::ImageBuilder b(cbm::testing::kD64Size);
    b.link(18, 0, 18, 1);
    b.link(18, 1, 0, 0xFF);
    b.slot(18, 1, 0, {0x81, 1, 0, "NOTES", 0, 0, 0, 0, 1});
    return b.bytes();
}

// Writes one file for each outcome of a drop, so the tests only have to name them.
class FileDropTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        writeBytes(file("game.d64"), d64With("GAME"));
        writeBytes(file("set.zip"), archive::testing::makeZip({{"side1.d64", d64With("SIDE ONE")},
                                                                {"side2.d64", d64With("SIDE TWO")}}));
        writeBytes(file("tool.prg"), {0x01, 0x08, 0x00});
        // This file and the next two are refused for different reasons: a readable disk without a
        // program, a disk image's name on 1000 zero bytes, and a name that is no disk image's at
        // all.
        writeBytes(file("data.d64"), noProgramDisk());
        writeBytes(file("odd.d64"), std::vector<std::uint8_t>(1000));
        writeBytes(file("notes.txt"), {'h', 'i'});
        QDir(work_.path()).mkdir("folder");
    }
};

// A drag of the files from outside the program over `target`, dropped at `at`: whether the
// target took it.
bool dropFiles(QWidget* target, const QStringList& names, QPoint at, const QMimeData* other = nullptr) {
    QMimeData files;
    QList<QUrl> urls;
    for (const QString& name : names) urls << QUrl::fromLocalFile(name);
    files.setUrls(urls);
    // When `other` is given the names are ignored, so callers then pass an empty list.
    const QMimeData* mime = other ? other : &files;
    // Copy and move are both offered, as a file manager may do, so it is the target that has to
    // settle on copy.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    // A target that refuses the enter event gets neither move nor drop, as in a real drag.
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    // Accepting is not enough: after a move the source may delete its files, so anything but a
    // copy counts as not taken.
    return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

std::string names(const MainWindow& form) {
    std::string all;
    for (const auto& e : form.playlist()) all += e.programName + "|";
    return all;
}

TEST_F(FileDropTest, FilesDroppedOnTheDirectoryAreListedAsAClickInTheTreeListsThem) {
    auto form = shownForm();
    auto* directory = child<DirectoryView>(*form, "directory");
    // Drops are sent to the widget that shows the rows, as that is where the mouse would be.
    QWidget* report = listingOf(directory);
    ASSERT_TRUE(dropFiles(report, {file("game.d64")}, {20, 20}));
    EXPECT_EQ(directory->imagePath(), file("game.d64").toStdString());
    EXPECT_EQ(directory->cellText(0, 0), "GAME");
    EXPECT_EQ(child<ExplorerTree>(*form, "explorer")->selectedPath(), file("game.d64"));
    EXPECT_EQ(child<PathField>(*form, "pathField")->text(), file("game.d64"));

    // In their order, each listed: the last one stays, an archive with its first image.
    ASSERT_TRUE(dropFiles(report, {file("tool.prg"), file("set.zip")}, {20, 20}));
    EXPECT_EQ(directory->cellText(0, 0), "SIDE ONE");
    EXPECT_EQ(directory->archiveImages().size(), 2u);

    // Every style takes them; a folder shows in the tree, other files are said to be none.
    form->setViewStyle(ViewStyle::C64Screen);
    // Each style has a view of its own, so the C64 screen's viewport must take drops by itself.
    ASSERT_TRUE(dropFiles(directory->findChild<QAbstractItemView*>("c64Screen")->viewport(), {file("game.d64")}, {20, 20}));
    EXPECT_EQ(directory->cellText(0, 0), "GAME");
    ASSERT_TRUE(dropFiles(report, {file("folder")}, {20, 20}));
    EXPECT_EQ(form->currentFolder(), file("folder") + "/");
    // The drop is taken although the file cannot be listed: the status line tells the user, and
    // the disk listed before stays.
    ASSERT_TRUE(dropFiles(report, {file("notes.txt")}, {20, 20}));
    EXPECT_EQ(form->statusText(), "NOT A DISK IMAGE");
    EXPECT_EQ(directory->imagePath(), file("game.d64").toStdString());

    // Neither text nor the view's own rows are dropped on it.
    QMimeData text;
    // The text is the path of a good disk image, but it comes without URLs, and only URLs count as
    // files.
    text.setText(file("game.d64"));
    EXPECT_FALSE(dropFiles(report, {}, {20, 20}, &text));
    form->setViewStyle(ViewStyle::Report);
    auto* rows = directory->findChild<QTreeView*>();
    // mimeData() makes a new object that belongs to the caller, hence the unique_ptr. It is what
    // dragging row 0 out of the view would carry.
    std::unique_ptr<QMimeData> own(rows->model()->mimeData({rows->model()->index(0, 0)}));
    EXPECT_FALSE(dropFiles(report, {}, {20, 20}, own.get()));
}

TEST_F(FileDropTest, FilesDroppedOnThePlaylistAddTheirFirstProgramsWhereTheyLand) {
    auto form = shownForm();
    auto* view = child<PlaylistView>(*form, "playlist");
    view->playlist()->setEntries({entry("A"), entry("B")});
    // The middle of B's row, so the drop means row 1 and not the space after the last row.
    const QPoint onB = view->visualRect(view->model()->index(1, 0)).center();
    ASSERT_TRUE(dropFiles(view->viewport(), {file("game.d64"), file("set.zip"), file("tool.prg")}, onB));
    // The place to insert moves on with each file: GAME goes to 1, SIDE ONE to 2, TOOL to 3, and B
    // ends at 4. With a fixed place they would come out reversed. SIDE TWO is absent because an
    // archive gives only its first image's program.
    EXPECT_EQ(names(*form), "A|GAME|SIDE ONE|TOOL|B|") << "in their order, before the row dropped on";
    EXPECT_EQ(form->playlist()[1], (pl::PlaylistEntry{file("game.d64").toStdString(), "GAME", "1", "NO", "60", "300"}));
    EXPECT_EQ(form->playlist()[2].d64, file("set.zip").toStdString() + "//side1.d64") << "as Add stores an archive's image";
    EXPECT_EQ(form->playlist()[3].d64, file("tool.prg").toStdString());

    // Three pixels above the lower edge, which is clear of the five rows.
    const QPoint below(10, view->viewport()->height() - 3);
    const struct {
        const char* file;
        const char* status;
    } refused[] = {
        {"data.d64", "ONLY PROGRAMS CAN BE ADDED"},
        {"odd.d64", "CANNOT READ THIS DISK IMAGE"},
        {"notes.txt", "NOT A DISK IMAGE"},
    };
    // These drops are taken but add nothing. The list is compared once, at the end of the test,
    // where an entry that slipped in would show.
    for (const auto& r : refused) {
        ASSERT_TRUE(dropFiles(view->viewport(), {file(r.file)}, below));
        EXPECT_EQ(form->statusText(), r.status) << r.file;
    }
    // A drop obeys the same number check as Add, so a play time of 0 stops it with the same
    // complaint. The field is put right before the last drop, which must then succeed.
    child<QLineEdit>(*form, "playTime")->setText("0");
    ASSERT_TRUE(dropFiles(view->viewport(), {file("game.d64")}, below));
    EXPECT_EQ(form->statusText(), "PLAY TIME: WHOLE SECONDS FROM 1 TO 2147483");
    child<QLineEdit>(*form, "playTime")->setText("300");
    ASSERT_TRUE(dropFiles(view->viewport(), {file("game.d64")}, below));
    EXPECT_EQ(names(*form), "A|GAME|SIDE ONE|TOOL|B|GAME|") << "below the rows: at the end";
}

TEST_F(FileDropTest, ADroppedPlaylistIsLoadedAfterTheQuestionAboutAChangedList) {
    writePlaylist("other.ply", {entry("OTHER")});
    auto form = shownForm();
    auto* view = child<PlaylistView>(*form, "playlist");
    auto* directory = child<DirectoryView>(*form, "directory");
    ASSERT_TRUE(dropFiles(view->viewport(), {file("other.ply")}, {10, 10}));
    EXPECT_EQ(names(*form), "OTHER|") << "an unchanged list: loaded at once";
    EXPECT_FALSE(form->playlistChanged());

    // Call it before the drop, as the question arises from that drop. The box's name is checked
    // before the button is pressed, so an unexpected box is noticed.
    const auto answer = [](QMessageBox::StandardButton button) {
        whenModal([button](QWidget* box) {
            EXPECT_EQ(box->objectName(), "loadQuestion");
            clickOn(static_cast<QMessageBox*>(box)->button(button));
        });
    };
    // The change is what makes the next load ask; the list had just been loaded and was unchanged.
    view->playlist()->append(entry("NEW"));
    // Dropped on the directory too, and what follows the playlist waits for the answer.
    answer(QMessageBox::Cancel);
    // Still true with Cancel as the answer: the result tells that the target took the files, not
    // that they were loaded.
    ASSERT_TRUE(dropFiles(listingOf(directory), {file("other.ply"), file("game.d64")}, {20, 20}));
    ASSERT_TRUE(testing::modalsClosed());
    EXPECT_EQ(names(*form), "OTHER|NEW|") << "Cancel keeps the list";
    // Nothing was listed earlier in this test, so an empty path proves that game.d64, second in
    // the drop, was not reached.
    EXPECT_TRUE(directory->imagePath().empty()) << "and ends the drop";

    answer(QMessageBox::Discard);
    ASSERT_TRUE(dropFiles(listingOf(directory), {file("other.ply"), file("game.d64")}, {20, 20}));
    ASSERT_TRUE(testing::modalsClosed());
    EXPECT_EQ(names(*form), "OTHER|");
    EXPECT_FALSE(form->playlistChanged());
    EXPECT_EQ(directory->imagePath(), file("game.d64").toStdString()) << "then the next file";
    // No error box came up in the whole test; cancelling a load is not an error.
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join("; ").toStdString();
}

}  // namespace
}  // namespace quillmar::ui
