// A small C++ face for the SQLite C API: a connection, prepared statements and a scoped
// transaction. Failures throw DatabaseError carrying a Failure whose path is the database
// file and whose detail is SQLite's own message, so the library turns them into its results
// in one place instead of after every call.
//
// The file must be a regular file or not exist yet; a link standing at its name is refused,
// not followed. Every statement is bounded in time: one that runs longer than the
// connection's query limit is interrupted and fails, so a crafted file cannot keep a
// search busy for ever.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/common/failure.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quillmar::library {

class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(Failure failure)
        : std::runtime_error(failureText(failure)), failure_(std::move(failure)) {}
    const Failure& failure() const noexcept { return failure_; }

private:
    Failure failure_;
};

// Far beyond any search or batch of a real collection.
inline constexpr std::chrono::milliseconds kDefaultQueryLimit{10'000};

// What a connection's statements share with it: the file's name for messages and the
// running statement's deadline, which SQLite's progress handler checks.
struct ConnectionState;

class Statement {
public:
    Statement(sqlite3* db, std::shared_ptr<ConnectionState> state, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1, as in SQL.
    Statement& bind(int index, std::int64_t value);
    Statement& bindText(int index, std::string_view text);
    // Bytes of any value, kept exactly (file names and C64 names are not text).
    Statement& bindBlob(int index, std::string_view bytes);
    Statement& bindNull(int index);

    // True while a row is ready; false when the statement has run to its end.
    bool step();
    // Runs a statement that returns no rows and makes it ready for new parameters.
    void run();
    void reset();

    // Columns count from 0.
    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    std::string text(int column) const;
    std::string blob(int column) const;
    // The bytes of a column appended to out, without a copy of their own.
    void appendBlob(int column, std::string& out) const;
    // The bytes of a column where the database holds them: good until the next step or reset.
    std::string_view blobView(int column) const;

private:
    sqlite3* db_;
    std::shared_ptr<ConnectionState> state_;
    sqlite3_stmt* statement_ = nullptr;
};

class Database {
public:
    // ReadOnly never writes, not even the shared-memory index beside the file: a database
    // in a folder the user cannot write is read as an immutable file when no write-ahead
    // log stands beside it.
    enum class Mode { ReadWriteCreate, ReadWrite, ReadOnly };

    Database(const std::filesystem::path& path, Mode mode);
    // A private database in memory.
    static Database inMemory();
    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&&) = delete;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& path() const noexcept;
    bool readOnly() const noexcept { return readOnly_; }
    void setQueryLimit(std::chrono::milliseconds limit);

    void exec(std::string_view sql);
    Statement prepare(std::string_view sql) { return Statement(db_, state_, sql); }
    std::int64_t lastInsertId() const;
    // Rows the last INSERT, UPDATE or DELETE changed.
    std::int64_t changes() const;

    int userVersion();
    void setUserVersion(int version);
    // Puts the file in WAL mode; false when it cannot run in it.
    bool switchToWal();

    // Throws DatabaseError naming the file, with `what` as the detail.
    [[noreturn]] void fail(const std::string& what, FailureKind kind = FailureKind::malformed) const;

    // BEGIN IMMEDIATE on construction; ROLLBACK on destruction unless committed, so an
    // exception between leaves nothing half-written.
    class Transaction {
    public:
        explicit Transaction(Database& db);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit();

    private:
        Database& db_;
        bool open_ = true;
    };

private:
    Database() = default;
    void open(const std::string& name, int flags);

    sqlite3* db_ = nullptr;
    std::shared_ptr<ConnectionState> state_;
    bool readOnly_ = false;
};

}  // namespace quillmar::library
