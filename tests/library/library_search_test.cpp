// The window's collection search: indexing on its worker, typed text shown as directory
// rows with their image, a chosen row naming its image and slot.
#include "ui/library/library_search.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include "library/library_fixture.h"
#include "ui/main/ui_test_support.h"
#include "ui/skin/directory_font.h"

namespace quillmar::ui {
namespace {

using namespace library::testing;

// Drives the search widget as a user would, on real image files in a fresh folder, and follows it
// through its signals. Indexing and searching finish later than the call or key that starts them,
// so a QSignalSpy is set up first and wait() then runs the event loop until the signal comes. The
// first test goes through indexing, typing, choosing a row, indexing again and clearing; the
// others check how rows read and a search without an index.
TEST(LibrarySearchWidget, IndexesInTheBackgroundAndShowsWhatTheTypedTextFinds) {
    ui::testing::uiTestEnvironment();
    const fs::path dir = freshDir("library-widget");
    writeImage(dir / "c" / "a.d64", "FIRST", {file("EDGE", 600, 1), file("NOTES", 100, 2)});
    writeImage(dir / "c" / "b.d64", "SECOND", {file("X", 10, 3), file("THE EDGE", 600, 1)});
    QWidget host;
    LibrarySearch search(dir / "library.sqlite", &host);
    host.resize(400, 300);
    // No layout places the results, so they get a size by hand; the click further down needs the
    // second row to lie inside the viewport.
    search.results()->setGeometry(0, 20, 400, 280);
    host.show();

    QSignalSpy status(&search, &LibrarySearch::statusText);
    QSignalSpy indexed(&search, &LibrarySearch::indexingFinished);
    search.indexFolders({QString::fromStdString((dir / "c").string())});
    ASSERT_TRUE(indexed.wait(10000));
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last().at(0).toString(), "Library: 2 images, 2 added, 0 replaced, 0 dropped");

    QSignalSpy searched(&search, &LibrarySearch::searchFinished);
    QTest::keyClicks(search.field(), "edge");
    // The count below belongs to a longer text than the first key's: "e" alone would find four
    // files, NOTES and, through its disk name SECOND, X among them.
    ASSERT_TRUE(searched.wait(5000));
    ASSERT_EQ(search.resultCount(), 2) << "a name that contains the text, in either case";
    EXPECT_TRUE(search.results()->isVisible());
    const QAbstractItemModel* rows = search.results()->model();
    EXPECT_EQ(rows->index(0, 0).data().toString(), skin::c64NameToQString(QByteArray("EDGE")));
    EXPECT_EQ(rows->index(0, 1).data().toString(), "PRG");
    EXPECT_EQ(rows->index(0, 3).data().toString(), "a.d64");
    EXPECT_EQ(rows->index(1, 3).data().toString(), "b.d64");

    QSignalSpy chosen(&search, &LibrarySearch::fileChosen);
    // visualRect() gives viewport coordinates, and an item view takes its mouse events there, so
    // the click goes to the viewport and not to the view.
    const QRect second = search.results()->visualRect(rows->index(1, 0));
    QTest::mouseClick(search.results()->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toString().toStdString(), (fs::canonical(dir / "c") / "b.d64").string());
    // Slots count from 1, so THE EDGE, the second file on b.d64, is slot 2.
    EXPECT_EQ(chosen[0][1].toInt(), 2);
    EXPECT_FALSE(search.results()->isVisible()) << "the directory shows the chosen image";

    // A folder indexed before is indexed again, and the shown rows follow.
    writeImage(dir / "c" / "c.d64", "THIRD", {file("EDGE AGAIN", 10, 4)});
    search.reindexKnownFolders();
    ASSERT_TRUE(indexed.wait(10000));
    EXPECT_EQ(status.last().at(0).toString(), "Library: 3 images, 1 added, 0 replaced, 0 dropped");
    // The field still holds "edge". The repeated search may end after indexingFinished, so the
    // count is polled instead of read once.
    QTRY_COMPARE_WITH_TIMEOUT(search.resultCount(), 3, 5000);

    search.field()->clear();
    QTRY_VERIFY_WITH_TIMEOUT(!search.results()->isVisible(), 5000);
    EXPECT_EQ(search.resultCount(), 0);
}

// Found rows read as the directory does: a GEOS file's name as its ASCII, a locked program as
// "PRG<".
TEST(LibrarySearchWidget, FoundGeosNamesShowAsAsciiAndLockedFilesAsAC64ListsThem) {
    ui::testing::uiTestEnvironment();
    const fs::path dir = freshDir("library-widget-geos");
    cbm::testing::ImageBuilder b(cbm::testing::kD64Size);
    b.link(18, 0, 18, 1);
    b.link(18, 1, 0, 0xFF);
    b.slot(18, 1, 0, {0x83, 1, 0, "GeoDesk64_en", 19, 0, 0, 6, 1});
    // 0xC2 is the closed PRG type 0x82 with the lock bit 0x40 set, which the type column shows as
    // "<".
    b.slot(18, 1, 1, {0xC2, 1, 1, "KEPT", 0, 0, 0, 0, 1});
    fs::create_directories(dir / "c");
    writeFile(dir / "c" / "geos.d64", b.bytes());
    QWidget host;
    LibrarySearch search(dir / "library.sqlite", &host);
    host.show();
    QSignalSpy indexed(&search, &LibrarySearch::indexingFinished);
    search.indexFolders({QString::fromStdString((dir / "c").string())});
    ASSERT_TRUE(indexed.wait(10000));
    QSignalSpy searched(&search, &LibrarySearch::searchFinished);
    // A text with a wildcard is used as it stands, so "*" finds both files.
    QTest::keyClicks(search.field(), "*");
    ASSERT_TRUE(searched.wait(5000));
    ASSERT_EQ(search.resultCount(), 2);
    const QAbstractItemModel* rows = search.results()->model();
    EXPECT_EQ(rows->index(0, 0).data().toString(), skin::asciiToQString("GeoDesk64_en"));
    EXPECT_EQ(rows->index(1, 0).data().toString(), skin::c64NameToQString(QByteArray("KEPT")));
    EXPECT_EQ(rows->index(1, 1).data().toString(), "PRG<");
}

TEST(LibrarySearchWidget, WithoutAnIndexYetFindsNothingAndMakesNone) {
    ui::testing::uiTestEnvironment();
    const fs::path dir = freshDir("library-widget-none");
    QWidget host;
    LibrarySearch search(dir / "library.sqlite", &host);
    QSignalSpy searched(&search, &LibrarySearch::searchFinished);
    search.field()->setText("edge");
    // The search has to report its end even with nothing to open, or a caller waiting for it would
    // hang.
    ASSERT_TRUE(searched.wait(5000));
    EXPECT_EQ(search.resultCount(), 0);
    EXPECT_FALSE(fs::exists(dir / "library.sqlite"));
}

}  // namespace
}  // namespace quillmar::ui
