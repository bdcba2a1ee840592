// The C64's screen editor as BASIC's output meets it: bytes printed one after the other
// become screen codes in 40-column rows, with the editor's quote mode (control codes inside
// quotes show as reverse characters; DEL and RETURN still act), reverse mode, the text
// colour, cursor movement, DEL and INST, the two character sets and the lines of up to two
// rows that long text makes.
//
// The screen has no bottom: rows are added as the cursor goes down, up to a cap, so a long
// directory stays whole instead of scrolling off. HOME goes to the top of the last 25 rows,
// the part a C64 would show.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/charset/charset.h"

namespace quillmar::charset {

inline constexpr int kScreenColumns = 40;
inline constexpr int kScreenRows = 25;  // what a C64 shows at once
// The colours of a C64 after power-on: light blue text on blue, a light blue border.
inline constexpr std::uint8_t kBorderColour = 14;
inline constexpr std::uint8_t kBackgroundColour = 6;
inline constexpr std::uint8_t kTextColour = 14;

struct ScreenCell {
    std::uint8_t code = 0x20;  // screen code, 0x80 and up reversed
    std::uint8_t colour = kTextColour;
    bool operator==(const ScreenCell&) const = default;
};

class ScreenEditor {
public:
    // maxRows bounds the rows the screen may grow to; output past them is dropped.
    explicit ScreenEditor(CharacterSet set = CharacterSet::upperGraphics, int maxRows = 4096);

    // CHROUT: one byte of output.
    void print(std::uint8_t byte);
    void print(std::string_view bytes);

    int row() const noexcept { return row_; }
    int column() const noexcept { return column_; }
    // Rows printed on or moved to so far.
    int rowCount() const noexcept { return static_cast<int>(rows_.size()); }
    const ScreenCell& cell(int row, int column) const noexcept;
    // The set the screen shows now: the one it started with, or the last one a switch code
    // ($0E lower case, $8E upper case) chose while switching was allowed ($08 locks, $09 frees).
    CharacterSet characterSet() const noexcept { return set_; }
    // True once output was dropped at the row cap.
    bool full() const noexcept { return full_; }

private:
    using Row = std::vector<ScreenCell>;
    struct Line {
        Row cells = Row(kScreenColumns);
        bool continues = false;  // the second row of a two-row line
    };

    void put(std::uint8_t screenCode);
    void control(std::uint8_t byte);
    bool goToRow(int row);
    void carriageReturn();
    void advance();
    void retreat();
    void deleteLeft();
    void insertSpace();
    // The first row of the cursor's line and the number of rows it spans (1 or 2).
    int lineStart() const noexcept;
    int lineRows(int start) const noexcept;
    // The cursor's line as one run of cells: its first row, its length, the cursor's place.
    struct LineSpan {
        int start, length, at;
    };
    LineSpan cursorLine() const noexcept;
    ScreenCell& lineCell(const LineSpan& line, int pos);

    std::vector<Line> rows_;
    int maxRows_;
    int row_ = 0, column_ = 0;
    bool quote_ = false, reverse_ = false;
    int inserts_ = 0;
    std::uint8_t colour_ = kTextColour;
    CharacterSet set_;
    bool switchLocked_ = false;
    bool full_ = false;
};

// The screen code a printable byte shows as (for 0x20-0x7F and 0xA0-0xFF), or -1 for a
// control code.
int screenCodeForPrintable(std::uint8_t byte) noexcept;

}  // namespace quillmar::charset
