// A directory on the C64's screen: the lines the drive sends, LIST's keywords, and names with
// the tricks directory art uses.
#include "core/cbm/directory_screen.h"

#include <gtest/gtest.h>

#include "charset/screen_text.h"

namespace quillmar::cbm {
namespace {

// The name is copied over a field filled with 0xA0, the padding of names on disk, so a short name
// ends at the first 0xA0. It must fit the field, since std::copy checks nothing. Type 0x82 is a
// closed PRG.
DirectoryEntry entry(std::string_view name, int blocks, std::uint8_t type = 0x82) {
    DirectoryEntry e;
    e.type = type;
    e.blocks = static_cast<std::uint16_t>(blocks);
    e.rawName.fill(0xA0);
    std::copy(name.begin(), name.end(), e.rawName.begin());
    return e;
}

using charset::testing::screenRowText;

TEST(DirectoryScreen, LinesAsTheDriveSendsThem) {
    struct Case {
        DirectoryEntry entry;
        std::string text;
    };
    // The spaces before the quote shrink as the block count gains digits (1: three, 12: two, 123:
    // one), so with the number and a space in front the quote falls on column 5. An 0xA0 inside a
    // name closes the quote there and the rest shows after it, as in GAME. Type 0xC1 is SEQ with
    // the lock bit, shown as <.
    const Case cases[] = {
        {entry("HELLO", 1), "   \"HELLO\"            PRG  "},
        {entry("HELLO", 12), "  \"HELLO\"            PRG   "},
        {entry("HELLO", 123, 0xC1), " \"HELLO\"            SEQ<   "},
        {entry("SIXTEEN CHARS!!!", 5), "   \"SIXTEEN CHARS!!!\" PRG  "},
        {entry("GAME\xA0,8,1", 7), "   \"GAME\",8,1         PRG  "},
    };
    for (const Case& c : cases) EXPECT_EQ(entryLineText(c.entry), c.text);

    DirectoryListing listing;
    listing.diskName = "MY DISK\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0";
    // Two literals, since the hex escape would otherwise take the 2A as further digits.
    listing.diskId = "ID\xA0" "2A";
    EXPECT_EQ(headerLineText(listing), "\x12\"MY DISK         \" ID 2A");

    // Keywords only outside quotes; the number and a space first.
    EXPECT_EQ(listedLine("3", "\"A\x99\"\x99\xFF"), "3 \"A\x99\"PRINT\xFF");
    EXPECT_EQ(listedLine("?", "BLOCKS FREE."), "? BLOCKS FREE.");
}

TEST(DirectoryScreen, TheListingAsACShowsIt) {
    DirectoryListing listing;
    listing.diskName = "DISK\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0";
    listing.diskId = "00\xA0" "2A";
    // The six deletes match the six characters before the name: the number, four spaces and the
    // quote.
    listing.entries = {entry("FIRST", 3), entry("\x14\x14\x14\x14\x14\x14HIDDEN", 0, 0x80),
                       entry("\xB0\xC0\xC0\xAE", 0, 0x80)};
    listing.blockMap.freeSectors = 661;
    const DirectoryScreen d = directoryScreen(listing, charset::CharacterSet::upperGraphics);
    const charset::ScreenEditor& s = d.screen;
    ASSERT_EQ(s.rowCount(), 5);
    // A reversed cell reads as ~ here. The 24 are the quote, 16 of name, the quote, a space and
    // the five of the ID.
    EXPECT_EQ(screenRowText(s, 0), "0 " + std::string(24, '~')) << "the header in reverse from its quote";
    EXPECT_EQ(s.cell(0, 3).code, 0x84) << "a reversed D";
    EXPECT_EQ(screenRowText(s, 1), "3    \"FIRST\"            PRG");
    EXPECT_EQ(screenRowText(s, 2), "HIDDEN\"     DEL") << "DEL in the name deletes the number and the quote";
    EXPECT_EQ(screenRowText(s, 3), "0    \"....\"             DEL");
    EXPECT_EQ(s.cell(3, 6).code, 0x70) << "the corner graphic, as a C64 draws B0";
    EXPECT_EQ(screenRowText(s, 4), "661 BLOCKS FREE.");
    EXPECT_EQ(d.headerEnd, 1);
    EXPECT_EQ(d.footerStart, 4);
    ASSERT_EQ(d.entryRows.size(), 3u);
    EXPECT_EQ(d.entryRows[2].first, 3);
    EXPECT_EQ(d.entryRows[2].last, 3);
    EXPECT_EQ(s.characterSet(), charset::CharacterSet::upperGraphics);

    // A quote in a name ends quote mode: the colour code after it acts instead of showing.
    listing.entries = {entry("A\"\x1C" "B", 1)};
    const DirectoryScreen coloured = directoryScreen(listing, charset::CharacterSet::lowerUpper);
    EXPECT_EQ(screenRowText(coloured.screen, 1), "1    \"A\"B\"             PRG");
    // B stands at column 8, behind the 1, four spaces, a quote, A and a quote. The 0x1C takes no
    // cell; it sets red, colour 2.
    EXPECT_EQ(coloured.screen.cell(1, 8).colour, 2);
    EXPECT_EQ(coloured.screen.characterSet(), charset::CharacterSet::lowerUpper);
}

}  // namespace
}  // namespace quillmar::cbm
