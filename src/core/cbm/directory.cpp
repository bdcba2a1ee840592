/*
 * Walks the directory chain of a disk image and turns each listed slot into a row of texts, with
 * icons for GEOS files. ListDirectory picks the header sector by drive family, reads the BAM and
 * the disk's names, then follows the sector links, filling each row through the assign helpers.
 * Numbers are stored as text, so CompareItems parses them back when sorting. Rows refer to their
 * icons by index into two lists that grow together, so rows may be reordered but the icon lists
 * may not.
 */
#include "core/cbm/directory.h"

#include <algorithm>
#include <bitset>
#include <charconv>
#include <cstring>

namespace quillmar::cbm {

const std::array<std::string_view, kSubItemCount + 1> kColumnCaptions = {
    "C64-FILENAME", "TYPE", "T", "S", "BL.", "GFT", "TI", "SI", "S/V", "D-CLASS", "A-CLASS", "ENUM"};

namespace {
constexpr std::size_t kSlotSize = 32;
constexpr int kSlotsPerSector = 8;
// Header and info block offsets.
constexpr std::size_t kGeoDiskTypeOffset = 173;
constexpr std::size_t kGeoDiskTypeLength = 17;
constexpr std::size_t kIconOffset = 5;
constexpr std::size_t kClassOffset = 77;
constexpr std::size_t kAppClassOffset = 117;
constexpr std::size_t kClassLength = 17;
// One bit per 256-byte block of the largest image, for the visited set.
constexpr std::size_t kMaxBlocks = kImageReadCap / kSectorSize + 1;

constexpr std::string_view kSeq = "SEQ", kVlir = "VLIR", kNone = "NONE";
constexpr std::array<std::string_view, 6> kTypeNames = {"DEL", "SEQ", "PRG", "USR", "REL", "CBM"};
constexpr std::array<std::string_view, 6> kLockedTypeNames = {">DEL", ">SEQ", ">PRG", ">USR", ">REL", ">CBM"};
constexpr std::array<std::string_view, 16> kGeosTypeNames = {"C64", "BAS", "ASS", "DAT", "SYS", "DAC",
                                                             "APP", "DOC", "FNT", "PRT", "INP", "DRV",
                                                             "RUN", "TMP", "AUT", "128"};

// Decimal texts of 0-255, built once: most sub-items are single bytes.
struct ByteNumbers {
    // Each value owns 4 characters, with no terminator, so the length must go with it: 57 sits at
    // offset 228 with length 2.
    std::array<char, 256 * 4> text{};
    std::array<std::uint8_t, 256> length{};
    ByteNumbers() {
        for (int v = 0; v < 256; ++v) {
            const auto r = std::to_chars(text.data() + 4 * v, text.data() + 4 * v + 4, v);
            length[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(r.ptr - (text.data() + 4 * v));
        }
    }
};
const ByteNumbers kByteNumbers;

// Rows are rebuilt in place on every load; a text of the same length as before (the
// common case: "C64", "NONE", two-digit numbers) is overwritten without the general
// replace path, which dominates the listing time otherwise.
void assignText(std::string& out, const char* text, std::size_t length) {
    if (out.size() == length) {
        // An empty view can carry a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (length != 0) std::memcpy(out.data(), text, length);
    } else {
        out.assign(text, length);
    }
}
void assignText(std::string& out, std::string_view text) { assignText(out, text.data(), text.size()); }

void assignNumber(std::string& out, int value) {
    if (value >= 0 && value < 256) {
        assignText(out, kByteNumbers.text.data() + 4 * value, kByteNumbers.length[static_cast<std::size_t>(value)]);
        return;
    }
    char buffer[12];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    assignText(out, buffer, static_cast<std::size_t>(result.ptr - buffer));
}

void assignBytes(std::string& out, const std::uint8_t* bytes, std::size_t count) {
    assignText(out, reinterpret_cast<const char*>(bytes), count);
}

int toInteger(std::string_view text) noexcept {
    // Stays 0 when the text does not start with a number, since from_chars then leaves value
    // alone.
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Folds only ASCII letters and compares bytes as unsigned, so C64 bytes above 0x7F sort after
// ASCII. When one text begins the other, the shorter comes first: "GEO" before "geos".
int compareText(std::string_view a, std::string_view b) noexcept {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
        const int ca = lower(static_cast<unsigned char>(a[i]));
        const int cb = lower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

struct Header {
    std::uint8_t track, sector;
    std::size_t nameOffset, idOffset;
    std::uint8_t dirTrack, dirSector;
};

// Gives the header sector, the offsets of the disk name and ID in it, and the first directory
// sector. On the 1581 the directory starts at sector 3, since sectors 1 and 2 hold the BAM.
bool headerOf(DiskFamily family, Header& h) noexcept {
    switch (family) {
        case DiskFamily::cbm1541:
        case DiskFamily::cbm1571: h = {18, 0, 144, 162, 18, 1}; return true;
        case DiskFamily::cbm1581: h = {40, 0, 4, 22, 40, 3}; return true;
        case DiskFamily::none: break;
    }
    return false;
}
}  // namespace

// 0x82 gives "PRG" and 0xC2 gives ">PRG". A byte outside the two ranges, such as 0 or 0x02, gives
// an empty text, which makes ListDirectory pass over the slot.
std::string_view fileTypeText(std::uint8_t typeByte) noexcept {
    if (typeByte >= 0xC0 && typeByte <= 0xC4) return kLockedTypeNames[typeByte - 0xC0];
    if (typeByte >= 0x80 && typeByte <= 0x85) return kTypeNames[typeByte - 0x80];
    return {};
}

std::string_view geosFileTypeText(std::uint8_t geosType) noexcept {
    return geosType < kGeosTypeNames.size() ? kGeosTypeNames[geosType] : std::string_view{};
}

void ConvertSmall(std::string& name) noexcept {
    for (char& c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b > 0xC0) c = static_cast<char>(b - 0x80);
    }
}

void upperCaseAscii(std::string& text) noexcept {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
}

LargeIcon geosLargeIcon(const std::uint8_t* icon) noexcept {
    LargeIcon out;
    for (int y = 0; y < LargeIcon::height; ++y) {
        // The first byte of a row goes highest, so its top bit lands in bit 23, the leftmost
        // pixel: 0x80, 0, 0 gives 0x800000.
        out.rows[y] = (std::uint32_t{icon[3 * y]} << 16) | (std::uint32_t{icon[3 * y + 1]} << 8) | icon[3 * y + 2];
    }
    return out;
}

SmallIcon geosSmallIcon(const std::uint8_t* icon) noexcept {
    SmallIcon out;
    // The step stays 3 because the source rows are 24 pixels wide; the third byte and the last
    // five rows are left out.
    for (int y = 0; y < SmallIcon::height; ++y) out.rows[y] = (std::uint32_t{icon[3 * y]} << 8) | icon[3 * y + 1];
    return out;
}

const DirectoryRow* DirectoryListing::findByCaption(std::string_view name) const noexcept {
    // Going backwards makes the last of several equal names win. The pointer returned is good only
    // until rows is changed or refilled.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (it->caption == name) return &*it;
    }
    return nullptr;
}

const DirectoryRow* DirectoryListing::findBySlot(int slotNumber) const noexcept {
    for (const auto& row : rows) {
        if (row.slotNumber == slotNumber) return &row;
    }
    return nullptr;
}

void ListDirectory(const DiskImage& image, ListOptions options, DirectoryListing& out) {
    std::size_t used = 0;
    out.kind = image.kind();
    out.largeIcons.assign(1, LargeIcon{});
    out.smallIcons.assign(1, SmallIcon{});
    Header h{};
    if (!headerOf(image.family(), h)) {
        out.rows.clear();
        out.diskName.clear();
        out.diskId.clear();
        out.geoDiskType.clear();
        out.bam = BamMap{};
        return;
    }
    ReadBam(image, out.bam);

    Block block{};
    image.ReadSector(h.track, h.sector, block);
    assignBytes(out.diskName, block.data() + h.nameOffset, 16);
    assignBytes(out.diskId, block.data() + h.idOffset, 5);
    assignBytes(out.geoDiskType, block.data() + kGeoDiskTypeOffset, kGeoDiskTypeLength);

    std::bitset<kMaxBlocks> visited;
    Block info{};
    int slotCounter = 0;
    std::uint8_t track = h.dirTrack;
    std::uint8_t sector = h.dirSector;
    while (track > 0) {
        const std::int32_t offset = image.ReadSector(track, sector, block);
        // A refused sector ends the chain; a sector seen before means the chain loops.
        if (offset < 0) break;
        const std::size_t blockIndex = static_cast<std::size_t>(offset) / kSectorSize;
        if (visited.test(blockIndex)) break;
        visited.set(blockIndex);
        // The link is saved before the slots are handled. Info blocks are read into a buffer of
        // their own, so the slots still to come in block stay intact.
        track = block[0];
        sector = block[1];
        for (int n = 0; n < kSlotsPerSector; ++n) {
            // Counted before the skip below, so the third slot of the second sector is 11 whatever
            // the slots before it hold.
            ++slotCounter;
            const std::uint8_t* slot = block.data() + n * kSlotSize;
            const std::string_view typeText = fileTypeText(slot[2]);
            if (typeText.empty()) continue;

            // A row left from an earlier load is taken over with its strings. Each of its fields
            // is set again below; a field added to the row must be too, or it would keep the old
            // file's value.
            if (used == out.rows.size()) out.rows.emplace_back();
            DirectoryRow& row = out.rows[used++];
            std::copy_n(slot + 2, row.entry.size(), row.entry.begin());
            row.slotNumber = slotCounter;
            row.imageIndex = 0;

            char name[16];
            std::size_t length = 0;
            // Bytes are filtered one by one, not just trimmed at the end, so "AB", 0xA0, "C"
            // becomes "ABC".
            for (int i = 5; i <= 20; ++i) {
                if (slot[i] >= 0x20 && slot[i] != 0xA0) name[length++] = static_cast<char>(slot[i]);
            }
            assignText(row.caption, name, length);
            if (options.small) ConvertSmall(row.caption);

            auto& sub = row.subItems;
            assignText(sub[kSubType], typeText);
            assignNumber(sub[kSubTrack], slot[3]);
            assignNumber(sub[kSubSector], slot[4]);
            // Low byte first: 0x2C, 0x01 is 0x012C, 300 blocks.
            assignNumber(sub[kSubBlocks], slot[30] | (slot[31] << 8));
            assignText(sub[kSubGft], geosFileTypeText(slot[24]));
            assignNumber(sub[kSubInfoTrack], slot[21]);
            assignNumber(sub[kSubInfoSector], slot[22]);
            assignText(sub[kSubStructure], slot[23] == 0 ? kSeq : slot[23] == 1 ? kVlir : std::string_view{});
            assignNumber(sub[kSubEnum], slotCounter);

            if (slot[24] == 0) {  // "C64": not a GEOS file
                assignText(sub[kSubDClass], kNone);
                assignText(sub[kSubAClass], kNone);
                continue;
            }
            // An info block that cannot be read shows as a blank one with the default
            // icon, rather than as whatever block was read before it.
            const bool infoRead = image.ReadSector(slot[21], slot[22], info) >= 0;
            if (!infoRead) info.fill(0);
            assignBytes(sub[kSubDClass], info.data() + kClassOffset, kClassLength);
            assignBytes(sub[kSubAClass], info.data() + kAppClassOffset, kClassLength);
            upperCaseAscii(sub[kSubDClass]);
            upperCaseAscii(sub[kSubAClass]);
            if (infoRead) {
                // Taken before the push, so it is the index the new icon gets: 1 for the first one
                // read, as 0 is the default. Both lists must grow here together, because the row
                // keeps one index for the two.
                row.imageIndex = static_cast<int>(out.largeIcons.size());
                out.largeIcons.push_back(geosLargeIcon(info.data() + kIconOffset));
                out.smallIcons.push_back(geosSmallIcon(info.data() + kIconOffset));
            }
        }
    }
    // Drops the rows left over from a longer earlier listing.
    out.rows.resize(used);
}

DirectoryListing ListDirectory(const DiskImage& image, ListOptions options) {
    DirectoryListing listing;
    ListDirectory(image, options, listing);
    return listing;
}

int CompareItems(const DirectoryRow& a, const DirectoryRow& b, const SortState& sort) noexcept {
    int result = 0;
    const int c = sort.column;
    if (c == 0) {
        result = compareText(a.caption, b.caption);
    } else if (c >= 1 && c <= kSubItemCount) {
        const std::string& x = a.subItems[static_cast<std::size_t>(c - 1)];
        const std::string& y = b.subItems[static_cast<std::size_t>(c - 1)];
        // TYPE, GFT, S/V, D-CLASS and A-CLASS compare as text. The rest compare as numbers, since
        // as text "10" would come before "9".
        if (c == 1 || c == 5 || c == 8 || c == 9 || c == 10) {
            result = compareText(x, y);
        } else {
            const int d = toInteger(x) - toInteger(y);
            result = (d > 0) - (d < 0);
        }
    }
    // A direction of -1 reverses the order, while 0 stays 0, so equal rows, and all rows when the
    // column is out of range, keep their places in a stable sort.
    return result * sort.direction;
}

}  // namespace quillmar::cbm
