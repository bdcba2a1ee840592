// quillmar-tool dir | bam | extract as a user runs them: output formats and exit statuses.
#include <gtest/gtest.h>

#include "tool/tool_runner.h"

namespace quillmar::tool {
namespace {

using namespace cbm::testing;
using namespace tool::testing;
namespace fs = std::filesystem;

// The two formats show the same bytes differently. The plain listing draws the name in C64
// characters and marks a locked file with "<" after its type. The tab-separated one escapes the
// name, so byte $C1 prints as \xC1 and a backslash is doubled, and puts ">" before the type.
TEST(ToolDir, ListsLikeAC64AndAsTabSeparatedRows) {
    const fs::path dir = freshDir("tool-dir");
    const std::string image = sampleImage(dir).string();
    const Result r = tool({"dir", image}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    // Block counts come from the directory entry and are not measured: the last HELLO is listed
    // with 12 blocks, although extracting it yields the single byte "Z".
    EXPECT_EQ(r.out,
              "0 \"TOOL            \" T1 2A\n"
              "1    \"HELLO\"            PRG\n"
              "1    \"../♠£B\"           SEQ<\n"
              "12   \"HELLO\"            PRG\n"
              "20 BLOCKS FREE.\n");
    const Result t = tool({"dir", "--tsv", image}, dir);
    EXPECT_EQ(t.status, 0);
    // ENUM is the directory slot, not a running row number, so it jumps from 1 to 3 where slot 2
    // holds no listed file. These are the numbers that extract --enum takes.
    EXPECT_EQ(t.out,
              "C64-FILENAME\tTYPE\tT\tS\tBL.\tGFT\tTI\tSI\tS/V\tD-CLASS\tA-CLASS\tENUM\n"
              "HELLO\tPRG\t1\t0\t1\tC64\t0\t0\tSEQ\tNONE\tNONE\t1\n"
              "../\\xC1\\\\B\t>SEQ\t1\t1\t1\tC64\t0\t0\tSEQ\tNONE\tNONE\t3\n"
              "HELLO\tPRG\t1\t2\t12\tC64\t0\t0\tSEQ\tNONE\tNONE\t4\n");
}

// A GEOS file carries an ASCII name and class: dir prints the C64's view of those bytes,
// --ascii-geos the text GEOS shows; other rows stay as they are.
TEST(ToolDir, AsciiGeosPrintsGeosNamesAndClassesAsText) {
    const fs::path dir = freshDir("tool-dir-geos");
    ImageBuilder b(kD64Size);
    std::uint8_t* h = b.sector(18, 0);
    // Track 18 sector 0 starts with the link to the first directory sector, 18/1. Its free-sector
    // map stays all zero, which is why the listings below end in 0 BLOCKS FREE.
    h[0] = 18, h[1] = 1;
    // The $A0 padding has to be written first, because the disk name is then copied over its first
    // four bytes.
    std::memset(h + 144, 0xA0, 27);
    std::memcpy(h + 144, "GEOS", 4);
    b.link(18, 1, 0, 255);
    // $83 is a closed USR file starting at 1/0. The values after the name are its info block at
    // 19/0, structure 1 (VLIR), GEOS type 6 (application) and 2 blocks, the same values the
    // tab-separated row shows.
    b.slot(18, 1, 0, {0x83, 1, 0, "GeoDesk64_en", 19, 0, 1, 6, 2});
    // $C2 is a closed PRG ($82) with the lock bit $40 set. Its GEOS fields are zero, so it lists
    // as a plain C64 file with class NONE, and --ascii-geos must leave its row unchanged.
    b.slot(18, 1, 1, {0xC2, 1, 1, "PLAIN", 0, 0, 0, 0, 1});
    // The class text fills 16 bytes from offset 77 of the info block, and the bytes after it stay
    // zero. Those zeros are what the byte-exact row prints as \x00, while --ascii-geos ends the
    // text there and leaves A-CLASS empty.
    std::memcpy(b.sector(19, 0) + 77, "deskTop AM  V2.0", 16);
    const fs::path image = dir / "geos.d64";
    writeFile(image, b.bytes());

    Result r = tool({"dir", image.string()}, dir);
    EXPECT_EQ(r.out.substr(r.out.find('\n') + 1),
              "2    \"G─┌D─♥╯64←─╱\"     USR\n"
              "1    \"PLAIN\"            PRG<\n"
              "0 BLOCKS FREE.\n");
    r = tool({"dir", "--ascii-geos", image.string()}, dir);
    EXPECT_EQ(r.out.substr(r.out.find('\n') + 1),
              "2    \"GeoDesk64_en\"     USR\n"
              "1    \"PLAIN\"            PRG<\n"
              "0 BLOCKS FREE.\n");
    r = tool({"dir", "--tsv", "--ascii-geos", image.string()}, dir);
    EXPECT_EQ(r.out.substr(r.out.find('\n') + 1),
              "GeoDesk64_en\tUSR\t1\t0\t2\tAPP\t19\t0\tVLIR\tDESKTOP AM  V2.0\t\t1\n"
              "PLAIN\t>PRG\t1\t1\t1\tC64\t0\t0\tSEQ\tNONE\tNONE\t2\n");
    r = tool({"dir", "--tsv", image.string()}, dir);
    EXPECT_NE(r.out.find("\tDESKTOP AM  V2.0\\x00\t\\x00\\x00"), std::string::npos) << "byte-exact without it";
}

TEST(ToolDirAndBam, FortyTwoTracksWithAnUnknownMap) {
    const fs::path dir = freshDir("tool-42");
    ImageBuilder b(kD64Track42Size);
    std::uint8_t* h = b.sector(18, 0);
    h[0] = 18, h[1] = 1;
    // Track 1's map entry is a free count of 21 followed by one bit per sector: 8 + 8 + 5 set bits
    // make the same 21. The entries of tracks 2 to 35 stay zero, meaning no free sector.
    h[4] = 21, h[5] = 0xFF, h[6] = 0xFF, h[7] = 0x1F;
    std::memset(h + 144, 0xA0, 27);
    b.link(18, 1, 0, 255);
    b.slot(18, 1, 0, {0x82, 41, 0, "FAR OUT", 0, 0, 0, 0, 1});
    b.chain({{41, 0}}, {0x01, 0x08, 0x60});
    const fs::path image = dir / "d42.d64";
    writeFile(image, b.bytes());
    Result r = tool({"dir", image.string()}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    // Track 1 alone has 21 free sectors on record, but the total is still "?", because the map
    // does not tell the state of the tracks past 35.
    EXPECT_NE(r.out.find("\n1    \"FAR OUT\"          PRG\n? BLOCKS FREE.\n"), std::string::npos) << r.out;
    r = tool({"bam", image.string()}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nT01 O  O  O  O  O  O  O  O  O  O  O  O  O  O  O  O  O  O  O  O  O\n"), std::string::npos);
    // Track 42 has 17 sectors, so 17 columns show "?" and the last four, which exist only on
    // longer tracks, show "-".
    EXPECT_NE(r.out.find("\nT42 ?  ?  ?  ?  ?  ?  ?  ?  ?  ?  ?  ?  ?  ?  ?  ?  ?  -  -  -  -\nFREE ?\n"),
              std::string::npos) << r.out;
    // Reading does not depend on the map: the file on track 41 is found through its directory
    // entry and chain.
    r = tool({"extract", image.string(), "FAR OUT"}, dir);
    EXPECT_EQ(r.out, "\x01\x08\x60");
}

TEST(ToolBam, GridAndFreeCount) {
    const fs::path dir = freshDir("tool-bam");
    const Result r = tool({"bam", sampleImage(dir).string()}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "    00 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20");
    // The grid prints the map as stored and does not work it out from the files: sectors 0 to 2 of
    // this track start the three listed files, yet show "O". The 20 "O" here are the 20 of the
    // FREE line.
    EXPECT_NE(r.out.find("\nT01 O  O  O  O  O  O  O  O  O  O  O  O  O  O  O  O  O  O  O  O  X\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nT35 X  X  X  X  X  X  X  X  X  X  X  X  X  X  X  X  X  -  -  -  -\nFREE 20\n"),
              std::string::npos);
}

TEST(ToolExtract, ByNameBySlotAndAllIntoSafeNames) {
    const fs::path dir = freshDir("tool-extract");
    const std::string image = sampleImage(dir).string();
    Result r = tool({"extract", image, "../\\xC1\\\\B", "-o", (dir / "one").string()}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dir / "one"), (std::vector<std::uint8_t>{'A', 'B', 'C'}));
    r = tool({"extract", image, "HELLO"}, dir);  // the last row of that name
    EXPECT_EQ(r.out, "Z");
    // Slot 1 is the earlier HELLO, which its plain name cannot reach. The output keeps the two
    // load address bytes, $01 $08.
    r = tool({"extract", image, "--enum", "1"}, dir);
    EXPECT_EQ(r.out, "\x01\x08HI");
    r = tool({"extract", image, "HELLO", "-o", "-"}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Z");

    // A name no file has takes the drive's wildcards: the first match in directory order.
    const struct {
        const char* pattern;
        std::string bytes;
    } wildcards[] = {{"HEL*", "\x01\x08HI"}, {"H?LLO", "\x01\x08HI"}, {"*", "\x01\x08HI"}, {"../?*", "ABC"}};
    for (const auto& w : wildcards) {
        r = tool({"extract", image, w.pattern}, dir);
        EXPECT_EQ(r.status, 0) << w.pattern << " " << r.err;
        EXPECT_EQ(r.out, w.bytes) << w.pattern;
    }
    // A name without wildcards must match in full, "?" stands for exactly one character and so
    // cannot match the end of HELLO, and letter case counts.
    for (const char* pattern : {"HELL", "HELLO?", "hel*"}) {
        r = tool({"extract", image, pattern}, dir);
        EXPECT_EQ(r.status, 1) << pattern;
        EXPECT_EQ(r.err, "quillmar-tool: " + image + ": no file named \"" + pattern + "\"\n");
    }

    const fs::path all = dir / "all";
    r = tool({"extract", "--all", image, "-o", all.string()}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(all)) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    // The slot number in front keeps the two HELLO files apart. The slash, the backslash and byte
    // $C1 become %2F, %5C and %C1, so the "../" in the C64 name cannot lead out of the output
    // folder.
    EXPECT_EQ(names, (std::vector<std::string>{"1-HELLO.prg", "3-..%2F%C1%5CB.seq", "4-HELLO.prg"}));
    EXPECT_EQ(readFile(all / "4-HELLO.prg"), (std::vector<std::uint8_t>{'Z'}));
}

// A chain that loops or runs off the disk: what was read is listed or written, and stderr
// says where it stopped: the directory's for dir, a file's for extract and extract --all.
TEST(ToolDirAndExtract, SayWhereAChainLoopsOrIsCut) {
    const fs::path dir = freshDir("tool-chain");
    const fs::path image = sampleImage(dir);
    const std::vector<std::uint8_t> whole = readFile(image);
    struct Case {
        int fromTrack, fromSector, track, sector;
        std::string err;  // after "quillmar-tool: COMMAND: IMAGE: "
    };
    // The first case is the regular end of a chain and must leave stderr empty. In the others 18/1
    // links to itself, or to track 36 of a disk that has 35.
    const Case directoryCases[] = {
        {18, 1, 0, 255, ""},
        {18, 1, 18, 1, "the directory chain loops back to track 18 sector 1 after 1 directory sector; the listing ends there"},
        {18, 1, 36, 0, "the directory chain is cut: it links to track 36 sector 0, which the disk does not have, after 1 "
                       "directory sector; the listing ends there"},
    };
    const Case fileCases[] = {
        {1, 2, 1, 2, "4-HELLO.prg: the file's chain loops back to track 1 sector 2 after 254 bytes; the file ends there"},
        {1, 2, 36, 0, "4-HELLO.prg: the file's chain is cut: it links to track 36 sector 0, which the disk does not "
                      "have, after 254 bytes; the file ends there"},
    };
    // Each case starts again from the untouched image, so exactly one link differs from the
    // sample.
    const auto relink = [&](const Case& c) {
        ImageBuilder b(kD64Size);
        b.bytes() = whole;
        b.link(c.fromTrack, c.fromSector, c.track, c.sector);
        writeFile(image, b.bytes());
    };
    const auto note = [&](const char* command, const Case& c) {
        return c.err.empty() ? "" : "quillmar-tool: " + std::string(command) + ": " + image.string() + ": " + c.err + "\n";
    };
    for (const Case& c : directoryCases) {
        relink(c);
        const Result r = tool({"dir", image.string()}, dir);
        EXPECT_EQ(r.status, 0) << "the files read are listed";
        EXPECT_NE(r.out.find("\"HELLO\""), std::string::npos);
        EXPECT_EQ(r.err, note("dir", c));
    }
    for (const Case& c : fileCases) {
        relink(c);
        Result r = tool({"extract", image.string(), "--enum", "4"}, dir);
        EXPECT_EQ(r.status, 0);
        // Slot 4 normally holds one byte. Once its only sector links onward, it no longer counts
        // as the last one, so all 254 bytes after the link are data.
        EXPECT_EQ(r.out.size(), 254u);
        EXPECT_EQ(r.err, note("extract", c));
        // Clearing the folder makes sure that the file measured below was written by this case and
        // not by the one before.
        fs::remove_all(dir / "all");
        r = tool({"extract", "--all", image.string(), "-o", (dir / "all").string()}, dir);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, note("extract", c)) << "the other files are whole";
        EXPECT_EQ(fs::file_size(dir / "all" / "4-HELLO.prg"), 254u);
    }
}

// Status 1 means the request was understood but failed on the image, and its message is checked
// word for word. Status 2 means the command line itself was wrong; an empty message here leaves
// the wording open, but it must still be exactly one line.
TEST(ToolErrors, ExitStatusesAndMessages) {
    const fs::path dir = freshDir("tool-errors");
    const std::string image = sampleImage(dir).string();
    const std::string odd = (dir / "odd.d64").string();
    writeFile(odd, std::vector<std::uint8_t>(1000));
    const std::string missing = (dir / "missing.d64").string();
    const struct { std::vector<std::string> args; int status; std::string message; } cases[] = {
        {{"dir", missing}, 1, "quillmar-tool: " + missing + ": No such file or directory\n"},
        {{"bam", odd}, 1, "quillmar-tool: " + odd + ": 1000 bytes, matches no D64/D71/D81 size\n"},
        {{"extract", odd, "X"}, 1, "quillmar-tool: " + odd + ": 1000 bytes, matches no D64/D71/D81 size\n"},
        {{"extract", image, "NOPE"}, 1, "quillmar-tool: " + image + ": no file named \"NOPE\"\n"},
        {{"extract", image, "--enum", "2"}, 1, "quillmar-tool: " + image + ": no listed file in slot 2\n"},
        {{"dir"}, 2, ""},
        {{"dir", "--wide", image}, 2, ""},
        {{"bam"}, 2, ""},
        {{"extract", image}, 2, ""},
        {{"extract", image, "\\x4"}, 2, ""},
        {{"extract", "--all", image}, 2, ""},
        {{"extract", image, "--enum", "x"}, 2, ""},
    };
    for (const auto& c : cases) {
        const Result r = tool(c.args, dir);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << r.err;
        if (!c.message.empty()) {
            EXPECT_EQ(r.err, c.message);
        }
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}


// The rows are drawn on several threads; what the user gets is still the pass that ends at
// the row whose definition cannot be read: the tiles before it, nothing after it.
TEST(ToolThumbs, APassEndsAtTheRowWhoseDefinitionCannotBeRead) {
    const fs::path dir = freshDir("tool-thumbs-failing-row");
    // A five-byte file loading at $0801 is detected as ".zz", whose bitmap offset is no number.
    const std::string ini = "[Formats]\nNum=1\n[Format1]\nFileExt=.zz\nLoadAdressYes=1\nLoadAdress=$0801\n"
                            "FileLengthYes=1\nFileLength=5\nBitmap1Yes=1\nBitmap1=12x\n";
    writeFile(dir / "tarvex.ini", std::vector<std::uint8_t>(ini.begin(), ini.end()));
    // kFailing counts from 0, while messages and file names count from 1, so the failing row is
    // reported as row 14.
    constexpr int kRows = 24, kFailing = 13;
    ImageBuilder b(kD64Size);
    b.link(18, 0, 18, 1);
    // A directory sector holds eight entries, so 24 rows need 18/1 to 18/3. The third ends the
    // chain with link 0/255.
    for (int s = 1; s <= 3; ++s) b.link(18, s, s < 3 ? 18 : 0, s < 3 ? s + 1 : 255);
    b.chain({{1, 0}}, {0x01, 0x08, 0x00});              // a program: the default icon
    b.chain({{1, 1}}, {0x01, 0x08, 0x00, 0x00, 0x00});  // a ".zz" picture
    // The rows share two files: row index 13 starts at 1/1, the ".zz" picture, and the others at
    // 1/0. It lands in sector 18/2, slot 5, with valid rows both before and after it.
    for (int i = 0; i < kRows; ++i)
        b.slot(18, 1 + i / 8, i % 8, {0x82, 1, static_cast<std::uint8_t>(i == kFailing ? 1 : 0), "F", 0, 0, 0, 0, 1});
    const fs::path image = dir / "rows.d64";
    writeFile(image, b.bytes());

    const fs::path each = dir / "each";
    const Result r = tool({"thumbs", image.string(), "-o", (dir / "sheet.png").string(), "--each", each.string()}, dir,
                          "QUILLMAR_DATA_DIR=" + shellQuote(dir.string()));
    // A failed row does not fail the command: the status stays 0 and stderr carries both the row
    // and the reason.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("a decoder failed on row " + std::to_string(kFailing + 1) + "; the pass ends there"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("thumbs: row " + std::to_string(kFailing + 1) + ": '12x' is not a valid integer value\n"),
              std::string::npos)
        << "and why: " << r.err;
    // Tiles 1 to 13 must exist and 14 to 24 must not. Rows 15 to 24 could be drawn without
    // trouble, so a tile from one of them would show that the pass ran past the failure.
    for (int i = 0; i < kRows; ++i)
        EXPECT_EQ(fs::exists(each / (std::to_string(i + 1) + "-F.prg.png")), i < kFailing) << "row " << i + 1;
    EXPECT_TRUE(fs::exists(dir / "sheet.png"));
}

}  // namespace
}  // namespace quillmar::tool
