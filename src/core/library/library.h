// The collection index: every disk image under the folders a user indexes, with its
// directory, in an SQLite database, and the searches over it.
//
// Rules. Each batch of images is written in one transaction, an image with all its files,
// so a run that is interrupted leaves a consistent database and the next run goes on from
// it. A batch is what the readers have ready, and an image replaces whatever record of
// its path stands when it is written, so two indexers of one database both finish. The database runs in WAL mode, so a reader (the window) reads while the tool writes.
// Its schema carries PRAGMA user_version and is brought up from any earlier version when
// opened. Paths and C64 names are stored as their bytes, never as re-encoded text.
// Searches read the name table (name_table.h), made again at the end of each run that
// changed anything; while it is not current (a run under way, one interrupted) they search
// the tables themselves, with the same results.
//
// A Library is one connection: use it from one thread at a time (open one per thread).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/library/sqlite_database.h"

namespace quillmar::library {

// DATA/quillmar/library.sqlite, DATA being the user's data folder (user_folders.h); empty
// when the user has none.
std::filesystem::path defaultLibraryPath();

inline constexpr int kSchemaVersion = 3;

struct IndexProgress {
    std::size_t imagesFound = 0;    // image files under the folders, so far
    std::size_t imagesToRead = 0;   // new or changed ones, known once the walk is done
    std::size_t imagesRead = 0;
    bool walking = true;
};

struct IndexReport {
    std::size_t imagesFound = 0;
    std::size_t added = 0;
    std::size_t replaced = 0;
    std::size_t unchanged = 0;
    std::size_t dropped = 0;
    std::size_t filesRecorded = 0;
    std::size_t foldersMissing = 0;  // given folders that are no folder
    bool cancelled = false;
    // Each image newly recorded as unreadable, and each folder that could not be walked
    // (what it held is kept).
    std::vector<Failure> problems;
};

struct IndexOptions {
    int threads = 0;  // readers; 0 = the processors this process may run on
    // Images per transaction: large enough that commits cost little, small enough that an
    // interrupted run loses only a moment's work.
    std::size_t batchImages = 1024;
    // Called on the indexing thread, at most every 100 ms while walking and reading, and
    // after each batch written.
    std::function<void(const IndexProgress&)> progress;
    std::stop_token stop;  // ends the run after the image being written; what is written stays
};

struct FindOptions {
    std::vector<std::uint8_t> typeCodes;  // file type codes (0-7) to keep; empty keeps all
    std::size_t limit = 0;                // 0 = no limit
};

struct FoundFile {
    std::string imagePath;
    int slot = 0;
    std::string caption;   // raw C64 bytes
    std::string rawName;   // the 16 slot bytes
    std::uint8_t type = 0;
    int blocks = 0;
    std::optional<std::uint16_t> loadAddress;
    std::string diskName;  // raw
    std::uint8_t geosType = 0;  // 0 for a file that is no GEOS file, whose name is C64 bytes
};

struct DuplicateGroup {
    std::uint64_t hash = 0;
    std::uint64_t size = 0;
    std::vector<FoundFile> copies;  // by path, then slot
};

struct RecordedImage {
    std::string path;
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
    std::uint64_t hash = 0;
    std::string kind;   // empty when unreadable
    std::string error;  // why it is unreadable
    std::string diskName, diskId;
    std::optional<int> freeBlocks;  // none when unreadable or partly unknown
    std::size_t files = 0;
};

// Every call that touches the database gives its value or a failure naming the file:
// noUserFolder when there is no default index, missing when an index to be read is not
// there, unsupported for one written by a newer version, malformed for one whose schema is
// not this program's (or a damaged file), and the file's and SQLite's own.
class Library {
public:
    // ReadOnly: for searches; the file and its folder are never written (see Database).
    enum class Mode { Create, ExistingOnly, ReadOnly };
    // Opens (or creates, with its folder) the database and brings its schema up to date.
    static Result<Library> open(const std::filesystem::path& path, Mode mode = Mode::Create);

    // Indexes the folders (each must be a folder) incrementally: an image whose size and
    // mtime are recorded unchanged is kept, a changed one replaced, one gone from under a
    // folder dropped. The folders are remembered for later runs.
    Result<IndexReport> index(const std::vector<std::filesystem::path>& folders, const IndexOptions& options = {});

    // Files whose name, or whose disk's name, matches the C64 pattern, by path and slot.
    Result<std::vector<FoundFile>> find(std::string_view pattern, const FindOptions& options = {});
    // Files with identical contents on more than one image, the largest first.
    Result<std::vector<DuplicateGroup>> duplicates();

    // The folders indexed so far, most recently indexed first.
    Result<std::vector<std::string>> folders();
    Result<std::vector<RecordedImage>> images();

    Database& database() { return db_; }

private:
    // These throw DatabaseError; the public calls turn it into their failure.
    Library(const std::filesystem::path& path, Mode mode);
    IndexReport indexFolders(const std::vector<std::filesystem::path>& folders, const IndexOptions& options);
    std::vector<FoundFile> findFiles(std::string_view pattern, const FindOptions& options);
    std::vector<DuplicateGroup> findDuplicates();
    std::vector<std::string> knownFolders();
    std::vector<RecordedImage> recordedImages();
    struct NameCache;
    // The search through the name table; nothing when it is not current or damaged.
    std::optional<std::vector<FoundFile>> findInNameTable(const std::string& glob, const FindOptions& options);

    Database db_;
    std::shared_ptr<NameCache> names_;
};

// What a search field's text searches for: the text as a C64 pattern when it holds a
// wildcard, otherwise any name that contains it.
std::string typedSearchPattern(std::string_view typed);

// The SQLite GLOB pattern for a C64 pattern on search forms: '*' any run, '?' one
// character, case folded as searchForm does, every other character itself.
std::string globForPattern(std::string_view pattern);

}  // namespace quillmar::library
