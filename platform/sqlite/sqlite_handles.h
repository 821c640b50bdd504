#pragma once
// Owning handles for SQLite connections and statements, and the statement helpers every store
// uses: preparing, running, binding and reading UTF-16 texts.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kovra::sqlite {

struct ConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using ConnectionHandle = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Null, with the reason in error when given, when the statement does not compile (no such
// table, not a database, ...).
StatementHandle Prepare(sqlite3* db, std::string_view sql, std::string* error = nullptr);

// Prepares and runs statements without parameters to their end (several may be separated by
// semicolons); false, with the reason in error when given, on the first that fails.
bool Execute(sqlite3* db, std::string_view sql, std::string* error = nullptr);

// The first column of the first row of a statement without parameters; nothing, with the
// reason in error when given, when it fails or gives no row.
std::optional<std::int64_t> QueryInteger(sqlite3* db, std::string_view sql,
                                         std::string* error = nullptr);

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

// Binds a copy of the text.
int BindText(sqlite3_stmt* statement, int index, std::u16string_view text);
// Binds the text, or NULL for none.
int BindOptionalText(sqlite3_stmt* statement, int index, const std::optional<std::u16string>& text);

}  // namespace kovra::sqlite
