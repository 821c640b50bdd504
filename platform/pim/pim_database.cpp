#include "platform/pim/pim_database.h"

#include "platform/sqlite/transaction.h"

namespace kovra::pim {
namespace {

std::string CreateTableSql(PimFolderKind kind) {
  std::string sql = "CREATE TABLE IF NOT EXISTS ";
  sql += PimTableName(kind);
  sql += " (id INTEGER PRIMARY KEY";
  for (const PimPropertyInfo& info : PimFolderProperties(kind)) {
    sql += ", ";
    sql += info.column;
    sql += info.isDate ? " REAL NOT NULL DEFAULT 949998.0" : " TEXT NOT NULL DEFAULT ''";
  }
  sql += ")";
  return sql;
}

}  // namespace

std::filesystem::path PimDatabasePath(const std::filesystem::path& deviceFolder) {
  return deviceFolder / "stores" / "pim.db";
}

const char* PimTableName(PimFolderKind kind) {
  switch (kind) {
    case kPimFolderContacts:
      return "contacts";
    case kPimFolderCalendar:
      return "appointments";
    case kPimFolderTasks:
      return "tasks";
  }
  return nullptr;
}

std::string SelectColumnsSql(PimFolderKind kind) {
  std::string sql = "SELECT ";
  bool first = true;
  for (const PimPropertyInfo& info : PimFolderProperties(kind)) {
    if (!first)
      sql += ", ";
    sql += info.column;
    first = false;
  }
  sql += " FROM ";
  sql += PimTableName(kind);
  return sql;
}

bool CreatePimSchema(sqlite3* db, std::string& error) {
  // Items are read far more often than written: the texts are kept in UTF-16, the form the
  // searches compare, so reading one costs no conversion. The encoding can only be chosen
  // before the first table exists; on a filled file this statement does nothing.
  if (!Execute(db, "PRAGMA encoding = 'UTF-16le'", &error))
    return false;
  sqlite::Transaction transaction(db);
  if (!transaction.Begin(error))
    return false;
  for (PimFolderKind kind : {kPimFolderContacts, kPimFolderCalendar, kPimFolderTasks}) {
    if (!Execute(db, CreateTableSql(kind), &error))
      return false;
  }
  // The schema's version, for tools that fill a device.
  return Execute(db, "PRAGMA user_version = 1", &error) && transaction.Commit(error);
}

}  // namespace kovra::pim
