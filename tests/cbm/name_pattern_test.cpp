/*
 * Checks load-name matching at two levels: a table of single name and pattern pairs, then a lookup
 * over a hand-built listing, where entry order and 0xA0 padding decide which slot is returned.
 */
#include "core/cbm/name_pattern.h"

#include <gtest/gtest.h>

namespace quillmar::cbm {
namespace {

TEST(LoadPattern, MatchesAsTheDriveDoes) {
    // The "\xC1" "B" literal is split because B is a hex digit and would otherwise be read as part
    // of the escape.
    const struct {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"HELLO", "HELLO", true},
        {"HELLO", "HEL*", true},
        {"HELLO", "HELLO*", true},   // "*" also stands for nothing
        {"HELLO", "*", true},
        {"HELLO", "H?LLO", true},
        {"HELLO", "HE*XYZ", true},   // after "*" the pattern is passed over
        {"HELLO", "HELL", false},    // the name goes on
        {"HELLO", "HELLO?", false},  // "?" needs a character
        {"HELLO", "hello", false},
        {"", "", true},
        {"", "*", true},
        {"", "?", false},
        {"\xC1" "B", "?B", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchesLoadPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
    }
}

TEST(LoadPattern, FindsTheFirstMatchInDirectoryOrderByTheUnpaddedName) {
    DirectoryListing listing;
    const auto add = [&listing](const std::string& raw, int slot) {
        DirectoryEntry e;
        // Padding goes in first, so a shorter name ends at 0xA0; the copy has no bounds check, so
        // raw must fit in rawName.
        e.rawName.fill(0xA0);
        std::copy(raw.begin(), raw.end(), e.rawName.begin());
        e.slot = slot;
        listing.entries.push_back(e);
    };
    add("GAME\xA0" "X", 1);  // bytes after the padding are not the name
    add("GAMES", 2);
    add("GAME", 3);
    ASSERT_NE(findByLoadPattern(listing, "GAME"), nullptr);
    EXPECT_EQ(findByLoadPattern(listing, "GAME")->slot, 1);
    // "?" needs a fifth character, so slot 1, unpadded to "GAME", fails and "GAMES" in slot 2 is
    // the first match.
    EXPECT_EQ(findByLoadPattern(listing, "GAME?")->slot, 2);
    EXPECT_EQ(findByLoadPattern(listing, "G*")->slot, 1);
    EXPECT_EQ(findByLoadPattern(listing, "GAMEX"), nullptr);
    EXPECT_EQ(unpaddedName(listing.entries[0]), "GAME");
}

}  // namespace
}  // namespace quillmar::cbm
