// Disk image kinds and sector access.
//
// An image is held whole in memory and read only. Its kind follows from the file size
// alone, or for a G64/G71 from its signature (gcr_image.h): such an image is decoded once,
// and a sector it cannot decode is refused as a sector outside the disk is. Every later
// access is a 256-byte copy through readSector, which range-checks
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
#include <string_view>
#include <vector>

#include "core/cbm/gcr_image.h"
#include "core/common/failure.h"

namespace quillmar::cbm {

inline constexpr std::size_t kSectorSize = 256;
// The largest sector image, a 1581 image with error bytes. A longer file is refused before
// it is read: it could match no kind anyway. Only a G71 can be longer (kMaxG71Size).
inline constexpr std::size_t kMaxImageSize = 822400;
// One more than the highest block index any sector address can reach (the lax bound
// included), for visited sets over the blocks of an image.
inline constexpr std::size_t kMaxBlocks = kMaxImageSize / kSectorSize + 1;

using Block = std::array<std::uint8_t, kSectorSize>;

// D64Track42: a 1541 image of 42 tracks, 205,312 bytes or 206,114 with error bytes.
enum class DiskKind {
    D64, D64Track40, D64Track42, D71, D81, D64Errors, D71Errors, D81Errors,
    G64, G64Track40, G64Track42, G71,  // decoded from the GCR bit stream
    Unknown
};

enum class DiskFamily { none, cbm1541, cbm1571, cbm1581 };

// The kind bound to an exact file size (Unknown for any other size).
DiskKind diskKindForSize(std::size_t imageSize) noexcept;
DiskFamily familyOf(DiskKind kind) noexcept;
bool isGcrKind(DiskKind kind) noexcept;
// The most bytes a file of that name is read to: kMaxImageSize, or kMaxG71Size for a
// ".g71" (any case).
std::size_t imageFileCap(std::string_view fileName) noexcept;
// Number of tracks the kind has (35, 40, 42, 70, 80; 0 for Unknown).
int trackCount(DiskKind kind) noexcept;
// Number of 256-byte sectors the kind holds before any error bytes (683, 768, 802, 1366,
// 3200; 0 for Unknown).
int sectorCount(DiskKind kind) noexcept;
// Sectors on track t of the family (0 when the track does not exist on it).
int sectorsOnTrack(DiskFamily family, int track) noexcept;
// "D64", "D64 (40 tracks)", ... for messages.
const char* kindName(DiskKind kind) noexcept;

class DiskImage {
public:
    DiskImage() = default;

    // Reads the file into memory and decides the kind. Fails as readRegularFile does when
    // the file is missing, is not a regular file or cannot be read; the image is then empty
    // and of kind Unknown. A file larger than imageFileCap(path) is not read: the load
    // succeeds with an empty image of kind Unknown.
    Result<Done> loadFile(const std::string& path);
    // Takes a copy of the bytes and decides the kind; more than kMaxImageSize bytes (more
    // than kMaxG71Size for a G71) give an empty image of kind Unknown.
    void loadBytes(std::span<const std::uint8_t> bytes);

    DiskKind kind() const noexcept { return kind_; }
    DiskFamily family() const noexcept { return familyOf(kind_); }
    bool track40() const noexcept { return kind_ == DiskKind::D64Track40; }
    // A 42-track image, sector or GCR: its map of tracks 36-42 lies in the DOS extensions' places.
    bool track42() const noexcept { return kind_ == DiskKind::D64Track42 || kind_ == DiskKind::G64Track42; }
    std::size_t imageSize() const noexcept { return data_.size(); }
    // The size of the file or byte range last loaded, also when it was too large to keep.
    std::uintmax_t sourceSize() const noexcept { return sourceSize_; }
    // The file's bytes as loaded (a G64's bit streams, not its decoded sectors).
    std::span<const std::uint8_t> bytes() const noexcept { return data_; }
    // Why the bytes are of kind Unknown: "1234 bytes, matches no D64/D71/D81 size", or what
    // is damaged in a G64/G71 ("G64: track 3 lies past the end of the file").
    std::string unknownReason() const;

    // Byte offset of (track, sector) by the rules of the current kind, or -1 when the
    // sector is invalid (and always -1 for Unknown).
    std::int32_t sectorOffset(std::uint8_t track, std::uint8_t sector) const noexcept;

    // Copies the sector into block and returns its offset; returns -1 and leaves block
    // untouched when the sector is invalid.
    std::int32_t readSector(std::uint8_t track, std::uint8_t sector, Block& block) const noexcept;
    // False when readSector refuses the sector: outside the disk, or one a G64 could not
    // decode.
    bool sectorReadable(std::uint8_t track, std::uint8_t sector) const noexcept;

private:
    void adopt(std::vector<std::uint8_t> bytes, std::uintmax_t sourceSize);

    std::vector<std::uint8_t> data_;
    std::uintmax_t sourceSize_ = 0;
    DiskKind kind_ = DiskKind::Unknown;
    GcrDisk gcr_;             // the decoded sectors of a G64/G71
    std::string gcrProblem_;  // why a G64/G71 could not be read
};

// Loads an image for a front end that reports errors: fails as loadFile does, and as
// malformed when the file is of no kind (detail "1234 bytes, matches no D64/D71/D81 size",
// or a damaged G64's reason).
Result<Done> loadKnownImage(const std::string& path, DiskImage& image);

// "1234 bytes, matches no D64/D71/D81 size": the reason given for bytes of no known kind.
std::string unknownSizeMessage(std::uintmax_t size);

// Why the bytes would load as kind Unknown (as unknownReason() says it); empty when they
// are an image.
std::string imageBytesProblem(std::span<const std::uint8_t> bytes);

}  // namespace quillmar::cbm
