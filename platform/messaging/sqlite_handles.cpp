/*
 * Wraps SQLite opening, statement compilation and UTF-16 text transfer, so that a caller gets
 * either an owning handle or null, and text lengths are turned from bytes to char16_t units and
 * back.
 */
#include "platform/messaging/sqlite_handles.h"

namespace kovra::messaging {

StatementHandle Prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return nullptr;
  }
  return StatementHandle(statement);
}

ConnectionHandle OpenDatabase(const std::filesystem::path& file, int flags, int busyMilliseconds,
                              std::string& error) {
  sqlite3* raw = nullptr;
  const int status = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
  // Owned before the status is looked at, because a failed open can still leave a connection that
  // must be closed. The error text is copied out before that happens.
  ConnectionHandle db(raw);
  if (status != SQLITE_OK) {
    error = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(status);
    return nullptr;
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, busyMilliseconds);
  return db;
}

std::u16string ColumnText(sqlite3_stmt* statement, int column, bool& present) {
  present = sqlite3_column_type(statement, column) != SQLITE_NULL;
  if (!present)
    return {};
  const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(statement, column));
  // Asked after the text call, which may convert the value to UTF-16 and so change its length: 10
  // bytes give 5 units.
  const int bytes = sqlite3_column_bytes16(statement, column);
  if (text == nullptr)
    return {};
  return std::u16string(text, static_cast<std::size_t>(bytes) / sizeof(char16_t));
}

int BindText(sqlite3_stmt* statement, int index, std::u16string_view text) {
  return sqlite3_bind_text16(statement, index, text.data(),
                             static_cast<int>(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
}

}  // namespace kovra::messaging
