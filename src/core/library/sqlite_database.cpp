/*
 * Wraps a SQLite connection, its prepared statements and a scoped transaction in owning types that
 * turn SQLite result codes into DatabaseError. Database::prepare hands out a Statement, which is
 * bound, stepped through its rows and read by column, then reset before new values are bound. A
 * Statement keeps a raw connection pointer, so it must be destroyed before its Database closes.
 * Database::exec runs SQL text without returning rows, and Transaction uses it for BEGIN and
 * COMMIT.
 */
#include "core/library/sqlite_database.h"

#include <sqlite3.h>

#include <climits>
#include <utility>

namespace quillmar::library {
namespace {

[[noreturn]] void fail(sqlite3* db, std::string_view what) {
    std::string message(what);
    message += ": ";
    message += db ? sqlite3_errmsg(db) : "out of memory";
    throw DatabaseError(message);
}

// SQLite takes lengths as int. A larger size cast to int could turn negative, which for SQL and
// text means "up to the first NUL".
int checkedLength(std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX)) throw DatabaseError("value too large for the database");
    return static_cast<int>(size);
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v3(db, sql.data(), checkedLength(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement_,
                           nullptr) != SQLITE_OK)
        fail(db, "preparing \"" + std::string(sql.substr(0, 60)) + "\"");
}

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), statement_(std::exchange(other.statement_, nullptr)) {}

Statement& Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) fail(db_, "binding");
    return *this;
}

Statement& Statement::bindText(int index, std::string_view text) {
    if (sqlite3_bind_text(statement_, index, text.data(), checkedLength(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(db_, "binding");
    return *this;
}

Statement& Statement::bindBlob(int index, std::string_view bytes) {
    // A zero-length blob, not NULL: an empty name is still a name.
    if (sqlite3_bind_blob(statement_, index, bytes.empty() ? "" : bytes.data(), checkedLength(bytes.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        fail(db_, "binding");
    return *this;
}

Statement& Statement::bindNull(int index) {
    if (sqlite3_bind_null(statement_, index) != SQLITE_OK) fail(db_, "binding");
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The reset makes the statement usable again and keeps the error of the failed step for fail()
    // to read.
    sqlite3_reset(statement_);
    fail(db_, "running \"" + std::string(std::string_view(sqlite3_sql(statement_)).substr(0, 60)) + "\"");
}

void Statement::run() {
    while (step()) {
    }
    reset();
}

// sqlite3_reset alone keeps the old bindings; clearing them makes a parameter left unbound NULL in
// the next run.
void Statement::reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

bool Statement::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

std::string Statement::text(int column) const {
    // Text first, then length: the first call may convert the value to UTF-8, which can change the
    // byte count. NULL comes back as an empty string, so only isNull tells the two apart.
    const auto* p = sqlite3_column_text(statement_, column);
    const int n = sqlite3_column_bytes(statement_, column);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

std::string Statement::blob(int column) const {
    const void* p = sqlite3_column_blob(statement_, column);
    const int n = sqlite3_column_bytes(statement_, column);
    return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

Database::Database(const std::filesystem::path& path, Mode mode) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
    if (mode == Mode::ReadWriteCreate) flags |= SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // A failed open can still yield a handle, and its message must be copied before the close
        // frees it.
        std::string message = path.string() + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError(message);
    }
    sqlite3_extended_result_codes(db_, 1);
    // A window reading while the tool writes waits a little rather than failing at once.
    sqlite3_busy_timeout(db_, 5000);
}

Database::~Database() { sqlite3_close(db_); }

Database::Database(Database&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

void Database::exec(std::string_view sql) {
    const std::string text(sql);
    char* error = nullptr;
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw DatabaseError(message);
    }
}

std::int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int Database::userVersion() {
    Statement s = prepare("PRAGMA user_version");
    return s.step() ? static_cast<int>(s.integer(0)) : 0;
}

void Database::setUserVersion(int version) { exec("PRAGMA user_version = " + std::to_string(version)); }

// Takes the write lock at once, waiting up to the 5000 ms busy timeout, so no other writer can
// change what is read inside before the commit.
Database::Transaction::Transaction(Database& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }

Database::Transaction::~Transaction() {
    if (!open_) return;
    char* error = nullptr;
    // Calls SQLite directly because exec could throw out of a destructor. An error is dropped:
    // SQLite may already have rolled back by itself.
    sqlite3_exec(db_.db_, "ROLLBACK", nullptr, nullptr, &error);
    sqlite3_free(error);
}

void Database::Transaction::commit() {
    db_.exec("COMMIT");
    // Cleared only after COMMIT succeeds; if that throws, the destructor still rolls back.
    open_ = false;
}

}  // namespace quillmar::library
