#pragma once
// The SQLite file behind the personal-information store: where it lives in a device, its
// tables, and the names its reader and writer use for the shared SQLite handles. The schema is
// documented in docs/pim-store.md.

#include <filesystem>
#include <string>

#include "platform/pim_store.h"
#include "platform/sqlite/sqlite_handles.h"

namespace kovra::pim {

// <device>/stores/pim.db
std::filesystem::path PimDatabasePath(const std::filesystem::path& deviceFolder);

// The table of a folder's items; null for an unknown kind.
const char* PimTableName(PimFolderKind kind);

using Connection = sqlite::ConnectionHandle;
using Statement = sqlite::StatementHandle;
using sqlite::Execute;
using sqlite::Prepare;

// "SELECT <every column of the folder> FROM <table>", without a terminator.
std::string SelectColumnsSql(PimFolderKind kind);

// Creates the three tables when they are missing. The file must be new or already hold them.
bool CreatePimSchema(sqlite3* db, std::string& error);

}  // namespace kovra::pim
