// The twelve columns a directory is shown in, and each column's text for an entry, as
// raw C64 bytes: "C64-FILENAME" (the listed name), "TYPE", "T", "S", "BL.", "GFT", "TI",
// "SI", "S/V", "D-CLASS", "A-CLASS", "ENUM". The view, the command line's listings and the
// sorting all take their texts from here.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/cbm/directory_entry.h"

namespace quillmar::cbm {

enum class Column : int {
    Name,
    Type,
    Track,
    Sector,
    Blocks,
    GeosType,
    InfoTrack,
    InfoSector,
    Structure,
    FileClass,
    ApplicationClass,
    Slot,
};
inline constexpr int kColumnCount = 12;

extern const std::array<std::string_view, kColumnCount> kColumnCaptions;

// Whether the column holds a number (compared as one when sorting).
bool isNumberColumn(Column column) noexcept;
// The column's number for the numeric columns, 0 for the others.
int columnNumber(const DirectoryEntry& entry, Column column) noexcept;
// The column's text for the text columns; empty for the number columns.
std::string_view textColumn(const DirectoryEntry& entry, Column column) noexcept;
// The column's text (numbers in decimal).
std::string columnText(const DirectoryEntry& entry, Column column);
void appendColumnText(std::string& out, const DirectoryEntry& entry, Column column);

// A column as a listing shows it to a user: the type as a C64 lists it ("PRG<"), and the
// name and the two classes of a GEOS row as the ASCII texts they are (geosAsciiText), ascii
// then set; every other cell is its columnText in C64 bytes.
struct ShownText {
    std::string text;
    bool ascii = false;
};
ShownText shownColumnText(const DirectoryEntry& entry, Column column);
// Whether the column of this entry holds GEOS's ASCII rather than C64 bytes.
bool holdsGeosAscii(const DirectoryEntry& entry, Column column) noexcept;

}  // namespace quillmar::cbm
