/*
 * Exercises the main window through its public widgets and handlers: start-up, button states,
 * dragging, editing, saving, loading, explorer clicks and adding from a disk listing. The fixture
 * gives a test its own temporary folder, makes it the current folder and collects error messages
 * in errors_ for later checks. Tests that need a playlist write auto.ply first and then build the
 * form, because the list is loaded during start-up. They act on the form and compare the result as
 * joined program names or as whole entries. Modal dialogs block the call that opens them, so what
 * happens inside is queued beforehand with whenModal().
 */
#include "ui/main/main_form.h"

#include <filesystem>
#include <fstream>

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/playlist/playlist_file.h"
#include "ui/main/edit_form.h"
#include "ui/main/error_box.h"
#include "ui/main/explorer_tree.h"
#include "ui/main/filename_edit.h"
#include "ui/main/main_settings.h"
#include "ui/main/playlist_view.h"
#include "ui/main/ui_test_support.h"
#include "ui/skin/cool_button.h"
#include "ui/view/directory_view.h"
#include "ui/view/sample_disk.h"

namespace quillmar::ui {
namespace {

namespace pl = quillmar::playlist;

// Path and program name come from the same word: entry("A") gives "/demos/A.d64", "A", "1", "NO",
// "60", "300". The last two are the key interval and the play time, both kept as text.
pl::PlaylistEntry entry(const std::string& name, const std::string& key = "NO") {
    return {"/demos/" + name + ".d64", name, "1", key, "60", "300"};
}

// Joins the program names without a separator, so a list of A and B reads "AB" and an empty list
// reads "". The tests use names short enough that the joined text shows the row order.
std::string order(const TMainForm& form) {
    std::string names;
    for (const auto& e : form.PlayList->playlist()->entries()) names += e.programName;
    return names;
}

// GoogleTest builds a new fixture object for each test, so the temporary folder is fresh and
// errors_ starts out empty.
class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::clearSettings();
        // A fatal failure in SetUp() skips the test body, so no test goes on without its folder.
        ASSERT_TRUE(work_.isValid());
        previousFolder_ = QDir::currentPath();
        QDir::setCurrent(work_.path());  // where "auto.ply" is looked for
        setErrorBoxHandler([this](const QString& message) { errors_ << message; });
    }
    void TearDown() override {
        // The handler captured this fixture's pointer, so it has to be taken out before the
        // fixture is destroyed.
        setErrorBoxHandler({});
        // The old folder is restored here because work_ deletes its directory when the fixture is
        // destroyed, right after TearDown().
        QDir::setCurrent(previousFolder_);
    }
    QString file(const QString& name) const { return work_.filePath(name); }
    void writePlaylist(const QString& name, const pl::Playlist& list) const {
        pl::savePlaylistFile(file(name).toStdString(), list);
    }
    // Builds the form as the program would with these arguments, the first being the program name,
    // and waits for the window to be on screen so that clicks and row positions work on a real
    // layout. The check is an EXPECT because ASSERT macros need a function that returns void.
    std::unique_ptr<TMainForm> shownForm(QStringList arguments = {"quillmar"}) {
        auto form = std::make_unique<TMainForm>(arguments);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }
    // Runs `action` once the next modal dialog's event loop is running.
    static void whenModal(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }

    QTemporaryDir work_;
    QString previousFolder_;
    QStringList errors_;
};

// The inner block destroys the first form before the second is built, so the place, folder and
// emulator path seen in the second can have come only from the stored settings.
TEST_F(MainFormTest, OpensBorderlessAtItsFirstPlaceAndReturnsWhereItWas) {
    {
        auto form = shownForm();
        EXPECT_EQ(form->windowTitle(), "Quillmar (JX 09/03)");
        EXPECT_EQ(form->size(), QSize(924, 768));
        EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(form->pos(), QPoint(142, 26));
        EXPECT_EQ(form->KeyBox->currentText(), "NO");
        EXPECT_EQ(form->ViceEdit->text(), "");
        EXPECT_EQ(form->PlayList->playlist()->rowCount(), 0);
        EXPECT_FALSE(form->AddBtn->isEnabled());
        EXPECT_FALSE(form->RemBtn->isEnabled());
        EXPECT_FALSE(form->EditBtn->isEnabled());
        EXPECT_TRUE(form->RunBtn->isEnabled());
        // Nothing stored: the tree opens at the program's folder.
        EXPECT_TRUE(form->DirLabel->text().endsWith('/'));
        // canonicalPath() drops the trailing slash and resolves symbolic links, so two spellings
        // of the same folder compare equal.
        EXPECT_EQ(QDir(form->DirLabel->text()).canonicalPath(), QDir(QCoreApplication::applicationDirPath()).canonicalPath());
        form->move(300, 200);
        form->DirLabel->setText(work_.path() + "/");
        form->ViceEdit->setText("/usr/bin/x64sc");
        form->close();
    }
    auto again = shownForm();
    EXPECT_EQ(again->pos(), QPoint(300, 200));
    EXPECT_EQ(again->DirLabel->text(), work_.path() + "/");
    EXPECT_EQ(again->ViceEdit->text(), "/usr/bin/x64sc");
    EXPECT_EQ(again->VET->selectedPath(), work_.path());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_F(MainFormTest, APlaceNoScreenShowsGivesTheFirstPlaceAgain) {
    // A stored position can lie outside the present screens, for example after a monitor was
    // unplugged. The form must then open at its default place instead of out of reach.
    writeWindowPosition({-30000, -30000});
    EXPECT_EQ(shownForm()->pos(), QPoint(142, 26));
}

// Checks the order of choice: the first argument after the program name wins and further ones are
// ignored, a path that is no readable file falls back to auto.ply, and without auto.ply the list
// stays empty.
TEST_F(MainFormTest, StartUpLoadsTheNamedPlaylistBeforeAutoPly) {
    writePlaylist("auto.ply", {entry("AUTO")});
    writePlaylist("mine.ply", {entry("MINE"), entry("TWO")});
    const struct {
        QStringList arguments;
        std::string loaded;
    } cases[] = {
        {{"quillmar", file("mine.ply"), "ignored"}, "MINETWO"},
        {{"quillmar", file("missing.ply")}, "AUTO"},
        {{"quillmar", work_.path()}, "AUTO"},  // a folder is no playlist
        {{"quillmar"}, "AUTO"},
    };
    for (const auto& c : cases) {
        auto form = shownForm(c.arguments);
        EXPECT_EQ(order(*form), c.loaded) << c.arguments.join(' ').toStdString();
    }
    QFile::remove(file("auto.ply"));
    EXPECT_EQ(order(*shownForm()), "");
}

TEST_F(MainFormTest, PlaylistFocusSelectionAndEmptyClicksSwitchTheButtons) {
    writePlaylist("auto.ply", {entry("A"), entry("B")});
    auto form = shownForm();
    // Keyboard focus takes effect only in the active window, so the activation is asserted before
    // the focus checks that rest on it.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->PlayList->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(form->AddBtn->isEnabled());
    EXPECT_TRUE(form->RemBtn->isEnabled());
    EXPECT_TRUE(form->EditBtn->isEnabled());

    form->VET->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(form->RemBtn->isEnabled());

    // Selecting a row enables Remove and Edit; a click on the empty area unselects and
    // switches them off again.
    QWidget* viewport = form->PlayList->viewport();
    // visualRect() answers in viewport coordinates, so the click goes to the viewport and not to
    // the view around it.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, form->PlayList->visualRect(form->PlayList->model()->index(0, 0)).center());
    EXPECT_EQ(form->PlayList->selectedRow(), 0);
    EXPECT_TRUE(form->RemBtn->isEnabled());
    EXPECT_TRUE(form->EditBtn->isEnabled());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(10, viewport->height() - 5));
    EXPECT_EQ(form->PlayList->selectedRow(), -1);
    EXPECT_FALSE(form->RemBtn->isEnabled());
    EXPECT_FALSE(form->EditBtn->isEnabled());
}

// The row is taken out first and then put in before the target. For {0, 3}, removing A leaves BCD,
// and A goes in before D, giving BCAD. For {1, 2}, removing B leaves ACD, and B goes back before
// C, giving ABCD.
TEST_F(MainFormTest, DroppedRowsLandBeforeTheirTarget) {
    writePlaylist("auto.ply", {entry("A"), entry("B"), entry("C"), entry("D")});
    auto form = shownForm();
    PlaylistView* view = form->PlayList;
    const auto rowCentre = [view](int row) { return view->visualRect(view->model()->index(row, 0)).center(); };
    const struct {
        int dragged, target;
        std::string order;
    } cases[] = {
        {3, 0, "DABC"},  // last onto first: first
        {0, 3, "BCAD"},  // first onto last: second-to-last
        {2, 2, "ABCD"},  // onto itself
        {1, 2, "ABCD"},  // onto the next row: lands where it was
    };
    for (const auto& c : cases) {
        // The list is reset for each case so that one move does not build on the one before.
        view->playlist()->setEntries({entry("A"), entry("B"), entry("C"), entry("D")});
        view->setCurrentIndex(view->model()->index(c.dragged, 0));
        form->PlayListDragDrop(rowCentre(c.target));
        EXPECT_EQ(order(*form), c.order);
        EXPECT_EQ(view->selectedRow(), -1);  // the moved row is not selected
    }
    view->setCurrentIndex(view->model()->index(0, 0));
    form->PlayListDragDrop(QPoint(5, view->viewport()->height() - 2));  // below the rows: nothing
    EXPECT_EQ(order(*form), "ABCD");
}

// The order of the edits matters: the dialog belongs to the form and its key box keeps its last
// choice. "Space" meets an empty box and gives "", "Escape" is then chosen, and "F1" later
// inherits that "Escape".
TEST_F(MainFormTest, EditKeepsTheListsChoiceForAnUnknownKey) {
    writePlaylist("auto.ply", {entry("ODD", "Space"), entry("ESC", "Escape"), entry("ODD2", "F1")});
    auto form = shownForm();
    PlaylistView* view = form->PlayList;
    // The dialog action is queued before EditBtnClick(), which returns once the dialog has closed.
    // The entry is returned as a copy, so later edits do not alter a result already taken.
    const auto edit = [&](int row, std::function<void()> inDialog) {
        view->setCurrentIndex(view->model()->index(row, 0));
        whenModal([&form, inDialog] {
            inDialog();
        });
        form->EditBtnClick();
        return view->playlist()->entries()[static_cast<std::size_t>(row)];
    };
    const auto ok = [&form] { form->EditForm->BitBtn1->click(); };

    // First use: no item chosen, so an unknown key becomes empty.
    EXPECT_EQ(edit(0, ok).key, "");
    pl::PlaylistEntry esc = edit(1, [&form] {
        EXPECT_EQ(form->EditForm->KeyBox->currentText(), "Escape");
        form->EditForm->Interval->setText("7");
        form->EditForm->PlayTime->setText("35");
        form->EditForm->BitBtn1->click();
    });
    EXPECT_EQ(esc, (pl::PlaylistEntry{"/demos/ESC.d64", "ESC", "1", "Escape", "7", "35"}));
    // Now the list shows "Escape", and an unknown key takes it.
    EXPECT_EQ(edit(2, ok).key, "Escape");
    // Cancel changes nothing.
    EXPECT_EQ(edit(1, [&form] {
                  form->EditForm->KeyBox->setCurrentIndex(5);
                  form->EditForm->BitBtn2->click();
              }).key,
              "Escape");
    EXPECT_EQ(form->EditForm->windowTitle(), "Editing...");
}

TEST_F(MainFormTest, SaveAndLoadThroughTheDialogs) {
    writePlaylist("auto.ply", {entry("A"), entry("B")});
    auto form = shownForm();
    EXPECT_EQ(form->SelSaveDialog->windowTitle(), "Save Playlist");
    EXPECT_EQ(form->SelOpenDialog->windowTitle(), "Load Playlist");
    EXPECT_EQ(form->SelSaveDialog->nameFilters(), QStringList{"Playlist Files (*.ply)"});

    // This merely queues the typing and the accept; the caller must open the same dialog next.
    const auto chooseIn = [](QFileDialog* dialog, const QString& name) {
        whenModal([dialog, name] {
            // Typed into the name field, as a user would.
            auto* nameField = dialog->findChild<QLineEdit*>("fileNameEdit");
            // "fileNameEdit" is the object name inside Qt's own file dialog. A native dialog has
            // no such child.
            ASSERT_NE(nameField, nullptr);
            nameField->setText(name);
            // QFileDialog::accept() is protected, so the call goes through QDialog. It is virtual
            // and still runs the file dialog's version, with its handling of the typed name.
            static_cast<QDialog*>(dialog)->accept();
        });
    };
    chooseIn(form->SelSaveDialog, file("saved"));  // no extension typed: ".ply" is added
    form->SaveListBtnClick();
    ASSERT_TRUE(QFile::exists(file("saved.ply")));
    EXPECT_EQ(pl::loadPlaylistFile(file("saved.ply").toStdString()), form->PlayList->playlist()->entries());

    // What cannot be read leaves the list as it was and says why.
    chooseIn(form->SelOpenDialog, file("nothing-here.ply"));
    form->LoadListBtnClick();
    EXPECT_EQ(order(*form), "AB");
    // A named pipe exists but is no regular file, and an ordinary open for reading would wait for
    // a writer. The load therefore has to refuse it by its type.
    ASSERT_EQ(mkfifo(QFile::encodeName(file("pipe.ply")).constData(), 0600), 0);
    form->loadPlaylist(file("pipe.ply"));
    EXPECT_EQ(order(*form), "AB");
    ASSERT_EQ(errors_.size(), 2);
    EXPECT_TRUE(errors_[0].startsWith("Datei " + file("nothing-here.ply") + " kann nicht ge")) << errors_[0].toStdString();
    EXPECT_TRUE(errors_[1].endsWith("(not a regular file)")) << errors_[1].toStdString();
    // Emptied so that the last check covers just the successful load and the cancelled one.
    errors_.clear();

    chooseIn(form->SelOpenDialog, file("saved.ply"));
    form->LoadListBtnClick();
    EXPECT_EQ(order(*form), "AB");

    whenModal([&form] { form->SelOpenDialog->reject(); });
    form->LoadListBtnClick();
    EXPECT_EQ(order(*form), "AB");  // cancelled: the list stays
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(MainFormTest, AFileThatCannotBeWrittenShowsTheErrorBox) {
    auto form = shownForm();
    const QString nowhere = file("no-folder/list.ply");
    // The folder no-folder does not exist, so the file cannot be created. Saving is called
    // directly, without going through the dialog.
    form->savePlaylist(nowhere);
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_EQ(errors_[0], "Datei " + nowhere + " kann nicht erstellt werden");
}

TEST_F(MainFormTest, ExplorerClicksStoreTheFolderAndListOnlyD64Images) {
    QDir(work_.path()).mkdir("games");
    // One letter of content is enough, since the checks concern the stored path and not a listing.
    // The upper-case extension of DISK.D64 must be recognised too.
    for (const char* name : {"games/DISK.D64", "games/other.d71"}) std::ofstream(file(name).toStdString()) << "x";
    auto form = shownForm();
    const auto click = [&form](const QString& path) {
        form->VET->browseTo(path);
        form->VETClick();
    };
    click(file("games/DISK.D64"));
    EXPECT_EQ(form->DirLabel->text(), file("games") + "/");
    EXPECT_EQ(form->CbmView->imagePath(), file("games/DISK.D64").toStdString());
    // A file of another kind leaves the earlier image in place instead of clearing the view.
    click(file("games/other.d71"));
    EXPECT_EQ(form->CbmView->imagePath(), file("games/DISK.D64").toStdString());
    click(file("games"));
    EXPECT_EQ(form->DirLabel->text(), work_.path() + "/");  // a folder stores its parent
}

}  // namespace
}  // namespace quillmar::ui

namespace quillmar::ui {
namespace {

TEST_F(MainFormTest, AddTakesOnlyProgramsThatAreNoGeosFilesAndPointsIntoDemos) {
    const std::string disk = testing::writeSampleDisk(file("My Disk.d64").toStdString());
    auto form = shownForm();
    // The image is handed straight to the view without the explorer; the path has to be set before
    // the directory is listed.
    form->CbmView->setImagePath(disk);
    form->CbmView->listDirectory();
    ASSERT_EQ(form->CbmView->rowCount(), testing::kSampleRows);
    // Index 4 is "Return", as the expected entries below show.
    form->KeyBox->setCurrentIndex(4);
    form->Interval->setText("10");
    form->PlayTime->setText("120");

    form->AddBtnClick();  // nothing selected: nothing added
    for (int row = 0; row < testing::kSampleRows; ++row) {
        form->CbmView->selectRow(row);
        EXPECT_TRUE(form->AddBtn->isEnabled());  // a selected row enables Add, whatever it is
        form->AddBtnClick();
    }
    // The entry combines the demos folder with the image's file name, not the temporary folder the
    // disk was read from.
    const std::string demos = (std::filesystem::path(TMainForm::demosFolder().toStdString()) / "My Disk.d64").string();
    EXPECT_EQ(form->PlayList->playlist()->entries(),
              (pl::Playlist{{demos, "HELLO", "1", "Return", "10", "120"}, {demos, "LOCKED", "3", "Return", "10", "120"}}));

    // Selecting row -1 clears the selection; the click handler is then called to bring the Add
    // button into line with it.
    form->CbmView->selectRow(-1);
    form->CbmViewClick();
    EXPECT_FALSE(form->AddBtn->isEnabled());
}

}  // namespace
}  // namespace quillmar::ui
