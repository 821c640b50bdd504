#include "platform/sqlite/read_snapshot.h"

#include <sqlite3.h>

#include "platform/sqlite/sqlite_handles.h"

namespace kovra::sqlite {

bool ReadSnapshot::Begin(std::string& error) {
  if (sqlite3_get_autocommit(db_) == 0)
    return true;
  if (!Execute(db_, "BEGIN", &error))
    return false;
  owned_ = true;
  if (!QueryInteger(db_, "SELECT count(*) FROM sqlite_schema", &error)) {
    End();
    return false;
  }
  return true;
}

void ReadSnapshot::End() {
  if (!owned_)
    return;
  owned_ = false;
  // A read transaction has nothing to keep: whichever way it ends, the store is as it was.
  if (sqlite3_get_autocommit(db_) == 0 && !Execute(db_, "COMMIT"))
    Execute(db_, "ROLLBACK");
}

}  // namespace kovra::sqlite
