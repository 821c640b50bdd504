/*
 * Keeps a writer's changes all or nothing at two levels: the whole transaction, tracked by
 * running_, and inside it a savepoint for one file. FileSavepoint does not look at that flag, so
 * the transaction must be begun first: a SAVEPOINT outside one would start its own, and its
 * RELEASE would commit.
 */
#include "platform/sqlite/transaction.h"

#include <sqlite3.h>

#include "platform/sqlite/sqlite_handles.h"

namespace kovra::sqlite {

bool Transaction::Begin(std::string& error) {
  if (running_) {
    error = "a transaction is already running";
    return false;
  }
  if (!Execute(db_, "BEGIN IMMEDIATE", &error))
    return false;
  running_ = true;
  return true;
}

bool Transaction::Commit(std::string& error) {
  if (!running_) {
    error = "no transaction is running";
    return false;
  }
  if (!Execute(db_, "COMMIT", &error)) {
    Rollback();
    return false;
  }
  running_ = false;
  return true;
}

void Transaction::Rollback() {
  if (!running_)
    return;
  // SQLite may already have rolled back on its own after an error; that is fine.
  if (sqlite3_get_autocommit(db_) == 0)
    Execute(db_, "ROLLBACK");
  running_ = false;
}

bool FileSavepoint::Run(StatementHandle& statement, std::string_view sql, std::string& error) {
  if (statement == nullptr && (statement = Prepare(db_, sql, &error)) == nullptr)
    return false;
  const int status = sqlite3_step(statement.get());
  // Reset in every case, so that the kept statement can be stepped again for the next file.
  sqlite3_reset(statement.get());
  if (status != SQLITE_DONE) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

bool FileSavepoint::Begin(std::string& error) {
  return Run(begin_, "SAVEPOINT file", error);
}

bool FileSavepoint::End(bool keep, std::string& error) {
  // ROLLBACK TO undoes the writes but leaves the savepoint open, so RELEASE follows in both cases.
  if (!keep && !Run(rollback_, "ROLLBACK TO file", error))
    return false;
  return Run(release_, "RELEASE file", error);
}

}  // namespace kovra::sqlite
