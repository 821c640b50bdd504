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

bool BeginFileSavepoint(sqlite3* db, std::string& error) {
  return Execute(db, "SAVEPOINT file", &error);
}

bool EndFileSavepoint(sqlite3* db, bool keep, std::string& error) {
  if (!keep && !Execute(db, "ROLLBACK TO file", &error))
    return false;
  return Execute(db, "RELEASE file", &error);
}

}  // namespace kovra::sqlite
