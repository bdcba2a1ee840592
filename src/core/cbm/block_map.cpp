#include "core/cbm/block_map.h"

#include <bit>

namespace quillmar::cbm {

namespace {
// Bit n of the k-th bitmap byte stands for sector 8k + n; set means free.
void markFree(BlockMap& map, int track, const std::uint8_t* bitmap, int byteCount) noexcept {
    for (int k = 0; k < byteCount; ++k) {
        for (int n = 0; n < 8; ++n) {
            if (bitmap[k] & (1u << n)) map.free[track][8 * k + n] = true;
        }
    }
}

constexpr int kFirstExtendedTrack = 36;
constexpr int kLastExtendedTrack = 42;
// The two places: from 0xAC, whose tracks 41-42 fall where the other place keeps 36-37, so
// it counts only when it holds something for tracks 36-40; then from 0xC0.
struct ExtendedLayout {
    std::size_t offset;
    int lastTrackShowingUse;
};
constexpr ExtendedLayout kExtendedLayouts[] = {{0xAC, 40}, {0xC0, kLastExtendedTrack}};

// Whether the entries of tracks 36-42 read as a map: each count the number of its track's
// free bits (17 sectors), no bit past them, and not every byte zero.
bool extendedEntriesAreWhole(const Block& header, const ExtendedLayout& layout) noexcept {
    bool anySet = false;
    for (int t = kFirstExtendedTrack; t <= kLastExtendedTrack; ++t) {
        const std::uint8_t* entry =
            header.data() + layout.offset + 4 * static_cast<std::size_t>(t - kFirstExtendedTrack);
        if (entry[3] & 0xFE) return false;
        const int bits = std::popcount(static_cast<unsigned>(entry[1] | entry[2] << 8 | entry[3] << 16));
        if (entry[0] != bits) return false;
        if (t <= layout.lastTrackShowingUse) anySet = anySet || entry[0] || entry[1] || entry[2] || entry[3];
    }
    return anySet;
}

void readExtendedTracks(const Block& header, BlockMap& out) noexcept {
    for (const ExtendedLayout& layout : kExtendedLayouts) {
        if (!extendedEntriesAreWhole(header, layout)) continue;
        const std::size_t offset = layout.offset;
        for (int t = kFirstExtendedTrack; t <= kLastExtendedTrack; ++t) {
            const std::uint8_t* entry = header.data() + offset + 4 * static_cast<std::size_t>(t - kFirstExtendedTrack);
            out.freeSectors += entry[0];
            markFree(out, t, entry + 1, 3);
        }
        return;
    }
    out.lastKnownTrack = kFirstExtendedTrack - 1;
}

void markUnreadable(const DiskImage& image, BlockMap& map) noexcept {
    for (auto& track : map.unreadable) track.fill(false);
    if (!isGcrKind(image.kind())) return;  // every sector of a sector image reads
    for (int t = 1; t <= trackCount(image.kind()); ++t) {
        for (int s = 0; s < sectorsOnTrack(image.family(), t); ++s)
            map.unreadable[t][s] = !image.sectorReadable(static_cast<std::uint8_t>(t), static_cast<std::uint8_t>(s));
    }
}
}  // namespace

void readBlockMap(const DiskImage& image, BlockMap& out) {
    out.freeSectors = 0;
    out.lastKnownTrack = kMaxTracks;
    for (auto& track : out.free) track.fill(false);
    markUnreadable(image, out);
    // An unreadable BAM sector leaves the block as zeros: nothing free.
    Block block{};
    switch (image.family()) {
        case DiskFamily::cbm1581:
            image.readSector(40, 1, block);
            for (int t = 1; t <= 40; ++t) {
                const std::uint8_t* entry = block.data() + 16 + 6 * (t - 1);
                if (t != 40 && entry[0] <= 40) out.freeSectors += entry[0];
                markFree(out, t, entry + 1, 5);
            }
            image.readSector(40, 2, block);
            for (int t = 41; t <= 80; ++t) {
                const std::uint8_t* entry = block.data() + 16 + 6 * (t - 41);
                out.freeSectors += entry[0];
                markFree(out, t, entry + 1, 5);
            }
            break;
        case DiskFamily::cbm1541:
        case DiskFamily::cbm1571:
            image.readSector(18, 0, block);
            for (int t = 1; t <= 35; ++t) {
                const std::uint8_t* entry = block.data() + 4 + 4 * (t - 1);
                if (t != 18) out.freeSectors += entry[0];
                markFree(out, t, entry + 1, 3);
            }
            if (image.track42()) readExtendedTracks(block, out);
            if (image.family() == DiskFamily::cbm1571) {
                // The second side's counts sit in track 18, its bitmaps in track 53; the
                // second directory track is counted like any other.
                for (int i = 221; i <= 255; ++i) out.freeSectors += block[i];
                if (image.readSector(53, 0, block) < 0) block.fill(0);
                for (int t = 36; t <= 70; ++t) markFree(out, t, block.data() + 3 * (t - 36), 3);
            }
            break;
        case DiskFamily::none: break;
    }
}

BlockMap readBlockMap(const DiskImage& image) {
    BlockMap map;
    readBlockMap(image, map);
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

std::string sectorCaption(int sector) { return twoDigits("", sector); }
std::string trackCaption(int track) { return twoDigits("T", track); }

std::string freeCountText(const BlockMap& map) {
    return map.freeCountKnown() ? std::to_string(map.freeSectors) : std::string("?");
}

BlockMapShape blockMapShape(DiskKind kind) noexcept {
    switch (familyOf(kind)) {
        case DiskFamily::cbm1581: return {40, trackCount(kind)};
        case DiskFamily::cbm1571:
        case DiskFamily::cbm1541: return {21, trackCount(kind)};
        case DiskFamily::none: break;
    }
    return {};
}

char blockMapCell(const BlockMap& map, DiskFamily family, int track, int sector) noexcept {
    if (sector >= sectorsOnTrack(family, track)) return '-';
    if (track >= 1 && track <= kMaxTracks && sector >= 0 && sector < kMaxSectors && map.unreadable[track][sector])
        return '?';
    if (track > map.lastKnownTrack) return '?';
    return map.isFree(track, sector) ? 'O' : 'X';
}

}  // namespace quillmar::cbm
