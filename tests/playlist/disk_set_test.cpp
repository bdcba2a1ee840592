// What the entry editor offers as an entry's further disks: a zip's other disks, or the
// numbered disks beside a NAME-1 image.
#include "core/playlist/disk_set.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "archive/archive_builder.h"

namespace quillmar::playlist {
namespace {

namespace fs = std::filesystem;

// Builds a small folder of images for each test. The loose files hold just the word disk, so what
// is offered for them follows from their names and file kind, not from a valid image.
class DiskSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/quillmar-disks-XXXXXX";
        root_ = ::mkdtemp(pattern);
        fs::create_directories(root_ / "demos");
        // part-2.d81 and other-2.d64 share the number 2 with part-2.d64 but differ in extension or
        // stem, so a match by number alone would show up in the results.
        for (const char* name : {"part-1.d64", "part-2.d64", "part-3.d64", "part-2.d81", "other-2.d64", "solo.d64"})
            std::ofstream(root_ / "demos" / name) << "disk";
        // Its name fits the set as disk 4, yet the expected lists end at part-3.d64.
        fs::create_directory(root_ / "demos" / "part-4.d64");  // no regular file
        const auto zip = archive::testing::makeZip(
            {{"readme.txt", {1}}, {"SIDE1.D64", archive::testing::diskBytes(1)}, {"SIDE2.D64", archive::testing::diskBytes(2)},
             {"SIDE3.D64", archive::testing::diskBytes(3)}});
        std::ofstream(root_ / "demos" / "set.zip", std::ios::binary)
            .write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_F(DiskSetTest, OffersTheOtherDisksOfTheSetNamedAsTheEntryNamesItsImage) {
    const std::string abs = (root_ / "demos").string() + "/";
    const struct {
        std::string d64;
        std::vector<std::string> offered;
    } cases[] = {
        {abs + "part-1.d64", {abs + "part-2.d64", abs + "part-3.d64"}},
        {abs + "part-2.d64", {abs + "part-1.d64", abs + "part-3.d64"}},
        {"demos/part-1.d64", {"demos/part-2.d64", "demos/part-3.d64"}},  // relative to the program folder
        {abs + "part-2.d81", {}},                                        // another kind is another set
        {abs + "solo.d64", {}},
        {abs + "set.zip//SIDE2.D64", {abs + "set.zip//SIDE1.D64", abs + "set.zip//SIDE3.D64"}},
        {"demos/set.zip", {"demos/set.zip//SIDE2.D64", "demos/set.zip//SIDE3.D64"}},
        {abs + "missing.zip//A.D64", {}},
    };
    // The answers keep the form of the question, so a relative entry gets relative disks. An entry
    // naming the zip without a member stands for its first disk, which leaves SIDE2 and SIDE3 to
    // offer.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d64);
        EXPECT_EQ(diskSetCandidates(c.d64, root_.string()), c.offered);
    }
}

}  // namespace
}  // namespace quillmar::playlist
