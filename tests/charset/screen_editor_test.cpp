// The screen editor as LIST's output meets it: what each kind of byte does to the screen.
#include "core/charset/screen_editor.h"

#include <gtest/gtest.h>

#include "charset/screen_text.h"

#include <string>

namespace quillmar::charset {
namespace {

using testing::screenRowText;

ScreenEditor printed(std::string_view bytes, int maxRows = 100) {
    ScreenEditor s(CharacterSet::upperGraphics, maxRows);
    s.print(bytes);
    return s;
}

TEST(ScreenEditor, QuoteModeShowsControlCodesButStillDeletesAndReturns) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> rows;
        int row, column;
    };
    const Case cases[] = {
        {"plain text", "HELLO", {"HELLO"}, 0, 5},
        {"a control code in quotes shows reversed", "\"\x12" "A\"\x12" "B", {"\"~A\"~"}, 0, 5},
        {"DEL acts in quotes", "\"AB\x14" "C", {"\"AC"}, 0, 3},
        {"DEL at the margin clears the end of the row above", "AB\rC\x14\x14", {"AB", ""}, 0, 39},
        {"RETURN ends quotes and reverse", "\x12\"\x13\rA\x1D" "B", {"~~", "A B"}, 1, 3},
        {"cursor keys outside quotes", "AB\x9D\x9D" "C\x11\x1D" "D", {"CB", "  D"}, 1, 3},
        {"a long line takes the next row, RETURN goes past both",
         std::string(45, 'X') + "\rY",
         {std::string(40, 'X'), "XXXXX", "Y"},
         2, 1},
        {"INST opens a gap; a control code then shows", "ABC\x9D\x9D\x94\x1C", {"A~BC"}, 0, 2},
        {"CLR empties the screen", "AB\rCD\x93" "E", {"E"}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenEditor s = printed(c.bytes);
        ASSERT_EQ(s.rowCount(), static_cast<int>(c.rows.size()));
        for (std::size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(screenRowText(s, static_cast<int>(r)), c.rows[r]) << r;
        EXPECT_EQ(s.row(), c.row);
        EXPECT_EQ(s.column(), c.column);
    }
    // The reversed cells are the reverse of what the byte would show printed plainly.
    const ScreenEditor quoted = printed("\"\x12\x9D\x1C");
    EXPECT_EQ(quoted.cell(0, 1).code, 0x92);  // RVS ON: a reverse R
    EXPECT_EQ(quoted.cell(0, 2).code, 0xDD);  // cursor left: reverse of graphic 5D
    EXPECT_EQ(quoted.cell(0, 3).code, 0x9C);  // red: reverse pound
    EXPECT_EQ(printed("\x12\xA0\x12\xFF").cell(0, 1).code, 0xDE) << "reverse pi";
}

TEST(ScreenEditor, ColoursAndCharacterSetSwitches) {
    const ScreenEditor s = printed("A\x1C" "B\x05" "C\x9E");
    EXPECT_EQ(s.cell(0, 0).colour, kTextColour);
    EXPECT_EQ(s.cell(0, 1).colour, 2);
    EXPECT_EQ(s.cell(0, 2).colour, 1);
    EXPECT_EQ(printed("\x0E").characterSet(), CharacterSet::lowerUpper);
    EXPECT_EQ(printed("\x0E\x08\x8E").characterSet(), CharacterSet::lowerUpper) << "switching locked";
    EXPECT_EQ(printed("\x0E\x08\x09\x8E").characterSet(), CharacterSet::upperGraphics);
    EXPECT_EQ(printed("\"\x0E").characterSet(), CharacterSet::upperGraphics) << "shown, not done, in quotes";
}

// A line that runs into a row already printed pushes that row down, as the editor makes room
// for the line's second row.
TEST(ScreenEditor, AWrappingLineOpensARowAndTheCapStopsOutput) {
    ScreenEditor s = printed("X\rY\x91");
    for (int i = 0; i < 38; ++i) s.print(0x1D);
    s.print("12");
    ASSERT_EQ(s.rowCount(), 3);
    EXPECT_EQ(screenRowText(s, 0), "X" + std::string(38, ' ') + "1");
    EXPECT_EQ(screenRowText(s, 1), "2");
    EXPECT_EQ(screenRowText(s, 2), "Y");

    ScreenEditor capped = printed("A\rB\rC\rD", 2);
    EXPECT_TRUE(capped.full());
    EXPECT_EQ(capped.rowCount(), 2);
    EXPECT_EQ(screenRowText(capped, 1), "B");
}

}  // namespace
}  // namespace quillmar::charset
