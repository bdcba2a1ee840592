#include "core/library/schema.h"

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

namespace quillmar::library {
namespace {

// Step i takes a database from version i to i + 1. A released step never changes; a new
// schema is a new step.
constexpr std::array<const char*, 2> kSteps = {
    // 1: folders, images with their facts, files with their names, search forms and hashes;
    // a trigram index for searches that start with a wildcard.
    R"sql(
    CREATE TABLE folders(
      path BLOB PRIMARY KEY,
      indexed_at INTEGER NOT NULL
    ) WITHOUT ROWID;
    CREATE TABLE images(
      id INTEGER PRIMARY KEY,
      path BLOB NOT NULL UNIQUE,
      size INTEGER NOT NULL,
      mtime_ns INTEGER NOT NULL,
      hash INTEGER NOT NULL,
      kind TEXT,
      error TEXT,
      disk_name BLOB,
      disk_id BLOB,
      disk_search TEXT,
      free_blocks INTEGER
    );
    CREATE TABLE files(
      id INTEGER PRIMARY KEY,
      image_id INTEGER NOT NULL REFERENCES images(id) ON DELETE CASCADE,
      slot INTEGER NOT NULL,
      name BLOB NOT NULL,
      caption BLOB NOT NULL,
      search TEXT NOT NULL,
      type INTEGER NOT NULL,
      blocks INTEGER NOT NULL,
      load_address INTEGER,
      size INTEGER NOT NULL,
      hash INTEGER NOT NULL
    );
    CREATE INDEX files_by_image ON files(image_id);
    CREATE INDEX files_by_search ON files(search);
    CREATE INDEX files_by_hash ON files(hash, size);
    CREATE VIRTUAL TABLE files_trigram USING fts5(
      search, content='files', content_rowid='id', tokenize='trigram case_sensitive 1', detail='none');
    CREATE TRIGGER files_trigram_insert AFTER INSERT ON files BEGIN
      INSERT INTO files_trigram(rowid, search) VALUES (new.id, new.search);
    END;
    CREATE TRIGGER files_trigram_delete AFTER DELETE ON files BEGIN
      INSERT INTO files_trigram(files_trigram, rowid, search) VALUES ('delete', old.id, old.search);
    END;
    )sql",
    // 2: each file's GEOS type, so that GEOS files' names show as the ASCII they are. The
    // images recorded before have none: the next run reads every one of them again.
    R"sql(
    ALTER TABLE files ADD COLUMN geos_type INTEGER NOT NULL DEFAULT 0;
    UPDATE images SET mtime_ns = -1;
    )sql",
};

struct SchemaObject {
    std::string type, name, table, sql;
    bool operator==(const SchemaObject&) const = default;
    bool operator<(const SchemaObject& o) const { return std::tie(type, name) < std::tie(o.type, o.name); }
};

// SQLite's statistics tables, made by ANALYZE; they steer plans, never results.
bool isStatistics(const SchemaObject& o) { return o.type == "table" && o.name.starts_with("sqlite_stat"); }

// The tables a full-text index keeps for itself ("files_trigram_data" ...); their SQL is the
// SQLite version's, not ours.
bool isShadowOf(const SchemaObject& o, const std::vector<SchemaObject>& expected) {
    return o.type == "table" && std::any_of(expected.begin(), expected.end(), [&](const SchemaObject& v) {
               return v.sql.starts_with("CREATE VIRTUAL TABLE") && o.name.starts_with(v.name + "_");
           });
}

std::vector<SchemaObject> objectsOf(Database& db) {
    Statement s = db.prepare("SELECT type, name, tbl_name, sql FROM sqlite_master");
    std::vector<SchemaObject> objects;
    while (s.step()) objects.push_back({s.text(0), s.text(1), s.text(2), s.text(3)});
    std::sort(objects.begin(), objects.end());
    return objects;
}

// What the steps up to version make, taken from a database in memory that runs them.
const std::vector<SchemaObject>& expectedObjects(int version) {
    static const std::array<std::vector<SchemaObject>, kSteps.size() + 1> all = [] {
        std::array<std::vector<SchemaObject>, kSteps.size() + 1> out;
        Database db = Database::inMemory();
        for (std::size_t v = 0; v <= kSteps.size(); ++v) {
            if (v > 0) db.exec(kSteps[v - 1]);
            out[v] = objectsOf(db);
        }
        return out;
    }();
    return all[static_cast<std::size_t>(version)];
}

// Refuses a database whose tables, indexes, views and triggers are not exactly what our
// steps make: a view or trigger in a table's place could make any search run for ever.
void checkObjects(Database& db, int version) {
    const std::vector<SchemaObject>& expected = expectedObjects(version);
    const std::vector<SchemaObject> actual = objectsOf(db);
    const auto describe = [](const SchemaObject& o) { return o.type + " \"" + o.name + "\""; };
    for (const SchemaObject& o : actual) {
        if (isStatistics(o)) continue;
        const auto it = std::lower_bound(expected.begin(), expected.end(), o);
        const bool known = it != expected.end() && it->type == o.type && it->name == o.name;
        if (known && (*it == o || isShadowOf(o, expected))) continue;
        if (!known && isShadowOf(o, expected)) continue;
        db.fail("not a collection index of this program: its " + describe(o) +
                (known ? " is not defined as ours is" : " is none of ours") + "; refused");
    }
    for (const SchemaObject& o : expected) {
        if (isShadowOf(o, expected)) continue;
        if (!std::binary_search(actual.begin(), actual.end(), o))
            db.fail("not a collection index of this program: it lacks the " + describe(o) + "; refused");
    }
}

void checkVersion(Database& db, int version) {
    if (version < 0)
        db.fail("schema version " + std::to_string(version) + ", which no version of this program writes; refused");
    if (version > static_cast<int>(kSteps.size()))
        db.fail("the database has schema version " + std::to_string(version) + ", newer than this program's " +
                    std::to_string(kSteps.size()),
                FailureKind::unsupported);
}

// The database's version once its objects are checked, both read from one snapshot (an
// indexer beside this one may be making the tables just now).
int checkedVersion(Database& db) {
    db.exec("BEGIN");
    try {
        const int version = db.userVersion();
        checkVersion(db, version);
        checkObjects(db, version);
        db.exec("COMMIT");
        return version;
    } catch (const DatabaseError&) {
        try {
            db.exec("ROLLBACK");
        } catch (const DatabaseError&) {
            // The first error is the one to report.
        }
        throw;
    }
}

}  // namespace

void prepareSchema(Database& db, int targetVersion) {
    if (targetVersion < 0 || targetVersion > static_cast<int>(kSteps.size()))
        throw DatabaseError(failure(FailureKind::unsupported, "no schema version " + std::to_string(targetVersion) + " in this program"));
    if (db.readOnly()) {
        const int version = checkedVersion(db);
        if (version != targetVersion)
            db.fail("schema version " + std::to_string(version) + " cannot be brought to " +
                        std::to_string(targetVersion) + " while it is only read (index once to update it)",
                    FailureKind::unsupported);
        return;
    }
    // Checked first: a database that is not ours is refused as it is, not switched to WAL.
    int version = checkedVersion(db);
    if (!db.switchToWal()) db.fail("the database cannot run in WAL mode", FailureKind::unsupported);
    // In WAL mode a commit stays consistent without a sync per transaction.
    db.exec("PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON");
    while (version < targetVersion) {
        Database::Transaction transaction(db);
        // Another process may have taken the step while this one waited for the lock.
        version = db.userVersion();
        checkVersion(db, version);
        if (version >= targetVersion) break;
        db.exec(kSteps[static_cast<std::size_t>(version)]);
        db.setUserVersion(++version);
        transaction.commit();
    }
}

}  // namespace quillmar::library
