/*
 * Holds a disk image in memory, works out its kind and maps track and sector addresses to 256-byte
 * blocks. Both load paths end in adopt, which replaces all of the object's state together: GCR
 * signatures are tried first, and anything else is classified by exact size. The kind then selects
 * the family, the track limit and the buffer that sector reads draw from, either the raw bytes or
 * the decoded GCR sectors. Reads go through the readability check and the offset calculation
 * before copying, so an image has to be loaded before any sector can be had from it.
 */
#include "core/cbm/disk_image.h"

#include <algorithm>
#include <filesystem>

#include "core/cbm/speed_zones.h"
#include "core/common/file_io.h"
#include "core/common/ascii.h"

namespace quillmar::cbm {
namespace {
// Sectors of each kind, from the zone table: 35, 40 and 42 tracks of a 1541, two sides of
// 35, and a 1581's 80 tracks of 40.
constexpr int k35TrackSectors = blocksBefore1541Track(36);
// The argument is one past the last track, because the function counts the blocks before it: 683 +
// 5 * 17 = 768 for 40 tracks.
constexpr int k40TrackSectors = blocksBefore1541Track(41);
constexpr int k42TrackSectors = blocksBefore1541Track(43);
constexpr int k1571Sectors = 2 * k35TrackSectors;
constexpr int k1581Tracks = 80, k1581TrackSectors = 40;
constexpr int k1581Sectors = k1581Tracks * k1581TrackSectors;
// The sector bound of the 1541 and 1571: the most sectors a track of theirs has.
constexpr int k1541SectorBound = k1541Zones.front().sectors;

// An image's bytes: its sectors, and with error bytes one more byte per sector.
constexpr std::size_t plain(int sectors) { return static_cast<std::size_t>(sectors) * kSectorSize; }
// One error byte per sector makes 257 bytes each: 683 sectors give 175,531 bytes instead of
// 174,848.
constexpr std::size_t withErrors(int sectors) { return static_cast<std::size_t>(sectors) * (kSectorSize + 1); }
static_assert(withErrors(k1581Sectors) == kMaxImageSize, "a 1581 image with error bytes is the largest");
}  // namespace

// Sizes must match to the byte. The case labels are compile-time constants, so two layouts of
// equal size would fail to compile. The 40 and 42 track kinds do not record whether error bytes
// are present.
DiskKind diskKindForSize(std::size_t imageSize) noexcept {
    switch (imageSize) {
        case plain(k35TrackSectors): return DiskKind::D64;
        case withErrors(k35TrackSectors): return DiskKind::D64Errors;
        case plain(k40TrackSectors):
        case withErrors(k40TrackSectors): return DiskKind::D64Track40;
        case plain(k42TrackSectors):
        case withErrors(k42TrackSectors): return DiskKind::D64Track42;
        case plain(k1571Sectors): return DiskKind::D71;
        case withErrors(k1571Sectors): return DiskKind::D71Errors;
        case plain(k1581Sectors): return DiskKind::D81;
        case withErrors(k1581Sectors): return DiskKind::D81Errors;
        default: return DiskKind::Unknown;
    }
}

DiskFamily familyOf(DiskKind kind) noexcept {
    switch (kind) {
        case DiskKind::D64:
        case DiskKind::D64Track40:
        case DiskKind::D64Track42:
        case DiskKind::D64Errors:
        case DiskKind::G64:
        case DiskKind::G64Track40:
        case DiskKind::G64Track42: return DiskFamily::cbm1541;
        case DiskKind::D71:
        case DiskKind::D71Errors:
        case DiskKind::G71: return DiskFamily::cbm1571;
        case DiskKind::D81:
        case DiskKind::D81Errors: return DiskFamily::cbm1581;
        case DiskKind::Unknown: break;
    }
    return DiskFamily::none;
}

// Goes by the name because the limit is needed before any byte, and so any signature, has been
// read.
std::size_t imageFileCap(std::string_view fileName) noexcept {
    return endsWithNoCase(fileName, ".g71") ? kMaxG71Size : kMaxImageSize;
}

// Tells readSector and sectorReadable whether the decoded sectors or the raw bytes apply, so a new
// GCR kind must be added here too.
bool isGcrKind(DiskKind kind) noexcept {
    return kind == DiskKind::G64 || kind == DiskKind::G64Track40 || kind == DiskKind::G64Track42 ||
           kind == DiskKind::G71;
}

int trackCount(DiskKind kind) noexcept {
    switch (kind) {
        case DiskKind::D64:
        case DiskKind::D64Errors:
        case DiskKind::G64: return 35;
        case DiskKind::D64Track40:
        case DiskKind::G64Track40: return 40;
        case DiskKind::D64Track42:
        case DiskKind::G64Track42: return 42;
        case DiskKind::D71:
        case DiskKind::D71Errors:
        case DiskKind::G71: return 70;
        case DiskKind::D81:
        case DiskKind::D81Errors: return 80;
        case DiskKind::Unknown: break;
    }
    return 0;
}

int sectorCount(DiskKind kind) noexcept {
    switch (kind) {
        case DiskKind::D64:
        case DiskKind::D64Errors:
        case DiskKind::G64: return k35TrackSectors;
        case DiskKind::D64Track40:
        case DiskKind::G64Track40: return k40TrackSectors;
        case DiskKind::D64Track42:
        case DiskKind::G64Track42: return k42TrackSectors;
        case DiskKind::D71:
        case DiskKind::D71Errors:
        case DiskKind::G71: return k1571Sectors;
        case DiskKind::D81:
        case DiskKind::D81Errors: return k1581Sectors;
        case DiskKind::Unknown: break;
    }
    return 0;
}

namespace {
// The 1571's second side repeats the zones from track 36.
constexpr int k1571SideTracks = 35;

int sectorsOn1541Track(int track) noexcept {
    const SpeedZone* zone = zoneOf1541Track(track);
    return zone ? zone->sectors : 0;
}

// Offset of (t, s) in the 1541 layout, s unchecked against the track's own count.
std::int32_t offset1541(int t, int s) noexcept {
    // For track 18, sector 1 this is (357 + 1) * 256 = 91,648.
    return (blocksBefore1541Track(t) + s) * static_cast<std::int32_t>(kSectorSize);
}
}  // namespace

// Gives a track's true count, unlike the looser bound in sectorOffset. The family does not tell a
// 35-track 1541 image from a 42-track one, so the zone table alone decides which tracks exist
// there.
int sectorsOnTrack(DiskFamily family, int track) noexcept {
    switch (family) {
        case DiskFamily::cbm1541: return sectorsOn1541Track(track);
        case DiskFamily::cbm1571:
            if (track >= 1 && track <= k1571SideTracks) return sectorsOn1541Track(track);
            // Track 53 maps to track 18 of the first side and so has 19 sectors.
            if (track > k1571SideTracks && track <= 2 * k1571SideTracks) return sectorsOn1541Track(track - k1571SideTracks);
            return 0;
        case DiskFamily::cbm1581: return (track >= 1 && track <= k1581Tracks) ? k1581TrackSectors : 0;
        case DiskFamily::none: break;
    }
    return 0;
}

const char* kindName(DiskKind kind) noexcept {
    switch (kind) {
        case DiskKind::D64: return "D64";
        case DiskKind::D64Track40: return "D64 (40 tracks)";
        case DiskKind::D64Track42: return "D64 (42 tracks)";
        case DiskKind::D71: return "D71";
        case DiskKind::D81: return "D81";
        case DiskKind::D64Errors: return "D64 with error bytes";
        case DiskKind::D71Errors: return "D71 with error bytes";
        case DiskKind::D81Errors: return "D81 with error bytes";
        case DiskKind::G64: return "G64";
        case DiskKind::G64Track40: return "G64 (40 tracks)";
        case DiskKind::G64Track42: return "G64 (42 tracks)";
        case DiskKind::G71: return "G71";
        case DiskKind::Unknown: break;
    }
    return "unknown";
}

Result<Done> DiskImage::loadFile(const std::string& path) {
    Result<std::vector<std::uint8_t>> read = readRegularFile(path, imageFileCap(path));
    if (read) {
        // Taken before the vector is moved from.
        const std::size_t size = read.value().size();
        adopt(std::move(read).value(), size);
        return Done{};
    }
    // A failed read still replaces the old contents, so the object never keeps the previous disk
    // after an error.
    if (read.failure().kind != FailureKind::tooLarge) {
        adopt({}, 0);
        return read.failure();
    }
    // Kept as a file of no kind, so the reason names its size.
    std::error_code ec;
    // The error_code overload reports failure through ec instead of throwing.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // If the size cannot be had, one past the cap stands in for it, which still marks the file as
    // too large.
    adopt({}, ec ? imageFileCap(path) + 1 : size);
    return Done{};
}

void DiskImage::loadBytes(std::span<const std::uint8_t> bytes) {
    // Bytes beyond kMaxImageSize are kept just when their signature says two-sided GCR, up to the
    // larger limit.
    const bool kept = bytes.size() <= kMaxImageSize ||
                      (bytes.size() <= kMaxG71Size && gcrSidesOf(bytes) == GcrSides::two);
    // The full size is passed on even when the bytes are dropped, so the reason can name it.
    adopt(kept ? std::vector<std::uint8_t>(bytes.begin(), bytes.end()) : std::vector<std::uint8_t>{}, bytes.size());
}

namespace {
DiskKind gcrKind(const GcrDisk& disk) noexcept {
    // Sides are tested before tracks, so a two-sided disk is a G71 whatever its track count. For
    // one side, counts other than 40 and 42 fall to plain G64.
    if (disk.sides == GcrSides::two) return DiskKind::G71;
    return disk.tracks == 42 ? DiskKind::G64Track42 : disk.tracks == 40 ? DiskKind::G64Track40 : DiskKind::G64;
}
}  // namespace

void DiskImage::adopt(std::vector<std::uint8_t> bytes, std::uintmax_t sourceSize) {
    data_ = std::move(bytes);
    sourceSize_ = sourceSize;
    // Cleared on every load, otherwise a sector image loaded after a damaged G64 would still
    // report the old GCR problem.
    gcr_ = GcrDisk{};
    gcrProblem_.clear();
    if (gcrSidesOf(data_) != GcrSides::none) {
        Result<GcrDisk> decoded = decodeGcrImage(data_);
        if (decoded) gcr_ = std::move(decoded).value();
        else gcrProblem_ = decoded.failure().detail;
        // gcr_ has to be filled by now, since gcrKind reads its sides and tracks. A file with a
        // GCR signature that fails to decode becomes Unknown and is not tried by size.
        kind_ = decoded ? gcrKind(gcr_) : DiskKind::Unknown;
        return;
    }
    kind_ = sourceSize > kMaxImageSize ? DiskKind::Unknown : diskKindForSize(data_.size());
}

std::string DiskImage::unknownReason() const {
    // Does not look at the kind, so the text makes sense only when the kind is Unknown.
    return gcrProblem_.empty() ? unknownSizeMessage(sourceSize_) : gcrProblem_;
}

std::int32_t DiskImage::sectorOffset(std::uint8_t track, std::uint8_t sector) const noexcept {
    const int t = track;
    const int s = sector;
    switch (family()) {
        case DiskFamily::cbm1541:
            // The track limit follows the kind, so track 36 is refused on a 35-track image, while
            // the sector limit is the same for every track.
            if (s > k1541SectorBound || t == 0 || t > trackCount(kind_)) return -1;
            return offset1541(t, s);
        case DiskFamily::cbm1571:
            if (s > k1541SectorBound || t == 0 || t > 2 * k1571SideTracks) return -1;
            if (t <= k1571SideTracks) return offset1541(t, s);
            // The second side follows the whole first side: track 36, sector 0 is 0 + 683 * 256 =
            // 174,848.
            return offset1541(t - k1571SideTracks, s) + offset1541(k1571SideTracks + 1, 0);
        case DiskFamily::cbm1581:
            if (s > k1581TrackSectors || t == 0 || t > k1581Tracks) return -1;
            // Track 40, sector 3 gives (39 * 40 + 3) * 256 = 400,128.
            return ((t - 1) * k1581TrackSectors + s) * static_cast<std::int32_t>(kSectorSize);
        case DiskFamily::none: break;
    }
    return -1;
}

std::int32_t DiskImage::readSector(std::uint8_t track, std::uint8_t sector, Block& block) const noexcept {
    // Returns before block is written, which keeps the caller's contents on refusal. Past this
    // point the offset cannot be negative.
    if (!sectorReadable(track, sector)) return -1;
    const std::int32_t offset = sectorOffset(track, sector);
    // The lax sector bound can reach past the last sector on the last track; those bytes
    // read as zeros. That holds for the kinds with error bytes too: their trailing bytes
    // are never read, so such an image reads exactly like its plain twin.
    const std::vector<std::uint8_t>& sectors = isGcrKind(kind_) ? gcr_.sectors : data_;
    // Capped by the kind's sector count as well as the buffer's size, which is what shuts out
    // trailing error bytes.
    const std::size_t end = std::min(sectors.size(), static_cast<std::size_t>(sectorCount(kind_)) * kSectorSize);
    const auto start = static_cast<std::size_t>(offset);
    // On a 35-track D64, track 35, sector 17 is block 666 + 17 = 683, which starts exactly at end:
    // nothing is available, the block is all zeros and the offset 174,848 is still returned.
    const std::size_t available = start < end ? std::min(kSectorSize, end - start) : 0;
    // With nothing to copy the source stays at begin(), because an iterator moved past the end
    // would be undefined even for a count of zero.
    std::copy_n(sectors.begin() + static_cast<std::ptrdiff_t>(start < end ? start : 0), available, block.begin());
    std::fill(block.begin() + static_cast<std::ptrdiff_t>(available), block.end(), std::uint8_t{0});
    return offset;
}

bool DiskImage::sectorReadable(std::uint8_t track, std::uint8_t sector) const noexcept {
    const std::int32_t offset = sectorOffset(track, sector);
    if (offset < 0) return false;
    const auto index = static_cast<std::size_t>(offset) / kSectorSize;
    // An index past the decoder's table counts as readable, so addresses within the loose bound
    // but beyond the last sector give zeros on GCR images as on sector images.
    return !isGcrKind(kind_) || index >= gcr_.readable.size() || gcr_.readable[index];
}

Result<Done> loadKnownImage(const std::string& path, DiskImage& image) {
    if (Result<Done> loaded = image.loadFile(path); !loaded) return loaded;
    // loadFile also succeeds for oversized and unrecognised files, so success alone does not prove
    // a usable image. On this failure the image keeps the Unknown state and its source size.
    if (image.kind() == DiskKind::Unknown) return fileFailure(FailureKind::malformed, path, image.unknownReason());
    return Done{};
}

std::string unknownSizeMessage(std::uintmax_t size) {
    return std::to_string(size) + " bytes, matches no D64/D71/D81 size";
}

// Follows the same order as adopt, GCR signature first and size second, and the two must change
// together to keep giving the same answer. A GCR image is fully decoded here and the result
// discarded.
std::string imageBytesProblem(std::span<const std::uint8_t> bytes) {
    if (gcrSidesOf(bytes) != GcrSides::none) {
        const Result<GcrDisk> decoded = decodeGcrImage(bytes);
        return decoded ? std::string() : decoded.failure().detail;
    }
    return diskKindForSize(bytes.size()) == DiskKind::Unknown ? unknownSizeMessage(bytes.size()) : std::string();
}

}  // namespace quillmar::cbm
