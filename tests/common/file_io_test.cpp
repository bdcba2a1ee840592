/*
 * Exercises capped reading of whole files and writing that changes the target name only on commit,
 * using real files, links and FIFOs. The fixture gives each test an empty folder, so counting its
 * entries shows whether a temporary was left behind. Failures are checked both by kind and by the
 * text a user would see. A FIFO as output is streamed into and stays a FIFO, while a regular
 * target is replaced as a whole.
 */
#include "core/common/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

namespace quillmar {
namespace {

namespace fs = std::filesystem;

class FileIoTest : public ::testing::Test {
protected:
    // Process id and test name together keep parallel runs apart; the folder is cleared first
    // because an earlier run that crashed under a reused id may have left files.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("quillmar-file-io-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    // A file that can't be opened reads as an empty string, so comparisons with non-empty text
    // also prove that the file exists.
    std::string get(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path dir_;
};

TEST_F(FileIoTest, ReadsOnlyRegularFilesWithinTheCap) {
    put(dir_ / "ten", "0123456789");
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    // An empty kind means the read must succeed. The cap is inclusive: the ten-byte file passes
    // with 10 and fails with 9, with no truncated result.
    struct Case {
        fs::path path;
        std::size_t cap;
        std::optional<FailureKind> kind;
        std::string detail;
    } cases[] = {
        {dir_ / "ten", 10, std::nullopt, ""},
        {dir_ / "ten", 9, FailureKind::tooLarge, "larger than 9 bytes"},
        {dir_ / "fifo", 100, FailureKind::notRegular, "not a regular file"},  // must not block
        {dir_, 100, FailureKind::notRegular, "not a regular file"},
        {"/dev/zero", 100, FailureKind::notRegular, "not a regular file"},
        {dir_ / "missing", 100, FailureKind::missing, "No such file or directory"},
    };
    for (const Case& c : cases) {
        const Result<std::vector<std::uint8_t>> read = readRegularFile(c.path, c.cap);
        ASSERT_EQ(read.ok(), !c.kind) << c.path;
        if (read) {
            EXPECT_EQ(read->size(), 10u);
            continue;
        }
        EXPECT_EQ(read.failure().kind, *c.kind) << c.path;
        EXPECT_EQ(failureText(read.failure()), c.path.string() + ": " + c.detail);
    }
    // Unlike readRegularFile, which fails with FailureKind::missing, this check accepts a path
    // that does not exist yet.
    EXPECT_TRUE(checkRegularFile(dir_ / "missing", 100));
    EXPECT_EQ(checkRegularFile(dir_ / "fifo", 100).failure().kind, FailureKind::notRegular);
}

TEST_F(FileIoTest, AnOutputThatMustNotWaitRefusesAFifoNobodyReads) {
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string text = "list";
    const std::span<const std::uint8_t> bytes{reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
    OutputFile unread(fifo, {.noWait = true});  // would block without noWait
    EXPECT_FALSE(unread.ok());
    EXPECT_EQ(unread.errorText(), "a FIFO that no program reads");

    // O_NONBLOCK lets the read end open before there is a writer; a plain open would wait forever,
    // since this same thread opens the write end next.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    OutputFile read(fifo, {.noWait = true});
    ASSERT_TRUE(read.ok()) << read.errorText();
    EXPECT_TRUE(read.streamed());
    EXPECT_TRUE(read.write(bytes) && read.commit());
    char got[8] = {};
    // All 4 bytes of "list" must arrive; the zeroed buffer supplies the terminator for the string
    // comparison below.
    EXPECT_EQ(::read(reader, got, sizeof got), 4);
    EXPECT_EQ(std::string(got), text);
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(fifo));  // never replaced by a file
}

TEST_F(FileIoTest, WritingReplacesAPlantedLinkInsteadOfFollowingIt) {
    put(dir_ / "victim", "precious");
    fs::create_symlink(dir_ / "victim", dir_ / "out");
    const std::string text = "new";
    // With default options the link itself is replaced by a regular file, so its target keeps its
    // content.
    ASSERT_TRUE(writeFileAtomically(dir_ / "out", {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}));
    EXPECT_EQ(get(dir_ / "victim"), "precious");
    EXPECT_FALSE(fs::is_symlink(dir_ / "out"));
    EXPECT_EQ(get(dir_ / "out"), "new");
}

TEST_F(FileIoTest, SavingThroughALinkKeepsTheLinkAndTheMode) {
    put(dir_ / "list.ply", "old");
    fs::permissions(dir_ / "list.ply", fs::perms::owner_read | fs::perms::owner_write);
    // The relative target resolves against the link's own folder, not the working directory, so
    // the writer must do the same to find list.ply.
    fs::create_symlink("list.ply", dir_ / "link.ply");
    const std::string text = "new";
    ASSERT_TRUE(writeFileAtomically(dir_ / "link.ply", {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                                    {.followSymlink = true, .keepMode = true}));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.ply"));
    EXPECT_EQ(get(dir_ / "list.ply"), "new");
    struct stat st {};
    ASSERT_EQ(::stat((dir_ / "list.ply").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The two entries are list.ply and link.ply.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);  // no temporary left
}

TEST_F(FileIoTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    put(dir_ / "keep", "old");
    // The parent folder does not exist, so the write fails before any data is stored.
    const Result<Done> written = writeFileAtomically(dir_ / "nofolder" / "x", {});
    ASSERT_FALSE(written);
    EXPECT_EQ(written.failure().kind, FailureKind::unwritable);
    EXPECT_EQ(failureText(written.failure()), (dir_ / "nofolder" / "x").string() + ": No such file or directory");
    EXPECT_EQ(get(dir_ / "keep"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FileIoTest, AWriterGivenUpMidwayLeavesTheOldFileAndNoTemporary) {
    put(dir_ / "out", "old");
    const std::string part = "part of it";
    {
        // Leaving this scope destroys the writer without a commit, which must discard the partial
        // output.
        AtomicFileWriter out(dir_ / "out");
        ASSERT_TRUE(out.write({reinterpret_cast<const std::uint8_t*>(part.data()), part.size()}));
        EXPECT_EQ(get(dir_ / "out"), "old");  // nothing reaches the name before commit()
    }
    EXPECT_EQ(get(dir_ / "out"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    // An abandoned writer must not hinder a later one for the same path.
    AtomicFileWriter again(dir_ / "out");
    ASSERT_TRUE(again.write({reinterpret_cast<const std::uint8_t*>(part.data()), part.size()}));
    ASSERT_TRUE(again.commit());
    EXPECT_EQ(get(dir_ / "out"), part);
}

}  // namespace
}  // namespace quillmar
