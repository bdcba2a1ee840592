// A file dropped on the playlist: the entry of the first program it lists, stored as Add
// stores it; or why there is none.
#include "core/playlist/dropped_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "archive/archive_builder.h"
#include "cbm/image_builder.h"

namespace quillmar::playlist {
namespace {

namespace fs = std::filesystem;
using cbm::testing::ImageBuilder;

// Slots in directory order: DEL art, a sequential file, a GEOS program, then the programs.
std::vector<std::uint8_t> disk(const std::vector<std::string>& programs) {
    // Track 18 holds the directory of a D64. Sector 0 links to sector 1, and a next track of 0
    // there ends the chain.
    ImageBuilder b(cbm::testing::kD64Size);
    b.link(18, 0, 18, 1);
    b.link(18, 1, 0, 255);
    b.slot(18, 1, 0, {0x80, 0, 0, "----------------"});
    b.slot(18, 1, 1, {0x81, 1, 0, "README", 0, 0, 0, 0, 1});
    // This slot has the same type byte 0x82 as the real programs, so a search by type alone would
    // answer DESKTOP instead of GAME.
    b.slot(18, 1, 2, {0x82, 1, 0, "DESKTOP", 19, 0, 0, 6, 1});
    // The names follow the three fixed slots. A directory sector holds eight slots, so at most
    // five programs fit.
    for (std::size_t i = 0; i < programs.size(); ++i)
        b.slot(18, 1, static_cast<int>(3 + i), {0x82, 1, 0, programs[i], 0, 0, 0, 0, 1});
    // The file slots share this one data sector. Its first two bytes are the load address, low
    // byte first: 0x0801.
    b.chain({{1, 0}}, {0x01, 0x08, 0, 0});
    return b.bytes();
}

// The temporary stream is closed at the end of the statement, so the bytes are on disk before the
// code under test opens the file.
void write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

TEST(DroppedFiles, TheFirstProgramOfTheFirstImageOrWhyNone) {
    // The process id keeps test runs going on side by side out of each other's folder.
    const fs::path dir = fs::path(::testing::TempDir()) / ("quillmar-dropped-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Demos");
    const std::string d = dir.string();
    write(dir / "game.d64", disk({"GAME", "EDITOR"}));
    write(dir / "data.d64", disk({}));
    write(dir / "odd.d64", std::vector<std::uint8_t>(1000));
    write(dir / "set.zip", archive::testing::makeZip({{"side1.d64", disk({"SIDE ONE"})}, {"side2.d64", disk({"TWO"})}}));
    write(dir / "tool.prg", {0x01, 0x08, 0x00});
    const EntrySettings settings{"Return", "10", "120"};
    const struct {
        std::string file;
        DropOutcome outcome;
        PlaylistEntry entry;
        std::string message;
    } cases[] = {
        {d + "/game.d64", DropOutcome::added, {d + "/game.d64", "GAME", "4", "Return", "10", "120"}, ""},
        {d + "/set.zip", DropOutcome::added, {d + "/set.zip//side1.d64", "SIDE ONE", "4", "Return", "10", "120"}, ""},
        {d + "/tool.prg", DropOutcome::added, {d + "/tool.prg", "TOOL", "1", "Return", "10", "120"}, ""},
        {d + "/data.d64", DropOutcome::noProgram, {}, ""},
        {d + "/odd.d64", DropOutcome::unreadable, {}, d + "/odd.d64: 1000 bytes, matches no D64/D71/D81 size"},
        {d + "/gone.t64", DropOutcome::unreadable, {}, d + "/gone.t64: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The expected id is the directory position counted from 1: three slots are passed over,
        // so GAME in the fourth gets "4". A program file has no directory, so its entry takes the
        // name TOOL from the file name and the id "1".
        const DroppedFile dropped = firstProgramEntry(dir / "Demos", c.file, settings);
        EXPECT_EQ(dropped.outcome, c.outcome);
        EXPECT_EQ(dropped.entry, c.entry);
        if (!c.message.empty()) {
            // The assertion has to come before the dereference, because a drop without a failure
            // has nothing to point to.
            ASSERT_TRUE(dropped.failure);
            EXPECT_EQ(failureText(*dropped.failure), c.message);
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace quillmar::playlist
