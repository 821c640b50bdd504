#include "platform/calls/call_log_writer.h"

#include <cstdint>
#include <utility>

#include "platform/calls/call_log_store.h"

namespace kovra::calls {

namespace {

// The newest layout, created in a new database. The table is kept in log order (its key),
// so a walk of the log is a plain scan of the table. Texts are kept in UTF-16, the system's
// own text, so reading them converts nothing.
constexpr const char* kCreateSchema =
    "CREATE TABLE calls ("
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
    ") WITHOUT ROWID;"
    "PRAGMA user_version = 1";

constexpr const char* kCountCallTables =
    "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'calls'";

constexpr const char* kFindCall =
    "SELECT 1 FROM calls WHERE start_time = ?1 AND end_time = ?2 AND direction = ?3 "
    "AND number = ?4 LIMIT 1";
constexpr const char* kInsertCall =
    "INSERT INTO calls (start_time, seq, end_time, direction, number, name, name_type, note) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";

std::string Reason(sqlite3* db, const std::string& what) {
  return what + ": " + sqlite3_errmsg(db);
}

// Every stored time fits the signed 64-bit column and the calendar of the system.
constexpr FileTime kLastFileTime = 0x7FFF'FFFF'FFFF'FFFF;

// Creates the layout in an empty file and accepts only this layout.
bool PrepareCallLogLayout(sqlite3* db, const sqlite::StoreLayout& found, std::string& error) {
  if (found.empty()) {
    if (sqlite::Execute(db, kCreateSchema, &error))
      return true;
    error = "cannot create the call log: " + error;
    return false;
  }
  if (found.version > kCallLogSchemaVersion) {
    error = "the call log has layout " + std::to_string(found.version) +
            ", newer than this program's " + std::to_string(kCallLogSchemaVersion);
    return false;
  }
  if (found.version != kCallLogSchemaVersion ||
      sqlite::QueryInteger(db, kCountCallTables).value_or(0) != 1) {
    // Another program's database: adding our table to it would change it for nothing.
    error = "not a call log of layout " + std::to_string(kCallLogSchemaVersion);
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<CallLogWriter> CallLogWriter::Open(const std::filesystem::path& database,
                                                   std::string& error) {
  sqlite::ConnectionHandle db =
      sqlite::OpenStoreWithLayout(database, sqlite::StoreTexts::kUtf16,
                                  sqlite::NamingTheFile(database, PrepareCallLogLayout), error);
  if (!db)
    return nullptr;
  auto writer = std::unique_ptr<CallLogWriter>(new CallLogWriter(std::move(db)));
  writer->find_ = sqlite::Prepare(writer->db(), kFindCall);
  writer->insert_ = sqlite::Prepare(writer->db(), kInsertCall);
  if (!writer->find_ || !writer->insert_) {
    error = database.string() + ": " + Reason(writer->db(), "cannot prepare writing");
    return nullptr;
  }
  return writer;
}

CallLogWriter::CallLogWriter(sqlite::ConnectionHandle db) : StoreWriter(std::move(db)) {}

CallLogWriter::~CallLogWriter() = default;

bool CallLogWriter::TransactionBegan(std::string& error) {
  std::string reason;
  const std::optional<std::int64_t> lastSeq =
      sqlite::QueryInteger(db(), "SELECT coalesce(max(seq), 0) FROM calls", &reason);
  if (!lastSeq) {
    error = "cannot read the calls: " + reason;
    return false;
  }
  lastSeq_ = *lastSeq;
  return true;
}

sqlite::WriteOutcome CallLogWriter::Add(const CallRecord& call, std::string& error) {
  using sqlite::WriteOutcome;
  // The sequence that orders calls of the same start is only known inside a transaction.
  if (!InTransaction()) {
    error = "no transaction is running";
    return WriteOutcome::kFailed;
  }
  if (call.direction > kCallOutgoing) {
    error = "a call direction must be missed (0), incoming (1) or outgoing (2), not " +
            std::to_string(call.direction);
    return WriteOutcome::kFailed;
  }
  if (call.startTime > kLastFileTime || call.endTime > kLastFileTime) {
    error = "a call time lies past the year 30827";
    return WriteOutcome::kFailed;
  }
  const auto start = static_cast<sqlite3_int64>(call.startTime);
  const auto end = static_cast<sqlite3_int64>(call.endTime);

  {
    sqlite3_stmt* find = find_.get();
    sqlite::StatementUse use(find);
    sqlite3_bind_int64(find, 1, start);
    sqlite3_bind_int64(find, 2, end);
    sqlite3_bind_int64(find, 3, call.direction);
    sqlite::BindText(find, 4, call.number);
    const int found = sqlite3_step(find);
    if (found == SQLITE_ROW)
      return WriteOutcome::kUnchanged;
    if (found != SQLITE_DONE) {
      error = Reason(db(), "cannot read the call log");
      return WriteOutcome::kFailed;
    }
  }

  sqlite3_stmt* insert = insert_.get();
  sqlite::StatementUse use(insert);
  sqlite3_bind_int64(insert, 1, start);
  sqlite3_bind_int64(insert, 2, lastSeq_ + 1);
  sqlite3_bind_int64(insert, 3, end);
  sqlite3_bind_int64(insert, 4, call.direction);
  sqlite::BindText(insert, 5, call.number);
  sqlite::BindOptionalText(insert, 6, call.name);
  sqlite::BindOptionalText(insert, 7, call.nameType);
  sqlite::BindOptionalText(insert, 8, call.note);
  if (sqlite3_step(insert) != SQLITE_DONE) {
    error = Reason(db(), "cannot add a call");
    return WriteOutcome::kFailed;
  }
  ++lastSeq_;
  return WriteOutcome::kAdded;
}

}  // namespace kovra::calls
