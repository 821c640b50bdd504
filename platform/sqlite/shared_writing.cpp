#include "platform/sqlite/shared_writing.h"

#include <strings.h>

#include <algorithm>
#include <utility>

#include "platform/sqlite/store_file.h"

namespace kovra::sqlite {
namespace {

SharedWriting* activeRun = nullptr;

// Changing the journal needs every other connection's read to end. SQLite's own wait would
// hold the lock that keeps new readers out for all of it, so that a search starting meanwhile
// would find the store busy: each try here holds it for a moment only.
bool SetJournalMode(sqlite3* db, const char* mode, int waitMilliseconds, std::string& error) {
  sqlite3_busy_timeout(db, 0);
  const std::string sql = std::string("PRAGMA journal_mode = ") + mode;
  bool done = false;
  for (int waited = 0, pause = 1;; waited += pause, pause = std::min(pause * 2, 50)) {
    StatementHandle statement = Prepare(db, sql, &error);
    if (!statement)
      break;
    const int status = sqlite3_step(statement.get());
    if (status == SQLITE_ROW) {
      const auto* now = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
      done = now != nullptr && strcasecmp(now, mode) == 0;
      if (!done)
        error = std::string("the journal stays in mode ") + (now != nullptr ? now : "unknown");
      break;
    }
    error = sqlite3_errmsg(db);
    const int primary = status & 0xff;
    if ((primary != SQLITE_BUSY && primary != SQLITE_LOCKED) || waited >= waitMilliseconds)
      break;
    statement.reset();
    sqlite3_sleep(pause);
  }
  sqlite3_busy_timeout(db, kWriterWaitMilliseconds);
  return done;
}

// A connection that keeps the store's log in place while the run's writers come and go.
ConnectionHandle OpenKeeper(const std::filesystem::path& file) {
  sqlite3* raw = nullptr;
  const int status =
      sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  ConnectionHandle keeper(raw);
  if (status != SQLITE_OK || !Execute(raw, "SELECT count(*) FROM sqlite_schema"))
    return nullptr;
  return keeper;
}

}  // namespace

SharedWriting::SharedWriting() {
  if (activeRun == nullptr) {
    activeRun = this;
    active_ = true;
  }
}

SharedWriting::~SharedWriting() {
  End();
}

bool SharedWriting::Share(sqlite3* db, std::string& error) {
  const char* name = sqlite3_db_filename(db, "main");
  if (name == nullptr || *name == '\0')
    return true;
  const std::filesystem::path file = name;
  if (std::any_of(stores_.begin(), stores_.end(),
                  [&file](const SharedStore& store) { return store.file == file; })) {
    return true;
  }
  if (!SetJournalMode(db, "wal", kWriterWaitMilliseconds, error))
    return false;
  // Without a keeper the store still ends the run in the rollback journal; only a reader who
  // may not write could miss it between two writers.
  stores_.push_back({file, OpenKeeper(file)});
  return true;
}

std::vector<std::filesystem::path> SharedWriting::End() {
  std::vector<std::filesystem::path> leftInWriteAheadMode;
  for (SharedStore& store : stores_) {
    ConnectionHandle keeper = store.keeper ? std::move(store.keeper) : OpenKeeper(store.file);
    // The log is folded into the store first beside the searches, so that the switch itself,
    // which keeps them out, has next to nothing left to copy.
    if (keeper)
      sqlite3_wal_checkpoint_v2(keeper.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    std::string ignored;
    if (!keeper || !SetJournalMode(keeper.get(), "delete", kReturnWaitMilliseconds, ignored))
      leftInWriteAheadMode.push_back(store.file);
  }
  stores_.clear();
  if (active_) {
    activeRun = nullptr;
    active_ = false;
  }
  return leftInWriteAheadMode;
}

bool ShareWithSearches(sqlite3* db, std::string& error) {
  return activeRun == nullptr || activeRun->Share(db, error);
}

}  // namespace kovra::sqlite
