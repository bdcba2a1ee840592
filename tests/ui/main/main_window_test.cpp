/*
 * Drives a real main window the way a user does, with clicks, typed text, dialogs and popup menus,
 * and checks the playlist, the status line, the button states and the stored settings that result.
 * Input files go into the fixture's private folder, and an auto.ply must be there before
 * shownForm(), because the window loads it while starting. A dialog or popup blocks the click that
 * opens it, so its handler is registered first, and the outcome is checked once the click returns.
 * Tests of kept settings end one window in an inner scope and open a second, which can then know
 * only what was stored.
 */
#include "ui/main/main_window.h"

#include <filesystem>
#include <fstream>

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTreeView>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTranslator>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/playlist/playlist_file.h"
#include "ui/main/entry_editor.h"
#include "ui/main/error_box.h"
#include "ui/main/explorer_tree.h"
#include "ui/main/filename_edit.h"
#include "settings/settings.h"
#include "ui/main/main_window_fixture.h"
#include "ui/main/messages.h"
#include "ui/main/playlist_view.h"
#include "ui/main/runner_host.h"
#include "ui/main/status_line.h"
#include "ui/main/ui_test_support.h"
#include "ui/skin/image_button.h"
#include "ui/view/directory_view.h"
#include "ui/view/sample_disk.h"
#include "archive/archive_builder.h"
#include "cbm/gcr_builder.h"
#include "cbm/image_builder.h"
#include "charset/screen_text.h"
#include "core/playlist/emulator_command.h"
#include "tape/tape_builder.h"

namespace quillmar::ui {
using namespace quillmar::settings;
namespace {

TEST_F(MainWindowTest, OpensBorderlessAtItsFirstPlaceAndReturnsWhereItWas) {
    {
        auto form = shownForm();
        EXPECT_EQ(form->windowTitle(), "Quillmar (JX 09/03)");
        EXPECT_EQ(form->size(), QSize(924, 768));
        EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
        // This is the place for a window with no stored position. The position given below has to
        // differ from it, or the second window would pass without anything having been kept.
        EXPECT_EQ(form->pos(), QPoint(142, 26));
        EXPECT_EQ(child<QComboBox>(*form, "keyBox")->currentText(), "NO");
        EXPECT_EQ(form->emulatorPath(), "");
        EXPECT_TRUE(form->playlist().empty());
        // Add depends on the disk listing, Remove and Edit on the playlist, and nothing is chosen
        // in either yet. Run stays enabled even with an empty list, since a click on it then gives
        // its reason in the status line.
        EXPECT_FALSE(enabled(*form, "addButton"));
        EXPECT_FALSE(enabled(*form, "removeButton"));
        EXPECT_FALSE(enabled(*form, "editButton"));
        EXPECT_TRUE(enabled(*form, "runButton"));
        // Nothing stored: the tree opens at the program's folder.
        EXPECT_TRUE(form->currentFolder().endsWith('/'));
        // Both sides are resolved to canonical paths, so neither the trailing slash of
        // currentFolder() nor a symbolic link on the way to the program's folder makes equal
        // folders look different.
        EXPECT_EQ(QDir(form->currentFolder()).canonicalPath(), QDir(QCoreApplication::applicationDirPath()).canonicalPath());
        form->move(300, 200);
        // Opening a folder stores the one above it, so a subfolder is needed to get the work
        // folder itself stored and found again by the second window.
        QDir(work_.path()).mkdir("sub");
        openInExplorer(*form, file("sub"));  // a folder stores its parent
        EXPECT_EQ(form->currentFolder(), work_.path() + "/");
        child<FilenameEdit>(*form, "emulatorPath")->setText("/usr/bin/x64sc");
        form->close();
    }
    auto again = shownForm();
    EXPECT_EQ(again->pos(), QPoint(300, 200));
    EXPECT_EQ(again->currentFolder(), work_.path() + "/");
    EXPECT_EQ(again->emulatorPath(), "/usr/bin/x64sc");
    // The stored folder ends in a slash while the tree's selected path has none, so the two forms
    // are compared with different strings.
    EXPECT_EQ(child<ExplorerTree>(*again, "explorer")->selectedPath(), work_.path());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_F(MainWindowTest, APlaceNoScreenShowsGivesTheFirstPlaceAgain) {
    // A position far off any screen, as one kept from a monitor since unplugged might be. Taken as
    // it is, it would leave a borderless window that nobody can see or drag back.
    writeWindowPosition({-30000, -30000});
    // The temporary window lives until the end of the whole statement, so its position is read
    // while it is still shown.
    EXPECT_EQ(shownForm()->pos(), QPoint(142, 26));
}

TEST_F(MainWindowTest, StartUpLoadsTheNamedPlaylistBeforeAutoPly) {
    // auto.ply exists in all four cases, so a wrong choice shows up as a wrong string. order()
    // joins the program names without a separator: MINE and TWO read as MINETWO.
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
    // With auto.ply gone as well there is nothing left to fall back on, and the window starts with
    // an empty list.
    EXPECT_EQ(order(*shownForm()), "");
}

TEST_F(MainWindowTest, PlaylistFocusSelectionAndEmptyClicksSwitchTheButtons) {
    writePlaylist("auto.ply", {entry("A"), entry("B")});
    auto form = shownForm();
    // Qt hands the keyboard focus only to widgets of the active window. Without the wait,
    // setFocus() below could merely note the wish, and the buttons would not react.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto* view = child<PlaylistView>(*form, "playlist");
    view->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(enabled(*form, "addButton"));
    EXPECT_TRUE(enabled(*form, "removeButton"));
    EXPECT_TRUE(enabled(*form, "editButton"));

    child<ExplorerTree>(*form, "explorer")->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(enabled(*form, "removeButton"));

    // Selecting a row enables Remove and Edit; a click on the empty area unselects and
    // switches them off again.
    clickRow(view, 0);
    EXPECT_EQ(view->selectedRow(), 0);
    EXPECT_TRUE(enabled(*form, "removeButton"));
    EXPECT_TRUE(enabled(*form, "editButton"));
    // Two rows leave the lower part of the view blank, so a point 5 pixels above its bottom edge
    // hits no row. A list long enough to fill the view would put a row there.
    clickOn(view->viewport(), QPoint(10, view->viewport()->height() - 5));
    EXPECT_EQ(view->selectedRow(), -1);
    EXPECT_FALSE(enabled(*form, "removeButton"));
    EXPECT_FALSE(enabled(*form, "editButton"));
}

// The dragged row is taken out first and then put back in front of the row it was dropped on.
// Dragging A (row 0) onto D (row 3) leaves BCD and gives BCAD; dragging B onto C leaves ACD and
// gives ABCD again.
TEST_F(MainWindowTest, DroppedRowsLandBeforeTheirTarget) {
    writePlaylist("auto.ply", {entry("A"), entry("B"), entry("C"), entry("D")});
    auto form = shownForm();
    auto* view = child<PlaylistView>(*form, "playlist");
    // The centre is worked out at the moment of the call, because it depends on the rows the view
    // holds then and the entries are replaced for each case.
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
        // A move changes the list, so the four entries are set afresh to keep one case from
        // feeding the next.
        view->playlist()->setEntries({entry("A"), entry("B"), entry("C"), entry("D")});
        // The signal carries only the drop point. Which row is being dragged comes from the view's
        // current row, so that has to be set before the signal is sent.
        view->setCurrentIndex(view->model()->index(c.dragged, 0));
        emit view->rowDropped(rowCentre(c.target));  // what the view reports for a drop
        // The order is read straight after the signal, with no event loop in between, so the move
        // has to be finished by the time the emit returns.
        EXPECT_EQ(order(*form), c.order);
        EXPECT_EQ(view->selectedRow(), -1);  // the moved row is not selected
    }
    view->setCurrentIndex(view->model()->index(0, 0));
    emit view->rowDropped(QPoint(5, view->viewport()->height() - 2));  // below the rows: nothing
    EXPECT_EQ(order(*form), "ABCD");
}

// The editor is one dialog used again for later edits, and its key box keeps its last choice when
// an entry's key is not in its list. The order of the edits is therefore part of the test: Space
// finds no choice and becomes empty, Escape sets one, and F1 then inherits Escape.
TEST_F(MainWindowTest, EditKeepsTheListsChoiceForAnUnknownKey) {
    writePlaylist("auto.ply", {entry("ODD", "Space"), entry("ESC", "Escape"), entry("ODD2", "F1")});
    auto form = shownForm();
    auto* view = child<PlaylistView>(*form, "playlist");
    // Runs one whole edit: selects the row, since Edit works on the selection, opens the dialog,
    // lets inDialog act in it, and returns a copy of the entry as it stands after the dialog has
    // closed.
    const auto edit = [&](int row, std::function<void(QWidget*)> inDialog) {
        clickRow(view, row);
        whenModal(inDialog);
        clickOn(child<skin::ImageButton>(*form, "editButton"));
        EXPECT_TRUE(testing::modalsClosed());
        return form->playlist()[static_cast<std::size_t>(row)];
    };
    const auto ok = [](QWidget* dialog) { clickOn(child<QPushButton>(*dialog, "okButton")); };

    // First use: no item chosen, so an unknown key becomes empty.
    EXPECT_EQ(edit(0, ok).key, "");
    pl::PlaylistEntry esc = edit(1, [](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Editing...");
        EXPECT_EQ(child<QComboBox>(*dialog, "keyBox")->currentText(), "Escape");
        // The fields already hold 60 and 300, so they are emptied first; otherwise the typed
        // digits would be added to the old ones.
        for (const char* name : {"keyInterval", "playTime"}) child<QLineEdit>(*dialog, name)->clear();
        QTest::keyClicks(child<QLineEdit>(*dialog, "keyInterval"), "7");
        QTest::keyClicks(child<QLineEdit>(*dialog, "playTime"), "35");
        clickOn(child<QPushButton>(*dialog, "okButton"));
    });
    EXPECT_EQ(esc, (pl::PlaylistEntry{"/demos/ESC.d64", "ESC", "1", "Escape", "7", "35"}));
    // Now the list shows "Escape", and an unknown key takes it.
    EXPECT_EQ(edit(2, ok).key, "Escape");
    // Cancel changes nothing.
    EXPECT_EQ(edit(1, [](QWidget* dialog) {
                  child<QComboBox>(*dialog, "keyBox")->setCurrentIndex(5);
                  clickOn(child<QPushButton>(*dialog, "cancelButton"));
              }).key,
              "Escape");
}

TEST_F(MainWindowTest, SaveAndLoadThroughTheDialogs) {
    writePlaylist("auto.ply", {entry("A"), entry("B")});
    auto form = shownForm();
    EXPECT_EQ(form->findChild<QFileDialog*>(), nullptr) << "the dialogs are made when first opened";

    // Opens the dialog behind the given button, checks its title and filter, enters the name and
    // accepts. The name and the button are captured by value, so the handler holds its own copies
    // when the dialog runs it.
    const auto chooseWith = [&form](const char* button, const QString& name) {
        whenModal([name, button](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QString(button) == "saveButton" ? "Save Playlist" : "Load Playlist");
            EXPECT_EQ(static_cast<QFileDialog*>(dialog)->nameFilters(), QStringList{"Playlist Files (*.ply)"});
            // Typed into the name field, as a user would.
            auto* nameField = child<QLineEdit>(*dialog, "fileNameEdit");
            // A field called fileNameEdit belongs to Qt's own file dialog. A native system dialog
            // would have no such child to write into.
            nameField->setText(name);
            static_cast<QDialog*>(dialog)->accept();
        });
        clickOn(child<skin::ImageButton>(*form, button));
        EXPECT_TRUE(testing::modalsClosed());
    };
    chooseWith("saveButton", file("saved"));  // no extension typed: ".ply" is added
    ASSERT_TRUE(QFile::exists(file("saved.ply")));
    // Reading the file back and comparing whole entries covers all their fields, where order()
    // would see the names alone.
    EXPECT_EQ(pl::loadPlaylistFile(file("saved.ply").toStdString()).value(), form->playlist());

    // What cannot be read leaves the list as it was and says why.
    chooseWith("loadButton", file("nothing-here.ply"));
    EXPECT_EQ(order(*form), "AB");
    // Opening a FIFO for reading waits until something opens it for writing, and nothing does
    // here. A loader that opened the file before looking at its type would hang instead of
    // reporting an error. Mode 0600 rules out missing rights as the cause of the refusal.
    ASSERT_EQ(mkfifo(QFile::encodeName(file("pipe.ply")).constData(), 0600), 0);
    form->loadPlaylist(file("pipe.ply"));
    EXPECT_EQ(order(*form), "AB");
    // One message for the missing file and one for the FIFO. The check has to stop the test if it
    // fails, because both elements are indexed next.
    ASSERT_EQ(errors_.size(), 2);
    EXPECT_TRUE(errors_[0].startsWith("Cannot open file " + file("nothing-here.ply"))) << errors_[0].toStdString();
    EXPECT_TRUE(errors_[1].endsWith("(not a regular file)")) << errors_[1].toStdString();
    // The two expected messages are dropped here so that the check at the end covers only the
    // loads that follow.
    errors_.clear();

    chooseWith("loadButton", file("saved.ply"));
    EXPECT_EQ(order(*form), "AB");

    whenModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    clickOn(child<skin::ImageButton>(*form, "loadButton"));
    EXPECT_TRUE(testing::modalsClosed());
    EXPECT_EQ(order(*form), "AB");  // cancelled: the list stays
    EXPECT_TRUE(errors_.isEmpty());
}

// English by default; with a German locale, the German catalog and the German texts.
TEST_F(MainWindowTest, MessagesFollowTheLocale) {
    // A file cannot be created in a folder that does not exist, whatever rights the tests run
    // with, so the message appears even for a user who may write anywhere.
    const QString nowhere = file("no-folder/list.ply");
    const struct {
        QLocale locale;
        bool catalog;
        QString created, opened, notANumber, notSeconds, status, skipped, cancel;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), false, "Cannot create file " + nowhere,
         "Cannot open file /x.ply", "'x1' is not a valid integer value", "'-5' is not a number of seconds from 1 to 2147483",
         "SET THE EMULATOR FIRST", "ENTRY 2 SKIPPED: CANNOT READ ITS IMAGE", "Cancel"},
        {QLocale(QLocale::German, QLocale::Germany), true, "Datei " + nowhere + " kann nicht erstellt werden",
         "Datei /x.ply kann nicht ge\u00f6ffnet werden", "'x1' ist kein g\u00fcltiger Integerwert",
         "'-5' ist keine Sekundenzahl von 1 bis 2147483", "ERST DEN EMULATOR WAEHLEN",
         "EINTRAG 2 UEBERSPRUNGEN: DISK-IMAGE NICHT LESBAR", "Abbrechen"},
    };
    for (const auto& c : cases) {
        // The default is set first because QLocale() in the next line takes its value from it.
        // English needs no catalog, since the texts in the program are English already, so the
        // result is empty there.
        QLocale::setDefault(c.locale);
        const auto catalogs = installTranslations(QLocale());
        EXPECT_EQ(!catalogs.empty(), c.catalog) << c.locale.name().toStdString();
        errors_.clear();
        auto form = shownForm();
        form->savePlaylist(nowhere);
        // Only the sentence is translated. The reason in parentheses is expected in English in
        // both rows.
        EXPECT_EQ(errors_, QStringList{c.created + " (No such file or directory)"}) << "the sentence, and why";
        EXPECT_EQ(cannotOpenFileMessage("/x.ply"), c.opened);
        EXPECT_EQ(notAnIntegerMessage("x1"), c.notANumber);
        EXPECT_EQ(notSecondsMessage("-5"), c.notSeconds);
        EXPECT_EQ(StatusLine::reasonText(StatusReason::ImageSkipped, 2), c.skipped);
        // With an entry in the list and no emulator set, Run stops at the missing emulator. On an
        // empty list it would report the empty playlist instead, and the status text compared
        // below would be another one.
        child<PlaylistView>(*form, "playlist")->playlist()->setEntries({entry("A")});
        clickOn(child<skin::ImageButton>(*form, "runButton"));
        EXPECT_EQ(form->statusText(), c.status);
        // The dialogs' standard buttons speak the same language.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), c.cancel);
    }
    // The default locale belongs to the whole process and outlives this test. Left at German, it
    // would change the texts that later tests compare.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST_F(MainWindowTest, ExplorerClicksStoreTheFolderAndListEveryDiskKind) {
    QDir(work_.path()).mkdir("games");
    // The names mix upper and lower case, DISK.D64 beside two.d71 and Big.D81, so the kind of an
    // image has to be recognised whatever the case of its extension.
    testing::writeSampleDisk(file("games/DISK.D64").toStdString());
    // The two numbers say where the directory starts: track 18, sector 1 on D64 and D71 images,
    // track 40, sector 3 on a D81. With the wrong pair the file entry would lie where the reader
    // of that kind does not look.
    writeOneProgramDisk(file("games/two.d71"), cbm::testing::kD71Size, 18, 1, "SEVENTY-ONE");
    writeOneProgramDisk(file("games/Big.D81"), cbm::testing::kD81Size, 40, 3, "EIGHTY-ONE");
    writeOneProgramDisk(file("games/far.d64"), cbm::testing::kD64Track42Size, 18, 1, "FORTY-TWO");
    // This holds the same disk as DISK.D64 in GCR form, so both must list the same rows and the
    // same number of free blocks.
    writeBytes(file("games/copy.g64"), cbm::testing::makeGcrImage(testing::sampleDiskBytes()));
    writeBytes(file("games/TWO.G71"),
               cbm::testing::makeGcrImage(oneProgramDisk(cbm::testing::kD71Size, 18, 1, "GCR SEVENTY-ONE")));
    std::ofstream(file("games/notes.txt").toStdString()) << "x";
    auto form = shownForm();
    auto* directory = child<DirectoryView>(*form, "directory");
    // oneProgramDisk() writes a directory link and one file entry but marks no block as free,
    // hence the 0 in those rows. The 42-track image is built the same way and yet expects a
    // question mark in place of the number.
    const struct {
        const char* name;
        int rows;
        std::string first, free;
    } cases[] = {{"games/DISK.D64", testing::kSampleRows, "HELLO", "68 BLOCKS FREE."},
                 {"games/two.d71", 1, "SEVENTY-ONE", "0 BLOCKS FREE."},
                 {"games/Big.D81", 1, "EIGHTY-ONE", "0 BLOCKS FREE."},
                 {"games/far.d64", 1, "FORTY-TWO", "? BLOCKS FREE."},
                 {"games/copy.g64", testing::kSampleRows, "HELLO", "68 BLOCKS FREE."},
                 {"games/TWO.G71", 1, "GCR SEVENTY-ONE", "0 BLOCKS FREE."}};
    for (const auto& c : cases) {
        openInExplorer(*form, file(c.name));
        EXPECT_EQ(form->currentFolder(), file("games") + "/");
        EXPECT_EQ(directory->imagePath(), file(c.name).toStdString());
        ASSERT_EQ(directory->rowCount(), c.rows) << c.name;
        EXPECT_EQ(directory->cellText(0, 0), c.first) << c.name;
        // The free-blocks line stands in the footer of the listing's screen, so it is read from
        // the row where the footer starts; it is not one of the rows that rowCount() counts.
        const cbm::DirectoryScreen& listing = directory->listingScreen();
        EXPECT_EQ(charset::testing::screenRowText(listing.screen, listing.footerStart), c.free) << c.name;
    }
    openInExplorer(*form, file("games/notes.txt"));  // no disk image: the listing stays
    EXPECT_EQ(directory->imagePath(), file("games/TWO.G71").toStdString());
    openInExplorer(*form, file("games"));
    EXPECT_EQ(form->currentFolder(), work_.path() + "/");  // a folder stores its parent
}

}  // namespace
}  // namespace quillmar::ui

namespace quillmar::ui {
namespace {

TEST_F(MainWindowTest, AddTakesOnlyProgramsThatAreNoGeosFiles) {
    const std::string disk = testing::writeSampleDisk(file("My Disk.d64").toStdString());
    auto form = shownForm();
    openInExplorer(*form, QString::fromStdString(disk));
    auto* directory = child<DirectoryView>(*form, "directory");
    ASSERT_EQ(directory->rowCount(), testing::kSampleRows);
    // Index 4 is the Return key, as the expected entries below show.
    child<QComboBox>(*form, "keyBox")->setCurrentIndex(4);
    // The values 10 and 120 differ from the 60 and 300 that stand in the fields at the start, so
    // the entries prove that Add reads what was typed.
    for (const auto& [name, text] : {std::pair{"keyInterval", "10"}, std::pair{"playTime", "120"}}) {
        auto* field = child<QLineEdit>(*form, name);
        field->clear();
        QTest::keyClicks(field, text);
    }
    auto* add = child<skin::ImageButton>(*form, "addButton");
    // A disabled button ignores clicks. Enabling it by hand lets the click through, which tests
    // that adding itself copes with no selection instead of relying on the button being off.
    add->setEnabled(true);
    clickOn(add);  // nothing selected: nothing added
    EXPECT_TRUE(form->playlist().empty());
    // Each row is tried on its own. The button does not judge the kind of file; that happens on
    // the click, so of all these rows only HELLO and LOCKED reach the playlist.
    for (int row = 0; row < testing::kSampleRows; ++row) {
        directory->selectRow(row);
        EXPECT_TRUE(add->isEnabled());  // a selected row enables Add, whatever it is
        clickOn(add);
    }
    EXPECT_EQ(form->playlist(),
              (pl::Playlist{{disk, "HELLO", "1", "Return", "10", "120"}, {disk, "LOCKED", "3", "Return", "10", "120"}}));

    // A G64 adds as its D64 does, and is played as it is.
    writeBytes(file("My Disk.g64"), cbm::testing::makeGcrImage(testing::sampleDiskBytes()));
    openInExplorer(*form, file("My Disk.g64"));
    ASSERT_EQ(directory->rowCount(), testing::kSampleRows);
    directory->selectRow(0);
    clickOn(add);
    const std::string gcr = file("My Disk.g64").toStdString();
    ASSERT_EQ(form->playlist().size(), 3u);
    EXPECT_EQ(form->playlist().back(), (pl::PlaylistEntry{gcr, "HELLO", "1", "Return", "10", "120"}));
    // The emulator's argument is the image path, a colon and the program name in lower case, so
    // HELLO becomes :hello. The path is that of the G64 itself, and the folder passed as second
    // parameter must not turn up in it.
    EXPECT_EQ(pl::buildEmulatorCommand(form->playlist().back(), "/unused").argument, gcr + ":hello");

    directory->selectRow(-1);
    QWidget* listing = listingOf(directory);
    clickOn(listing, QPoint(listing->width() / 2, listing->height() - 3));  // below the rows
    EXPECT_FALSE(add->isEnabled());
}

}  // namespace
}  // namespace quillmar::ui

namespace quillmar::ui {
namespace {

TEST_F(MainWindowTest, ViewStylesFromKeysAndMenuAndTheExplorerFilterAreKept) {
    const std::string disk = testing::writeSampleDisk(file("styles.d64").toStdString());
    {
        auto form = shownForm();
        // Qt fires shortcuts only in the active window, so the window has to be active before the
        // function keys are pressed.
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        openInExplorer(*form, QString::fromStdString(disk));
        auto* directory = child<DirectoryView>(*form, "directory");
        EXPECT_EQ(form->viewStyle(), ViewStyle::Report);
        // The first key leaves the starting style and the last returns to it, so each press is a
        // real change and none can pass by finding its style already set.
        const struct {
            Qt::Key key;
            ViewStyle style;
        } keys[] = {{Qt::Key_F3, ViewStyle::Thumbnails}, {Qt::Key_F5, ViewStyle::BlockMap}, {Qt::Key_F7, ViewStyle::Icons},
                    {Qt::Key_F2, ViewStyle::C64Screen}, {Qt::Key_F1, ViewStyle::Report}};
        for (const auto& k : keys) {
            QTest::keyClick(form.get(), k.key);
            EXPECT_EQ(form->viewStyle(), k.style) << k.key;
            // The window and the directory view both report a style, and the two have to stay in
            // step.
            EXPECT_EQ(directory->viewStyle(), k.style) << k.key;
        }
        EXPECT_EQ(directory->rowCount(), testing::kSampleRows) << "back from the map, the files are listed again";

        clickOn(child<QWidget>(*form, "thumbnailKey"));
        EXPECT_EQ(directory->viewStyle(), ViewStyle::Thumbnails);
        clickOn(child<QWidget>(*form, "reportKey"));
        EXPECT_EQ(directory->viewStyle(), ViewStyle::Report);

        // The right-click menu lists all seven with the current one checked.
        testing::whenPopup([](QWidget* popup) {
            auto* menu = static_cast<QMenu*>(popup);
            QStringList names;
            QAction* map = nullptr;
            for (QAction* action : menu->actions()) {
                // The star marks a checked action, so one comparison of the list covers the names,
                // their order and which style is current.
                names << action->text() + (action->isChecked() ? "*" : "");
                if (action->text() == "Block map") map = action;
            }
            // The seven styles, then what can be done with the files.
            EXPECT_EQ(names, (QStringList{"Report*", "C64 screen", "Thumbnails", "Block map", "Icons", "Small icons",
                                          "List", "", "View", "Extract Selected Files..."}));
            // An ASSERT in here leaves only this handler and not the test around it. It guards the
            // next line, which needs a real action.
            ASSERT_NE(map, nullptr);
            // The action was found by its text, so a change in the menu's order does not make
            // Return pick another style.
            menu->setActiveAction(map);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QWidget* listing = listingOf(directory);
        // The event carries the same point twice, in the listing's own coordinates and in those of
        // the screen. sendEvent() delivers it at once, so the menu has been used and closed again
        // before the style is checked.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), listing->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(listing, &event);
        EXPECT_EQ(directory->viewStyle(), ViewStyle::BlockMap);

        // The explorer's filter is kept as well.
        testing::whenPopup([](QWidget* popup) {
            auto* menu = static_cast<QMenu*>(popup);
            // The first action of the tree's menu is the disk image filter, as diskImagesOnly()
            // confirms on the second window. value(0) yields null on an empty menu where an index
            // would read past its end.
            menu->setActiveAction(menu->actions().value(0));
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QWidget* tree = child<ExplorerTree>(*form, "explorer")->viewport();
        QContextMenuEvent treeEvent(QContextMenuEvent::Mouse, QPoint(20, 20), tree->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(tree, &treeEvent);
    }
    auto again = shownForm();
    EXPECT_EQ(again->viewStyle(), ViewStyle::BlockMap) << "kept for the next start";
    EXPECT_TRUE(child<ExplorerTree>(*again, "explorer")->diskImagesOnly());
    openInExplorer(*again, QString::fromStdString(disk));
    EXPECT_EQ(child<DirectoryView>(*again, "directory")->viewStyle(), ViewStyle::BlockMap);
}

// Shift and Ctrl pressed together and let go, as Shift+C= on a C64, switch the character set
// from anywhere in the window; a shortcut that only holds them does not. The set is kept.
TEST_F(MainWindowTest, ShiftWithCtrlSwitchesTheCharacterSetAndItIsKept) {
    const std::string disk = testing::writeSampleDisk(file("charset.d64").toStdString());
    {
        auto form = shownForm();
        openInExplorer(*form, QString::fromStdString(disk));
        auto* directory = child<DirectoryView>(*form, "directory");
        ASSERT_EQ(directory->characterSet(), charset::CharacterSet::upperGraphics);
        // The keys go to the explorer tree and not to the directory view whose characters change,
        // which shows that the switch works away from the listing too.
        QWidget* tree = child<ExplorerTree>(*form, "explorer");
        QTest::keyPress(tree, Qt::Key_Control);
        // QTest does not work out for itself which keys are held, so every event in this sequence
        // names the modifiers that are already down beside its own key.
        QTest::keyPress(tree, Qt::Key_Shift, Qt::ControlModifier);
        QTest::keyRelease(tree, Qt::Key_Shift, Qt::ControlModifier);
        QTest::keyRelease(tree, Qt::Key_Control);
        EXPECT_EQ(directory->characterSet(), charset::CharacterSet::lowerUpper);

        QTest::keyPress(tree, Qt::Key_Shift);
        QTest::keyPress(tree, Qt::Key_Control, Qt::ShiftModifier);
        // Z comes between the presses and the releases. The same two keys are held and let go as
        // before, but the key in between makes it a shortcut, and the set must stay at lowerUpper.
        QTest::keyClick(tree, Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
        QTest::keyRelease(tree, Qt::Key_Control, Qt::ShiftModifier);
        QTest::keyRelease(tree, Qt::Key_Shift);
        EXPECT_EQ(directory->characterSet(), charset::CharacterSet::lowerUpper) << "a chord with a key is no switch";
    }
    auto again = shownForm();
    EXPECT_EQ(child<DirectoryView>(*again, "directory")->characterSet(), charset::CharacterSet::lowerUpper);
    clickOn(child<QWidget>(*again, "charsetSwitch"));
    EXPECT_EQ(child<DirectoryView>(*again, "directory")->characterSet(), charset::CharacterSet::upperGraphics);
    // The window is still open at this point, so the choice is stored when the switch is clicked
    // and not first on closing.
    EXPECT_FALSE(readLowerCase());
}

TEST_F(MainWindowTest, TheStatusLineSaysWhyNothingHappened) {
    const std::string disk = testing::writeSampleDisk(file("status.d64").toStdString());
    // The text is 10 characters long, which is the byte count in the tip checked below. The stream
    // is a temporary, so the file is written and closed when the statement ends.
    std::ofstream(file("broken.d64").toStdString()) << "not a disk";
    auto form = shownForm();
    EXPECT_EQ(form->statusText(), "READY.");
    auto* run = child<skin::ImageButton>(*form, "runButton");

    // No emulator is set either at this point, so this also fixes the order of the checks: the
    // empty playlist is reported first.
    clickOn(run);
    EXPECT_EQ(form->statusText(), "THE PLAYLIST IS EMPTY");

    openInExplorer(*form, file("broken.d64"));
    EXPECT_EQ(form->statusText(), "CANNOT READ THIS DISK IMAGE");
    EXPECT_EQ(child<StatusLine>(*form, "statusLine")->toolTip(),
              file("broken.d64") + ": 10 bytes, matches no D64/D71/D81 size")
        << "the tip says why";

    openInExplorer(*form, QString::fromStdString(disk));
    auto* directory = child<DirectoryView>(*form, "directory");
    directory->selectRow(2);  // the sequential file
    clickOn(child<skin::ImageButton>(*form, "addButton"));
    EXPECT_EQ(form->statusText(), "ONLY PROGRAMS CAN BE ADDED");
    EXPECT_TRUE(form->playlist().empty());

    child<PlaylistView>(*form, "playlist")->playlist()->setEntries(
        {{disk, "HELLO", "1", "NO", "60", "300"}, {disk, "TWO", "1", "NO", "60", "300"}});
    clickOn(run);
    EXPECT_EQ(form->statusText(), "SET THE EMULATOR FIRST");
    // A value of 0 means that no entry is playing: without an emulator path the run does not get
    // as far as its first entry.
    EXPECT_EQ(form->currentEntry(), 0);

    // A path that is set but leads nowhere passes the check for a missing setting and fails only
    // at the start of the process, which has a message of its own.
    child<FilenameEdit>(*form, "emulatorPath")->setText(file("no-such-emulator"));
    clickOn(run);
    EXPECT_EQ(form->statusText(), "CANNOT START THE EMULATOR");
    EXPECT_EQ(form->currentEntry(), 1) << "the entry plays its time all the same";
}

TEST_F(MainWindowTest, ASettingsFileThatIsAFifoIsPassedOverAndTheStatusLineSaysSo) {
    const QString settings = testing::uiTestEnvironment().userSettings() + "/quillmar/quillmar.conf";
    QDir().mkpath(QFileInfo(settings).path());
    // mkfifo() fails if the path already exists, so this also makes sure that no settings file was
    // left there. Its folder has to be made first, as mkfifo() creates none.
    ASSERT_EQ(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
    {
        auto form = shownForm();  // the window appears: nothing waits on the FIFO
        EXPECT_EQ(form->statusText(), "SETTINGS FILE IGNORED, DEFAULTS USED");
        EXPECT_TRUE(child<StatusLine>(*form, "statusLine")->toolTip().startsWith(settings + ": not a regular file"));
    }
    // The window is gone by now, so anything it stores on closing has been tried, and the FIFO
    // must not have been replaced by a regular file. symlink_status() looks at the path without
    // opening it, so the check cannot block.
    EXPECT_EQ(std::filesystem::symlink_status(settings.toStdString()).type(), std::filesystem::file_type::fifo)
        << "left as it is";
}

TEST_F(MainWindowTest, TheStatusLineCountsThePlayTimeAndThePause) {
    // A stand-in emulator that runs until it is ended.
    const QString emulator = file("emulator.sh");
    // exec puts sleep in the shell's place, so ending the process ends the sleep as well and
    // leaves no child behind. Its 30 seconds outlast the waits below, so the emulator does not
    // finish by itself first.
    std::ofstream(emulator.toStdString()) << "#!/bin/sh\nexec sleep 30\n";
    // The stream creates the file without the right to execute it, and without that right it could
    // not be started as a program.
    QFile::setPermissions(emulator, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    std::ofstream(file("a.d64").toStdString()) << "x";  // the stand-in never reads it
    writePlaylist("auto.ply", {{file("a.d64").toStdString(), "HELLO", "1", "NO", "60", "1"}});
    auto form = shownForm();
    child<FilenameEdit>(*form, "emulatorPath")->setText(emulator);
    clickOn(child<skin::ImageButton>(*form, "runButton"));
    // Read straight after the click, before a second can pass, so the full play time of one second
    // is still shown.
    EXPECT_EQ(form->statusText(), "PLAYING 1/1: HELLO 0:01");
    // qWaitFor() keeps the event loop running and tests the text again and again, which is how it
    // catches a count that stands for a moment only. The second wait is longer because the 5
    // seconds of the pause have to run out before READY. returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->statusText() == "PAUSE 5"; }, 5000)) << form->statusText().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->statusText() == "READY."; }, 8000)) << form->statusText().toStdString();
}

}  // namespace
}  // namespace quillmar::ui

namespace quillmar::ui {
namespace {

// The entry editor is a fixed dialog whose caption has room: no resizing, no minimise or
// maximise button.
TEST_F(MainWindowTest, TheEntryEditorIsAFixedDialog) {
    auto form = shownForm();
    EXPECT_EQ(form->findChild<QDialog*>("entryEditor"), nullptr) << "made when first opened";
    QDialog* editor = form->entryEditor();
    const Qt::WindowFlags flags = editor->windowFlags();
    // The flags hold the window's type and its hints in one value. The mask leaves the type alone,
    // so hints cannot disturb the comparison.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    // Equal smallest and largest sizes leave the user nothing to resize.
    EXPECT_EQ(editor->minimumSize(), editor->maximumSize());
    EXPECT_EQ(editor->windowTitle(), "Editing...");
    // Room in a title bar for the caption in a bold title font beside an icon and three
    // buttons of about 20 pixels each.
    QFont title = QApplication::font();
    title.setBold(true);
    // The icon and the three buttons take 4 * 20 = 80 pixels, and the last 20 are spare.
    EXPECT_GE(editor->width(), QFontMetrics(title).horizontalAdvance(editor->windowTitle()) + 4 * 20 + 20);
}

// The banner starts at x 7 and slides on a track that ends before the POWER label and the
// exit key, so it covers neither at any step.
TEST_F(MainWindowTest, TheBannerStartsAtSevenAndNeverCoversThePowerLabelOrTheExitKey) {
    std::ofstream(file("a.d64").toStdString()) << "x";
    writePlaylist("auto.ply", {{file("a.d64").toStdString(), "HELLO", "1", "NO", "60", "300"}});
    auto form = shownForm();
    // No emulator can start from this path, but the entry plays its time all the same, so the
    // banner appears without any process running.
    child<FilenameEdit>(*form, "emulatorPath")->setText(file("no-such-emulator"));
    clickOn(child<skin::ImageButton>(*form, "runButton"));
    auto* banner = child<QPushButton>(*form, "banner");
    ASSERT_TRUE(banner->isVisible());
    // mapTo() turns the banner's corner into window coordinates, the same ones in which the exit
    // key and the label are given.
    EXPECT_EQ(banner->mapTo(form.get(), QPoint(0, 0)), QPoint(7, 648));
    const QRect exit = child<QWidget>(*form, "exitArea")->geometry();
    const QRect power(684, 647, 40, 8);  // the word POWER painted on the skin, under its lamp
    for (int left = 7; left <= 7 + int(pl::kBannerTravel); ++left) {  // every step of the slide
        banner->move(left, 0);
        // visibleRegion() leaves out what the banner's parent cuts off, so the test looks at the
        // part on show. The banner itself may run past the end of its track as long as nothing of
        // it is seen there.
        const QRect shown = banner->visibleRegion().boundingRect().translated(banner->mapTo(form.get(), QPoint(0, 0)));
        ASSERT_FALSE(shown.intersects(exit)) << "at " << left;
        ASSERT_FALSE(shown.intersects(power)) << "at " << left;
        // An empty rectangle intersects nothing, so a hidden banner would pass the two checks
        // above. Up to x 399 some of it therefore has to be visible; further right it may have
        // slid out of sight.
        ASSERT_FALSE(shown.isEmpty() && left < 400) << "at " << left;
    }
}

}  // namespace
}  // namespace quillmar::ui

namespace quillmar::ui {
namespace {

// At the window's size the name, the type and the block count are in view without
// scrolling sideways; the other columns stay reachable.
TEST_F(MainWindowTest, NameTypeAndBlocksAreInViewWithoutScrolling) {
    const std::string disk = testing::writeSampleDisk(file("columns.d64").toStdString());
    auto form = shownForm();
    openInExplorer(*form, QString::fromStdString(disk));
    QTreeView* report = child<DirectoryView>(*form, "directory")->findChild<QTreeView*>();
    QHeaderView* header = report->header();
    // The viewport's width leaves out the frame and a vertical scroll bar, so it is the room the
    // columns really have.
    const int visibleWidth = report->viewport()->width();
    // The captions are collected by the model's column number, so indexOf() gives the logical
    // section that the header's functions expect, wherever that column stands on the screen.
    QStringList captions;
    for (int c = 0; c < header->count(); ++c) captions << report->model()->headerData(c, Qt::Horizontal).toString();
    for (const char* name : {"C64-FILENAME", "TYPE", "BL."}) {
        const int section = static_cast<int>(captions.indexOf(name));
        ASSERT_GE(section, 0) << name;
        EXPECT_FALSE(header->isSectionHidden(section)) << name;
        // The position is relative to the visible area and includes any sideways scrolling: below
        // 0 the column would begin left of the view, and an end beyond visibleWidth would be cut
        // off on the right.
        EXPECT_GE(header->sectionViewportPosition(section), 0) << name;
        EXPECT_LE(header->sectionViewportPosition(section) + header->sectionSize(section), visibleWidth) << name;
    }
    for (int c = 0; c < header->count(); ++c) EXPECT_FALSE(header->isSectionHidden(c)) << "all columns stay";

    // The block map's sectors stand in their own order, whatever the directory's order.
    form->setViewStyle(ViewStyle::BlockMap);
    for (int c = 0; c < header->count(); ++c) EXPECT_EQ(header->logicalIndex(c), c) << "section " << c;
    form->setViewStyle(ViewStyle::Report);
    // Visual positions count from 0, so 2 makes the block count the third column from the left.
    // The block map has just put the sections in their plain order, so the report has to bring its
    // own back.
    EXPECT_EQ(header->visualIndex(static_cast<int>(captions.indexOf("BL."))), 2);
}

// Another disk listed while the directory is scrolled sideways keeps rows tall enough for
// their 16 x 16 icons.
TEST_F(MainWindowTest, RowsKeepTheirHeightWhenADiskIsListedScrolledSideways) {
    const std::string first = testing::writeSampleDisk(file("first.d64").toStdString());
    const std::string second = testing::writeSampleDisk(file("second.d64").toStdString());
    auto form = shownForm();
    openInExplorer(*form, QString::fromStdString(first));
    QTreeView* report = child<DirectoryView>(*form, "directory")->findChild<QTreeView*>();
    const int height = report->visualRect(report->model()->index(0, 0)).height();
    EXPECT_GE(height, 16);
    report->horizontalScrollBar()->setValue(report->horizontalScrollBar()->maximum());
    // If all columns fitted, the maximum would be 0 and the second disk would be listed
    // unscrolled, which proves nothing. The test stops here in that case.
    ASSERT_GT(report->horizontalScrollBar()->value(), 0);
    openInExplorer(*form, QString::fromStdString(second));
    // The last column is the one in view after scrolling fully to the right. The index is taken
    // after the second disk is listed, since one from the first listing may no longer be valid.
    const QModelIndex lastCell = report->model()->index(0, report->model()->columnCount() - 1);
    EXPECT_EQ(report->visualRect(lastCell).height(), height) << "while scrolled";
    report->horizontalScrollBar()->setValue(0);
    EXPECT_EQ(report->visualRect(report->model()->index(0, 0)).height(), height);
    // A rectangle's bottom() is its last pixel row, top + height - 1, so the next row starts one
    // further down. Anything else would mean a gap or rows that overlap.
    EXPECT_EQ(report->visualRect(report->model()->index(1, 0)).top(), report->visualRect(report->model()->index(0, 0)).bottom() + 1);
}

}  // namespace
}  // namespace quillmar::ui

namespace quillmar::ui {
namespace {

// Every row of the listing selected at once, as a shift-click over them does.
void selectAllRows(DirectoryView* directory) {
    auto* report = directory->findChild<QTreeView*>();
    report->setFocus();
    report->selectAll();
}

TEST_F(MainWindowTest, AnArchiveListsItsImagesWithASelectorAndAddNamesTheArchivesImage) {
    QTemporaryDir cache;
    // The cache folder is moved to an empty temporary one, so anything unpacked would show up
    // there. The old value is kept to be put back at the end, because the environment is shared by
    // the whole process.
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    writeBytes(file("party.zip"), archive::testing::makeZip({{"A.D64", d64With("ALPHA")},
                                                             {"readme.txt", {'h', 'i'}},
                                                             {"disks/B.d64", d64With("BETA")},
                                                             {"C.D64", d64With("GAMMA")}}));
    writeBytes(file("one.d64.gz"), archive::testing::makeGzip(d64With("ZIPPED")));
    auto form = shownForm();
    auto* directory = child<DirectoryView>(*form, "directory");
    auto* selector = child<QComboBox>(*directory, "diskSelector");

    openInExplorer(*form, file("party.zip"));
    ASSERT_EQ(directory->rowCount(), 1);
    EXPECT_EQ(directory->cellText(0, 0), "ALPHA");
    EXPECT_TRUE(selector->isVisible());
    // The archive holds four files, but the text file is no disk image and is not counted.
    ASSERT_EQ(selector->count(), 3);
    EXPECT_EQ(selector->itemText(0), "DISK 1/3 A.D64");
    EXPECT_EQ(selector->itemText(1), "DISK 2/3 B.D64");
    QTest::keyClick(selector, Qt::Key_Down);  // the next disk, as the user picks it
    ASSERT_EQ(directory->rowCount(), 1);
    EXPECT_EQ(directory->cellText(0, 0), "BETA");
    EXPECT_EQ(selector->currentText(), "DISK 2/3 B.D64");

    directory->selectRow(0);
    auto* add = child<skin::ImageButton>(*form, "addButton");
    clickOn(add);
    // The entry names the archive and its member, never the cache, which may be cleaned;
    // the player unpacks it when it plays.
    ASSERT_EQ(form->playlist().size(), 1u);
    // A double slash parts the archive's path from the member's. The member keeps its folder and
    // its letter case here, whereas the selector shows the bare name in capitals, B.D64.
    EXPECT_EQ(form->playlist()[0].d64, file("party.zip").toStdString() + "//disks/B.d64");
    EXPECT_EQ(form->playlist()[0].programName, "BETA");
    EXPECT_TRUE(QDir(cache.path()).isEmpty()) << "nothing unpacked by Add";

    // The first image, before the selector was touched, is named too.
    openInExplorer(*form, file("party.zip"));
    // B was picked before, but opening the archive again starts at its first image, so the entry
    // names A.D64.
    directory->selectRow(0);
    clickOn(add);
    EXPECT_EQ(form->playlist().back().d64, file("party.zip").toStdString() + "//A.D64");

    // One image: no selector, and the gzipped image is its own name.
    openInExplorer(*form, file("one.d64.gz"));
    ASSERT_EQ(directory->rowCount(), 1);
    EXPECT_EQ(directory->cellText(0, 0), "ZIPPED");
    EXPECT_FALSE(selector->isVisible());
    directory->selectRow(0);
    clickOn(add);
    EXPECT_EQ(form->playlist().back().d64, file("one.d64.gz").toStdString());
    qputenv("XDG_CACHE_HOME", oldCache);
}

TEST_F(MainWindowTest, TapesAndProgramFilesListTheirProgramsAndAddEverySelectedProgram) {
    writeBytes(file("games.t64"),
               tape::testing::makeT64({{1, 0x0801, 0, "FIRST", {1, 2, 3}}, {1, 0x0801, 0, "SECOND", {4, 5}}}, 2));
    // A program file begins with its load address, low byte first, so 01 08 is $0801. It holds no
    // name of its own, and the listing makes one from the file's: intro.prg gives INTRO.
    writeBytes(file("intro.prg"), {0x01, 0x08, 0x0B, 0x08});
    auto form = shownForm();
    auto* directory = child<DirectoryView>(*form, "directory");
    const struct {
        const char* name;
        std::vector<std::string> rows;
    } cases[] = {{"games.t64", {"FIRST", "SECOND"}}, {"intro.prg", {"INTRO"}}};
    for (const auto& c : cases) {
        openInExplorer(*form, file(c.name));
        ASSERT_EQ(directory->rowCount(), static_cast<int>(c.rows.size())) << c.name;
        for (int row = 0; row < directory->rowCount(); ++row) {
            EXPECT_EQ(directory->cellText(row, 0), c.rows[static_cast<std::size_t>(row)]) << c.name;
            EXPECT_EQ(directory->cellText(row, 1), "PRG") << c.name;
        }
        // The window is shared by both cases, so the list is emptied to let its size count this
        // file's programs alone.
        child<PlaylistView>(*form, "playlist")->playlist()->setEntries({});
        selectAllRows(directory);
        clickOn(child<skin::ImageButton>(*form, "addButton"));
        ASSERT_EQ(form->playlist().size(), c.rows.size()) << c.name;
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(form->playlist()[i].d64, file(c.name).toStdString());  // played where it is
            EXPECT_EQ(form->playlist()[i].programName, c.rows[i]);
        }
    }
}

TEST_F(MainWindowTest, AddWithSeveralRowsSelectedTakesTheProgramsInOrder) {
    const std::string disk = testing::writeSampleDisk(file("whole.d64").toStdString());
    auto form = shownForm();
    openInExplorer(*form, QString::fromStdString(disk));
    auto* directory = child<DirectoryView>(*form, "directory");
    ASSERT_EQ(directory->rowCount(), testing::kSampleRows);
    child<QComboBox>(*form, "keyBox")->setCurrentIndex(4);
    selectAllRows(directory);
    // Rows are counted here, not cells: a selected row with several columns counts once.
    EXPECT_EQ(directory->selectedCount(), testing::kSampleRows);
    clickOn(child<skin::ImageButton>(*form, "addButton"));
    // The sample's programs in the order shown; its other rows are skipped.
    EXPECT_EQ(form->playlist(),
              (pl::Playlist{{disk, "HELLO", "1", "Return", "60", "300"}, {disk, "LOCKED", "3", "Return", "60", "300"}}));
    // One selected file that is no program brings up this message, as the test of the status line
    // shows. In a mixed selection such rows are passed over without it, since there were programs
    // to add.
    EXPECT_NE(form->statusText(), "ONLY PROGRAMS CAN BE ADDED");
}

}  // namespace
}  // namespace quillmar::ui

namespace quillmar::ui {
namespace {

TEST_F(MainWindowTest, TheShuffleAndRepeatSwitchesAreKeptAndGoToTheRunner) {
    {
        auto form = shownForm();
        auto* shuffle = child<skin::ImageButton>(*form, "shuffleButton");
        auto* repeat = child<skin::ImageButton>(*form, "repeatButton");
        EXPECT_FALSE(shuffle->isChecked());
        EXPECT_FALSE(repeat->isChecked());
        clickOn(shuffle);
        clickOn(repeat);
        clickOn(repeat);  // on and off again
        EXPECT_TRUE(shuffle->isChecked());
        EXPECT_FALSE(repeat->isChecked());
        // The playlist is empty, so nothing plays, yet the click still hands both switches to the
        // runner.
        clickOn(child<skin::ImageButton>(*form, "runButton"));
        EXPECT_TRUE(form->runnerHost().shuffle());
        EXPECT_FALSE(form->runnerHost().repeat());
    }
    EXPECT_TRUE(readShuffle());
    EXPECT_FALSE(readRepeat());
    // Repeat was left off, so it is turned on directly in the settings. The next window then has
    // to read both values at its start, and a switch that simply starts off would be noticed.
    writeRepeat(true);
    auto form = shownForm();
    EXPECT_TRUE(child<skin::ImageButton>(*form, "shuffleButton")->isChecked());
    EXPECT_TRUE(child<skin::ImageButton>(*form, "repeatButton")->isChecked());
}

}  // namespace
}  // namespace quillmar::ui
