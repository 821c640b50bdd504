#pragma once
// Where a device keeps its call log, and the layout of that database (docs/calllog-store.md).

#include <filesystem>

namespace kovra::calls {

// <device>/stores/calllog.db
std::filesystem::path CallLogDatabasePath(const std::filesystem::path& deviceFolder);

// The layout version kept in the database's user_version.
inline constexpr int kCallLogSchemaVersion = 1;

// The calls in log order, the order of the table itself: the most recent call first.
inline constexpr const char* kSelectCallsInLogOrder =
    "SELECT start_time, end_time, direction, flags, caller_id_kind, number, name, name_type, "
    "note FROM calls ORDER BY start_time DESC, seq DESC";

}  // namespace kovra::calls
