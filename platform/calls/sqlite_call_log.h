#pragma once
// The call log of a device, read from its SQLite database. The database is opened for reading
// (platform/sqlite/store_file.h) for each walk and closed with it, so a search never changes
// the store and never holds it open between commands.

#include <filesystem>

#include "platform/call_log.h"

namespace kovra::calls {

class SqliteCallLog : public CallLogService {
 public:
  explicit SqliteCallLog(std::filesystem::path database);
  // Null when the database is missing, is no database, is busy, or holds no call table.
  std::unique_ptr<OpenCallLog> Open() override;

 private:
  std::filesystem::path database_;
};

}  // namespace kovra::calls
