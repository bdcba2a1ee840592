// The search field in the main window: a chosen row lists its image with the file
// selected, as a click in the tree would, and Add puts it on the playlist.
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include "library/library_fixture.h"
#include "ui/main/main_window.h"
#include "ui/main/playlist_view.h"
#include "ui/skin/image_button.h"
#include "ui/main/ui_test_support.h"
#include "ui/view/directory_view.h"

namespace quillmar::ui {
namespace {

using namespace library::testing;

TEST(LibrarySearchInTheWindow, AChosenRowListsItsImageAndAddTakesIt) {
    ui::testing::uiTestEnvironment();
    ui::testing::clearSettings();
    const fs::path dir = freshDir("library-window");
    writeImage(dir / "c" / "demo.d64", "DEMOS", {file("INTRO", 300, 1), file("MAIN PART", 600, 2)});
    {
        library::Library library = library::testing::openLibrary(library::defaultLibraryPath());  // the window's, in the test's data folder
        must(library.index({dir / "c"}));
    }
    MainWindow form({"quillmar"});
    auto* directory = ui::testing::child<DirectoryView>(form, "directory");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* field = form.findChild<QLineEdit*>("LibrarySearchField");
    auto* results = form.findChild<QTreeView*>("LibrarySearchResults");
    ASSERT_TRUE(field && results);
    EXPECT_GT(field->geometry().bottom(), 150);
    EXPECT_LT(field->geometry().bottom(), directory->geometry().top()) << "above the directory";

    QTest::keyClicks(field, "main");
    QTRY_VERIFY_WITH_TIMEOUT(results->isVisible() && results->model()->rowCount() == 1, 5000);
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualRect(results->model()->index(0, 0)).center());
    EXPECT_EQ(directory->imagePath(), (fs::canonical(dir / "c") / "demo.d64").string());
    ASSERT_NE(directory->selectedEntry(), nullptr);
    EXPECT_EQ(directory->selectedEntry()->slot, 2);
    ui::testing::clickOn(ui::testing::child<skin::ImageButton>(form, "addButton"));
    ASSERT_EQ(form.playlist().size(), 1u);
    EXPECT_EQ(form.playlist()[0].programName, "MAIN PART");
}

}  // namespace
}  // namespace quillmar::ui
