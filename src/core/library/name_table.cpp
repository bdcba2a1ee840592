/*
 * Turns the index's names into a compact table of byte chunks and answers glob searches from it.
 * Building sorts images by path and files by path and slot, so that a file's number is its place
 * in the results. It then hands out records grouped by name, image entries, rows of sorted names
 * and last a head that says where everything lies. A search goes the other way: the parsed head
 * picks the name rows a pattern's prefix can reach, matching a row yields runs of records and disk
 * images, and the head finds the chunks to decode them from. Writer and reader share one varint
 * encoding, so each put and its read must keep the same fields in the same order. Whatever is read
 * back is checked against the head's counts and refused when it does not fit.
 */
#include "core/library/name_table.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace quillmar::library {
namespace {

constexpr char kMagic[] = {'Q', 'M', 'N', 'T'};
// isCurrentFormat refuses every other value, so a change to any layout written here needs a new
// number; under the old one, stored bytes would be decoded by the wrong rules.
constexpr std::uint8_t kFormat = 6;
// A chunk as large as fits, with its row, in one database page of 4096 bytes.
constexpr std::size_t kChunkBytes = 3600;

// Seven bits a byte, the lowest first, the high bit set on all but the last: 300 becomes AC 02.
// Ten bytes hold any 64-bit value.
void putVarint(std::string& out, std::uint64_t v) {
    char bytes[10];
    std::size_t n = 0;
    while (v >= 0x80) {
        bytes[n++] = static_cast<char>(v | 0x80);
        v >>= 7;
    }
    bytes[n++] = static_cast<char>(v);
    out.append(bytes, n);
}

// Folds the sign into the lowest bit so that small negative numbers stay short: 3 is written as 6
// and -3 as 5. The right shift gives all ones for a negative value, which flips the doubled bits.
void putSigned(std::string& out, std::int64_t v) {
    putVarint(out, (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
}

// The length goes first, so the text may hold any byte, NUL included.
void putText(std::string& out, std::string_view text) {
    putVarint(out, text.size());
    out += text;
}

// Reads what the put functions wrote; any read past the end makes ok false for good.
class Reader {
public:
    explicit Reader(std::string_view bytes, std::size_t from = 0) : bytes_(bytes), pos_(std::min(from, bytes.size())) {}
    bool ok() const noexcept { return ok_; }
    bool atEnd() const noexcept { return pos_ == bytes_.size(); }
    std::size_t remaining() const noexcept { return bytes_.size() - pos_; }
    std::size_t position() const noexcept { return pos_; }

    std::uint64_t varint() {
        if (pos_ < bytes_.size() && static_cast<std::uint8_t>(bytes_[pos_]) < 0x80)
            return static_cast<std::uint8_t>(bytes_[pos_++]);  // most are one byte
        // The general case, which also takes a one-byte read at the very end. Ten bytes at most
        // are read (shifts 0 to 63); if the tenth still has its high bit set, the number never
        // ended and the read fails.
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (pos_ >= bytes_.size()) break;
            const auto b = static_cast<std::uint8_t>(bytes_[pos_++]);
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        ok_ = false;
        return 0;
    }
    // Undoes putSigned: the second half is all ones when the lowest bit is set and zero otherwise,
    // so 5 gives 2 with every bit flipped, which is -3.
    std::int64_t signedVarint() {
        const std::uint64_t v = varint();
        return static_cast<std::int64_t>((v >> 1) ^ (~(v & 1) + 1));
    }
    std::uint8_t byte() {
        if (pos_ >= bytes_.size()) {
            ok_ = false;
            return 0;
        }
        return static_cast<std::uint8_t>(bytes_[pos_++]);
    }
    std::string_view bytes(std::uint64_t count) {
        // Compared with what is left rather than by adding to pos_, as a damaged length near the
        // 64-bit limit would wrap the sum and pass.
        if (count > bytes_.size() - pos_) {
            ok_ = false;
            pos_ = bytes_.size();
            return {};
        }
        const std::string_view out = bytes_.substr(pos_, count);
        pos_ += count;
        return out;
    }
    std::string_view text() { return bytes(varint()); }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF, no NUL; with
// shunReplacements, also none of U+FFFD to U+FFFF, which the database reads as one.
bool isStrictUtf8(std::string_view s, bool shunReplacements) noexcept {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<std::uint8_t>(s[i]);
        if (b == 0) return false;
        if (b < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        std::uint32_t cp = 0;
        // C0 and C1 could only begin overlong two-byte forms and F5 upward only values past
        // U+10FFFF, so neither is taken as a lead byte. A continuation byte standing alone falls
        // through to the refusal as well.
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(extra) >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<std::uint8_t>(s[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) return false;
            cp = cp << 6 | (c & 0x3F);
        }
        static constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // Indexed by the number of continuation bytes, this refuses the overlong forms the lead
        // byte alone does not show: E0 80 80 decodes to 0, below the 0x800 that three bytes must
        // reach.
        if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        if (shunReplacements && cp >= 0xFFFD && cp <= 0xFFFF) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// Where key next stands in text from at, npos when nowhere: 16 places at a time, each
// checked by its first and last byte, so that a scan runs at memory speed whatever the key.
std::size_t findKey(std::string_view text, std::string_view key, std::size_t at) noexcept {
    const std::size_t n = key.size();
    // With one byte there is no separate first and last to compare, and n - 2 below would wrap.
    if (n < 2 || text.size() < n) return text.find(key, at);
    using Bytes16 = unsigned char __attribute__((vector_size(16)));
    const auto load = [&](std::size_t i) {
        Bytes16 v;
        std::memcpy(&v, text.data() + i, sizeof v);
        return v;
    };
    const auto first = static_cast<unsigned char>(key.front()), last = static_cast<unsigned char>(key.back());
    // Both loads must lie inside text, the second ending at at + n - 1 + 16. With 40 bytes of text
    // and a key of 5, the blocks at 0 and 16 are taken here and the places from 32 on are left to
    // the plain find.
    for (; at + n - 1 + 16 <= text.size(); at += 16) {
        const Bytes16 both = (load(at) == first) & (load(at + n - 1) == last);
        // The comparison leaves a byte of ones at each place that fits, so two 64-bit words tell
        // at once that a block has none.
        std::uint64_t halves[2];
        std::memcpy(halves, &both, sizeof halves);
        if ((halves[0] | halves[1]) == 0) continue;
        for (std::size_t k = 0; k < 16; ++k)
            if (both[k] && text.compare(at + k + 1, n - 2, key.substr(1, n - 2)) == 0) return at + k;
    }
    return text.find(key, at);
}

// One character on, as the database steps over one: a lead byte and what continues it.
std::size_t nextCharacter(std::string_view s, std::size_t i) noexcept {
    // The caller makes sure that i is inside s; the result is at most s.size(). A byte below C0
    // counts as one character by itself.
    if (static_cast<std::uint8_t>(s[i++]) >= 0xC0)
        while (i < s.size() && (static_cast<std::uint8_t>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

}  // namespace

NameTableSource::Text NameTableSource::add(std::string_view text) {
    // An offset and a length, taken before the text is appended; they stay right when bytes grows
    // and its buffer moves.
    const Text t{bytes.size(), text.size()};
    bytes += text;
    return t;
}

namespace {

// A caption is most often the slot's name without its padding: then only a mark is kept.
std::string_view unpadded(std::string_view raw) {
    while (!raw.empty() && static_cast<std::uint8_t>(raw.back()) == 0xA0) raw.remove_suffix(1);
    return raw;
}

// What a file's record and its image's entry both hold of it.
void putFile(std::string& out, const NameTableSource& source, const NameTableSource::File& f) {
    putSigned(out, f.slot);
    out += static_cast<char>(f.type);
    out += static_cast<char>(f.geosType);
    putSigned(out, f.blocks);
    // Shifted by one so that 0 can mean no address: 0x0801 is written as 0x0802, and 0xFFFF as
    // 0x10000, the largest value readFile accepts.
    putVarint(out, f.loadAddress ? *f.loadAddress + 1u : 0u);
    const std::string_view raw = source.text(f.rawName), caption = source.text(f.caption);
    // Only the number of A0 bytes at the end is kept: a 16-byte name of 4 letters and 12 pads
    // takes 1 + 4 bytes for the text and 1 for the count.
    putText(out, unpadded(raw));
    putVarint(out, raw.size() - unpadded(raw).size());
    if (caption == unpadded(raw)) {
        putVarint(out, 0);
    } else {
        // One more than the length, since 0 already says that the caption is the unpadded name. An
        // empty caption that differs from the name is thus written as 1.
        putVarint(out, caption.size() + 1);
        out += caption;
    }
}

// False when what was read makes no file.
bool readFile(Reader& r, NameTableFile& f) {
    // The fields must be read in the order putFile writes them. A failed read gives zeros and
    // empty texts, so one look at ok() after the last of them covers them all, including what the
    // caller read before from the same reader.
    f.slot = r.signedVarint();
    f.type = r.byte();
    f.geosType = r.byte();
    f.blocks = r.signedVarint();
    const std::uint64_t load = r.varint();
    f.rawName = r.text();
    f.rawPadding = r.varint();
    const std::uint64_t caption = r.varint();
    f.caption = caption == 0 ? f.rawName : r.bytes(caption - 1);
    if (!r.ok() || load > 0x10000 || f.rawPadding > 0xFFFF) return false;
    if (load) f.loadAddress = static_cast<std::uint16_t>(load - 1);
    return true;
}

// Collects items into chunks, handing one on once it nears a database page: a chunk that
// fits in its row's page is read without following overflow pages.
class ChunkWriter {
public:
    // Chunks take consecutive ids from firstId. Only a reference to put is kept, so the function
    // must outlive the writer.
    ChunkWriter(std::int64_t firstId, const std::function<void(std::int64_t, const std::string&)>& put)
        : id_(firstId), put_(put) {
        bytes_.reserve(2 * kChunkBytes);
    }
    std::string& bytes() { return bytes_; }
    void endItem() {
        ++items_;
        // Tested after the item is in, so an item is never split between chunks, and a chunk can
        // run past kChunkBytes by what its last item added.
        if (bytes_.size() >= kChunkBytes) flush();
    }
    void flush() {
        // With no finished item nothing is written and no id is used, so a flush straight after
        // one made by endItem does no harm.
        if (items_ == 0) return;
        put_(id_++, bytes_);
        counts_.push_back(items_);
        bytes_.clear();
        items_ = 0;
    }
    // How many items each chunk written holds, in order of id; what is still being collected is
    // not in it until flush().
    const std::vector<std::uint64_t>& counts() const { return counts_; }

private:
    std::int64_t id_;
    const std::function<void(std::int64_t, const std::string&)>& put_;
    std::string bytes_;
    std::uint64_t items_ = 0;
    std::vector<std::uint64_t> counts_;
};

}  // namespace

// Sorts source.images in place. Every return of false comes before the first call of put, so a
// source that is refused has had nothing written. The head is put last, when the chunk counts and
// row names it needs are known.
bool buildNameTable(NameTableSource& source, const std::function<void(std::int64_t, const std::string&)>& put) {
    const auto text = [&](NameTableSource::Text t) { return source.text(t); };
    // The names are laid end to end with a NUL after each and matched character by character, so a
    // name that holds a NUL or is not valid UTF-8 cannot be represented and the whole table is
    // refused.
    for (const auto& f : source.files)
        if (!isStrictUtf8(text(f.search), false)) return false;
    for (const auto& i : source.images)
        if (i.hasDiskSearch && !isStrictUtf8(text(i.diskSearch), false)) return false;
    // File and image numbers are held in 32 bits, and the largest value is kept free as the mark
    // for no name.
    if (source.files.size() >= std::numeric_limits<std::uint32_t>::max() ||
        source.images.size() >= std::numeric_limits<std::uint32_t>::max())
        return false;

    // Images in path order, files in path and slot order: a file's place is its number.
    std::sort(source.images.begin(), source.images.end(),
              [&](const auto& a, const auto& b) { return text(a.path) < text(b.path); });
    // From an image's database id to its place in path order, which is its number from here on; it
    // can only be filled after the sort.
    std::unordered_map<std::int64_t, std::uint32_t> imageIndex;
    imageIndex.reserve(source.images.size());
    for (std::size_t i = 0; i < source.images.size(); ++i)
        imageIndex.emplace(source.images[i].id, static_cast<std::uint32_t>(i));
    // Everything is read from the source in its own order and written where it goes: the
    // source's files lie in the order the database gave them, far from path order.
    struct Placed {
        std::uint32_t image;
        std::uint32_t source;
        std::int64_t slot, id;
    };
    std::vector<Placed> files;
    files.reserve(source.files.size());
    for (std::uint32_t k = 0; k < source.files.size(); ++k) {
        const auto& f = source.files[k];
        const auto it = imageIndex.find(f.imageId);
        if (it != imageIndex.end()) files.push_back({it->second, k, f.slot, f.id});  // without its image, never found
    }
    std::sort(files.begin(), files.end(), [](const Placed& a, const Placed& b) {
        if (a.image != b.image) return a.image < b.image;
        if (a.slot != b.slot) return a.slot < b.slot;
        // Settles files that share an image and a slot, so that their numbers do not depend on how
        // the sort leaves equal elements.
        return a.id < b.id;
    });

    // Each file's own fields, encoded once.
    std::string encoded;
    encoded.reserve(source.files.size() * 24);
    // Offset and length of each source file's bytes in encoded, in 32 bits each, hence the limit
    // on its size below. The same bytes are copied twice, into the file's record and into its
    // image's entry.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> encodedAt(source.files.size());
    for (std::size_t k = 0; k < source.files.size(); ++k) {
        const std::size_t start = encoded.size();
        putFile(encoded, source, source.files[k]);
        if (encoded.size() > std::numeric_limits<std::uint32_t>::max()) return false;
        encodedAt[k] = {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(encoded.size() - start)};
    }
    const auto appendFile = [&](std::string& out, std::uint32_t k) {
        out.append(encoded, encodedAt[k].first, encodedAt[k].second);
    };

    // The distinct names, in byte order.
    std::unordered_map<std::string_view, std::uint32_t> nameId;
    nameId.reserve(files.size() / 8 + source.images.size());
    std::vector<std::string_view> names;
    // Numbers names as they are first seen. The keys are views into the source's text, which must
    // not grow while they are in use.
    const auto idOf = [&](std::string_view name) {
        const auto [it, added] = nameId.try_emplace(name, static_cast<std::uint32_t>(names.size()));
        if (added) names.push_back(name);
        return it->second;
    };
    constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> diskName(source.images.size(), kNone);
    for (std::size_t i = 0; i < source.images.size(); ++i)
        if (source.images[i].hasDiskSearch) diskName[i] = idOf(text(source.images[i].diskSearch));
    std::vector<std::uint32_t> nameOfSource(source.files.size());
    // Every source file is taken here, even one left out above for want of its image; its name may
    // then stand in the table with an empty run.
    for (std::size_t k = 0; k < source.files.size(); ++k) nameOfSource[k] = idOf(text(source.files[k].search));
    std::vector<std::uint32_t> fileName(files.size());
    for (std::size_t n = 0; n < files.size(); ++n) fileName[n] = nameOfSource[files[n].source];
    // order lists name ids by byte order and rank is its inverse. For the names c, a, b with ids
    // 0, 1, 2, order is 1, 2, 0 and rank is 2, 0, 1.
    std::vector<std::uint32_t> order(names.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return names[a] < names[b]; });
    std::vector<std::uint32_t> rank(names.size());
    for (std::uint32_t r = 0; r < order.size(); ++r) rank[order[r]] = r;

    // Each name's run (the files it names) and its disks (the images it names), in order.
    const auto grouped = [&](std::uint32_t count, auto nameOf) {
        // A counting sort by rank: count each name's members one place up, add up to get the
        // starts, then deal the members out. Three files whose names rank 1, 0, 1 give the starts
        // 0, 1, 3 and the members 1, 0, 2. Taking i in ascending order keeps each group ascending,
        // which the differences written for the disks rely on.
        std::vector<std::uint64_t> start(names.size() + 1, 0);
        for (std::uint32_t i = 0; i < count; ++i)
            if (const std::uint32_t n = nameOf(i); n != kNone) ++start[rank[n] + 1];
        for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
        std::vector<std::uint32_t> members(start.back());
        // A separate copy moves on as places fill, since the starts themselves are still needed
        // for the length of each group.
        std::vector<std::uint64_t> fill(start.begin(), start.end() - 1);
        for (std::uint32_t i = 0; i < count; ++i)
            if (const std::uint32_t n = nameOf(i); n != kNone) members[fill[rank[n]]++] = i;
        return std::pair(std::move(start), std::move(members));
    };
    const auto byRun = grouped(static_cast<std::uint32_t>(files.size()), [&](std::uint32_t n) { return fileName[n]; });
    const auto byDisk =
        grouped(static_cast<std::uint32_t>(source.images.size()), [&](std::uint32_t i) { return diskName[i]; });
    const std::vector<std::uint64_t>& runStart = byRun.first;
    const std::vector<std::uint32_t>& runs = byRun.second;
    const std::vector<std::uint64_t>& diskStart = byDisk.first;
    const std::vector<std::uint32_t>& disks = byDisk.second;

    // A record carries its image's path as a folder's number and the name in it, and its
    // disk's name, so that a search needs nothing else for the files it finds by name.
    std::vector<std::string_view> folders;
    std::vector<std::uint32_t> folderOf(source.images.size());
    for (std::size_t i = 0; i < source.images.size(); ++i) {
        const std::string_view path = text(source.images[i].path);
        // The slash stays with the folder, so folder and name joined are the path again. A path
        // without one gives an empty folder, as npos + 1 is 0.
        const std::string_view folder = path.substr(0, path.rfind('/') + 1);
        // Only the last folder is compared, so one whose images are parted by a subfolder's is
        // listed again: a/b.d64, a/c/d.d64, a/e.d64 give a/, a/c/, a/. Each image still points at
        // a right entry.
        if (folders.empty() || folders.back() != folder) folders.push_back(folder);
        folderOf[i] = static_cast<std::uint32_t>(folders.size() - 1);
    }
    ChunkWriter records(kRecordChunkBase, put);
    // Records follow the names, not the paths, so the files of one name lie side by side and a
    // match needs just a first and an end. The file's own number goes in front, as its place among
    // the records no longer tells it.
    for (const std::uint32_t n : runs) {
        const NameTableSource::Image& image = source.images[files[n].image];
        std::string& out = records.bytes();
        putVarint(out, n);
        putVarint(out, folderOf[files[n].image]);
        putText(out, text(image.path).substr(folders[folderOf[files[n].image]].size()));
        const std::string_view disk = text(image.diskName);
        putText(out, unpadded(disk));
        putVarint(out, disk.size() - unpadded(disk).size());
        appendFile(out, files[n].source);
        records.endItem();
    }
    records.flush();

    // An image's entry holds its files too, for a search that matches its disk's name.
    ChunkWriter images(kImageChunkBase, put);
    // Both lists are in image order, so one pass deals the files out; an image without files gets
    // a count of 0 and still has its entry.
    for (std::size_t i = 0, n = 0; i < source.images.size(); ++i) {
        const std::size_t first = n;
        while (n < files.size() && files[n].image == i) ++n;
        std::string& out = images.bytes();
        putText(out, text(source.images[i].path));
        putText(out, text(source.images[i].diskName));
        putVarint(out, first);
        putVarint(out, n - first);
        for (std::size_t k = first; k < n; ++k) appendFile(out, files[k].source);
        images.endItem();
    }
    images.flush();

    // The names in rows of whole names, each with what its names own: the runs' lengths and the
    // disks' images (the first absolute, the others by how far they follow).
    std::vector<std::string> rowFirstNames;
    {
        ChunkWriter rows(kNameRowBase, put);
        std::string heap, owned;
        std::uint64_t firstName = 0;
        // Closes a row that covers the names from firstName up to next. The number of its first
        // record goes in as an absolute value, so a row can be matched without reading those
        // before it.
        const auto endRow = [&](std::size_t next) {
            std::string& out = rows.bytes();
            putVarint(out, firstName);
            putVarint(out, runStart[firstName]);
            putVarint(out, heap.size());
            out += heap;
            out += owned;
            rowFirstNames.emplace_back(names[order[firstName]]);
            // One row is one chunk: if endItem has not already written it, the flush does, so rows
            // never share a chunk.
            rows.endItem();
            rows.flush();
            heap.clear();
            owned.clear();
            firstName = next;
        };
        for (std::size_t r = 0; r < names.size(); ++r) {
            heap += names[order[r]];
            heap += '\0';
            // Lengths rather than starts: the reader adds them up from the row's first record.
            putVarint(owned, runStart[r + 1] - runStart[r]);
            putVarint(owned, diskStart[r + 1] - diskStart[r]);
            std::uint32_t previous = 0;
            for (std::uint64_t k = diskStart[r]; k < diskStart[r + 1]; ++k) {
                // The images of a name ascend, so the differences are never negative and mostly
                // short: images 5, 9, 12 are written as 5, 4, 3.
                putVarint(owned, disks[k] - previous);
                previous = disks[k];
            }
            // Looked at only after a name and all it owns are in, so neither is split between
            // rows.
            if (heap.size() + owned.size() >= kChunkBytes) endRow(r + 1);
        }
        // The last, partly filled row. Even an empty name leaves its NUL in heap, so heap is empty
        // only when no name is waiting.
        if (!heap.empty()) endRow(names.size());
    }

    // The order of these counts is the order in which parse reads them.
    std::string body;
    putVarint(body, files.size());
    putVarint(body, names.size());
    putVarint(body, source.images.size());
    putVarint(body, records.counts().size());
    putVarint(body, images.counts().size());
    putVarint(body, rowFirstNames.size());
    putVarint(body, folders.size());
    // Tables of fixed width: a search reads the entries it needs where they stand.
    for (const auto* counts : {&records.counts(), &images.counts()}) {
        // One entry more than there are chunks, four bytes each, lowest first: chunks of 40 and 35
        // items give 0, 40, 75. Entry i is where chunk i starts and entry i + 1 where it ends.
        std::uint64_t start = 0;
        for (int shift = 0; shift < 32; shift += 8) body += static_cast<char>(start >> shift);
        for (const std::uint64_t c : *counts) {
            start += c;
            for (int shift = 0; shift < 32; shift += 8) body += static_cast<char>(start >> shift);
        }
    }
    for (const std::string& name : rowFirstNames) putText(body, name);
    for (const std::string_view folder : folders) putText(body, folder);
    // The head goes in page-sized rows too, its length first so that a lost row shows.
    std::string head(kMagic, sizeof kMagic);
    head += static_cast<char>(kFormat);
    putVarint(head, body.size());
    head += body;
    ChunkWriter headRows(kHeadChunkBase, put);
    for (std::size_t at = 0; at < head.size(); at += kChunkBytes) {
        // Cut by size alone, even in the middle of a number or a text, so the rows mean something
        // only when joined again in order of id.
        headRows.bytes() = head.substr(at, kChunkBytes);
        headRows.endItem();
        headRows.flush();
    }
    return true;
}

bool NameTableHead::isCurrentFormat(std::string_view bytes) noexcept {
    return bytes.size() > sizeof kMagic && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0 &&
           static_cast<std::uint8_t>(bytes[sizeof kMagic]) == kFormat;
}

// The length of the whole head, told from its first bytes, or 0 when they are no head of this
// format or claim a gibibyte or more. A body of 300 bytes gives 300 + 2 for its length + 5 for the
// mark and format, 307.
std::size_t NameTableHead::declaredSize(std::string_view start) noexcept {
    if (!isCurrentFormat(start)) return 0;
    Reader r(start.substr(sizeof kMagic + 1));
    const std::uint64_t length = r.varint();
    constexpr std::uint64_t kLargest = std::uint64_t{1} << 30;
    return r.ok() && length < kLargest ? static_cast<std::size_t>(length + r.position() + sizeof kMagic + 1) : 0;
}

std::optional<NameTableHead> NameTableHead::parse(std::string bytes) {
    if (!isCurrentFormat(bytes)) return std::nullopt;
    NameTableHead head;
    // Moved in before anything looks at it; what is kept afterwards are offsets into bytes_, not
    // pointers, as returning the head may move its buffer.
    head.bytes_ = std::move(bytes);
    const std::string_view all(head.bytes_);
    Reader r(all, sizeof kMagic + 1);
    const std::uint64_t length = r.varint();
    // A row lost or added when the pieces were joined shows here, before any count is believed.
    if (!r.ok() || length != r.remaining()) return std::nullopt;
    head.files_ = r.varint();
    head.names_ = r.varint();
    head.images_ = r.varint();
    head.recordChunks_ = r.varint();
    head.imageChunks_ = r.varint();
    const std::uint64_t rows = r.varint(), folders = r.varint();
    constexpr std::uint64_t kMaxCount = std::numeric_limits<std::uint32_t>::max() - 1;
    // Each chunk holds at least one item and each row at least one name, so there can be no more
    // of them than of what they hold. These limits also keep the table sizes computed next from
    // wrapping.
    if (!r.ok() || head.files_ > kMaxCount || head.names_ > kMaxCount || head.images_ > kMaxCount ||
        head.recordChunks_ > head.files_ || head.imageChunks_ > head.images_ || rows > head.names_)
        return std::nullopt;
    head.recordStarts_ = r.position();
    head.imageStarts_ = head.recordStarts_ + (head.recordChunks_ + 1) * 4;
    const std::size_t texts = head.imageStarts_ + (head.imageChunks_ + 1) * 4;
    // Each text takes a byte at least; compared one by one, so that no sum wraps.
    if (texts > all.size() || rows > all.size() - texts || folders > all.size() - texts - rows) return std::nullopt;
    Reader rest(all, texts);
    const auto readTexts = [&](std::uint64_t count, std::vector<Text>& out) {
        out.reserve(count);
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::string_view t = rest.text();
            out.emplace_back(static_cast<std::size_t>(t.data() - all.data()), t.size());
        }
    };
    readTexts(rows, head.rowFirstNames_);
    readTexts(folders, head.folders_);
    // The last entry of each table must be the total. The entries between are not looked at here;
    // chunkOf tests those it uses.
    if (!rest.ok() || !rest.atEnd() || head.at(head.recordStarts_, head.recordChunks_) != head.files_ ||
        head.at(head.imageStarts_, head.imageChunks_) != head.images_)
        return std::nullopt;
    return head;
}

// Put together byte by byte, so neither alignment nor the machine's byte order matters. Nothing is
// checked: i may be at most the table's number of chunks.
std::uint32_t NameTableHead::at(std::size_t table, std::uint64_t i) const noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + table + i * 4);
    return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

// The rows that can hold a name starting with prefix, as first and one past the last. With rows
// starting at cat, dog and fox, the prefix do gives 0 and 2: row 0 may still end in such names,
// row 1 starts with one, and fox is past them all.
std::pair<std::size_t, std::size_t> NameTableHead::rowsFor(std::string_view prefix) const noexcept {
    const std::size_t rows = rowFirstNames_.size();
    if (prefix.empty()) return {0, rows};
    // From the last row starting at or before prefix to the first row past every name that
    // starts with it.
    std::size_t first = 0;
    while (first + 1 < rows && text(rowFirstNames_[first + 1]) <= prefix) ++first;
    std::size_t end = first + 1;
    while (end < rows && (text(rowFirstNames_[end]) <= prefix || text(rowFirstNames_[end]).starts_with(prefix))) ++end;
    // Without any rows end is 1 here, so it is cut back to give an empty range.
    return {first, std::min(end, rows)};
}

std::optional<NameTableHead::Chunk> NameTableHead::chunkOf(std::size_t table, std::uint64_t count,
                                                          std::uint64_t item) const noexcept {
    // The last chunk that starts at or before item.
    std::uint64_t low = 0, high = count;
    // Halves on the chunks' ends. With starts 0, 40, 75 and item 50, chunk 1 ends at 75 and stays
    // possible, chunk 0 ends at 40 and is passed, which leaves chunk 1.
    while (low < high) {
        const std::uint64_t middle = low + (high - low) / 2;
        if (at(table, middle + 1) <= item) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (low >= count) return std::nullopt;
    const Chunk chunk{static_cast<std::size_t>(low), at(table, low), at(table, low + 1)};
    // The search assumes ascending entries; in a damaged table they may not be, and then the chunk
    // found need not hold the item.
    if (chunk.first > item || item >= chunk.end) return std::nullopt;
    return chunk;
}

std::optional<NameTableHead::Chunk> NameTableHead::recordChunk(std::uint64_t r) const noexcept {
    return chunkOf(recordStarts_, recordChunks_, r);
}

std::optional<NameTableHead::Chunk> NameTableHead::imageChunk(std::uint64_t i) const noexcept {
    return chunkOf(imageStarts_, imageChunks_, i);
}

// Decodes the record at offset and moves offset to the next one, so records are read one after
// another. On failure offset stays where it was and f may be partly filled.
bool decodeRecord(std::string_view chunk, std::size_t& offset, const NameTableHead& head, NameTableFile& f) {
    Reader r(chunk, offset);
    const std::uint64_t number = r.varint(), folder = r.varint();
    f.fileName = r.text();
    f.diskName = r.text();
    f.diskPadding = r.varint();
    // readFile reads on from the disk's padding and must run before the checks after it; its own
    // look at ok() also covers the fields read above. The folder's number has to be checked before
    // head.folder uses it.
    if (!readFile(r, f) || number >= head.files() || folder >= head.folders() ||
        f.diskPadding > 0xFFFF)
        return false;
    f.folder = head.folder(static_cast<std::size_t>(folder));
    f.number = static_cast<std::uint32_t>(number);
    offset = r.position();
    return true;
}

// Leaves offset at the first of the image's files. They have no length in front, so
// decodeImageFile must go through all of them before the next image in the chunk can be decoded.
bool decodeImage(std::string_view chunk, std::size_t& offset, const NameTableHead& head, NameTableImage& image) {
    Reader r(chunk, offset);
    image.path = r.text();
    image.diskName = r.text();
    const std::uint64_t first = r.varint(), count = r.varint();
    // Subtracting after the first test keeps a huge count from wrapping past the limit.
    if (!r.ok() || first > head.files() || count > head.files() - first) return false;
    image.firstNumber = static_cast<std::uint32_t>(first);
    image.files = static_cast<std::uint32_t>(count);
    offset = r.position();
    return true;
}

// To be called with k from 0 upward and the offset that the call before left; k only numbers the
// file, while offset decides which one is read.
bool decodeImageFile(std::string_view chunk, std::size_t& offset, const NameTableImage& image, std::uint32_t k,
                     NameTableFile& f) {
    Reader r(chunk, offset);
    if (k >= image.files || !readFile(r, f)) return false;
    f.number = image.firstNumber + k;
    // The whole path goes in here, where a record has only the part after its folder, and the
    // disk's name comes with its padding. The folder and diskPadding of f are left as they came
    // in.
    f.fileName = image.path;
    f.diskName = image.diskName;
    offset = r.position();
    return true;
}

NamePattern::NamePattern(std::string glob, Exact exact) : glob_(std::move(glob)), exact_(std::move(exact)) {
    // The database reads a pattern as a C string.
    if (const std::size_t nul = glob_.find('\0'); nul != std::string::npos) glob_.resize(nul);
    if (!isStrictUtf8(glob_, true)) {
        // Bytes it would read as other characters: every name is its to decide.
        own_ = false;
        return;
    }
    // Every match starts with this, and rowsFor narrows the rows by it; without a wildcard it is
    // the whole pattern. AB*C? gives the prefix AB, the literals AB and C, and the tokens AB, any,
    // C, one.
    prefix_ = glob_.substr(0, glob_.find_first_of("*?["));
    std::string literal;
    const auto endLiteral = [&] {
        if (literal.empty()) return;
        // Copied before the next line moves the text away; the clear after it makes the moved-from
        // string usable again.
        literals_.push_back(literal);
        tokens_.push_back({Token::Literal, std::move(literal)});
        literal.clear();
    };
    for (std::size_t i = 0; i < glob_.size(); ++i) {
        const char c = glob_[i];
        if (c == '*' || c == '?') {
            endLiteral();
            // Several '*' in a row match what one does, so the others are dropped.
            if (c == '*' && !tokens_.empty() && tokens_.back().kind == Token::Any) continue;
            tokens_.push_back({c == '*' ? Token::Any : Token::One, {}});
        } else if (c == '[') {
            // A class: '^' may open it, a ']' right after is one of its members.
            endLiteral();
            // From here exact_ decides each match, but the literals are still gathered as a first
            // filter, so only text that every match must hold may go among them. A[BC]D leaves A
            // and D.
            own_ = false;
            std::size_t j = i + 1;
            if (j < glob_.size() && glob_[j] == '^') ++j;
            if (j < glob_.size() && glob_[j] == ']') ++j;
            const std::size_t close = glob_.find(']', j);
            if (close == std::string::npos) return;  // never closed: nothing after it is known
            tokens_.push_back({Token::One, {}});
            // The loop goes on after the closing bracket, so the members of the class never get
            // into a literal.
            i = close;
        } else {
            literal += c;
        }
    }
    endLiteral();
}

// Needed for a match but not enough: neither the order of the parts nor whether they overlap is
// looked at.
bool NamePattern::holdsLiterals(std::string_view name) const {
    return std::all_of(literals_.begin(), literals_.end(),
                       [&](const std::string& l) { return name.find(l) != std::string_view::npos; });
}

// With A*B and ABAB, the '*' first takes nothing and B fits at 1, but the name is not at its end.
// The '*' then takes one character more at a time until B fits at 3 and both end together.
bool NamePattern::matchesTokens(std::string_view name) const {
    // Backtracking to the last '*' only: enough for '*', '?' and literals.
    std::size_t t = 0, s = 0, starToken = std::string::npos, starAt = 0;
    for (;;) {
        if (t < tokens_.size()) {
            const Token& token = tokens_[t];
            if (token.kind == Token::Any) {
                starToken = t++;
                starAt = s;
                continue;
            }
            if (token.kind == Token::One) {
                if (s < name.size()) {
                    s = nextCharacter(name, s);
                    ++t;
                    continue;
                }
            } else if (name.substr(s).starts_with(token.literal)) {
                s += token.literal.size();
                ++t;
                continue;
            }
        } else if (s == name.size()) {
            return true;
        }
        // Without a '*' there is nothing to retry, and one that has taken the rest of the name
        // cannot take more.
        if (starToken == std::string::npos || starAt >= name.size()) return false;
        // By whole characters, so that a retry never starts inside one and '?' still counts
        // characters, not bytes.
        starAt = nextCharacter(name, starAt);
        s = starAt;
        t = starToken + 1;
    }
}

bool NamePattern::matches(std::string_view name) const {
    if (!holdsLiterals(name)) return false;
    return own_ ? matchesTokens(name) : exact_(glob_, name);
}

// Adds the records and disk images of the row's matching names to out. False means that the row is
// damaged; out may by then hold part of what it owns and must not be used.
bool NamePattern::matchRow(std::string_view row, const NameTableHead& head, NameMatches& out) const {
    Reader r(row);
    const std::uint64_t firstName = r.varint(), firstRecord = r.varint();
    const std::string_view heap = r.bytes(r.varint());
    // The NUL at the end is what lets every search for a name's end below succeed.
    if (!r.ok() || firstName > head.names() || firstRecord > head.files() || (!heap.empty() && heap.back() != '\0'))
        return false;
    // The matching names' places in the row, in order.
    std::vector<std::size_t> found;
    std::size_t counted = 0, number = 0;
    // Calls must come with ascending starts: the name's number is carried on by counting only the
    // NULs since the last match.
    const auto consider = [&](std::size_t start, std::size_t end) {
        if (!matches(heap.substr(start, end - start))) return;
        number += static_cast<std::size_t>(std::count(heap.begin() + static_cast<std::ptrdiff_t>(counted),
                                                      heap.begin() + static_cast<std::ptrdiff_t>(start), '\0'));
        counted = start;
        found.push_back(number);
    };
    if (literals_.empty()) {
        for (std::size_t start = 0; start < heap.size();) {
            const std::size_t end = heap.find('\0', start);
            consider(start, end);
            start = end + 1;
        }
    } else {
        // Only names that hold the longest literal part can match: find those in the bytes of
        // all names at once.
        const std::string& key = *std::max_element(literals_.begin(), literals_.end(),
                                                   [](const auto& a, const auto& b) { return a.size() < b.size(); });
        // The pattern is cut at its first NUL, so the key holds none and a hit lies within one
        // name. Going on after that name's end tests it once, however often it holds the key.
        for (std::size_t at = 0;;) {
            const std::size_t offset = findKey(heap, key, at);
            if (offset == std::string_view::npos) break;
            // A hit at 0 has nothing before it, and offset - 1 would wrap and search from the end.
            // Otherwise the name begins after the NUL before the hit: in ab, NUL, cab, NUL the key
            // ab at 4 gives the name at 3.
            const std::size_t before = offset == 0 ? std::string_view::npos : heap.rfind('\0', offset - 1);
            const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
            const std::size_t end = heap.find('\0', offset);
            consider(start, end);
            at = end + 1;
        }
    }
    if (found.empty()) return true;
    // What each name owns, up to the last that matches.
    std::uint64_t record = firstRecord;
    std::size_t next = 0;
    // The reader now stands just after the names, where the lengths begin. Entries vary in size,
    // so those of names that do not match must be read through too; what follows the last match is
    // left unread.
    for (std::size_t i = 0; next < found.size(); ++i) {
        const std::uint64_t run = r.varint(), disks = r.varint();
        // record never passes head.files(), so the subtraction cannot wrap, and a run accepted
        // here lies wholly within the records.
        if (!r.ok() || run > head.files() - record || disks > head.images()) return false;
        const bool wanted = found[next] == i;
        if (wanted) {
            out.runs.push_back({record, record + run});
            ++next;
        }
        record += run;
        std::uint64_t image = 0;
        for (std::uint64_t k = 0; k < disks; ++k) {
            // Adds the differences up again, 5, 4, 3 to 5, 9, 12, and tests each sum before it is
            // narrowed to 32 bits.
            image += r.varint();
            if (!r.ok() || image >= head.images()) return false;
            if (wanted) out.disks.push_back(static_cast<std::uint32_t>(image));
        }
    }
    return true;
}

}  // namespace quillmar::library
