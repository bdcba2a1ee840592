/*
 * Tests how archive paths split, how member names are judged, what a listing shows, and what
 * opening a disk image from a .zip or .gz gives or refuses. The archives are built in memory; the
 * tests of openArchiveImage() go through the ArchiveFiles fixture, whose put() writes them to the
 * test's folder and returns the path to parse. The last test measures memory in a forked child,
 * because the peak of the test process itself would include what building the archive took.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "archive/archive_builder.h"
#include "cbm/peer_tools.h"
#include "core/archive/archive_path.h"

namespace quillmar::archive {
namespace {

using namespace testing;
using cbm::testing::freshDir;
using cbm::testing::writeFile;
namespace fs = std::filesystem;

TEST(ArchivePath, SplitsAtTheFirstSeparatorAfterAnArchiveName) {
    const struct { const char* path; const char* archive; const char* member; } cases[] = {
        {"demo.zip", "demo.zip", ""},
        {"demo.ZIP//disk 1.d64", "demo.ZIP", "disk 1.d64"},
        {"/home//me/demo.zip//in/side.d64", "/home//me/demo.zip", "in/side.d64"},
        {"game.d64.gz", "game.d64.gz", ""},
        {"game.d64.gz//game.d64", "game.d64.gz", "game.d64"},
        {"a.zip//b.zip//c.d64", "a.zip", "b.zip//c.d64"},
    };
    for (const auto& c : cases) {
        const auto parsed = parseArchivePath(c.path);
        ASSERT_TRUE(parsed) << c.path;
        EXPECT_EQ(parsed->archive, c.archive) << c.path;
        EXPECT_EQ(parsed->member, c.member) << c.path;
        if (*c.member) {
            EXPECT_EQ(joinArchivePath(c.archive, c.member), c.path);
        }
    }
    // The // after /home follows no archive name, zip lacks the dot of an ending, and .zipx is
    // another ending.
    for (const char* plain : {"disk.d64", "/home//me/disk.d64", "zip//x.d64", "demo.zipx"})
        EXPECT_FALSE(parseArchivePath(plain)) << plain;
}

TEST(ArchiveNames, NamesThatLeaveTheArchiveAreUnsafe) {
    // Both kinds of slash count, and so does a drive letter; a/../../x.d64 goes one folder down
    // and two up.
    for (const char* name : {"", "../x.d64", "a/../../x.d64", "..\\x.d64", "/etc/x.d64", "\\x.d64", "C:x.d64", ".."})
        EXPECT_TRUE(isUnsafeMemberName(name)) << name;
    // Dots that merely begin a name, as in ..x.d64 or ..b, climb nowhere.
    for (const char* name : {"x.d64", "disks/x.d64", "..x.d64", "a/..b/x.d64", "./x.d64"})
        EXPECT_FALSE(isUnsafeMemberName(name)) << name;
}

TEST(ArchiveListing, ListsEveryFileAndShowsTheSafeDiskImagesInArchiveOrder) {
    const ByteVector zip = makeZip({{"readme.txt", {'h', 'i'}},
                                    {"disks/Side B.D64", diskBytes(2)},
                                    {"../escape.d64", diskBytes(3)},
                                    {"side a.d81", diskBytes(1, 819200)}});
    const Result<ArchiveContents> listed = listArchive(zip, ArchiveFormat::zip, "demo.zip");
    ASSERT_TRUE(listed) << listed.failure().detail;
    const ArchiveContents& contents = listed.value();
    // All four members are listed, but two are offered as images: readme.txt is no disk image and
    // ../escape.d64 has an unsafe name.
    ASSERT_EQ(contents.members.size(), 4u);
    EXPECT_FALSE(contents.members[0].diskImage);
    EXPECT_TRUE(contents.members[2].unsafeName);
    EXPECT_EQ(contents.diskImages(), (std::vector<std::string>{"disks/Side B.D64", "side a.d81"}));

    // The name of a .gz member comes from the archive's name without its ending, in whichever case
    // that is written: Game.d64.GZ holds Game.d64.
    const Result<ArchiveContents> gz = listArchive(makeGzip(diskBytes(1)), ArchiveFormat::gzip, "Game.d64.GZ");
    ASSERT_TRUE(gz) << gz.failure().detail;
    EXPECT_EQ(gz->diskImages(), std::vector<std::string>{"Game.d64"});
}

TEST(ArchiveListing, NonAsciiNamesSurviveInAnyLocale) {
    // The literal is cut in two because a hex escape takes in every hex digit after it: \x9F would
    // run on into the e of e.d64.
    const Result<ArchiveContents> contents =
        listArchive(makeZip({{"Gr\xC3\xBC\xC3\x9F" "e.d64", diskBytes(1)}}), ArchiveFormat::zip, "x.zip");
    ASSERT_TRUE(contents) << contents.failure().detail;
    EXPECT_EQ(contents->diskImages(), std::vector<std::string>{"Gr\xC3\xBC\xC3\x9F" "e.d64"});
}

class ArchiveFiles : public ::testing::Test {
protected:
    void SetUp() override { dir_ = freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
    std::string put(const std::string& name, const ByteVector& bytes) {
        writeFile(dir_ / name, bytes);
        return (dir_ / name).string();
    }
    fs::path dir_;
};

TEST_F(ArchiveFiles, TheArchiveAloneStandsForItsFirstImageAndAMemberForItself) {
    const std::string zip = put("demo.zip", makeZip({{"info.txt", {'x'}}, {"d/one.d64", diskBytes(1)}, {"TWO.D64", diskBytes(2)}}));
    const Result<ArchiveImage> opened = openArchiveImage(*parseArchivePath(zip));
    ASSERT_TRUE(opened) << failureText(opened.failure());
    const ArchiveImage& first = opened.value();
    EXPECT_EQ(first.memberName, "d/one.d64");
    EXPECT_EQ(first.displayName, "one.d64");
    // Counts disk images and not members: d/one.d64 is the second member but the first image.
    EXPECT_EQ(first.index, 0u);
    EXPECT_EQ(first.bytes, diskBytes(1));
    EXPECT_EQ(first.diskImages.size(), 2u);

    const Result<ArchiveImage> openedSecond = openArchiveImage(*parseArchivePath(zip + "//TWO.D64"));
    ASSERT_TRUE(openedSecond) << failureText(openedSecond.failure());
    const ArchiveImage& second = openedSecond.value();
    EXPECT_EQ(second.displayName, "TWO.D64");
    EXPECT_EQ(second.index, 1u);
    EXPECT_EQ(second.bytes, diskBytes(2));
    EXPECT_EQ(second.archiveHash, first.archiveHash);

    const std::string gz = put("game.d81.gz", makeGzip(diskBytes(7, 819200)));
    const Result<ArchiveImage> unzipped = openArchiveImage(*parseArchivePath(gz));
    ASSERT_TRUE(unzipped) << failureText(unzipped.failure());
    EXPECT_EQ(unzipped->displayName, "game.d81");
    EXPECT_EQ(unzipped->bytes, diskBytes(7, 819200));
}

TEST_F(ArchiveFiles, EveryBadArchiveHasItsOwnClearOutcome) {
    ByteVector good = makeZip({{"a.d64", diskBytes(1)}});
    // A .zip keeps its central directory at the end, so the first half has lost it.
    ByteVector truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    ByteVector corrupted = good;
    for (std::size_t i = 100; i < 400; ++i) corrupted[i] ^= 0x5A;  // inside the deflated data
    // 8 MiB of zeros behind headers that claim 174848 bytes: a limit checked against the claimed
    // size would let this through, so the case holds openArchiveImage() to counting what it
    // unpacks.
    ByteVector liar = makeZip({{"bomb.d64", ByteVector(8u << 20, 0)}});
    claimUncompressedSize(liar, kD64Size);
    ByteVector gzip = makeGzip(diskBytes(1));
    // The last 8 bytes of a gzip file are its checksum and length, so the cut takes these and some
    // of the deflated data.
    ByteVector cutGzip(gzip.begin(), gzip.end() - 100);

    const struct {
        const char* file;
        ByteVector bytes;
        const char* member;
        FailureKind kind;
        const char* message;
    } cases[] = {
        {"text.zip", makeZip({{"readme.txt", {'x'}}}), "", FailureKind::notFound, "text.zip: no disk image inside"},
        {"escape.zip", makeZip({{"../evil.d64", diskBytes(1)}}), "", FailureKind::notFound,
         "skipped \"../evil.d64\", whose name leads outside the archive"},
        {"escape.zip", makeZip({{"../evil.d64", diskBytes(1)}}), "../evil.d64", FailureKind::malformed,
         "escape.zip//../evil.d64: member name leads outside the archive; refused"},
        {"bomb.zip", makeZip({{"bomb.d64", ByteVector(8u << 20, 0)}}), "", FailureKind::tooLarge,
         "bomb.zip//bomb.d64: unpacks to more than 822400 bytes; refused"},
        {"liar.zip", liar, "", FailureKind::tooLarge, "unpacks to more than 822400 bytes"},
        {"cut.zip", truncated, "", FailureKind::malformed, "cut.zip: damaged archive ("},
        {"crc.zip", corrupted, "", FailureKind::malformed, "crc.zip//a.d64: damaged archive ("},
        {"noise.zip", ByteVector(5000, 0x41), "", FailureKind::malformed, "noise.zip: damaged archive ("},
        {"good.zip", good, "b.d64", FailureKind::notFound, "good.zip//b.d64: no such member"},
        {"short.zip", makeZip({{"a.d64", ByteVector(1000)}}), "", FailureKind::malformed,
         "short.zip//a.d64: 1000 bytes, matches no D64/D71/D81 size"},
        {"plain.d64.gz", diskBytes(1), "", FailureKind::malformed, "damaged archive (not gzip-compressed)"},
        {"cut.d64.gz", cutGzip, "", FailureKind::malformed, "cut.d64.gz//cut.d64: damaged archive ("},
    };
    // The message need only occur in the text, which lets the cases leave out the folder and the
    // detail after an open bracket.
    for (const auto& c : cases) {
        const std::string path = put(c.file, c.bytes);
        const Result<ArchiveImage> image =
            openArchiveImage(*parseArchivePath(*c.member ? joinArchivePath(path, c.member) : path));
        ASSERT_FALSE(image) << c.file;
        const std::string text = failureText(image.failure());
        EXPECT_EQ(image.failure().kind, c.kind) << c.file << ": " << text;
        EXPECT_NE(text.find(c.message), std::string::npos) << c.file << ": " << text;
    }
    const Result<ArchiveImage> missing = openArchiveImage(*parseArchivePath((dir_ / "none.zip").string()));
    EXPECT_EQ(missing.failure().kind, FailureKind::missing);
}

// The peak resident memory of open(), in KiB above what the process held before, measured
// in a child process so that nothing else the tests did counts.
long peakKibOf(const std::function<void()>& open) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // ru_maxrss is a high-water mark that does not fall, so the difference is how far open()
        // pushed it.
        rusage before{}, after{};
        ::getrusage(RUSAGE_SELF, &before);
        open();
        ::getrusage(RUSAGE_SELF, &after);
        const long grown = after.ru_maxrss - before.ru_maxrss;
        [[maybe_unused]] const auto n = ::write(pipeFds[1], &grown, sizeof grown);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    // Stays -1 when the child ends without writing: the parent has closed its own write end, so
    // read() then returns 0 instead of waiting.
    long grown = -1;
    if (::read(pipeFds[0], &grown, sizeof grown) != sizeof grown) grown = -1;
    ::close(pipeFds[0]);
    ::waitpid(pid, nullptr, 0);
    return grown;
}

TEST_F(ArchiveFiles, AnImageInALargeArchiveIsReadWithoutHoldingTheArchive) {
    std::string zip;
    {
        // The filler and the built archive are freed at the end of this block; still held at the
        // fork, they would raise the mark the child starts from and hide what open() adds.
        ByteVector filler(48u << 20);
        // Byte 1 is 2654435761 >> 13 = 324027, cut to its low 8 bits: 187.
        for (std::size_t i = 0; i < filler.size(); ++i) filler[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
        zip = put("large.zip", makeStoredZip({{"filler.bin", filler}, {"DISK.D64", diskBytes(3)}}));
    }
    ASSERT_GT(fs::file_size(zip), 48u << 20);
    const long kib = peakKibOf([&] {
        const Result<ArchiveImage> image = openArchiveImage(*parseArchivePath(zip));
        // Leaving before peakKibOf() writes makes its result -1, which the check for 0 or more
        // catches.
        if (!image || image->bytes != diskBytes(3)) ::_exit(1);
    });
    EXPECT_GE(kib, 0);
    // 8 << 10 KiB is 8 MiB, room for the image and buffers but a sixth of the archive.
    EXPECT_LT(kib, 8 << 10) << "the image is 171 KiB; the archive 48 MiB";
}

}  // namespace
}  // namespace quillmar::archive
