// The directory listing of a disk image, as the directory view shows it.
//
// One row per listed slot: a caption (the file name, raw C64 bytes with 0xA0 and bytes
// below 0x20 dropped) and eleven sub-item texts "TYPE", "T", "S", "BL.", "GFT", "TI",
// "SI", "S/V", "D-CLASS", "A-CLASS", "ENUM". ENUM counts every slot of every directory
// sector read, listed or not, so it names the slot's place in the chain. Names and
// strings stay raw bytes; showing them is the caller's business (see petscii_text.h).
//
// A chain that comes back to a sector already read stops there; a sector the image
// refuses ends the walk with the rows read so far.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/cbm/bam.h"
#include "core/cbm/disk_image.h"

namespace quillmar::cbm {

inline constexpr int kSubItemCount = 11;
enum SubItem : int {
    kSubType = 0,
    kSubTrack = 1,
    kSubSector = 2,
    kSubBlocks = 3,
    kSubGft = 4,
    kSubInfoTrack = 5,
    kSubInfoSector = 6,
    kSubStructure = 7,
    kSubDClass = 8,
    kSubAClass = 9,
    kSubEnum = 10,
};

// "C64-FILENAME" then the eleven sub-item captions, the report's column captions.
extern const std::array<std::string_view, kSubItemCount + 1> kColumnCaptions;

// A one-bit picture, black where a bit is set; row y holds its pixels in the low W bits of
// rows[y], the leftmost pixel in bit W-1.
template <int W, int H>
struct OneBitIcon {
    static constexpr int width = W;
    static constexpr int height = H;
    std::array<std::uint32_t, H> rows{};
    bool black(int x, int y) const noexcept { return (rows[y] >> (W - 1 - x)) & 1u; }
    bool operator==(const OneBitIcon&) const = default;
};
using LargeIcon = OneBitIcon<24, 21>;
using SmallIcon = OneBitIcon<16, 16>;

struct DirectoryRow {
    std::string caption;                            // filtered name, raw bytes
    std::array<std::string, kSubItemCount> subItems;
    std::array<std::uint8_t, 30> entry{};           // slot bytes 2-31 (type ... block count)
    int slotNumber = 0;                             // same as sub-item 10
    int imageIndex = 0;                             // into largeIcons/smallIcons; 0 = default icon

    bool isGeos() const noexcept { return subItems[kSubGft] != "C64"; }
    // The 16 name bytes exactly as the slot holds them, padding included.
    std::string rawName() const { return std::string(entry.begin() + 3, entry.begin() + 19); }
    std::uint8_t typeByte() const noexcept { return entry[0]; }
    std::uint8_t firstTrack() const noexcept { return entry[1]; }
    std::uint8_t firstSector() const noexcept { return entry[2]; }
    int blocks() const noexcept { return entry[28] | (entry[29] << 8); }
};

struct DirectoryListing {
    TDiskKind kind = TDiskKind::dkUnknown;
    std::string diskName;     // 16 header bytes, unfiltered
    std::string diskId;       // 5 header bytes: ID, shifted space, DOS type
    std::string geoDiskType;  // 17 header bytes from offset 173
    std::vector<DirectoryRow> rows;
    // Index 0 is the place of the default icon (its picture is the host's artwork and is
    // left blank here); then one icon per GEOS row whose info block could be read.
    std::vector<LargeIcon> largeIcons;
    std::vector<SmallIcon> smallIcons;
    BamMap bam;               // the block map read with the listing; bam.freeSectors is FreeSectors

    // The last row whose caption equals name (exact bytes), or nullptr.
    const DirectoryRow* findByCaption(std::string_view name) const noexcept;
    // The row listed from slot number slotNumber (1-based ENUM), or nullptr.
    const DirectoryRow* findBySlot(int slotNumber) const noexcept;
};

struct ListOptions {
    bool small = false;  // names go through ConvertSmall
};

// Builds the listing of an image. An image of unknown kind gives an empty listing.
DirectoryListing ListDirectory(const DiskImage& image, ListOptions options = {});
// Same, reusing out's storage (no allocations once out has grown to the image's size).
void ListDirectory(const DiskImage& image, ListOptions options, DirectoryListing& out);

// Lowers every byte above 0xC0 by 0x80 (0xC0 itself stays).
void ConvertSmall(std::string& name) noexcept;

// Upper-cases a-z only; every other byte stays.
void upperCaseAscii(std::string& text) noexcept;

// "DEL", ">PRG" ... for a slot type byte, empty when the slot is not listed.
std::string_view fileTypeText(std::uint8_t typeByte) noexcept;
// "C64", "BAS", ... for a GEOS file type byte, empty past 15.
std::string_view geosFileTypeText(std::uint8_t geosType) noexcept;

// Draws a GEOS file icon (63 bytes: 21 rows of 3) and its top-left 16 x 16 part.
LargeIcon geosLargeIcon(const std::uint8_t* iconBytes63) noexcept;
SmallIcon geosSmallIcon(const std::uint8_t* iconBytes63) noexcept;

// Sorting as the report's column clicks do it. column 0 is the caption, column c > 0 is
// sub-item c - 1. Text columns compare case-insensitively, the others as integers.
struct SortState {
    int column = 0;
    int direction = -1;  // flips on every click, so the first click sorts ascending

    // A column click (ignored by the caller while the block map is shown).
    void SortByColumn(int clickedColumn) noexcept {
        column = clickedColumn;
        direction = -direction;
    }
};
int CompareItems(const DirectoryRow& a, const DirectoryRow& b, const SortState& sort) noexcept;
// A strict-weak-order adapter for std::stable_sort.
struct RowLess {
    SortState sort;
    bool operator()(const DirectoryRow& a, const DirectoryRow& b) const noexcept {
        return CompareItems(a, b, sort) < 0;
    }
};

}  // namespace quillmar::cbm
