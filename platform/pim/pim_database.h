#pragma once
// The SQLite file behind the personal-information store: where it lives in a device, its
// tables, and the names its reader and writer use for the shared SQLite handles. The schema is
// documented in docs/pim-store.md.

#include <filesystem>
#include <string>

#include "platform/pim/pim_item_values.h"
#include "platform/pim_store.h"
#include "platform/sqlite/sqlite_handles.h"
#include "platform/sqlite/store_file.h"

namespace kovra::pim {

// The layout of the file (its user_version). Layout 1 had no identity column, layout 2 no
// revision column; a writer brings either up to this one when it opens it. Readers read all.
inline constexpr int kPimLayoutVersion = 3;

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

// Makes the file ready for writing, inside the transaction that opens it
// (sqlite::OpenStoreWithLayout): creates the tables in an empty file, brings a file of layout 1
// or 2 up to this layout, and accepts one of this layout. Anything else (another program's
// database, a newer layout) is refused with the reason.
bool PreparePimLayout(sqlite3* db, const sqlite::StoreLayout& found, std::string& error);

// Reads the folder's columns, as SelectColumnsSql lists them, from the statement's current row
// starting at firstColumn.
void ReadColumns(sqlite3_stmt* row, int firstColumn, PimItemValues& item);

}  // namespace kovra::pim
