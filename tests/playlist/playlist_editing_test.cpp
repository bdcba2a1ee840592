/*
 * Checks the rules behind editing a playlist: which directory entries may be added, how their
 * image path is stored, which settings are accepted, where a dragged row lands, and how key names
 * and paths are taken apart. The larger groups are tables of inputs with expected results, so a
 * rule is changed by changing its row. The test of stored paths makes real folders and changes the
 * working directory of the whole process; the others work on strings and lists in memory.
 */
#include "core/playlist/playlist_editing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace quillmar::playlist {
namespace {

// The comparison is exact: lower case or a trailing space disqualifies a type, and the second
// column has to read C64 in capitals.
TEST(PlaylistAdd, TakesUnlockedAndLockedProgramsThatAreNoGeosFiles) {
    const struct {
        const char* type;
        const char* gft;
        bool taken;
    } cases[] = {
        {"PRG", "C64", true}, {">PRG", "C64", true}, {"prg", "C64", false}, {"SEQ", "C64", false},
        {"PRG", "APP", false}, {"PRG", "c64", false}, {"PRG ", "C64", false}, {"", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qualifiesForPlaylist(c.type, c.gft), c.taken) << c.type << "/" << c.gft;
    }
}

// An entry points at the image it was added from; an image that lies in the demos folder
// keeps the demos folder's form.
TEST(PlaylistAdd, StoresTheImagesOwnPathOrTheDemosFolderForm) {
    namespace fs = std::filesystem;
    // The images named below are not created, so the stored path has to be formed without the
    // image being there.
    const fs::path root = fs::path(::testing::TempDir()) / ("quillmar-add-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "share" / "Demos");
    fs::create_directories(root / "disks");
    // A path through this link does not begin with the text of the demos folder, so comparing
    // strings would miss that both lead to the same place.
    fs::create_directory_symlink(root / "share" / "Demos", root / "demos-link");
    const fs::path demos = root / "share" / "Demos";
    // The working directory belongs to the whole process, so it is kept here and put back before
    // the folder it points into is removed.
    const fs::path previous = fs::current_path();
    fs::current_path(root / "disks");
    const std::string r = root.string();
    const struct {
        std::string listed, stored;
    } cases[] = {
        {r + "/disks/Lorenz.d81", r + "/disks/Lorenz.d81"},
        {r + "/disks/../disks/Lorenz.d81", r + "/disks/Lorenz.d81"},
        {"Lorenz.d81", r + "/disks/Lorenz.d81"},  // from the command line: made absolute
        {r + "/share/Demos/Cool Demo.d64", demos.string() + "/Cool Demo.d64"},
        {r + "/demos-link/Cool Demo.d64", demos.string() + "/Cool Demo.d64"},  // the demos folder by a link
        {r + "/disks/party.zip//disks/B.d64", r + "/disks/party.zip//disks/B.d64"},
        {r + "/share/Demos/party.zip//B.d64", demos.string() + "/party.zip//B.d64"},
        {r + "/disks/one.d64.gz", r + "/disks/one.d64.gz"},
    };
    for (const auto& c : cases) {
        // The name starts with a byte above 127 and has to come back unchanged, as do the id and
        // the three settings.
        const PlaylistEntry e = makePlaylistEntry(demos, c.listed, "\xC1MAZE", "3", {"Return", "10", "120"});
        EXPECT_EQ(e, (PlaylistEntry{c.stored, "\xC1MAZE", "3", "Return", "10", "120"})) << c.listed;
    }
    fs::current_path(previous);
    fs::remove_all(root);
}

// The upper limit comes from milliseconds in a signed 32-bit number: 2147483 s is 2147483000 ms
// and fits below 2147483647, while 2147484 s does not.
TEST(PlaylistAdd, SettingsMustBeWholeSecondsTheRunnerCanKeep) {
    const struct {
        const char* key;
        const char* interval;
        const char* playtime;
        bool intervalOk, playtimeOk;
    } cases[] = {
        {"Escape", "60", "300", true, true},
        {"Escape", "1", "2147483", true, true},
        {"Escape", "abc", "-5", false, false},
        {"Escape", "0", "0", false, false},
        {"Escape", "99999999999999999999", "2147484", false, false},
        {"Escape", "1.5", "", false, false},
        {"NO", "abc", "300", true, true},  // NO never reads the interval
        {"", "abc", "300", true, true},
    };
    for (const auto& c : cases) {
        // Both flags are checked for each row, so a bad interval must not hide a good play time,
        // or the other way round.
        const SettingsCheck check = checkSettings({c.key, c.interval, c.playtime});
        EXPECT_EQ(check.keyIntervalOk, c.intervalOk) << c.key << " " << c.interval;
        EXPECT_EQ(check.playtimeOk, c.playtimeOk) << c.playtime;
    }
}

// The target is an index into the list before the move. For 0 onto 3, taking A out leaves BCD with
// D now at 2, so A goes in there: BCAD, landed at 2.
TEST(PlaylistDrop, LandsImmediatelyBeforeTheTarget) {
    const struct {
        std::size_t source, target;
        const char* order;
        std::size_t landed;
    } cases[] = {
        {3, 0, "DABC", 0},  // last onto first: becomes the first row
        {0, 3, "BCAD", 2},  // first onto last: becomes the second-to-last row
        {1, 1, "ABCD", 1},  // onto itself
        {2, 1, "ACBD", 1},
        {1, 2, "ABCD", 1},  // onto the next row: stays where it was
    };
    for (const auto& c : cases) {
        Playlist p;
        for (char name : std::string("ABCD")) p.push_back({std::string(1, name), "", "", "", "", ""});
        EXPECT_EQ(dropEntry(p, c.source, c.target), c.landed);
        std::string order;
        for (const auto& e : p) order += e.d64;
        EXPECT_EQ(order, c.order) << c.source << " onto " << c.target;
    }
    // Index 1 is one past the end of a list of one. The drop is refused with nullopt and the entry
    // stays.
    Playlist one{{"A", "", "", "", "", ""}};
    EXPECT_EQ(dropEntry(one, 0, 1), std::nullopt);
    EXPECT_EQ(one.size(), 1u);
}

// An unknown name gives nullopt and not 0, because 0 is the valid index of NO.
TEST(PlaylistKeys, MapsTheSixNamesExactly) {
    EXPECT_EQ(keyItemIndex("NO"), 0u);
    EXPECT_EQ(keyItemIndex("Fire Joy 2"), 3u);
    EXPECT_EQ(keyItemIndex("Control"), 5u);
    EXPECT_EQ(keyItemIndex("escape"), std::nullopt);
    EXPECT_EQ(keyItemIndex(""), std::nullopt);
}

// The folder part keeps its last slash, so folder and file name put together give the path again.
// A bare name has an empty folder part.
TEST(ExplorerPaths, FolderPartAndTheImageTest) {
    EXPECT_EQ(folderPart("/home/u/disk.d64"), "/home/u/");
    EXPECT_EQ(folderPart("/home/u/games"), "/home/u/");  // a folder stores its parent
    EXPECT_EQ(folderPart("disk.d64"), "");
    EXPECT_EQ(fileNamePart("/home/u/disk.d64"), "disk.d64");
    for (const char* image : {"/a/GAME.D64", "/a/x.y.d64", "/a/game.d71", "/a/Game.D71", "/a/game.d81", "/a/GAME.D81"}) {
        EXPECT_TRUE(isDiskImagePath(image)) << image;
    }
    // The extension has to end the last part of the path and needs its dot: a folder named a.d64
    // or a file named d64 does not count.
    for (const char* other : {"/a.d64/game", "/a/d64", "/a/game.d82", "/a/game.d64x", "/a/game.prg"}) {
        EXPECT_FALSE(isDiskImagePath(other)) << other;
    }
    EXPECT_EQ(withTrailingSeparator("/a"), "/a/");
    EXPECT_EQ(withTrailingSeparator("/a/"), "/a/");
}

}  // namespace
}  // namespace quillmar::playlist
