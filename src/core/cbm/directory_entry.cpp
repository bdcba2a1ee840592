/*
 * Converts a directory entry to and from the 30 slot bytes that describe it, and gives the texts
 * for its coded fields. slotBytes and setSlotBytes mirror each other over the same slot_field
 * offsets, so a field added to one must be added to the other. The text functions look codes up in
 * constant tables and answer an unlisted code with an empty view.
 */
#include "core/cbm/directory_entry.h"

#include <algorithm>

namespace quillmar::cbm {

namespace {
constexpr std::string_view kNone = "NONE";
constexpr std::array<std::string_view, 6> kTypeNames = {"DEL", "SEQ", "PRG", "USR", "REL", "CBM"};
constexpr std::array<std::string_view, 6> kLockedTypeNames = {">DEL", ">SEQ", ">PRG", ">USR", ">REL", ">CBM"};
constexpr std::array<std::string_view, 6> kListedLockedTypeNames = {"DEL<", "SEQ<", "PRG<", "USR<", "REL<", "CBM<"};
constexpr std::array<std::string_view, 16> kGeosTypeNames = {"C64", "BAS", "ASS", "DAT", "SYS", "DAC",
                                                             "APP", "DOC", "FNT", "PRT", "INP", "DRV",
                                                             "RUN", "TMP", "AUT", "128"};
}  // namespace

std::array<std::uint8_t, kEntryLength> DirectoryEntry::slotBytes() const noexcept {
    using namespace slot_field;
    // Filled as a whole slot so that the slot_field offsets apply unchanged. Bytes 0 and 1, the
    // chain link, stay zero and are left out of the copy below.
    std::array<std::uint8_t, kSlotSize> bytes{};
    bytes[kType] = type;
    bytes[kFirstTrack] = track;
    bytes[kFirstSector] = sector;
    std::copy(rawName.begin(), rawName.end(), bytes.begin() + kName);
    bytes[kInfoTrack] = infoTrack;
    bytes[kInfoSector] = infoSector;
    bytes[kStructure] = structure;
    bytes[kGeosType] = geosType;
    std::copy(date.begin(), date.end(), bytes.begin() + kDate);
    // Low byte first: 300 blocks, 0x012C, are stored as 2C 01.
    bytes[kBlocks] = static_cast<std::uint8_t>(blocks & 0xFF);
    bytes[kBlocks + 1] = static_cast<std::uint8_t>(blocks >> 8);
    std::array<std::uint8_t, kEntryLength> out{};
    std::copy_n(bytes.begin() + kEntryOffset, kEntryLength, out.begin());
    return out;
}

// entryBytes must point to 30 readable bytes. Only the fields stored in the slot are set; slot,
// name, the two class strings and iconIndex keep their old values, so the caller has to bring them
// up to date.
void DirectoryEntry::setSlotBytes(const std::uint8_t* entryBytes) noexcept {
    using namespace slot_field;
    // Fields are named by their place in the whole slot; these bytes start at its third.
    const auto at = [entryBytes](std::size_t field) { return entryBytes + (field - kEntryOffset); };
    // The type is at offset 0 of these bytes, and the block count, slot bytes 30 and 31, at
    // offsets 28 and 29.
    type = *at(kType);
    track = *at(kFirstTrack);
    sector = *at(kFirstSector);
    std::copy_n(at(kName), rawName.size(), rawName.begin());
    infoTrack = *at(kInfoTrack);
    infoSector = *at(kInfoSector);
    structure = *at(kStructure);
    geosType = *at(kGeosType);
    std::copy_n(at(kDate), date.size(), date.begin());
    blocks = static_cast<std::uint16_t>(*at(kBlocks) | (*at(kBlocks + 1) << 8));
}

std::string_view fileTypeText(std::uint8_t typeByte) noexcept {
    // The low bits index the table once the range is checked: 0xC2 gives entry 2, ">PRG". A byte
    // without the top bit, such as 0x02, matches neither range and comes back empty.
    if (typeByte >= 0xC0 && typeByte <= 0xC4) return kLockedTypeNames[typeByte - 0xC0];
    if (typeByte >= 0x80 && typeByte <= 0x85) return kTypeNames[typeByte - 0x80];
    return {};
}

std::string_view listedTypeText(std::uint8_t typeByte) noexcept {
    if (typeByte >= 0xC0 && typeByte <= 0xC4) return kListedLockedTypeNames[typeByte - 0xC0];
    // Unlocked types read the same in both forms, and bytes that are not listed stay empty in
    // both.
    return fileTypeText(typeByte);
}

std::string_view geosFileTypeText(std::uint8_t geosType) noexcept {
    return geosType < kGeosTypeNames.size() ? kGeosTypeNames[geosType] : std::string_view{};
}

std::string_view structureText(std::uint8_t structure) noexcept {
    return structure == 0 ? "SEQ" : structure == 1 ? "VLIR" : std::string_view{};
}

std::string_view fileClassText(const DirectoryEntry& entry) noexcept {
    // For a GEOS row this is a view of the entry's own string, valid only while the entry lives
    // and the string is unchanged.
    return entry.isGeos() ? std::string_view(entry.geosClass) : kNone;
}

std::string_view applicationClassText(const DirectoryEntry& entry) noexcept {
    return entry.isGeos() ? std::string_view(entry.applicationClass) : kNone;
}

void foldShiftedCodes(std::string& name) noexcept {
    for (char& c : name) {
        // char may be signed, and then a byte above 0x7F would be negative and never exceed 0xC0.
        // Taken as unsigned, 0xC1 becomes 0x41.
        const auto b = static_cast<unsigned char>(c);
        if (b > 0xC0) c = static_cast<char>(b - 0x80);
    }
}

}  // namespace quillmar::cbm
