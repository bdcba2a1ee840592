/*
 * Opens SQLite databases, runs statements on them under a time limit and turns SQLite's errors
 * into DatabaseError. A Database and its Statements share one ConnectionState: exec, preparing and
 * a statement's first step set its deadline, the progress handler compares that with the clock,
 * and the free function fail reads the timeout flag before SQLite's own error. Opening a file
 * checks what stands at the path, then connects and installs the handlers; a read-only connection
 * is also probed and, if need be, opened a second time as immutable. Statements must be gone
 * before their Database closes.
 */
#include "core/library/sqlite_database.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <thread>
#include <utility>

#include "core/common/file_name.h"

namespace quillmar::library {

using Clock = std::chrono::steady_clock;

// SQLite's handlers hold a bare pointer to this, so it lives on the heap behind a shared_ptr: its
// address stays the same when the Database is moved.
struct ConnectionState {
    std::string path;
    std::chrono::milliseconds limit = kDefaultQueryLimit;
    Clock::time_point deadline = Clock::time_point::max();
    bool timedOut = false;
    Clock::time_point busySince;

    // Clearing the flag matters as much as the deadline: left set, it would make fail report a
    // later, unrelated error as a timeout.
    void startQuery() {
        deadline = Clock::now() + limit;
        timedOut = false;
    }
};

namespace {

// Statements run this many virtual machine steps between looks at the clock.
constexpr int kProgressSteps = 10000;
// A connection that finds the database locked (another indexer writing a batch) tries
// again every millisecond, so that it gets its turn in the moment between two of the
// other's batches, and gives up after this long.
constexpr auto kBusyRetry = std::chrono::milliseconds(1);
constexpr auto kBusyLimit = std::chrono::seconds(30);

// SQLite passes the number of earlier calls for the same lock, so attempt 0 starts the clock.
// Returning 1 tries the lock again; 0 gives up, and the statement fails with SQLITE_BUSY.
int onBusy(void* context, int attempt) {
    auto* state = static_cast<ConnectionState*>(context);
    if (attempt == 0) state->busySince = Clock::now();
    if (Clock::now() - state->busySince > kBusyLimit) return 0;
    std::this_thread::sleep_for(kBusyRetry);
    return 1;
}

// A nonzero result makes SQLite interrupt the statement; the flag tells fail that the clock was
// the reason.
int onProgress(void* context) {
    auto* state = static_cast<ConnectionState*>(context);
    if (Clock::now() <= state->deadline) return 0;
    state->timedOut = true;
    return 1;
}

// What a caller makes of SQLite's result code.
FailureKind kindOf(sqlite3* db) {
    // The mask cuts an extended code to its primary one: 1032 (SQLITE_READONLY_DBMOVED) & 0xFF is
    // 8, SQLITE_READONLY. Without a connection the code counts as out of memory, which ends as
    // unreadable.
    switch (db ? sqlite3_errcode(db) & 0xFF : SQLITE_NOMEM) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return FailureKind::malformed;
        case SQLITE_READONLY:
        case SQLITE_FULL: return FailureKind::unwritable;
        case SQLITE_TOOBIG: return FailureKind::tooLarge;
        default: return FailureKind::unreadable;
    }
}

// Reads the connection's latest error, so it has to be called before another SQLite call replaces
// that.
[[noreturn]] void fail(sqlite3* db, const ConnectionState& state, std::string_view what) {
    if (state.timedOut) {
        const auto ms = state.limit.count();
        // Whole seconds are shown as such: 10000 gives "10 seconds", 1500 gives "1500 ms".
        throw DatabaseError(fileFailure(FailureKind::malformed, state.path,
                                        "stopped a query that ran longer than " +
                                            (ms % 1000 == 0 ? std::to_string(ms / 1000) + " seconds"
                                                            : std::to_string(ms) + " ms") +
                                            " (a damaged database, or none of ours?)"));
    }
    throw DatabaseError(fileFailure(kindOf(db), state.path,
                                    std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory")));
}

// SQLite takes lengths as int and reads a negative one as "up to the first NUL" or as misuse;
// 2147483647 still passes, 2147483648 is refused.
int checkedLength(const ConnectionState& state, std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX))
        throw DatabaseError(fileFailure(FailureKind::tooLarge, state.path, "value too large for the database"));
    return static_cast<int>(size);
}

std::string quoted(std::string_view sql) { return "\"" + std::string(sql.substr(0, 60)) + "\""; }

// A file: URI for SQLite, every byte but the plain ones percent-encoded.
std::string fileUri(const std::string& path) { return "file:" + percentEncoded(path, "/._-~"); }

}  // namespace

// Only the first statement in sql is compiled, as the tail is not asked for. The parameter state
// has been moved from by the time the body runs, hence state_.
Statement::Statement(sqlite3* db, std::shared_ptr<ConnectionState> state, std::string_view sql)
    : db_(db), state_(std::move(state)) {
    state_->startQuery();
    if (sqlite3_prepare_v3(db, sql.data(), checkedLength(*state_, sql.size()), SQLITE_PREPARE_PERSISTENT, &statement_,
                           nullptr) != SQLITE_OK)
        fail(db, *state_, "preparing " + quoted(sql));
}

Statement::~Statement() { sqlite3_finalize(statement_); }

// Only the statement handle is taken away, so that one of the two finalizes it; finalizing null
// does nothing.
Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), state_(other.state_), statement_(std::exchange(other.statement_, nullptr)) {}

// SQLite refuses to bind once a statement has been stepped and not reset, so reset comes before
// new values.
Statement& Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) fail(db_, *state_, "binding");
    return *this;
}

Statement& Statement::bindText(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's text need not outlive this
    // call.
    if (sqlite3_bind_text(statement_, index, text.data(), checkedLength(*state_, text.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        fail(db_, *state_, "binding");
    return *this;
}

Statement& Statement::bindBlob(int index, std::string_view bytes) {
    // A zero-length blob, not NULL: an empty name is still a name.
    if (sqlite3_bind_blob(statement_, index, bytes.empty() ? "" : bytes.data(), checkedLength(*state_, bytes.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        fail(db_, *state_, "binding");
    return *this;
}

Statement& Statement::bindNull(int index) {
    if (sqlite3_bind_null(statement_, index) != SQLITE_OK) fail(db_, *state_, "binding");
    return *this;
}

bool Statement::step() {
    // The limit counts from a statement's first step to its last row.
    if (!sqlite3_stmt_busy(statement_)) state_->startQuery();
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The reset reports the failed step's error again, so fail still finds it on the connection.
    sqlite3_reset(statement_);
    fail(db_, *state_, "running " + quoted(sqlite3_sql(statement_)));
}

void Statement::run() {
    while (step()) {
    }
    reset();
}

void Statement::reset() {
    // The result is ignored because it only repeats an error that step has already thrown. The
    // reset alone would keep the old parameters; clearing turns them to NULL.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

bool Statement::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

std::string Statement::text(int column) const {
    const auto* p = sqlite3_column_text(statement_, column);
    // Asked for after the text, since fetching the text may convert the value and change its
    // length. A NULL comes back as an empty string; isNull tells the two apart.
    const int n = sqlite3_column_bytes(statement_, column);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

std::string Statement::blob(int column) const {
    const void* p = sqlite3_column_blob(statement_, column);
    const int n = sqlite3_column_bytes(statement_, column);
    return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

// Reading the same column in another type may convert the value and so end the view early.
std::string_view Statement::blobView(int column) const {
    const void* p = sqlite3_column_blob(statement_, column);
    const int n = sqlite3_column_bytes(statement_, column);
    return p ? std::string_view(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string_view();
}

void Statement::appendBlob(int column, std::string& out) const {
    const void* p = sqlite3_column_blob(statement_, column);
    const int n = sqlite3_column_bytes(statement_, column);
    if (p) out.append(static_cast<const char*>(p), static_cast<std::size_t>(n));
}

Database::Database(const std::filesystem::path& path, Mode mode) : state_(std::make_shared<ConnectionState>()) {
    state_->path = path.string();
    if (state_->path.empty()) throw DatabaseError(failure(FailureKind::missing, "no database file named"));
    struct stat st {};
    // lstat looks at a link itself, not at its target. A missing file passes here, and the open
    // mode decides whether it is created.
    if (::lstat(state_->path.c_str(), &st) == 0) {
        // SQLite would put its journal beside whatever stands here, a device node included.
        if (S_ISLNK(st.st_mode)) fail("a symbolic link; refused, not followed", FailureKind::notRegular);
        if (!S_ISREG(st.st_mode)) fail("not a regular file; a database must be one", FailureKind::notRegular);
    } else if (errno != ENOENT) {
        fail(std::strerror(errno), FailureKind::unreadable);
    }
    // NOFOLLOW has SQLite refuse a link as well, should one appear after the check above. NOMUTEX
    // leaves out the connection's lock, so only one thread at a time may use it.
    const int common = SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
    if (mode != Mode::ReadOnly) {
        open(state_->path, common | SQLITE_OPEN_READWRITE | (mode == Mode::ReadWriteCreate ? SQLITE_OPEN_CREATE : 0));
        return;
    }
    readOnly_ = true;
    open(state_->path, common | SQLITE_OPEN_READONLY);
    // A database in WAL mode is read through a shared-memory index beside it, which cannot
    // be made in a folder the user may not write. With no log beside it there is nothing
    // but the file to read, and no writer at work: read it as an immutable file.
    sqlite3_stmt* probe = nullptr;
    // Opening alone does not read the file; this query does, and so brings out a bad header or a
    // log index that cannot be made.
    int rc = sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM sqlite_master", -1, &probe, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(probe) == SQLITE_ROW ? SQLITE_OK : sqlite3_errcode(db_);
    sqlite3_finalize(probe);
    if (rc == SQLITE_OK) return;
    const int primary = rc & 0xFF;
    struct stat wal {};
    // Only ENOENT proves that there is no log. An existing one may hold commits the main file
    // lacks, which an immutable read would miss.
    if ((primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN) &&
        ::lstat((state_->path + "-wal").c_str(), &wal) != 0 && errno == ENOENT) {
        sqlite3_close(db_);
        db_ = nullptr;
        // The option travels in a URI, so the path is encoded: a "?" in a file name would
        // otherwise start the options.
        open(fileUri(state_->path) + "?immutable=1", common | SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        return;
    }
    fail(std::string("cannot be read: ") + sqlite3_errstr(rc) +
             (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN
                  ? " (its write-ahead log needs a folder this user may write)"
                  : ""),
         primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? FailureKind::malformed : FailureKind::unreadable);
}

Database Database::inMemory() {
    Database db;
    // Set before open, which hands the state to the handlers and names its path in errors.
    db.state_ = std::make_shared<ConnectionState>();
    db.state_->path = ":memory:";
    db.open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    return db;
}

void Database::open(const std::string& name, int flags) {
    if (sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // SQLite usually leaves a handle even when opening fails, and the message lives in it:
        // read first, then close.
        Failure failed = fileFailure(kindOf(db_), state_->path, db_ ? sqlite3_errmsg(db_) : "out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError(std::move(failed));
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_handler(db_, onBusy, state_.get());
    sqlite3_progress_handler(db_, kProgressSteps, onProgress, state_.get());
}

// sqlite3_close refuses while a statement is not finalized, and the connection then stays open.
Database::~Database() { sqlite3_close(db_); }

// Statements prepared earlier keep working, as they hold the handle and the state themselves; a
// Transaction refers to the old object and must not span a move.
Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), state_(other.state_), readOnly_(other.readOnly_) {}

const std::string& Database::path() const noexcept { return state_->path; }

// Counts from the next query; a deadline already set stays.
void Database::setQueryLimit(std::chrono::milliseconds limit) { state_->limit = limit; }

void Database::fail(const std::string& what, FailureKind kind) const {
    throw DatabaseError(fileFailure(kind, state_->path, what));
}

// One deadline covers all statements in sql. The first failure ends the run, and without a
// transaction around them those before it stay done.
void Database::exec(std::string_view sql) {
    const std::string text(sql);
    char* error = nullptr;
    state_->startQuery();
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        sqlite3_free(error);
        library::fail(db_, *state_, "running " + quoted(sql));
    }
}

std::int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

std::int64_t Database::changes() const { return sqlite3_changes64(db_); }

int Database::userVersion() {
    Statement s = prepare("PRAGMA user_version");
    return s.step() ? static_cast<int>(s.integer(0)) : 0;
}

void Database::setUserVersion(int version) { exec("PRAGMA user_version = " + std::to_string(version)); }

bool Database::switchToWal() {
    // Two connections switching a new file at once can find each other in the way; SQLite
    // then says "locked" at once instead of waiting, so the waiting is done here.
    const auto until = Clock::now() + kBusyLimit;
    for (;;) {
        Statement mode = prepare("PRAGMA journal_mode = WAL");
        try {
            return mode.step() && mode.text(0) == "wal";
        } catch (const DatabaseError&) {
            if ((sqlite3_errcode(db_) & 0xFF) != SQLITE_BUSY || Clock::now() > until) throw;
        }
        std::this_thread::sleep_for(kBusyRetry);
    }
}

// Taking the write lock at once puts the wait for other writers here, before anything is read that
// they could still change.
Database::Transaction::Transaction(Database& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }

Database::Transaction::~Transaction() {
    if (!open_) return;
    char* error = nullptr;
    // Not through exec, which may throw: an exception leaving a destructor would end the program.
    sqlite3_exec(db_.db_, "ROLLBACK", nullptr, nullptr, &error);
    sqlite3_free(error);
}

void Database::Transaction::commit() {
    db_.exec("COMMIT");
    // Reached only when COMMIT succeeded; after a failed one the destructor still rolls back.
    open_ = false;
}

}  // namespace quillmar::library
