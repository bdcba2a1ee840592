#include "core/cbm/gcr_image.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/cbm/disk_image.h"

namespace quillmar::cbm {

namespace {

constexpr char kOneSideSignature[] = "GCR-1541";
constexpr char kTwoSideSignature[] = "GCR-1571";
// The 1571 gives its second side the track numbers after the first side's 35.
constexpr int kTracksPerSide1571 = 35;
constexpr int kDataBlockBytes = 1 + static_cast<int>(kSectorSize) + 1;  // mark, data, checksum
constexpr int kHeaderBytes = 6;  // mark, checksum, sector, track, ID (the two fill bytes are not read)
constexpr int kBitsPerByte = 10;

constexpr std::array<int, 32> decodeTable() {
    std::array<int, 32> table{};
    table.fill(-1);
    for (int n = 0; n < 16; ++n) table[kGcrCodes[static_cast<std::size_t>(n)]] = n;
    return table;
}
constexpr std::array<int, 32> kGcrValues = decodeTable();

std::uint32_t u32At(std::span<const std::uint8_t> file, std::size_t at) noexcept {
    return static_cast<std::uint32_t>(file[at]) | static_cast<std::uint32_t>(file[at + 1]) << 8 |
           static_cast<std::uint32_t>(file[at + 2]) << 16 | static_cast<std::uint32_t>(file[at + 3]) << 24;
}

// The bits of one track, read round and round: every position is taken modulo the length.
// A byte's ten GCR bits are read from three track bytes at once, and syncs are sought a
// track byte at a time: a run of ten 1 bits cannot lie inside one byte, so it ends in the
// leading 1 bits of a byte after the first.
class TrackBits {
public:
    explicit TrackBits(std::span<const std::uint8_t> bytes) noexcept : bytes_(bytes), bits_(bytes.size() * 8) {}

    std::size_t size() const noexcept { return bits_; }
    // The byte whose two GCR codes start at position, or -1 when either is no code.
    int byteAt(std::size_t position) const noexcept {
        if (position >= bits_) position %= bits_;
        const std::size_t at = position >> 3;
        const std::uint32_t window = static_cast<std::uint32_t>(byte(at)) << 16 | byte(at + 1) << 8 | byte(at + 2);
        const std::uint32_t code = window >> (24 - kBitsPerByte - (position & 7)) & 0x3FF;
        const int high = kGcrValues[code >> 5];
        const int low = kGcrValues[code & 0x1F];
        return high < 0 || low < 0 ? -1 : high << 4 | low;
    }
    // Decodes count bytes from position; false at the first pair that is no code.
    bool bytesAt(std::size_t position, std::uint8_t* out, int count) const noexcept {
        for (int i = 0; i < count; ++i) {
            const int value = byteAt(position + static_cast<std::size_t>(i) * kBitsPerByte);
            if (value < 0) return false;
            out[i] = static_cast<std::uint8_t>(value);
        }
        return true;
    }

    // Where the bits after each sync start, in track order. The scan starts in a byte with
    // a 0 bit, so a sync over the end of the track's bytes is seen whole; positions run
    // from there round one turn.
    std::vector<std::size_t> syncEnds() const {
        std::vector<std::size_t> ends;
        const std::size_t count = bytes_.size();
        std::size_t first = 0;
        while (first < count && bytes_[first] == 0xFF) ++first;
        if (first == count) return ends;  // all ones, or no bits at all
        int ones = std::countr_one(bytes_[first]);
        for (std::size_t k = first + 1; k <= first + count; ++k) {
            const std::uint8_t b = byte(k);
            if (b == 0xFF) {
                ones += 8;
                continue;
            }
            const int leading = std::countl_one(b);
            if (ones + leading >= kGcrSyncBits) ends.push_back(k * 8 + static_cast<std::size_t>(leading));
            ones = std::countr_one(b);
        }
        return ends;
    }

private:
    std::uint8_t byte(std::size_t index) const noexcept { return bytes_[index < bytes_.size() ? index : index % bytes_.size()]; }

    std::span<const std::uint8_t> bytes_;
    std::size_t bits_;
};

// Finds the sectors of one track and stores each readable one at its block index.
void decodeTrack(std::span<const std::uint8_t> trackBytes, int track, int sectors, int firstBlock, GcrDisk& disk) {
    const TrackBits bits(trackBytes);
    const std::vector<std::size_t> syncs = bits.syncEnds();
    if (syncs.size() < 2) return;
    std::uint8_t header[kHeaderBytes];
    std::uint8_t data[kDataBlockBytes];
    const auto sectorBits = static_cast<std::size_t>(kDataBlockBytes * kBitsPerByte);
    for (std::size_t i = 0; i < syncs.size(); ++i) {
        if (!bits.bytesAt(syncs[i], header, kHeaderBytes) || header[0] != kGcrHeaderMark) continue;
        const int sector = header[2];
        if (header[3] != track || sector >= sectors) continue;
        if ((header[2] ^ header[3] ^ header[4] ^ header[5]) != header[1]) continue;
        const auto block = static_cast<std::size_t>(firstBlock + sector);
        if (disk.readable[block]) continue;  // a copy of a sector already read

        // The data block follows the next sync, the first one again after the last header.
        const std::size_t next = i + 1 < syncs.size() ? syncs[i + 1] : syncs.front() + bits.size();
        if (next + sectorBits > syncs[i] + bits.size()) continue;  // would run into the header again
        if (!bits.bytesAt(next, data, kDataBlockBytes) || data[0] != kGcrDataMark) continue;
        std::uint8_t sum = 0;
        for (std::size_t k = 1; k <= kSectorSize; ++k) sum ^= data[k];
        if (sum != data[kDataBlockBytes - 1]) continue;
        std::memcpy(disk.sectors.data() + block * kSectorSize, data + 1, kSectorSize);
        disk.readable[block] = true;
    }
}

}  // namespace

GcrSides gcrSidesOf(std::span<const std::uint8_t> file) noexcept {
    if (file.size() < kGcrSignatureSize) return GcrSides::none;
    if (std::memcmp(file.data(), kOneSideSignature, kGcrSignatureSize) == 0) return GcrSides::one;
    if (std::memcmp(file.data(), kTwoSideSignature, kGcrSignatureSize) == 0) return GcrSides::two;
    return GcrSides::none;
}

Result<GcrDisk> decodeGcrImage(std::span<const std::uint8_t> file) {
    GcrDisk disk;
    const GcrSides sides = gcrSidesOf(file);
    if (sides == GcrSides::none) return failure(FailureKind::malformed, "no G64 or G71 signature");
    const bool twoSides = sides == GcrSides::two;
    const char* format = twoSides ? "G71" : "G64";
    const std::size_t cap = twoSides ? kMaxG71Size : kMaxG64Size;
    const std::size_t maxEntries = (twoSides ? 2u : 1u) * kG64TrackEntries;
    const auto fail = [&](std::string why) { return failure(FailureKind::malformed, std::string(format) + ": " + std::move(why)); };
    if (file.size() > cap)
        return fail(std::to_string(file.size()) + " bytes, more than the " + std::to_string(cap) + " a " + format +
                    " can hold");
    if (file.size() < gcrTablesSize(0)) return fail(std::to_string(file.size()) + " bytes, too short for a header");
    if (file[8] != 0) return fail("version " + std::to_string(file[8]) + ", only version 0 is read");
    const std::size_t entries = file[9];
    if (entries > maxEntries)
        return fail(std::to_string(entries) + " track entries, more than " + std::to_string(maxEntries));
    if (file.size() < gcrTablesSize(entries))
        return fail(std::to_string(file.size()) + " bytes, too short for the tables of " + std::to_string(entries) +
                    " track entries");

    // One side's tracks 1-42, or each side's 1-35 numbered as the 1571 numbers them.
    struct WholeTrack {
        std::size_t entry;
        int track;
    };
    std::vector<WholeTrack> wanted;
    if (twoSides) {
        for (int side = 0; side < 2; ++side)
            for (int t = 1; t <= kTracksPerSide1571; ++t)
                wanted.push_back({static_cast<std::size_t>(side * kG64TrackEntries + 2 * (t - 1)),
                                  side * kTracksPerSide1571 + t});
    } else {
        for (int t = 1; t <= k1541HighestTrack; ++t) wanted.push_back({static_cast<std::size_t>(2 * (t - 1)), t});
    }

    const int tracks = twoSides ? 2 * kTracksPerSide1571 : k1541HighestTrack;
    const DiskFamily family = twoSides ? DiskFamily::cbm1571 : DiskFamily::cbm1541;
    const int blocks = twoSides ? 2 * blocksBefore1541Track(kTracksPerSide1571 + 1) : blocksBefore1541Track(tracks + 1);
    disk.sectors.assign(static_cast<std::size_t>(blocks) * kSectorSize, 0);
    disk.readable.assign(static_cast<std::size_t>(blocks), false);

    const std::size_t speedTable = 12 + 4 * entries;
    for (const auto& [entry, track] : wanted) {
        if (entry >= entries) break;
        const std::size_t offset = u32At(file, 12 + 4 * entry);
        if (offset == 0) continue;  // no data for the track
        if (offset > file.size() - 2) return fail("track " + std::to_string(track) + " lies past the end of the file");
        const std::size_t length = static_cast<std::size_t>(file[offset]) | static_cast<std::size_t>(file[offset + 1]) << 8;
        if (length > kMaxGcrTrackBytes)
            return fail("track " + std::to_string(track) + " holds " + std::to_string(length) + " bytes, more than " +
                        std::to_string(kMaxGcrTrackBytes));
        if (length > file.size() - offset - 2)
            return fail("track " + std::to_string(track) + " runs past the end of the file");
        const std::size_t speed = u32At(file, speedTable + 4 * entry);
        if (speed > 3 && (speed > file.size() || (length + 3) / 4 > file.size() - speed))
            return fail("the speed map of track " + std::to_string(track) + " lies past the end of the file");
        const int side = twoSides && track > kTracksPerSide1571 ? 1 : 0;
        const int sideTrack = track - side * kTracksPerSide1571;
        decodeTrack(file.subspan(offset + 2, length), track, sectorsOnTrack(family, track),
                    side * blocksBefore1541Track(kTracksPerSide1571 + 1) + blocksBefore1541Track(sideTrack), disk);
    }

    disk.sides = sides;
    if (twoSides) {
        disk.tracks = tracks;
    } else {
        // A disk has tracks 36-40 or 41-42 when it holds a sector there.
        const auto anyReadable = [&](int first, int last) {
            return std::any_of(disk.readable.begin() + blocksBefore1541Track(first),
                               disk.readable.begin() + blocksBefore1541Track(last + 1), [](bool r) { return r; });
        };
        disk.tracks = anyReadable(41, 42) ? 42 : anyReadable(36, 40) ? 40 : 35;
        const auto kept = static_cast<std::size_t>(blocksBefore1541Track(disk.tracks + 1));
        disk.sectors.resize(kept * kSectorSize);
        disk.readable.resize(kept);
    }
    return disk;
}

}  // namespace quillmar::cbm
