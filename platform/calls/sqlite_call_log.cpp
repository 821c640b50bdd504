/*
 * Walks the call log through a single SQLite query, stepped forward row by row. Open prepares the
 * query and hands it, with its connection, to the walker. A seek steps until the wanted row is
 * current, and Read then takes that row's columns without stepping. Seeks to rising positions
 * therefore carry on from the last row, while a lower position runs the query again from its
 * start.
 */
#include "platform/calls/sqlite_call_log.h"

#include <utility>

#include "platform/calls/call_log_store.h"
#include "platform/sqlite/sqlite_handles.h"
#include "platform/sqlite/store_file.h"

namespace kovra::calls {
namespace {

// The order must match the column list of kSelectCallsInLogOrder, since SQLite numbers result
// columns from 0.
enum Column : int {
  kStartTime,
  kEndTime,
  kDirection,
  kFlags,
  kCallerIdKind,
  kNumber,
  kName,
  kNameType,
  kNote,
};

const char16_t* TextOrNull(sqlite3_stmt* row, int column) {
  return static_cast<const char16_t*>(sqlite3_column_text16(row, column));
}

// Walks the calls with one statement stepped forward; a seek backwards starts it again.
class SqliteOpenCallLog : public OpenCallLog {
 public:
  SqliteOpenCallLog(sqlite::ConnectionHandle db, sqlite::StatementHandle calls)
      : db_(std::move(db)), callsHandle_(std::move(calls)), calls_(callsHandle_.get()) {}

  bool SeekFromBeginning(std::uint32_t position) override {
    if (onRow_ && position < position_)
      Restart();
    // From row 2, a seek to 4 steps twice; on a fresh statement it steps five times, because the
    // first step lands on row 0. A seek to the current row steps not at all.
    while (!onRow_ || position_ < position) {
      if (sqlite3_step(calls_) != SQLITE_ROW) {
        // Past the last call, or the store failed.
        Restart();
        return false;
      }
      position_ = onRow_ ? position_ + 1 : 0;
      onRow_ = true;
    }
    return true;
  }

  bool Read(CallLogEntry& entry) override {
    if (entry.size != sizeof(CallLogEntry) || !onRow_)
      return false;
    entry.startTime = static_cast<FileTime>(sqlite3_column_int64(calls_, kStartTime));
    entry.endTime = static_cast<FileTime>(sqlite3_column_int64(calls_, kEndTime));
    entry.direction = static_cast<std::uint32_t>(sqlite3_column_int64(calls_, kDirection));
    entry.flags = static_cast<std::uint32_t>(sqlite3_column_int64(calls_, kFlags));
    entry.callerIdKind = static_cast<std::uint32_t>(sqlite3_column_int64(calls_, kCallerIdKind));
    const char16_t* number = TextOrNull(calls_, kNumber);
    entry.number = number != nullptr ? number : u"";
    entry.name = TextOrNull(calls_, kName);
    entry.nameType = TextOrNull(calls_, kNameType);
    entry.note = TextOrNull(calls_, kNote);
    return true;
  }

 private:
  // Leaves position_ stale, which is harmless: with onRow_ false, Read refuses and the next
  // successful step sets the position to 0.
  void Restart() {
    sqlite3_reset(calls_);
    onRow_ = false;
  }

  sqlite::ConnectionHandle db_;
  sqlite::StatementHandle callsHandle_;  // finalized before the connection closes
  sqlite3_stmt* calls_;
  bool onRow_ = false;
  std::uint32_t position_ = 0;  // of the row the statement stands on, when onRow_
};

}  // namespace

SqliteCallLog::SqliteCallLog(std::filesystem::path database) : database_(std::move(database)) {}

std::unique_ptr<OpenCallLog> SqliteCallLog::Open() {
  sqlite::ConnectionHandle db = sqlite::OpenStoreForReading(database_);
  if (!db)
    return nullptr;
  sqlite::StatementHandle calls = sqlite::Prepare(db.get(), kSelectCallsInLogOrder);
  if (!calls)
    return nullptr;
  return std::make_unique<SqliteOpenCallLog>(std::move(db), std::move(calls));
}

}  // namespace kovra::calls
