#include "core/cbm/disk_image.h"

#include <algorithm>

#include "core/common/file_io.h"

namespace quillmar::cbm {

DiskKind diskKindForSize(std::size_t imageSize) noexcept {
    switch (imageSize) {
        case 174848: return DiskKind::D64;
        case 175531: return DiskKind::D64Errors;
        case 196608:
        case 197376: return DiskKind::D64Track40;
        case 205312:
        case 206114: return DiskKind::D64Track42;
        case 349696: return DiskKind::D71;
        case 351062: return DiskKind::D71Errors;
        case 819200: return DiskKind::D81;
        case 822400: return DiskKind::D81Errors;
        default: return DiskKind::Unknown;
    }
}

DiskFamily familyOf(DiskKind kind) noexcept {
    switch (kind) {
        case DiskKind::D64:
        case DiskKind::D64Track40:
        case DiskKind::D64Track42:
        case DiskKind::D64Errors: return DiskFamily::cbm1541;
        case DiskKind::D71:
        case DiskKind::D71Errors: return DiskFamily::cbm1571;
        case DiskKind::D81:
        case DiskKind::D81Errors: return DiskFamily::cbm1581;
        case DiskKind::Unknown: break;
    }
    return DiskFamily::none;
}

int trackCount(DiskKind kind) noexcept {
    switch (kind) {
        case DiskKind::D64:
        case DiskKind::D64Errors: return 35;
        case DiskKind::D64Track40: return 40;
        case DiskKind::D64Track42: return 42;
        case DiskKind::D71:
        case DiskKind::D71Errors: return 70;
        case DiskKind::D81:
        case DiskKind::D81Errors: return 80;
        case DiskKind::Unknown: break;
    }
    return 0;
}

int sectorCount(DiskKind kind) noexcept {
    switch (kind) {
        case DiskKind::D64:
        case DiskKind::D64Errors: return 683;
        case DiskKind::D64Track40: return 768;
        case DiskKind::D64Track42: return 802;
        case DiskKind::D71:
        case DiskKind::D71Errors: return 1366;
        case DiskKind::D81:
        case DiskKind::D81Errors: return 3200;
        case DiskKind::Unknown: break;
    }
    return 0;
}

namespace {
// 1541 zones, the last one extended to the 42 tracks a drive can step to; the 1571's second
// side repeats them from track 36.
int sectorsOn1541Track(int track) noexcept {
    if (track < 1) return 0;
    if (track <= 17) return 21;
    if (track <= 24) return 19;
    if (track <= 30) return 18;
    if (track <= 42) return 17;
    return 0;
}

// Offset of (t, s) in the 1541 layout, s unchecked against the track's own count.
std::int32_t offset1541(int t, int s) noexcept {
    if (t <= 17) return ((t - 1) * 21 + s) * 256;
    if (t <= 24) return ((t - 18) * 19 + s) * 256 + 91392;
    if (t <= 30) return ((t - 25) * 18 + s) * 256 + 125440;
    return ((t - 31) * 17 + s) * 256 + 153088;
}
}  // namespace

int sectorsOnTrack(DiskFamily family, int track) noexcept {
    switch (family) {
        case DiskFamily::cbm1541: return sectorsOn1541Track(track);
        case DiskFamily::cbm1571:
            if (track >= 1 && track <= 35) return sectorsOn1541Track(track);
            if (track >= 36 && track <= 70) return sectorsOn1541Track(track - 35);
            return 0;
        case DiskFamily::cbm1581: return (track >= 1 && track <= 80) ? 40 : 0;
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
        case DiskKind::Unknown: break;
    }
    return "unknown";
}

bool DiskImage::loadFile(const std::string& path, std::string* error) {
    FileRead read = readRegularFile(path, kMaxImageSize);
    if (!read && read.error != FileReadError::TooLarge) {
        if (error) *error = read.message;
        adopt({}, 0);
        return false;
    }
    adopt(std::move(read.bytes), read.fileSize);
    return true;
}

void DiskImage::loadBytes(std::span<const std::uint8_t> bytes) {
    adopt(bytes.size() > kMaxImageSize ? std::vector<std::uint8_t>{}
                                       : std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
          bytes.size());
}

void DiskImage::adopt(std::vector<std::uint8_t> bytes, std::uintmax_t sourceSize) {
    data_ = std::move(bytes);
    sourceSize_ = sourceSize;
    kind_ = sourceSize > kMaxImageSize ? DiskKind::Unknown : diskKindForSize(data_.size());
}

std::int32_t DiskImage::sectorOffset(std::uint8_t track, std::uint8_t sector) const noexcept {
    const int t = track;
    const int s = sector;
    switch (family()) {
        case DiskFamily::cbm1541:
            if (s > 21 || t == 0 || t > trackCount(kind_)) return -1;
            return offset1541(t, s);
        case DiskFamily::cbm1571:
            if (s > 21 || t == 0 || t > 70) return -1;
            if (t <= 35) return offset1541(t, s);
            if (t <= 52) return ((t - 36) * 21 + s) * 256 + 174848;
            if (t <= 59) return ((t - 53) * 19 + s) * 256 + 266240;
            if (t <= 65) return ((t - 60) * 18 + s) * 256 + 300288;
            return ((t - 66) * 17 + s) * 256 + 327936;
        case DiskFamily::cbm1581:
            if (s > 40 || t == 0 || t > 80) return -1;
            return ((t - 1) * 40 + s) * 256;
        case DiskFamily::none: break;
    }
    return -1;
}

std::int32_t DiskImage::readSector(std::uint8_t track, std::uint8_t sector, Block& block) const noexcept {
    const std::int32_t offset = sectorOffset(track, sector);
    if (offset < 0) return -1;
    // The lax sector bound can reach past the last sector on the last track; those bytes
    // read as zeros. That holds for the kinds with error bytes too: their trailing bytes
    // are never read, so such an image reads exactly like its plain twin.
    const std::size_t end = std::min(data_.size(), static_cast<std::size_t>(sectorCount(kind_)) * kSectorSize);
    const auto start = static_cast<std::size_t>(offset);
    const std::size_t available = start < end ? std::min(kSectorSize, end - start) : 0;
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(start < end ? start : 0), available, block.begin());
    std::fill(block.begin() + static_cast<std::ptrdiff_t>(available), block.end(), std::uint8_t{0});
    return offset;
}

bool loadKnownImage(const std::string& path, DiskImage& image, std::string& message) {
    std::string reason;
    if (!image.loadFile(path, &reason)) {
        message = path + ": " + reason;
        return false;
    }
    if (image.kind() == DiskKind::Unknown) {
        message = path + ": " + unknownSizeMessage(image.sourceSize());
        return false;
    }
    return true;
}

std::string unknownSizeMessage(std::uintmax_t size) {
    return std::to_string(size) + " bytes, matches no D64/D71/D81 size";
}

}  // namespace quillmar::cbm
