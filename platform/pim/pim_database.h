#pragma once
// The SQLite file behind the personal-information store: where it lives in a device, its
// tables, and the handle and statement owners its reader and writer share. The schema is
// documented in docs/pim-store.md.

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/pim/pim_item_values.h"
#include "platform/pim_store.h"

namespace kovra::pim {

// The layout of the file (its user_version). Layout 1 had no identity column; a writer brings
// it up to this one when it opens it. Readers read both.
inline constexpr int kPimLayoutVersion = 2;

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

// Makes the file ready for writing, in one transaction: creates the tables in an empty file,
// brings a file of layout 1 up to this layout, and accepts one of this layout. Anything else
// (another program's database, a newer layout, not a database) is refused with the reason and
// left exactly as it was.
bool PreparePimSchema(sqlite3* db, std::string& error);

// Reads the folder's columns, as SelectColumnsSql lists them, from the statement's current row
// starting at firstColumn.
void ReadColumns(sqlite3_stmt* row, int firstColumn, PimItemValues& item);

}  // namespace kovra::pim
