/*
 * Checks how a disk image named on the command line is picked out and shown. diskImageArgument
 * yields the image's path and withoutDiskImage the arguments that remain for the main window, so
 * the first test calls both on the same lists. The second test then builds a window from the
 * remaining arguments, shows it, opens the image in it and looks at the directory view, the tree
 * and the playlist.
 */
#include "app/disk_image_argument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/main/explorer_tree.h"
#include "ui/main/main_window.h"
#include "ui/main/playlist_view.h"
#include "ui/main/ui_test_support.h"
#include "ui/view/directory_view.h"

namespace quillmar::app {
namespace {

const QString kDemos = QString(QUILLMAR_BUILD_DATA_DIR) + "/Demos/";

class DiskImageArgumentTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running without a work folder.
    void SetUp() override {
        ui::testing::clearSettings();
        ASSERT_TRUE(work_.isValid());
    }
    // A copy of a sample disk in the work folder under NAME.
    QString disk(const QString& sample, const QString& name) const {
        const QString path = work_.filePath(name);
        // EXPECT, since gtest's ASSERT macros need a function that returns void.
        EXPECT_TRUE(QFile::copy(kDemos + sample, path)) << sample.toStdString();
        return path;
    }
    QTemporaryDir work_;
};

TEST_F(DiskImageArgumentTest, TakesAnExistingImageOfEachKindWhateverTheCase) {
    const struct {
        QString sample, name;
    } images[] = {{"geos.d64", "a.d64"}, {"double.d71", "b.D71"}, {"large.d81", "c.d81"}};
    for (const auto& i : images) {
        const QString path = disk(i.sample, i.name);
        EXPECT_EQ(diskImageArgument({"quillmar", path}), path);
        EXPECT_EQ(withoutDiskImage({"quillmar", path, "more"}), QStringList({"quillmar", "more"}));
    }
    // Playlists, missing images, folders and other files are left to the main window.
    QDir(work_.path()).mkdir("folder.d64");
    // An empty file is enough; opening it for writing creates it.
    QFile(work_.filePath("list.ply")).open(QIODevice::WriteOnly);
    // The playlist and the folder exist, so existence alone does not make an image, and neither
    // does the ending: folder.d64 is turned down as a folder.
    for (const QString& other : {work_.filePath("list.ply"), work_.filePath("missing.d64"), work_.filePath("folder.d64"),
                                 QString("-style")}) {
        EXPECT_EQ(diskImageArgument({"quillmar", other}), std::nullopt) << other.toStdString();
        EXPECT_EQ(withoutDiskImage({"quillmar", other}), QStringList({"quillmar", other}));
    }
    EXPECT_EQ(diskImageArgument({"quillmar"}), std::nullopt);
}

TEST_F(DiskImageArgumentTest, OpensTheWindowWithTheImageListedAndItsFolderInTheTree) {
    for (const QString sample : {"double.d71", "large.d81", "sampler.d64"}) {
        SCOPED_TRACE(sample.toStdString());
        const QString path = disk(sample, "X" + sample);
        const QStringList arguments{"quillmar", path};
        ui::MainWindow form(withoutDiskImage(arguments));
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // The dereference needs a value, which holds because disk() has just made the file and its
        // name ends like a disk image's.
        form.openDiskImage(*diskImageArgument(arguments));
        auto* directory = ui::testing::child<ui::DirectoryView>(form, "directory");
        EXPECT_EQ(directory->imagePath(), path.toStdString());
        EXPECT_GT(directory->rowCount(), 0);
        EXPECT_EQ(directory->viewStyle(), ui::ViewStyle::Report);
        EXPECT_EQ(ui::testing::child<ui::ExplorerTree>(form, "explorer")->selectedPath(), path);
        // currentFolder() ends in a slash, which QTemporaryDir::path() lacks.
        EXPECT_EQ(form.currentFolder(), work_.path() + "/");
        // The image was not taken for a playlist.
        EXPECT_TRUE(form.playlist().empty());
        form.close();
    }
}

}  // namespace
}  // namespace quillmar::app
