// Making a playlist in the window as a user does: what Add stores, the numbers checked as
// they are typed, the question before a changed list is lost, and what the status line says
// about listing and searching.
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include "core/common/data_folder.h"
#include "ui/library/library_search.h"
#include "ui/main/entry_editor.h"
#include "ui/main/filename_edit.h"
#include "ui/main/main_window_fixture.h"
#include "ui/main/runner_host.h"
#include "ui/view/sample_disk.h"

namespace quillmar::ui {
namespace {

// Adds the sample disk's first program, as listed now.
void addFirstProgram(MainWindow& form) {
    // The row is selected before the click, because Add works on the directory's selection. A disk
    // must therefore be listed before this is called.
    child<DirectoryView>(form, "directory")->selectRow(0);
    clickOn(child<skin::ImageButton>(form, "addButton"));
}

// Sends key presses instead of calling setText, which would not emit textEdited, so a check tied
// to typing gets its turn at every character.
void typeInto(QLineEdit* field, const QString& text) {
    field->clear();
    QTest::keyClicks(field, text);
}

// The mark is read from the widget's "invalid" property. A property that was never set gives an
// empty QVariant, which toBool turns into false, so an untouched field counts as good.
bool marked(QWidget* field) { return field->property("invalid").toBool(); }

class EditingTest : public MainWindowTest {};

// Lists the same disk in three ways and adds from each, then adds from a disk inside the data
// folder, to show that the stored path depends on where the image lies and not on how it was
// listed.
TEST_F(EditingTest, AddStoresThePathOfTheImageItCameFrom) {
    QDir(work_.path()).mkpath("disks");
    QDir(work_.path()).mkpath("data/Demos");
    const std::string lorenz = testing::writeSampleDisk(file("disks/Lorenz.d81").toStdString());
    const std::string sample = testing::writeSampleDisk(file("data/Demos/sample.d64").toStdString());
    // Set before the window is built, so that the window already finds this folder as its data
    // folder. Lorenz.d81 lies outside it and sample.d64 in its Demos folder.
    setDataFolder(file("data").toStdString());
    auto form = shownForm();
    auto* search = form->findChild<LibrarySearch*>();
    ASSERT_NE(search, nullptr);
    // These only describe the three ways in; nothing is listed until the loop below calls them,
    // one listing before each Add.
    const std::function<void()> listings[] = {
        [&] { form->openDiskImage(QString::fromStdString(lorenz)); },  // named on the command line
        [&] { openInExplorer(*form, QString::fromStdString(lorenz)); },
        [&] { emit search->fileChosen(QString::fromStdString(lorenz), 1); },
    };
    for (const auto& list : listings) {
        list();
        addFirstProgram(*form);
        // Add appends, so back() is the entry just made. The same program added three times gives
        // three entries, which with the one from Demos makes the 4 checked at the end.
        EXPECT_EQ(form->playlist().back().d64, lorenz) << "the image's own path, not one in Demos";
    }
    // An image that lies in the data folder's Demos keeps the Demos form.
    openInExplorer(*form, QString::fromStdString(sample));
    addFirstProgram(*form);
    // The expected text is built from demosFolder() and not from the path that was opened, because
    // the entry must carry the folder just as the window spells it.
    EXPECT_EQ(form->playlist().back().d64, (std::filesystem::path(MainWindow::demosFolder().toStdString()) / "sample.d64").string());
    EXPECT_EQ(form->playlist().size(), 4u);
    // The data folder outlives this window, so it is put back for the tests that run after this
    // one.
    setDataFolder({});
}

// Goes through the three places a number can come from: the window's own fields, the entry editor,
// and a list that was filled without either of them.
TEST_F(EditingTest, NumbersAreCheckedAsTheyAreTyped) {
    const std::string disk = testing::writeSampleDisk(file("numbers.d64").toStdString());
    auto form = shownForm();
    openInExplorer(*form, QString::fromStdString(disk));
    auto* keyBox = child<QComboBox>(*form, "keyBox");
    auto* interval = child<QLineEdit>(*form, "keyInterval");
    auto* playTime = child<QLineEdit>(*form, "playTime");
    EXPECT_FALSE(marked(interval) || marked(playTime)) << "the first values are good";

    // A row gives what is typed, which fields must be marked and which complaint Add makes. With
    // "0" in both fields both are marked, but the status line has room for one complaint, and the
    // play time's comes first.
    const struct {
        int key;  // the list item: 0 NO, 1 Escape
        const char* interval;
        const char* playtime;
        bool intervalBad, playtimeBad;
        const char* says;  // after Add
    } cases[] = {
        {1, "abc", "300", true, false, "KEY INTERVAL: WHOLE SECONDS FROM 1 TO 2147483"},
        {1, "10", "-5", false, true, "PLAY TIME: WHOLE SECONDS FROM 1 TO 2147483"},
        {1, "10", "99999999999999999999", false, true, "PLAY TIME: WHOLE SECONDS FROM 1 TO 2147483"},
        {1, "0", "0", true, true, "PLAY TIME: WHOLE SECONDS FROM 1 TO 2147483"},
        {0, "abc", "1.5", false, true, "PLAY TIME: WHOLE SECONDS FROM 1 TO 2147483"},  // NO never reads the interval
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.interval) + " " + c.playtime);
        // The key is chosen before the typing, since it decides whether the interval counts: "abc"
        // is marked with Escape and left unmarked with NO.
        keyBox->setCurrentIndex(c.key);
        typeInto(interval, c.interval);
        typeInto(playTime, c.playtime);
        EXPECT_EQ(marked(interval), c.intervalBad);
        EXPECT_EQ(marked(playTime), c.playtimeBad);
        addFirstProgram(*form);
        EXPECT_EQ(form->statusText(), c.says);
        // Checked in every round, so a bad number that slipped through is reported at its own row
        // and not only at the end.
        EXPECT_TRUE(form->playlist().empty());
    }
    // The last row left the key at NO, where the interval is not read; Escape makes the "7" count
    // again. 2147483 is the upper limit itself and must be accepted.
    keyBox->setCurrentIndex(1);
    typeInto(interval, "7");
    typeInto(playTime, "2147483");
    EXPECT_FALSE(marked(interval) || marked(playTime));
    addFirstProgram(*form);
    // An ASSERT, because the lines below use entry 0 and would read past the end of an empty list.
    ASSERT_EQ(form->playlist().size(), 1u);

    // The entry editor: OK with a bad number stays open and says why.
    auto* view = child<PlaylistView>(*form, "playlist");
    // The click goes to the viewport, the widget inside the view that receives the mouse, at the
    // middle of row 0. It selects the entry that the edit button then opens.
    clickOn(view->viewport(), view->visualRect(view->model()->index(0, 0)).center());
    QString problem;
    // The steps inside the dialog are handed over before the click that opens it, because the test
    // does not get past that click until the dialog is closed.
    whenModal([&problem](QWidget* dialog) {
        auto* time = child<QLineEdit>(*dialog, "playTime");
        typeInto(time, "-5");
        EXPECT_TRUE(marked(time));
        clickOn(child<QPushButton>(*dialog, "okButton"));
        EXPECT_TRUE(dialog->isVisible()) << "not taken";
        // The text is copied while the dialog is still open and compared after it has gone; the
        // label belongs to the dialog.
        problem = child<QLabel>(*dialog, "problemLine")->text();
        typeInto(time, "35");
        EXPECT_FALSE(marked(time));
        clickOn(child<QPushButton>(*dialog, "okButton"));
    });
    clickOn(child<skin::ImageButton>(*form, "editButton"));
    EXPECT_TRUE(testing::modalsClosed());
    EXPECT_EQ(problem, "Play time: 1 to 2147483 seconds");
    EXPECT_EQ(form->playlist()[0].playtime, "35");

    // A loaded list keeps the error box for a bad number, and never plays it for ever.
    child<PlaylistView>(*form, "playlist")->playlist()->setEntries({{disk, "HELLO", "1", "NO", "1", "-5"}});
    // No such emulator exists, so nothing can really start. The error list below must hold the
    // number's complaint alone, which shows that the entry stopped at its number and not at the
    // missing program.
    child<FilenameEdit>(*form, "emulatorPath")->setText(file("no-such-emulator"));
    clickOn(child<skin::ImageButton>(*form, "runButton"));
    EXPECT_EQ(errors_, QStringList{"'-5' is not a number of seconds from 1 to 2147483"});
    EXPECT_EQ(form->statusText(), "ENTRY 1: BAD NUMBER");
    EXPECT_TRUE(form->runnerHost().running()) << "halted at the entry: NEXT and STOP go on";
    EXPECT_TRUE(enabled(*form, "nextButton"));
    EXPECT_EQ(form->runnerHost().secondsLeft(), std::nullopt) << "no play time runs";
}

// The editor offers the numbered disks beside the entry's image; the ticked ones and the
// next-disk time are the entry's, and a time that is no number of seconds is refused.
TEST_F(EditingTest, TheEntryEditorChoosesFurtherDisksAndTheirTime) {
    // Each file holds just an "x", so a disk is offered without being a readable image.
    for (const char* name : {"part-1.d64", "part-2.d64", "part-3.d64"}) std::ofstream(file(name).toStdString()) << "x";
    // Written before the window is made, which loads auto.ply as it starts; the entry is there
    // without an Add.
    writePlaylist("auto.ply", {{file("part-1.d64").toStdString(), "PART", "1", "NO", "60", "300"}});
    auto form = shownForm();
    auto* view = child<PlaylistView>(*form, "playlist");
    clickOn(view->viewport(), view->visualRect(view->model()->index(0, 0)).center());
    QStringList offered;
    QString problem;
    whenModal([&](QWidget* dialog) {
        auto* editor = static_cast<EntryEditor*>(dialog);
        // The editor looks for the neighbouring disks while its window is already up. Reading the
        // list before disksLooked() could find it empty or half filled.
        QTRY_VERIFY(editor->disksLooked());
        auto* list = child<QListWidget>(*dialog, "diskList");
        for (int i = 0; i < list->count(); ++i) offered << list->item(i)->text();
        list->item(1)->setCheckState(Qt::Checked);  // part-3 only
        auto* every = child<QLineEdit>(*dialog, "nextDiskAfter");
        typeInto(every, "soon");
        clickOn(child<QPushButton>(*dialog, "okButton"));
        problem = child<QLabel>(*dialog, "problemLine")->text();
        typeInto(every, "90");
        clickOn(child<QPushButton>(*dialog, "okButton"));
    });
    clickOn(child<skin::ImageButton>(*form, "editButton"));
    EXPECT_TRUE(testing::modalsClosed());
    // part-1.d64 is missing here because it is the entry's own image; only further disks are
    // offered.
    EXPECT_EQ(offered, (QStringList{"part-2.d64", "part-3.d64"}));
    EXPECT_EQ(problem, "Next disk: 1 to 2147483 seconds, or empty");
    // The list shows bare file names, but the entry stores the full path.
    EXPECT_EQ(form->playlist()[0].moreDisks, (std::vector<std::string>{file("part-3.d64").toStdString()}));
    EXPECT_EQ(form->playlist()[0].nextDiskAfter, "90");

    // Opened again, the chosen disk comes first and ticked, the other after it.
    whenModal([&](QWidget* dialog) {
        QTRY_VERIFY(static_cast<EntryEditor*>(dialog)->disksLooked());
        auto* list = child<QListWidget>(*dialog, "diskList");
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text(), "part-3.d64");
        EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
        // Cancel, since this second visit only looks at how the stored choice is shown.
        clickOn(child<QPushButton>(*dialog, "cancelButton"));
    });
    clickOn(child<skin::ImageButton>(*form, "editButton"));
    EXPECT_TRUE(testing::modalsClosed());
}

// Each block makes a window of its own, because leaving closes it, and takes one way out:
// unchanged, Cancel then Discard, Save, and saved beforehand.
TEST_F(EditingTest, ExitAsksBeforeAChangedPlaylistIsLost) {
    const std::string disk = testing::writeSampleDisk(file("exit.d64").toStdString());
    writePlaylist("auto.ply", {entry("KEPT")});
    // Must be called before the click that raises the question. The box's name is written through
    // the pointer later, while the box is open, so the string has to outlive that click.
    const auto answerWith = [](QMessageBox::StandardButton answer, QString* asked) {
        whenModal([answer, asked](QWidget* box) {
            *asked = box->objectName();
            clickOn(static_cast<QMessageBox*>(box)->button(answer));
        });
    };
    // Gives a window with two entries, KEPT from auto.ply and the program added here, and with the
    // change not yet saved.
    const auto changedForm = [&] {
        auto form = shownForm();
        openInExplorer(*form, QString::fromStdString(disk));
        addFirstProgram(*form);
        EXPECT_TRUE(form->playlistChanged());
        return form;
    };
    QString asked;
    {
        auto form = shownForm();  // as loaded: leaves without a word
        EXPECT_FALSE(form->playlistChanged());
        clickOn(child<QWidget>(*form, "exitArea"));
        EXPECT_FALSE(form->isVisible());
    }
    {
        auto form = changedForm();
        answerWith(QMessageBox::Cancel, &asked);
        clickOn(child<QWidget>(*form, "exitArea"));
        ASSERT_TRUE(testing::modalsClosed());
        EXPECT_EQ(asked, "leaveQuestion");
        EXPECT_TRUE(form->isVisible()) << "Cancel stays";
        EXPECT_EQ(form->playlist().size(), 2u);

        // Emptied so that the next check cannot pass on the name left by the first question.
        asked.clear();
        answerWith(QMessageBox::Discard, &asked);
        clickOn(child<QWidget>(*form, "exitArea"));
        ASSERT_TRUE(testing::modalsClosed());
        EXPECT_EQ(asked, "leaveQuestion");
        EXPECT_FALSE(form->isVisible()) << "Discard leaves";
    }
    {
        auto form = changedForm();
        // The handler for the save dialog is set from inside the first one, before the click on
        // Save, because that click is what brings the second dialog up.
        whenModal([this](QWidget* box) {
            whenModal([this](QWidget* dialog) {  // the save dialog that follows
                child<QLineEdit>(*dialog, "fileNameEdit")->setText(file("kept.ply"));
                // QFileDialog keeps accept() protected, while QDialog has it public. The call is
                // virtual, so the file dialog's own version still runs.
                static_cast<QDialog*>(dialog)->accept();
            });
            clickOn(static_cast<QMessageBox*>(box)->button(QMessageBox::Save));
        });
        form->close();  // closing the window asks the same
        ASSERT_TRUE(testing::modalsClosed());
        EXPECT_FALSE(form->isVisible()) << "saved, then left";
        // Reads the file back: 2 entries, KEPT and the added one, show that the whole list was
        // written before the window went.
        EXPECT_EQ(pl::loadPlaylistFile(file("kept.ply").toStdString()).value().size(), 2u);
    }
    {
        auto form = changedForm();  // saved with SAVE: nothing to ask
        EXPECT_TRUE(form->savePlaylist(file("saved.ply")));
        EXPECT_FALSE(form->playlistChanged());
        clickOn(child<QWidget>(*form, "exitArea"));
        EXPECT_FALSE(form->isVisible());
    }
}

TEST_F(EditingTest, LoadAsksBeforeAChangedPlaylistIsReplaced) {
    writePlaylist("auto.ply", {entry("KEPT")});
    writePlaylist("other.ply", {entry("OTHER")});
    auto form = shownForm();
    // Runs one load of other.ply and returns the name of the question that was asked, or an empty
    // string when none was. Pass nullopt where no question is expected; no answer is then
    // prepared.
    const auto load = [&](std::optional<QMessageBox::StandardButton> answer) {
        QString asked;
        whenModal([this, answer, &asked](QWidget* dialog) {
            if (answer) {
                // Set before accept() below, since the question follows from accepting the file.
                whenModal([answer, &asked](QWidget* box) {  // the question after the file is chosen
                    asked = box->objectName();
                    clickOn(static_cast<QMessageBox*>(box)->button(*answer));
                });
            }
            child<QLineEdit>(*dialog, "fileNameEdit")->setText(file("other.ply"));
            static_cast<QDialog*>(dialog)->accept();
        });
        clickOn(child<skin::ImageButton>(*form, "loadButton"));
        EXPECT_TRUE(testing::modalsClosed());
        return asked;
    };
    // Joins the names with a bar after each, so one comparison covers the entries, their order and
    // their number.
    const auto names = [&] {
        std::string all;
        for (const pl::PlaylistEntry& e : form->playlist()) all += e.programName + "|";
        return all;
    };
    // Appended straight to the view's playlist, without the Add button; this too has to count as a
    // change.
    child<PlaylistView>(*form, "playlist")->playlist()->append(entry("NEW"));
    ASSERT_TRUE(form->playlistChanged());
    EXPECT_EQ(load(QMessageBox::Cancel), "loadQuestion");
    EXPECT_EQ(names(), "KEPT|NEW|") << "Cancel keeps the changed list";
    EXPECT_EQ(load(QMessageBox::Discard), "loadQuestion");
    EXPECT_EQ(names(), "OTHER|");
    EXPECT_FALSE(form->playlistChanged());
    EXPECT_EQ(load(std::nullopt), "") << "an unchanged list is replaced without a word";
    EXPECT_EQ(names(), "OTHER|");
}

TEST_F(EditingTest, TheStatusLineSaysNoMatchAndANewListingPutsAnOldComplaintAway) {
    const std::string disk = testing::writeSampleDisk(file("good.d64").toStdString());
    std::ofstream(file("broken.d64").toStdString()) << "not a disk";
    auto form = shownForm();
    auto* search = form->findChild<LibrarySearch*>();
    ASSERT_NE(search, nullptr);
    QTest::keyClicks(search->field(), "NOTHING LIKE IT");
    // The search answers some time after the typing, so the status is waited for, up to 5 seconds,
    // and the text found instead is printed on failure.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->statusText() == "NO MATCH"; }, 5000)) << form->statusText().toStdString();
    search->field()->clear();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->statusText() == "READY."; }, 5000)) << "gone with the search";

    openInExplorer(*form, file("broken.d64"));
    EXPECT_EQ(form->statusText(), "CANNOT READ THIS DISK IMAGE");
    // No click is needed to clear the complaint: listing a readable disk is enough to bring READY.
    // back.
    openInExplorer(*form, QString::fromStdString(disk));
    EXPECT_EQ(form->statusText(), "READY.");
}

}  // namespace
}  // namespace quillmar::ui
