// The block availability map of the three drive families.
//
// readBlockMap marks the sectors the BAM calls free and adds up the per-track free counts,
// leaving out the directory track (18 on the 1541/1571, 40 on the 1581). A 1571 takes the
// counts of its second side from track 18 and the bitmaps from track 53; a 40-track 1541
// image is read for tracks 1-35 only. A 42-track image takes tracks 36-42 from where the
// common DOS extensions keep them in track 18 sector 0 (four bytes a track from offset 0xAC,
// or from 0xC0), when all seven entries there are whole (each count the number of its free
// bits, and not all of them zero); otherwise those tracks and the free count are unknown.
//
// The map is shown as a grid: a column per sector, a row per track, a cell per sector that
// is free ('O'), used ('X'), unreadable ('?', a sector a G64 could not decode, whatever the
// BAM says of it) or absent from its track ('-'). The texts are made where the grid is
// shown, from the cell functions below.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/cbm/disk_image.h"

namespace quillmar::cbm {

inline constexpr int kMaxTracks = 80;
inline constexpr int kMaxSectors = 40;

struct BlockMap {
    // free[t][s], t 1-80 (index 0 unused), s 0-39.
    std::array<std::array<bool, kMaxSectors>, kMaxTracks + 1> free{};
    std::int32_t freeSectors = 0;
    // Tracks past this one have no map we could read: their cells show '?', and freeSectors
    // counts only the tracks up to it.
    int lastKnownTrack = kMaxTracks;
    bool freeCountKnown() const noexcept { return lastKnownTrack == kMaxTracks; }
    // unreadable[t][s], for the sectors of the disk that readSector refuses.
    std::array<std::array<bool, kMaxSectors>, kMaxTracks + 1> unreadable{};
    bool isFree(int track, int sector) const noexcept {
        return track >= 1 && track <= kMaxTracks && sector >= 0 && sector < kMaxSectors && free[track][sector];
    }
};

// Reads the map of a known kind; an unknown kind gives an all-used map and 0 free.
BlockMap readBlockMap(const DiskImage& image);
void readBlockMap(const DiskImage& image, BlockMap& out);

// The grid's size: 40 sector columns on the 1581, 21 on the others, one for an unknown
// kind; a row per track of the kind (none for an unknown kind).
struct BlockMapShape {
    int sectorColumns = 1;
    int trackRows = 0;
};
BlockMapShape blockMapShape(DiskKind kind) noexcept;

// The caption of the corner column, of sector column s ("00", "01", ..., "10", ...) and
// of the row of track t ("T01", ..., "T80").
inline constexpr const char* kBlockMapCornerCaption = " ";
std::string sectorCaption(int sector);
std::string trackCaption(int track);
// The free count as the listing's last line shows it: the number, or "?" when unknown.
std::string freeCountText(const BlockMap& map);

// 'O' free, 'X' used, '?' unreadable or on a track whose map is unknown, '-' when the track
// has no such sector. The 40-track kind's tracks 36-40 are in the grid although the BAM
// covers 1-35 only: they show as used.
char blockMapCell(const BlockMap& map, DiskFamily family, int track, int sector) noexcept;

}  // namespace quillmar::cbm
