// The schema steps, shared by the schema code and the build's list of what each version
// holds (schema_objects_gen.cpp).
#pragma once

#include <array>

namespace quillmar::library {

// Step i takes a database from version i to i + 1. A released step never changes; a new
// schema is a new step.
inline constexpr std::array<const char*, 3> kSchemaSteps = {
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
    // 3: searches read the name table (name_table.h), chunks made from the tables after each
    // run, instead of the trigram and name indexes; duplicates are grouped in memory instead
    // of through the hash index. Those indexes cost most of a run's time. The state row counts
    // the changes to images and files and names the count the table was made at; a table
    // that is not current is not used.
    R"sql(
    DROP TRIGGER files_trigram_insert;
    DROP TRIGGER files_trigram_delete;
    DROP TABLE files_trigram;
    DROP INDEX files_by_search;
    DROP INDEX files_by_hash;
    CREATE TABLE name_table(
      id INTEGER PRIMARY KEY,
      data BLOB NOT NULL
    );
    CREATE TABLE name_table_state(
      id INTEGER PRIMARY KEY CHECK (id = 1),
      changes INTEGER NOT NULL,
      built INTEGER NOT NULL
    );
    INSERT INTO name_table_state VALUES (1, 1, 0);
    )sql",
};

}  // namespace quillmar::library
