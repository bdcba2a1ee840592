// The 1541's recording zones, the one table of its track geometry. The outer tracks are
// longer, so they hold more sectors, written at a higher bit rate. The 1571's second side
// repeats the zones from track 36. The last zone runs to track 42, as far as the drive's
// head steps; which of tracks 36-42 a disk has is the image kind's business. Sectors lie in
// an image track by track, with nothing between them.
#pragma once

#include <array>
#include <cstddef>

namespace quillmar::cbm {

struct SpeedZone {
    int firstTrack;
    int lastTrack;
    int sectors;             // on each track of the zone
    int speed;               // the drive's bit-rate setting, 3 the fastest
    std::size_t trackBytes;  // GCR bytes one turn of the disk holds at that rate (300 rpm)
};

inline constexpr std::array<SpeedZone, 4> k1541Zones{{
    {1, 17, 21, 3, 7692},
    {18, 24, 19, 2, 7142},
    {25, 30, 18, 1, 6666},
    {31, 42, 17, 0, 6250},
}};

inline constexpr int k1541HighestTrack = k1541Zones.back().lastTrack;

// The zone of a 1541 track; nullptr outside tracks 1-42.
constexpr const SpeedZone* zoneOf1541Track(int track) noexcept {
    for (const SpeedZone& zone : k1541Zones)
        if (track >= zone.firstTrack && track <= zone.lastTrack) return &zone;
    return nullptr;
}

// The number of sectors on the 1541 tracks before the given one: the block index of its
// sector 0.
constexpr int blocksBefore1541Track(int track) noexcept {
    int blocks = 0;
    for (const SpeedZone& zone : k1541Zones) {
        if (track <= zone.firstTrack) break;
        const int last = track - 1 < zone.lastTrack ? track - 1 : zone.lastTrack;
        blocks += (last - zone.firstTrack + 1) * zone.sectors;
    }
    return blocks;
}

static_assert(blocksBefore1541Track(18) == 357 && blocksBefore1541Track(25) == 490 &&
                  blocksBefore1541Track(31) == 598 && blocksBefore1541Track(36) == 683 &&
                  blocksBefore1541Track(41) == 768 && blocksBefore1541Track(43) == 802,
              "the 35-, 40- and 42-track disks hold 683, 768 and 802 sectors");

}  // namespace quillmar::cbm
