// quillmar-tool taking archives, tapes and program files where it takes a disk image.
#include <gtest/gtest.h>

#include "archive/archive_builder.h"
#include "cbm/image_builder.h"
#include "cbm/peer_tools.h"
#include "tape/tape_builder.h"

namespace quillmar {
namespace {

using namespace cbm::testing;
namespace fs = std::filesystem;

// Builds a minimal D64 with one program on it. The name is copied without a length check, so it
// must fit the 16 bytes of the disk name field.
std::vector<std::uint8_t> namedDisk(const std::string& name) {
    ImageBuilder b(kD64Size);
    std::uint8_t* h = b.sector(18, 0);
    // The header sector at track 18, sector 0 links to the first directory sector, 18/1.
    h[0] = 18, h[1] = 1;
    // The padding has to go in before the name, which then overwrites its start. The other order
    // would wipe the name out.
    std::memset(h + 144, 0xA0, 27);
    std::memcpy(h + 144, name.data(), name.size());
    // Track 0 marks 18/1 as the last directory sector.
    b.link(18, 1, 0, 255);
    b.chain({{1, 0}}, {0x01, 0x08, 0x60});
    // The entry's start, track 1 sector 0, must match the chain above, or extract would not find
    // the three program bytes.
    b.slot(18, 1, 0, {0x82, 1, 0, "RUN ME", 0, 0, 0, 0, 1});
    return b.bytes();
}

TEST(ToolSources, ImageCommandsTakeArchivesAndTheirMembers) {
    const fs::path dir = freshDir("tool-sources");
    writeFile(dir / "two.zip", archive::testing::makeZip({{"readme.txt", {'x'}}, {"ONE.D64", namedDisk("ONE")},
                                                          {"sub/TWO.D64", namedDisk("TWO")}}));
    writeFile(dir / "one.d64.gz", archive::testing::makeGzip(namedDisk("ZIPPED")));
    const std::string zip = (dir / "two.zip").string();
    // Each output is checked only at its start. The two disks in the zip have different names, so
    // the first line shows which one was opened.
    const struct { std::vector<std::string> args; const char* first; } cases[] = {
        {{"dir", zip}, "0 \"ONE             \""},
        {{"dir", zip + "//sub/TWO.D64"}, "0 \"TWO             \""},
        {{"dir", (dir / "one.d64.gz").string()}, "0 \"ZIPPED          \""},
        {{"bam", zip + "//sub/TWO.D64"}, "    00 01"},
        {{"identify", zip}, "ENUM\tNAME"},
        {{"extract", zip, "RUN ME"}, "\x01\x08\x60"},
    };
    for (const auto& c : cases) {
        const ToolResult r = runTool(c.args, dir);
        EXPECT_EQ(r.status, 0) << c.args[1] << ": " << r.err;
        // Searching backwards from position 0 can match only at position 0, which makes this a
        // test for a prefix.
        EXPECT_EQ(r.out.rfind(c.first, 0), 0u) << c.args[1] << ": " << r.out;
    }
    // The member exists, so the refusal is about its size and not about a missing name.
    const ToolResult bad = runTool({"dir", zip + "//readme.txt"}, dir);
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "quillmar-tool: " + zip + "//readme.txt: 1 bytes, matches no D64/D71/D81 size\n");
}

TEST(ToolSources, MemberNamesReachStderrEscaped) {
    const fs::path dir = freshDir("tool-member-names");
    // Printed raw, the first name would set a terminal's title and clear its screen. The second
    // leads out of its folder and is passed over, which leaves the one-byte member to be opened
    // and reported.
    writeFile(dir / "x.zip", archive::testing::makeZip({{"\x1B]0;owned\x07\x1B[2J.d64", {'x'}},
                                                        {"../\x1B[2J.d81", namedDisk("OUT")}}));
    const std::string zip = (dir / "x.zip").string();
    ToolResult r = runTool({"dir", zip}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillmar-tool: " + zip + "//\\x1B]0;owned\\x07\\x1B[2J.d64: 1 bytes, matches no D64/D71/D81 size\n");
    // With only the outside name left there is nothing to open, and the message has to quote that
    // name, again escaped.
    writeFile(dir / "y.zip", archive::testing::makeZip({{"../\x1B[2J.d81", namedDisk("OUT")}}));
    r = runTool({"dir", (dir / "y.zip").string()}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("skipped \"../\\x1B[2J.d81\", whose name leads outside"), std::string::npos) << r.err;
    // No raw escape byte may appear anywhere in the message, not just in the part matched above.
    EXPECT_EQ(r.err.find('\x1B'), std::string::npos);
}

TEST(ToolSources, DirListsTapesAndProgramsLikeADisk) {
    const fs::path dir = freshDir("tool-programs");
    // With their load addresses the programs are 302 and 3 bytes long, hence 2 blocks and 1.
    writeFile(dir / "t.t64", tape::testing::makeT64({{1, 0x0801, 0, "FIRST", std::vector<std::uint8_t>(300)},
                                                     {1, 0xC000, 0, "SECOND", {0x60}}},
                                                    2, "MY TAPE"));
    writeFile(dir / "hello.prg", {0x01, 0x08, 0x60});
    const ToolResult t = runTool({"dir", (dir / "t.t64").string()}, dir);
    EXPECT_EQ(t.status, 0) << t.err;
    EXPECT_EQ(t.out,
              "0 \"MY TAPE\" T64\n"
              "2    \"FIRST\"            PRG\n"
              "1    \"SECOND\"           PRG\n"
              "0 BLOCKS FREE.\n");
    const ToolResult p = runTool({"dir", "--tsv", (dir / "hello.prg").string()}, dir);
    EXPECT_EQ(p.status, 0) << p.err;
    // Cuts off the heading line, so only the row is compared. The name comes from the file name,
    // in capitals and without .prg.
    EXPECT_EQ(p.out.substr(p.out.find('\n') + 1), "HELLO\tPRG\t0\t0\t1\tC64\t0\t0\tSEQ\tNONE\tNONE\t1\n");
    // A tape has no block map, so bam refuses the same file that dir has just listed.
    const ToolResult b = runTool({"bam", (dir / "t.t64").string()}, dir);
    EXPECT_EQ(b.status, 1);
    EXPECT_EQ(b.err, "quillmar-tool: " + (dir / "t.t64").string() + ": a tape or program file, not a disk image (dir lists it)\n");
}

}  // namespace
}  // namespace quillmar
