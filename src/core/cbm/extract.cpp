#include "core/cbm/extract.h"

#include <algorithm>
#include <bitset>
#include <cstring>

#include "core/cbm/geos_transfer_layout.h"
#include "core/common/ascii.h"
#include "core/common/file_name.h"

namespace quillmar::cbm {

namespace {
constexpr std::size_t kDataPerBlock = geos_layout::kBlockData;
using geos_layout::kClassTagOffset;
using geos_layout::kClassVersionOffset;
using geos_layout::kFirstRecordBlock;
using geos_layout::kInfoOffset;
using geos_layout::kRecordTableOffset;
using geos_layout::kSignatureOffset;
// The record path writes blocks up to index kRecordBlockStop and ends with one zero
// block after the last one written; room for all of it, so no record is cut short.
constexpr std::size_t kRecordOutputSize = (kRecordBlockStop + 1) * kDataPerBlock;

bool startsWith(std::string_view text, std::string_view prefix) noexcept {
    return text.substr(0, prefix.size()) == prefix;
}

// Track 0 in the record table means "no record" (0/255) or the end of the table; any
// other track is followed, so records on a 1571's second side, on tracks 36-40 of a
// 40-track disk or on a 1581's upper half come out too. A track the image lacks is
// refused by readSector and ends the record there.
bool isRecordTrack(std::uint8_t t) noexcept { return t != 0; }

// The class as the kind-tag rules see it: its first 16 characters.
std::string_view classOf(const DirectoryEntry& entry) noexcept {
    return std::string_view(entry.geosClass).substr(0, 16);
}

void copyBlockData(std::vector<std::uint8_t>& out, std::size_t at, const Block& block, std::size_t count) {
    if (at + count > out.size()) out.resize(at + count, 0);
    std::copy_n(block.begin() + 2, count, out.begin() + static_cast<std::ptrdiff_t>(at));
}

// Plain chain order. GEOS rows get their data after the two header blocks so the header
// does not overwrite any of it.
void extractSequential(const DiskImage& image, const DirectoryEntry& row, std::size_t dataStart,
                       std::vector<std::uint8_t>& out) {
    Block block{};
    std::uint8_t t = row.track;
    std::uint8_t s = row.sector;
    std::int32_t offset = image.readSector(t, s, block);
    const std::size_t limit = static_cast<std::size_t>(row.blocks) * kSectorSize;
    std::size_t length = 0;
    std::bitset<kMaxBlocks> visited;
    for (int j = 0; t != 0 && j < kSequentialBlockStop && length < limit && offset >= 0; ++j) {
        // A chain that comes back to a block already copied would repeat it to the stop.
        const auto index = static_cast<std::size_t>(offset) / kSectorSize;
        if (visited.test(index)) break;
        visited.set(index);
        t = block[0];
        s = block[1];
        const std::size_t n = t == 0 ? s : 255;
        const std::size_t count = n >= 1 ? n - 1 : 0;
        copyBlockData(out, dataStart + static_cast<std::size_t>(j) * kDataPerBlock, block, count);
        length += count;
        offset = image.readSector(t, s, block);
    }
    out.resize(dataStart + length);
}

void extractRecords(const DiskImage& image, const DirectoryEntry& row, std::vector<std::uint8_t>& out) {
    out.assign(kRecordOutputSize, 0);
    Block block{};
    image.readSector(row.track, row.sector, block);
    std::copy_n(block.begin() + 2, kDataPerBlock, out.begin() + kInfoOffset);
    // For a record file the index block has no successor: the read is refused and the
    // block keeps the index. For a sequential PHOTO SCRAP it is the second block.
    image.readSector(block[0], block[1], block);
    std::array<std::uint8_t, kDataPerBlock> table{};
    std::copy_n(block.begin() + 2, kDataPerBlock, table.begin());

    std::size_t j = kFirstRecordBlock;
    bool full = false;
    for (std::size_t e = 0; e < table.size() / 2 && !full; ++e) {
        std::uint8_t t = table[2 * e];
        std::uint8_t s = table[2 * e + 1];
        if (!isRecordTrack(t)) continue;
        std::bitset<kMaxBlocks> visited;
        int count = 0;
        while (isRecordTrack(t)) {
            const std::int32_t offset = image.readSector(t, s, block);
            if (offset < 0) break;
            const auto index = static_cast<std::size_t>(offset) / kSectorSize;
            if (visited.test(index)) break;
            visited.set(index);
            ++count;
            t = block[0];
            s = block[1];
            std::size_t bytes = kDataPerBlock;
            if (t == 0) {
                bytes = s >= 1 ? s - 1u : 0u;
                table[2 * e] = static_cast<std::uint8_t>(count);
                table[2 * e + 1] = static_cast<std::uint8_t>(bytes);
            }
            std::copy_n(block.begin() + 2, bytes, out.begin() + static_cast<std::ptrdiff_t>(j * kDataPerBlock));
            // Past the stop every further block would land on the same place; end the
            // whole file there.
            if (j == kRecordBlockStop) {
                full = true;
                break;
            }
            ++j;
        }
    }
    std::copy(table.begin(), table.end(), out.begin() + kRecordTableOffset);
    out.resize((j + 1) * kDataPerBlock);
}

void writeGeosHeader(const DiskImage& image, const DirectoryEntry& row, std::vector<std::uint8_t>& out) {
    if (out.size() < kRecordTableOffset) out.resize(kRecordTableOffset, 0);
    const auto entry = row.slotBytes();
    std::copy(entry.begin(), entry.end(), out.begin());
    std::memcpy(out.data() + kSignatureOffset, kGeosTransferSignature, sizeof kGeosTransferSignature - 1);
    Block info{};  // an unreadable info block comes out as zeros
    image.readSector(row.infoTrack, row.infoSector, info);
    std::copy_n(info.begin() + 2, kDataPerBlock, out.begin() + kInfoOffset);
}

// The picture decoder tells GEOS picture kinds apart by these bytes of the class copy.
void writeKindTag(std::string_view cls, std::vector<std::uint8_t>& out) {
    auto tag = [&](const char* three) { std::memcpy(out.data() + kClassTagOffset, three, 3); };
    if (startsWith(cls, "PAINT IMAGE")) {
        tag("Pai");
    } else if (cls == "PHOTO ALBUM V1.0") {
        tag("pho");
        out[kClassVersionOffset] = '1';
    } else if (cls == "PHOTO ALBUM V2.1") {
        tag("pho");
        out[kClassVersionOffset] = '2';
    } else if (startsWith(cls, "WRITE IMAGE")) {
        tag("Wri");
    } else if (startsWith(cls, "PHOTO SCRAP")) {
        tag("Pho");
    }
}
}  // namespace

bool usesRecordPath(const DirectoryEntry& row) noexcept {
    return row.isVlir() || startsWith(classOf(row), "PHOTO SCRAP");
}

void extractFile(const DiskImage& image, const DirectoryEntry& row, std::vector<std::uint8_t>& out) {
    out.clear();
    if (image.kind() == DiskKind::Unknown) return;
    const bool geos = row.isGeos();
    const bool records = usesRecordPath(row);
    if (records) {
        extractRecords(image, row, out);
    } else {
        extractSequential(image, row, geos ? kRecordTableOffset : 0, out);
    }
    if (geos) writeGeosHeader(image, row, out);
    if (records && out.size() > kClassVersionOffset) writeKindTag(classOf(row), out);
}

std::optional<DirectoryEntry> readConvertFile(std::vector<std::uint8_t>& bytes) {
    // "PRG formatted GEOS file V1.0" or "SEQ formatted ...", the version's case varying.
    constexpr std::string_view kSignature = "formatted GEOS file";
    constexpr std::size_t kSignatureAt = kSignatureOffset + 4;
    if (bytes.size() < kRecordTableOffset ||
        std::string_view(reinterpret_cast<const char*>(bytes.data()) + kSignatureAt, kSignature.size()) != kSignature)
        return std::nullopt;
    DirectoryEntry entry;
    entry.setSlotBytes(bytes.data());
    if (!entry.isGeos()) return std::nullopt;
    entry.geosClass.assign(reinterpret_cast<const char*>(bytes.data()) + kClassTagOffset, kClassLength);
    makeAsciiUpper(entry.geosClass);
    if (usesRecordPath(entry) && bytes.size() > kClassVersionOffset) writeKindTag(classOf(entry), bytes);
    return entry;
}

std::vector<std::uint8_t> extractFile(const DiskImage& image, const DirectoryEntry& entry) {
    std::vector<std::uint8_t> out;
    extractFile(image, entry, out);
    return out;
}

std::vector<std::uint8_t> extractFile(const DiskImage& image, const DirectoryListing& listing,
                                      std::string_view name) {
    const DirectoryEntry* entry = listing.findByName(name);
    return entry ? extractFile(image, *entry) : std::vector<std::uint8_t>{};
}

std::vector<std::uint8_t> extractFileBySlot(const DiskImage& image, const DirectoryListing& listing, int slot) {
    const DirectoryEntry* entry = listing.findBySlot(slot);
    return entry ? extractFile(image, *entry) : std::vector<std::uint8_t>{};
}

namespace {
std::string_view extensionOf(const DirectoryEntry& row) noexcept {
    if (row.isGeos()) return ".cvt";
    switch (row.type & 0x0F) {
        case 0: return ".del";
        case 1: return ".seq";
        case 2: return ".prg";
        case 3: return ".usr";
        case 4: return ".rel";
        default: return ".cbm";
    }
}
}  // namespace

std::string hostFileName(const DirectoryEntry& row) {
    return std::to_string(row.slot) + '-' + percentEncoded(row.name, "-_. ") + std::string(extensionOf(row));
}

std::string extractionCapReached(const std::string& name, std::size_t index, std::size_t count, std::uint64_t cap) {
    return "stopped before " + name + ", file " + std::to_string(index + 1) + " of " + std::to_string(count) +
           ": the files would come to more than " + std::to_string(cap) + " bytes, " +
           std::to_string(kMaxExtractedPerImageByte) + " times the image's size (its files share blocks)";
}

}  // namespace quillmar::cbm
