/*
 * Lists small disk images written to a temporary folder in a real, shown DirectoryView and checks
 * its rows, sorting, styles, thumbnails and signals. The fixture builds a new folder, sample disk
 * and view for each test, and `load` sets the path before asking for the listing. Results are read
 * in two ways: `cellText` gives the stored bytes, `shown` the text the report's model displays.
 * Thumbnails are drawn on workers and delivered through the event loop, so those tests connect
 * their spies before loading and then wait. The data folder and the worker pool outlive a single
 * view, so tests touching them must restore the one and drain the other.
 */
#include "ui/view/directory_view.h"
#include "ui/view/thumbnail_loader.h"

#include <fstream>

#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include "charset/screen_text.h"
#include "core/common/data_folder.h"
#include "core/pictures/definitions_file.h"
#include "ui/main/ui_test_support.h"
#include "ui/skin/directory_font.h"
#include "ui/view/c64_screen_view.h"
#include "ui/view/directory_model.h"
#include "cbm/gcr_builder.h"
#include "cbm/peer_tools.h"
#include "ui/view/sample_disk.h"
#include "ui/view/screen_image.h"

namespace quillmar::ui {
namespace {

class DirectoryViewTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the tests can rely on a valid
    // folder and an exposed view. The wait matters for the mouse tests, which take their click
    // positions from the laid-out widgets.
    void SetUp() override {
        testing::uiTestEnvironment();
        view_ = std::make_unique<DirectoryView>();
        ASSERT_TRUE(dir_.isValid());
        disk_ = testing::writeSampleDisk(dir_.filePath("sample.d64").toStdString());
        view_->resize(800, 249);  // every column header in reach
        view_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    }
    // Setting the path does not list by itself; the rows change with the second call. The current
    // view style stays in force, so thumbnail tests choose theirs before loading.
    void load(const std::string& path) {
        view_->setImagePath(path);
        view_->listDirectory();
    }
    // Joins the names in the order the rows stand now, with a comma after each one, the last
    // included. Comparing this string checks the row count and the sort order together.
    std::string captions() const {
        std::string all;
        for (int r = 0; r < view_->rowCount(); ++r) all += view_->cellText(r, 0) + ",";
        return all;
    }
    // The position is worked out in the header's viewport, which is also where the click must be
    // sent, since a scroll area receives its mouse input there. A section lying outside the
    // visible width would be missed, hence the wide view in SetUp.
    void clickHeader(int column) {
        QHeaderView* header = report()->header();
        const int middle = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(middle, header->height() / 2));
    }

    QTreeView* report() const { return view_->findChild<QTreeView*>(); }
    QListView* icons() const { return view_->findChild<QListView*>(); }
    C64ScreenView* screen() const { return view_->findChild<C64ScreenView*>(); }
    // Goes through the display role, where the character set and the GEOS text rules have been
    // applied. `cellText` skips them, so the two can differ for the same cell.
    QString shown(int row, int column) const {
        return report()->model()->index(row, column).data(Qt::DisplayRole).toString();
    }

    // Declared before the view so that it is destroyed after it: the folder still exists while the
    // view goes away.
    QTemporaryDir dir_;
    std::string disk_;
    std::unique_ptr<DirectoryView> view_;
};

TEST_F(DirectoryViewTest, StartsEmptyWithTwelveColumns) {
    EXPECT_EQ(view_->columnCaptions(), (QStringList{"C64-FILENAME", "TYPE", "T", "S", "BL.", "GFT", "TI", "SI", "S/V",
                                                   "D-CLASS", "A-CLASS", "ENUM"}));
    EXPECT_EQ(view_->rowCount(), 0);
    EXPECT_EQ(view_->sortColumn(), 0);
    // The starting direction is -1 and a header click flips it, so the first click sorts
    // ascending.
    EXPECT_EQ(view_->sortDirection(), -1);
    EXPECT_EQ(view_->viewStyle(), ViewStyle::Report);
    view_->setImagePath(dir_.filePath("gone.d64").toStdString());
    view_->forgetMissingImage();
    EXPECT_EQ(view_->imagePath(), "");
}

TEST_F(DirectoryViewTest, ListsTheImageWithElevenColumnsAndKeepsTheSlotNumberBehindThem) {
    load(disk_);
    // The twelfth caption, ENUM, goes with the first load, but its value remains readable at index
    // 11.
    EXPECT_EQ(view_->columnCaptions().size(), 11);
    EXPECT_EQ(report()->model()->columnCount(), 11);
    ASSERT_EQ(view_->rowCount(), testing::kSampleRows);
    EXPECT_EQ(captions(), "HELLO,LOCKED,DATA,GEOWRITE,");
    EXPECT_EQ(view_->cellText(1, 1), ">PRG");
    // The number counts directory slots, not rows: LOCKED stands in row 1 but carries 3.
    EXPECT_EQ(view_->cellText(1, 11), "3");  // the empty slot before it counts
    EXPECT_EQ(view_->cellText(3, 5), "APP");
    // The explicit length of 17 keeps the closing zero byte, 16 characters plus one; a string
    // built from the literal alone would end before it.
    EXPECT_EQ(view_->cellText(3, 9), std::string("GEOWRITE    V2.1\0", 17));  // 17 bytes, unfiltered
    // Eleven characters and five padding bytes make the full 16 of the name field, and the view
    // hands them over untrimmed.
    EXPECT_EQ(view_->diskName(), "SAMPLE DISK\xA0\xA0\xA0\xA0\xA0");
    // The literal is split because a hex escape takes as many hex digits as follow: unsplit, it
    // would swallow the "2A" too.
    EXPECT_EQ(view_->diskId(), "QM\xA0" "2A");
    // A disk of 35 tracks has 34 that count here, and 34 × 2 = 68.
    EXPECT_EQ(view_->freeSectors(), 68);  // 2 per track, track 18 not counted
    // The GEOS row has its own icon in both lists; the others show the default one.
    EXPECT_EQ(view_->iconIndex(0), 0);
    EXPECT_GT(view_->iconIndex(3), 0);
    // Two pictures serve four rows: the default at index 0, shared by three of them, and the GEOS
    // file's own.
    EXPECT_EQ(view_->largeIcons().size(), 2u);
    EXPECT_EQ(view_->smallIcons().size(), 2u);
    EXPECT_EQ(view_->largeIcons()[1].size(), QSize(24, 21));
    EXPECT_EQ(view_->smallIcons()[1].size(), QSize(16, 16));
    EXPECT_EQ(view_->smallIcons()[1].pixel(0, 0), 0xFF000000u);  // bit 7 of the first byte: black
    EXPECT_EQ(view_->smallIcons()[1].pixel(4, 0), 0xFFFFFFFFu);
}

TEST_F(DirectoryViewTest, MissingAndUnknownImagesKeepOrEmptyTheView) {
    load(disk_);
    load(dir_.filePath("missing.d64").toStdString());
    EXPECT_EQ(view_->rowCount(), testing::kSampleRows);  // a missing file changes nothing
    const std::string odd = dir_.filePath("odd.d64").toStdString();
    // The temporary stream closes at the end of the statement, so all 10 bytes are on disk before
    // the load looks at the size.
    std::ofstream(odd) << "not a disk";
    load(odd);
    EXPECT_EQ(view_->rowCount(), 0);
    ASSERT_TRUE(view_->listingFailure()) << "the view keeps why, for the window to say";
    EXPECT_EQ(failureText(*view_->listingFailure()), odd + ": 10 bytes, matches no D64/D71/D81 size");
    EXPECT_EQ(view_->columnCaptions().size(), 11);
    EXPECT_EQ(view_->diskName(), "SAMPLE DISK\xA0\xA0\xA0\xA0\xA0");  // left from the last good load
}

TEST_F(DirectoryViewTest, ColumnClicksSortAndFlipTheDirection) {
    load(disk_);
    // The direction flips with each click, whichever column is hit. From -1 the four clicks give
    // ascending, descending, ascending and descending, so the last one sorts names downwards
    // although column 0 was not the column before it. The cases therefore depend on their order.
    const struct {
        int column;
        const char* order;
    } clicks[] = {
        {4, "DATA,HELLO,LOCKED,GEOWRITE,"},  // "BL." ascending: the first click
        {4, "GEOWRITE,LOCKED,HELLO,DATA,"},  // descending
        {1, "LOCKED,HELLO,DATA,GEOWRITE,"},  // "TYPE" ascending: >PRG, PRG, SEQ, USR
        {0, "LOCKED,HELLO,GEOWRITE,DATA,"},  // names descending
    };
    for (const auto& c : clicks) {
        clickHeader(c.column);
        EXPECT_EQ(captions(), c.order) << c.column;
    }
    EXPECT_EQ(view_->sortColumn(), 0);
    EXPECT_EQ(view_->sortDirection(), -1);
}

TEST_F(DirectoryViewTest, SortingKeepsTheSelectedFileSelected) {
    load(disk_);
    view_->selectRow(0);  // HELLO
    clickHeader(0);
    ASSERT_NE(view_->selectedEntry(), nullptr);
    EXPECT_EQ(view_->selectedEntry()->name, "HELLO");
    // Names ascending are DATA, GEOWRITE, HELLO, LOCKED, so the selection has moved from row 0 to
    // row 2 together with its file.
    EXPECT_EQ(view_->selectedRow(), 2);
}

TEST_F(DirectoryViewTest, EachStyleShowsItsMode) {
    load(disk_);
    // The mode and icon size of the Report case are placeholders: the loop checks them just for
    // the styles that use the icon list.
    const struct {
        ViewStyle style;
        bool report;
        QListView::ViewMode mode;
        QSize icon;
    } cases[] = {
        {ViewStyle::Report, true, QListView::ListMode, {}},
        {ViewStyle::Icons, false, QListView::IconMode, {24, 21}},
        {ViewStyle::SmallIcons, false, QListView::IconMode, {16, 16}},
        {ViewStyle::List, false, QListView::ListMode, {16, 16}},
    };
    for (const auto& c : cases) {
        view_->setViewStyle(c.style);
        auto* stack = view_->findChild<QStackedLayout*>();
        EXPECT_EQ(stack->currentWidget() == report(), c.report) << static_cast<int>(c.style);
        if (!c.report) {
            EXPECT_EQ(icons()->viewMode(), c.mode) << static_cast<int>(c.style);
            EXPECT_EQ(icons()->iconSize(), c.icon) << static_cast<int>(c.style);
        }
        EXPECT_EQ(view_->rowCount(), testing::kSampleRows);  // a style change does not reload
    }
}

TEST_F(DirectoryViewTest, BlockMapStyleShowsTheGridUntilTheNextLoad) {
    load(disk_);
    // Choosing this style builds the map at once from the current image, with no further load.
    view_->setViewStyle(ViewStyle::BlockMap);
    ASSERT_EQ(view_->rowCount(), 35);
    // One caption column and 21 sector columns, 00 to 20, the most sectors a track of this disk
    // has.
    EXPECT_EQ(view_->columnCaptions().size(), 22);
    EXPECT_EQ(view_->columnCaptions()[0], " ");
    EXPECT_EQ(view_->columnCaptions()[1], "00");
    EXPECT_EQ(view_->columnCaptions()[21], "20");
    EXPECT_EQ(view_->cellText(0, 0), "T01");
    // Rows count from track 1 and columns from the caption, so row 17 is track 18 and column 19 is
    // sector 18, its last one. Column 20 would be sector 19, which that track lacks and which
    // shows as "-".
    EXPECT_EQ(view_->cellText(17, 19), "X");  // track 18: sectors 0-18 exist
    EXPECT_EQ(view_->cellText(17, 20), "-");
    EXPECT_EQ(view_->cellText(9, 0), "T10");
    EXPECT_TRUE(view_->smallIcons().empty());
    EXPECT_EQ(view_->diskName(), "");
    EXPECT_EQ(view_->selectedEntry(), nullptr);

    clickHeader(0);  // no sorting while the map is shown
    EXPECT_EQ(view_->cellText(0, 0), "T01");
    // The click was ignored entirely: had it flipped the direction without sorting, the next real
    // sort would run the wrong way.
    EXPECT_EQ(view_->sortDirection(), -1);

    view_->setViewStyle(ViewStyle::Report);
    EXPECT_EQ(view_->cellText(0, 0), "T01");  // the map stays until a load
    load(disk_);
    EXPECT_EQ(view_->cellText(0, 0), "HELLO");
    EXPECT_EQ(view_->smallIcons().size(), 2u);
}

TEST_F(DirectoryViewTest, AG64ListsAsItsD64InEveryStyleAndItsMapMarksUnreadableSectors) {
    cbm::testing::GcrLayout layout;
    // One sector, track 1 sector 5, gets a wrong data checksum. The listing must come out the same
    // regardless, and the map must show this one sector as unreadable.
    layout.damage = {{{1, 5}, cbm::testing::SectorDamage::dataChecksum}};
    const std::string gcr = dir_.filePath("sample.g64").toStdString();
    cbm::testing::writeFile(gcr, cbm::testing::makeGcrImage(testing::sampleDiskBytes(), layout));
    // Flattens the table row by row, so a cell's index is its row times the column count plus its
    // column.
    const auto cells = [&] {
        std::vector<std::string> all;
        for (int r = 0; r < view_->rowCount(); ++r)
            for (int c = 0; c < view_->columnCaptions().size(); ++c) all.push_back(view_->cellText(r, c));
        return all;
    };
    // The D64 results are collected first, in both forms, as the reference for the same disk in
    // G64 form.
    load(disk_);
    const std::vector<std::string> listed = cells();
    const std::int32_t free = view_->freeSectors();
    view_->setViewStyle(ViewStyle::BlockMap);
    const std::vector<std::string> map = cells();
    for (const ViewStyle style : {ViewStyle::Report, ViewStyle::Icons, ViewStyle::SmallIcons, ViewStyle::List}) {
        view_->setViewStyle(style);
        load(gcr);
        EXPECT_EQ(view_->rowCount(), testing::kSampleRows) << static_cast<int>(style);
        EXPECT_EQ(view_->smallIcons().size(), 2u) << static_cast<int>(style);
    }
    // The last load happened in the List style; its cells must still match those read in the
    // Report style.
    view_->setViewStyle(ViewStyle::Report);
    EXPECT_EQ(cells(), listed);
    EXPECT_EQ(view_->diskName(), "SAMPLE DISK\xA0\xA0\xA0\xA0\xA0");
    EXPECT_EQ(view_->freeSectors(), free);
    view_->setViewStyle(ViewStyle::BlockMap);
    ASSERT_EQ(view_->rowCount(), 35);
    EXPECT_EQ(view_->cellText(0, 1 + 5), "?");
    // Starting from the D64's map and changing one cell proves that the damage marks nothing else.
    // Index 6 is row 0, with the caption at 0 and sector 5 at 1 + 5.
    std::vector<std::string> expected = map;
    expected[1 + 5] = "?";  // row 0: the caption, then the sectors
    EXPECT_EQ(cells(), expected);
}

TEST_F(DirectoryViewTest, ThumbnailsArriveOneByOneThroughTheEventLoop) {
    view_->setViewStyle(ViewStyle::Thumbnails);
    EXPECT_EQ(view_->thumbnailWidth(), 32);
    EXPECT_EQ(view_->thumbnailHeight(), 32);
    // Each tile arrives by its own signal, in row order, with one more tile each time.
    std::vector<std::pair<int, std::size_t>> arrivals;
    QObject::connect(view_.get(), &DirectoryView::thumbnailReady,
                     [&](int row) { arrivals.emplace_back(row, view_->thumbnails().size()); });
    QSignalSpy finished(view_.get(), &DirectoryView::thumbnailsFinished);
    // No event runs between this load and the next checks, so finished tiles cannot have been
    // delivered yet and the row has no icon, -1.
    load(disk_);
    // The load itself returns at once: the tiles are drawn on workers.
    EXPECT_TRUE(view_->thumbnails().empty());
    EXPECT_EQ(view_->iconIndex(0), -1);
    ASSERT_TRUE(finished.wait(5000));
    ASSERT_EQ(view_->thumbnails().size(), static_cast<std::size_t>(testing::kSampleRows));
    EXPECT_EQ(view_->thumbnails()[0].size(), QSize(32, 32));
    for (int r = 0; r < view_->rowCount(); ++r) EXPECT_EQ(view_->iconIndex(r), r);
    // Each pair holds the row and the number of tiles present when its signal came. {2, 3} says
    // that row 2's tile was already stored as the third when the host heard of it.
    EXPECT_EQ(arrivals, (std::vector<std::pair<int, std::size_t>>{{0, 1}, {1, 2}, {2, 3}, {3, 4}}));
}

TEST_F(DirectoryViewTest, ANewLoadDropsTheTilesOfTheLastOne) {
    view_->setViewStyle(ViewStyle::Thumbnails);
    QSignalSpy finished(view_.get(), &DirectoryView::thumbnailsFinished);
    load(disk_);
    load(disk_);  // before a single tile of the first pass was delivered
    // This returns at the first finished signal, which does not yet rule out a second one from the
    // dropped pass. The pool and the event queue are emptied before counting for that reason.
    ASSERT_TRUE(finished.wait(5000));
    // Both passes' workers done and all they posted delivered: the first pass says nothing.
    ASSERT_TRUE(ThumbnailLoader::workerPool()->waitForDone(5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(view_->thumbnails().size(), static_cast<std::size_t>(testing::kSampleRows));
}

TEST_F(DirectoryViewTest, AViewClosedDuringThePassLeavesNoWorkerAndNoTileBehind) {
    view_->setViewStyle(ViewStyle::Thumbnails);
    load(disk_);
    // Destroying the view in the middle of a pass must neither block its workers for good nor
    // leave them delivering to a dead object.
    view_.reset();  // the workers still have tiles to draw
    ASSERT_TRUE(ThumbnailLoader::workerPool()->waitForDone(5000)) << "the workers end";
    QCoreApplication::processEvents();  // what they posted finds no view

    // The next view of the same disk gets its own tiles, each once.
    view_ = std::make_unique<DirectoryView>();
    view_->setViewStyle(ViewStyle::Thumbnails);
    std::vector<int> arrivals;
    // The earlier view took its connections with it, so the new one needs its own, made before the
    // load so that no arrival is missed.
    QObject::connect(view_.get(), &DirectoryView::thumbnailReady, [&](int row) { arrivals.push_back(row); });
    QSignalSpy finished(view_.get(), &DirectoryView::thumbnailsFinished);
    load(disk_);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(arrivals, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(view_->thumbnails().size(), static_cast<std::size_t>(testing::kSampleRows));
}

TEST_F(DirectoryViewTest, AFailingDecoderEndsThePassWhereItIs) {
    // A definitions file with a load address that is no number makes the first row fail;
    // the rows after it, drawn by other workers meanwhile, get no tile either.
    const std::filesystem::path saved = dataFolder();
    std::ofstream(dir_.filePath("tarvex.ini").toStdString())
        << "[Formats]\nNum=1\n[Format1]\nLoadAdressYes=1\nLoadAdress=nonsense\n";
    // The data folder is shared by the whole process, so the old one is kept in `saved` and put
    // back below.
    setDataFolder(dir_.path().toStdString());
    view_->setViewStyle(ViewStyle::Thumbnails);
    QSignalSpy finished(view_.get(), &DirectoryView::thumbnailsFinished);
    std::vector<std::pair<int, Failure>> stopped;
    QObject::connect(view_.get(), &DirectoryView::thumbnailsStopped,
                     [&](int row, const Failure& why) { stopped.emplace_back(row, why); });
    load(disk_);
    // The result is stored instead of asserted here, because a failed assertion leaves the test at
    // once and the broken definitions would stay in place for later tests. The finished signal
    // also ends a pass that was stopped.
    const bool ended = finished.wait(5000);
    setDataFolder(saved);
    ASSERT_TRUE(ended);
    // Tiles are handed over in row order, so a failure in row 0 holds back those that other
    // workers have already drawn.
    EXPECT_TRUE(view_->thumbnails().empty());
    EXPECT_EQ(view_->iconIndex(3), -1);
    ASSERT_EQ(stopped.size(), 1u) << "and says why, once";
    EXPECT_EQ(stopped[0].first, 0);
    EXPECT_EQ(stopped[0].second.kind, FailureKind::notAnInteger);
    EXPECT_EQ(stopped[0].second.detail, "nonsense");
}

TEST_F(DirectoryViewTest, SortedRowsKeepTheirThumbnails) {
    view_->setViewStyle(ViewStyle::Thumbnails);
    QSignalSpy finished(view_.get(), &DirectoryView::thumbnailsFinished);
    load(disk_);
    // Sorting rearranges the rows but not the tile list, so each row has to carry the index of its
    // own tile. DATA was third in the list and is now in row 0, which therefore points to tile 2.
    view_->sortByColumn(0);  // names ascending while the tiles are still to come
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(captions(), "DATA,GEOWRITE,HELLO,LOCKED,");
    // Tiles came in list order: HELLO 0, LOCKED 1, DATA 2, GEOWRITE 3.
    EXPECT_EQ(view_->iconIndex(0), 2);
    EXPECT_EQ(view_->iconIndex(1), 3);
    EXPECT_EQ(view_->iconIndex(2), 0);
    EXPECT_EQ(view_->iconIndex(3), 1);
}

TEST_F(DirectoryViewTest, ClicksFocusAndSelectionReachTheHost) {
    load(disk_);
    std::vector<std::pair<int, bool>> selections;
    int clicks = 0;
    QObject::connect(view_.get(), &DirectoryView::rowSelectionChanged, [&](int row, bool on) { selections.emplace_back(row, on); });
    QObject::connect(view_.get(), &DirectoryView::clicked, [&] { ++clicks; });
    // Within its own initialiser the local name already hides the method, which is why the call
    // goes through `this`.
    QTreeView* report = this->report();
    QTest::mouseClick(report->viewport(), Qt::LeftButton, {}, report->visualRect(report->model()->index(1, 0)).center());
    // With four short rows this point lies in the empty area under them. The click still counts as
    // a click and takes the selection off row 1.
    QTest::mouseClick(report->viewport(), Qt::LeftButton, {}, QPoint(5, report->viewport()->height() - 3));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(selections, (std::vector<std::pair<int, bool>>{{1, true}, {1, false}}));
    EXPECT_EQ(view_->selectedCount(), 0);
}

}  // namespace
}  // namespace quillmar::ui

namespace quillmar::ui {
namespace {

using charset::testing::screenRowText;

// What the user reads: a locked program as "PRG<" (Add still reads ">PRG"), a GEOS file's
// name and classes as their ASCII in either character set, an empty class as nothing.
TEST_F(DirectoryViewTest, LockedFilesAsAC64ListsThemAndGeosTextAsAscii) {
    std::vector<std::uint8_t> bytes = testing::sampleDiskBytes();
    cbm::testing::ImageBuilder b(cbm::testing::kD64Size);
    b.bytes() = bytes;
    // Replaces the entry behind row 3 with one whose name has mixed case, so that a conversion
    // through a C64 character set would show in the result.
    b.slot(18, 1, 4, {0x83, 17, 3, "GeoWrite_de", 19, 0, 1, 6, 30});
    const std::string path = dir_.filePath("mixed.d64").toStdString();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.bytes().data()),
                                                 static_cast<std::streamsize>(b.bytes().size()));
    load(path);
    EXPECT_EQ(shown(1, 1), skin::c64NameToQString(QByteArray("PRG<")));
    EXPECT_EQ(view_->cellText(1, 1), ">PRG");
    // HELLO is the counter-check: its display follows the set while the GEOS name and class stay
    // the same. The class is displayed without its closing zero byte.
    for (const charset::CharacterSet set : {charset::CharacterSet::upperGraphics, charset::CharacterSet::lowerUpper}) {
        view_->setCharacterSet(set);
        EXPECT_EQ(shown(3, 0), skin::asciiToQString("GeoWrite_de"));
        EXPECT_EQ(shown(3, 9), skin::asciiToQString("GEOWRITE    V2.1"));
        EXPECT_EQ(shown(3, 10), QString()) << "no class: nothing, not a row of @";
        EXPECT_EQ(shown(0, 0), skin::c64NameToQString(QByteArray("HELLO"), set));
    }
}

// Above the rows the disk's header line as LIST shows it (reversed from its quote), below
// them "BLOCKS FREE."; the screen style has both on its screen instead.
TEST_F(DirectoryViewTest, TheHeaderAndBlocksFreeLinesStandAroundTheRows) {
    load(disk_);
    const cbm::DirectoryScreen& listing = view_->listingScreen();
    // The helper writes a reversed cell as "~": two plain characters and 24 reversed ones make the
    // 26 columns of the header line.
    EXPECT_EQ(screenRowText(listing.screen, 0), "0 " + std::string(24, '~'));
    EXPECT_EQ(screenRowText(listing.screen, listing.footerStart), "68 BLOCKS FREE.");
    auto* header = view_->findChild<QLabel*>("diskHeader");
    auto* free = view_->findChild<QLabel*>("blocksFree");
    ASSERT_TRUE(header && free);
    EXPECT_TRUE(header->isVisible() && free->isVisible());
    EXPECT_EQ(header->pixmap().size(), QSize(26 * 8, 8)) << "one glyph pixel a screen pixel";
    const QImage line = header->pixmap().toImage();
    const QColor ink = header->palette().color(QPalette::Text), paper = header->palette().color(QPalette::Base);
    // Row 7 is the bottom line of a glyph, left blank by both characters tested. A blank pixel has
    // the paper colour in plain text and the ink colour in reverse, so one pixel per cell tells
    // the two apart.
    EXPECT_EQ(line.pixelColor(0, 7), paper) << "\"0\" in plain colours";
    EXPECT_EQ(line.pixelColor(2 * 8, 7), ink) << "the reversed quote";
    // "68 BLOCKS FREE." has 15 characters of 8 pixels, 120 in total.
    EXPECT_EQ(free->pixmap().width(), 15 * 8);
    view_->setViewStyle(ViewStyle::C64Screen);
    EXPECT_FALSE(header->isVisible() || free->isVisible());
}

TEST_F(DirectoryViewTest, TheC64ScreenStyleShowsTheListingAndSelectsAFileByItsLine) {
    // At 313 pixels the width does not hold 40 columns of 8, which take 320, so the screen has to
    // narrow rather than scale.
    view_->resize(313, 249);
    view_->setViewStyle(ViewStyle::C64Screen);
    load(disk_);
    C64ScreenView* c64 = screen();
    ASSERT_TRUE(c64 && c64->isVisible());
    EXPECT_EQ(c64->zoom(), 1);
    EXPECT_GE(c64->columns(), 28) << "every column the listing uses";
    EXPECT_EQ(c64->picture().height(), 25 * 8) << "a short listing on a whole screen";

    const QModelIndex locked = c64->model()->index(1, 0);
    const QRect line = c64->visualRect(locked);
    EXPECT_EQ(line.height(), 8);
    QTest::mouseClick(c64->viewport(), Qt::LeftButton, {}, line.center());
    ASSERT_NE(view_->selectedEntry(), nullptr);
    EXPECT_EQ(view_->selectedEntry()->name, "LOCKED");
    // The selected line shows in reverse: its blanks take the text colour.
    const QImage shot = c64->viewport()->grab().toImage();
    // A point in the last cell of the line, past the text. Eight pixels lower is the next file's
    // line at zoom 1, not selected and so in the normal background colour.
    const QPoint blank(line.right() - 4, line.center().y());
    EXPECT_EQ(shot.pixelColor(blank), c64Colour(charset::kTextColour));
    EXPECT_EQ(shot.pixelColor(blank + QPoint(0, 8)), c64Colour(charset::kBackgroundColour));

    // The arrow keys go through the files in the order of the directory, however sorted.
    view_->sortByColumn(0);
    // Sorted by name, LOCKED would be last with nothing below it. Reaching DATA shows that the
    // keys follow the directory order HELLO, LOCKED, DATA, GEOWRITE, and two steps up from there
    // end at HELLO.
    QTest::keyClick(c64, Qt::Key_Down);
    EXPECT_EQ(view_->selectedEntry()->name, "DATA");
    QTest::keyClick(c64, Qt::Key_Up);
    QTest::keyClick(c64, Qt::Key_Up);
    EXPECT_EQ(view_->selectedEntry()->name, "HELLO");

    // Wide enough for two pixels a glyph pixel: the zoom follows.
    view_->resize(700, 500);
    // The zoom may follow the resize later, through the event loop. Forty columns at two pixels
    // take 40 × 8 × 2 = 640, which fits into 700.
    EXPECT_TRUE(QTest::qWaitFor([&] { return c64->zoom() == 2; }, 5000));
    EXPECT_EQ(c64->columns(), 40);
    EXPECT_EQ(c64->visualRect(c64->model()->index(0, 0)).height(), 16);
}

TEST_F(DirectoryViewTest, TheCharacterSetSwitchRedrawsEveryStyle) {
    view_->setViewStyle(ViewStyle::C64Screen);
    load(disk_);
    QSignalSpy changed(view_.get(), &DirectoryView::characterSetChanged);
    // Kept from before the switch, to show that the picture really changes and does not just match
    // its own screen.
    const QImage upper = screen()->picture();
    auto* button = view_->findChild<QToolButton*>("charsetSwitch");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(view_->characterSet(), charset::CharacterSet::lowerUpper);
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(view_->listingScreen().screen.characterSet(), charset::CharacterSet::lowerUpper);
    EXPECT_EQ(screen()->picture(), screenImage(view_->listingScreen().screen, {0, 25, 40}));
    EXPECT_NE(screen()->picture(), upper);
    view_->setViewStyle(ViewStyle::Report);
    load(disk_);
    EXPECT_EQ(shown(0, 0), skin::c64NameToQString(QByteArray("HELLO"), charset::CharacterSet::lowerUpper));
    // Switching by call redraws the report without a new load and reports the change as the button
    // does, so the count reaches 2, one for each switch.
    view_->switchCharacterSet();
    EXPECT_EQ(shown(0, 0), skin::c64NameToQString(QByteArray("HELLO")));
    EXPECT_EQ(changed.count(), 2);
}

}  // namespace
}  // namespace quillmar::ui
