/*
 * Builds the database path from the device folder without touching the disk.
 */
#include "platform/calls/call_log_store.h"

namespace kovra::calls {

std::filesystem::path CallLogDatabasePath(const std::filesystem::path& deviceFolder) {
  return deviceFolder / "stores" / "calllog.db";
}

}  // namespace kovra::calls
