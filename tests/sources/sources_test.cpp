/*
 * Checks how a path becomes something to list or play. A name suggests a kind, and openSource
 * turns the path into a Source that carries either a disk image or program rows. Rows can then be
 * shown as a directory listing, while playablePath turns a path, archive members included, into a
 * plain file on disk. A member is addressed by the archive's path, two slashes and its name. The
 * tests that need files write them into a directory of their own, and refusals are compared by
 * their full message.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "archive/archive_builder.h"
#include "cbm/peer_tools.h"
#include "core/cbm/directory_columns.h"
#include "core/sources/open_source.h"
#include "core/tape/program_file.h"
#include "tape/tape_builder.h"

namespace quillmar::sources {
namespace {

using namespace testing;
using archive::testing::diskBytes;
using archive::testing::makeGzip;
using archive::testing::makeZip;
using cbm::testing::freshDir;
using cbm::testing::readFile;
using cbm::testing::writeFile;
namespace fs = std::filesystem;

TEST(SourceKind, FileNamesSayWhatTheyHold) {
    // Case does not matter and the last extension decides, except that .gz counts only around a
    // disk image name: a.d64.gz is accepted, src.tar.gz is not. The P00 family needs two digits
    // after the p, and a bare "d64" without a dot is no extension.
    const struct { const char* name; SourceKind kind; } cases[] = {
        {"a.d64", SourceKind::diskImage},   {"A.D71", SourceKind::diskImage},   {"a.d81", SourceKind::diskImage},
        {"a.zip", SourceKind::zipArchive},  {"a.ZIP", SourceKind::zipArchive},  {"a.d64.gz", SourceKind::gzipImage},
        {"a.D81.GZ", SourceKind::gzipImage}, {"src.tar.gz", SourceKind::none},  {".gz", SourceKind::none},
        {"a.t64", SourceKind::t64Tape},     {"a.prg", SourceKind::prgFile},     {"a.P00", SourceKind::p00File},
        {"a.p17", SourceKind::p00File},     {"a.pxx", SourceKind::none},        {"a.s00", SourceKind::none},
        {"readme.txt", SourceKind::none},   {"d64", SourceKind::none},          {"a.d64x", SourceKind::none},
        {"a.g64", SourceKind::diskImage},   {"A.G71", SourceKind::diskImage},   {"a.G64.gz", SourceKind::gzipImage},
        {"a.g71.gz", SourceKind::gzipImage}, {"a.g65", SourceKind::none},
    };
    for (const auto& c : cases) EXPECT_EQ(sourceKindOfName(c.name), c.kind) << c.name;
}

// Gives each test a directory named after the test itself, so files from one test do not meet
// those of another.
class Sources : public ::testing::Test {
protected:
    void SetUp() override { dir_ = freshDir(std::string("sources-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()); }
    // Writes the bytes under the test's directory and returns the full path, ready to pass to
    // openSource or to compare with an error message.
    std::string put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        writeFile(dir_ / name, bytes);
        return (dir_ / name).string();
    }
    fs::path dir_;
};

TEST_F(Sources, EachKindOpensToAnImageOrToRows) {
    const auto d64 = diskBytes(1), d81 = diskBytes(2, 819200);
    // Eight signature bytes including the zero, then the name "P", padded with zeros to the
    // 26-byte header. The program after it is load address 0x0801, low byte first, and one byte of
    // data.
    std::vector<std::uint8_t> p00 = {'C', '6', '4', 'F', 'i', 'l', 'e', 0, 'P', 0};
    p00.resize(26, 0);
    p00.insert(p00.end(), {0x01, 0x08, 0x00});
    // The text file comes first on purpose: the image index counts only disk images, so A.D64 is 0
    // and b/B.D81 is 1 although they are members 1 and 2.
    const std::string zip = put("demo.zip", makeZip({{"notes.txt", {'x'}}, {"A.D64", d64}, {"b/B.D81", d81}}));
    const struct {
        std::string path;
        SourceKind kind;
        const char* displayName;
        std::size_t imageSize;  // 0: rows
        std::size_t index;
        std::vector<std::string> rows;
    } cases[] = {
        {put("plain.d64", d64), SourceKind::diskImage, "plain.d64", d64.size(), 0, {}},
        {put("odd.img", d64), SourceKind::diskImage, "odd.img", d64.size(), 0, {}},
        {zip, SourceKind::zipArchive, "A.D64", d64.size(), 0, {}},
        {zip + "//b/B.D81", SourceKind::zipArchive, "B.D81", d81.size(), 1, {}},
        {put("game.d81.gz", makeGzip(d81)), SourceKind::gzipImage, "game.d81", d81.size(), 0, {}},
        {put("two.t64", tape::testing::makeT64({{1, 0x0801, 0, "ONE", {1}}, {1, 0x0801, 0, "TWO", {2}}}, 2)),
         SourceKind::t64Tape, "two.t64", 0, 0, {"ONE", "TWO"}},
        {put("hello.prg", {0x01, 0x08, 0x60}), SourceKind::prgFile, "hello.prg", 0, 0, {"HELLO"}},
        {put("x.p00", p00), SourceKind::p00File, "x.p00", 0, 0, {"P"}},
    };
    for (const auto& c : cases) {
        const Result<Source> opened = openSource(c.path);
        // Must be an ASSERT, since the next line takes the value of the result.
        ASSERT_TRUE(opened) << failureText(opened.failure());
        const Source& source = opened.value();
        EXPECT_EQ(source.kind, c.kind) << c.path;
        EXPECT_EQ(source.displayName, c.displayName) << c.path;
        EXPECT_EQ(source.image.imageSize(), c.imageSize) << c.path;
        EXPECT_EQ(source.imageIndex, c.index) << c.path;
        std::vector<std::string> rows;
        for (const auto& row : source.programs.rows) rows.push_back(row.name);
        EXPECT_EQ(rows, c.rows) << c.path;
    }
    const Result<Source> archive = openSource(zip);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->archivePath, zip);
    // The list keeps the members' full names, folder included, and leaves out notes.txt.
    EXPECT_EQ(archive->archiveImages, (std::vector<std::string>{"A.D64", "b/B.D81"}));
}

TEST_F(Sources, RefusesFifosAndOversizedFilesWithoutWaiting) {
    for (const char* name : {"pipe.zip", "pipe.t64", "pipe.prg", "pipe.d64.gz"}) {
        // Opening a FIFO for reading normally blocks until a writer appears, and none ever does
        // here. A reader that opened it that way before checking the file type would hang the test
        // instead of failing it. The four names cover the archive, tape, program and gzip kinds.
        ASSERT_EQ(::mkfifo((dir_ / name).c_str(), 0600), 0);
        const Result<Source> opened = openSource((dir_ / name).string());
        ASSERT_FALSE(opened) << name;
        EXPECT_EQ(opened.failure().kind, FailureKind::notRegular);
        EXPECT_EQ(failureText(opened.failure()), (dir_ / name).string() + ": not a regular file");
    }
    // One byte over the cap, which is 65538: 64 KiB of program and the two bytes of its load
    // address.
    const std::string big = put("big.prg", std::vector<std::uint8_t>(tape::kPrgReadCap + 1));
    const Result<Source> opened = openSource(big);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.failure().kind, FailureKind::tooLarge);
    EXPECT_EQ(failureText(opened.failure()), big + ": larger than 65538 bytes");
    // The three bytes match the start of the signature, so the length is what gets reported.
    const std::string shortTape = put("short.t64", {'C', '6', '4'});
    EXPECT_EQ(failureText(openSource(shortTape).failure()), shortTape + ": T64: 3 bytes, shorter than its 64-byte header");
}

TEST_F(Sources, ProgramRowsListLikeADirectory) {
    // The name holds a control byte to show the two forms a row keeps: the printable name loses
    // it, the raw name does not.
    const Result<Source> source =
        openSource(put("t.t64", tape::testing::makeT64({{1, 0x0801, 0, "A\x01Z", std::vector<std::uint8_t>(300)}}, 1, "MY TAPE")));
    ASSERT_TRUE(source) << failureText(source.failure());
    const cbm::DirectoryListing listing = programsAsDirectory(source.value());
    EXPECT_EQ(listing.diskName, "MY TAPE");
    EXPECT_EQ(listing.diskId, "T64");
    ASSERT_EQ(listing.entries.size(), 1u);
    const cbm::DirectoryEntry& row = listing.entries[0];
    EXPECT_EQ(row.name, "AZ");
    // Raw names are filled to 16 bytes with 0xA0, as on a disk: 3 bytes of name and 13 of padding.
    EXPECT_EQ(std::string(row.rawName.begin(), row.rawName.end()), std::string("A\x01Z") + std::string(13, '\xA0'));
    EXPECT_EQ(row.type, 0x82);
    // 300 data bytes and the load address make 302, which at 254 bytes to a block takes two.
    EXPECT_EQ(row.blocks, 2);
    std::vector<std::string> columns;
    // Starts at 1 because column 0 is the name, already checked above.
    for (int c = 1; c < cbm::kColumnCount; ++c) columns.push_back(cbm::columnText(row, static_cast<cbm::Column>(c)));
    EXPECT_EQ(columns, (std::vector<std::string>{"PRG", "0", "0", "2", "C64", "0", "0", "SEQ", "NONE", "NONE", "1"}));
    EXPECT_FALSE(row.isGeos());
}

TEST_F(Sources, PlayablePathsArePlainFiles) {
    const std::string zip = put("demo.zip", makeZip({{"disk.d64", diskBytes(4)}}));
    const fs::path cache = dir_ / "cache";
    const Result<std::string> unpacked = playablePath(zip, cache);
    ASSERT_TRUE(unpacked) << failureText(unpacked.failure());
    const std::string playable = unpacked.value();
    // Two directory levels lie between the unpacked folder and the file, so the file itself can
    // keep the member's name.
    EXPECT_EQ(fs::path(playable).parent_path().parent_path().parent_path(), cache / "quillmar" / "unpacked");
    EXPECT_EQ(fs::path(playable).filename(), "disk.d64");
    EXPECT_EQ(readFile(playable), diskBytes(4));
    // Naming the only image outright must give the same file as the bare archive path did.
    const Result<std::string> again = playablePath(zip + "//disk.d64", cache);
    ASSERT_TRUE(again) << failureText(again.failure());
    EXPECT_EQ(again.value(), playable);

    const std::string plain = put("plain.d64", diskBytes(1));
    // A disk image that is already a plain file is played where it lies: its own path comes back,
    // not one in the cache.
    EXPECT_EQ(playablePath(plain, cache).value(), plain);
    EXPECT_EQ(failureText(playablePath(zip + "//none.d64", cache).failure()), zip + "//none.d64: no such member");

    // What the emulator could not read is refused before it starts.
    const std::string missing = (dir_ / "missing.d64").string();
    const std::string fifo = (dir_ / "fifo.d64").string();
    // Like the missing file and the directory below, the FIFO has to be refused without being
    // read, or the test would wait on it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path, message;
    } refused[] = {{missing, missing + ": No such file or directory"},
                   {fifo, fifo + ": not a regular file"},
                   {dir_.string(), dir_.string() + ": not a regular file"}};
    for (const auto& r : refused) {
        const Result<std::string> refusedPath = playablePath(r.path, cache);
        ASSERT_FALSE(refusedPath) << r.path;
        EXPECT_EQ(failureText(refusedPath.failure()), r.message);
    }
}

}  // namespace
}  // namespace quillmar::sources
