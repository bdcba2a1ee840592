// The file lists of the window: the explorer and the playlist dialogs decide icons by name and
// never open a file, and the playlist view shows a bounded part of a huge field.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/main/explorer_tree.h"
#include "ui/main/name_icon_provider.h"
#include "ui/main/playlist_view.h"
#include "ui/main/ui_test_support.h"

namespace quillmar::ui {
namespace {

// Watches a FIFO for a reader: whoever opens it for reading is seen (an open for writing
// without blocking succeeds only then) and let go at once with an empty stream.
class FifoWatch {
public:
    explicit FifoWatch(std::string path) : path_(std::move(path)) {
        ::mkfifo(path_.c_str(), 0600);
        thread_ = std::thread([this] {
            while (!stop_) {
                const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    opened_ = true;
                    ::close(fd);  // the reader sees the end and goes on
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~FifoWatch() {
        stop_ = true;
        thread_.join();
    }
    bool opened() const { return opened_; }

private:
    std::string path_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> opened_{false};
    std::thread thread_;
};

// Records every file opened in a folder (folders themselves aside).
class OpenWatch {
public:
    explicit OpenWatch(const QString& folder) : fd_(::inotify_init1(IN_NONBLOCK)) {
        ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN);
    }
    ~OpenWatch() { ::close(fd_); }
    QStringList opened() {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(at);
                if (!(e->mask & IN_ISDIR) && e->len > 0) opened_ << QString::fromLocal8Bit(e->name);
                at += sizeof(inotify_event) + e->len;
            }
        }
        return opened_;
    }

private:
    int fd_;
    QStringList opened_;
};

class FileListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::clearSettings();
        ASSERT_TRUE(folder_.isValid());
        for (const char* name : {"game.d64", "GAME2.D71", "big.d81", "copy.g64", "TWO.G71", "notes.txt", "noname"}) {
            std::ofstream(folder_.filePath(name).toStdString()) << "x";
        }
        QDir(folder_.path()).mkdir("sub");
    }
    QString path(const char* name) const { return folder_.filePath(name); }
    QTemporaryDir folder_;
};

TEST_F(FileListsTest, IconsAndTypesComeFromTheNameAlone) {
    NameIconProvider provider;
    const QIcon disk = provider.icon(QFileInfo(path("game.d64")));
    const QIcon plain = provider.icon(QFileInfo(path("notes.txt")));
    EXPECT_NE(disk.pixmap(16).toImage(), plain.pixmap(16).toImage()) << "disk images have an icon of their own";
    const struct {
        const char* name;
        bool diskIcon;
        const char* type;
    } cases[] = {
        {"game.d64", true, "Disk image"}, {"GAME2.D71", true, "Disk image"}, {"big.d81", true, "Disk image"},
        {"copy.g64", true, "Disk image"}, {"TWO.G71", true, "Disk image"},   {"notes.txt", false, "TXT File"},
        {"noname", false, "File"},        {"sub", false, "Folder"},
    };
    for (const auto& c : cases) {
        const QFileInfo info(path(c.name));
        EXPECT_EQ(provider.icon(info).pixmap(16).toImage() == disk.pixmap(16).toImage(), c.diskIcon) << c.name;
        EXPECT_EQ(provider.type(info), c.type) << c.name;
    }
}

TEST_F(FileListsTest, ListingAFolderWithAFifoNeverOpensAFile) {
    FifoWatch fifo(path("pipe.ply").toStdString());  // a name the dialogs list too
    OpenWatch opens(folder_.path());
    ExplorerTree tree;
    tree.resize(300, 400);
    tree.show();
    tree.browseTo(path("noname"));  // a name that says nothing of the content
    const auto rows = [&] { return tree.model()->rowCount(tree.indexOfPath(folder_.path())); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows() == 9; }, 5000)) << rows();
    const QModelIndex folder = tree.indexOfPath(folder_.path());
    // Everything a view asks for: names, icons, type, size, and painting them.
    for (int row = 0; row < tree.model()->rowCount(folder); ++row) {
        for (int column = 0; column < tree.model()->columnCount(folder); ++column) {
            const QModelIndex cell = tree.model()->index(row, column, folder);
            for (int role : {Qt::DisplayRole, Qt::DecorationRole, Qt::ToolTipRole}) tree.model()->data(cell, role);
        }
    }
    tree.grab();

    // The playlist dialogs list the same folder.
    QFileDialog dialog(nullptr, "Load Playlist", folder_.path(), "Playlist Files (*.ply)");
    useNameOnlyIcons(&dialog);
    dialog.show();
    auto* files = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(files, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->rowCount(files->index(folder_.path())) > 0; }, 5000));
    dialog.grab();
    // Typing a folder lets the completer list it as well.
    QTest::keyClicks(testing::child<QLineEdit>(dialog, "fileNameEdit"), folder_.path() + "/p");
    dialog.grab();
    QTest::qWait(100);  // the model's worker has had its turn at the folder too
    dialog.close();
    EXPECT_FALSE(fifo.opened()) << "a file list opened the FIFO";
    EXPECT_EQ(opens.opened().join(", ").toStdString(), "") << "a file list opened these files";
}

TEST_F(FileListsTest, TheDiskImageFilterHidesOtherFilesAndKeepsFolders) {
    // The files disks come in pass too; a gzipped file that is no disk image does not.
    for (const char* name : {"party.zip", "one.d64.gz", "two.g64.gz", "tape.T64", "intro.prg", "intro.p00", "readme.gz"}) {
        std::ofstream(path(name).toStdString()) << "x";
    }
    ExplorerTree tree;
    tree.show();
    tree.browseTo(path("notes.txt"));
    const auto rows = [&] { return tree.model()->rowCount(tree.indexOfPath(folder_.path())); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows() == 15; }, 5000)) << rows();
    QSignalSpy changed(&tree, &ExplorerTree::diskImagesOnlyChanged);
    // Through the right-click menu, as the user switches it.
    testing::whenPopup([](QWidget* menu) {
        QAction* filter = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == "Disk images only") filter = action;
        }
        ASSERT_NE(filter, nullptr);
        EXPECT_FALSE(filter->isChecked());
        static_cast<QMenu*>(menu)->setActiveAction(filter);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), tree.viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(tree.viewport(), &event);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_TRUE(changed[0][0].toBool());
    QStringList shown;
    const QModelIndex folder = tree.indexOfPath(folder_.path());
    for (int row = 0; row < tree.model()->rowCount(folder); ++row) {
        shown << tree.model()->index(row, 0, folder).data().toString();
    }
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"GAME2.D71", "TWO.G71", "big.d81", "copy.g64", "game.d64", "intro.p00", "intro.prg",
                                  "one.d64.gz", "party.zip", "sub", "tape.T64", "two.g64.gz"}));
}

// The column is as wide as its widest row, measured as the style measures it, also after the
// font changed under the widths measured before.
TEST_F(FileListsTest, TheTreeColumnFitsItsWidestName) {
    std::ofstream(path("a rather long name of a folder's file.d64").toStdString()) << "x";
    struct Tree : ExplorerTree {
        using ExplorerTree::sizeHintForColumn;  // what the column is sized to
    } tree;
    tree.resize(200, 400);
    tree.show();
    tree.browseTo(path("noname"));
    const auto rows = [&] { return tree.model()->rowCount(tree.indexOfPath(folder_.path())); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows() == 9; }, 5000)) << rows();
    const auto styleWidth = [&tree] {
        QAbstractItemDelegate* ours = tree.itemDelegate();
        QStyledItemDelegate plain;
        tree.setItemDelegate(&plain);
        const int width = tree.sizeHintForColumn(0);
        tree.setItemDelegate(ours);
        return width;
    };
    const int before = tree.sizeHintForColumn(0);
    EXPECT_EQ(before, styleWidth());
    QFont larger = tree.font();
    larger.setPixelSize(2 * QFontInfo(larger).pixelSize());
    tree.setFont(larger);
    EXPECT_GT(tree.sizeHintForColumn(0), before);
    EXPECT_EQ(tree.sizeHintForColumn(0), styleWidth());
}

TEST(PlaylistCells, AHugeFieldShowsItsFirstKilobyteOnly) {
    testing::uiTestEnvironment();
    const std::string huge(16 * 1024 * 1024, 'A');
    PlaylistView view;
    view.playlist()->append({huge, huge, huge, huge, huge, huge});
    view.playlist()->append({"/demos/a.d64", "SHORT", "1", "NO", "60", "300"});
    for (int column = 0; column < view.model()->columnCount(); ++column) {
        const QString cell = view.model()->index(0, column).data().toString();
        EXPECT_EQ(cell.size(), 1025) << "column " << column;
        EXPECT_EQ(cell.back(), QChar(0x2026)) << "the rest elided";
        EXPECT_FALSE(view.model()->index(1, column).data().toString().contains(QChar(0x2026)));
    }
    view.resize(772, 141);
    view.show();
    for (int column = 0; column < view.model()->columnCount(); ++column) view.resizeColumnToContents(column);
    view.grab();  // lays out and paints every cell
    EXPECT_EQ(view.model()->index(1, 4).data().toString(), "60");
}

}  // namespace
}  // namespace quillmar::ui
