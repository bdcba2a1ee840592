/*
 * Turns a loaded disk image into a listing by copying the header fields, reading the block map,
 * then following the linked directory sectors from a start fixed per drive family. Each sector's
 * slots are filtered by file type, and the accepted ones become entries; GEOS entries trigger a
 * second sector read for class texts and icons. The caller's listing is overwritten in place, so
 * values left from an earlier call have to be reset or trimmed along the way. The lookups scan the
 * finished entries and return pointers into that vector, which a later listing into the same
 * object can invalidate.
 */
#include "core/cbm/directory_listing.h"

#include <algorithm>
#include <bitset>

#include "core/common/ascii.h"

namespace quillmar::cbm {

namespace {
constexpr int kSlotsPerSector = 8;
// Header and info block offsets.
constexpr std::size_t kGeoDiskTypeOffset = 173;
constexpr std::size_t kGeoDiskTypeLength = 17;
// Counted from the first byte of the info sector, not from the end of its two link bytes.
constexpr std::size_t kIconOffset = 5;
constexpr std::size_t kClassOffset = 77;
constexpr std::size_t kAppClassOffset = 117;

struct Header {
    std::uint8_t track, sector;
    std::size_t nameOffset, idOffset;
    std::uint8_t dirTrack, dirSector;
};

// Leaves h untouched and returns false for a family without a directory layout.
bool headerOf(DiskFamily family, Header& h) noexcept {
    switch (family) {
        case DiskFamily::cbm1541:
        case DiskFamily::cbm1571: h = {18, 0, 144, 162, 18, 1}; return true;
        case DiskFamily::cbm1581: h = {40, 0, 4, 22, 40, 3}; return true;
        case DiskFamily::none: break;
    }
    return false;
}

void assignBytes(std::string& out, const std::uint8_t* bytes, std::size_t count) {
    out.assign(reinterpret_cast<const char*>(bytes), count);
}
}  // namespace

const DirectoryEntry* DirectoryListing::findByName(std::string_view name) const noexcept {
    // Searching backwards makes the later of two entries with equal names win.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->name == name) return &*it;
    }
    return nullptr;
}

const DirectoryEntry* DirectoryListing::findBySlot(int slot) const noexcept {
    for (const auto& entry : entries) {
        if (entry.slot == slot) return &entry;
    }
    return nullptr;
}

void listDirectory(const DiskImage& image, ListOptions options, DirectoryListing& out) {
    // Entries filled so far. The vector keeps its old elements until the final resize, so its size
    // is not the count during the walk.
    std::size_t used = 0;
    out.kind = image.kind();
    out.cut = false;
    out.chainEnd = ChainEnd::last;
    out.endTrack = out.endSector = 0;
    out.sectorsRead = 0;
    out.largeIcons.assign(1, LargeIcon{});
    out.smallIcons.assign(1, SmallIcon{});
    Header h{};
    if (!headerOf(image.family(), h)) {
        out.entries.clear();
        out.diskName.clear();
        out.diskId.clear();
        out.geoDiskType.clear();
        out.blockMap = BlockMap{};
        return;
    }
    readBlockMap(image, out.blockMap);

    Block block{};
    if (image.readSector(h.track, h.sector, block) >= 0) {
        assignBytes(out.diskName, block.data() + h.nameOffset, 16);
        assignBytes(out.diskId, block.data() + h.idOffset, 5);
        assignBytes(out.geoDiskType, block.data() + kGeoDiskTypeOffset, kGeoDiskTypeLength);
    } else {
        // A header a G64 could not decode has no name, rather than sixteen zero bytes.
        out.diskName.clear();
        out.diskId.clear();
        out.geoDiskType.clear();
    }

    // Indexed by block rather than by track and sector, because two addresses can name one block:
    // on a 1541, 18/19 and 19/0 both give block 357 + 19 = 376.
    std::bitset<kMaxBlocks> visited;
    // Separate from block, since the slot loop still points into the directory sector while info
    // blocks are read.
    Block info{};
    int slotCounter = 0;
    std::uint8_t track = h.dirTrack;
    std::uint8_t sector = h.dirSector;
    while (track > 0 && !out.cut) {
        const std::int32_t offset = image.readSector(track, sector, block);
        // A refused sector ends the chain; a sector seen before means the chain loops.
        const bool refused = offset < 0;
        // The refusal has to be tested first: an offset of -1 cast to size_t would be far outside
        // the bitset, and test() would throw.
        if (refused || visited.test(static_cast<std::size_t>(offset) / kSectorSize)) {
            out.chainEnd = !refused ? ChainEnd::loop
                           : image.sectorOffset(track, sector) < 0 ? ChainEnd::missing
                                                                   : ChainEnd::unreadable;
            out.endTrack = track;
            out.endSector = sector;
            break;
        }
        visited.set(static_cast<std::size_t>(offset) / kSectorSize);
        ++out.sectorsRead;
        // The link is taken before the slots are handled, yet a track of 0 stops the loop after
        // this sector's slots have been listed.
        track = block[0];
        sector = block[1];
        for (int n = 0; n < kSlotsPerSector; ++n) {
            // Counted before the type filter, so the first slot of the second sector is number 9
            // even if the first sector listed nothing.
            ++slotCounter;
            const std::uint8_t* slot = block.data() + n * kSlotSize;
            if (fileTypeText(slot[slot_field::kType]).empty()) continue;
            // Checked after the type filter: a directory with exactly kMaxListedFiles files is not
            // marked as cut, one more listable slot is needed.
            if (used == kMaxListedFiles) {
                out.cut = true;
                break;
            }

            if (used == out.entries.size()) out.entries.emplace_back();
            DirectoryEntry& entry = out.entries[used++];
            entry.setSlotBytes(slot + kEntryOffset);
            entry.slot = slotCounter;
            // A reused entry may hold an index into the previous listing's icons.
            entry.iconIndex = 0;

            char name[kNameLength];
            std::size_t length = 0;
            for (const std::uint8_t c : entry.rawName) {
                if (c >= 0x20 && c != 0xA0) name[length++] = static_cast<char>(c);
            }
            entry.name.assign(name, length);
            if (options.small) foldShiftedCodes(entry.name);

            if (!entry.isGeos()) {
                entry.geosClass.clear();
                entry.applicationClass.clear();
                continue;
            }
            // An info block that cannot be read shows as a blank one with the default
            // icon, rather than as whatever block was read before it.
            const bool infoRead = image.readSector(entry.infoTrack, entry.infoSector, info) >= 0;
            if (!infoRead) info.fill(0);
            assignBytes(entry.geosClass, info.data() + kClassOffset, kClassLength);
            assignBytes(entry.applicationClass, info.data() + kAppClassOffset, kClassLength);
            makeAsciiUpper(entry.geosClass);
            makeAsciiUpper(entry.applicationClass);
            if (infoRead) {
                // The index is the size before the push. Both icon vectors must grow together, as
                // one index serves them both.
                entry.iconIndex = static_cast<int>(out.largeIcons.size());
                out.largeIcons.push_back(geosLargeIcon(info.data() + kIconOffset));
                out.smallIcons.push_back(geosSmallIcon(info.data() + kIconOffset));
            }
        }
    }
    out.entries.resize(used);
}

DirectoryListing listDirectory(const DiskImage& image, ListOptions options) {
    DirectoryListing listing;
    listDirectory(image, options, listing);
    return listing;
}

}  // namespace quillmar::cbm
