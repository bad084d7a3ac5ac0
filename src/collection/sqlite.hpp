#pragma once
// A thin hold on the SQLite C API: one connection, statements prepared once, values bound.
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace collection {

// The outcome of a step, with SQLite's result code kept for the error text.
struct Failure {
    int code = SQLITE_OK;
    std::string message;
    int system_error = 0;  // errno of the failed system call, when there was one
};

class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, std::string_view sql);
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    bool prepared() const { return statement_ != nullptr; }

    // Binding starts at 1, as in SQLite. Text and blobs are copied by SQLite.
    Statement& bind(int index, int64_t value);
    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, std::span<const uint8_t> blob);
    Statement& bind_null(int index);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    // Clears the bindings and rewinds for the next use.
    void reset();

    int64_t integer(int column) const;
    std::string text(int column) const;
    std::span<const uint8_t> blob(int column) const;
    bool is_null(int column) const;

private:
    sqlite3_stmt* statement_ = nullptr;
};

class Connection {
public:
    Connection() = default;
    explicit Connection(sqlite3* db) : db_(db) {}
    Connection(Connection&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    sqlite3* get() const { return db_; }
    // Runs fixed SQL text with no values; the code of the first failure, or SQLITE_OK.
    int exec(const char* sql);
    Failure failure(int code) const;

private:
    sqlite3* db_ = nullptr;
};

}  // namespace collection
