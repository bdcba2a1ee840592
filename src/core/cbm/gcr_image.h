// G64 and G71 images: the bit stream of each track as the drive's head reads it, kept for
// disks a sector image cannot hold (copy protection).
//
// The file starts with "GCR-1541" ("GCR-1571" for two sides), version 0, the number of
// track entries and the largest track size; then a table of track offsets and one of speed
// zones, one entry per half track, the second side's 84 after the first side's. Only whole
// tracks are read: 1-42 of a G64, 1-35 of each side of a G71 (the 1571 numbers the second
// side's tracks 36-70). Half tracks are ignored. A speed entry below 4 is the zone of the
// whole track, any other value the offset of a map with the zone of every four bytes; the
// bits are the same at any speed, so the zones are only checked to lie in the file.
//
// A track is scanned for syncs (ten or more 1 bits). After a sync come the GCR codes of a
// block, five bits for each four: a header (0x08, checksum, sector, track, ID) or a data
// block (0x07, 256 bytes, checksum). A sector is found by its header wherever it lies on
// the track (the header's ID is not compared with the disk's: copy protection varies it);
// its data is the block after the header's next sync. A track is a loop, so a
// block may run over the end of the track's bytes into their start, but never further
// round than one turn. A sector with no header, with codes that are no GCR, or with a
// wrong checksum is unreadable; its bytes are never taken for data.
//
// Any track table entry that points outside the file, a track longer than 7,928 bytes or
// a file larger than the caps below makes the whole image damaged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/cbm/speed_zones.h"
#include "core/common/failure.h"

namespace quillmar::cbm {

inline constexpr std::size_t kGcrSignatureSize = 8;
// The fastest zone, with the margin for a drive that turns slowly.
inline constexpr std::size_t kMaxGcrTrackBytes = 7928;
inline constexpr int kG64TrackEntries = 2 * k1541HighestTrack;
// Signature, version, entry count and track size, then two tables of 32-bit entries.
inline constexpr std::size_t gcrTablesSize(std::size_t entries) { return 12 + 8 * entries; }
// Every whole track at its largest with its length word and a speed map of its own.
inline constexpr std::size_t gcrFileCap(std::size_t sides) {
    return gcrTablesSize(sides * kG64TrackEntries) +
           sides * k1541HighestTrack * (2 + kMaxGcrTrackBytes + kMaxGcrTrackBytes / 4);
}
inline constexpr std::size_t kMaxG64Size = gcrFileCap(1);
inline constexpr std::size_t kMaxG71Size = gcrFileCap(2);

// The GCR code of each 4-bit value; the other 16 five-bit patterns are no code.
inline constexpr std::array<std::uint8_t, 16> kGcrCodes{0x0A, 0x0B, 0x12, 0x13, 0x0E, 0x0F, 0x16, 0x17,
                                                        0x09, 0x19, 0x1A, 0x1B, 0x0D, 0x1D, 0x1E, 0x15};
inline constexpr std::uint8_t kGcrHeaderMark = 0x08;
inline constexpr std::uint8_t kGcrDataMark = 0x07;
// A drive sees a sync in ten 1 bits; no run of GCR codes has that many.
inline constexpr int kGcrSyncBits = 10;

enum class GcrSides { none, one, two };

// By the signature alone.
GcrSides gcrSidesOf(std::span<const std::uint8_t> file) noexcept;

struct GcrDisk {
    GcrSides sides = GcrSides::none;
    // 35, 40 or 42 for one side, by the highest track with a readable sector; 70 for two.
    int tracks = 0;
    // 256 bytes a sector, in the order of a D64 (D71) image of that many tracks.
    std::vector<std::uint8_t> sectors;
    std::vector<bool> readable;  // one per sector
};

// Decodes every sector. Malformed, saying what and where ("G64: track 3 lies past the end
// of the file"), for a file of no G64/G71 signature or with a damaged table.
Result<GcrDisk> decodeGcrImage(std::span<const std::uint8_t> file);

}  // namespace quillmar::cbm
