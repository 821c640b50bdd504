#include "platform/calls/call_log_writer.h"

#include <sqlite3.h>

#include <cstdint>
#include <limits>
#include <system_error>

#include "platform/calls/call_log_store.h"

namespace kovra {
namespace {

constexpr int kBusyWaitMilliseconds = 5000;

// The newest layout, created in a new database. The table is kept in log order (its key),
// so a walk of the log is a plain scan of the table. Texts are kept in UTF-16, the system's
// own text, so reading them converts nothing.
constexpr const char* kCreateSchema[] = {
    "PRAGMA encoding = 'UTF-16le'",
    "CREATE TABLE IF NOT EXISTS calls ("
    " start_time INTEGER NOT NULL,"
    " seq INTEGER NOT NULL,"
    " end_time INTEGER NOT NULL,"
    " direction INTEGER NOT NULL CHECK (direction IN (0, 1, 2)),"
    " flags INTEGER NOT NULL DEFAULT 0,"
    " caller_id_kind INTEGER NOT NULL DEFAULT 0,"
    " number TEXT NOT NULL,"
    " name TEXT,"
    " name_type TEXT,"
    " note TEXT,"
    " PRIMARY KEY (start_time DESC, seq DESC)"
    ") WITHOUT ROWID",
    "PRAGMA user_version = 1",
};

constexpr const char* kFindCall =
    "SELECT 1 FROM calls WHERE start_time = ?1 AND end_time = ?2 AND direction = ?3 "
    "AND number = ?4 LIMIT 1";
constexpr const char* kInsertCall =
    "INSERT INTO calls (start_time, seq, end_time, direction, number, name, name_type, note) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";

std::string Reason(sqlite3* db, const std::string& what) {
  return what + ": " + sqlite3_errmsg(db);
}

// Runs one statement without parameters or rows.
bool Execute(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
    return false;
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
  }
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE;
}

bool ReadInteger(sqlite3* db, const char* sql, std::int64_t& value) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
    return false;
  bool ok = sqlite3_step(statement) == SQLITE_ROW;
  if (ok)
    value = sqlite3_column_int64(statement, 0);
  sqlite3_finalize(statement);
  return ok;
}

void BindText(sqlite3_stmt* statement, int index, const std::u16string& text) {
  sqlite3_bind_text16(statement, index, text.data(),
                      static_cast<int>(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
}

void BindOptionalText(sqlite3_stmt* statement, int index,
                      const std::optional<std::u16string>& text) {
  if (text) {
    BindText(statement, index, *text);
  } else {
    sqlite3_bind_null(statement, index);
  }
}

// Every stored time fits the signed 64-bit column and the calendar of the system.
constexpr FileTime kLastFileTime = 0x7FFF'FFFF'FFFF'FFFF;

}  // namespace

std::unique_ptr<CallLogWriter> CallLogWriter::Open(const std::filesystem::path& database,
                                                   std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(database.parent_path(), ec);
  if (ec) {
    error = database.parent_path().string() + ": " + ec.message();
    return nullptr;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    error = Reason(db, database.string());
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyWaitMilliseconds);
  auto fail = [&](const std::string& what) -> std::unique_ptr<CallLogWriter> {
    error = Reason(db, database.string() + ": " + what);
    Execute(db, "ROLLBACK");
    sqlite3_close(db);
    return nullptr;
  };

  if (!Execute(db, "BEGIN IMMEDIATE"))
    return fail("cannot begin writing");
  std::int64_t version = 0;
  if (!ReadInteger(db, "PRAGMA user_version", version))
    return fail("cannot read the layout");
  if (version > kCallLogSchemaVersion) {
    Execute(db, "ROLLBACK");
    sqlite3_close(db);
    error = database.string() + ": the call log has layout " + std::to_string(version) +
            ", newer than this program's " + std::to_string(kCallLogSchemaVersion);
    return nullptr;
  }
  if (version == 0) {
    for (const char* sql : kCreateSchema) {
      if (!Execute(db, sql))
        return fail("cannot create the call log");
    }
  }
  std::int64_t lastSeq = 0;
  if (!ReadInteger(db, "SELECT coalesce(max(seq), 0) FROM calls", lastSeq)) {
    return fail("cannot read the calls");
  }
  sqlite3_stmt* find = nullptr;
  sqlite3_stmt* insert = nullptr;
  if (sqlite3_prepare_v2(db, kFindCall, -1, &find, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, kInsertCall, -1, &insert, nullptr) != SQLITE_OK) {
    sqlite3_finalize(find);
    return fail("cannot prepare writing");
  }
  return std::unique_ptr<CallLogWriter>(new CallLogWriter(db, find, insert, lastSeq));
}

CallLogWriter::CallLogWriter(sqlite3* db, sqlite3_stmt* find, sqlite3_stmt* insert,
                             std::int64_t lastSeq)
    : db_(db), find_(find), insert_(insert), lastSeq_(lastSeq) {}

CallLogWriter::~CallLogWriter() {
  sqlite3_finalize(find_);
  sqlite3_finalize(insert_);
  if (open_)
    Execute(db_, "ROLLBACK");
  sqlite3_close(db_);
}

CallAddResult CallLogWriter::Add(const CallRecord& call, std::string& error) {
  if (!open_) {
    error = "the call log writer has already committed";
    return CallAddResult::kFailed;
  }
  if (call.direction > kCallOutgoing) {
    error = "a call direction must be missed (0), incoming (1) or outgoing (2), not " +
            std::to_string(call.direction);
    return CallAddResult::kFailed;
  }
  if (call.startTime > kLastFileTime || call.endTime > kLastFileTime) {
    error = "a call time lies past the year 30827";
    return CallAddResult::kFailed;
  }
  const auto start = static_cast<sqlite3_int64>(call.startTime);
  const auto end = static_cast<sqlite3_int64>(call.endTime);

  sqlite3_bind_int64(find_, 1, start);
  sqlite3_bind_int64(find_, 2, end);
  sqlite3_bind_int64(find_, 3, call.direction);
  BindText(find_, 4, call.number);
  int found = sqlite3_step(find_);
  sqlite3_reset(find_);
  sqlite3_clear_bindings(find_);
  if (found == SQLITE_ROW)
    return CallAddResult::kAlreadyInLog;
  if (found != SQLITE_DONE) {
    error = Reason(db_, "cannot read the call log");
    return CallAddResult::kFailed;
  }

  sqlite3_bind_int64(insert_, 1, start);
  sqlite3_bind_int64(insert_, 2, lastSeq_ + 1);
  sqlite3_bind_int64(insert_, 3, end);
  sqlite3_bind_int64(insert_, 4, call.direction);
  BindText(insert_, 5, call.number);
  BindOptionalText(insert_, 6, call.name);
  BindOptionalText(insert_, 7, call.nameType);
  BindOptionalText(insert_, 8, call.note);
  int inserted = sqlite3_step(insert_);
  sqlite3_reset(insert_);
  sqlite3_clear_bindings(insert_);
  if (inserted != SQLITE_DONE) {
    error = Reason(db_, "cannot add a call");
    return CallAddResult::kFailed;
  }
  ++lastSeq_;
  return CallAddResult::kAdded;
}

bool CallLogWriter::Commit(std::string& error) {
  if (!open_) {
    error = "the call log writer has already committed";
    return false;
  }
  if (!Execute(db_, "COMMIT")) {
    error = Reason(db_, "cannot save the calls");
    return false;
  }
  open_ = false;
  return true;
}

}  // namespace kovra
