#pragma once
// Owning handles for SQLite connections and statements, and the binding helpers this store
// uses. Every statement of the store is prepared once with bound parameters.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace kovra::messaging {

struct ConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using ConnectionHandle = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Null when the statement does not compile (no such table, not a database, ...).
StatementHandle Prepare(sqlite3* db, std::string_view sql);

// Opens a database file with the given SQLITE_OPEN_* flags; null, with the reason in error,
// when it cannot be opened. While another connection holds the file, a statement waits up to
// busyMilliseconds before it fails.
ConnectionHandle OpenDatabase(const std::filesystem::path& file, int flags, int busyMilliseconds,
                              std::string& error);

// Resets a statement and its bindings when it goes out of scope, so a shared statement is
// ready for the next use whatever path left it.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* statement_;
};

// A column's UTF-16 text; for NULL, present is false.
std::u16string ColumnText(sqlite3_stmt* statement, int column, bool& present);

int BindText(sqlite3_stmt* statement, int index, std::u16string_view text);

}  // namespace kovra::messaging
