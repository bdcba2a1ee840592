// The block availability map of the three drive families.
//
// FreeMap marks the sectors the BAM calls free; FreeSectors adds up the per-track free
// counts, leaving out the directory track (18 on the 1541/1571, 40 on the 1581). A 1571
// takes the counts of its second side from track 18 and the bitmaps from track 53; a
// 40-track 1541 image is read for tracks 1-35 only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/cbm/disk_image.h"

namespace quillmar::cbm {

inline constexpr int kMaxTracks = 80;
inline constexpr int kMaxSectors = 40;

struct BamMap {
    // free[t][s], t 1-80 (index 0 unused), s 0-39.
    std::array<std::array<bool, kMaxSectors>, kMaxTracks + 1> free{};
    std::int32_t freeSectors = 0;
    bool isFree(int track, int sector) const noexcept {
        return track >= 1 && track <= kMaxTracks && sector >= 0 && sector < kMaxSectors && free[track][sector];
    }
};

// Reads the map of a known kind; an unknown kind gives an all-used map and 0 free.
BamMap ReadBam(const DiskImage& image);
void ReadBam(const DiskImage& image, BamMap& out);

// The block map as a grid: a column per sector ("00", "01", ..., "10", ...), a row per
// track ("T01", ..., "T80") with a cell per sector: "O" free, "X" used, "-" no such sector.
struct BamGrid {
    std::vector<std::string> columnCaptions;  // sector columns only (the first column is " ")
    struct Row {
        std::string caption;
        std::vector<std::string> cells;
    };
    std::vector<Row> rows;
    std::int32_t freeSectors = 0;
};
inline constexpr const char* kBamFirstColumnCaption = " ";

// For an unknown kind: one "00" column and no rows.
BamGrid ShowBam(const DiskImage& image);

}  // namespace quillmar::cbm
