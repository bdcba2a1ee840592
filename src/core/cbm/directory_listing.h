// The directory listing of a disk image: the header fields, one typed entry per listed
// slot, the GEOS icons and the block map read with it.
//
// A slot is listed when its type byte is a file type (directory_entry.h); every slot of
// every directory sector read counts for the slot numbers, listed or not, so a slot
// number names the slot's place in the chain. The chain is followed wherever it links
// (some disks extend their directory past its track), but a sector read before ends it,
// a sector the image refuses ends it with the entries read so far, and a listing holds
// at most kMaxListedFiles entries: a chain through every sector of a 1581 disk would give
// 25,600 slots, far beyond any real disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/cbm/block_map.h"
#include "core/cbm/directory_entry.h"
#include "core/cbm/disk_image.h"
#include "core/cbm/one_bit_icon.h"

namespace quillmar::cbm {

inline constexpr std::size_t kMaxListedFiles = 4096;

// How the directory chain ended: at its last sector (a track link of 0), by linking back to a
// sector read before, by linking to a sector the image does not have, or to one it has but
// cannot read (a G64's undecodable sector).
enum class ChainEnd { last, loop, missing, unreadable };

struct DirectoryListing {
    DiskKind kind = DiskKind::Unknown;
    // Empty when the header sector cannot be read.
    std::string diskName;     // 16 header bytes, unfiltered
    std::string diskId;       // 5 header bytes: ID, shifted space, DOS type
    std::string geoDiskType;  // 17 header bytes from offset 173
    std::vector<DirectoryEntry> entries;
    // True when the chain went on past kMaxListedFiles listed files.
    bool cut = false;
    ChainEnd chainEnd = ChainEnd::last;
    // For a chain that did not end at its last sector, the link that ended it; the directory
    // sectors read.
    std::uint8_t endTrack = 0, endSector = 0;
    int sectorsRead = 0;
    // Index 0 is the place of the default icon (its picture is the host's artwork and is
    // left blank here); then one icon per GEOS entry whose info block could be read.
    std::vector<LargeIcon> largeIcons;
    std::vector<SmallIcon> smallIcons;
    BlockMap blockMap;        // read with the listing; blockMap.freeSectors is the free count

    // The last entry whose listed name equals name (exact bytes), or nullptr.
    const DirectoryEntry* findByName(std::string_view name) const noexcept;
    // The entry listed from slot number slot (1-based), or nullptr.
    const DirectoryEntry* findBySlot(int slot) const noexcept;
};

struct ListOptions {
    bool small = false;  // names go through foldShiftedCodes
};

// Builds the listing of an image. An image of unknown kind gives an empty listing.
DirectoryListing listDirectory(const DiskImage& image, ListOptions options = {});
// Same, reusing out's storage (no allocations once out has grown to the image's size).
void listDirectory(const DiskImage& image, ListOptions options, DirectoryListing& out);

}  // namespace quillmar::cbm
