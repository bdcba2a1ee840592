#include "core/library/library.h"

#include <sched.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/cbm/petscii_text.h"
#include "core/common/ascii.h"
#include "core/common/user_folders.h"
#include "core/library/collection_walk.h"
#include "core/library/disk_scan.h"
#include "core/library/name_table.h"
#include "core/library/schema.h"

namespace quillmar::library {
namespace {

namespace fs = std::filesystem;

// Read images waiting for the writer, per reader.
constexpr std::size_t kQueuedPerReader = 64;
constexpr auto kBetweenBatches = std::chrono::milliseconds(2);
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// SQLite integers are signed 64-bit, so a hash is stored by its bit pattern: one with all bits set
// is stored as -1, and loaded() turns it back without loss. Comparing for equality still works,
// but the stored order is not the unsigned order.
std::int64_t stored(std::uint64_t hash) noexcept { return std::bit_cast<std::int64_t>(hash); }
std::uint64_t loaded(std::int64_t value) noexcept { return std::bit_cast<std::uint64_t>(value); }

int readerCount(int wanted) {
    if (wanted > 0) return wanted;
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cpus = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    return std::max(1, cpus);
}

// Every path under folder: the range [folder + "/", folder + "0"), '0' following '/'.
std::pair<std::string, std::string> subtreeRange(const std::string& folder) {
    // For "/a" the range runs from "/a/" up to "/a0", which takes in "/a/b" but not "/ab". The
    // root "/" already ends in a slash and must not get a second one.
    std::string base = folder;
    if (base.empty() || base.back() != '/') base += '/';
    std::string end = base;
    end.back() = static_cast<char>('/' + 1);
    return {base, end};
}

// The folder itself is not under itself, so a caller that wants it included has to test for
// equality as well.
bool isUnder(const std::string& path, const std::string& folder) {
    const auto [base, end] = subtreeRange(folder);
    return path >= base && path < end;
}

struct Recorded {
    std::int64_t id;
    std::int64_t size;
    std::int64_t mtimeNs;
};

// Readers scan images in parallel; the indexing thread takes the results in whatever
// order they come and writes them.
class ReadQueue {
public:
    // The work list is held by reference and its elements are pointers, so the list and the images
    // behind it must stay unchanged until the readers have been joined.
    ReadQueue(const std::vector<const FoundImage*>& work, std::size_t capacity, std::stop_token stop)
        : work_(work), capacity_(capacity), stop_(std::move(stop)) {}

    void readerLoop(std::stop_token own) {
        for (;;) {
            // The atomic counter gives each index to exactly one reader without taking the lock.
            const std::size_t i = next_.fetch_add(1);
            if (i >= work_.size() || own.stop_requested() || stop_.stop_requested()) break;
            // The slow part, reading and scanning, runs before the lock is taken, so readers hold
            // each other up only while queueing a result.
            std::pair<const FoundImage*, ScannedImage> item{work_[i], scanImageFile(work_[i]->path)};
            std::unique_lock lock(mutex_);
            // Waiting with the reader's own stop token matters when the writer leaves early:
            // nobody takes from a full queue any more, and joining the threads would hang if a
            // stop request did not end this wait.
            spaceFree_.wait(lock, own, [&] { return done_.size() < capacity_; });
            if (own.stop_requested()) break;
            done_.push_back(std::move(item));
            ready_.notify_one();
        }
        std::lock_guard lock(mutex_);
        // Each reader counts itself out on every normal way out of the loop, under the mutex, so
        // take() cannot miss the last one between testing its condition and going to sleep.
        ++readersEnded_;
        ready_.notify_one();
    }

    // The next scanned image, or nothing once every reader has ended and all is taken.
    // Without waiting: nothing when none is ready just now.
    std::optional<std::pair<const FoundImage*, ScannedImage>> take(int readers, bool wait = true) {
        std::unique_lock lock(mutex_);
        if (wait) ready_.wait(lock, [&] { return !done_.empty() || readersEnded_ == readers; });
        if (done_.empty()) return std::nullopt;
        auto item = std::move(done_.front());
        done_.pop_front();
        // Readers wait while the queue is full; they are woken together once it is half
        // empty, not one by one, each waking costing the writer a switch.
        if (done_.size() == capacity_ / 2) spaceFree_.notify_all();
        return item;
    }

private:
    const std::vector<const FoundImage*>& work_;
    const std::size_t capacity_;
    std::stop_token stop_;
    std::atomic<std::size_t> next_{0};
    std::mutex mutex_;
    std::condition_variable_any spaceFree_;
    std::condition_variable ready_;
    std::deque<std::pair<const FoundImage*, ScannedImage>> done_;
    int readersEnded_ = 0;
};

class ImageWriter {
public:
    explicit ImageWriter(Database& db)
        : db_(db),
          dropImage_(db.prepare("DELETE FROM images WHERE id = ?1")),
          dropFiles_(db.prepare("DELETE FROM files WHERE image_id = ?1")),
          findPath_(db.prepare("SELECT id FROM images WHERE path = ?1")),
          noteChange_(db.prepare("UPDATE name_table_state SET changes = changes + 1 WHERE id = 1")),
          insertImage_(db.prepare(
              "INSERT INTO images(path, size, mtime_ns, hash, kind, error, disk_name, disk_id, disk_search, "
              "free_blocks) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)")) {}

    // The files go first, by name: the writer runs without foreign-key enforcement, whose
    // check of every inserted file's image costs more than the insert.
    void drop(std::int64_t imageId) {
        dropFiles_.bind(1, imageId);
        dropFiles_.run();
        dropImage_.bind(1, imageId);
        dropImage_.run();
    }

    // Once in each transaction that changes images or files: the name table made before is
    // no longer current.
    void noteChange() { noteChange_.run(); }

    // True when it replaced a record: the one read before the walk, or one another indexer
    // of the same database wrote since.
    bool write(const FoundImage& found, const ScannedImage& scan) {
        findPath_.bindBlob(1, found.path);
        const std::optional<std::int64_t> old =
            findPath_.step() ? std::optional<std::int64_t>(findPath_.integer(0)) : std::nullopt;
        findPath_.reset();
        if (old) drop(*old);
        const bool replaced = old.has_value();
        insertImage_.bindBlob(1, found.path).bind(2, found.size).bind(3, found.mtimeNs).bind(4, stored(scan.hash));
        if (!scan.failure) {
            insertImage_.bindText(5, scan.kind).bindNull(6);
            insertImage_.bindBlob(7, scan.diskName).bindBlob(8, scan.diskId).bindText(9, scan.diskSearch);
            if (scan.freeBlocks) insertImage_.bind(10, *scan.freeBlocks);
            else insertImage_.bindNull(10);
        } else {
            insertImage_.bindNull(5).bindText(6, scan.failure->detail);
        }
        insertImage_.run();
        const std::int64_t imageId = db_.lastInsertId();
        for (std::size_t first = 0; first < scan.files.size(); first += kFilesPerInsert) {
            const std::size_t rows = std::min(kFilesPerInsert, scan.files.size() - first);
            Statement& insert = insertFiles(rows);
            for (std::size_t r = 0; r < rows; ++r) {
                const ScannedFile& file = scan.files[first + r];
                const int at = static_cast<int>(r * kFileColumns);
                insert.bind(at + 1, imageId).bind(at + 2, file.slot).bindBlob(at + 3, file.rawName);
                insert.bindBlob(at + 4, file.caption).bindText(at + 5, file.search).bind(at + 6, file.type);
                insert.bind(at + 7, file.blocks);
                if (file.loadAddress) insert.bind(at + 8, *file.loadAddress);
                insert.bind(at + 9, static_cast<std::int64_t>(file.size)).bind(at + 10, stored(file.hash));
                insert.bind(at + 11, file.geosType);
            }
            insert.run();
        }
        return replaced;
    }

private:
    // An image's files go in a few statements of many rows: each statement run costs more
    // than a row. OR FAIL: a statement that fails keeps no statement journal to undo itself
    // by, the batch's transaction undoes it all.
    static constexpr std::size_t kFilesPerInsert = 16;
    static constexpr std::size_t kFileColumns = 11;

    Statement& insertFiles(std::size_t rows) {
        std::optional<Statement>& insert = insertFiles_[rows - 1];
        if (!insert) {
            std::string sql =
                "INSERT OR FAIL INTO files(image_id, slot, name, caption, search, type, blocks, load_address, size, "
                "hash, geos_type) VALUES ";
            for (std::size_t r = 0; r < rows; ++r) {
                sql += r ? ", (" : "(";
                for (std::size_t c = 0; c < kFileColumns; ++c) sql += c ? ", ?" : "?";
                sql += ')';
            }
            insert.emplace(db_.prepare(sql));
        }
        return *insert;
    }

    Database& db_;
    Statement dropImage_, dropFiles_, findPath_, noteChange_, insertImage_;
    std::array<std::optional<Statement>, kFilesPerInsert> insertFiles_;
};

// One statement run now and another when it goes, whose failure is not reported: the
// connection is failing already, and its first error is the one that is.
class Scoped {
public:
    Scoped(Database& db, const char* enter, const char* leave) : db_(db), leave_(leave) { db_.exec(enter); }
    ~Scoped() {
        try {
            db_.exec(leave_);
        } catch (const DatabaseError&) {
            // Not the error to report.
        }
    }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

private:
    Database& db_;
    const char* leave_;
};

// Foreign keys unchecked while it lives (the pragma is a no-op inside a transaction, so it
// is set between them).
struct ForeignKeysOff : Scoped {
    explicit ForeignKeysOff(Database& db) : Scoped(db, "PRAGMA foreign_keys = OFF", "PRAGMA foreign_keys = ON") {}
};

struct NameTableState {
    std::int64_t changes = 0, built = -1;
    bool current() const noexcept { return built == changes; }
};

NameTableState nameTableState(Database& db) {
    Statement s = db.prepare("SELECT changes, built FROM name_table_state WHERE id = 1");
    NameTableState state;
    if (s.step()) state = {s.integer(0), s.integer(1)};
    return state;
}

// A read of its own, so that a search sees one state of the database throughout; a
// savepoint, so that it nests in a caller's transaction.
struct ReadSnapshot : Scoped {
    explicit ReadSnapshot(Database& db) : Scoped(db, "SAVEPOINT find", "RELEASE find") {}
};

// The name table's head, its rows end to end; empty when there is none.
std::string nameTableHead(Database& db) {
    Statement rows = db.prepare("SELECT data FROM name_table WHERE id >= ?1 AND id < ?2 ORDER BY id");
    rows.bind(1, kHeadChunkBase).bind(2, kNameRowBase);
    std::string head;
    for (bool first = true; rows.step(); first = false) {
        rows.appendBlob(0, head);
        if (first) head.reserve(NameTableHead::declaredSize(head));  // the first row says
    }
    return head;
}

// Makes the name table again unless it is current, in one transaction that holds the write
// lock: no other indexer's batch can slip in between reading the tables and stamping the
// table.
bool nameTableCurrent(Database& db) {
    if (!nameTableState(db).current()) return false;
    const std::string head = nameTableHead(db);
    // None at all: the names could not be made into one, and nothing changed since.
    return head.empty() || NameTableHead::isCurrentFormat(head);
}

void refreshNameTable(Database& db) {
    {
        // Most runs change nothing: seen without taking the write lock.
        const ReadSnapshot look(db);
        if (nameTableCurrent(db)) return;
    }
    Database::Transaction transaction(db);
    if (nameTableCurrent(db)) return;
    // The pages the batches left cached make room for the table's making.
    db.exec("PRAGMA shrink_memory");
    NameTableSource source;
    {
        Statement images = db.prepare("SELECT id, path, disk_name, disk_search FROM images");
        while (images.step()) {
            NameTableSource::Image& image = source.images.emplace_back();
            image.id = images.integer(0);
            image.path = source.add(images.blobView(1));
            image.diskName = source.add(images.blobView(2));
            image.hasDiskSearch = !images.isNull(3);
            image.diskSearch = source.add(images.text(3));
        }
        Statement files = db.prepare(
            "SELECT id, image_id, slot, blocks, type, geos_type, load_address, name, caption, search FROM files");
        while (files.step()) {
            NameTableSource::File& file = source.files.emplace_back();
            file.id = files.integer(0);
            file.imageId = files.integer(1);
            file.slot = files.integer(2);
            file.blocks = files.integer(3);
            file.type = static_cast<std::uint8_t>(files.integer(4));
            file.geosType = static_cast<std::uint8_t>(files.integer(5));
            if (!files.isNull(6)) file.loadAddress = static_cast<std::uint16_t>(files.integer(6));
            file.rawName = source.add(files.blobView(7));
            file.caption = source.add(files.blobView(8));
            file.search = source.add(files.text(9));
        }
    }
    db.exec("DELETE FROM name_table");
    Statement put = db.prepare("INSERT INTO name_table(id, data) VALUES (?1, ?2)");
    buildNameTable(source, [&](std::int64_t id, const std::string& bytes) {
        put.bind(1, id).bindBlob(2, bytes);
        put.run();
    });
    // The state row made again should it be gone: without it no table would ever be current.
    db.exec("INSERT INTO name_table_state(id, changes, built) VALUES (1, 1, 1)"
            " ON CONFLICT(id) DO UPDATE SET changes = changes + 1, built = changes + 1");
    transaction.commit();
}


FoundFile foundFileFrom(const Statement& row, int first) {
    FoundFile f;
    f.imagePath = row.blob(first);
    f.slot = static_cast<int>(row.integer(first + 1));
    f.caption = row.blob(first + 2);
    f.rawName = row.blob(first + 3);
    f.type = static_cast<std::uint8_t>(row.integer(first + 4));
    f.blocks = static_cast<int>(row.integer(first + 5));
    if (!row.isNull(first + 6)) f.loadAddress = static_cast<std::uint16_t>(row.integer(first + 6));
    f.diskName = row.blob(first + 7);
    f.geosType = static_cast<std::uint8_t>(row.integer(first + 8));
    return f;
}

constexpr const char* kFoundFileColumns =
    "i.path, f.slot, f.caption, f.name, f.type, f.blocks, f.load_address, i.disk_name, f.geos_type";

}  // namespace

fs::path defaultLibraryPath() {
    const fs::path data = userFolder(UserFolder::data);
    return data.empty() ? data : data / "quillmar" / "library.sqlite";
}

Library::Library(const fs::path& path, Mode mode)
    : db_([&] {
          if (path.empty())
              throw DatabaseError(failure(FailureKind::noUserFolder,
                                          "no collection index: " + noUserFolderMessage(UserFolder::data)));
          if (mode != Mode::Create) {
              std::error_code ec;
              if (!fs::exists(fs::symlink_status(path, ec)))
                  throw DatabaseError(fileFailure(FailureKind::missing, path.string(),
                                                  "no collection index here yet (index a folder first)"));
          } else if (path.has_parent_path()) {
              std::error_code ec;
              fs::create_directories(path.parent_path(), ec);
          }
          return Database(path, mode == Mode::Create         ? Database::Mode::ReadWriteCreate
                                : mode == Mode::ExistingOnly ? Database::Mode::ReadWrite
                                                             : Database::Mode::ReadOnly);
      }()) {
    prepareSchema(db_, kSchemaVersion);
    // Pages read through a mapping of the file instead of a read call each: a search touches
    // a few hundred pages of a file that is in the page cache.
    db_.exec("PRAGMA mmap_size = 1073741824");
}

IndexReport Library::indexFolders(const std::vector<fs::path>& folders, const IndexOptions& options) {
    IndexReport report;
    IndexProgress progress;
    auto lastProgress = std::chrono::steady_clock::now() - kProgressInterval;
    const auto tell = [&](bool always) {
        if (!options.progress) return;
        const auto now = std::chrono::steady_clock::now();
        if (!always && now - lastProgress < kProgressInterval) return;
        lastProgress = now;
        options.progress(progress);
    };

    std::vector<std::string> roots;
    WalkResult walk;
    const std::function<bool()> stopWalk = [&] {
        progress.imagesFound = walk.images.size();
        tell(false);
        return options.stop.stop_requested();
    };
    for (const fs::path& folder : folders) {
        std::error_code ec;
        const fs::path root = fs::canonical(folder, ec);
        if (ec || !fs::is_directory(root, ec)) {
            report.problems.push_back(fileFailure(ec ? FailureKind::missing : FailureKind::notRegular, folder.string(),
                                                  ec ? ec.message() : "not a folder"));
            ++report.foldersMissing;
            continue;
        }
        roots.push_back(root.string());
        walkCollection(roots.back(), walk, stopWalk);
    }
    for (const auto& [folder, reason] : walk.unreadableFolders)
        report.problems.push_back(fileFailure(FailureKind::unreadable, folder, reason));

    // What the database holds under the folders walked.
    std::unordered_map<std::string, Recorded> recorded;
    {
        Statement s = db_.prepare("SELECT id, path, size, mtime_ns FROM images WHERE path >= ?1 AND path < ?2");
        for (const std::string& root : roots) {
            const auto [base, end] = subtreeRange(root);
            s.bindBlob(1, base).bindBlob(2, end);
            while (s.step()) recorded.emplace(s.blob(1), Recorded{s.integer(0), s.integer(2), s.integer(3)});
            s.reset();
        }
    }

    std::vector<const FoundImage*> toRead;
    std::unordered_set<std::string_view> seen;
    for (const FoundImage& image : walk.images) {
        if (!seen.insert(image.path).second) continue;  // under two of the folders given
        const auto it = recorded.find(image.path);
        if (it != recorded.end() && it->second.size == image.size && it->second.mtimeNs == image.mtimeNs) {
            ++report.unchanged;
        } else {
            toRead.push_back(&image);
        }
    }
    report.imagesFound = seen.size();
    progress.walking = false;
    progress.imagesFound = seen.size();
    progress.imagesToRead = toRead.size();
    tell(true);
    if (options.stop.stop_requested()) {
        report.cancelled = true;
        return report;
    }

    // A page cache that holds the tables' hot pages, and fewer checkpoints, keep the writer
    // from rereading its own pages.
    db_.exec("PRAGMA cache_size = -131072; PRAGMA wal_autocheckpoint = 16384");
    const ForeignKeysOff unchecked(db_);
    ImageWriter writer(db_);
    // Gone: recorded under a folder walked, not found, and not inside a folder that could
    // not be read this time.
    {
        Database::Transaction transaction(db_);
        for (const auto& [path, entry] : recorded) {
            if (seen.count(path)) continue;
            const bool unknown = std::any_of(walk.unreadableFolders.begin(), walk.unreadableFolders.end(),
                                             [&](const auto& f) { return path == f.first || isUnder(path, f.first); });
            if (unknown) continue;
            writer.drop(entry.id);
            ++report.dropped;
        }
        if (report.dropped) writer.noteChange();
        transaction.commit();
    }

    const int readers = std::min<int>(readerCount(options.threads), static_cast<int>(std::max<std::size_t>(1, toRead.size())));
    ReadQueue queue(toRead, kQueuedPerReader * static_cast<std::size_t>(readers), options.stop);
    {
        std::vector<std::jthread> threads;
        threads.reserve(static_cast<std::size_t>(readers));
        for (int i = 0; i < readers; ++i)
            threads.emplace_back([&queue](std::stop_token own) { queue.readerLoop(own); });

        // The images read so far go in together, in one short transaction: the write lock is
        // never held while readers work, so another indexer of the same database takes its
        // turn between two batches.
        while (auto item = queue.take(readers)) {
            Database::Transaction batch(db_);
            std::size_t inBatch = 0;
            do {
                const auto& [found, scan] = *item;
                ++(writer.write(*found, scan) ? report.replaced : report.added);
                report.filesRecorded += scan.files.size();
                if (scan.failure) report.problems.push_back(*scan.failure);
                ++progress.imagesRead;
            } while (++inBatch < options.batchImages && !options.stop.stop_requested() &&
                     (item = queue.take(readers, false)));
            writer.noteChange();
            batch.commit();
            tell(true);
            // Stopping keeps what is written: queued images are read again next time.
            if (options.stop.stop_requested()) break;
            // A moment between batches, long enough for a waiting writer's next try (see
            // sqlite_database.cpp).
            std::this_thread::sleep_for(kBetweenBatches);
        }
    }
    report.cancelled = options.stop.stop_requested();
    tell(true);
    if (!report.cancelled) {
        refreshNameTable(db_);
        Statement remember = db_.prepare(
            "INSERT INTO folders(path, indexed_at) VALUES (?1, ?2) "
            "ON CONFLICT(path) DO UPDATE SET indexed_at = excluded.indexed_at");
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count();
        for (const std::string& root : roots) {
            remember.bindBlob(1, root).bind(2, now);
            remember.run();
        }
    }
    return report;
}

// "elite" becomes "*elite*", while "el*" is left alone and so matches only at the start. Empty
// text stays empty, which as a GLOB matches only an empty name.
std::string typedSearchPattern(std::string_view typed) {
    if (typed.empty() || typed.find_first_of("*?") != std::string_view::npos) return std::string(typed);
    return "*" + std::string(typed) + "*";
}

namespace {

// For a character as dir prints it (a graphics sign is shown for several codes, some of
// them shifted letters that search forms keep as letters), every search form it can stand
// for: one, or a GLOB class of them.
std::string searchFormsOfShown(std::string_view shown) {
    std::vector<std::string> forms;
    for (int code = 0x20; code <= 0xFF; ++code) {
        std::string glyph;
        cbm::appendPetsciiUtf8(glyph, static_cast<std::uint8_t>(code));
        if (glyph != shown) continue;
        const std::string form = searchForm(std::string(1, static_cast<char>(code)));
        if (!form.empty() && std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(form);
    }
    if (forms.empty()) return std::string(shown);
    if (forms.size() == 1) return forms.front();
    std::string alternatives = "[";
    for (const std::string& form : forms) alternatives += form;
    return alternatives + "]";
}

}  // namespace

std::string globForPattern(std::string_view pattern) {
    std::string folded;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '*' || c == '?') {
            folded += c;
        } else if (c == '[') {
            folded += "[[]";
        } else if ((static_cast<unsigned char>(c) & 0xC0) == 0xC0) {
            // A UTF-8 character, as dir shows a graphics sign.
            std::size_t end = i + 1;
            while (end < pattern.size() && (static_cast<unsigned char>(pattern[end]) & 0xC0) == 0x80) ++end;
            folded += searchFormsOfShown(pattern.substr(i, end - i));
            i = end - 1;
        } else {
            folded += asciiLower(c);
        }
    }
    return folded;
}

namespace {

// The database's own limit on a GLOB pattern; a longer one fails there, as it always has.
constexpr std::size_t kLongestGlob = 50000;

std::int64_t typeMaskOf(const FindOptions& options) {
    std::int64_t mask = 0;
    for (const std::uint8_t code : options.typeCodes) mask |= std::int64_t{1} << (code & 7);
    return mask;
}

// The search over the tables themselves, for a database whose name table is not current.
std::vector<FoundFile> findInTables(Database& db, const std::string& glob, const FindOptions& options) {
    Statement s = db.prepare(std::string("WITH hits(id) AS (SELECT id FROM files WHERE search GLOB ?1"
                                         " UNION SELECT id FROM files WHERE image_id IN"
                                         " (SELECT id FROM images WHERE disk_search GLOB ?1)) SELECT ") +
                             kFoundFileColumns +
                             " FROM hits JOIN files f ON f.id = hits.id JOIN images i ON i.id = f.image_id"
                             " WHERE (?2 = 0 OR ((1 << (f.type & 7)) & ?2) != 0)"
                             " ORDER BY i.path, f.slot LIMIT ?3");
    s.bindText(1, glob).bind(2, typeMaskOf(options));
    s.bind(3, options.limit ? static_cast<std::int64_t>(options.limit) : -1);
    std::vector<FoundFile> found;
    while (s.step()) found.push_back(foundFileFrom(s, 0));
    return found;
}

bool databaseGlob(const std::string& glob, std::string_view name) {
    return sqlite3_strglob(glob.c_str(), std::string(name).c_str()) == 0;
}

// Reads name table chunks in increasing id order: a near one by stepping on over the rows
// between (each fits its page, so that costs little), a far one by a seek.
class ChunkReader {
public:
    explicit ChunkReader(Database& db) : rows_(db.prepare("SELECT id, data FROM name_table WHERE id >= ?1 ORDER BY id")) {}

    // Empty when there is no such chunk.
    std::string get(std::int64_t id) {
        if (!started_ || id < at_ || id - at_ > kStepLimit) {
            rows_.reset();
            rows_.bind(1, id);
            started_ = true;
            next();
        }
        while (at_ < id) next();
        return at_ == id ? rows_.blob(1) : std::string();
    }

private:
    static constexpr std::int64_t kStepLimit = 16;
    void next() { at_ = rows_.step() ? rows_.integer(0) : std::numeric_limits<std::int64_t>::max(); }

    Statement rows_;
    bool started_ = false;
    std::int64_t at_ = 0;
};

}  // namespace

// What a search keeps of the name table between searches: its head, while the table stays
// the one it came from.
struct Library::NameCache {
    std::int64_t built = -1;
    std::optional<NameTableHead> head;
};

namespace {

// A file found: its number, and where in the chunks read its record, or its image's entry
// and the file in it, stands. Found files are decoded only once sorted and cut to the limit:
// a search touches as little memory as it can, each new page costing more than its bytes.
struct Hit {
    std::uint32_t number;
    std::uint32_t chunk;  // into the chunks read
    std::uint32_t offset;
    std::uint32_t image;  // the image entry's offset, kNoImage for a record
    static constexpr std::uint32_t kNoImage = std::numeric_limits<std::uint32_t>::max();
    bool operator<(const Hit& o) const noexcept { return number < o.number; }
};

// The name table's chunks read for one search, kept while it builds its results.
class ReadChunks {
public:
    explicit ReadChunks(Database& db) : reader_(db) {}
    // The index of the chunk with this id among those read, reading it if it is not the
    // last one read.
    std::uint32_t get(std::int64_t id) {
        if (chunks_.empty() || lastId_ != id) {
            chunks_.push_back(reader_.get(id));
            lastId_ = id;
        }
        return static_cast<std::uint32_t>(chunks_.size() - 1);
    }
    std::string_view bytes(std::uint32_t chunk) const { return chunks_[chunk]; }

private:
    ChunkReader reader_;
    std::deque<std::string> chunks_;
    std::int64_t lastId_ = 0;
};

}  // namespace

std::optional<std::vector<FoundFile>> Library::findInNameTable(const std::string& glob, const FindOptions& options) {
    const NameTableState state = nameTableState(db_);
    if (!state.current() || glob.size() > kLongestGlob) return std::nullopt;
    if (!names_) names_ = std::make_shared<NameCache>();
    NameCache& cache = *names_;
    if (cache.built != state.built) {
        cache.head = NameTableHead::parse(nameTableHead(db_));
        cache.built = state.built;
    }
    if (!cache.head) return std::nullopt;
    const NameTableHead& head = *cache.head;
    const std::int64_t mask = typeMaskOf(options);
    const auto wanted = [&](std::uint8_t type) { return mask == 0 || ((std::int64_t{1} << (type & 7)) & mask) != 0; };

    // The matching names' runs and disks, from the name rows that can hold them.
    const NamePattern pattern(glob, databaseGlob);
    NameMatches matches;
    {
        const auto [firstRow, endRow] = head.rowsFor(pattern.prefix());
        Statement rows = db_.prepare("SELECT data FROM name_table WHERE id >= ?1 AND id < ?2 ORDER BY id");
        rows.bind(1, kNameRowBase + static_cast<std::int64_t>(firstRow)).bind(2, kNameRowBase + static_cast<std::int64_t>(endRow));
        std::size_t seen = 0;
        for (; rows.step(); ++seen)
            if (!pattern.matchRow(rows.blobView(0), head, matches)) return std::nullopt;
        if (seen != endRow - firstRow) return std::nullopt;
    }
    std::vector<Hit> hits;
    std::vector<std::uint32_t>& disks = matches.disks;
    ReadChunks records(db_), images(db_);
    {
        // The files the matching names name: their runs' record chunks, each read once.
        std::uint64_t inRuns = 0;
        for (const auto& run : matches.runs) inRuns += run.end - run.first;
        // Reserved only as far as a real collection goes: a damaged row may claim any run,
        // and the hits beyond come from records actually read.
        constexpr std::uint64_t kReservedHits = std::uint64_t{1} << 22;
        hits.reserve(static_cast<std::size_t>(std::min({inRuns, head.files(), kReservedHits})));
        NameTableHead::Chunk chunk{std::numeric_limits<std::size_t>::max(), 0, 0};
        std::uint32_t read = 0;
        std::uint64_t at = 0;  // the record at offset
        std::size_t offset = 0;
        NameTableFile f;
        for (const auto& run : matches.runs) {
            for (std::uint64_t r = run.first; r < run.end; ++r) {
                if (r < chunk.first || r >= chunk.end || r < at) {
                    const auto next = head.recordChunk(r);
                    if (!next) return std::nullopt;
                    chunk = *next;
                    read = records.get(kRecordChunkBase + static_cast<std::int64_t>(chunk.index));
                    at = chunk.first;
                    offset = 0;
                }
                for (; at <= r; ++at) {
                    const std::size_t start = offset;
                    if (!decodeRecord(records.bytes(read), offset, head, f)) return std::nullopt;
                    if (at == r && wanted(f.type))
                        hits.push_back({f.number, read, static_cast<std::uint32_t>(start), Hit::kNoImage});
                }
            }
        }
    }
    {
        // Every file of the images whose disk matches, from their entries.
        std::sort(disks.begin(), disks.end());
        disks.erase(std::unique(disks.begin(), disks.end()), disks.end());
        NameTableHead::Chunk chunk{std::numeric_limits<std::size_t>::max(), 0, 0};
        std::uint32_t read = 0;
        std::uint64_t at = 0;  // the image at offset
        std::size_t offset = 0;
        NameTableImage image;
        NameTableFile f;
        for (const std::uint32_t i : disks) {
            if (i < chunk.first || i >= chunk.end) {
                const auto next = head.imageChunk(i);
                if (!next) return std::nullopt;
                chunk = *next;
                read = images.get(kImageChunkBase + static_cast<std::int64_t>(chunk.index));
                at = chunk.first;
                offset = 0;
            }
            for (; at <= i; ++at) {
                const std::size_t entry = offset;
                if (!decodeImage(images.bytes(read), offset, head, image)) return std::nullopt;
                for (std::uint32_t k = 0; k < image.files; ++k) {
                    const std::size_t start = offset;
                    if (!decodeImageFile(images.bytes(read), offset, image, k, f)) return std::nullopt;
                    if (at == i && wanted(f.type))
                        hits.push_back({f.number, read, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(entry)});
                }
            }
        }
    }

    // A file named by its own name and its disk's is found once; then path and slot order.
    std::sort(hits.begin(), hits.end());
    hits.erase(std::unique(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.number == b.number; }),
               hits.end());
    if (options.limit && hits.size() > options.limit) hits.resize(options.limit);

    std::vector<FoundFile> found;
    found.reserve(hits.size());
    for (const Hit& hit : hits) {
        NameTableFile f;
        std::size_t offset = hit.offset;
        if (hit.image == Hit::kNoImage) {
            if (!decodeRecord(records.bytes(hit.chunk), offset, head, f)) return std::nullopt;
        } else {
            NameTableImage image;
            std::size_t entry = hit.image;
            if (!decodeImage(images.bytes(hit.chunk), entry, head, image) ||
                !decodeImageFile(images.bytes(hit.chunk), offset, image, hit.number - image.firstNumber, f))
                return std::nullopt;
        }
        FoundFile& out = found.emplace_back();
        out.imagePath.reserve(f.folder.size() + f.fileName.size());
        out.imagePath += f.folder;
        out.imagePath += f.fileName;
        out.slot = static_cast<int>(f.slot);
        out.caption = f.caption;
        out.rawName.reserve(f.rawName.size() + f.rawPadding);
        out.rawName += f.rawName;
        out.rawName.append(f.rawPadding, '\xA0');
        out.type = f.type;
        out.blocks = static_cast<int>(f.blocks);
        out.loadAddress = f.loadAddress;
        out.diskName.reserve(f.diskName.size() + f.diskPadding);
        out.diskName += f.diskName;
        out.diskName.append(f.diskPadding, '\xA0');
        out.geosType = f.geosType;
    }
    return found;
}

std::vector<FoundFile> Library::findFiles(std::string_view pattern, const FindOptions& options) {
    const std::string glob = globForPattern(pattern);
    const ReadSnapshot snapshot(db_);
    if (auto found = findInNameTable(glob, options)) return std::move(*found);
    return findInTables(db_, glob, options);
}

std::vector<DuplicateGroup> Library::findDuplicates() {
    const ReadSnapshot snapshot(db_);
    // The contents found on more than one image, from the hashes and sizes alone.
    struct Key {
        std::int64_t hash, size, image;
        auto operator<=>(const Key&) const = default;
    };
    std::vector<Key> keys;
    {
        Statement s = db_.prepare("SELECT hash, size, image_id FROM files WHERE size > 0");
        while (s.step()) keys.push_back({s.integer(0), s.integer(1), s.integer(2)});
    }
    std::sort(keys.begin(), keys.end());
    std::vector<std::pair<std::int64_t, std::int64_t>> shared;
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t j = i + 1;
        bool several = false;
        for (; j < keys.size() && keys[j].hash == keys[i].hash && keys[j].size == keys[i].size; ++j)
            several = several || keys[j].image != keys[i].image;
        if (several) shared.emplace_back(keys[i].hash, keys[i].size);
        i = j;
    }
    keys = {};
    if (shared.empty()) return {};

    // Their files with their images, the largest first, then by hash, path and slot.
    std::unordered_map<std::int64_t, std::pair<std::string, std::string>> images;
    {
        Statement s = db_.prepare("SELECT id, path, disk_name FROM images");
        while (s.step()) images.try_emplace(s.integer(0), s.blob(1), s.blob(2));
    }
    struct Copy {
        std::int64_t hash, size, id;
        FoundFile file;
    };
    std::vector<Copy> copies;
    {
        Statement s = db_.prepare(
            "SELECT hash, size, id, image_id, slot, caption, name, type, blocks, load_address, geos_type"
            " FROM files WHERE size > 0");
        while (s.step()) {
            const std::pair<std::int64_t, std::int64_t> key{s.integer(0), s.integer(1)};
            if (!std::binary_search(shared.begin(), shared.end(), key)) continue;
            const auto image = images.find(s.integer(3));
            if (image == images.end()) continue;  // no image, nothing to show
            Copy& c = copies.emplace_back();
            c.hash = key.first;
            c.size = key.second;
            c.id = s.integer(2);
            FoundFile& f = c.file;
            f.imagePath = image->second.first;
            f.slot = static_cast<int>(s.integer(4));
            f.caption = s.blob(5);
            f.rawName = s.blob(6);
            f.type = static_cast<std::uint8_t>(s.integer(7));
            f.blocks = static_cast<int>(s.integer(8));
            if (!s.isNull(9)) f.loadAddress = static_cast<std::uint16_t>(s.integer(9));
            f.diskName = image->second.second;
            f.geosType = static_cast<std::uint8_t>(s.integer(10));
        }
    }
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        if (a.size != b.size) return a.size > b.size;
        if (a.hash != b.hash) return a.hash < b.hash;
        if (a.file.imagePath != b.file.imagePath) return a.file.imagePath < b.file.imagePath;
        if (a.file.slot != b.file.slot) return a.file.slot < b.file.slot;
        return a.id < b.id;
    });
    std::vector<DuplicateGroup> groups;
    for (Copy& c : copies) {
        const std::uint64_t hash = loaded(c.hash);
        const auto size = static_cast<std::uint64_t>(c.size);
        if (groups.empty() || groups.back().hash != hash || groups.back().size != size)
            groups.push_back({hash, size, {}});
        groups.back().copies.push_back(std::move(c.file));
    }
    return groups;
}

std::vector<std::string> Library::knownFolders() {
    Statement s = db_.prepare("SELECT path FROM folders ORDER BY indexed_at DESC, path");
    std::vector<std::string> out;
    while (s.step()) out.push_back(s.blob(0));
    return out;
}

std::vector<RecordedImage> Library::recordedImages() {
    Statement s = db_.prepare(
        "SELECT i.path, i.size, i.mtime_ns, i.hash, i.kind, i.error, i.disk_name, i.disk_id, i.free_blocks,"
        " (SELECT COUNT(*) FROM files f WHERE f.image_id = i.id) FROM images i ORDER BY i.path");
    std::vector<RecordedImage> out;
    while (s.step()) {
        RecordedImage& r = out.emplace_back();
        r.path = s.blob(0);
        r.size = s.integer(1);
        r.mtimeNs = s.integer(2);
        r.hash = loaded(s.integer(3));
        r.kind = s.text(4);
        r.error = s.text(5);
        r.diskName = s.blob(6);
        r.diskId = s.blob(7);
        if (!s.isNull(8)) r.freeBlocks = static_cast<int>(s.integer(8));
        r.files = static_cast<std::size_t>(s.integer(9));
    }
    return out;
}

namespace {
template <class F>
auto caught(F&& run) -> Result<decltype(run())> {
    try {
        return run();
    } catch (const DatabaseError& e) {
        return e.failure();
    }
}
}  // namespace

Result<Library> Library::open(const fs::path& path, Mode mode) {
    return caught([&] { return Library(path, mode); });
}

Result<IndexReport> Library::index(const std::vector<fs::path>& folders, const IndexOptions& options) {
    return caught([&] { return indexFolders(folders, options); });
}

Result<std::vector<FoundFile>> Library::find(std::string_view pattern, const FindOptions& options) {
    return caught([&] { return findFiles(pattern, options); });
}

Result<std::vector<DuplicateGroup>> Library::duplicates() {
    return caught([&] { return findDuplicates(); });
}

Result<std::vector<std::string>> Library::folders() {
    return caught([&] { return knownFolders(); });
}

Result<std::vector<RecordedImage>> Library::images() {
    return caught([&] { return recordedImages(); });
}

}  // namespace quillmar::library
