#include "platform/pim/pim_database.h"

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

Statement Prepare(sqlite3* db, const std::string& sql, std::string* error) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size() + 1), &statement, nullptr) !=
      SQLITE_OK) {
    if (error != nullptr)
      *error = sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    return nullptr;
  }
  return Statement(statement);
}

bool Execute(sqlite3* db, const char* sql, std::string* error) {
  Statement statement = Prepare(db, sql, error);
  if (!statement)
    return false;
  int rc;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) {
    if (error != nullptr)
      *error = sqlite3_errmsg(db);
    return false;
  }
  return true;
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
  if (!Execute(db, "BEGIN IMMEDIATE", &error))
    return false;
  bool ok = true;
  for (PimFolderKind kind : {kPimFolderContacts, kPimFolderCalendar, kPimFolderTasks}) {
    ok = ok && Execute(db, CreateTableSql(kind).c_str(), &error);
  }
  // The schema's version, for tools that fill a device.
  ok = ok && Execute(db, "PRAGMA user_version = 1", &error);
  if (!ok) {
    Execute(db, "ROLLBACK");
    return false;
  }
  return Execute(db, "COMMIT", &error);
}

}  // namespace kovra::pim
