// Pictures of the window on the test display, kept in <build>/screenshots for the README: the
// thumbnail style on the sample picture disk and the block map of the same disk, and the
// directory art disk in the C64 screen style and in the report.
#include <filesystem>
#include <memory>
#include <set>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QMenu>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include "ui/main/explorer_tree.h"
#include "ui/main/main_window.h"
#include "settings/settings.h"
#include "ui/main/picture_viewer.h"
#include "ui/main/ui_test_support.h"
#include "ui/view/directory_view.h"

namespace quillmar::ui {
using namespace quillmar::settings;
namespace {

namespace fs = std::filesystem;

// How many different colours a picture has: a readable tile or map has many, a blank one few.
std::size_t colourCount(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
    }
    return colours.size();
}

// The window of a first start on the test display, active, with the samples' folder in the tree.
std::unique_ptr<MainWindow> activeWindow() {
    qputenv("QT_QPA_PLATFORM", "xcb");
    testing::clearSettings();
    const fs::path data = QUILLMAR_BUILD_DATA_DIR;
    writeLastFolder(QString::fromStdString((data / "Demos").string() + "/"));
    auto window = std::make_unique<MainWindow>(QStringList{"quillmar"});
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
    QApplication::setActiveWindow(window.get());
    if (!QTest::qWaitForWindowActive(window.get())) return nullptr;
    return window;
}

TEST(Screenshots, ThumbnailsOfThePictureDiskAndItsBlockMap) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no X display";
    const QString disk = QString::fromStdString((fs::path(QUILLMAR_BUILD_DATA_DIR) / "Demos" / "pictures.d64").string());
    ASSERT_TRUE(fs::exists(disk.toStdString()));
    const auto shown = activeWindow();
    ASSERT_TRUE(shown);
    MainWindow& window = *shown;
    auto* tree = testing::child<ExplorerTree>(window, "explorer");
    tree->browseTo(disk);
    QTest::keyClick(tree, Qt::Key_Return);
    auto* directory = testing::child<DirectoryView>(window, "directory");
    ASSERT_GT(directory->rowCount(), 4);

    const fs::path out = fs::path(QUILLMAR_BUILD_BIN_DIR).parent_path() / "screenshots";
    fs::create_directories(out);
    QSignalSpy finished(directory, &DirectoryView::thumbnailsFinished);
    QTest::keyClick(&window, Qt::Key_F3);
    ASSERT_EQ(directory->viewStyle(), ViewStyle::Thumbnails);
    ASSERT_TRUE(finished.count() > 0 || finished.wait(10000)) << "the thumbnails arrive from their workers";
    // Every picture file got its tile, and the tiles are pictures, not blank squares.
    ASSERT_GE(directory->thumbnails().size(), 4u);
    for (const QImage& tile : directory->thumbnails()) EXPECT_GT(colourCount(tile), 3u);
    EXPECT_TRUE(window.grab().save(QString::fromStdString((out / "thumbnails.png").string())));

    QTest::keyClick(&window, Qt::Key_F5);
    ASSERT_EQ(directory->viewStyle(), ViewStyle::BlockMap);
    EXPECT_EQ(directory->rowCount(), 35) << "one row per track";
    EXPECT_TRUE(QTest::qWaitFor([&] { return colourCount(directory->grab().toImage()) > 3u; }, 5000));
    EXPECT_TRUE(window.grab().save(QString::fromStdString((out / "block-map.png").string())));
}

TEST(Screenshots, DirectoryArtOnTheC64Screen) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no X display";
    const QString disk = QString::fromStdString((fs::path(QUILLMAR_BUILD_DATA_DIR) / "Demos" / "art.d64").string());
    ASSERT_TRUE(fs::exists(disk.toStdString()));
    const auto shown = activeWindow();
    ASSERT_TRUE(shown);
    MainWindow& window = *shown;
    window.openDiskImage(disk);
    auto* directory = testing::child<DirectoryView>(window, "directory");
    ASSERT_EQ(directory->rowCount(), 8);

    const fs::path out = fs::path(QUILLMAR_BUILD_BIN_DIR).parent_path() / "screenshots";
    fs::create_directories(out);
    EXPECT_TRUE(window.grab().save(QString::fromStdString((out / "directory-report.png").string())));
    QTest::keyClick(&window, Qt::Key_F2);
    ASSERT_EQ(directory->viewStyle(), ViewStyle::C64Screen);
    EXPECT_TRUE(QTest::qWaitFor([&] { return colourCount(directory->grab().toImage()) > 2u; }, 5000));
    EXPECT_TRUE(window.grab().save(QString::fromStdString((out / "c64-screen.png").string())));
    EXPECT_TRUE(directory->grab().save(QString::fromStdString((out / "c64-screen-directory.png").string())));

    // GEOS names in the lower case set: ASCII in the report, as a C64 lists them on its screen.
    const fs::path geos = fs::path(QUILLMAR_TEST_DISKS_DIR) / "geosnames.d64";
    ASSERT_TRUE(fs::exists(geos));
    window.openDiskImage(QString::fromStdString(geos.string()));
    directory->setCharacterSet(charset::CharacterSet::lowerUpper);
    EXPECT_TRUE(directory->grab().save(QString::fromStdString((out / "c64-screen-lower-case.png").string())));
    QTest::keyClick(&window, Qt::Key_F1);
    EXPECT_TRUE(window.grab().save(QString::fromStdString((out / "geos-names.png").string())));
}

}  // namespace
}  // namespace quillmar::ui

namespace quillmar::ui {
namespace {

// Maximised, the tree, the directory and the playlist take the room; the keys keep their
// places by their panels, and the skin is whole around them.
TEST(Screenshots, MaximisedTheListsGrowAndTheKeysKeepTheirPlaces) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no X display";
    qputenv("QT_QPA_PLATFORM", "xcb");
    testing::clearSettings();
    const fs::path data = QUILLMAR_BUILD_DATA_DIR;
    writeLastFolder(QString::fromStdString((data / "Demos").string() + "/"));
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    if (screen.width() <= 924 || screen.height() <= 768) GTEST_SKIP() << "a screen no larger than the window";
    {
        MainWindow window({"quillmar", QString::fromStdString((data / "Demos" / "auto.ply").string())});
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const auto place = [&window](const char* name) {
            auto* w = testing::child<QWidget>(window, name);
            return QRect(w->mapTo(&window, QPoint(0, 0)), w->size());
        };
        const QRect tree = place("explorer"), view = place("directory"), list = place("playlist");
        const QRect add = place("addButton"), exit = place("exitArea"), thumbs = place("thumbnailKey");
        window.showMaximized();
        const auto grownBy = [&] { return window.size() - QSize(924, 768); };
        // Grown, and the controls placed for the new size.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return grownBy().width() > 0 && grownBy().height() > 0 &&
                   place("exitArea") == exit.translated(grownBy().width(), grownBy().height());
        }, 5000));
        const QSize grown = grownBy();
        EXPECT_GT(place("explorer").width(), tree.width());
        EXPECT_GT(place("explorer").height(), tree.height());
        EXPECT_GT(place("directory").width(), view.width());
        EXPECT_EQ(place("directory").right(), view.right() + grown.width());
        EXPECT_EQ(place("playlist").width(), list.width() + grown.width());
        EXPECT_EQ(place("playlist").bottom(), list.bottom() + grown.height());
        // The settings panel keeps to the right edge, the exit key to the corner, the F keys
        // to the keyboard.
        EXPECT_EQ(place("addButton"), add.translated(grown.width(), 0));
        EXPECT_EQ(place("exitArea"), exit.translated(grown.width(), grown.height()));
        EXPECT_EQ(place("thumbnailKey"), thumbs.translated(0, grown.height()));
        EXPECT_EQ(place("addButton").size(), add.size());
        // The window's outline follows the stretched skin: its corners stay cut.
        EXPECT_FALSE(window.mask().contains(QPoint(1, 1)));
        EXPECT_TRUE(window.mask().contains(QPoint(window.width() / 2, window.height() / 2)));
        const fs::path out = fs::path(QUILLMAR_BUILD_BIN_DIR).parent_path() / "screenshots";
        fs::create_directories(out);
        EXPECT_TRUE(window.grab().save(QString::fromStdString((out / "maximised.png").string())));
        window.close();
    }
    EXPECT_TRUE(readWindowMaximized()) << "kept for the next start";
    MainWindow again({"quillmar"});
    EXPECT_TRUE(again.windowState() & Qt::WindowMaximized);
}

}  // namespace
}  // namespace quillmar::ui

namespace quillmar::ui {
namespace {

// The viewer on a picture of the sample picture disk, and on the sample's BASIC program.
TEST(Screenshots, TheViewerOnAPictureAndOnABasicProgram) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no X display";
    qputenv("QT_QPA_PLATFORM", "xcb");
    testing::clearSettings();
    const fs::path data = QUILLMAR_BUILD_DATA_DIR;
    MainWindow window({"quillmar"});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const fs::path out = fs::path(QUILLMAR_BUILD_BIN_DIR).parent_path() / "screenshots";
    fs::create_directories(out);
    const struct {
        const char* disk;
        const char* file;
        const char* shot;
    } cases[] = {{"pictures.d64", "SUNSET.FLI", "viewer.png"}, {"sampler.d64", "BASIC HELLO", "viewer-basic.png"}};
    for (const auto& c : cases) {
        window.openDiskImage(QString::fromStdString((data / "Demos" / c.disk).string()));
        auto* directory = testing::child<DirectoryView>(window, "directory");
        int row = -1;
        for (int r = 0; r < directory->rowCount(); ++r) {
            if (directory->cellText(r, 0) == c.file) row = r;
        }
        ASSERT_GE(row, 0) << c.file;
        directory->selectRow(row);
        PictureViewer* viewer = window.pictureViewer();
        QSignalSpy shown(viewer, &PictureViewer::shown);
        testing::whenPopup([](QWidget* popup) {
            auto* menu = static_cast<QMenu*>(popup);
            menu->setActiveAction(menu->findChild<QAction*>("viewAction"));
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QWidget* listing = directory->findChild<QTreeView*>()->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), listing->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(listing, &event);
        ASSERT_TRUE(shown.count() > 0 || shown.wait(5000)) << c.file;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
        EXPECT_TRUE(viewer->grab().save(QString::fromStdString((out / c.shot).string())));
        viewer->close();
    }
}

}  // namespace
}  // namespace quillmar::ui
