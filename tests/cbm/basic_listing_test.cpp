// BASIC programs listed as LIST shows them, from bytes built here line by line.
#include "core/cbm/basic_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillmar::cbm {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A program at $0801; each line gets a link that points past it, as SAVE writes them.
Bytes program(const std::vector<std::pair<int, Bytes>>& lines, bool endMark = true) {
    Bytes out{0x01, 0x08};
    unsigned address = 0x0801;
    for (const auto& [number, text] : lines) {
        address += 4 + static_cast<unsigned>(text.size()) + 1;
        out.insert(out.end(), {static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8),
                               static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8)});
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
    }
    if (endMark) out.insert(out.end(), {0, 0});
    return out;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::vector<std::string> listed(const Bytes& file) {
    std::vector<std::string> lines;
    if (const auto listing = listBasicProgram(file)) {
        for (const auto& line : listing->lines) lines.push_back(basicLineText(line));
    }
    return lines;
}

TEST(BasicListing, TokensAreSpelledOutAsListShowsThem) {
    const struct {
        Bytes line;
        std::string shown;
    } cases[] = {
        {{0x99, 0x22, 'H', 'I', 0x22}, "10 PRINT\"HI\""},
        {{0x9E, '2', '0', '6', '1'}, "10 SYS2061"},
        {{0x81, 'I', 0xB2, '1', 0xA4, '9', 0xA9, 0xAB, '1'}, "10 FORI=1TO9STEP-1"},
        {{0x99, 0x22, 0x99, 0x89, 0x22, 0x89}, "10 PRINT\"\x99\x89\"GOTO"},  // quoted bytes stay bytes
        {{0x8F, ' ', 0x99, 0x22, 0x9E}, "10 REM PRINT\"\x9E"},           // REM lines are spelled out too
        {{0x99, 0xFF, 0xAC, 0xCC}, "10 PRINT\xFF*\xCC"},                 // pi; a byte past the table as it is
        {{0xC8, '(', 'A', '$', ',', '1', ')'}, "10 LEFT$(A$,1)"},
        {{0xCB, 0xA4, '1', '0'}, "10 GOTO10"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(listed(program({{10, c.line}})), std::vector<std::string>{c.shown}) << c.shown;
    }
    EXPECT_EQ(basicKeyword(0x80), "END");
    EXPECT_EQ(basicKeyword(0xCB), "GO");
    EXPECT_EQ(basicKeyword(0x7F), "");
}

TEST(BasicListing, LinesFollowTheirZerosAndTheEndMarkAsTheC64RelinksThem) {
    Bytes file = program({{10, text("A")}, {20, {0x80}}, {63999, text("B")}});
    EXPECT_EQ(listed(file), (std::vector<std::string>{"10 A", "20 END", "63999 B"}));
    EXPECT_FALSE(listBasicProgram(file)->cut);
    // Wrong links are recomputed on load: only a link into page zero ends the program.
    file[2] = 0x34;
    file[3] = 0x12;
    EXPECT_EQ(listed(file).size(), 3u);
    file[9] = 0x00;  // the second line's link high byte
    EXPECT_EQ(listed(file), (std::vector<std::string>{"10 A"}));
}

TEST(BasicListing, ShortAndForeignFiles) {
    const Bytes whole = program({{10, text("PRINT")}, {20, text("X")}});
    // Cut inside the second line: the first stays and the listing says it was cut.
    const auto cut = listBasicProgram(Bytes(whole.begin(), whole.end() - 4));
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->cut);
    ASSERT_EQ(cut->lines.size(), 2u);
    EXPECT_EQ(cut->lines[1].text, "");
    const auto noEnd = listBasicProgram(program({{10, text("A")}}, false));
    ASSERT_TRUE(noEnd);
    EXPECT_TRUE(noEnd->cut);
    EXPECT_EQ(noEnd->lines.size(), 1u);

    for (const Bytes& foreign : {Bytes{}, Bytes{0x01}, Bytes{0x01, 0x08}, Bytes{0x01, 0x08, 0x00, 0x00},
                                 Bytes{0x01, 0x08, 0x07}, Bytes{0x00, 0x20, 0x0B, 0x08, 0x0A, 0x00, 0x99, 0x00}}) {
        EXPECT_FALSE(listBasicProgram(foreign)) << foreign.size() << " bytes";
    }
}

}  // namespace
}  // namespace quillmar::cbm
