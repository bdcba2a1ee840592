// The main window's widget tests share this: a window shown on a private folder with the
// error box's messages taken, and helpers that act as a user does.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include "cbm/image_builder.h"
#include "core/playlist/playlist_file.h"
#include "ui/main/error_box.h"
#include "ui/main/explorer_tree.h"
#include "ui/main/main_window.h"
#include "ui/main/playlist_view.h"
#include "ui/main/ui_test_support.h"
#include "ui/skin/image_button.h"
#include "ui/view/directory_view.h"

namespace quillmar::ui {
namespace {

namespace pl = quillmar::playlist;

inline pl::PlaylistEntry entry(const std::string& name, const std::string& key = "NO") {
    return {"/demos/" + name + ".d64", name, "1", key, "60", "300"};
}

inline std::string order(const MainWindow& form) {
    std::string names;
    for (const auto& e : form.playlist()) names += e.programName;
    return names;
}

using testing::child;
using testing::clickOn;
using testing::whenModal;

inline bool enabled(const MainWindow& form, const char* button) { return child<skin::ImageButton>(form, button)->isEnabled(); }

// Picks a node in the tree and takes it with Return, as a click on it does.
inline void openInExplorer(MainWindow& form, const QString& path) {
    auto* tree = child<ExplorerTree>(form, "explorer");
    tree->browseTo(path);
    QTest::keyClick(tree, Qt::Key_Return);
}

// The report list inside the directory view, where the user clicks.
inline QWidget* listingOf(DirectoryView* directory) { return directory->findChild<QTreeView*>()->viewport(); }

inline void clickRow(PlaylistView* view, int row) {
    clickOn(view->viewport(), view->visualRect(view->model()->index(row, 0)).center());
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::clearSettings();
        ASSERT_TRUE(work_.isValid());
        previousFolder_ = QDir::currentPath();
        QDir::setCurrent(work_.path());  // where "auto.ply" is looked for
        setErrorBoxHandler([this](const QString& message) { errors_ << message; });
    }
    void TearDown() override {
        setErrorBoxHandler({});
        QDir::setCurrent(previousFolder_);
    }
    QString file(const QString& name) const { return work_.filePath(name); }
    void writePlaylist(const QString& name, const pl::Playlist& list) const {
        EXPECT_TRUE(pl::savePlaylistFile(file(name).toStdString(), list));
    }
    std::unique_ptr<MainWindow> shownForm(QStringList arguments = {"quillmar"}) {
        auto form = std::make_unique<MainWindow>(arguments);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }
    QTemporaryDir work_;
    QString previousFolder_;
    QStringList errors_;
};

// One program on an image of the given size, its directory where that kind keeps it.
inline std::vector<std::uint8_t> oneProgramDisk(std::size_t size, int directoryTrack, int firstSector, const std::string& name) {
    cbm::testing::ImageBuilder b(size);
    b.sector(directoryTrack, 0)[0] = static_cast<std::uint8_t>(directoryTrack);
    b.sector(directoryTrack, 0)[1] = static_cast<std::uint8_t>(firstSector);
    b.link(directoryTrack, firstSector, 0, 0xFF);
    b.slot(directoryTrack, firstSector, 0, {0x82, 1, 0, name, 0, 0, 0, 0, 3});
    return b.bytes();
}

inline void writeBytes(const QString& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path.toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void writeOneProgramDisk(const QString& path, std::size_t size, int directoryTrack, int firstSector,
                         const std::string& name) {
    writeBytes(path, oneProgramDisk(size, directoryTrack, firstSector, name));
}

inline std::vector<std::uint8_t> d64With(const std::string& program) {
    return oneProgramDisk(cbm::testing::kD64Size, 18, 1, program);
}

}  // namespace
}  // namespace quillmar::ui
