// The database's tables and the steps that bring a database of any earlier schema
// version to the current one (PRAGMA user_version counts the steps taken).
#pragma once

#include "core/library/sqlite_database.h"

namespace quillmar::library {

// Sets the connection up (WAL, foreign keys) and migrates; a read-only connection is only
// checked. Throws DatabaseError naming the file for a database of a newer (or a negative)
// version, for one that is not at the target version when only read, and for one whose
// tables, indexes, views and triggers are not exactly those its version's steps make.
void prepareSchema(Database& db, int targetVersion);

// Whether the objects listed at build time are those the steps make with the SQLite at hand
// (true when the list is not for this SQLite, which then runs the steps).
bool schemaListMatchesTheSteps();

}  // namespace quillmar::library
