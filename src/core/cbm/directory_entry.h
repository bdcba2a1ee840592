// One listed file of a directory: the meaning of its 32-byte slot, typed, as the listing
// read it. Names and class strings stay raw C64 bytes; text for a column is made where it
// is shown (directory_columns.h, petscii_text.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillmar::cbm {

inline constexpr std::size_t kSlotSize = 32;
inline constexpr std::size_t kNameLength = 16;
inline constexpr std::size_t kClassLength = 17;  // a GEOS class string as the info block holds it

// Where a slot's fields lie in its 32 bytes. The first two link the directory chain in a
// sector's first slot and mean nothing in the others.
namespace slot_field {
inline constexpr std::size_t kType = 2;
inline constexpr std::size_t kFirstTrack = 3, kFirstSector = 4;
inline constexpr std::size_t kName = 5;  // kNameLength bytes, padded with 0xA0
inline constexpr std::size_t kInfoTrack = 21, kInfoSector = 22;
inline constexpr std::size_t kStructure = 23;
inline constexpr std::size_t kGeosType = 24;
inline constexpr std::size_t kDate = 25;    // year, month, day, hour, minute
inline constexpr std::size_t kBlocks = 30;  // 16 bits, low byte first
}  // namespace slot_field

// Slot bytes 2-31, the part of a slot the GEOS transfer layout copies.
inline constexpr std::size_t kEntryOffset = slot_field::kType;
inline constexpr std::size_t kEntryLength = kSlotSize - kEntryOffset;

struct DirectoryEntry {
    std::uint8_t type = 0;                 // file type byte (0x80-0x85, locked 0xC0-0xC4)
    std::uint8_t track = 0, sector = 0;    // first data block
    std::array<std::uint8_t, kNameLength> rawName{};  // padding included
    std::uint8_t infoTrack = 0, infoSector = 0;       // GEOS info block; a relative file's side sectors
    std::uint8_t structure = 0;            // GEOS: 0 sequential, 1 VLIR; a relative file's record length
    std::uint8_t geosType = 0;             // 0 for a file that is not a GEOS file
    std::array<std::uint8_t, 5> date{};
    std::uint16_t blocks = 0;
    int slot = 0;                          // 1-based place in the directory chain (ENUM)

    // The listed name: the name bytes without 0xA0 and codes below 0x20 (and folded by
    // foldShiftedCodes when listed small).
    std::string name;
    // GEOS rows: the info block's class and application class, 17 bytes each, upper-cased
    // a-z; zeros when the info block cannot be read. Empty for other rows.
    std::string geosClass, applicationClass;
    int iconIndex = 0;  // into the listing's icons; 0 = the default icon

    bool isGeos() const noexcept { return geosType != 0; }
    bool isVlir() const noexcept { return structure == 1; }
    // Slot bytes 2-31 as the disk holds them.
    std::array<std::uint8_t, kEntryLength> slotBytes() const noexcept;
    // Takes slot bytes 2-31 (the 30 bytes slotBytes() gives).
    void setSlotBytes(const std::uint8_t* entryBytes) noexcept;
};

// "DEL", ">PRG" ... for a slot type byte, empty when the slot is not listed.
std::string_view fileTypeText(std::uint8_t typeByte) noexcept;
// The type as a C64 lists it: "PRG", "PRG<" for a locked program; empty as fileTypeText.
std::string_view listedTypeText(std::uint8_t typeByte) noexcept;
// "C64", "BAS", ... for a GEOS file type byte, empty past 15.
std::string_view geosFileTypeText(std::uint8_t geosType) noexcept;
// "SEQ", "VLIR" or empty.
std::string_view structureText(std::uint8_t structure) noexcept;
// The class and application class as listed: the 17 bytes of a GEOS row, "NONE" otherwise.
std::string_view fileClassText(const DirectoryEntry& entry) noexcept;
std::string_view applicationClassText(const DirectoryEntry& entry) noexcept;

// Lowers every byte above 0xC0 by 0x80 (0xC0 itself stays): shifted letters as the
// lower-case set shows them.
void foldShiftedCodes(std::string& name) noexcept;
}  // namespace quillmar::cbm
