// The name table: find's copy of the collection's names, laid out so that a search reads little.
//
// Every distinct name (a file's search form or a disk's) appears once, in byte order, in the
// head, so a search scans each name once instead of every row. A name owns a run of records,
// the files it names with what a search returns of them, and a list of the images whose disk
// it names. Runs follow the names' order: the files of neighbouring names lie together and a
// search reads a few record chunks, which hold all it returns. The images (path, disk name,
// where their files are) form chunks of their own, in path order, for the disks a search
// matches; a file's number is its place in path and slot order.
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
    // The image's path is folder + fileName, its disk's name diskName with diskPadding
    // shifted spaces after it.
    std::string_view folder, fileName, diskName;
    std::uint64_t diskPadding = 0;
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
    // read: every reader below says nothing for what is damaged.
    static std::optional<NameTableHead> parse(std::string bytes);
    // Whether bytes start as a head this program reads (the rest unchecked).
    static bool isCurrentFormat(std::string_view bytes) noexcept;
    // The size its start says the whole head has, within reason; 0 when it says none.
    static std::size_t declaredSize(std::string_view start) noexcept;

    // Every name, in order, each ended by a NUL.
    std::string_view heap() const noexcept { return std::string_view(bytes_).substr(heap_, heapSize_); }
    std::uint64_t names() const noexcept { return names_; }
    std::uint64_t files() const noexcept { return files_; }
    std::uint64_t images() const noexcept { return images_; }
    std::size_t folders() const noexcept { return folders_.size(); }
    std::string_view folder(std::size_t i) const noexcept {
        return std::string_view(bytes_).substr(folders_[i].first, folders_[i].second);
    }

    // Name i's records, and the images whose disk it names.
    std::optional<Range> run(std::uint64_t i) const noexcept;
    std::optional<std::vector<std::uint32_t>> diskImages(std::uint64_t i) const;
    // The chunk that holds record r, or image i.
    std::optional<Chunk> recordChunk(std::uint64_t r) const noexcept;
    std::optional<Chunk> imageChunk(std::uint64_t i) const noexcept;

private:
    std::uint32_t at(std::size_t table, std::uint64_t i) const noexcept;
    std::optional<Chunk> chunkOf(std::size_t table, std::uint64_t count, std::uint64_t item) const noexcept;

    std::string bytes_;
    std::uint64_t files_ = 0, names_ = 0, images_ = 0, disks_ = 0, recordChunks_ = 0, imageChunks_ = 0;
    // Where each part starts in bytes_; the tables hold 32-bit numbers, least significant byte first.
    std::size_t heap_ = 0, heapSize_ = 0, runStarts_ = 0, diskStarts_ = 0, diskList_ = 0, recordStarts_ = 0,
                imageStarts_ = 0;
    std::vector<std::pair<std::size_t, std::size_t>> folders_;  // offset and size in bytes_
};

// Chunks are read an item at a time, each decoder moving offset past what it read; all
// return false on damage. A record chunk holds records, an image chunk images, each entry
// followed by its files (in slot order; the image of each is left to the caller).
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
