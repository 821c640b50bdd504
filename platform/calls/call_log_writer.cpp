#include "platform/calls/call_log_writer.h"

#include <cstdint>
#include <utility>

#include "platform/calls/call_log_store.h"
#include "platform/sqlite/shared_writing.h"
#include "platform/sqlite/sqlite_handles.h"
#include "platform/sqlite/store_file.h"
#include "platform/sqlite/transaction.h"

namespace kovra {

struct CallLogWriter::State {
  explicit State(sqlite::ConnectionHandle connection)
      : db(std::move(connection)), transaction(db.get()) {}

  sqlite::ConnectionHandle db;
  sqlite::Transaction transaction;  // ends before the connection closes
  sqlite::StatementHandle find;
  sqlite::StatementHandle insert;
  std::int64_t lastSeq = 0;
};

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

}  // namespace

std::unique_ptr<CallLogWriter> CallLogWriter::Open(const std::filesystem::path& database,
                                                   std::string& error) {
  sqlite::ConnectionHandle db = sqlite::OpenStoreForWriting(database, error);
  if (!db)
    return nullptr;
  // The encoding can only be chosen before the first table exists; on a filled file this
  // does nothing.
  if (!sqlite::Execute(db.get(), "PRAGMA encoding = 'UTF-16le'", &error)) {
    error = database.string() + ": " + error;
    return nullptr;
  }
  auto state = std::make_unique<State>(std::move(db));
  sqlite3* raw = state->db.get();
  auto fail = [&](const std::string& what) -> std::unique_ptr<CallLogWriter> {
    error = database.string() + ": " + what;
    return nullptr;
  };

  std::string reason;
  if (!state->transaction.Begin(reason))
    return fail("cannot begin writing: " + reason);
  sqlite::StoreLayout layout;
  if (!sqlite::ReadStoreLayout(raw, layout, reason))
    return fail("not a database: " + reason);
  if (layout.empty()) {
    if (!sqlite::Execute(raw, kCreateSchema, &reason))
      return fail("cannot create the call log: " + reason);
  } else if (layout.version > kCallLogSchemaVersion) {
    return fail("the call log has layout " + std::to_string(layout.version) +
                ", newer than this program's " + std::to_string(kCallLogSchemaVersion));
  } else if (layout.version != kCallLogSchemaVersion ||
             sqlite::QueryInteger(raw, kCountCallTables).value_or(0) != 1) {
    // Another program's database: adding our table to it would change it for nothing.
    return fail("not a call log of layout " + std::to_string(kCallLogSchemaVersion));
  }
  // The layout stands on its own, so that the calls are written with searches beside them.
  if (!state->transaction.Commit(reason) || !sqlite::ShareWithSearches(raw, reason) ||
      !state->transaction.Begin(reason)) {
    return fail("cannot begin writing: " + reason);
  }
  const std::optional<std::int64_t> lastSeq =
      sqlite::QueryInteger(raw, "SELECT coalesce(max(seq), 0) FROM calls");
  if (!lastSeq)
    return fail(Reason(raw, "cannot read the calls"));
  state->lastSeq = *lastSeq;
  state->find = sqlite::Prepare(raw, kFindCall);
  state->insert = sqlite::Prepare(raw, kInsertCall);
  if (!state->find || !state->insert)
    return fail(Reason(raw, "cannot prepare writing"));
  return std::unique_ptr<CallLogWriter>(new CallLogWriter(std::move(state)));
}

CallLogWriter::CallLogWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}

CallLogWriter::~CallLogWriter() = default;

CallAddResult CallLogWriter::Add(const CallRecord& call, std::string& error) {
  if (!state_->transaction.running()) {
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

  {
    sqlite3_stmt* find = state_->find.get();
    sqlite::StatementUse use(find);
    sqlite3_bind_int64(find, 1, start);
    sqlite3_bind_int64(find, 2, end);
    sqlite3_bind_int64(find, 3, call.direction);
    sqlite::BindText(find, 4, call.number);
    const int found = sqlite3_step(find);
    if (found == SQLITE_ROW)
      return CallAddResult::kAlreadyInLog;
    if (found != SQLITE_DONE) {
      error = Reason(state_->db.get(), "cannot read the call log");
      return CallAddResult::kFailed;
    }
  }

  sqlite3_stmt* insert = state_->insert.get();
  sqlite::StatementUse use(insert);
  sqlite3_bind_int64(insert, 1, start);
  sqlite3_bind_int64(insert, 2, state_->lastSeq + 1);
  sqlite3_bind_int64(insert, 3, end);
  sqlite3_bind_int64(insert, 4, call.direction);
  sqlite::BindText(insert, 5, call.number);
  sqlite::BindOptionalText(insert, 6, call.name);
  sqlite::BindOptionalText(insert, 7, call.nameType);
  sqlite::BindOptionalText(insert, 8, call.note);
  if (sqlite3_step(insert) != SQLITE_DONE) {
    error = Reason(state_->db.get(), "cannot add a call");
    return CallAddResult::kFailed;
  }
  ++state_->lastSeq;
  return CallAddResult::kAdded;
}

bool CallLogWriter::Commit(std::string& error) {
  if (!state_->transaction.running()) {
    error = "the call log writer has already committed";
    return false;
  }
  std::string reason;
  if (!state_->transaction.Commit(reason)) {
    error = "cannot save the calls: " + reason;
    return false;
  }
  return true;
}

}  // namespace kovra
