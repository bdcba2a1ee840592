/*
 * Checks the playlist's text form and how it is read from and written to disk. The text tests work
 * in memory: lines are split, grouped by six into entries, and extras after a NUL are joined to
 * the entry they name. The file tests run in a folder of their own and often compare the file's
 * content with formatPlaylist, so a change of format reaches them too. Several failures are
 * compared as exact text, path then colon then reason, so changing the wording breaks tests here.
 */
#include "core/playlist/playlist_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmar::playlist {
namespace {

namespace fs = std::filesystem;

// The length is passed along, so a NUL inside the text does not cut it short here. A literal with
// a NUL needs a string_view with an explicit length, as the conversion from a plain literal stops
// at the NUL.
Bytes bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Binary mode and stream buffer iterators give the bytes as they are, with no line end or white
// space changed.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test an empty folder, which lets tests count its files to find leftovers of a save.
class PlaylistFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder name, so two tests of this fixture do not meet in
        // one folder.
        folder_ = fs::temp_directory_path() /
                  ("quillmar-ply-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ec;
        // One test takes the write right from the folder, and nothing in it could be removed
        // without giving it back. The error codes keep a failure here from throwing out of the
        // teardown.
        fs::permissions(folder_, fs::perms::owner_all, ec);
        fs::remove_all(folder_, ec);
    }
    fs::path folder_;
};

const PlaylistEntry kEntry{"/demos/a.d64", "HELLO", "12", "Escape", "60", "300"};

TEST(PlaylistLines, SplitsLikeTheLoader) {
    using Lines = std::vector<std::string>;
    // Lengths are given where a NUL is inside: "a\r\nb\0c\r\n" is 8 bytes, of which the c and its
    // line end must not appear as a line.
    const struct {
        std::string_view text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},             // lone CR, lone LF, final line without an end
        {"a\n\rb", {"a", "", "b"}},               // LF CR is two line ends
        {"\r\n\r\n", {"", ""}},                   // empty lines count
        {std::string_view("a\r\nb\0c\r\n", 8), {"a", "b"}},  // a NUL ends the text
        {std::string_view("\0a", 2), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitPlaylistLines(bytesOf(c.text)), c.lines) << c.text;
    }
}

TEST(PlaylistText, FormatsSixLinesPerEntryWithCrLf) {
    EXPECT_EQ(formatPlaylist({}), "");
    EXPECT_EQ(formatPlaylist({kEntry}), "/demos/a.d64\r\nHELLO\r\n12\r\nEscape\r\n60\r\n300\r\n");
}

TEST(PlaylistText, LoadsOnlyWholeGroupsOfSix) {
    std::string text;
    for (int i = 0; i < 13; ++i) text += std::to_string(i) + "\r\n";
    const Playlist two = parsePlaylist(bytesOf(text));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1], (PlaylistEntry{"6", "7", "8", "9", "10", "11"}));
    EXPECT_TRUE(parsePlaylist(bytesOf("1\r\n2\r\n3\r\n4\r\n5\r\n")).empty());
}

// Further disks live after a NUL: an older reader stops there and reads the same entries,
// and a list without them is written as it always was.
TEST(PlaylistText, FurtherDisksFollowANulWhereOlderReadersStop) {
    // The first disk stays in the entry's d64 field, so the six lines of the entry look the same
    // with or without further disks.
    PlaylistEntry two = kEntry;
    two.d64 = "/demos/x-1.d64";
    two.moreDisks = {"/demos/x-2.d64", "/demos/x-3.d64"};
    two.nextDiskAfter = "120";
    const std::string plain = formatPlaylist({kEntry, kEntry});
    const std::string text = formatPlaylist({kEntry, two});
    EXPECT_EQ(plain.find('\0'), std::string::npos);
    const std::string six = "/demos/x-1.d64\r\nHELLO\r\n12\r\nEscape\r\n60\r\n300\r\n";
    // Entries are numbered from 1 in the extras. The image line repeats the entry's first disk,
    // which lets a reader notice when the extras no longer belong to the entry at that position.
    EXPECT_EQ(text, formatPlaylist({kEntry}) + six + std::string(1, '\0') +
                        "Quillmar extras 1\r\nentry 2\r\nimage /demos/x-1.d64\r\ndisk /demos/x-2.d64\r\n"
                        "disk /demos/x-3.d64\r\nnext-disk-after 120\r\n");
    // What an older reader sees: the six-line groups up to the NUL.
    PlaylistEntry first = two;
    first.moreDisks.clear();
    first.nextDiskAfter.clear();
    // Two entries of six lines: the extras after the NUL add no lines to the split.
    EXPECT_EQ(splitPlaylistLines(bytesOf(text)).size(), 12u);
    EXPECT_EQ(parsePlaylist(bytesOf(text)), (Playlist{kEntry, two}));
    // Cutting the text at the NUL has to give the same list with the second entry reduced to its
    // first disk.
    EXPECT_EQ(parsePlaylist(bytesOf(text.substr(0, text.find('\0')))), (Playlist{kEntry, first}));
}

// Extras are matched strictly by header, entry number and image, and a mismatch costs the further
// disks but not the entry itself.
TEST(PlaylistText, ExtrasThatDoNotFitTheirEntryArePassedOver) {
    const std::string six = formatPlaylist({kEntry});
    const std::string nul(1, '\0');
    const struct {
        const char* what;
        std::string extras;
        std::vector<std::string> disks;
    } cases[] = {
        {"another header", "Quillmar extras 2\r\nentry 1\r\nimage /demos/a.d64\r\ndisk /d/2.d64\r\n", {}},
        {"no image line", "Quillmar extras 1\r\nentry 1\r\ndisk /d/2.d64\r\n", {}},
        {"the entry has another image", "Quillmar extras 1\r\nentry 1\r\nimage /demos/b.d64\r\ndisk /d/2.d64\r\n", {}},
        {"no such entry", "Quillmar extras 1\r\nentry 2\r\nimage /demos/a.d64\r\ndisk /d/2.d64\r\n", {}},
        {"a number of another form", "Quillmar extras 1\r\nentry 01\r\nimage /demos/a.d64\r\ndisk /d/2.d64\r\n", {}},
        {"unknown lines and empty disks between",
         "Quillmar extras 1\r\nentry 1\r\nflavour x\r\nimage /demos/a.d64\r\ndisk \r\ndisk /d/2.d64\r\n", {"/d/2.d64"}},
        {"a second NUL ends them", "Quillmar extras 1\r\nentry 1\r\nimage /demos/a.d64\r\ndisk /d/2.d64\r\n" + nul +
                                       "disk /d/3.d64\r\n", {"/d/2.d64"}},
    };
    // The size is asserted before read[0] is used, and it shows that the six lines are still read
    // as one entry whatever follows them.
    for (const auto& c : cases) {
        const Playlist read = parsePlaylist(bytesOf(six + nul + c.extras));
        ASSERT_EQ(read.size(), 1u) << c.what;
        EXPECT_EQ(read[0].moreDisks, c.disks) << c.what;
    }
    std::string many = six + nul + "Quillmar extras 1\r\nentry 1\r\nimage /demos/a.d64\r\n";
    for (int i = 0; i < 40; ++i) many += "disk /d/" + std::to_string(i) + ".d64\r\n";
    // The limit counts the entry's own image, so of the 40 disk lines one fewer than
    // kMaxDisksPerEntry is kept.
    EXPECT_EQ(parsePlaylist(bytesOf(many))[0].moreDisks.size(), kMaxDisksPerEntry - 1);
}

TEST(PlaylistText, AnEmptyLineShiftsTheFieldsAfterIt) {
    // Seven lines: the empty second one becomes the program name, the others move down by one
    // field, and the last line, 300, belongs to no whole group.
    const Playlist p = parsePlaylist(bytesOf("img\r\n\r\nNAME\r\n1\r\nNO\r\n60\r\n300\r\n"));
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0], (PlaylistEntry{"img", "", "NAME", "1", "NO", "60"}));
}

TEST_F(PlaylistFileTest, SaveAndLoadGiveBackTheSameBytes) {
    // Bytes above 127 and control characters other than CR, LF and NUL travel unchanged.
    std::string raw;
    // The loop starts at 1 because a NUL would end the text on loading, and leaves out CR and LF
    // because they would split the field.
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n') raw += static_cast<char>(b);
    }
    // The second entry has an empty id, a padded number and a play time that is no number. Saving
    // and loading do not judge the fields; they have to come back as they are.
    const Playlist playlist{kEntry, {"/x/\xA0\xC1.d64", raw, "", "Fire Joy 2", " 7 ", "abc"}};
    const fs::path file = folder_ / "list.ply";
    ASSERT_TRUE(savePlaylistFile(file, playlist));
    EXPECT_EQ(readAll(file), formatPlaylist(playlist));
    EXPECT_EQ(loadPlaylistFile(file).value(), playlist);
}

TEST_F(PlaylistFileTest, SaveReplacesAnOldFileAndWritesAnEmptyList) {
    const fs::path file = folder_ / "list.ply";
    std::ofstream(file) << "an older and longer text";
    // An empty list is a valid save of zero bytes, and the longer old text must not shine through.
    ASSERT_TRUE(savePlaylistFile(file, {}));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);  // no leftovers
}

TEST_F(PlaylistFileTest, AFailedSaveKeepsTheOldFile) {
    const fs::path file = folder_ / "list.ply";
    std::ofstream(file) << "old";
    // The old file itself stays writable, but the folder takes no new names. A save that wrote
    // straight into the old file would succeed here and lose its text if it broke off.
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    // A user such as root ignores permission bits, and then the save could not fail as the test
    // needs.
    if (std::ofstream(folder_ / "probe")) GTEST_SKIP() << "running with rights that ignore permissions";
    const Result<Done> saved = savePlaylistFile(file, {kEntry});
    ASSERT_FALSE(saved);
    EXPECT_EQ(failureText(saved.failure()), file.string() + ": Permission denied");
    EXPECT_EQ(readAll(file), "old");
}

// The save names the file and says why; what stands under a name and is no regular file is
// never replaced: a device or a FIFO someone reads takes the text, a FIFO nobody reads (which
// would hang the window) and a folder are refused.
TEST_F(PlaylistFileTest, SavingWhereNoFileCanBeMadeSaysWhyAndReplacesNothingElse) {
    // The parent folder is missing, and the save is expected to report that and not to create it.
    const fs::path nowhere = folder_ / "no-such-folder" / "list.ply";
    const fs::path fifo = folder_ / "pipe.ply";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<fs::path, std::string> refused[] = {
        {nowhere, "No such file or directory"},
        {folder_, "a folder, not a file"},
        {fifo, "a FIFO that no program reads"},
    };
    for (const auto& [file, why] : refused) {
        const Result<Done> saved = savePlaylistFile(file, {kEntry});
        ASSERT_FALSE(saved) << file;
        EXPECT_EQ(saved.failure().kind, FailureKind::unwritable);
        EXPECT_EQ(failureText(saved.failure()), file.string() + ": " + why);
    }
    EXPECT_TRUE(fs::is_directory(folder_));

    EXPECT_TRUE(savePlaylistFile("/dev/null", {kEntry}));
    // Replacing by rename would turn the device into a regular file; it has to be a character
    // device still.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    // Without O_NONBLOCK this open would wait for a writer in the same thread. With a reader in
    // place the save may now write to the FIFO.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(savePlaylistFile(fifo, {kEntry}));
    std::string got(200, '\0');
    // read gives -1 on failure, which as a size would be enormous, so it is raised to 0. The text
    // is 42 bytes, well within the 200 of the buffer.
    got.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::read(reader, got.data(), got.size()))));
    ::close(reader);
    EXPECT_EQ(got, formatPlaylist({kEntry}));
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);  // no temporary left
}

// What cannot be read is refused with the file's name and the reason, never read in part.
TEST_F(PlaylistFileTest, LoadRefusesWhatIsNoReadablePlaylist) {
    // Nobody writes to this FIFO, so a loader that opened it in the ordinary blocking way would
    // hang.
    const fs::path fifo = folder_ / "pipe.ply";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path huge = folder_ / "huge.ply";
    {
        // A valid playlist of 100 MB, sparse: refused by its size before a byte is read.
        const std::string entry = formatPlaylist({kEntry});
        std::ofstream(huge, std::ios::binary) << entry;
        // The added bytes read as NUL, and a NUL ends the playlist text, so the content alone
        // would pass as one good entry. The size of 104857600 bytes is what has to refuse it.
        fs::resize_file(huge, 100u << 20);
    }
    const fs::path longField = folder_ / "long.ply";
    // The field is 3 + 4096 + 4 = 4103 bytes long, over the limit; the one below has exactly 4096
    // and has to load.
    std::ofstream(longField, std::ios::binary)
        << formatPlaylist({{"/d/" + std::string(kMaxFieldBytes, 'x') + ".d64", "A", "1", "NO", "1", "1"}});
    const fs::path longestField = folder_ / "longest.ply";
    const PlaylistEntry longest{std::string(kMaxFieldBytes, 'y'), "A", "1", "NO", "1", "1"};
    std::ofstream(longestField, std::ios::binary) << formatPlaylist({longest});

    const std::pair<fs::path, std::string> cases[] = {
        {folder_ / "missing.ply", "No such file or directory"},
        {folder_, "not a regular file"},
        {fifo, "not a regular file"},
        {huge, "larger than 4194304 bytes"},
        {longField, "a field is longer than 4096 bytes"},
    };
    for (const auto& [file, why] : cases) {
        const Result<Playlist> loaded = loadPlaylistFile(file);
        ASSERT_FALSE(loaded) << file;
        EXPECT_EQ(failureText(loaded.failure()), file.string() + ": " + why);
    }
    // A field too long is a fault of the content, so its kind differs from that of a file that
    // cannot be opened.
    EXPECT_EQ(loadPlaylistFile(longField).failure().kind, FailureKind::malformed);
    EXPECT_FALSE(loadPlaylistFile(""));
    EXPECT_EQ(loadPlaylistFile(longestField).value(), Playlist{longest}) << "a field as long as a path can be is read";
}

TEST_F(PlaylistFileTest, SaveThroughALinkReplacesItsTargetAndKeepsTheMode) {
    const fs::path target = folder_ / "real.ply";
    const fs::path link = folder_ / "link.ply";
    std::ofstream(target) << "old";
    // Read and write for the owner alone is narrower than what a new file usually gets, so a
    // replacement that forgot to copy the mode would be seen.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    // The link holds a bare file name, which counts from the link's own folder. A save that
    // resolved it against the working directory would write elsewhere.
    fs::create_symlink(target.filename(), link);
    ASSERT_TRUE(savePlaylistFile(link, {kEntry}));
    EXPECT_TRUE(fs::is_symlink(link)) << "the user's link stays";
    EXPECT_EQ(readAll(target), formatPlaylist({kEntry}));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(PlaylistFileTest, AnUnreadableFileReportsTheOpenError) {
    const fs::path file = folder_ / "locked.ply";
    std::ofstream(file) << formatPlaylist({kEntry});
    // With no permission left the open itself fails, which has to be reported as unreadable and
    // not as a malformed list.
    fs::permissions(file, fs::perms::none);
    if (std::ifstream(file)) GTEST_SKIP() << "running with rights that ignore permissions";
    const Result<Playlist> loaded = loadPlaylistFile(file);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.failure().kind, FailureKind::unreadable);
    EXPECT_EQ(failureText(loaded.failure()), file.string() + ": Permission denied");
}

}  // namespace
}  // namespace quillmar::playlist
