// The collection index: what it records of an image, how it follows a changing
// collection, the C64 wildcards, duplicates, interruption and the schema.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include <stop_token>
#include <thread>

#include "core/library/collection_walk.h"
#include "core/library/disk_scan.h"
#include "core/library/schema.h"
#include "archive/archive_builder.h"
#include "cbm/gcr_builder.h"
#include "library/library_fixture.h"

namespace quillmar::library {
namespace {

using namespace testing;

// Builds disk images in a folder per test, indexes them into an SQLite library and compares what
// searches, image lists and duplicate groups return. The tests climb from scanning bytes and
// walking folders to whole index runs, then to the name table that answers searches while it is
// current, and to the database file itself. Results are mostly compared as lists in the order
// returned, so a wrong order fails like a wrong row. must() throws when a library call fails,
// which ends the test with the failure's text. Interrupted and competing runs are held against the
// record of one undisturbed run.
std::vector<std::string> names(const std::vector<FoundFile>& found) {
    std::vector<std::string> out;
    for (const auto& f : found) out.push_back(fs::path(f.imagePath).filename().string() + ":" + f.caption);
    return out;
}

TEST(CollectionScan, RecordsTheImageFactsAndEachFileWithItsHash) {
    const auto bytes = buildD64("MY DISK", "AB 2A",
                                {file("FIRST", 600, 1), file("SECOND", 10, 2, 0x81), file("LOCKED", 300, 3, 0xC2)});
    const ScannedImage scan = scanImageBytes(bytes);
    ASSERT_FALSE(scan.failure);
    EXPECT_EQ(scan.kind, "D64");
    // The disk name keeps its 0xA0 padding to 16 bytes, here 7 letters and 9 pads, while the
    // search form below drops it.
    EXPECT_EQ(scan.diskName, "MY DISK\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0");
    EXPECT_EQ(scan.diskId, "AB 2A");
    EXPECT_EQ(scan.diskSearch, "my disk");
    // An empty 35-track disk has 664 free blocks, and a block carries 254 bytes of a file: 600
    // bytes take 3 blocks, 10 take 1 and 300 take 2.
    EXPECT_EQ(scan.freeBlocks, 664 - 3 - 1 - 2);
    ASSERT_EQ(scan.files.size(), 3u);
    const ScannedFile& first = scan.files[0];
    EXPECT_EQ(first.slot, 1);
    EXPECT_EQ(first.rawName, "FIRST\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0");
    EXPECT_EQ(first.caption, "FIRST");
    EXPECT_EQ(first.blocks, 3);
    EXPECT_EQ(first.size, 600u);
    // A program's first two bytes are its load address, low byte first, so the contents begin with
    // 0x01 0x08.
    EXPECT_EQ(first.loadAddress, 0x0801);
    // The hash covers the contents without the name, which is what lets a renamed copy be found as
    // a duplicate.
    EXPECT_EQ(first.hash, contentHash(fileBytes(600, 1)));
    EXPECT_EQ(scan.files[1].type, 0x81);
    EXPECT_EQ(scan.files[2].type, 0xC2);
    EXPECT_EQ(scan.hash, contentHash(bytes));
}

TEST(CollectionScan, DamagedImagesGiveAReasonOrWhatCanBeRead) {
    EXPECT_EQ(scanImageBytes(std::vector<std::uint8_t>(1000)).failure->detail, "1000 bytes, matches no D64/D71/D81 size");
    // Noise of a D64's size and a directory chain that loops: read, never a crash.
    for (unsigned variant = 0; variant < 20; ++variant) {
        // A D64 has no signature and is known by its size, so noise of the right length counts as
        // an image and must give no failure, whatever its directory sector holds.
        const ScannedImage noise = scanImageBytes(fileBytes(cbm::testing::kD64Size, variant));
        EXPECT_FALSE(noise.failure);
    }
    auto looping = buildD64("LOOP", "ID", {file("A", 10, 1)});
    cbm::testing::ImageBuilder b(cbm::testing::kD64Size);
    // bytes() hands out the builder's own buffer, so the finished disk is copied over it and one
    // link can then be bent.
    b.bytes() = looping;
    // Directory sector 18/1 now names itself as its successor. A reader that went round again
    // would list A more than once or not come to an end; the expected count is 1.
    b.link(18, 1, 18, 1);
    EXPECT_EQ(scanImageBytes(b.bytes()).files.size(), 1u);
}

TEST(CollectionScan, AG64RecordsWhatItsD64RecordsUnderItsOwnKindAndHash) {
    const auto d64 = buildD64("GCR DISK", "GC 2A", {file("FIRST", 600, 1), file("SECOND", 3000, 2)});
    const auto g64 = cbm::testing::makeGcrImage(d64);
    // The D64 the tracks were encoded from serves as the reference: after decoding, names, sizes,
    // file hashes and load addresses must agree, while the image hash is taken over the G64's own
    // bytes.
    const ScannedImage twin = scanImageBytes(d64), scan = scanImageBytes(g64);
    ASSERT_FALSE(scan.failure);
    EXPECT_EQ(scan.kind, "G64");
    EXPECT_EQ(scan.hash, contentHash(g64));
    EXPECT_EQ(scan.diskName, twin.diskName);
    EXPECT_EQ(scan.freeBlocks, twin.freeBlocks);
    ASSERT_EQ(scan.files.size(), twin.files.size());
    for (std::size_t i = 0; i < scan.files.size(); ++i) {
        EXPECT_EQ(scan.files[i].rawName, twin.files[i].rawName);
        EXPECT_EQ(scan.files[i].size, twin.files[i].size);
        EXPECT_EQ(scan.files[i].hash, twin.files[i].hash);
        EXPECT_EQ(scan.files[i].loadAddress, twin.files[i].loadAddress);
    }
    auto damaged = g64;
    // Byte 9 of a G64 header holds the number of track entries. 200 is past the 84 accepted, so
    // the image is refused with the count in its reason.
    damaged[9] = 200;
    EXPECT_EQ(scanImageBytes(damaged).failure->detail, "G64: 200 track entries, more than 84");
}

TEST(CollectionScan, SearchFormFoldsBothLetterCasesAndShowsGraphicsAsText) {
    // Unshifted and shifted letters (and the shifted copies at 0x61) are one letter.
    EXPECT_EQ(searchForm("EDGE"), "edge");
    // 0xC5 is the shifted E and 0x45 the unshifted one; both fold to "e", so a search need not
    // know which case a disk used.
    EXPECT_EQ(searchForm("\xC5\xC4\xC7\xC5"), "edge");
    EXPECT_EQ(searchForm("\x65\x64"), "ed");
    // The literal is split because a hex escape takes as many hex digits as follow: "\x5C1" would
    // be read as one number. 0x5C is the pound sign, while the pad 0xA0 and the control code 0x0D
    // leave no trace.
    EXPECT_EQ(searchForm("A\x5C" "1\xA0\x0D"), "a£1");
    // In a GLOB pattern "[" opens a class, so it is written as the class "[[]" that holds just
    // itself. A "]" with no class open is an ordinary character and stays.
    EXPECT_EQ(globForPattern("Edge*[1]?"), "edge*[[]1]?");
    // Graphics signs as dir prints them: the letters a shifted code folds to, or each form
    // a sign shown for several codes can have.
    EXPECT_EQ(globForPattern("GFXQ\u2660\u2665"), "gfxqas");
    // The line sign is shown for several codes, which fold to different forms, so the pattern
    // becomes a class of the sign and the letters c, d, e and f, and one typed character still
    // matches one stored character.
    EXPECT_EQ(globForPattern("\u2500"), "[\u2500cdef]");
    // Text without a wildcard gets stars on both sides and so matches inside a name; one wildcard
    // is enough to take the text as typed.
    EXPECT_EQ(typedSearchPattern("edge"), "*edge*");
    EXPECT_EQ(typedSearchPattern("edge?"), "edge?");
    // An empty text must stay empty. With stars put around it, it would match the whole
    // collection.
    EXPECT_EQ(typedSearchPattern(""), "");
}

TEST(CollectionWalk, TakesImageNamesInAnyCaseFollowsLinksAndEndsLinkLoops) {
    const fs::path dir = freshDir("library-walk");
    // Wanted names in mixed case stand beside near misses: "d.d6" lacks a digit, and "e.d64.txt"
    // has the ending in the middle.
    for (const char* name : {"a.d64", "b.D71", "c.D81", "d.d6", "e.d64.txt", "sub/f.d64", "g.ZIP", "h.d64.gz", "i.t64",
                             "j.prg", "k.G64", "l.g71"}) {
        fs::create_directories((dir / name).parent_path());
        writeFile(dir / name, {1});
    }
    // The target is relative to the link's own folder, so "sub/up" leads back to the folder being
    // walked.
    fs::create_symlink("..", dir / "sub" / "up");    // a loop
    fs::create_symlink("sub", dir / "again");         // a second way into a folder already walked
    ASSERT_EQ(::mkfifo((dir / "pipe.d64").c_str(), 0600), 0);  // a FIFO must not block the walk
    // A folder may carry an image's ending; it must not come out as an image.
    fs::create_directories(dir / "folder.d64");
    WalkResult result;
    walkCollection(dir.string(), result, {});
    std::vector<std::string> found;
    for (const auto& image : result.images) found.push_back(fs::path(image.path).filename().string());
    // Sorting takes the walk's order out of the comparison, and bare file names make f.d64 read
    // the same whether it was reached through "sub" or "again".
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"a.d64", "b.D71", "c.D81", "f.d64", "g.ZIP", "h.d64.gz", "k.G64", "l.g71"}))
        << "a linked folder is walked once, whichever way comes first; tapes and programs hold no disk";
    EXPECT_TRUE(result.unreadableFolders.empty());
}

TEST(CollectionIndex, AnArchiveIsIndexedByItsFirstDiskImage) {
    const fs::path dir = freshDir("library-zip");
    fs::create_directories(dir / "c");
    const auto inner = buildD64("ZIPPED", "ID 2A", {file("INSIDE", 10, 1)});
    writeFile(dir / "c" / "demo.zip",
              archive::testing::makeZip({{"readme.txt", {'h', 'i'}}, {"disk1.d64", inner}, {"disk2.d64", inner}}));
    // The first four bytes are a zip entry's signature and the header breaks off after one more,
    // so the file is known as an archive but cannot be read.
    writeFile(dir / "c" / "bad.zip", {'P', 'K', 3, 4, 0});
    Library library = openLibrary(dir / "library.sqlite");
    const IndexReport report = must(library.index({dir / "c"}));
    ASSERT_EQ(report.problems.size(), 1u);
    // A damaged archive is recorded with its reason, named once.
    EXPECT_EQ(report.problems[0].kind, FailureKind::malformed);
    EXPECT_EQ(report.problems[0].path, (dir / "c" / "bad.zip").string());
    // rfind() with position 0 can match at the start alone, so this asks for a prefix and leaves
    // the archive reader's own words open.
    EXPECT_EQ(report.problems[0].detail.rfind("damaged archive (", 0), 0u) << report.problems[0].detail;
    const std::vector<FoundFile> found = must(library.find("inside"));
    // Both disks in the zip are the same image, so indexing the second as well would give two rows
    // here.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(fs::path(found[0].imagePath).filename(), "demo.zip") << "the archive's path names its first image";
    EXPECT_EQ(found[0].slot, 1);
}

// A disk of names that test the wildcards, and one whose disk name matches.
class CollectionFind : public ::testing::Test {
protected:
    // The folder is named after the running test, so tests sharing this fixture do not share a
    // database. Indexing happens here once, and the tests then just search.
    void SetUp() override {
        dir_ = freshDir("library-find-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Nine files here and two on the other disk make the 11 that "*" finds. DEMO PART 2 is the
        // one SEQ file (0x81), which the type filter's test counts on.
        writeImage(dir_ / "c" / "names.d64", "NAMES",
                   {file("\xC5\xC4\xC7\xC5 \xCF\xC6 \xC4\xC9\xD3\xC7\xD2\xC1\xC3\xC5", 300, 1),  // shifted letters
                    file("edge", 10, 2), file("DEMO PART 2", 10, 3, 0x81), file("A[B]C", 10, 4),
                    file("PART 10", 10, 5), file("PART 1", 10, 6), file("X", 10, 7), file("\x5C\x5E", 10, 8),
                    file("100%", 10, 9)});
        writeImage(dir_ / "c" / "crest.d64", "CREST DEMOS", {file("ONE", 10, 10), file("TWO", 10, 11)});
        library_.emplace(openLibrary(dir_ / "library.sqlite"));
        must(library_->index({dir_ / "c"}));
    }
    fs::path dir_;
    // An optional, because the library can be opened only once SetUp() has made the folder.
    std::optional<Library> library_;
};

TEST_F(CollectionFind, WildcardTable) {
    struct Case {
        const char* pattern;
        std::vector<std::string> expected;
    };
    const std::string edge = "names.d64:\xC5\xC4\xC7\xC5 \xCF\xC6 \xC4\xC9\xD3\xC7\xD2\xC1\xC3\xC5";
    // Expected names stand in the order of image path, then slot, so crest.d64 comes before
    // names.d64. A pattern is tried against the disk's name too, and a match there brings in the
    // disk's files: "*emo*" finds ONE and TWO through CREST DEMOS.
    const std::vector<Case> cases = {
        {"edge of disgrace", {edge}},         // the whole name, either case
        {"EDGE", {"names.d64:edge"}},         // no wildcard: the whole name only
        {"edge*", {edge, "names.d64:edge"}},  // a literal start
        {"*part*", {"names.d64:DEMO PART 2", "names.d64:PART 10", "names.d64:PART 1"}},
        {"part ?", {"names.d64:PART 1"}},     // '?' is one character, no fewer
        {"part ??", {"names.d64:PART 10"}},
        {"*e", {"crest.d64:ONE", edge, "names.d64:edge"}},
        {"?", {"names.d64:X"}},
        {"a[b]c", {"names.d64:A[B]C"}},       // brackets are characters, not a class
        {"100%", {"names.d64:100%"}},         // nor is LIKE's
        {"100", {}},                          // and a name is matched whole
        {"*£↑", {"names.d64:\x5C\x5E"}},      // graphics as a terminal shows them
        {"crest*", {"crest.d64:ONE", "crest.d64:TWO"}},  // the disk's name matches
        {"*emo*", {"crest.d64:ONE", "crest.d64:TWO", "names.d64:DEMO PART 2"}},
        {"nothing", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(names(must(library_->find(c.pattern))), c.expected) << c.pattern;
    EXPECT_EQ(must(library_->find("*")).size(), 11u);
}

TEST_F(CollectionFind, KeepsOnlyTheTypesAsked) {
    FindOptions seq;
    // fileTypeCode() takes lower case too and gives no value for an unknown type, so the
    // dereference holds for known names only.
    seq.typeCodes = {*fileTypeCode("seq")};
    EXPECT_EQ(names(must(library_->find("*", seq))), (std::vector<std::string>{"names.d64:DEMO PART 2"}));
    EXPECT_FALSE(fileTypeCode("XYZ"));
    FindOptions limited;
    // The limit cuts the 11 matches of "*" down to 2.
    limited.limit = 2;
    EXPECT_EQ(must(library_->find("*", limited)).size(), 2u);
}

// Options for a run that stop asks to end once its first batch is written.
IndexOptions stoppedAfterABatch(std::stop_source& stop, int threads, std::size_t batchImages) {
    IndexOptions options;
    options.threads = threads;
    options.batchImages = batchImages;
    options.stop = stop.get_token();
    // The stop is asked for from inside the run, once images have been read, so the run ends part
    // way without relying on a timer. The callback holds stop by reference, so the caller's source
    // must outlive the run.
    options.progress = [&stop](const IndexProgress& p) {
        if (p.imagesRead > 0) stop.request_stop();
    };
    return options;
}

// Every field a search returns, to compare two searches whole.
std::vector<std::string> described(const std::vector<FoundFile>& found) {
    std::vector<std::string> out;
    // A missing load address is written as "-", so a file without one does not compare equal to a
    // file that loads at 0.
    for (const FoundFile& f : found)
        out.push_back(f.imagePath + "|" + std::to_string(f.slot) + "|" + f.caption + "|" + f.rawName + "|" +
                      std::to_string(f.type) + "|" + std::to_string(f.blocks) + "|" +
                      (f.loadAddress ? std::to_string(*f.loadAddress) : "-") + "|" + f.diskName + "|" +
                      std::to_string(f.geosType));
    return out;
}

// Marks the name table out of date, as a change it does not know of would.
void outdateNameTable(Library& library) {
    // Moving the change count by one makes it disagree with the name table. Searches then read the
    // tables until the next finished run makes the name table anew.
    library.database().exec("UPDATE name_table_state SET changes = changes + 1");
}

// A collection whose names try the search: names that are disk names too, shared names,
// graphics signs, GEOS names, names with nothing but padding, a disk without files, a damaged
// image, and enough names for several rows of the name table.
fs::path writeSearchCollection(const fs::path& dir) {
    const fs::path c = dir / "c";
    // The disk and its first file are both called EDGE, so a search for "edge" matches twice over
    // and must still give that file once, along with the disk's other nine.
    writeImage(c / "names.d64", "EDGE",
               {file("EDGE", 300, 1), file("\xC5\xC4\xC7\xC5 2", 10, 2), file("PART 1", 10, 3, 0x81),
                file("PART 10", 10, 4, 0xC2), file("A[B]C", 10, 5), file("\x5C\x5E\xC1\xD3\xC3", 10, 6),
                file("", 10, 7), file("\xA0\xA0", 10, 8), file("100%", 10, 9), file("ZZ TOP", 10, 10)});
    // The same traps from the other side: PART 1 is a disk name here and a file name on both
    // disks, and EDGE has the same contents as on the first disk.
    writeImage(c / "sub" / "copies.d64", "PART 1", {file("EDGE", 300, 1), file("PART 1", 10, 3), file("X", 10, 11)});
    writeImage(c / "sub" / "empty.d64", "NO FILES", {});
    writeFile(c / "sub" / "damaged.d64", std::vector<std::uint8_t>(1000));
    // 40 disks of 20 files give NAME 0 to NAME 799. Names where f is not a multiple of 3 end in "
    // PART", and f = 0, 4, 8, 12 and 16 are SEQ, so patterns and type filters cut across each
    // other. The disks are spread over three folders.
    for (int i = 0; i < 40; ++i) {
        std::vector<DiskFile> files;
        for (int f = 0; f < 20; ++f)
            files.push_back(file("NAME " + std::to_string(i * 20 + f) + (f % 3 ? " PART" : ""), 50,
                                 static_cast<std::uint64_t>(100 + i * 20 + f), f % 4 == 0 ? 0x81 : 0x82));
        writeImage(c / ("g" + std::to_string(i % 3)) / ("many" + std::to_string(i) + ".d64"), "MANY " + std::to_string(i),
                   files);
    }
    cbm::testing::ImageBuilder geos(cbm::testing::kD64Size);
    geos.link(18, 0, 18, 1);
    geos.link(18, 1, 0, 0xFF);
    // 6 is the GEOS type, which the description of a found file includes.
    geos.slot(18, 1, 0, {0x83, 1, 0, "GeoDesk64_en", 19, 0, 0, 6, 1});
    writeFile(c / "geos.d64", geos.bytes());
    return c;
}

// A search described whole, or the failure it gave.
std::vector<std::string> searched(Library& library, const std::string& pattern, const FindOptions& options = {}) {
    // A failure is turned into text instead of thrown, so two ways of searching can also be
    // compared where a pattern is refused.
    const Result<std::vector<FoundFile>> found = library.find(pattern, options);
    return found ? described(found.value()) : std::vector<std::string>{"failed: " + failureText(found.failure())};
}

TEST(CollectionNameTable, FindsWhatTheTablesFind) {
    const fs::path dir = freshDir("library-name-table");
    const fs::path c = writeSearchCollection(dir);
    Library library = openLibrary(dir / "library.sqlite");
    must(library.index({c}));
    // The patterns go for the places where a matcher of its own could part from the database's
    // GLOB: "?" on multi-byte signs, broken UTF-8, a NUL inside the text (hence the length given),
    // an open bracket. The last has 60,001 characters, past SQLite's default GLOB limit of 50,000,
    // and result or failure must be the same both ways.
    const std::vector<std::string> patterns = {
        "*", "", "?", "??*", "edge", "EDGE", "edge*", "*e", "*e*e*", "p?rt*", "part 1*", "*part", "*t 1?",
        "name 1*", "name 7??", "name*part", "*5 part", "many 3*", "*many*", "no files", "a[b]c", "100%", "*%",
        "*£↑", "£↑♠*", "?↑*", "*♠?", "??↑??", "*\u2500", "x", "zz*", "*zz*", "nothing*here", "geodesk*", "*\xC3", "\x80*", "*\xFF*",
        std::string("ed\0ge", 5), "[", "*[*", "pa[rt*", std::string(60000, '*') + "x"};
    FindOptions all, seq, few;
    seq.typeCodes = {*fileTypeCode("seq")};
    few.limit = 3;
    std::vector<std::vector<std::string>> byTable;
    // First pass, with the name table current. Each pattern is searched without a filter, for SEQ
    // files only and with a limit of 3.
    for (const std::string& pattern : patterns)
        for (const FindOptions* options : {&all, &seq, &few}) byTable.push_back(searched(library, pattern, *options));
    // From here on the same searches are answered from the tables.
    outdateNameTable(library);
    // k steps through the answers of the first pass, so the loops below must nest and run in the
    // same order as those that filled byTable.
    std::size_t k = 0;
    for (const std::string& pattern : patterns)
        for (const FindOptions* options : {&all, &seq, &few})
            EXPECT_EQ(byTable[k++], searched(library, pattern, *options))
                << "\"" << pattern.substr(0, 40) << "\" " << options->limit;
    // 10 files on names.d64, 3 on copies.d64, 40 times 20 on the numbered disks and the one GEOS
    // file. The empty and the damaged image add nothing.
    EXPECT_EQ(must(library.find("*")).size(), 10u + 3 + 800 + 1);
}

// The name table is the one source while it is current, and never one once out of date.
TEST(CollectionNameTable, IsReadOnlyWhileCurrentAndFollowsEveryRun) {
    const fs::path dir = freshDir("library-name-table-current");
    const fs::path c = writeSearchCollection(dir);
    Library library = openLibrary(dir / "library.sqlite");
    must(library.index({c}));
    // This connection stays open through the changes made over the other one, so it has to notice
    // for itself when the name table goes out of date or is renewed.
    Library reader = openLibrary(dir / "library.sqlite", Library::Mode::ReadOnly);  // a search kept open, as the window's
    ASSERT_EQ(names(must(reader.find("x"))), (std::vector<std::string>{"copies.d64:X"}));
    // Just the caption changes. The search column still holds "x", so both sources find the file
    // and the caption tells which of them answered. The casts are needed because SQLite does not
    // treat a text and a blob as equal.
    library.database().exec("UPDATE files SET caption = CAST('CHANGED' AS BLOB) WHERE caption = CAST('X' AS BLOB)");
    EXPECT_EQ(names(must(reader.find("x"))), (std::vector<std::string>{"copies.d64:X"})) << "read from the name table";
    outdateNameTable(library);
    EXPECT_EQ(names(must(reader.find("x"))), (std::vector<std::string>{"copies.d64:CHANGED"}));

    // A run made elsewhere brings it up to date again, and the open search follows.
    writeImage(c / "new.d64", "NEW", {file("X", 10, 12)});
    must(library.index({c}));
    // The run read the changed caption into the new name table. new.d64 comes first because its
    // path sorts before the folder "sub".
    EXPECT_EQ(names(must(reader.find("x"))), (std::vector<std::string>{"new.d64:X", "copies.d64:CHANGED"}));
    // Changed behind the table's back again: CHANGED in the next search shows that the table is
    // current once more and is being read.
    library.database().exec("UPDATE files SET caption = CAST('AGAIN' AS BLOB) WHERE caption = CAST('CHANGED' AS BLOB)");
    EXPECT_EQ(names(must(reader.find("x"))), (std::vector<std::string>{"new.d64:X", "copies.d64:CHANGED"}));
    // So does a run that only drops an image.
    fs::remove(c / "new.d64");
    EXPECT_EQ(must(library.index({c})).dropped, 1u);
    // AGAIN can show up only if the run made the name table anew, although it had no image to
    // read.
    EXPECT_EQ(names(must(reader.find("x"))), (std::vector<std::string>{"copies.d64:AGAIN"}));
}

// A run stopped after some batches leaves the table out of date: a search sees what the run
// wrote, not the table made before it.
TEST(CollectionNameTable, AStoppedRunLeavesItOutOfDate) {
    const fs::path dir = freshDir("library-name-table-stopped");
    const fs::path c = writeSearchCollection(dir);
    Library library = openLibrary(dir / "library.sqlite");
    must(library.index({c}));
    // Forty more images with a file X, to be written in batches of four, leave room for the stop
    // to fall between the first batch and the last.
    for (int i = 0; i < 40; ++i) writeImage(c / "late" / ("late" + std::to_string(i) + ".d64"), "LATE", {file("X", 10, 13)});
    std::stop_source stop;
    ASSERT_TRUE(must(library.index({c}, stoppedAfterABatch(stop, 2, 4))).cancelled);
    std::vector<std::string> written;
    // The expected result is built from the images the stopped run did record, in the order the
    // library lists them. Paths under "late" sort before "sub", so copies.d64 is added last.
    for (const RecordedImage& image : must(library.images()))
        if (image.path.find("/late/") != std::string::npos) written.push_back(fs::path(image.path).filename().string() + ":X");
    // Without this and the next check the run could have written nothing or everything, and the
    // comparison would say nothing about a stopped run.
    ASSERT_GT(written.size(), 0u);
    ASSERT_LT(written.size(), 40u);
    written.push_back("copies.d64:X");
    EXPECT_EQ(names(must(library.find("x"))), written);
    // A connection opened afterwards must come to the same answer from what is stored in the
    // database.
    Library reader = openLibrary(dir / "library.sqlite", Library::Mode::ReadOnly);
    EXPECT_EQ(names(must(reader.find("x"))), written);
}

// A damaged or unmakeable name table costs speed, never results.
TEST(CollectionNameTable, ADamagedTableIsPassedOverForTheTables) {
    const fs::path dir = freshDir("library-name-table-damaged");
    const fs::path c = writeSearchCollection(dir);
    Library library = openLibrary(dir / "library.sqlite");
    must(library.index({c}));

    // A head this version does not read, or no state row, is made again by the next run, one
    // that changes nothing too: the search reads the table again (and so misses a change made
    // behind its back).
    const std::string remade[] = {"UPDATE name_table SET data = CAST('QMNT' || char(99) AS BLOB) WHERE id = 0",
                                  "DELETE FROM name_table_state"};
    // Round k renames captions[k] to captions[k + 1] after the run, and the search must still show
    // captions[k]. In round 0 that is X while the files say HIDDEN; in round 1 the remade table
    // has taken in HIDDEN and the files say HIDDEN AGAIN.
    const std::string captions[] = {"X", "HIDDEN", "HIDDEN AGAIN"};
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(remade[k]);
        library.database().exec(remade[k]);
        // No image has changed, so the run has nothing to read and the broken name table is its
        // one reason to write.
        must(library.index({c}));
        library.database().exec("UPDATE files SET caption = CAST('" + captions[k + 1] + "' AS BLOB) WHERE caption = CAST('" +
                                captions[k] + "' AS BLOB)");
        EXPECT_EQ(names(must(library.find("x"))), (std::vector<std::string>{"copies.d64:" + captions[k]}));
    }

    // The tables' own answer, which the search gives with every damage below.
    outdateNameTable(library);
    // Taken while the name table is out of date, so it comes from the tables.
    const std::vector<std::string> reference = searched(library, "*part*");

    // The row id tells the kinds of row apart: the head at 0, names from 1 << 39, record chunks
    // from 1 << 40 and image chunks from 2 << 40. MIN(id) hits the first row of its kind.
    const struct {
        const char* what;
        const char* sql;
    } damages[] = {
        {"a record chunk cut short", "UPDATE name_table SET data = substr(data, 1, 20) WHERE id = (SELECT MIN(id) FROM name_table WHERE id >= 1 << 40)"},
        {"an image chunk cut short", "UPDATE name_table SET data = substr(data, 1, 9) WHERE id = (SELECT MIN(id) FROM name_table WHERE id >= 2 << 40)"},
        {"a name row gone", "DELETE FROM name_table WHERE id = (SELECT MIN(id) FROM name_table WHERE id >= 1 << 39)"},
        {"the head cut short", "UPDATE name_table SET data = substr(data, 1, 40) WHERE id = 0"},
        {"the head gone", "DELETE FROM name_table WHERE id < 1 << 39"},
        {"a head of another format", "UPDATE name_table SET data = CAST('QMNT' || char(99) AS BLOB) WHERE id = 0"},
        {"no state", "DELETE FROM name_table_state"},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        Library fresh = openLibrary(dir / "library.sqlite");
        // Marking the table out of date makes the next run build it whole, so each case starts
        // from a sound table and suffers one damage.
        outdateNameTable(fresh);
        must(fresh.index({c}));  // made again whole
        fresh.database().exec(damage.sql);
        EXPECT_EQ(searched(fresh, "*part*"), reference);
        // Opened after the damage, this connection has read nothing of the sound table and meets
        // the damage on its first search.
        Library reader = openLibrary(dir / "library.sqlite", Library::Mode::ReadOnly);
        EXPECT_EQ(searched(reader, "*part*"), reference);
        // There is no reference for this pattern; the two connections are compared with each
        // other.
        EXPECT_EQ(searched(reader, "many 3*"), searched(fresh, "many 3*"));
    }

    // A name the scan cannot match as the database does: no table is made, the tables serve.
    library.database().exec("UPDATE files SET search = CAST(x'FF' AS TEXT) WHERE search = 'x'");
    outdateNameTable(library);
    must(library.index({c}));
    // The tables still hold all the rows, so the count is the one found with a sound table.
    EXPECT_EQ(names(must(library.find("*"))).size(), 10u + 3 + 800 + 1);
    // The file's search text is now the single byte 0xFF, so "x" matches nothing.
    EXPECT_EQ(names(must(library.find("x"))), std::vector<std::string>{});
}

// A change to the schema has to be made in the steps and in the list alike; this fails when one of
// them is left behind.
TEST(CollectionDatabase, TheSchemaListMadeAtBuildIsWhatTheStepsMake) { EXPECT_TRUE(schemaListMatchesTheSteps()); }

TEST(CollectionIndex, NamesWithAnyBytesRoundTrip) {
    const fs::path dir = freshDir("library-bytes");
    std::string every;  // a C64 name of bytes a text column would mangle
    // The twelve bytes include NUL, both quotes, the wildcards of GLOB (0x2A, 0x3F) and LIKE
    // (0x25, 0x5F) and bytes that are not valid UTF-8. They are written as int because values from
    // 0x80 up do not fit a signed char.
    for (const int b : {0x00, 0x0D, 0x22, 0x27, 0x2A, 0x3F, 0x80, 0xFF, 0xC1, 0x5C, 0x25, 0x5F}) every += static_cast<char>(b);
    const std::string hostName = std::string("caf\xE9 \x01\x7F") + ".d64";  // not UTF-8
    // The length is passed because a plain literal would end at the NUL in its middle.
    writeImage(dir / "c" / hostName, std::string("\xFF\x00\x22", 3), {file(every, 10, 1)});
    Library library = openLibrary(dir / "library.sqlite");
    must(library.index({dir / "c"}));
    const auto found = must(library.find("*"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].imagePath, (fs::canonical(dir / "c") / hostName).string());
    std::string raw = every;
    // A directory name has 16 bytes, so the twelve are followed by four pads of 0xA0.
    raw.resize(16, static_cast<char>(0xA0));
    EXPECT_EQ(found[0].rawName, raw);
    // Only the first two bytes, 0x00 and 0x0D, lie below 0x20, so the caption is the name from its
    // third byte on.
    EXPECT_EQ(found[0].caption, every.substr(2)) << "bytes below 0x20 leave the caption as in a listing";
    EXPECT_EQ(found[0].diskName.substr(0, 3), std::string("\xFF\x00\x22", 3));
}

TEST(CollectionIndex, FollowsTouchedDeletedReplacedAndDamagedImages) {
    const fs::path dir = freshDir("library-incremental");
    const fs::path c = dir / "c";
    writeImage(c / "a.d64", "A", {file("ONE", 100, 1)});
    writeImage(c / "b.d64", "B", {file("TWO", 100, 2)});
    writeImage(c / "sub" / "c.d64", "C", {file("THREE", 100, 3)});
    writeFile(c / "short.d64", std::vector<std::uint8_t>(1000));
    // 822400 bytes is a D81 with its error bytes, the largest size accepted, so 900000 is too
    // large.
    writeFile(c / "huge.d81", std::vector<std::uint8_t>(900000));
    Library library = openLibrary(dir / "library.sqlite");

    IndexReport first = must(library.index({c}));
    EXPECT_EQ(first.imagesFound, 5u);
    EXPECT_EQ(first.added, 5u);
    // A set, so the order in which the two problems are reported does not matter.
    std::set<std::string> problems;
    for (const Failure& f : first.problems) problems.insert(failureText(f));
    EXPECT_EQ(problems, (std::set<std::string>{(c / "huge.d81").string() + ": larger than 822400 bytes",
                                               (c / "short.d64").string() + ": 1000 bytes, matches no D64/D71/D81 size"}))
        << "the two unreadable images, with their reasons";
    const auto recorded = must(library.images());
    ASSERT_EQ(recorded.size(), 5u);
    // Images are listed by path: a.d64, b.d64, huge.d81, short.d64, sub/c.d64. Index 2 is
    // therefore the huge one and index 3 the short one.
    EXPECT_EQ(recorded[2].kind, "");
    EXPECT_EQ(recorded[2].error, "larger than 822400 bytes");
    EXPECT_EQ(recorded[3].error, "1000 bytes, matches no D64/D71/D81 size");

    IndexReport still = must(library.index({c}));
    EXPECT_EQ(still.unchanged, 5u);
    EXPECT_EQ(still.added + still.replaced + still.dropped, 0u);
    EXPECT_TRUE(still.problems.empty()) << "an unreadable image already recorded is not read again";

    // b is replaced with new contents, a only touched, c deleted, a new one appears.
    writeImage(c / "b.d64", "B", {file("NEW TWO", 100, 20), file("MORE", 100, 21)});
    // The rewritten disk is as long as the old one, and a write soon after the first run might get
    // the same time, so the time is pushed forward to make the change visible.
    fs::last_write_time(c / "b.d64", fs::last_write_time(c / "b.d64") + std::chrono::seconds(5));
    fs::last_write_time(c / "a.d64", fs::last_write_time(c / "a.d64") + std::chrono::seconds(5));
    fs::remove(c / "sub" / "c.d64");
    writeImage(c / "d.d64", "D", {file("FOUR", 100, 4)});
    IndexReport next = must(library.index({c}));
    EXPECT_EQ(next.added, 1u);
    // The touched a.d64 counts as replaced just like b.d64, though its contents are the same.
    EXPECT_EQ(next.replaced, 2u);
    EXPECT_EQ(next.dropped, 1u);
    // The two unchanged ones are the unreadable images.
    EXPECT_EQ(next.unchanged, 2u);
    EXPECT_EQ(names(must(library.find("*"))), (std::vector<std::string>{"a.d64:ONE", "b.d64:NEW TWO", "b.d64:MORE",
                                                                   "d.d64:FOUR"}));

    // Indexing another folder leaves this one's images alone; a folder that is gone is
    // reported and nothing under it dropped.
    writeImage(dir / "other" / "e.d64", "E", {file("FIVE", 100, 5)});
    EXPECT_EQ(must(library.index({dir / "other"})).dropped, 0u);
    // The folder vanishes as a whole, as when a drive is not mounted. Its images must stay
    // recorded, unlike c.d64, which went missing from a folder that was still there.
    fs::rename(c, dir / "moved");
    IndexReport gone = must(library.index({c}));
    EXPECT_EQ(gone.foldersMissing, 1u);
    EXPECT_EQ(gone.dropped, 0u);
    // Four files from the missing folder and FIVE from the other one.
    EXPECT_EQ(must(library.find("*")).size(), 5u);
    EXPECT_EQ(must(library.folders()).size(), 2u);
}

// A few hundred images: originals, copies under other names, copies with other contents,
// identical copies and damaged ones.
void writeCollection(const fs::path& folder) {
    // The steps give 150 originals, 50 renamed (every third), 30 changed (every fifth), 22
    // identical (every seventh) and 14 damaged (every eleventh): 266 images, a number the tests
    // below rely on.
    for (int i = 0; i < 150; ++i) {
        const auto n = static_cast<std::uint64_t>(i);
        // Sizes run from 200 to 3199 bytes, since n * 37 is reduced modulo 3000 before 200 is
        // added. The variants n * 10 and n * 10 + 1 differ from file to file.
        const std::vector<DiskFile> files = {file("DEMO " + std::to_string(i), 200 + n * 37 % 3000, n * 10),
                                             file("NOTE", 50, n * 10 + 1, 0x81)};
        writeImage(folder / ("orig" + std::to_string(i / 50)) / ("d" + std::to_string(i) + ".d64"), "ORIG", files);
        if (i % 3 == 0) {
            std::vector<DiskFile> renamed = files;
            renamed[0].name = "RENAMED " + std::to_string(i);
            writeImage(folder / "renamed" / ("r" + std::to_string(i) + ".d64"), "COPY", renamed);
        }
        if (i % 5 == 0) {
            std::vector<DiskFile> changed = files;
            // One flipped bit in the last byte keeps name and size but changes the contents, so
            // this copy must not count as a duplicate of the original.
            changed[0].data.back() ^= 1;
            writeImage(folder / "changed" / ("c" + std::to_string(i) + ".d64"), "CHANGED", changed);
        }
        if (i % 7 == 0) writeImage(folder / "same" / ("s" + std::to_string(i) + ".d64"), "ORIG", files);
        if (i % 11 == 0) {
            fs::create_directories(folder / "damaged");
            // Noise of a D64's size is read as an image, so these are recorded without an error,
            // with whatever their directory seems to hold.
            writeFile(folder / "damaged" / ("x" + std::to_string(i) + ".d64"), fileBytes(cbm::testing::kD64Size, n));
        }
    }
}

// What a run of its own records of the collection, to compare others with.
std::vector<std::string> indexedAlone(const fs::path& collection, const fs::path& db) {
    Library whole = openLibrary(db);
    must(whole.index({collection}));
    return everything(whole);
}

TEST(CollectionIndex, DupesAreTheSameContentsOnSeveralImagesLargestFirst) {
    const fs::path dir = freshDir("library-dupes");
    writeImage(dir / "c" / "a.d64", "A", {file("BIG", 5000, 1), file("SMALL", 300, 2), file("ALONE", 900, 3)});
    writeImage(dir / "c" / "b.d64", "B", {file("OTHER NAME", 5000, 1), file("SMALL", 300, 2)});
    writeImage(dir / "c" / "c.d64", "C", {file("SMALL COPY", 300, 2), file("SMALL AGAIN", 300, 2)});
    // Twice on one image only is no duplicate across images.
    writeImage(dir / "c" / "d.d64", "D", {file("TWICE", 700, 4), file("TWICE", 700, 4)});
    Library library = openLibrary(dir / "library.sqlite");
    must(library.index({dir / "c"}));
    const auto groups = must(library.duplicates());
    // Two groups: the contents shared by BIG and OTHER NAME, and the 300 bytes on three images.
    // ALONE occurs once, and TWICE occurs twice but on one image.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].size, 5000u);
    EXPECT_EQ(names(groups[0].copies), (std::vector<std::string>{"a.d64:BIG", "b.d64:OTHER NAME"}));
    EXPECT_EQ(groups[1].size, 300u);
    // Once a group spans several images, each copy is listed, so c.d64 appears with both of its
    // files.
    EXPECT_EQ(names(groups[1].copies),
              (std::vector<std::string>{"a.d64:SMALL", "b.d64:SMALL", "c.d64:SMALL COPY", "c.d64:SMALL AGAIN"}));
    EXPECT_EQ(groups[1].hash, contentHash(fileBytes(300, 2)));
}

TEST(CollectionIndex, AGeneratedCollectionIndexesWithItsDuplicates) {
    const fs::path dir = freshDir("library-collection");
    writeCollection(dir / "c");
    Library library = openLibrary(dir / "library.sqlite");
    const IndexReport report = must(library.index({dir / "c"}));
    EXPECT_EQ(report.imagesFound, 150u + 50 + 30 + 22 + 14);
    // The pattern matches DEMO 40 to DEMO 49. The changed copies are 40 and 45, the identical ones
    // 42 and 49.
    EXPECT_EQ(must(library.find("demo 4?")).size(), 14u) << "ten originals, two changed and two identical copies";
    EXPECT_EQ(must(library.find("renamed *")).size(), 50u);
    // Each renamed copy duplicates its original's demo; identical copies add the note.
    const auto groups = must(library.duplicates());
    std::size_t renamedDemos = 0;
    for (const auto& g : groups) {
        // The comparison gives true or false, which is added as 1 or 0, so this counts the
        // captions that begin with RENAMED.
        for (const auto& f : g.copies) renamedDemos += f.caption.rfind("RENAMED", 0) == 0;
        EXPECT_GE(g.copies.size(), 2u);
    }
    EXPECT_EQ(renamedDemos, 50u);
    for (std::size_t i = 1; i < groups.size(); ++i) EXPECT_GE(groups[i - 1].size, groups[i].size);
}

TEST(CollectionIndex, AnInterruptedRunLeavesWholeImagesAndTheNextRunFinishes) {
    const fs::path dir = freshDir("library-interrupted");
    writeCollection(dir / "c");
    // The reference goes into a database of its own, so the interrupted one starts empty.
    const std::vector<std::string> reference = indexedAlone(dir / "c", dir / "whole.sqlite");
    Library library = openLibrary(dir / "library.sqlite");
    std::stop_source stop;
    const IndexReport cut = must(library.index({dir / "c"}, stoppedAfterABatch(stop, 3, 16)));
    EXPECT_TRUE(cut.cancelled);
    const auto partial = must(library.images());
    EXPECT_GT(partial.size(), 0u);
    // 266 is the size of the whole collection; fewer shows that the stop took effect before the
    // end.
    EXPECT_LT(partial.size(), 266u);
    // Every image recorded has all its files.
    for (const RecordedImage& image : partial) {
        if (!image.error.empty()) continue;
        // The image is scanned again straight from its file, so a batch that was cut off in the
        // middle of an image would show as a wrong count.
        EXPECT_EQ(image.files, scanImageFile(image.path).files.size()) << image.path;
    }
    EXPECT_TRUE(must(library.folders()).empty()) << "a folder counts as indexed once a run has finished it";
    const IndexReport rest = must(library.index({dir / "c"}));
    // What the stopped run wrote is kept as it is: the second run reads just the images that are
    // still missing.
    EXPECT_EQ(rest.unchanged, partial.size());
    EXPECT_EQ(everything(library), reference);
}

// A GEOS file is recorded with its GEOS type (the search shows its name as ASCII); a 42-track
// image whose map past track 35 is unknown has no free count. An index of the first schema,
// which had no GEOS types, reads its images again.
TEST(CollectionIndex, RecordsGeosTypesAndUnknownFreeCountsAndReadsOldIndexesAgain) {
    const fs::path dir = freshDir("library-geos");
    const fs::path c = dir / "c";
    fs::create_directories(c);
    cbm::testing::ImageBuilder geos(cbm::testing::kD64Size);
    geos.link(18, 0, 18, 1);
    geos.link(18, 1, 0, 0xFF);
    geos.slot(18, 1, 0, {0x83, 1, 0, "GeoDesk64_en", 19, 0, 0, 6, 1});
    writeFile(c / "geos.d64", geos.bytes());
    cbm::testing::ImageBuilder far(cbm::testing::kD64Track42Size);
    far.link(18, 0, 18, 1);
    far.link(18, 1, 0, 0xFF);
    // The file starts on track 41, beyond the 35 tracks of a plain D64, so it is read only if the
    // image is taken as a 42-track one.
    far.slot(18, 1, 0, {0x82, 41, 0, "FAR OUT", 0, 0, 0, 0, 1});
    far.chain({{41, 0}}, {0x01, 0x08, 0x60});
    writeFile(c / "far.d64", far.bytes());

    const fs::path db = dir / "library.sqlite";
    // An ASSERT in the lambda leaves the lambda and not the test. far.d64 sorts before geos.d64,
    // which fixes the indexes below.
    const auto check = [&](Library& library) {
        const std::vector<FoundFile> found = must(library.find("*"));
        ASSERT_EQ(found.size(), 2u);
        EXPECT_EQ(found[0].caption, "FAR OUT");
        EXPECT_EQ(found[0].geosType, 0);
        EXPECT_EQ(found[1].caption, "GeoDesk64_en");
        EXPECT_EQ(found[1].geosType, 6);
        const std::vector<RecordedImage> images = must(library.images());
        ASSERT_EQ(images.size(), 2u);
        EXPECT_EQ(images[0].kind, "D64 (42 tracks)");
        // No value means that the free count is unknown, which is kept apart from the 0 of
        // geos.d64, a count that is known.
        EXPECT_EQ(images[0].freeBlocks, std::nullopt);
        EXPECT_EQ(images[1].freeBlocks, 0);
    };
    const fs::path current = dir / "current.sqlite";
    {
        Library library = openLibrary(current);
        EXPECT_EQ(must(library.index({c})).added, 2u);
        check(library);
    }
    {
        // The same rows in a database of the first schema.
        Database old(db, Database::Mode::ReadWriteCreate);
        // Brings the schema up to version 1 and no further, so the rows copied in next sit in an
        // old index.
        prepareSchema(old, 1);
        // The files columns are named one by one because the first schema has no place for the
        // GEOS type. The images are copied with the sizes and times recorded before, so nothing on
        // disk looks changed to the later run.
        old.exec("ATTACH '" + current.string() + "' AS current;"
                 "INSERT INTO images SELECT * FROM current.images;"
                 "INSERT INTO files(id, image_id, slot, name, caption, search, type, blocks, load_address, size, hash)"
                 " SELECT id, image_id, slot, name, caption, search, type, blocks, load_address, size, hash"
                 " FROM current.files");
    }
    Library again = openLibrary(db);
    // Opening alone carries the old database to the current schema.
    EXPECT_EQ(again.database().userVersion(), kSchemaVersion);
    EXPECT_EQ(must(again.find("*")).size(), 2u) << "searched before the next run";
    // Both images are read again although their files did not change; otherwise the GEOS type
    // would stay unknown for files indexed before.
    EXPECT_EQ(must(again.index({c})).replaced, 2u);
    check(again);
}

TEST(CollectionDatabase, CarriesItsVersionRunsInWalAndRefusesNewerOnesAndLinks) {
    const fs::path dir = freshDir("library-schema");
    {
        Library library = openLibrary(dir / "new" / "library.sqlite");  // the folder is made too
        Statement mode = library.database().prepare("PRAGMA journal_mode");
        ASSERT_TRUE(mode.step());
        EXPECT_EQ(mode.text(0), "wal");
        EXPECT_EQ(library.database().userVersion(), kSchemaVersion);
        // Stores a version one above what this program writes, for the refusal below.
        library.database().setUserVersion(kSchemaVersion + 1);
    }
    const Result<Library> newer = Library::open(dir / "new" / "library.sqlite");
    ASSERT_FALSE(newer) << "a newer schema was opened";
    EXPECT_EQ(newer.failure().kind, FailureKind::unsupported);
    EXPECT_NE(newer.failure().detail.find("newer"), std::string::npos) << newer.failure().detail;
    // A version-0 database (an empty file) is brought up to date.
    writeFile(dir / "empty.sqlite", {});
    EXPECT_EQ(openLibrary(dir / "empty.sqlite").database().userVersion(), kSchemaVersion);

    writeFile(dir / "victim", {'k', 'e', 'e', 'p'});
    fs::create_symlink(dir / "victim", dir / "planted.sqlite");
    // The refusal has to come before a write: the file behind the link must still hold its four
    // bytes.
    EXPECT_EQ(Library::open(dir / "planted.sqlite").failure().kind, FailureKind::notRegular);
    EXPECT_EQ(cbm::testing::readFile(dir / "victim"), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
    // Nor is a link planted where the write-ahead log goes written through.
    fs::create_symlink(dir / "victim", dir / "wal.sqlite-wal");
    {
        Library library = openLibrary(dir / "wal.sqlite");
        // SQLite puts its write-ahead log beside the database under the same name plus "-wal",
        // where the link now stands. A write is needed here, or the log might not be touched at
        // all.
        library.database().exec("CREATE TABLE scratch(x); INSERT INTO scratch VALUES (1)");
    }
    EXPECT_EQ(cbm::testing::readFile(dir / "victim"), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
    const Result<Library> missing = Library::open(dir / "missing.sqlite", Library::Mode::ExistingOnly);
    ASSERT_FALSE(missing);
    EXPECT_EQ(failureText(missing.failure()),
              (dir / "missing.sqlite").string() + ": no collection index here yet (index a folder first)");
    // ExistingOnly must not leave an empty database behind when it fails.
    EXPECT_FALSE(fs::exists(dir / "missing.sqlite"));
}

TEST(CollectionDatabase, TwoIndexersOfOneDatabaseBothFinishWithEveryImageOnce) {
    const fs::path dir = freshDir("library-two-indexers");
    writeCollection(dir / "c");
    const std::vector<std::string> reference = indexedAlone(dir / "c", dir / "whole.sqlite");
    const fs::path db = dir / "library.sqlite";
    {
        // The second indexer runs whole between the first one's walk and its writing.
        Library first = openLibrary(db);
        IndexOptions options;
        bool once = false;
        options.progress = [&](const IndexProgress& p) {
            // The callback passes over the walk and acts at the first report after it. once is set
            // before the other indexer runs, so later reports do nothing.
            if (p.walking || once) return;
            once = true;
            EXPECT_EQ(must(openLibrary(db).index({dir / "c"})).added, 266u);
        };
        const Result<IndexReport> indexed = first.index({dir / "c"}, options);
        ASSERT_TRUE(indexed) << failureText(indexed.failure());
        const IndexReport& report = indexed.value();
        EXPECT_TRUE(once);
        // The first run saw no recorded images when it began, but by the time it writes, the other
        // has added all 266, so they count as replaced. Adding them again would double the rows
        // that the next line compares.
        EXPECT_EQ(report.replaced, 266u);
        EXPECT_EQ(everything(first), reference);
    }
    // The first library is closed by the end of the block above, so no connection holds the
    // database when it is removed.
    fs::remove(db);
    // Both at once, in small batches that interleave.
    std::vector<std::string> errors;
    std::mutex mutex;
    // Each thread opens a connection of its own. Failures are collected under the mutex and
    // checked after both have ended, and withoutValue() drops the report so that both arms of the
    // choice have one type.
    const auto run = [&] {
        Result<Library> library = Library::open(db);
        IndexOptions options;
        options.threads = 2;
        options.batchImages = 8;
        const Result<Done> indexed = library ? withoutValue(library->index({dir / "c"}, options)) : library.failure();
        if (indexed) return;
        std::lock_guard lock(mutex);
        errors.push_back(failureText(indexed.failure()));
    };
    {
        // A jthread joins when it is destroyed, so both runs are over at the closing brace and
        // errors can be read without the lock.
        std::jthread a(run), b(run);
    }
    EXPECT_EQ(errors, std::vector<std::string>{});
    Library library = openLibrary(db);
    EXPECT_EQ(everything(library), reference);
}

// A database made by this program, changed by hand afterwards.
fs::path changedDatabase(const fs::path& dir, const std::string& name, const std::string& sql) {
    const fs::path path = dir / name;
    { Library made = openLibrary(path); }
    // Opened as a plain Database, without the checks Library::open makes, so the SQL may leave a
    // schema the library would refuse. The library that made the file is closed by then.
    Database db(path, Database::Mode::ReadWrite);
    db.exec(sql);
    return path;
}

TEST(CollectionDatabase, ADatabaseWhoseSchemaIsNotOursIsRefusedNamingTheFile) {
    const fs::path dir = freshDir("library-crafted");
    // Each case changes one thing. The recursive view has endless rows, so a search on it would
    // not end; the refusal has to come from the schema, before a query runs. ANALYZE adds SQLite's
    // own statistics tables, which are no reason to refuse.
    const struct {
        const char* what;
        std::string sql;
        const char* message;  // "" when the database is ours
    } cases[] = {
        {"files as a recursive view",
         "DROP TABLE files; CREATE VIEW files(id, image_id, slot, name, caption, search, type, blocks, load_address, "
         "size, hash) AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
         "SELECT x, x, x, x, x, 'a', 2, 1, 1, 1, 1 FROM n",
         "its view \"files\" is none of ours"},
        {"a trigger of its own", "CREATE TRIGGER t AFTER INSERT ON images BEGIN DELETE FROM folders; END",
         "its trigger \"t\" is none of ours"},
        {"a table defined otherwise", "DROP TABLE folders; CREATE TABLE folders(path BLOB, indexed_at INTEGER)",
         "its table \"folders\" is not defined as ours is"},
        {"an index missing", "DROP INDEX files_by_image", "it lacks the index \"files_by_image\""},
        {"tables at version 0", "PRAGMA user_version = 0", "\" is none of ours"},
        {"a negative version", "PRAGMA user_version = -1", "schema version -1, which no version of this program writes"},
        {"a newer version", "PRAGMA user_version = 99", "schema version 99, newer than this program's"},
        {"statistics from ANALYZE", "ANALYZE", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = changedDatabase(dir, std::string(c.what) + ".sqlite", c.sql);
        // A read-only open must refuse as firmly as one that may write.
        for (const Library::Mode mode : {Library::Mode::Create, Library::Mode::ReadOnly}) {
            Result<Library> library = Library::open(path, mode);
            if (library) {
                EXPECT_STREQ(c.message, "") << "opened";
                EXPECT_TRUE(must(library->find("*")).empty());
                continue;
            }
            const Failure& why = library.failure();
            EXPECT_EQ(why.path, path.string());
            EXPECT_NE(why.detail.find(c.message), std::string::npos) << why.detail;
            // The check above cannot catch a wrong refusal of the ANALYZE case, since an empty
            // text is found in whatever message comes back. This one does.
            EXPECT_STRNE(c.message, "") << why.detail;
        }
    }
}

TEST(CollectionDatabase, AQueryRunningPastItsLimitIsStoppedNamingTheFile) {
    const fs::path dir = freshDir("library-query-limit");
    Database db(dir / "endless.sqlite", Database::Mode::ReadWriteCreate);
    db.setQueryLimit(std::chrono::milliseconds(100));
    // MAX needs the last row and the recursion has none, so the first step() would not return by
    // itself.
    Statement endless = db.prepare("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT MAX(x) FROM n");
    try {
        endless.step();
        ADD_FAILURE() << "ran to an end";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(std::string(e.what()), (dir / "endless.sqlite").string() +
                                             ": stopped a query that ran longer than 100 ms (a damaged database, or "
                                             "none of ours?)");
    }
    // The connection goes on working.
    Statement one = db.prepare("SELECT 1");
    // Stopping one query must not leave the connection interrupted or its time used up for the
    // next.
    ASSERT_TRUE(one.step());
    EXPECT_EQ(one.integer(0), 1);
}

TEST(CollectionDatabase, OnlyARegularFileOrNoneIsADatabase) {
    const fs::path dir = freshDir("library-not-regular");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directories(dir / "folder");
    std::vector<fs::path> paths = {dir / "fifo", dir / "folder"};
    // Making a device node takes privileges an ordinary user lacks, so this case joins in only
    // where the call succeeds. Major 1, minor 3 is the null device on Linux.
    if (::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) paths.push_back(dir / "null");
    for (const fs::path& path : paths) {
        for (const Library::Mode mode : {Library::Mode::Create, Library::Mode::ExistingOnly, Library::Mode::ReadOnly}) {
            const Result<Library> library = Library::open(path, mode);
            ASSERT_FALSE(library) << path << " opened";
            EXPECT_EQ(library.failure().kind, FailureKind::notRegular);
            EXPECT_EQ(failureText(library.failure()), path.string() + ": not a regular file; a database must be one");
        }
        // SQLite's side files would appear next to the path if it had been opened as a database,
        // so their absence shows that the refusal came first.
        for (const char* beside : {"-journal", "-wal", "-shm"}) EXPECT_FALSE(fs::exists(path.string() + beside));
    }
    // An empty path has a failure kind of its own, apart from that of a path naming the wrong sort
    // of file.
    EXPECT_EQ(Library::open(fs::path()).failure().kind, FailureKind::noUserFolder);
}

}  // namespace
}  // namespace quillmar::library
