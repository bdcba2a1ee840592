// The database's tables and the steps that bring a database of any earlier schema
// version to the current one (PRAGMA user_version counts the steps taken).
#pragma once

#include "core/library/sqlite_database.h"

namespace quillmar::library {

// Sets the connection up (WAL, foreign keys) and migrates. Throws DatabaseError for a
// database of a newer version than this build knows.
void prepareSchema(Database& db, int targetVersion);

}  // namespace quillmar::library
