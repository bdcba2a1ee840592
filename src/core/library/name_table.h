// The name table: find's copy of the collection's names, laid out so that a search reads little.
//
// Every distinct name (a file's search form or a disk's) appears once, in byte order, in the
// name rows, so a search scans each name once instead of every file; a pattern with a literal
// start reads only the rows that can hold it (the head lists each row's first name). A name
// owns a run of records, the files it names with what a search returns of them, and a list of
// the images whose disk it names. Runs follow the names' order: the files of neighbouring
// names lie together and a search reads a few record chunks, which hold all it returns. The
// images (path, disk name, their files) form chunks of their own, in path order, for the disks
// a search matches; a file's number is its place in path and slot order.
//
// The table is derived data, stored as chunks of bytes in the database. What is read back is
// checked as outside bytes are, and any fault makes it unusable (the caller then searches the
// tables themselves).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::library {

// The rows of the collection, every text in one buffer.
struct NameTableSource {
    struct Text {
        std::size_t offset = 0, size = 0;
    };
    struct Image {
        std::int64_t id = 0;
        Text path, diskName, diskSearch;
        bool hasDiskSearch = false;  // an unreadable image has no disk name to match
    };
    struct File {
        std::int64_t id = 0, imageId = 0, slot = 0, blocks = 0;
        std::uint8_t type = 0, geosType = 0;
        std::optional<std::uint16_t> loadAddress;
        Text rawName, caption, search;
    };
    std::string bytes;
    std::vector<Image> images;
    std::vector<File> files;

    Text add(std::string_view text);
    std::string_view text(Text t) const { return std::string_view(bytes).substr(t.offset, t.size); }
};

// Chunk ids: the head's rows from 0; name rows, record chunks, image chunks each from their base.
inline constexpr std::int64_t kHeadChunkBase = 0;
inline constexpr std::int64_t kNameRowBase = std::int64_t{1} << 39;
inline constexpr std::int64_t kRecordChunkBase = std::int64_t{1} << 40;
inline constexpr std::int64_t kImageChunkBase = std::int64_t{2} << 40;

// Builds the table, handing each chunk to put. False (and nothing handed) when a name is no
// strict UTF-8 or holds a NUL: the scan could not match those as the database does.
bool buildNameTable(NameTableSource& source, const std::function<void(std::int64_t id, const std::string& bytes)>& put);

// A file as a search returns it.
struct NameTableFile {
    std::uint32_t number = 0;  // its place in path and slot order
    std::int64_t slot = 0, blocks = 0;
    std::uint8_t type = 0, geosType = 0;
    std::optional<std::uint16_t> loadAddress;
    // Into the chunk read. The slot's name is rawName with rawPadding shifted spaces after it,
    // the image's path folder + fileName, its disk's name diskName with diskPadding.
    std::string_view rawName, caption, folder, fileName, diskName;
    std::uint64_t rawPadding = 0, diskPadding = 0;
};

struct NameTableImage {
    std::string_view path, diskName;
    std::uint32_t firstNumber = 0, files = 0;
};

class NameTableHead {
public:
    struct Range {
        std::uint64_t first = 0, end = 0;
    };
    struct Chunk {
        std::size_t index = 0;
        std::uint64_t first = 0, end = 0;  // the items it holds
    };

    // Nothing when the bytes are no head of this format. Its tables are checked as they are
    // read: a reader below says nothing for what is damaged.
    static std::optional<NameTableHead> parse(std::string bytes);
    // Whether bytes start as a head this program reads (the rest unchecked).
    static bool isCurrentFormat(std::string_view bytes) noexcept;
    // The size its start says the whole head has, within reason; 0 when it says none.
    static std::size_t declaredSize(std::string_view start) noexcept;

    std::uint64_t names() const noexcept { return names_; }
    std::uint64_t files() const noexcept { return files_; }
    std::uint64_t images() const noexcept { return images_; }
    std::size_t folders() const noexcept { return folders_.size(); }
    std::string_view folder(std::size_t i) const noexcept { return text(folders_[i]); }

    // The name rows [first, end) that can hold a name starting with prefix.
    std::pair<std::size_t, std::size_t> rowsFor(std::string_view prefix) const noexcept;
    // The chunk that holds record r, or image i.
    std::optional<Chunk> recordChunk(std::uint64_t r) const noexcept;
    std::optional<Chunk> imageChunk(std::uint64_t i) const noexcept;

private:
    using Text = std::pair<std::size_t, std::size_t>;  // offset and size in bytes_
    std::string_view text(Text t) const noexcept { return std::string_view(bytes_).substr(t.first, t.second); }
    std::uint32_t at(std::size_t table, std::uint64_t i) const noexcept;
    std::optional<Chunk> chunkOf(std::size_t table, std::uint64_t count, std::uint64_t item) const noexcept;

    std::string bytes_;
    std::uint64_t files_ = 0, names_ = 0, images_ = 0, recordChunks_ = 0, imageChunks_ = 0;
    // Where each chunk's first item stands, as 32-bit numbers, least significant byte first.
    std::size_t recordStarts_ = 0, imageStarts_ = 0;
    std::vector<Text> rowFirstNames_, folders_;
};

// What the names of a name row that match a pattern own.
struct NameMatches {
    std::vector<NameTableHead::Range> runs;
    std::vector<std::uint32_t> disks;  // images
};

// Chunks are read an item at a time, each decoder moving offset past what it read; all
// return false on damage. A record chunk holds records, an image chunk images, each entry
// followed by its files (in slot order).
bool decodeRecord(std::string_view chunk, std::size_t& offset, const NameTableHead& head, NameTableFile& out);
bool decodeImage(std::string_view chunk, std::size_t& offset, const NameTableHead& head, NameTableImage& out);
bool decodeImageFile(std::string_view chunk, std::size_t& offset, const NameTableImage& image, std::uint32_t k,
                     NameTableFile& out);

// A GLOB pattern (as globForPattern writes it) compiled for scanning names. A pattern this
// cannot decide alone (a character class, bytes that are no strict UTF-8) is decided by
// exact, the database's own GLOB, on the names that hold the pattern's literal parts.
class NamePattern {
public:
    using Exact = std::function<bool(const std::string& glob, std::string_view name)>;
    NamePattern(std::string glob, Exact exact);

    bool matches(std::string_view name) const;
    // The literal start every match has; empty when there is none (or when bytes that are no
    // strict UTF-8 make it no start of the names' bytes).
    std::string_view prefix() const noexcept { return prefix_; }
    // Adds what the matching names of a name row own. False when the row is damaged.
    bool matchRow(std::string_view row, const NameTableHead& head, NameMatches& out) const;

private:
    struct Token {
        enum Kind { Literal, One, Any } kind;
        std::string literal;
    };
    bool matchesTokens(std::string_view name) const;
    bool holdsLiterals(std::string_view name) const;

    std::string glob_;
    Exact exact_;
    bool own_ = true;  // decided by tokens_ alone
    std::vector<Token> tokens_;
    std::vector<std::string> literals_;  // every match holds each of these
    std::string prefix_;
};

}  // namespace quillmar::library
