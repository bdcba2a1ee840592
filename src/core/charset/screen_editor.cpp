/*
 * Turns a stream of C64 output bytes into rows of cells, each a screen code with a colour. The
 * byte version of print sorts its input into RETURN, visible character or control code, in that
 * order; put stores a cell and advance moves on, adding or joining rows. Cursor, colour, quote,
 * reverse and insert state carry over from one byte to the next, so the order of calls matters.
 * DEL and INST shift cells within the cursor's whole line, be it one row or two. Once full_ is set
 * it stays set, and further bytes are ignored.
 */
#include "core/charset/screen_editor.h"

#include <algorithm>

namespace quillmar::charset {

namespace {
constexpr std::uint8_t kSpace = 0x20;

// The colour codes' bytes, colour 0 to 15.
constexpr std::uint8_t kColourBytes[16] = {0x90, 0x05, 0x1C, 0x9F, 0x9C, 0x1E, 0x1F, 0x9E,
                                           0x81, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B};

int colourOfByte(std::uint8_t byte) noexcept {
    for (int c = 0; c < 16; ++c) {
        if (kColourBytes[c] == byte) return c;
    }
    return -1;
}
}  // namespace

// Agrees with screenCodeForByte on printable bytes, but answers -1 for control codes so that print
// can tell them apart.
int screenCodeForPrintable(std::uint8_t byte) noexcept {
    if (byte >= 0x20 && byte < 0x40) return byte;
    if (byte >= 0x40 && byte < 0x60) return byte - 0x40;
    if (byte >= 0x60 && byte < 0x80) return byte - 0x20;
    if (byte >= 0xA0 && byte < 0xC0) return byte - 0x40;
    if (byte >= 0xC0 && byte < 0xFF) return byte - 0x80;
    if (byte == 0xFF) return 0x5E;  // pi
    return -1;
}

// At least one row exists from the start, and clearing the screen leaves one too; put relies on
// this when it indexes rows_ by the cursor.
ScreenEditor::ScreenEditor(CharacterSet set, int maxRows) : rows_(1), maxRows_(std::max(1, maxRows)), set_(set) {}

const ScreenCell& ScreenEditor::cell(int row, int column) const noexcept {
    static const ScreenCell kBlank{};
    if (row < 0 || row >= rowCount() || column < 0 || column >= kScreenColumns) return kBlank;
    return rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
}

void ScreenEditor::print(std::string_view bytes) {
    for (char c : bytes) print(static_cast<std::uint8_t>(c));
}

void ScreenEditor::print(std::uint8_t byte) {
    if (full_) return;
    // Tested before quote mode and pending inserts, so a RETURN acts even there.
    if (byte == 0x0D || byte == 0x8D) {
        carriageReturn();
        return;
    }
    if (const int code = screenCodeForPrintable(byte); code >= 0) {
        if (byte == '"') quote_ = !quote_;
        // Printable codes lie below 0x80, so the top bit is free to mark reverse.
        put(static_cast<std::uint8_t>(code | (reverse_ ? 0x80 : 0)));
        return;
    }
    // Inside quotes (and while inserted spaces wait) a control code is shown, not done; DEL
    // still deletes inside quotes.
    if (inserts_ > 0 || (quote_ && byte != 0x14)) {
        // The code comes out reversed already (0x12 gives 0x92), so reverse_ is not applied. The
        // put also uses up one waiting insert.
        put(screenCodeForByte(byte));
        return;
    }
    control(byte);
}

void ScreenEditor::put(std::uint8_t screenCode) {
    rows_[static_cast<std::size_t>(row_)].cells[static_cast<std::size_t>(column_)] = {screenCode, colour_};
    if (inserts_ > 0) --inserts_;
    advance();
}

// At the cap this returns false and leaves row_ alone, but a caller may have changed column_
// already.
bool ScreenEditor::goToRow(int row) {
    if (row >= maxRows_) {
        full_ = true;
        return false;
    }
    while (rowCount() <= row) rows_.emplace_back();
    row_ = row;
    return true;
}

void ScreenEditor::advance() {
    if (++column_ < kScreenColumns) return;
    column_ = 0;
    const auto next = static_cast<std::size_t>(row_ + 1);
    // A line spans two rows at most: from its second row, or with the second already there, the
    // cursor just moves down and nothing is joined.
    if (rows_[static_cast<std::size_t>(row_)].continues || (next < rows_.size() && rows_[next].continues)) {
        goToRow(row_ + 1);
        return;
    }
    // A line that runs past its first row takes the row below as its second, pushing the
    // rows under it down.
    if (next < rows_.size()) {
        if (rowCount() >= maxRows_) {
            full_ = true;
            return;
        }
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(next), Line{});
    }
    // The join happens as column 39 is filled, not with the next character: 40 characters on row 0
    // make row 1 its second row, and a RETURN then lands on row 2.
    if (goToRow(row_ + 1)) rows_[static_cast<std::size_t>(row_)].continues = true;
}

void ScreenEditor::retreat() {
    if (column_ > 0) {
        --column_;
    } else if (row_ > 0) {
        --row_;
        column_ = kScreenColumns - 1;
    }
}

int ScreenEditor::lineStart() const noexcept {
    int r = row_;
    while (r > 0 && rows_[static_cast<std::size_t>(r)].continues) --r;
    return r;
}

int ScreenEditor::lineRows(int start) const noexcept {
    const auto next = static_cast<std::size_t>(start + 1);
    return next < rows_.size() && rows_[next].continues ? 2 : 1;
}

// Leaves the whole line, from either of its rows, and ends quote, reverse and insert modes; the
// colour stays.
void ScreenEditor::carriageReturn() {
    quote_ = reverse_ = false;
    inserts_ = 0;
    const int start = lineStart();
    column_ = 0;
    goToRow(start + lineRows(start));
}

// Column 3 of a second row gives place 43 in a length of 80; lineCell turns 43 back into that row
// and column.
ScreenEditor::LineSpan ScreenEditor::cursorLine() const noexcept {
    const int start = lineStart();
    return {start, lineRows(start) * kScreenColumns, (row_ - start) * kScreenColumns + column_};
}

ScreenCell& ScreenEditor::lineCell(const LineSpan& line, int pos) {
    return rows_[static_cast<std::size_t>(line.start + pos / kScreenColumns)]
        .cells[static_cast<std::size_t>(pos % kScreenColumns)];
}

void ScreenEditor::deleteLeft() {
    const LineSpan line = cursorLine();
    if (line.at == 0) {
        // At the left margin DEL steps back to the end of the row above and clears it.
        if (row_ == 0) return;
        --row_;
        column_ = kScreenColumns - 1;
        rows_[static_cast<std::size_t>(row_)].cells[static_cast<std::size_t>(column_)] = {kSpace, colour_};
        return;
    }
    // Runs left to right so that each cell is read before it is overwritten.
    for (int pos = line.at - 1; pos + 1 < line.length; ++pos) lineCell(line, pos) = lineCell(line, pos + 1);
    lineCell(line, line.length - 1) = {kSpace, colour_};
    retreat();
}

void ScreenEditor::insertSpace() {
    const LineSpan line = cursorLine();
    // Runs right to left for the same reason as the loop in deleteLeft, but the other way round.
    // The line does not grow, so its last cell drops out.
    for (int pos = line.length - 1; pos > line.at; --pos) lineCell(line, pos) = lineCell(line, pos - 1);
    lineCell(line, line.at) = {kSpace, colour_};
    ++inserts_;
}

void ScreenEditor::control(std::uint8_t byte) {
    if (const int colour = colourOfByte(byte); colour >= 0) {
        colour_ = static_cast<std::uint8_t>(colour);
        return;
    }
    switch (byte) {
        case 0x12: reverse_ = true; break;
        case 0x92: reverse_ = false; break;
        case 0x0E:
            if (!switchLocked_) set_ = CharacterSet::lowerUpper;
            break;
        case 0x8E:
            if (!switchLocked_) set_ = CharacterSet::upperGraphics;
            break;
        case 0x08: switchLocked_ = true; break;
        case 0x09: switchLocked_ = false; break;
        case 0x11: goToRow(row_ + 1); break;
        case 0x91:
            if (row_ > 0) --row_;
            break;
        case 0x1D:
            // Unlike advance, moving the cursor over the edge does not join the two rows into one
            // line.
            if (++column_ == kScreenColumns) {
                column_ = 0;
                goToRow(row_ + 1);
            }
            break;
        case 0x9D: retreat(); break;
        case 0x13:
            // With 30 rows this is row 5; with 25 or fewer it is row 0.
            row_ = std::max(0, rowCount() - kScreenRows);
            column_ = 0;
            break;
        case 0x93:
            rows_.assign(1, Line{});
            row_ = column_ = 0;
            break;
        case 0x14: deleteLeft(); break;
        case 0x94: insertSpace(); break;
        default: break;  // the bell, line feeds and the rest do nothing on the screen
    }
}

}  // namespace quillmar::charset
