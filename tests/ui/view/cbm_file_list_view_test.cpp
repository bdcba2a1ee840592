/*
 * Checks the list widget through its public calls and through simulated mouse clicks on its header
 * and rows. The fixture writes the four-file sample image into a temporary folder and shows a
 * fresh view; a test then loads an image and reads back captions, sub-items, icons and sort state.
 * Loading is synchronous here, so results are read straight after the call, thumbnails included.
 * Sub-item numbers run one behind column numbers, since the caption is column 0.
 */
#include "ui/view/cbm_file_list_view.h"

#include <fstream>

#include <QHeaderView>
#include <QListView>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include "ui/main/ui_test_support.h"
#include "ui/view/sample_disk.h"

namespace quillmar::ui {
namespace {

// The base is spelled ::testing::Test because a plain testing:: in this namespace finds
// quillmar::ui::testing, where the sample disk helpers live.
class CbmViewTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so the tests can count on an
    // exposed window with its header laid out.
    void SetUp() override {
        testing::uiTestEnvironment();
        view_ = std::make_unique<TCbmFileListView>();
        ASSERT_TRUE(dir_.isValid());
        disk_ = testing::writeSampleDisk(dir_.filePath("sample.d64").toStdString());
        view_->resize(800, 249);  // every column header in reach
        view_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    }
    // The name has to be set first: ListDirectory() takes no argument and works from D64Name.
    void load(const std::string& path) {
        view_->D64Name = path;
        view_->ListDirectory();
    }
    std::string captions() const {
        std::string all;
        for (int r = 0; r < view_->rowCount(); ++r) all += view_->caption(r) + ",";
        return all;
    }
    // Aims at the middle of a section, away from its edges, where QHeaderView would start a resize
    // instead. A section at x 200 that is 60 wide is hit at 200 + 60 / 2 = 230. The click goes to
    // the viewport, the widget that takes a header's mouse input.
    void clickHeader(int column) {
        QHeaderView* header = view_->reportView()->header();
        const int middle = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(middle, header->height() / 2));
    }

    // Declared before view_ and so destroyed after it: the folder still exists while the view
    // shuts down.
    QTemporaryDir dir_;
    std::string disk_;
    // A pointer, since a plain member would be constructed before SetUp() has called
    // uiTestEnvironment().
    std::unique_ptr<TCbmFileListView> view_;
};

TEST_F(CbmViewTest, StartsEmptyWithTwelveColumns) {
    EXPECT_EQ(view_->columnCaptions(), (QStringList{"C64-FILENAME", "TYPE", "T", "S", "BL.", "GFT", "TI", "SI", "S/V",
                                                   "D-CLASS", "A-CLASS", "ENUM"}));
    EXPECT_EQ(view_->rowCount(), 0);
    EXPECT_EQ(view_->SortColumn(), 0);
    EXPECT_EQ(view_->SortDirection(), -1);
    EXPECT_EQ(view_->ViewStyle(), vscReport);
    view_->D64Name = dir_.filePath("gone.d64").toStdString();
    view_->Loaded();
    EXPECT_EQ(view_->D64Name, "");
}

TEST_F(CbmViewTest, ListsTheImageWithElevenColumnsAndKeepsEnumAsASubItem) {
    load(disk_);
    // The eleven columns are numbered 0 to 10. ENUM is sub-item 10 and would be column 11, so it
    // can be read through subItem() although the tree has no column for it.
    EXPECT_EQ(view_->columnCaptions().size(), 11);
    EXPECT_EQ(view_->reportView()->model()->columnCount(), 11);
    ASSERT_EQ(view_->rowCount(), testing::kSampleRows);
    EXPECT_EQ(captions(), "HELLO,LOCKED,DATA,GEOWRITE,");
    EXPECT_EQ(view_->subItem(1, 0), ">PRG");
    EXPECT_EQ(view_->subItem(1, 10), "3");  // the empty slot before it counts
    EXPECT_EQ(view_->subItem(3, 4), "APP");
    // The explicit length keeps the closing zero byte, which a plain C string would lose.
    EXPECT_EQ(view_->subItem(3, 8), std::string("GEOWRITE    V2.1\0", 17));  // 17 bytes, unfiltered
    EXPECT_EQ(view_->DiskName(), "SAMPLE DISK\xA0\xA0\xA0\xA0\xA0");
    EXPECT_EQ(view_->DiskID(), "QM\xA0" "2A");
    EXPECT_EQ(view_->FreeSectors(), 68);  // 2 per track, track 18 not counted
    // The GEOS row has its own icon in both lists; the others show the default one.
    EXPECT_EQ(view_->imageIndex(0), 0);
    EXPECT_GT(view_->imageIndex(3), 0);
    EXPECT_EQ(view_->LargeIcons().size(), 2u);
    EXPECT_EQ(view_->SmallIcons().size(), 2u);
    EXPECT_EQ(view_->LargeIcons()[1].size(), QSize(24, 21));
    EXPECT_EQ(view_->SmallIcons()[1].size(), QSize(16, 16));
    EXPECT_EQ(view_->SmallIcons()[1].pixel(0, 0), 0xFF000000u);  // bit 7 of the first byte: black
    // The icon's first byte is 0xF0: the upper four bits are set and the lower four clear, so x 4
    // falls on white.
    EXPECT_EQ(view_->SmallIcons()[1].pixel(4, 0), 0xFFFFFFFFu);
}

TEST_F(CbmViewTest, MissingAndUnknownImagesKeepOrEmptyTheView) {
    load(disk_);
    load(dir_.filePath("missing.d64").toStdString());
    EXPECT_EQ(view_->rowCount(), testing::kSampleRows);  // a missing file changes nothing
    const std::string odd = dir_.filePath("odd.d64").toStdString();
    // The temporary stream closes at the end of this statement, so the ten bytes are in the file
    // before the load.
    std::ofstream(odd) << "not a disk";
    load(odd);
    EXPECT_EQ(view_->rowCount(), 0);
    EXPECT_EQ(view_->columnCaptions().size(), 11);
    EXPECT_EQ(view_->DiskName(), "SAMPLE DISK\xA0\xA0\xA0\xA0\xA0");  // left from the last good load
}

// A click flips the direction even when it goes to another column: from the initial -1 the four
// clicks give 1, -1, 1, -1. Block counts sort as numbers, 1, 5, 12, 30; as text, 12 would come
// before 5.
TEST_F(CbmViewTest, ColumnClicksSortAndFlipTheDirection) {
    load(disk_);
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
    EXPECT_EQ(view_->SortColumn(), 0);
    EXPECT_EQ(view_->SortDirection(), -1);
}

// The first click sorts names ascending, DATA, GEOWRITE, HELLO, LOCKED, so the selection has to
// follow HELLO from row 0 to row 2.
TEST_F(CbmViewTest, SortingKeepsTheSelectedFileSelected) {
    load(disk_);
    view_->selectRow(0);  // HELLO
    clickHeader(0);
    ASSERT_NE(view_->selectedFile(), nullptr);
    EXPECT_EQ(view_->selectedFile()->caption, "HELLO");
    EXPECT_EQ(view_->selectedRow(), 2);
}

TEST_F(CbmViewTest, EachStyleShowsItsMode) {
    load(disk_);
    const struct {
        TViewStyleCbm style;
        bool report;
        QListView::ViewMode mode;
        QSize icon;
    } cases[] = {
        {vscReport, true, QListView::ListMode, {}},
        {vscIcon, false, QListView::IconMode, {24, 21}},
        {vscSmallIcon, false, QListView::IconMode, {16, 16}},
        {vscList, false, QListView::ListMode, {16, 16}},
    };
    for (const auto& c : cases) {
        view_->setViewStyle(c.style);
        // The cast is not checked at run time, so the view's own layout has to be a
        // QStackedLayout.
        auto* stack = static_cast<QStackedLayout*>(view_->layout());
        EXPECT_EQ(stack->currentWidget() == view_->reportView(), c.report) << c.style;
        if (!c.report) {
            EXPECT_EQ(view_->iconView()->viewMode(), c.mode) << c.style;
            EXPECT_EQ(view_->iconView()->iconSize(), c.icon) << c.style;
        }
        EXPECT_EQ(view_->rowCount(), testing::kSampleRows);  // a style change does not reload
    }
}

TEST_F(CbmViewTest, BlockMapStyleShowsTheGridUntilTheNextLoad) {
    load(disk_);
    // The map replaces the listing at once, without a call to ListDirectory().
    view_->setViewStyle(vscBam);
    ASSERT_EQ(view_->rowCount(), 35);
    EXPECT_EQ(view_->columnCaptions().size(), 22);
    EXPECT_EQ(view_->columnCaptions()[0], " ");
    EXPECT_EQ(view_->columnCaptions()[1], "00");
    EXPECT_EQ(view_->columnCaptions()[21], "20");
    EXPECT_EQ(view_->caption(0), "T01");
    // The track name is the caption, so the sub-item number equals the sector number, and row 17
    // is track 18.
    EXPECT_EQ(view_->subItem(17, 18), "X");  // track 18: sectors 0-18 exist
    EXPECT_EQ(view_->subItem(17, 19), "-");
    EXPECT_EQ(view_->caption(9), "T10");
    EXPECT_TRUE(view_->SmallIcons().empty());
    EXPECT_EQ(view_->DiskName(), "");
    EXPECT_EQ(view_->selectedFile(), nullptr);

    clickHeader(0);  // no sorting while the map is shown
    EXPECT_EQ(view_->caption(0), "T01");
    EXPECT_EQ(view_->SortDirection(), -1);

    view_->setViewStyle(vscReport);
    EXPECT_EQ(view_->caption(0), "T01");  // the map stays until a load
    load(disk_);
    EXPECT_EQ(view_->caption(0), "HELLO");
    EXPECT_EQ(view_->SmallIcons().size(), 2u);
}

TEST_F(CbmViewTest, ThumbnailsArriveOneByOne) {
    view_->setViewStyle(vscThumb);
    EXPECT_EQ(view_->ThumbWidth, 32);
    EXPECT_EQ(view_->ThumbHeight, 32);
    // A timer that runs whenever events are let through during the load notes how many
    // tiles there are at that moment.
    std::vector<std::size_t> seen;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] { seen.push_back(view_->ThumbIcons().size()); });
    watch.start();
    load(disk_);
    // Stopped before events can run again, so what was noted comes from inside the load.
    watch.stop();
    ASSERT_EQ(view_->ThumbIcons().size(), static_cast<std::size_t>(testing::kSampleRows));
    EXPECT_EQ(view_->ThumbIcons()[0].size(), QSize(32, 32));
    for (int r = 0; r < view_->rowCount(); ++r) EXPECT_EQ(view_->imageIndex(r), r);
    // Counts of 1 and 3 show that events ran between tiles. A load that blocked to the end would
    // leave the list empty.
    EXPECT_NE(std::find(seen.begin(), seen.end(), 1u), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), 3u), seen.end());
}

TEST_F(CbmViewTest, ClicksFocusAndSelectionReachTheHost) {
    load(disk_);
    std::vector<std::pair<int, bool>> selections;
    int clicks = 0;
    QObject::connect(view_.get(), &TCbmFileListView::SelectItem, [&](int row, bool on) { selections.emplace_back(row, on); });
    QObject::connect(view_.get(), &TCbmFileListView::Click, [&] { ++clicks; });
    QTreeView* report = view_->reportView();
    QTest::mouseClick(report->viewport(), Qt::LeftButton, {}, report->visualRect(report->model()->index(1, 0)).center());
    // Three pixels above the bottom edge lies below the four rows, so this hits no item. It still
    // counts as a click, and it deselects row 1.
    QTest::mouseClick(report->viewport(), Qt::LeftButton, {}, QPoint(5, report->viewport()->height() - 3));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(selections, (std::vector<std::pair<int, bool>>{{1, true}, {1, false}}));
    EXPECT_EQ(view_->SelCount(), 0);
}

}  // namespace
}  // namespace quillmar::ui
