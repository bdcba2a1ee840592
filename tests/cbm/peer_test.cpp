// Images written by independent tools: the listing must show what the writer put there
// and every extracted file must equal the bytes handed to the writer. VICE's c1541 also
// reads the G64s of the tests' own writer.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "cbm/gcr_builder.h"
#include "cbm/image_builder.h"
#include "cbm/peer_tools.h"
#include "core/cbm/directory_columns.h"
#include "core/cbm/extract.h"

namespace quillmar::cbm {
namespace {

using namespace testing;
using Bytes = std::vector<std::uint8_t>;

struct PeerFile {
    std::string rawName;  // PETSCII bytes
    Bytes data;
    const char* type = "PRG";
    bool locked = false;
};

std::string hexName(const std::string& raw) {
    std::string out;
    char buf[4];
    for (unsigned char c : raw) {
        std::snprintf(buf, sizeof buf, "#%02x", c);
        out += buf;
    }
    return out;
}

// Writes the files with cc1541 into a new image and checks listing and contents.
void checkCc1541Image(const std::string& imageName, const std::vector<std::string>& extra,
                      const std::vector<PeerFile>& files, DiskKind kind) {
    const auto dir = freshDir("cc1541-" + imageName);
    std::vector<std::string> argv = {"cc1541", "-q", "-n", "peer disk", "-i", "qm 2a"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto local = dir / ("f" + std::to_string(i));
        writeFile(local, files[i].data);
        argv.insert(argv.end(), {"-f", hexName(files[i].rawName), "-T", files[i].type});
        if (files[i].locked) argv.push_back("-P");
        argv.insert(argv.end(), {"-w", local.string()});
    }
    argv.push_back((dir / imageName).string());
    ASSERT_EQ(run(argv), 0) << "cc1541 failed";

    DiskImage image;
    const Result<Done> loaded = loadKnownImage((dir / imageName).string(), image);
    ASSERT_TRUE(loaded) << failureText(loaded.failure());
    EXPECT_EQ(image.kind(), kind);
    const DirectoryListing listing = listDirectory(image);
    EXPECT_EQ(listing.diskName, std::string("PEER DISK") + std::string(7, '\xA0'));
    EXPECT_EQ(listing.diskId, "QM 2A");
    ASSERT_EQ(listing.entries.size(), files.size());
    int usedBlocks = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const DirectoryEntry& row = listing.entries[i];
        const PeerFile& f = files[i];
        EXPECT_EQ(row.name, f.rawName) << i;
        EXPECT_EQ(columnText(row, Column::Type), std::string(f.locked ? ">" : "") + f.type) << i;
        const int blocks = static_cast<int>((f.data.size() + 253) / 254);
        EXPECT_EQ(row.blocks, blocks) << i;
        usedBlocks += blocks;
        EXPECT_EQ(row.slot, static_cast<int>(i) + 1);
        EXPECT_EQ(extractFile(image, *listing.findBySlot(row.slot)), f.data) << "file " << i;
    }
    // cc1541 leaves the 1571's second-side counts in track 18 at zero, and the 40-track
    // map beyond track 35 is not counted, so the count is checked on 1541 and 1581 images.
    if (kind == DiskKind::D64 || kind == DiskKind::D81) {
        EXPECT_EQ(listing.blockMap.freeSectors, (kind == DiskKind::D81 ? 3160 : 664) - usedBlocks);
    }
}

class Cc1541 : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveProgram("cc1541")) GTEST_SKIP() << "cc1541 is not installed";
    }
};

std::vector<PeerFile> assortedFiles() {
    return {
        {"HELLO", pattern(2, 1)},
        {"EXACT BLOCK", pattern(254, 2), "SEQ"},
        {"ONE MORE", pattern(255, 3), "USR", true},
        {std::string("\xC1\x5C\x23 -+=!", 8), pattern(3000, 4)},
        {"LOCKED PRG", pattern(508, 5), "PRG", true},
        {"0123456789ABCDEF", pattern(20000, 6)},
        {"DELETED", pattern(10, 7), "DEL"},
    };
}

TEST_F(Cc1541, Plain35TrackImage) { checkCc1541Image("plain.d64", {}, assortedFiles(), DiskKind::D64); }

TEST_F(Cc1541, FortyTrackImage) {
    std::vector<PeerFile> files = assortedFiles();
    // More than the 664 blocks of tracks 1-35, each file below the 400-block extraction stop.
    for (int i = 0; i < 3; ++i) files.push_back({"TRACK 36 UP " + std::to_string(i), pattern(200 * 254, 8 + i)});
    checkCc1541Image("forty.d64", {"-4"}, files, DiskKind::D64Track40);
}

TEST_F(Cc1541, D71AndD81Images) {
    std::vector<PeerFile> files = assortedFiles();
    files.push_back({"BIG", pattern(100000, 9)});
    checkCc1541Image("double.d71", {}, files, DiskKind::D71);
    checkCc1541Image("large.d81", {}, files, DiskKind::D81);
}

TEST_F(Cc1541, FullDirectoryOf144Files) {
    std::vector<PeerFile> files;
    for (int i = 0; i < 144; ++i) files.push_back({"FILE " + std::to_string(i), pattern(1 + i * 7 % 500, i)});
    checkCc1541Image("full.d64", {}, files, DiskKind::D64);
}

// A GEOS convert file: the entry block with the signature, the info block, then for a
// record file the record table and the records (the last one not padded).
struct Convert {
    Bytes bytes;
    std::vector<Bytes> records;
};

Convert makeConvertFile(bool vlir, const std::string& cls) {
    Convert c;
    Bytes entry(30, 0);
    entry[0] = 0x83;
    const std::string name = vlir ? "PICTURE" : "SEQ GEOS";
    std::fill(entry.begin() + 3, entry.begin() + 19, 0xA0);
    std::copy(name.begin(), name.end(), entry.begin() + 3);
    entry[21] = vlir ? 1 : 0;
    entry[22] = 7;
    const std::uint8_t date[] = {90, 1, 1, 12, 0};
    std::copy(std::begin(date), std::end(date), entry.begin() + 23);
    Bytes info(254, 0);
    info[0] = 3, info[1] = 21, info[2] = 0xBF;
    for (int i = 0; i < 63; ++i) info[3 + i] = static_cast<std::uint8_t>(i * 37 + 11);
    info[66] = 0x83, info[67] = 7, info[68] = vlir ? 1 : 0;
    std::copy(cls.begin(), cls.end(), info.begin() + 75);

    Bytes data;
    int blocks = 1;
    if (vlir) {
        c.records = {pattern(600, 1), {}, pattern(254, 2), pattern(77, 3)};
        Bytes table(254, 0);
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            const Bytes& r = c.records[i];
            if (r.empty()) {
                table[2 * i + 1] = 0xFF;
                continue;
            }
            const std::size_t n = (r.size() + 253) / 254;
            table[2 * i] = static_cast<std::uint8_t>(n);
            table[2 * i + 1] = static_cast<std::uint8_t>(r.size() - (n - 1) * 254 + 1);
            blocks += static_cast<int>(n);
            data.insert(data.end(), r.begin(), r.end());
            if (i + 1 < c.records.size()) data.resize(data.size() + n * 254 - r.size(), 0);
        }
        data.insert(data.begin(), table.begin(), table.end());
        blocks += 1;
    } else {
        c.records = {pattern(700, 4)};
        data = c.records[0];
        blocks += static_cast<int>((data.size() + 253) / 254);
    }
    entry[28] = static_cast<std::uint8_t>(blocks);
    c.bytes = entry;
    const std::string sig = vlir ? "PRG formatted GEOS file V1.0" : "SEQ formatted GEOS file V1.0";
    c.bytes.insert(c.bytes.end(), sig.begin(), sig.end());
    c.bytes.resize(254, 0);
    c.bytes.insert(c.bytes.end(), info.begin(), info.end());
    c.bytes.insert(c.bytes.end(), data.begin(), data.end());
    return c;
}

// Our transfer layout differs from a convert file in four known ways; undo them so the
// rest can be compared byte for byte: the entry keeps the image's track/sector links,
// the signature reads "PRG ... v1.0", the table counts the data bytes of a record's last
// block (a convert file: that count + 1), and the output ends with a zero block after the
// last whole block.
Bytes asConvertFile(Bytes ours, const Bytes& reference, bool vlir) {
    for (int i : {1, 2, 19, 20}) ours[static_cast<std::size_t>(i)] = 0;
    std::copy(reference.begin() + 30, reference.begin() + 58, ours.begin() + 30);
    if (vlir) {
        for (std::size_t i = 0; i < 127; ++i) {
            if (ours[508 + 2 * i] != 0) ++ours[508 + 2 * i + 1];
        }
    }
    ours.resize(std::min(ours.size(), reference.size()));
    return ours;
}

class Cbmconvert : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveProgram("cbmconvert") || !haveProgram("cc1541")) GTEST_SKIP() << "cbmconvert or cc1541 missing";
    }
};

TEST_F(Cbmconvert, GeosFilesBecomeRealGeosFilesAndExtractAsTheirConvertFile) {
    // On the 1581 cbmconvert puts the file beside the directory track, above track 40.
    const struct { bool vlir; const char* image; const char* writeOption; } cases[] = {
        {true, "geos.d64", "-D4"}, {false, "geos.d64", "-D4"}, {true, "geos.d81", "-D8"}};
    for (const auto& c : cases) {
        const bool vlir = c.vlir;
        const Convert cvt = makeConvertFile(vlir, vlir ? "Paint Image V1.1" : "Text  Scrap V1.1");
        const auto dir = freshDir(std::string(vlir ? "cvt-vlir-" : "cvt-seq-") + c.image);
        writeFile(dir / "in.cvt", cvt.bytes);
        const auto image = (dir / c.image).string();
        ASSERT_EQ(run({"cc1541", "-q", "-n", "geos", image}), 0);
        ASSERT_EQ(run({"cbmconvert", "-v0", c.writeOption, image, "-n", (dir / "in.cvt").string()}), 0);

        DiskImage im;
        const Result<Done> loaded = loadKnownImage(image, im);
        ASSERT_TRUE(loaded) << failureText(loaded.failure());
        const DirectoryListing listing = listDirectory(im);
        ASSERT_EQ(listing.entries.size(), 1u);
        const DirectoryEntry& row = listing.entries[0];
        EXPECT_EQ(columnText(row, Column::Type), "USR");
        EXPECT_EQ(columnText(row, Column::GeosType), "DOC");
        EXPECT_EQ(columnText(row, Column::Structure), vlir ? "VLIR" : "SEQ");
        if (im.family() == DiskFamily::cbm1581) {
            EXPECT_GT(row.track, 40);
        }
        EXPECT_EQ(columnText(row, Column::FileClass).substr(0, 16), vlir ? "PAINT IMAGE V1.1" : "TEXT  SCRAP V1.1");
        EXPECT_EQ(row.iconIndex, 1);
        EXPECT_EQ(listing.largeIcons[1], geosLargeIcon(cvt.bytes.data() + 254 + 3));

        const Bytes ours = extractFile(im, row);
        ASSERT_GE(ours.size(), cvt.bytes.size());
        EXPECT_EQ(std::string(ours.begin() + 30, ours.begin() + 58), kGeosTransferSignature);
        if (vlir) {
            EXPECT_EQ(ours.size() % 254, 0u);
            EXPECT_EQ(std::string(ours.begin() + 329, ours.begin() + 332), "Pai");
        }
        // cbmconvert's own extraction of the same file gives back the convert file (it
        // writes the "PRG formatted" signature for sequential files too).
        const auto outDir = dir / "out";
        std::filesystem::create_directories(outDir);
        ASSERT_EQ(run({"sh", "-c", "cd " + shellQuote(outDir.string()) + " && cbmconvert -v0 -N -d ../" + c.image}), 0);
        ASSERT_FALSE(std::filesystem::is_empty(outDir));
        const Bytes theirs = readFile(std::filesystem::directory_iterator(outDir)->path());
        ASSERT_EQ(theirs.size(), cvt.bytes.size());
        EXPECT_TRUE(std::equal(theirs.begin() + 58, theirs.end(), cvt.bytes.begin() + 58));

        Bytes reference = theirs;
        if (vlir) std::copy_n("Pai", 3, reference.begin() + 329);
        EXPECT_EQ(asConvertFile(ours, theirs, vlir), reference);
    }
}

}  // namespace
}  // namespace quillmar::cbm

namespace quillmar::cbm {
namespace {

using namespace testing;

// VICE's c1541, named by QUILLMAR_C1541 or found on PATH.
std::string c1541Program() {
    if (const char* named = std::getenv("QUILLMAR_C1541"); named && *named) return named;
    return haveProgram("c1541") ? "c1541" : "";
}

class C1541 : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = c1541Program();
        if (program_.empty()) GTEST_SKIP() << "VICE's c1541 is not found (set QUILLMAR_C1541 or put it on PATH)";
    }
    std::string program_;
};

std::vector<PeerFile> lowerCaseFiles() {
    // c1541 takes the names in ASCII and writes them as PETSCII capitals.
    return {{"hello", pattern(2, 1)}, {"one block", pattern(254, 2)}, {"zones", pattern(60000, 3)},
            {"more", pattern(3000, 4)}};
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return text;
}

TEST_F(C1541, ItsG64AndG71ListAndExtractAsWritten) {
    const struct { const char* type; DiskKind kind; int blocks; } cases[] = {
        {"g64", DiskKind::G64, 664}, {"g71", DiskKind::G71, 1328}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const auto dir = freshDir(std::string("c1541-") + c.type);
        const std::string image = (dir / (std::string("peer.") + c.type)).string();
        std::vector<std::string> argv = {program_, "-format", "peer disk,qm", c.type, image};
        const std::vector<PeerFile> files = lowerCaseFiles();
        for (std::size_t i = 0; i < files.size(); ++i) {
            const auto local = dir / ("f" + std::to_string(i));
            writeFile(local, files[i].data);
            argv.insert(argv.end(), {"-write", local.string(), files[i].rawName});
        }
        ASSERT_EQ(run(argv), 0) << "c1541 failed";

        DiskImage im;
        const Result<Done> loaded = loadKnownImage(image, im);
        ASSERT_TRUE(loaded) << failureText(loaded.failure());
        EXPECT_EQ(im.kind(), c.kind);
        const DirectoryListing listing = listDirectory(im);
        EXPECT_EQ(listing.diskName, std::string("PEER DISK") + std::string(7, '\xA0'));
        EXPECT_EQ(listing.diskId.substr(0, 2), "QM");
        ASSERT_EQ(listing.entries.size(), files.size());
        int used = 0;
        for (std::size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(listing.entries[i].name, upper(files[i].rawName));
            EXPECT_EQ(extractFile(im, listing.entries[i]), files[i].data) << files[i].rawName;
            used += listing.entries[i].blocks;
        }
        EXPECT_EQ(listing.blockMap.freeSectors, c.blocks - used);
    }
}

// The other way round: c1541 reads what our tests' writer makes, in a layout far from the
// one it writes itself, so the fixtures are disks a real reader takes.
TEST_F(C1541, ReadsTheG64sOfOurWriter) {
    ImageBuilder b(kD64Size);
    std::uint8_t* h = b.sector(18, 0);
    h[0] = 18, h[1] = 1, h[2] = 0x41;
    std::memset(h + 144, 0xA0, 27);
    std::memcpy(h + 144, "OURS", 4);
    std::memcpy(h + 162, "OW\xA0" "2A", 5);
    b.link(18, 1, 0, 255);
    const Bytes data = pattern(254 * 30 + 7, 9);
    std::vector<std::pair<int, int>> chain;
    for (int i = 0; i < 31; ++i) chain.emplace_back(i < 17 ? 1 + i : 2 + i, i % 17);  // over the zones, not track 18
    b.chain(chain, data);
    b.slot(18, 1, 0, {0x82, 1, 0, "OUR FILE", 0, 0, 0, 0, 31});
    GcrLayout layout;
    layout.syncBytes = 3;
    layout.headerGap = 4;
    layout.tailGap = 2;
    layout.order = reversedOrder;
    layout.turnBits = 8 * 2000 + 5;

    const auto dir = freshDir("c1541-ours");
    const auto image = dir / "ours.g64";
    writeFile(image, makeGcrImage(b.bytes(), layout));
    const auto listed = dir / "listed";
    ASSERT_EQ(run({program_, image.string(), "-list"}, ">" + shellQuote(listed.string()) + " 2>&1"), 0);
    const std::vector<std::uint8_t> text = readFile(listed);
    const std::string listing(text.begin(), text.end());
    EXPECT_NE(listing.find("\"ours            \" ow 2a"), std::string::npos) << listing;
    EXPECT_NE(listing.find("31   \"our file\"         prg"), std::string::npos) << listing;
    // Its file reading fails in the builds at hand; its sector dumps show the same bytes.
    for (const auto& [t, s] : std::vector<std::pair<int, int>>{{1, 0}, {17, 16}, {24, 5}, {30, 11}, {32, 13}}) {
        const auto dumped = dir / "block";
        ASSERT_EQ(run({program_, image.string(), "-block", std::to_string(t), std::to_string(s)},
                      ">" + shellQuote(dumped.string()) + " 2>&1"),
                  0);
        const std::vector<std::uint8_t> dump = readFile(dumped);
        std::istringstream lines(std::string(dump.begin(), dump.end()));
        Bytes bytes;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("> ", 0) != 0) continue;
            std::istringstream row(line.substr(6, 48));
            for (unsigned value = 0; row >> std::hex >> value;) bytes.push_back(static_cast<std::uint8_t>(value));
        }
        const std::uint8_t* ours = b.sector(t, s);
        EXPECT_EQ(bytes, Bytes(ours, ours + 256)) << t << "/" << s;
    }
}

}  // namespace
}  // namespace quillmar::cbm
