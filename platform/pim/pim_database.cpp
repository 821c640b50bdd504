/*
 * Creates, recognises and upgrades the tables that hold personal-information items, one table per
 * folder kind, and reads rows back into item values. PreparePimLayout picks the path from the
 * layout found: an empty database gets new tables, layouts 1 and 2 are altered step by step, and
 * anything else must already match. The property list of a kind drives both the table columns and
 * the select text, so its order is also the order in which ReadColumns takes values. No
 * transaction is begun or ended here; a failed step returns false with the reason in error, and
 * undoing its changes is left to the caller.
 */
#include "platform/pim/pim_database.h"

#include <utility>
#include <vector>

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
  // How an import knows the item again (docs/pim-store.md).
  sql += ", identity TEXT NOT NULL DEFAULT ''";
  // Which copy of it is stored, so that an older copy does not replace a newer one.
  sql += ", revision TEXT NOT NULL DEFAULT '')";
  return sql;
}

constexpr PimFolderKind kPimFolderKinds[] = {kPimFolderContacts, kPimFolderCalendar,
                                             kPimFolderTasks};

// The index is not unique, so rows may share an identity, as those with the empty default do.
// Without IF NOT EXISTS, creating it twice is an error, so each path to the current layout runs
// this once per table.
std::string IdentityIndexSql(PimFolderKind kind) {
  return std::string("CREATE INDEX ") + PimTableName(kind) + "_by_identity ON " +
         PimTableName(kind) + " (identity)";
}

bool CreateTables(sqlite3* db, std::string& error) {
  for (PimFolderKind kind : kPimFolderKinds) {
    if (!Execute(db, CreateTableSql(kind).c_str(), &error) ||
        !Execute(db, IdentityIndexSql(kind).c_str(), &error)) {
      return false;
    }
  }
  return true;
}

// True when the three tables are there with every column of the layout.
bool HasTables(sqlite3* db, std::int64_t layout) {
  for (PimFolderKind kind : kPimFolderKinds) {
    // Compiling the select is the whole test, since SQLite refuses a missing table or column; no
    // row is read. Each replacement swaps the leading word SELECT for itself plus one more column,
    // so layout 3 is checked with "SELECT revision, identity, ..." and layout 1 with the property
    // columns alone.
    std::string sql = SelectColumnsSql(kind);
    if (layout >= 2)
      sql.replace(0, 6, "SELECT identity,");
    if (layout >= 3)
      sql.replace(0, 6, "SELECT revision,");
    if (!Prepare(db, sql))
      return false;
  }
  return true;
}

// Layout 1 to 2, inside the open transaction: every item already stored gets the digest of its
// values as its identity, so that importing it again after the upgrade finds it.
bool AddIdentities(sqlite3* db, std::string& error) {
  for (PimFolderKind kind : kPimFolderKinds) {
    const std::string table = PimTableName(kind);
    // SQLite adds a NOT NULL column only with a non-null default, which the rows already stored
    // then show until the update below.
    if (!Execute(db,
                 ("ALTER TABLE " + table + " ADD COLUMN identity TEXT NOT NULL DEFAULT ''").c_str(),
                 &error)) {
      return false;
    }
    // The digests are gathered first: rows are not changed under a statement that walks them.
    std::vector<std::pair<sqlite3_int64, std::string>> digests;
    {
      // Dropping the first 7 characters, "SELECT ", lets the id go in front: it is column 0 and
      // the properties start at column 1, as passed to ReadColumns.
      Statement rows = Prepare(db, "SELECT id, " + SelectColumnsSql(kind).substr(7), &error);
      if (!rows)
        return false;
      int status;
      while ((status = sqlite3_step(rows.get())) == SQLITE_ROW) {
        PimItemValues item(kind);
        ReadColumns(rows.get(), 1, item);
        digests.emplace_back(sqlite3_column_int64(rows.get(), 0), ValuesDigest(item));
      }
      // A walk that ends early would leave some rows without a digest, so it fails the upgrade.
      if (status != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return false;
      }
    }
    Statement update = Prepare(db, "UPDATE " + table + " SET identity = ?2 WHERE id = ?1", &error);
    if (!update)
      return false;
    for (const auto& [id, digest] : digests) {
      sqlite3_bind_int64(update.get(), 1, id);
      // SQLITE_STATIC makes no copy: the text stays in digests, which is not changed while the
      // statement runs.
      sqlite3_bind_text(update.get(), 2, digest.data(), static_cast<int>(digest.size()),
                        SQLITE_STATIC);
      const int updated = sqlite3_step(update.get());
      // A stepped statement takes new bindings only after a reset, so this comes before the
      // failure check and the next round.
      sqlite3_reset(update.get());
      if (updated != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return false;
      }
    }
    if (!Execute(db, IdentityIndexSql(kind).c_str(), &error))
      return false;
  }
  return true;
}

// Layout 2 to 3, inside the open transaction: the items already stored have no revision, so
// the next copy of each read replaces it as before.
bool AddRevisions(sqlite3* db, std::string& error) {
  for (PimFolderKind kind : kPimFolderKinds) {
    const std::string table = PimTableName(kind);
    if (!Execute(db,
                 ("ALTER TABLE " + table + " ADD COLUMN revision TEXT NOT NULL DEFAULT ''").c_str(),
                 &error)) {
      return false;
    }
  }
  return true;
}

bool SetLayoutVersion(sqlite3* db, std::string& error) {
  return Execute(db, ("PRAGMA user_version = " + std::to_string(kPimLayoutVersion)).c_str(),
                 &error);
}

}  // namespace

std::filesystem::path PimDatabasePath(const std::filesystem::path& deviceFolder) {
  return deviceFolder / "stores" / "pim.db";
}

// Null for a value outside the three kinds. The SQL builders append the result to a string, so
// they must be given one of the three.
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

// The row must hold the properties of item.kind in SelectColumnsSql order, starting at
// firstColumn: with 1, the third property is read from column 3. A NULL becomes kNoDateOle for a
// date and an empty string for text.
void ReadColumns(sqlite3_stmt* row, int firstColumn, PimItemValues& item) {
  int column = firstColumn;
  for (const PimPropertyInfo& info : PimFolderProperties(item.kind)) {
    if (info.isDate) {
      item.SetDate(info.property, sqlite3_column_type(row, column) == SQLITE_NULL
                                      ? kNoDateOle
                                      : sqlite3_column_double(row, column));
    } else {
      const void* text = sqlite3_column_text16(row, column);
      const auto units = static_cast<std::size_t>(sqlite3_column_bytes16(row, column)) / 2;
      item.SetText(info.property, text != nullptr
                                      ? std::u16string(static_cast<const char16_t*>(text), units)
                                      : std::u16string());
    }
    ++column;
  }
}

bool PreparePimLayout(sqlite3* db, const sqlite::StoreLayout& found, std::string& error) {
  const std::int64_t version = found.version;
  if (found.empty())
    return CreateTables(db, error) && SetLayoutVersion(db, error);
  if ((version == 1 || version == 2) && HasTables(db, version)) {
    // Layout 1 goes through both steps; for layout 2 the first test is already true, so
    // AddIdentities is skipped and only the revisions are added.
    if ((version > 1 || AddIdentities(db, error)) && AddRevisions(db, error) &&
        SetLayoutVersion(db, error)) {
      return true;
    }
    error =
        "cannot bring the store up to layout " + std::to_string(kPimLayoutVersion) + ": " + error;
    return false;
  }
  // The version number alone is not enough, since another program's database may carry the same
  // one; the tables must match too.
  if (version == kPimLayoutVersion && HasTables(db, kPimLayoutVersion))
    return true;
  error = "not a personal-information store of layout " + std::to_string(kPimLayoutVersion) +
          " (user_version " + std::to_string(version) + ", " + std::to_string(found.objects) +
          " schema entries); left as it is";
  return false;
}

}  // namespace kovra::pim
