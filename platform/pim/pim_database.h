#pragma once
// The SQLite file behind the personal-information store: where it lives in a device, its
// tables, and the handle and statement owners its reader and writer share. The schema is
// documented in docs/pim-store.md.

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/pim_store.h"

namespace kovra::pim {

// <device>/stores/pim.db
std::filesystem::path PimDatabasePath(const std::filesystem::path& deviceFolder);

// The table of a folder's items; null for an unknown kind.
const char* PimTableName(PimFolderKind kind);

struct ConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Null, with the reason in error, when the statement does not prepare.
Statement Prepare(sqlite3* db, const std::string& sql, std::string* error = nullptr);

// Prepares and runs a statement without parameters to its end; false on an error.
bool Execute(sqlite3* db, const char* sql, std::string* error = nullptr);

// "SELECT <every column of the folder> FROM <table>", without a terminator.
std::string SelectColumnsSql(PimFolderKind kind);

// Creates the three tables when they are missing. The file must be new or already hold them.
bool CreatePimSchema(sqlite3* db, std::string& error);

}  // namespace kovra::pim
