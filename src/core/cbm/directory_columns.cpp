/*
 * Gives the text or number of one column of a directory entry. appendColumnText asks
 * isNumberColumn whether to take the value from columnNumber or from textColumn, so the three
 * switches must agree on which columns are numeric. shownColumnText builds on these for listings
 * meant for a user and replaces the texts that read differently there.
 */
#include "core/cbm/directory_columns.h"

#include "core/cbm/petscii_text.h"

namespace quillmar::cbm {

// In the order of the Column values, so a column's value is the index of its caption.
const std::array<std::string_view, kColumnCount> kColumnCaptions = {
    "C64-FILENAME", "TYPE", "T", "S", "BL.", "GFT", "TI", "SI", "S/V", "D-CLASS", "A-CLASS", "ENUM"};

bool isNumberColumn(Column column) noexcept {
    switch (column) {
        case Column::Track:
        case Column::Sector:
        case Column::Blocks:
        case Column::InfoTrack:
        case Column::InfoSector:
        case Column::Slot: return true;
        default: return false;
    }
}

int columnNumber(const DirectoryEntry& e, Column column) noexcept {
    switch (column) {
        case Column::Track: return e.track;
        case Column::Sector: return e.sector;
        case Column::Blocks: return e.blocks;
        case Column::InfoTrack: return e.infoTrack;
        case Column::InfoSector: return e.infoSector;
        case Column::Slot: return e.slot;
        default: return 0;
    }
}

// The view may point into the entry's own strings, so it must not outlive e or be kept across a
// change to it.
std::string_view textColumn(const DirectoryEntry& e, Column column) noexcept {
    switch (column) {
        case Column::Name: return e.name;
        case Column::Type: return fileTypeText(e.type);
        case Column::GeosType: return geosFileTypeText(e.geosType);
        case Column::Structure: return structureText(e.structure);
        case Column::FileClass: return fileClassText(e);
        case Column::ApplicationClass: return applicationClassText(e);
        default: return {};
    }
}

// Adds to what out already holds, so a caller can build a whole row in one string.
void appendColumnText(std::string& out, const DirectoryEntry& e, Column column) {
    if (isNumberColumn(column)) {
        out += std::to_string(columnNumber(e, column));
    } else {
        out += textColumn(e, column);
    }
}

std::string columnText(const DirectoryEntry& entry, Column column) {
    std::string out;
    appendColumnText(out, entry, column);
    return out;
}


bool holdsGeosAscii(const DirectoryEntry& entry, Column column) noexcept {
    return entry.isGeos() && (column == Column::Name || column == Column::FileClass || column == Column::ApplicationClass);
}

ShownText shownColumnText(const DirectoryEntry& entry, Column column) {
    if (holdsGeosAscii(entry, column)) return {geosAsciiText(textColumn(entry, column)), true};
    // A locked program, type 0xC2, is "PRG<" here but ">PRG" from columnText.
    if (column == Column::Type) return {std::string(listedTypeText(entry.type)), false};
    return {columnText(entry, column), false};
}

}  // namespace quillmar::cbm
