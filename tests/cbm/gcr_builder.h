// Writes G64 and G71 files from sector images for the tests, as a drive formats and writes
// a disk: each sector a sync, its header block, a gap, a sync, its data block and a gap,
// in GCR. The layout can be varied (gaps, sync lengths, the order of the sectors on the
// track, tracks that start mid-sector and off the byte boundaries) and single sectors
// damaged.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/cbm/disk_image.h"
#include "core/cbm/gcr_image.h"
#include "core/cbm/speed_zones.h"

namespace quillmar::cbm::testing {

enum class SectorDamage {
    none,
    dataChecksum,    // the data block's checksum byte is off by one
    headerChecksum,  // likewise the header's
    noDataSync,      // the sync before the data block is gap bytes
    noHeader,        // the header block and its sync are left out
    badCode,         // a byte of the data block is 0x00, no GCR code
    wrongTrack,      // the header names the next track
};

struct GcrLayout {
    int syncBytes = 5;   // 0xFF bytes of each sync
    int headerGap = 9;   // 0x55 bytes between the header and the data sync
    int tailGap = 8;     // 0x55 bytes after each data block
    // The sector order on the track, from the sector count; empty: 0, 1, 2, ...
    std::function<std::vector<int>(int)> order;
    // Each track is turned by this many bits, so it starts inside a sector and the syncs
    // fall off the byte boundaries.
    std::size_t turnBits = 0;
    std::map<std::pair<int, int>, SectorDamage> damage;  // by (track, sector)
    std::vector<int> missingTracks;                      // tracks with no data at all
};

// The sectors of a track last to first, an order far from any drive's.
inline std::vector<int> reversedOrder(int sectors) {
    std::vector<int> order;
    for (int s = sectors - 1; s >= 0; --s) order.push_back(s);
    return order;
}

class GcrWriter {
public:
    void byte(std::uint8_t value) {
        for (int i = 7; i >= 0; --i) bits_.push_back((value >> i) & 1);
    }
    void raw(std::uint8_t value, int count) {
        for (int i = 0; i < count; ++i) byte(value);
    }
    void zeroBits(int count) { bits_.insert(bits_.end(), static_cast<std::size_t>(count), 0); }
    void code(std::uint8_t value) {
        for (const int nibble : {value >> 4, value & 0x0F}) {
            const std::uint8_t c = kGcrCodes[static_cast<std::size_t>(nibble)];
            for (int i = 4; i >= 0; --i) bits_.push_back((c >> i) & 1);
        }
    }
    // The GCR bytes of the track, padded with gap bytes to `length`, turned by `turnBits`.
    std::vector<std::uint8_t> track(std::size_t length, std::size_t turnBits) {
        while (bits_.size() < length * 8) byte(0x55);
        if (bits_.size() % 8 != 0) throw std::logic_error("a track of whole bytes");
        std::rotate(bits_.begin(), bits_.begin() + static_cast<std::ptrdiff_t>(turnBits % bits_.size()), bits_.end());
        std::vector<std::uint8_t> out(bits_.size() / 8, 0);
        for (std::size_t i = 0; i < bits_.size(); ++i) out[i / 8] |= static_cast<std::uint8_t>(bits_[i] << (7 - i % 8));
        return out;
    }

private:
    std::vector<int> bits_;
};

// What goes on the disk: its tracks, a sector's bytes, the ID every header carries.
struct GcrSource {
    int tracks = 35;  // 35, 40 or 42 on one side; 70 on two
    bool twoSides = false;
    std::function<Block(int track, int sector)> sector;
    std::uint8_t id1 = 0, id2 = 0;
};

// A sector image as the source, its ID from the header block.
inline GcrSource sourceOf(const DiskImage& image) {
    const bool twoSides = image.family() == DiskFamily::cbm1571;
    if (image.family() != DiskFamily::cbm1541 && !twoSides) throw std::logic_error("a 1541 or 1571 image");
    GcrSource source{trackCount(image.kind()), twoSides, [image](int t, int s) {
                         Block block{};
                         if (image.readSector(static_cast<std::uint8_t>(t), static_cast<std::uint8_t>(s), block) < 0)
                             throw std::logic_error("a sector the image lacks");
                         return block;
                     }};
    Block header{};
    image.readSector(18, 0, header);
    source.id1 = header[162];
    source.id2 = header[163];
    return source;
}

// The GCR bytes of one track.
inline std::vector<std::uint8_t> gcrTrack(const GcrSource& source, int track, const GcrLayout& layout) {
    const int sideTrack = source.twoSides && track > 35 ? track - 35 : track;
    const int sectors = zoneOf1541Track(sideTrack)->sectors;
    const std::uint8_t id1 = source.id1, id2 = source.id2;
    std::vector<int> order(static_cast<std::size_t>(sectors));
    for (int s = 0; s < sectors; ++s) order[static_cast<std::size_t>(s)] = s;
    if (layout.order) order = layout.order(sectors);

    GcrWriter w;
    for (const int s : order) {
        const auto found = layout.damage.find({track, s});
        const SectorDamage damage = found == layout.damage.end() ? SectorDamage::none : found->second;
        const Block data = source.sector(track, s);
        if (damage != SectorDamage::noHeader) {
            w.raw(0xFF, layout.syncBytes);
            const auto t = static_cast<std::uint8_t>(damage == SectorDamage::wrongTrack ? track + 1 : track);
            const auto sector = static_cast<std::uint8_t>(s);
            std::uint8_t sum = sector ^ t ^ id2 ^ id1;
            if (damage == SectorDamage::headerChecksum) ++sum;
            for (const std::uint8_t b : {kGcrHeaderMark, sum, sector, t, id2, id1, std::uint8_t{0x0F}, std::uint8_t{0x0F}})
                w.code(b);
        }
        w.raw(0x55, layout.headerGap);
        w.raw(damage == SectorDamage::noDataSync ? 0x55 : 0xFF, layout.syncBytes);
        std::uint8_t sum = 0;
        for (const std::uint8_t b : data) sum ^= b;
        if (damage == SectorDamage::dataChecksum) ++sum;
        w.code(kGcrDataMark);
        for (std::size_t i = 0; i < data.size(); ++i) {
            if (damage == SectorDamage::badCode && i == 100) {
                w.zeroBits(10);
            } else {
                w.code(data[i]);
            }
        }
        for (const std::uint8_t b : {sum, std::uint8_t{0}, std::uint8_t{0}}) w.code(b);
        w.raw(0x55, layout.tailGap);
    }
    const std::size_t capacity = zoneOf1541Track(sideTrack)->trackBytes;
    return w.track(capacity, layout.turnBits);
}

// A G64 of one side's tracks, a G71 of two: track slots of the largest size, one after the
// other, half tracks left empty.
inline std::vector<std::uint8_t> makeGcrImage(const GcrSource& source, const GcrLayout& layout = {}) {
    const bool twoSides = source.twoSides;
    const std::size_t entries = (twoSides ? 2u : 1u) * kG64TrackEntries;
    std::vector<std::uint8_t> file(gcrTablesSize(entries), 0);
    const char* signature = twoSides ? "GCR-1571" : "GCR-1541";
    std::copy_n(signature, 8, file.begin());
    file[9] = static_cast<std::uint8_t>(entries);
    file[10] = kMaxGcrTrackBytes & 0xFF;
    file[11] = kMaxGcrTrackBytes >> 8;
    const auto put32 = [&](std::size_t at, std::size_t value) {
        for (int i = 0; i < 4; ++i) file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    for (int t = 1; t <= source.tracks; ++t) {
        if (std::find(layout.missingTracks.begin(), layout.missingTracks.end(), t) != layout.missingTracks.end()) continue;
        const int side = twoSides && t > 35 ? 1 : 0;
        const int sideTrack = t - 35 * side;
        const std::size_t entry = static_cast<std::size_t>(side) * kG64TrackEntries + 2 * static_cast<std::size_t>(sideTrack - 1);
        const std::vector<std::uint8_t> bytes = gcrTrack(source, t, layout);
        put32(12 + 4 * entry, file.size());
        put32(12 + 4 * entries + 4 * entry, static_cast<std::size_t>(zoneOf1541Track(sideTrack)->speed));
        file.push_back(static_cast<std::uint8_t>(bytes.size() & 0xFF));
        file.push_back(static_cast<std::uint8_t>(bytes.size() >> 8));
        file.insert(file.end(), bytes.begin(), bytes.end());
        file.resize(file.size() + kMaxGcrTrackBytes - bytes.size(), 0);
    }
    return file;
}

// A G64 of a D64, a G71 of a D71.
inline std::vector<std::uint8_t> makeGcrImage(const std::vector<std::uint8_t>& sectorImage, const GcrLayout& layout = {}) {
    DiskImage image;
    image.loadBytes(sectorImage);
    return makeGcrImage(sourceOf(image), layout);
}

}  // namespace quillmar::cbm::testing
