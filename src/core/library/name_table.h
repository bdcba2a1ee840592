// The name table: find's copy of the collection, laid out so that a search reads little.
//
// Every distinct name (a file's search form or a disk's) appears once, in byte order, in the
// head; a search scans those names instead of every row. Each name owns a run of records: the
// files it names, and every file of the disks it names, each with what a search returns. Runs
// follow the names' order, so the files of neighbouring names lie together and a search reads
// a few record chunks. Images (path, disk name) are chunks of their own, in path order.
//
// The table is derived data stored as chunks of bytes in the database; what is read back is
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

// The rows of the collection, with every text in one buffer.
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

// Chunk ids: the head, then record chunks from 1, image chunks from kImageChunkBase.
inline constexpr std::int64_t kHeadChunk = 0;
inline constexpr std::int64_t kImageChunkBase = std::int64_t{1} << 40;

// Builds the table, handing each chunk to put as it is made. False (and nothing handed) when a
// name is no strict UTF-8 or holds a NUL, which the scan could not match as the database does.
bool buildNameTable(NameTableSource& source, const std::function<void(std::int64_t id, std::string bytes)>& put);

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
};

class NameTableHead {
public:
    // Nothing when the bytes are no head of this format.
    static std::optional<NameTableHead> parse(std::string bytes);
    // Whether bytes start as a head this program reads (without checking the rest).
    static bool isCurrentFormat(std::string_view bytes) noexcept;

    std::size_t names() const noexcept { return nameStart_.size() - 1; }
    std::string_view name(std::size_t i) const noexcept {
        return heap().substr(nameStart_[i], nameStart_[i + 1] - nameStart_[i] - 1);
    }
    // The records [first, end) of name i.
    std::uint64_t runStart(std::size_t i) const noexcept { return runStart_[i]; }
    std::uint64_t runEnd(std::size_t i) const noexcept { return runStart_[i + 1]; }

    std::uint64_t files() const noexcept { return files_; }
    std::uint64_t images() const noexcept { return images_; }
    std::uint64_t recordsPerChunk() const noexcept { return recordsPerChunk_; }
    std::uint64_t imagesPerChunk() const noexcept { return imagesPerChunk_; }
    std::uint64_t records() const noexcept { return runStart_.back(); }

    // Every name, each ended by a NUL.
    std::string_view heap() const noexcept { return std::string_view(bytes_).substr(heapOffset_, heapSize_); }
    // The name whose bytes hold offset, and where the next one starts.
    std::size_t nameAt(std::size_t offset) const noexcept;
    std::size_t nameEnd(std::size_t i) const noexcept { return nameStart_[i + 1]; }

private:
    std::string bytes_;
    std::size_t heapOffset_ = 0, heapSize_ = 0;  // names, each ended by a NUL
    std::vector<std::uint32_t> nameStart_;  // offsets into heap_, one past the end last
    std::vector<std::uint64_t> runStart_;
    std::uint64_t files_ = 0, images_ = 0, recordsPerChunk_ = 0, imagesPerChunk_ = 0;
};

// Appends the first count records of a record chunk. False when the chunk is damaged.
bool decodeRecords(std::string_view chunk, std::uint64_t count, const NameTableHead& head,
                   std::vector<NameTableFile>& out);
// The images of one image chunk, in order. False when it is damaged.
bool decodeImages(std::string_view chunk, std::vector<NameTableImage>& out);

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
