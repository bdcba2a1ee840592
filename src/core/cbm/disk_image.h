// Disk image kinds and sector access.
//
// An image is held whole in memory and read only. Its kind follows from the file size
// alone; every later access is a 256-byte copy through ReadSector, which range-checks
// the track and sector by the drive family's rules. The sector bound is one value for
// the whole disk (21 on the 1541/1571, 40 on the 1581), so a sector number past the end
// of its track but within that bound reads a block of the following track, as the
// drive's own directory readers expect. Bytes past the last sector read as zeros, so
// nothing leaks from one image to the next and trailing error bytes are never seen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quillmar::cbm {

inline constexpr std::size_t kSectorSize = 256;
// The largest image (a 1581 image with error bytes) is 822,400 bytes; anything longer is
// read only this far and then matches no kind.
inline constexpr std::size_t kImageReadCap = 823000;

using Block = std::array<std::uint8_t, kSectorSize>;

enum class TDiskKind { dkD64, dkD64Track40, dkD71, dkD81, dkD64Errors, dkD71Errors, dkD81Errors, dkUnknown };

enum class DiskFamily { none, cbm1541, cbm1571, cbm1581 };

// The kind bound to an exact file size (dkUnknown for any other size).
TDiskKind DetectDiskKind(std::size_t imageSize) noexcept;
DiskFamily familyOf(TDiskKind kind) noexcept;
// Number of tracks the kind has (35, 40, 70, 80; 0 for dkUnknown).
int trackCount(TDiskKind kind) noexcept;
// Number of 256-byte sectors the kind holds before any error bytes (683, 768, 1366,
// 3200; 0 for dkUnknown).
int sectorCount(TDiskKind kind) noexcept;
// Sectors on track t of the family (0 when the track does not exist on it).
int sectorsOnTrack(DiskFamily family, int track) noexcept;
// "D64", "D64 (40 tracks)", ... for messages.
const char* kindName(TDiskKind kind) noexcept;

class DiskImage {
public:
    DiskImage() = default;

    // Reads at most kImageReadCap bytes of the file into memory and decides the kind.
    // Returns false (and fills *error with the reason) when the file cannot be opened or
    // read; the image is then empty and of kind dkUnknown.
    bool loadFile(const std::string& path, std::string* error = nullptr);
    // Takes a copy of the bytes (at most kImageReadCap of them) and decides the kind.
    void loadBytes(std::span<const std::uint8_t> bytes);

    TDiskKind kind() const noexcept { return kind_; }
    DiskFamily family() const noexcept { return familyOf(kind_); }
    bool track40() const noexcept { return kind_ == TDiskKind::dkD64Track40; }
    std::size_t imageSize() const noexcept { return data_.size(); }
    std::span<const std::uint8_t> bytes() const noexcept { return data_; }

    // Byte offset of (track, sector) by the rules of the current kind, or -1 when the
    // sector is invalid (and always -1 for dkUnknown).
    std::int32_t sectorOffset(std::uint8_t track, std::uint8_t sector) const noexcept;

    // Copies the sector into block and returns its offset; returns -1 and leaves block
    // untouched when the sector is invalid.
    std::int32_t ReadSector(std::uint8_t track, std::uint8_t sector, Block& block) const noexcept;

private:
    std::vector<std::uint8_t> data_;
    TDiskKind kind_ = TDiskKind::dkUnknown;
};

// Loads an image for a front end that reports errors: false with a one-line message
// "PATH: reason" when the file is missing or unreadable, or when its size matches no
// D64/D71/D81 size ("PATH: 1234 bytes, matches no D64/D71/D81 size").
bool loadKnownImage(const std::string& path, DiskImage& image, std::string& message);

}  // namespace quillmar::cbm
