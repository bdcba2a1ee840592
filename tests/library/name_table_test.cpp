// The name table's own pattern matching against SQLite's GLOB, which it stands in for.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/library/name_table.h"

namespace quillmar::library {
namespace {

// Checks NamePattern against sqlite3_strglob for each pairing of a pattern table with a name
// table, then pins the literal prefix it reports. This function gives the reference answer and is
// also handed to each pattern as its second argument. SQLite signals a match with 0 and reads C
// strings, so both texts end at their first NUL here.
bool databaseGlob(const std::string& glob, std::string_view name) {
    return sqlite3_strglob(glob.c_str(), std::string(name).c_str()) == 0;
}

TEST(NamePattern, DecidesAsTheDatabasesGlob) {
    const std::vector<std::string> globs = {
        "", "*", "?", "??", "?*", "*?", "??*", "a", "a*", "*a", "*a*", "a?c", "a*c", "*b*b*", "ab*cd*ef",
        "\u00e9", "?\u00e9", "\u00e9?", "*\u00e9*", "?\u2191*", "*\u2660?", "a?\u00e9*", "[ab]*", "*[^a]", "a[]]c",
        "[]", "x[a", "[\u2500cdef]*", "*[[]*", "crest 1*", "*loader 5*", "*ic 9?", "demo*5", "*o?der 1*",
        "*\xC3", "\x80*", "*\xFF*", "\xC0\x80", "*\xEF\xBF\xBD*", "*\xED\xA0\x80", std::string("a\0b", 3),
    };
    const std::vector<std::string> names = {
        "", "a", "ab", "abc", "a]c", "ac", "abbbc", "bb", "abxcdyef", "\u00e9", "a\u00e9", "\u00e9a", "ab\u00e9",
        "a\u00e9b", "\u00a3\u2191x", "\u2191", "x\u2660y", "\u2500x", "c\u2500", "[a]", "crest 1", "crest 15",
        "loader 5", "xloader 51 y", "music 9", "music 91", "demo 5", "demo 15", "folder 12", "\xEF\xBF\xBD",
        "\xEF\xBF\xBE", "\xF0\x9F\x98\x80", "\x7F", "a\xC3\xA9\xE2\x82\xACz",
    };
    for (const std::string& glob : globs) {
        const NamePattern pattern(glob, databaseGlob);
        // A NUL ends the pattern for SQLite, so the three bytes a, NUL, b must act as plain a.
        // Without a NUL, find gives npos and substr keeps the whole text.
        const std::string asC = glob.substr(0, glob.find('\0'));
        for (const std::string& name : names)
            EXPECT_EQ(pattern.matches(name), databaseGlob(asC, name)) << "\"" << glob << "\" on \"" << name << "\"";
    }
}

TEST(NamePattern, ItsLiteralStartIsOneEveryMatchHas) {
    // Always answers no, so the prefixes below have to come from the pattern text alone.
    const auto exact = [](const std::string&, std::string_view) { return false; };
    EXPECT_EQ(NamePattern("crest 1*", exact).prefix(), "crest 1");
    EXPECT_EQ(NamePattern("edge", exact).prefix(), "edge");
    EXPECT_EQ(NamePattern("ed?e", exact).prefix(), "ed");
    EXPECT_EQ(NamePattern("ab[c]", exact).prefix(), "ab");
    EXPECT_EQ(NamePattern("*zz", exact).prefix(), "");
    // The plain ab before the stray byte is given up too.
    EXPECT_EQ(NamePattern("ab\x80*", exact).prefix(), "") << "a byte the database reads as another character";
}

}  // namespace
}  // namespace quillmar::library
