/*
 * Checks reading with a size cap and replacing a file as a whole, on real files in a scratch
 * folder. Each test starts with an empty folder, fills it with put() and reads results back with
 * get(). Since nothing else writes there, counting the folder's entries at the end shows whether a
 * writer left a temporary file behind.
 */
#include "core/common/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace quillmar {
namespace {

namespace fs = std::filesystem;

class FileIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart and the test name keeps the tests of one run
        // apart.
        dir_ = fs::temp_directory_path() / ("quillmar-file-io-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file when put() returns.
    void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    std::string get(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path dir_;
};

TEST_F(FileIoTest, ReadsOnlyRegularFilesWithinTheCap) {
    put(dir_ / "ten", "0123456789");
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here.
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    // The cap is inclusive: ten bytes pass with a cap of 10 and fail with 9.
    struct Case {
        fs::path path;
        std::size_t cap;
        FileReadError error;
    } cases[] = {
        {dir_ / "ten", 10, FileReadError::None},
        {dir_ / "ten", 9, FileReadError::TooLarge},
        {dir_ / "fifo", 100, FileReadError::NotRegular},  // must not block
        {dir_, 100, FileReadError::NotRegular},
        {"/dev/zero", 100, FileReadError::NotRegular},
        {dir_ / "missing", 100, FileReadError::Missing},
    };
    for (const Case& c : cases) {
        const FileRead read = readRegularFile(c.path, c.cap);
        EXPECT_EQ(read.error, c.error) << c.path << " " << read.message;
        if (c.error == FileReadError::None) EXPECT_EQ(read.bytes.size(), 10u);
        else EXPECT_TRUE(read.bytes.empty());
    }
    EXPECT_EQ(readRegularFile(dir_ / "fifo", 100).message, "not a regular file");
}

TEST_F(FileIoTest, WritingReplacesAPlantedLinkInsteadOfFollowingIt) {
    put(dir_ / "victim", "precious");
    // With the default options the link itself is replaced, so its target keeps its text.
    fs::create_symlink(dir_ / "victim", dir_ / "out");
    std::string error;
    const std::string text = "new";
    ASSERT_TRUE(writeFileAtomically(dir_ / "out", {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, error));
    EXPECT_EQ(get(dir_ / "victim"), "precious");
    EXPECT_FALSE(fs::is_symlink(dir_ / "out"));
    EXPECT_EQ(get(dir_ / "out"), "new");
}

TEST_F(FileIoTest, SavingThroughALinkKeepsTheLinkAndTheMode) {
    put(dir_ / "list.ply", "old");
    fs::permissions(dir_ / "list.ply", fs::perms::owner_read | fs::perms::owner_write);
    // The target is relative, so it has to be resolved from the link's folder, not from the
    // working directory.
    fs::create_symlink("list.ply", dir_ / "link.ply");
    std::string error;
    const std::string text = "new";
    ASSERT_TRUE(writeFileAtomically(dir_ / "link.ply", {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                                    error, {.followSymlink = true, .keepMode = true}));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.ply"));
    EXPECT_EQ(get(dir_ / "list.ply"), "new");
    struct stat st {};
    ASSERT_EQ(::stat((dir_ / "list.ply").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions, which must be those set on the
    // old file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);  // no temporary left
}

TEST_F(FileIoTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    put(dir_ / "keep", "old");
    std::string error;
    // The parent folder does not exist, so there is no place to write to.
    EXPECT_FALSE(writeFileAtomically(dir_ / "nofolder" / "x", {}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(get(dir_ / "keep"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FileIoTest, AWriterGivenUpMidwayLeavesTheOldFileAndNoTemporary) {
    put(dir_ / "out", "old");
    const std::string part = "part of it";
    {
        // The block ends the writer's life without a commit(), and its destructor has to clear
        // away what was written.
        AtomicFileWriter out(dir_ / "out");
        ASSERT_TRUE(out.write({reinterpret_cast<const std::uint8_t*>(part.data()), part.size()}));
        EXPECT_EQ(get(dir_ / "out"), "old");  // nothing reaches the name before commit()
    }
    EXPECT_EQ(get(dir_ / "out"), "old");
    // Only "out" itself may remain.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    // An abandoned attempt must not hinder the next one on the same name.
    AtomicFileWriter again(dir_ / "out");
    ASSERT_TRUE(again.write({reinterpret_cast<const std::uint8_t*>(part.data()), part.size()}));
    ASSERT_TRUE(again.commit());
    EXPECT_EQ(get(dir_ / "out"), part);
}

TEST_F(FileIoTest, ATooLargeFileStillTellsItsSize) {
    put(dir_ / "ten", "0123456789");
    const FileRead read = readRegularFile(dir_ / "ten", 4);
    EXPECT_EQ(read.error, FileReadError::TooLarge);
    // The size is that of the whole file, not the cap of 4, so a caller can name it in a message.
    EXPECT_EQ(read.fileSize, 10u);
}

}  // namespace
}  // namespace quillmar
