/*
 * Checks the readers that turn tape images and single program files into rows of name, load
 * address, size and block count. For a T64, the directory is read first and a row from it is then
 * handed back with the same tape bytes to extract the program. Sizes include the two bytes of load
 * address, and extracted data starts with them, as a PRG file does. Most of the cases give headers
 * that disagree with the data, where the bytes really present decide.
 */
#include <gtest/gtest.h>

#include "core/tape/program_file.h"
#include "core/tape/t64_tape.h"
#include "tape/tape_builder.h"

namespace quillmar::tape {
namespace {

using namespace testing;
using Data = std::vector<std::uint8_t>;

// A rising run of bytes that wraps after 255. Different start values keep the entries' data apart,
// so extracting the wrong entry would show.
Data bytesOf(std::size_t n, std::uint8_t variant) {
    Data d(n);
    for (std::size_t i = 0; i < n; ++i) d[i] = static_cast<std::uint8_t>(variant + i);
    return d;
}

TEST(T64Tape, ListsEachUsedEntryAsAProgramRow) {
    // The sizes straddle a block: 252 + 2 = 254 bytes fill one exactly, 253 + 2 = 255 need a
    // second.
    const Data tape = makeT64({{1, 0x0801, 0, "GAME", bytesOf(252, 1)},
                               {0, 0x1000, 0, "FREED", bytesOf(10, 2)},
                               {1, 0xC000, 0, "MUSIC\xA0", bytesOf(253, 3)}},
                              5);
    const Result<ProgramListing> read = readT64Directory(tape);
    ASSERT_TRUE(read) << read.failure().detail;
    const ProgramListing& listing = read.value();
    EXPECT_EQ(listing.title, "TEST TAPE");
    ASSERT_EQ(listing.rows.size(), 2u);
    // The freed entry gives no row but keeps its place in the numbering, so MUSIC is number 3 in
    // row 1. Its trailing 0xA0 padding is gone from the name.
    const struct { const char* name; std::uint16_t load; std::size_t size; int blocks, number; } expected[] = {
        {"GAME", 0x0801, 254, 1, 1}, {"MUSIC", 0xC000, 255, 2, 3}};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(listing.rows[i].name, expected[i].name);
        EXPECT_EQ(listing.rows[i].loadAddress, expected[i].load);
        EXPECT_EQ(listing.rows[i].size, expected[i].size);
        EXPECT_EQ(listing.rows[i].blocks, expected[i].blocks);
        EXPECT_EQ(listing.rows[i].number, expected[i].number);
    }

    // The load address 0xC000, low byte first, goes in front of the data.
    Data wanted = {0x00, 0xC0};
    const Data music = bytesOf(253, 3);
    wanted.insert(wanted.end(), music.begin(), music.end());
    EXPECT_EQ(extractT64Entry(tape, listing.rows[1]).value(), wanted);
    // Extraction checks the row against the tape again instead of trusting its size: one byte more
    // than the entry holds is refused.
    ProgramRow beyond = listing.rows[1];
    beyond.size += 1;  // a row that is not this tape's
    const Result<Data> refused = extractT64Entry(tape, beyond);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().kind, FailureKind::malformed);
    EXPECT_EQ(refused.failure().detail, "T64: entry 3 has no data in this tape");
}

TEST(T64Tape, SizesComeFromTheDataWhenTheEndAddressLies) {
    // The stored end is believed only if it lies above the start and within the data. End 0x0801 +
    // 40 gives 40 + 2 = 42 bytes. With $C3C6 the span would be 48069 bytes, but entry B's data
    // begins after 200, so the size is 200 + 2 = 202.
    const struct {
        const char* why;
        std::uint16_t end;
        std::size_t size;  // of the first entry, load address included
    } cases[] = {
        {"a true end address", 0x0801 + 100, 102},
        {"an end address short of the data", 0x0801 + 40, 42},
        {"the converters' $C3C6", 0xC3C6, 202},
        {"an end past the next entry's data", 0x0801 + 5000, 202},
        {"an end below the start", 0x0700, 202},
    };
    for (const auto& c : cases) {
        const Data tape = makeT64({{1, 0x0801, c.end, "A", bytesOf(200, 0)}, {1, 0x0801, 0, "B", bytesOf(50, 0)}}, 2);
        const Result<ProgramListing> listing = readT64Directory(tape);
        ASSERT_TRUE(listing) << c.why;
        EXPECT_EQ(listing->rows[0].size, c.size) << c.why;
        const Result<Data> program = extractT64Entry(tape, listing->rows[0]);
        ASSERT_TRUE(program) << c.why;
        EXPECT_EQ(program->size(), c.size) << c.why;
    }
    // The last entry's data ends with the file.
    const Data tape = makeT64({{1, 0x0801, 0xC3C6, "ONLY", bytesOf(77, 0)}}, 1);
    // With no next entry to stop at, the end of the file sets the limit: 77 + 2 = 79.
    const Result<ProgramListing> listing = readT64Directory(tape);
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->rows[0].size, 79u);
}

TEST(T64Tape, TheDirectoryIsBoundedByTheFile) {
    // More entries declared than the file holds, none declared, and data outside the file.
    Data many = makeT64({{1, 0x0801, 0, "A", bytesOf(10, 0)}}, 1);
    // Bytes 34 and 35 hold the number of used entries, low byte first, so this declares 65535.
    many[34] = 0xFF, many[35] = 0xFF;
    Data none = makeT64({{1, 0x0801, 0, "A", bytesOf(10, 0)}}, 1);
    // A declared count of 0 does not hide the entry that is there; A must still be listed.
    none[34] = 0, none[35] = 0;
    // The first entry's data offset, 100000, lies far past the end of the file. That entry is
    // dropped and the one after it still listed.
    const Data outside = makeT64({{1, 0x0801, 0, "GONE", {}, 100000}, {1, 0x0801, 0, "HERE", bytesOf(3, 0)}}, 2);
    // The cases refer to the tapes above and do not copy them, so those must stay alive through
    // the loop.
    const struct { const char* why; const Data& tape; std::vector<std::string> names; } cases[] = {
        {"declared 65535", many, {"A"}}, {"declared 0", none, {"A"}}, {"data outside", outside, {"HERE"}}};
    for (const auto& c : cases) {
        const Result<ProgramListing> listing = readT64Directory(c.tape);
        ASSERT_TRUE(listing) << c.why;
        std::vector<std::string> names;
        for (const auto& row : listing->rows) names.push_back(row.name);
        EXPECT_EQ(names, c.names) << c.why;
    }
}

TEST(T64Tape, RefusesWhatIsNoTape) {
    Data unsigned_ = makeT64({}, 1);
    unsigned_[0] = 'X';
    // The 40 zero bytes lack the signature too, so the first message also shows that the length is
    // checked before it.
    const struct { Data bytes; const char* error; } cases[] = {
        {Data(40, 0), "T64: 40 bytes, shorter than its 64-byte header"},
        {unsigned_, "T64: no \"C64\" tape signature at the start"},
    };
    for (const auto& c : cases) {
        const Result<ProgramListing> listing = readT64Directory(c.bytes);
        ASSERT_FALSE(listing);
        EXPECT_EQ(listing.failure().detail, c.error);
    }
}

TEST(ProgramFile, APrgIsNamedByItsFileAndAP00ByItsHeader) {
    Data prg = {0x01, 0x08};
    // One byte more than a block holds, so the count must round up to 2.
    prg.resize(254 + 1, 0xEA);
    ProgramListing listing = readPrgFile(prg, "my demo_v{2}.final.version").value();
    ASSERT_EQ(listing.rows.size(), 1u);
    // Letters become capitals, the braces turn into question marks, and the cut falls after the
    // 16th character, inside "final".
    EXPECT_EQ(listing.rows[0].name, "MY DEMO_V?2?.FIN");  // the C64's letters, 16 at most
    EXPECT_EQ(listing.title, listing.rows[0].name);
    EXPECT_EQ(listing.rows[0].loadAddress, 0x0801);
    EXPECT_EQ(listing.rows[0].size, 255u);
    EXPECT_EQ(listing.rows[0].blocks, 2);

    // The name starts at byte 8 and ends at the first zero. Its 0xD3 is no ASCII letter and is
    // kept as it is. The header takes 26 bytes, leaving load address 0xC000 and one byte of
    // program.
    Data p00 = {'C', '6', '4', 'F', 'i', 'l', 'e', 0, 'G', 'A', 'M', 'E', 0xD3, 0, 0, 0,
                0,   0,   0,   0,   0,   0,   0,   0, 0,   0,   0x00, 0xC0, 0x60};
    listing = readP00File(p00, "game").value();
    EXPECT_EQ(listing.rows[0].name, "GAME\xD3");
    EXPECT_EQ(listing.rows[0].loadAddress, 0xC000);
    EXPECT_EQ(listing.rows[0].size, 3u);
    EXPECT_EQ(p00Program(p00).size(), 3u);

    // A zero in the first place makes the name empty, and the name passed in by the caller is used
    // instead, in capitals.
    p00[8] = 0;  // no name in the header
    listing = readP00File(p00, "fallback").value();
    EXPECT_EQ(listing.rows[0].name, "FALLBACK");
}

TEST(ProgramFile, RefusesFilesWithoutALoadAddress) {
    Data header = {'C', '6', '4', 'F', 'i', 'l', 'e', 0};
    // Exactly a header and nothing after it, which is reported as 0 program bytes.
    header.resize(kP00HeaderSize, 0);
    Data wrongSignature = header;
    wrongSignature[0] = 'X';
    // Two bytes are enough for a load address, so only the signature can be the reason for
    // refusal.
    wrongSignature.push_back(1), wrongSignature.push_back(8);
    EXPECT_EQ(readPrgFile(Data{0x01}, "x").failure().detail,
              "PRG: 1 program bytes, expected a load address and at most 64 KiB");
    EXPECT_EQ(readP00File(header, "x").failure().detail, "P00: 0 program bytes, expected a load address and at most 64 KiB");
    EXPECT_EQ(readP00File(wrongSignature, "x").failure().detail, "P00: no \"C64File\" header");
    // p00Program has no failure to return; an empty result is how it says that the header is
    // wrong.
    EXPECT_TRUE(p00Program(wrongSignature).empty());
}

}  // namespace
}  // namespace quillmar::tape
