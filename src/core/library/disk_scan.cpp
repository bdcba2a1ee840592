// The adapter between the collection index and the disk engine (listing, block map,
// extraction); when the engine's interface changes, only this file follows it.
#include "core/library/disk_scan.h"

#include "core/sources/open_source.h"

#include <algorithm>

#include "core/cbm/directory_listing.h"
#include "core/cbm/extract.h"
#include "core/cbm/petscii_text.h"
#include "core/common/ascii.h"
#include "core/common/file_io.h"

namespace quillmar::library {
namespace {

constexpr int kTypeCodeMask = 0x07;

}  // namespace

std::string searchForm(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (const char c : raw) {
        auto b = static_cast<std::uint8_t>(c);
        if (b < 0x20 || b == 0xA0) continue;  // padding and control bytes, as a listing drops them
        if ((b >= 0x61 && b <= 0x7A) || (b >= 0xC1 && b <= 0xDA)) b = static_cast<std::uint8_t>(0x40 | (b & 0x1F));
        if (b >= 0x41 && b <= 0x5A) {
            out += static_cast<char>(b + 0x20);
        } else {
            cbm::appendPetsciiUtf8(out, b);
        }
    }
    return out;
}

ScannedImage scanImageBytes(std::span<const std::uint8_t> bytes) {
    ScannedImage result;
    result.hash = contentHash(bytes);
    cbm::DiskImage image;
    image.loadBytes(bytes);
    if (image.kind() == cbm::DiskKind::Unknown) {
        result.failure = failure(FailureKind::malformed, image.unknownReason());
        return result;
    }
    result.kind = cbm::kindName(image.kind());
    const cbm::DirectoryListing listing = cbm::listDirectory(image);
    result.diskName = listing.diskName;
    result.diskId = listing.diskId;
    result.diskSearch = searchForm(listing.diskName);
    if (listing.blockMap.freeCountKnown()) result.freeBlocks = listing.blockMap.freeSectors;
    result.files.reserve(listing.entries.size());
    for (const cbm::DirectoryEntry& row : listing.entries) {
        ScannedFile& file = result.files.emplace_back();
        file.slot = row.slot;
        file.rawName.assign(row.rawName.begin(), row.rawName.end());
        file.caption = row.name;
        file.search = searchForm(row.name);
        file.type = row.type;
        file.geosType = row.geosType;
        file.blocks = row.blocks;
        const std::vector<std::uint8_t> data = cbm::extractFile(image, row);
        file.size = data.size();
        file.hash = contentHash(data);
        // A GEOS file extracts to its transfer layout, whose first bytes are no address.
        if (!row.isGeos() && data.size() >= 2) file.loadAddress = static_cast<std::uint16_t>(data[0] | data[1] << 8);
    }
    return result;
}

ScannedImage scanImageFile(const std::filesystem::path& path) {
    // An archive is indexed under its own path by its first disk image, the one that path
    // names everywhere else (dir, the window).
    const auto failed = [&](const Failure& why) {
        ScannedImage result;
        result.failure = why;
        if (result.failure->path.empty()) result.failure->path = path.string();
        return result;
    };
    if (sources::sourceKindOfName(path.filename().string()) != sources::SourceKind::diskImage) {
        const Result<sources::Source> source = sources::openSource(path.string());
        if (!source) return failed(source.failure());
        return scanImageBytes(source->image.bytes());
    }
    const Result<std::vector<std::uint8_t>> read = readRegularFile(path, cbm::imageFileCap(path.filename().string()));
    if (!read) return failed(read.failure());
    ScannedImage scanned = scanImageBytes(read.value());
    if (scanned.failure) scanned.failure->path = path.string();
    return scanned;
}

std::optional<std::uint8_t> fileTypeCode(std::string_view name) noexcept {
    for (int code = 0; code <= kTypeCodeMask; ++code) {
        const std::string_view shown = cbm::fileTypeText(static_cast<std::uint8_t>(0x80 | code));
        if (!shown.empty() && equalsNoCase(shown, name))
            return static_cast<std::uint8_t>(code);
    }
    return std::nullopt;
}

std::string fileTypeName(std::uint8_t typeByte) { return std::string(cbm::fileTypeText(typeByte)); }

}  // namespace quillmar::library
