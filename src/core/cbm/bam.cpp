/*
 * Decodes the free-sector bitmaps and free counts of a disk image into a BamMap, and turns that
 * map into a grid of short texts. The two ReadBam forms share one decoder: the one that returns a
 * map calls the one that fills a caller's map. ShowBam reads the map afresh on each call. The free
 * total comes from the stored counts, not from the bitmaps, so the two can disagree when the
 * image's own data does.
 */
#include "core/cbm/bam.h"

namespace quillmar::cbm {

namespace {
// Bit n of the k-th bitmap byte stands for sector 8k + n; set means free.
void markFree(BamMap& map, int track, const std::uint8_t* bitmap, int byteCount) noexcept {
    // Byte 2, bit 3 marks sector 8 * 2 + 3 = 19. Five bytes reach sector 39, the last one a track
    // of the map holds, so byteCount must not exceed 5.
    for (int k = 0; k < byteCount; ++k) {
        for (int n = 0; n < 8; ++n) {
            if (bitmap[k] & (1u << n)) map.free[track][8 * k + n] = true;
        }
    }
}
}  // namespace

void ReadBam(const DiskImage& image, BamMap& out) {
    out.freeSectors = 0;
    // markFree only ever sets flags, so a reused map has to be cleared first.
    for (auto& track : out.free) track.fill(false);
    Block block{};
    switch (image.family()) {
        case DiskFamily::cbm1581:
            image.ReadSector(40, 1, block);
            for (int t = 1; t <= 40; ++t) {
                const std::uint8_t* entry = block.data() + 16 + 6 * (t - 1);
                // A stored count above 40 is left out of the total, though the track's bitmap is
                // still read.
                if (t != 40 && entry[0] <= 40) out.freeSectors += entry[0];
                markFree(out, t, entry + 1, 5);
            }
            image.ReadSector(40, 2, block);
            for (int t = 41; t <= 80; ++t) {
                const std::uint8_t* entry = block.data() + 16 + 6 * (t - 41);
                out.freeSectors += entry[0];
                markFree(out, t, entry + 1, 5);
            }
            break;
        case DiskFamily::cbm1541:
        case DiskFamily::cbm1571:
            image.ReadSector(18, 0, block);
            for (int t = 1; t <= 35; ++t) {
                const std::uint8_t* entry = block.data() + 4 + 4 * (t - 1);
                if (t != 18) out.freeSectors += entry[0];
                markFree(out, t, entry + 1, 3);
            }
            if (image.family() == DiskFamily::cbm1571) {
                // The second side's counts sit in track 18, its bitmaps in track 53; the
                // second directory track is counted like any other.
                for (int i = 221; i <= 255; ++i) out.freeSectors += block[i];
                // This read replaces track 18 in block, so the counts above must be added before
                // it.
                image.ReadSector(53, 0, block);
                for (int t = 36; t <= 70; ++t) markFree(out, t, block.data() + 3 * (t - 36), 3);
            }
            break;
        case DiskFamily::none: break;
    }
}

BamMap ReadBam(const DiskImage& image) {
    BamMap map;
    ReadBam(image, map);
    return map;
}

namespace {
std::string twoDigits(const char* prefix, int n) {
    std::string s = prefix;
    if (n < 10) s += '0';
    s += std::to_string(n);
    return s;
}
}  // namespace

BamGrid ShowBam(const DiskImage& image) {
    BamGrid grid;
    int columns = 1;
    int rows = 0;
    switch (image.family()) {
        case DiskFamily::cbm1581: columns = 40; break;
        case DiskFamily::cbm1571:
        case DiskFamily::cbm1541: columns = 21; break;
        case DiskFamily::none: break;
    }
    rows = trackCount(image.kind());
    for (int s = 0; s < columns; ++s) grid.columnCaptions.push_back(twoDigits("", s));
    if (image.kind() == TDiskKind::dkUnknown) return grid;

    const BamMap map = ReadBam(image);
    grid.freeSectors = map.freeSectors;
    // The 40-track kind has tracks 36-40 in the grid although the BAM covers 1-35 only:
    // they show as used.
    for (int t = 1; t <= rows; ++t) {
        BamGrid::Row row;
        row.caption = twoDigits("T", t);
        const int present = sectorsOnTrack(image.family(), t);
        row.cells.reserve(static_cast<std::size_t>(columns));
        // The test for a missing sector comes first, so a stray free bit past the track's end
        // still shows as "-".
        for (int s = 0; s < columns; ++s) row.cells.emplace_back(s >= present ? "-" : (map.free[t][s] ? "O" : "X"));
        grid.rows.push_back(std::move(row));
    }
    return grid;
}

}  // namespace quillmar::cbm
