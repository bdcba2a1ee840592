// The name table: find's copy of the collection's names, laid out so that a search reads little.
//
// Every distinct name (a file's search form or a disk's) appears once, in byte order, in the
// head, so a search scans each name once instead of every row. A name owns a run of records,
// the files it names with what a search returns of them, and a list of the images whose disk
// it names. Runs follow the names' order: the files of neighbouring names lie together and a
// search reads a few record chunks. The images (path, disk name, where their files are) form
// chunks of their own, in path order; a file's number is its place in path and slot order.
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

// Chunk ids: the head's rows from 0, record chunks and image chunks each from their base.
inline constexpr std::int64_t kHeadChunkBase = 0;
inline constexpr std::int64_t kRecordChunkBase = std::int64_t{1} << 40;
inline constexpr std::int64_t kImageChunkBase = std::int64_t{2} << 40;

// Builds the table, handing each chunk to put. False (and nothing handed) when a name is no
// strict UTF-8 or holds a NUL: the scan could not match those as the database does.
bool buildNameTable(NameTableSource& source, const std::function<void(std::int64_t id, const std::string& bytes)>& put);

// A file as a search returns it.
struct NameTableFile {
    std::uint32_t number = 0;  // its place in path and slot order
    std::uint32_t image = 0;   // its image's place in path order
    std::int64_t slot = 0, blocks = 0;
    std::uint8_t type = 0, geosType = 0;
    std::optional<std::uint16_t> loadAddress;
    std::string_view rawName, caption;  // into the chunk read
};

struct NameTableImage {
    std::string_view path, diskName;
    std::uint32_t firstNumber = 0, files = 0;
    // The files' ids are firstFileId ... firstFileId + files - 1 when contiguous.
    std::int64_t firstFileId = 0;
    bool contiguous = false;
};

class NameTableHead {
public:
    // Nothing when the bytes are no head of this format.
    static std::optional<NameTableHead> parse(std::string bytes);
    // Whether bytes start as a head this program reads (the rest unchecked).
    static bool isCurrentFormat(std::string_view bytes) noexcept;

    std::size_t names() const noexcept { return runStart_.size() - 1; }
    // Every name, in order, each ended by a NUL.
    std::string_view heap() const noexcept { return std::string_view(bytes_).substr(heapOffset_, heapSize_); }

    // Name i's records [runStart, runEnd) and the images whose disk it names.
    std::uint32_t runStart(std::size_t i) const noexcept { return runStart_[i]; }
    std::uint32_t runEnd(std::size_t i) const noexcept { return runStart_[i + 1]; }
    std::vector<std::uint32_t> diskImages(std::size_t i) const;

    std::uint64_t files() const noexcept { return files_; }
    std::uint64_t images() const noexcept { return imageChunkStart_.back(); }
    std::uint64_t records() const noexcept { return runStart_.back(); }
    // The chunk holding record r, and the first record of chunk c; the same for images.
    std::size_t recordChunk(std::uint64_t r) const noexcept;
    std::uint64_t recordChunkStart(std::size_t c) const noexcept { return recordChunkStart_[c]; }
    std::size_t imageChunk(std::uint64_t i) const noexcept;
    std::uint64_t imageChunkStart(std::size_t c) const noexcept { return imageChunkStart_[c]; }

private:
    std::string bytes_;
    std::size_t heapOffset_ = 0, heapSize_ = 0;
    // Per name and one past the end: where its run starts, where its disks start in disks_.
    std::vector<std::uint32_t> runStart_, diskStart_;
    std::vector<std::uint32_t> disks_;
    std::vector<std::uint32_t> recordChunkStart_, imageChunkStart_;  // one past the end last
    std::uint64_t files_ = 0;
};

// The records of a record chunk, in order, as many as it holds. False when it is damaged.
bool decodeRecords(std::string_view chunk, const NameTableHead& head, std::vector<NameTableFile>& out);
// The images of an image chunk, in order. False when it is damaged.
bool decodeImages(std::string_view chunk, const NameTableHead& head, std::vector<NameTableImage>& out);

// A GLOB pattern (as globForPattern writes it) compiled for scanning names. A pattern this
// cannot decide alone (a character class, bytes that are no strict UTF-8) is decided by
// exact, the database's own GLOB, on the names that hold the pattern's literal parts.
class NamePattern {
public:
    using Exact = std::function<bool(const std::string& glob, std::string_view name)>;
    NamePattern(std::string glob, Exact exact);

    bool matches(std::string_view name) const;
    // The names of head that match, in order.
    std::vector<std::size_t> matchingNames(const NameTableHead& head) const;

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
};

}  // namespace quillmar::library
