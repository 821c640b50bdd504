/*
 * Wraps the SQLite calls for preparing, running, reading and binding, so that statements are
 * finalized on every path. Prepare serves statements a caller steps itself, and QueryInteger
 * builds on it; Execute runs whole scripts and discards their rows. The error pointer may be null,
 * and it is written only on failure.
 */
#include "platform/sqlite/sqlite_handles.h"

namespace kovra::sqlite {

// Compiles only the first statement in sql. Text without a statement, such as a lone comment, also
// gives a null handle, but leaves error untouched.
StatementHandle Prepare(sqlite3* db, std::string_view sql, std::string* error) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &statement, nullptr) != SQLITE_OK) {
    if (error != nullptr)
      *error = sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    return nullptr;
  }
  return StatementHandle(statement);
}

// Each statement is compiled after the one before it has run, so a script can use a table it has
// just created. A failure stops the script without undoing the statements already run.
bool Execute(sqlite3* db, std::string_view sql, std::string* error) {
  while (!sql.empty()) {
    sqlite3_stmt* raw = nullptr;
    const char* rest = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, &rest) !=
        SQLITE_OK) {
      if (error != nullptr)
        *error = sqlite3_errmsg(db);
      sqlite3_finalize(raw);
      return false;
    }
    sql.remove_prefix(static_cast<std::size_t>(rest - sql.data()));
    if (raw == nullptr)  // only blanks or a comment were left
      continue;
    StatementHandle statement(raw);
    int status;
    while ((status = sqlite3_step(raw)) == SQLITE_ROW) {
    }
    if (status != SQLITE_DONE) {
      if (error != nullptr)
        *error = sqlite3_errmsg(db);
      return false;
    }
  }
  return true;
}

std::optional<std::int64_t> QueryInteger(sqlite3* db, std::string_view sql, std::string* error) {
  StatementHandle statement = Prepare(db, sql, error);
  if (!statement)
    return std::nullopt;
  const int status = sqlite3_step(statement.get());
  if (status != SQLITE_ROW) {
    // SQLITE_DONE is no error to SQLite, so an empty result gets its own text.
    if (error != nullptr)
      *error = status == SQLITE_DONE ? "no row" : sqlite3_errmsg(db);
    return std::nullopt;
  }
  return sqlite3_column_int64(statement.get(), 0);
}

std::u16string ColumnText(sqlite3_stmt* statement, int column, bool& present) {
  // The type is read before the text, because converting a value can change what SQLite reports as
  // its type.
  present = sqlite3_column_type(statement, column) != SQLITE_NULL;
  if (!present)
    return {};
  const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(statement, column));
  // Asked after the text call, so it counts the bytes of the converted UTF-16: 10 bytes are 5
  // units.
  const int bytes = sqlite3_column_bytes16(statement, column);
  if (text == nullptr)
    return {};
  return std::u16string(text, static_cast<std::size_t>(bytes) / sizeof(char16_t));
}

// SQLITE_TRANSIENT makes SQLite copy the text, so the view may end right after the call. A view
// with a null data pointer binds NULL, not an empty text.
int BindText(sqlite3_stmt* statement, int index, std::u16string_view text) {
  return sqlite3_bind_text16(statement, index, text.data(),
                             static_cast<int>(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
}

int BindOptionalText(sqlite3_stmt* statement, int index,
                     const std::optional<std::u16string>& text) {
  // An empty string is bound as empty text and only a missing one as NULL, the difference
  // ColumnText reports through present.
  return text ? BindText(statement, index, *text) : sqlite3_bind_null(statement, index);
}

}  // namespace kovra::sqlite
