/*
 * Tests storeUnpackedImage(), which puts an image opened from an archive into a cache folder and
 * returns its path, and the functions that name the folders. The UnpackCache fixture writes one
 * demo.zip with two members; a test opens a member with open(), stores it with store() and
 * compares the path with folder(), which builds the expected one from the naming functions. Those
 * are checked against fixed text in a test of their own, as is userCacheFolder(), whose test
 * changes the process's environment and puts it back.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <thread>

#include "archive/archive_builder.h"
#include "cbm/peer_tools.h"
#include "core/archive/unpack_cache.h"

namespace quillmar::archive {
namespace {

using namespace testing;
using cbm::testing::freshDir;
using cbm::testing::readFile;
using cbm::testing::writeFile;
namespace fs = std::filesystem;

class UnpackCache : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = freshDir(std::string("cache-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        cache_ = dir_ / "cache";
        // Two members with one file name, told apart by folder and bytes; a cache that went by
        // file name alone would mix them up.
        writeFile(dir_ / "demo.zip", makeZip({{"disks/one.d64", diskBytes(1)}, {"other/one.d64", diskBytes(2)}}));
    }
    ArchiveImage open(const std::string& member) {
        Result<ArchiveImage> image = openArchiveImage({(dir_ / "demo.zip").string(), member});
        EXPECT_TRUE(image) << failureText(image.failure());
        return image ? std::move(image).value() : ArchiveImage{};
    }
    fs::path store(const ArchiveImage& image) {
        const Result<fs::path> stored = storeUnpackedImage(cache_, image);
        EXPECT_TRUE(stored) << failureText(stored.failure());
        return stored ? stored.value() : fs::path();
    }
    // The folder of the image's cache entry.
    fs::path folder(const ArchiveImage& image) const {
        // The archive's folder comes first, the member's entry inside it, so
        // folder(image).parent_path() is the archive's.
        return cache_ / "quillmar" / "unpacked" / unpackFolderName("demo.zip", image.archiveHash) /
               unpackEntryName(image.memberName, image.bytes);
    }
    fs::path dir_, cache_;
};

TEST_F(UnpackCache, UnpacksOnceIntoTheArchivesFolder) {
    const ArchiveImage image = open("disks/one.d64");
    const fs::path stored = store(image);
    EXPECT_EQ(stored, folder(image) / "one.d64");
    EXPECT_EQ(readFile(stored), diskBytes(1));
    const auto written = fs::last_write_time(stored);
    EXPECT_EQ(store(image), stored);
    // The write time is unchanged and the file is alone in its folder, so the second store()
    // neither wrote it again nor left a copy beside it.
    EXPECT_EQ(fs::last_write_time(stored), written);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder(image)), fs::directory_iterator()), 1);
}

TEST_F(UnpackCache, SameNamedMembersGetAnEntryEach) {
    const ArchiveImage first = open("disks/one.d64"), second = open("other/one.d64");
    const fs::path a = store(first);
    const fs::path b = store(second);
    EXPECT_EQ(a, folder(first) / "one.d64");
    EXPECT_EQ(b, folder(second) / "one.d64");
    EXPECT_NE(folder(first), folder(second));
    EXPECT_EQ(readFile(a), diskBytes(1));
    EXPECT_EQ(readFile(b), diskBytes(2));
    EXPECT_EQ(store(second), b);
    EXPECT_EQ(store(first), a);
}

TEST_F(UnpackCache, NeitherFollowsNorReplacesAPlantedLink) {
    const ArchiveImage image = open("disks/one.d64");
    fs::create_directories(folder(image));
    writeFile(dir_ / "victim", {'v'});
    fs::create_symlink(dir_ / "victim", folder(image) / "one.d64");
    // The link holds the name one.d64, so the image takes one-2.d64; had it been written through
    // the link, victim would hold the disk's bytes.
    EXPECT_EQ(store(image), folder(image) / "one-2.d64");
    EXPECT_EQ(readFile(dir_ / "victim"), ByteVector{'v'});
    EXPECT_TRUE(fs::is_symlink(folder(image) / "one.d64"));

    // A different file under the name is kept too.
    fs::remove(folder(image) / "one-2.d64");
    writeFile(folder(image) / "one-2.d64", {'x'});
    // one.d64 is still the link and one-2.d64 now holds other bytes, which leaves one-3.d64.
    EXPECT_EQ(store(image), folder(image) / "one-3.d64");
    EXPECT_EQ(readFile(folder(image) / "one-2.d64"), ByteVector{'x'});

    // A link in place of the archive's folder is refused, not written through.
    fs::remove_all(cache_);
    fs::create_directories(cache_ / "quillmar" / "unpacked");
    fs::create_directories(dir_ / "elsewhere");
    // Here the folder above the entry is the link, so anything made below it would land in
    // elsewhere.
    fs::create_directory_symlink(dir_ / "elsewhere", folder(image).parent_path());
    const Result<fs::path> refused = storeUnpackedImage(cache_, image);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().kind, FailureKind::unwritable);
    EXPECT_EQ(refused.failure().path, folder(image).parent_path().string());
    EXPECT_EQ(refused.failure().detail, "cannot be made a folder (a link or a file is in the way)");
    EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));
}

// Earlier versions named the folders by another hash. Their copy of the same bytes is linked
// to the new name instead of unpacked again; a copy of other bytes is left alone.
TEST_F(UnpackCache, TakesOverWhatAnEarlierVersionUnpacked) {
    const ArchiveImage image = open("disks/one.d64");
    const fs::path unpacked = cache_ / "quillmar" / "unpacked";
    // The hash and the key in this path are made-up text and not what folder() gives, so the copy
    // has to be found in another way than by its expected path.
    const fs::path earlier = unpacked / "demo.zip-0badcafe" / "00112233445566ff" / "one.d64";
    fs::create_directories(earlier.parent_path());
    writeFile(earlier, diskBytes(1));
    const fs::path other = unpacked / "demo.zip-12345678" / "ffeeddccbbaa9988" / "one.d64";
    fs::create_directories(other.parent_path());
    // The same file name with other bytes, so that a match by name alone would be noticed.
    writeFile(other, diskBytes(9));

    const fs::path stored = store(image);
    EXPECT_EQ(stored, folder(image) / "one.d64");
    EXPECT_TRUE(fs::equivalent(stored, earlier)) << "one file under both names";
    // Two names for the one file: this and the new one. A copy would leave the count at 1.
    EXPECT_EQ(fs::hard_link_count(earlier), 2u);
    EXPECT_EQ(readFile(other), diskBytes(9));

    // Nothing earlier holds the other member's bytes: it is unpacked.
    const ArchiveImage second = open("other/one.d64");
    const fs::path fresh = store(second);
    EXPECT_EQ(fs::hard_link_count(fresh), 1u);
    EXPECT_EQ(readFile(fresh), diskBytes(2));
}

// Two players unpacking same-named members of one archive at once each get their own disk.
TEST_F(UnpackCache, SameNamedMembersUnpackedAtOnceStayApart) {
    const ArchiveImage first = open("disks/one.d64"), second = open("other/one.d64");
    // One round may run without the threads overlapping, so there are 40, each from an empty cache
    // in which the shared folders have to be made anew.
    for (int round = 0; round < 40; ++round) {
        fs::remove_all(cache_);
        std::optional<Result<fs::path>> storedA, storedB;
        std::atomic<int> ready{0};
        const auto racer = [&ready](const ArchiveImage& image, const fs::path& cache, std::optional<Result<fs::path>>& stored) {
            // Each thread waits here until both have arrived, so that the stores begin as close
            // together as they can.
            ++ready;
            while (ready.load() < 2) std::this_thread::yield();
            stored = storeUnpackedImage(cache, image);
        };
        std::thread one(racer, std::cref(first), cache_, std::ref(storedA));
        std::thread two(racer, std::cref(second), cache_, std::ref(storedB));
        one.join();
        two.join();
        ASSERT_TRUE(*storedA && *storedB);
        const fs::path a = storedA->value(), b = storedB->value();
        ASSERT_NE(a, b) << "round " << round;
        ASSERT_EQ(readFile(a), diskBytes(1)) << "round " << round;
        ASSERT_EQ(readFile(b), diskBytes(2)) << "round " << round;
    }
}

TEST(UnpackCacheFolder, FollowsXdgAndFallsBackToHomeThenThePasswdEntry) {
    const char* savedXdg = std::getenv("XDG_CACHE_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied now, because a later setenv() or unsetenv() may change the text that getenv() pointed
    // to.
    const std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";
    const struct { const char* xdg; const char* home; const char* folder; } cases[] = {
        {"/x/cache", "/home/me", "/x/cache"},
        {nullptr, "/home/me", "/home/me/.cache"},
        {"relative", "/home/me", "/home/me/.cache"},  // the standard ignores a relative one
    };
    for (const auto& c : cases) {
        c.xdg ? ::setenv("XDG_CACHE_HOME", c.xdg, 1) : ::unsetenv("XDG_CACHE_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(userCacheFolder(), fs::path(c.folder)) << (c.xdg ? c.xdg : "-");
    }
    ::unsetenv("XDG_CACHE_HOME");
    ::unsetenv("HOME");
    EXPECT_EQ(userCacheFolder(), fs::path(::getpwuid(::geteuid())->pw_dir) / ".cache");
    // The old pointers serve just to tell set from unset; the value comes from the copies, and a
    // variable that was unset is unset again.
    savedXdg ? ::setenv("XDG_CACHE_HOME", xdg.c_str(), 1) : ::unsetenv("XDG_CACHE_HOME");
    savedHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
}

TEST(UnpackCacheFolder, NamesTheFolderAfterTheArchiveAndItsHash) {
    // Both halves of the 64-bit hash show in the 8 digits: the upper one alone gives 12345678, the
    // lower one alone 0000000f.
    EXPECT_EQ(unpackFolderName("demo.zip", 0x1234567800000000ull), "demo.zip-12345678");
    // The colon and the control character each become an underscore.
    EXPECT_EQ(unpackFolderName("a:b\x01.zip", 0xFull), "a_b_.zip-0000000f");
    // The entry key tells apart what the member's path or its bytes tell apart.
    const ByteVector bytes = diskBytes(1);
    const std::string key = unpackEntryName("dir1/DISK.d64", bytes);
    EXPECT_EQ(key.size(), 16u);
    EXPECT_EQ(unpackEntryName("dir1/DISK.d64", bytes), key);
    EXPECT_NE(unpackEntryName("dir2/DISK.d64", bytes), key);
    EXPECT_NE(unpackEntryName("dir1/DISK.d64", diskBytes(2)), key);
}

}  // namespace
}  // namespace quillmar::archive
