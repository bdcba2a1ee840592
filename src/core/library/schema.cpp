#include "core/library/schema.h"

#include <array>
#include <string>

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

}  // namespace

void prepareSchema(Database& db, int targetVersion) {
    {
        Statement mode = db.prepare("PRAGMA journal_mode = WAL");
        if (!mode.step() || mode.text(0) != "wal") throw DatabaseError("the database cannot run in WAL mode");
    }
    // In WAL mode a commit stays consistent without a sync per transaction.
    db.exec("PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON");
    int version = db.userVersion();
    if (version > static_cast<int>(kSteps.size()) || targetVersion > static_cast<int>(kSteps.size()))
        throw DatabaseError("the database has schema version " + std::to_string(version) +
                            ", newer than this program's " + std::to_string(kSteps.size()));
    while (version < targetVersion) {
        Database::Transaction transaction(db);
        // Another process may have taken the step while this one waited for the lock.
        version = db.userVersion();
        if (version >= targetVersion) break;
        db.exec(kSteps[static_cast<std::size_t>(version)]);
        db.setUserVersion(++version);
        transaction.commit();
    }
}

}  // namespace quillmar::library
