// A small C++ face for the SQLite C API: a connection, prepared statements and a scoped
// transaction. Failures throw DatabaseError carrying SQLite's own message, so a caller
// handles them in one place instead of after every call.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace quillmar::library {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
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

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

class Database {
public:
    enum class Mode { ReadWriteCreate, ReadWrite };

    // Opens path. A symbolic link standing at path is refused, not followed.
    Database(const std::filesystem::path& path, Mode mode);
    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&&) = delete;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void exec(std::string_view sql);
    Statement prepare(std::string_view sql) { return Statement(db_, sql); }
    std::int64_t lastInsertId() const;

    int userVersion();
    void setUserVersion(int version);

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
    sqlite3* db_ = nullptr;
};

}  // namespace quillmar::library
