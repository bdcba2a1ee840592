/*
 * Checks how PETSCII bytes become UTF-8 text and how a directory row's slot, name and type become
 * a host file name.
 */
#include <gtest/gtest.h>

#include "core/cbm/extract.h"
#include "core/cbm/petscii_text.h"

namespace quillmar::cbm {
namespace {

TEST(PetsciiText, ReadableCharactersAndGraphics) {
    EXPECT_EQ(petsciiToUtf8("HELLO, 64!"), "HELLO, 64!");
    EXPECT_EQ(petsciiToUtf8("\x5C\x5E\x5F\xA0\xFF"), "£↑← π");
    EXPECT_EQ(petsciiToUtf8("\xC1\x61\xD3"), "♠♠♥");  // 0x61-0x7F and 0xC1-0xDF are the same glyphs
    EXPECT_EQ(petsciiToUtf8("\x0D\x93"), "··");
    for (int c = 0; c < 256; ++c) EXPECT_FALSE(petsciiToUtf8(std::string(1, static_cast<char>(c))).empty()) << c;
}

TEST(HostFileName, SafeUniqueNamesWithTheTypeExtension) {
    DirectoryEntry row;
    row.slot = 12;
    row.type = 0xC1;
    // A percent sign in the name is itself escaped as %25, so it can't be mistaken for the start
    // of an escape.
    const struct { std::string caption; const char* name; } cases[] = {
        {"../ETC/PASSWD", "12-..%2FETC%2FPASSWD.seq"},
        {"..", "12-...seq"},
        {"", "12-.seq"},
        {"A\\B%\xC1", "12-A%5CB%25%C1.seq"},
    };
    for (const auto& c : cases) {
        row.name = c.caption;
        EXPECT_EQ(hostFileName(row), c.name);
    }
    // The type is still 0xC1, which gave .seq above; a GEOS type of 6 overrides it.
    row.geosType = 6;
    EXPECT_EQ(hostFileName(row).substr(hostFileName(row).size() - 4), ".cvt");
}

}  // namespace
}  // namespace quillmar::cbm
