#include "core/library/library.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/cbm/petscii_text.h"
#include "core/common/user_folders.h"
#include "core/library/collection_walk.h"
#include "core/library/disk_scan.h"
#include "core/library/schema.h"

namespace quillmar::library {
namespace {

namespace fs = std::filesystem;

// Read images waiting for the writer, per reader.
constexpr std::size_t kQueuedPerReader = 64;
constexpr auto kBetweenBatches = std::chrono::milliseconds(2);
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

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
    std::string base = folder;
    if (base.empty() || base.back() != '/') base += '/';
    std::string end = base;
    end.back() = static_cast<char>('/' + 1);
    return {base, end};
}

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
    ReadQueue(const std::vector<const FoundImage*>& work, std::size_t capacity, std::stop_token stop)
        : work_(work), capacity_(capacity), stop_(std::move(stop)) {}

    void readerLoop(std::stop_token own) {
        for (;;) {
            const std::size_t i = next_.fetch_add(1);
            if (i >= work_.size() || own.stop_requested() || stop_.stop_requested()) break;
            std::pair<const FoundImage*, ScannedImage> item{work_[i], scanImageFile(work_[i]->path)};
            std::unique_lock lock(mutex_);
            spaceFree_.wait(lock, own, [&] { return done_.size() < capacity_; });
            if (own.stop_requested()) break;
            done_.push_back(std::move(item));
            ready_.notify_one();
        }
        std::lock_guard lock(mutex_);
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
        spaceFree_.notify_one();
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
          dropPath_(db.prepare("DELETE FROM images WHERE path = ?1")),
          insertImage_(db.prepare(
              "INSERT INTO images(path, size, mtime_ns, hash, kind, error, disk_name, disk_id, disk_search, "
              "free_blocks) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)")),
          insertFile_(db.prepare(
              "INSERT INTO files(image_id, slot, name, caption, search, type, blocks, load_address, size, hash, "
              "geos_type) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)")) {}

    void drop(std::int64_t imageId) {
        dropImage_.bind(1, imageId);
        dropImage_.run();
    }

    // True when it replaced a record: the one read before the walk, or one another indexer
    // of the same database wrote since.
    bool write(const FoundImage& found, const ScannedImage& scan) {
        dropPath_.bindBlob(1, found.path);
        dropPath_.run();
        const bool replaced = db_.changes() > 0;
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
        for (const ScannedFile& file : scan.files) {
            insertFile_.bind(1, imageId).bind(2, file.slot).bindBlob(3, file.rawName).bindBlob(4, file.caption);
            insertFile_.bindText(5, file.search).bind(6, file.type).bind(7, file.blocks);
            if (file.loadAddress) insertFile_.bind(8, *file.loadAddress);
            insertFile_.bind(9, static_cast<std::int64_t>(file.size)).bind(10, stored(file.hash));
            insertFile_.bind(11, file.geosType);
            insertFile_.run();
        }
        return replaced;
    }

private:
    Database& db_;
    Statement dropImage_, dropPath_, insertImage_, insertFile_;
};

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

    // Inserts land all over the name, hash and trigram indexes: a page cache that holds
    // them, and fewer checkpoints, keep the writer from rereading its own pages.
    db_.exec("PRAGMA cache_size = -131072; PRAGMA wal_autocheckpoint = 16384");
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
            folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        }
    }
    return folded;
}

std::vector<FoundFile> Library::findFiles(std::string_view pattern, const FindOptions& options) {
    const std::string glob = globForPattern(pattern);
    // The literal start narrows the name index to a range; a pattern that starts with a
    // wildcard but holds three characters in a row goes through the trigram index.
    std::string prefix;
    std::size_t longestRun = 0, run = 0;
    bool inPrefix = true;
    for (const char c : pattern) {
        const bool wild = c == '*' || c == '?';
        if (wild) inPrefix = false;
        if (inPrefix) prefix += c;
        const bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;  // UTF-8: one character
        run = wild ? 0 : continuation ? run : run + 1;
        longestRun = std::max(longestRun, run);
    }
    prefix = globForPattern(prefix);
    if (prefix.find('[') != std::string::npos) prefix.erase(prefix.find('['));
    std::string names;
    if (!prefix.empty()) {
        names = "SELECT id FROM files WHERE search >= ?3 AND search < ?4 AND search GLOB ?1";
    } else if (longestRun >= 3) {
        names = "SELECT rowid FROM files_trigram WHERE search GLOB ?1";
    } else {
        names = "SELECT id FROM files WHERE search GLOB ?1";
    }
    const std::string sql = std::string("WITH hits(id) AS (") + names +
                            " UNION SELECT id FROM files WHERE image_id IN"
                            " (SELECT id FROM images WHERE disk_search GLOB ?1)) SELECT " + kFoundFileColumns +
                            " FROM hits JOIN files f ON f.id = hits.id JOIN images i ON i.id = f.image_id"
                            " WHERE (?2 = 0 OR ((1 << (f.type & 7)) & ?2) != 0)"
                            " ORDER BY i.path, f.slot LIMIT ?5";
    Statement s = db_.prepare(sql);
    std::int64_t typeMask = 0;
    for (const std::uint8_t code : options.typeCodes) typeMask |= std::int64_t{1} << (code & 7);
    s.bindText(1, glob).bind(2, typeMask);
    if (!prefix.empty()) s.bindText(3, prefix).bindText(4, prefix + '\xFF');
    s.bind(5, options.limit ? static_cast<std::int64_t>(options.limit) : -1);
    std::vector<FoundFile> found;
    while (s.step()) found.push_back(foundFileFrom(s, 0));
    return found;
}

std::vector<DuplicateGroup> Library::findDuplicates() {
    Statement s = db_.prepare(std::string(
        "WITH groups AS (SELECT hash, size FROM files WHERE size > 0 GROUP BY hash, size"
        " HAVING COUNT(DISTINCT image_id) > 1)"
        " SELECT g.hash, g.size, ") + kFoundFileColumns +
        " FROM groups g JOIN files f ON f.hash = g.hash AND f.size = g.size JOIN images i ON i.id = f.image_id"
        " ORDER BY g.size DESC, g.hash, i.path, f.slot");
    std::vector<DuplicateGroup> groups;
    while (s.step()) {
        const std::uint64_t hash = loaded(s.integer(0));
        const auto size = static_cast<std::uint64_t>(s.integer(1));
        if (groups.empty() || groups.back().hash != hash || groups.back().size != size)
            groups.push_back({hash, size, {}});
        groups.back().copies.push_back(foundFileFrom(s, 2));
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
