// quillmar-tool on G64 and G71 images the tests make from the sample disks: every disk
// command gives what it gives for the sector image, as a file, inside a zip and gzipped.
#include <gtest/gtest.h>

#include "archive/archive_builder.h"
#include "cbm/gcr_builder.h"
#include "tool/tool_runner.h"

namespace quillmar::tool {
namespace {

using namespace tool::testing;
using Bytes = std::vector<std::uint8_t>;

// The files of a folder by name.
std::map<std::string, Bytes> folderFiles(const fs::path& dir) {
    std::map<std::string, Bytes> files;
    // Files are keyed by bare name, without the folder, so what two runs wrote compares equal
    // wherever the folder stood.
    for (const auto& e : fs::directory_iterator(dir)) files[e.path().filename().string()] = readFile(e.path());
    return files;
}

// What a command leaves: its status and output, and the files it writes to OUT.
struct Outcome {
    int status;
    std::string out, err;
    std::map<std::string, Bytes> written;
};

// The arguments come by value, so filling in the placeholders leaves the caller's command list as
// it was for the next image. OUT is emptied first; otherwise files of the run before would count
// as written by this one.
Outcome runOn(std::vector<std::string> args, const std::string& image, const fs::path& dir) {
    const fs::path outFolder = dir / "out";
    fs::remove_all(outFolder);
    // With --all or --each the command takes OUT as a folder of many files; without them OUT
    // becomes one file, sheet.png, inside that folder.
    const bool folder = std::count(args.begin(), args.end(), "--all") + std::count(args.begin(), args.end(), "--each") > 0;
    for (std::string& a : args) {
        if (a == "IMAGE") a = image;
        if (a == "OUT") a = (folder ? outFolder : outFolder / "sheet.png").string();
    }
    // Only the single-file case gets its parent folder made here. A command that takes a folder is
    // left to create it itself, which is why the return below checks that the folder exists.
    if (!folder) fs::create_directories(outFolder);
    Result r = tool(args, dir);
    // The image's own name is in what the tool says of it.
    for (std::string* text : {&r.out, &r.err})
        for (std::size_t at; (at = text->find(image)) != std::string::npos;) text->replace(at, image.size(), "IMAGE");
    return {r.status, r.out, r.err, fs::exists(outFolder) ? folderFiles(outFolder) : std::map<std::string, Bytes>{}};
}

// ASSERT_EQ in a helper returns from the helper only, so after a failed twin the caller still goes
// on to its next command.
void expectSameOutcome(const Outcome& ours, const Outcome& twin) {
    // The twin has to succeed first; otherwise two runs that fail alike would pass as equal.
    ASSERT_EQ(twin.status, 0) << twin.err;
    EXPECT_EQ(ours.status, twin.status);
    EXPECT_EQ(ours.out, twin.out);
    EXPECT_EQ(ours.err, twin.err);
    EXPECT_EQ(ours.written, twin.written);
}

// The turn comes to 34571 bits, which is 4321 whole bytes and 3 bits, so the shift is not a whole
// number of bytes.
GcrLayout turnedBackwards() {
    GcrLayout layout;
    layout.syncBytes = 3;
    layout.order = reversedOrder;
    layout.turnBits = 8 * 4321 + 3;
    return layout;
}

TEST(ToolGcr, EveryDiskCommandGivesWhatItGivesForTheSectorImage) {
    const fs::path demos = fs::path(QUILLMAR_BUILD_DATA_DIR) / "Demos";
    if (!fs::exists(demos / "pictures.d64")) GTEST_SKIP() << "no sample disks built";
    const fs::path dir = freshDir("tool-gcr");
    // Each command needs at least two words, because the trace below prints command[1].
    const std::vector<std::vector<std::string>> commands = {
        {"dir", "IMAGE"},         {"dir", "--tsv", "IMAGE"},          {"dir", "--small", "IMAGE"},
        {"bam", "IMAGE"},         {"identify", "IMAGE"},              {"extract", "IMAGE", "--enum", "1"},
        {"thumbs", "IMAGE", "-o", "OUT"}, {"extract", "--all", "IMAGE", "-o", "OUT"},
    };
    for (const char* name : {"pictures.d64", "geos.d64", "sampler.d64", "double.d71"}) {
        SCOPED_TRACE(name);
        const Bytes sectors = readFile(demos / name);
        const Bytes gcr = makeGcrImage(sectors, turnedBackwards());
        const std::string stem = fs::path(name).stem().string();
        // The extension picks the name only: double.d71 becomes double.g71, and the three D64
        // images become .g64 files.
        const std::string extension = fs::path(name).extension() == ".d71" ? ".g71" : ".g64";
        writeFile(dir / (stem + extension), gcr);
        // A text file stands ahead of the image in the zip, so the image is not simply the first
        // entry.
        writeFile(dir / (stem + ".zip"), archive::testing::makeZip({{"README.TXT", {'x'}}, {"DISK" + extension, gcr}}));
        writeFile(dir / (stem + extension + ".gz"), archive::testing::makeGzip(gcr));
        const std::string twin = (demos / name).string();
        for (const std::string& image :
             {(dir / (stem + extension)).string(), (dir / (stem + ".zip")).string(), (dir / (stem + extension + ".gz")).string()}) {
            SCOPED_TRACE(image);
            for (const auto& command : commands) {
                SCOPED_TRACE(command.front() + " " + command[1]);
                // C++ leaves open which of the two runs goes first. Both use the same OUT folder,
                // yet neither order matters, since each run clears it and reads its files into
                // memory before returning.
                expectSameOutcome(runOn(command, image, dir), runOn(command, twin, dir));
            }
        }
    }
}

// A sector a G64 cannot decode: the directory stops before it, the map marks it, extract says so.
// A damaged table: the image is refused with its reason, inside a zip too.
TEST(ToolGcr, UnreadableSectorsAndDamagedTables) {
    const fs::path dir = freshDir("tool-gcr-damage");
    const Bytes d64 = readFile(sampleImage(dir));
    // Damages exactly one sector, given by track and sector, in a fresh GCR copy of the sample
    // disk, and returns the path for use as an argument.
    const auto withDamage = [&](const char* file, int t, int s, SectorDamage damage) {
        GcrLayout layout;
        layout.damage = {{{t, s}, damage}};
        writeFile(dir / file, makeGcrImage(d64, layout));
        return (dir / file).string();
    };
    const std::string file = withDamage("file.g64", 1, 2, SectorDamage::noDataSync);
    Result r = tool({"dir", file}, dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Damage in a file's data sector must not change the listing, so the output equals that for
    // the undamaged sector image.
    EXPECT_EQ(r.out, tool({"dir", (dir / "tool.d64").string()}, dir).out);
    r = tool({"extract", file, "--enum", "4"}, dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "") << "the file's one block is unreadable";
    EXPECT_EQ(r.err, "quillmar-tool: extract: " + file + ": 4-HELLO.prg: the file's chain is cut: it links to track 1 "
                     "sector 2, which cannot be read, after 0 bytes; the file ends there\n");
    r = tool({"bam", file}, dir);
    EXPECT_EQ(r.status, 0);
    // Sectors count from 0, so the third mark in the row is sector 2, the damaged one.
    EXPECT_NE(r.out.find("\nT01 O  O  ?  O  O"), std::string::npos) << r.out;

    // Track 18 sector 1 is the first directory sector, so the chain breaks before any entry is
    // read and the message counts 0 sectors.
    const std::string directory = withDamage("directory.g64", 18, 1, SectorDamage::dataChecksum);
    r = tool({"dir", directory}, dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "quillmar-tool: dir: " + directory +
                         ": the directory chain is cut: it links to track 18 sector 1, which cannot be read, after 0 "
                         "directory sectors; the listing ends there\n");
    EXPECT_EQ(r.out, "0 \"TOOL            \" T1 2A\n20 BLOCKS FREE.\n");
    r = tool({"bam", directory}, dir);
    EXPECT_NE(r.out.find("\nT18 X  ?  X"), std::string::npos) << r.out;

    Bytes damaged = makeGcrImage(d64);
    // In a G64 the version byte follows the eight-byte signature, at offset 8.
    damaged[8] = 1;
    const std::string versioned = (dir / "version.g64").string();
    writeFile(versioned, damaged);
    const std::string zip = (dir / "version.zip").string();
    writeFile(zip, archive::testing::makeZip({{"V.G64", damaged}}));
    // The message names the image and not just the argument: for the zip that is the archive's
    // path, then // and the entry's name.
    for (const auto& [path, where] : {std::pair{versioned, versioned}, std::pair{zip, zip + "//V.G64"}}) {
        for (const char* command : {"dir", "bam", "identify"}) {
            r = tool({command, path}, dir);
            EXPECT_EQ(r.status, 1) << command;
            EXPECT_EQ(r.err, "quillmar-tool: " + where + ": G64: version 1, only version 0 is read\n") << command;
        }
    }
}

}  // namespace
}  // namespace quillmar::tool
