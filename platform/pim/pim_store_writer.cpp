/*
 * Writes items into the folder tables through statements that are prepared once per folder and
 * then reused. Put looks for a row by the item's identity first and by the digest of its values
 * second, and then updates that row, names it, leaves it alone or inserts a new one. Each row Put
 * settles on is noted in a temporary table, which is emptied when a transaction or a file begins,
 * so that a second item landing on the same row is reported as a repeat. Add skips both the lookup
 * and the note.
 */
#include "platform/pim/pim_store_writer.h"

namespace kovra::pim {

using sqlite::WriteOutcome;

// N is the number of the folder's columns. Run and Find reset a statement and clear its bindings
// after use, so each use starts by binding everything again.
struct PimStoreWriter::FolderStatements {
  Statement insert;    // the folder's columns, then the identity and the revision
  Statement find;      // ?1 the identity: id, revision, then the folder's columns
  Statement update;    // the folder's columns, then ?N+1 identity, ?N+2 revision, ?N+3 the id
  Statement identify;  // ?1 the id, ?2 the identity, ?3 the revision
};

namespace {

// Parameters(1, 3) gives "?1, ?2, ?3".
std::string Parameters(std::size_t from, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i)
    text += (i == 0 ? "?" : ", ?") + std::to_string(from + i);
  return text;
}

std::string ColumnList(PimFolderKind kind) {
  std::string columns;
  for (const PimPropertyInfo& info : PimFolderProperties(kind)) {
    if (!columns.empty())
      columns += ", ";
    columns += info.column;
  }
  return columns;
}

std::string InsertSql(PimFolderKind kind) {
  const std::size_t count = PimFolderProperties(kind).size();
  return std::string("INSERT INTO ") + PimTableName(kind) + " (" + ColumnList(kind) +
         ", identity, revision) VALUES (" + Parameters(1, count + 2) + ")";
}

// For a folder of two columns a and b this gives "a = ?1, b = ?2, identity = ?3, revision = ?4
// WHERE id = ?5". Store binds by the same count, so the two must change together.
std::string UpdateSql(PimFolderKind kind) {
  std::string sql = std::string("UPDATE ") + PimTableName(kind) + " SET ";
  std::size_t parameter = 1;
  for (const PimPropertyInfo& info : PimFolderProperties(kind))
    sql += std::string(info.column) + " = ?" + std::to_string(parameter++) + ", ";
  sql += "identity = ?" + std::to_string(parameter) + ", revision = ?" +
         std::to_string(parameter + 1) + " WHERE id = ?" + std::to_string(parameter + 2);
  return sql;
}

// Binds the folder's values to the parameters 1 to N; the texts must outlive the statement's
// next step.
void BindValues(sqlite3_stmt* statement, const PimItemValues& item) {
  int parameter = 1;
  for (const PimPropertyInfo& info : PimFolderProperties(item.kind)) {
    if (info.isDate) {
      sqlite3_bind_double(statement, parameter, item.Date(info.property));
    } else {
      const std::u16string& text = item.Text(info.property);
      // The length is in bytes, two for each UTF-16 unit. An empty string still has a non-null
      // data pointer, so it is stored as an empty text and not as NULL.
      sqlite3_bind_text16(statement, parameter, text.data(),
                          static_cast<int>(text.size() * sizeof(char16_t)), SQLITE_STATIC);
    }
    ++parameter;
  }
}

// Binds a UTF-8 text that must outlive the statement's next step.
void BindIdentity(sqlite3_stmt* statement, int parameter, const std::string& identity) {
  sqlite3_bind_text(statement, parameter, identity.data(), static_cast<int>(identity.size()),
                    SQLITE_STATIC);
}

std::string ColumnText(sqlite3_stmt* row, int column) {
  // The text is fetched before its length, so that the byte count is that of the UTF-8 form. NULL
  // reads as empty.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
  return text != nullptr
             ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, column)))
             : std::string();
}

// Steps a statement that returns no rows and makes it ready for the next use.
bool Run(sqlite3* db, sqlite3_stmt* statement, std::string& error) {
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  // The bound texts belong to the caller and may be gone after this call, so no pointer to them is
  // left in the statement.
  sqlite3_clear_bindings(statement);
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db);
    return false;
  }
  return true;
}

// Every kind other than contacts and calendar lands in slot 2, which is why StatementsFor turns
// unknown kinds away first.
int SlotOf(PimFolderKind kind) {
  return kind == kPimFolderContacts ? 0 : kind == kPimFolderCalendar ? 1 : 2;
}

}  // namespace

std::unique_ptr<PimStoreWriter> PimStoreWriter::Open(const std::filesystem::path& databaseFile,
                                                     std::string& error) {
  Connection db = sqlite::OpenStoreWithLayout(databaseFile, sqlite::StoreTexts::kUtf16,
                                              PreparePimLayout, error);
  if (!db)
    return nullptr;
  return std::unique_ptr<PimStoreWriter>(new PimStoreWriter(std::move(db)));
}

PimStoreWriter::PimStoreWriter(Connection db) : StoreWriter(std::move(db)) {}

PimStoreWriter::~PimStoreWriter() = default;

bool PimStoreWriter::TransactionBegan(std::string& error) {
  // The rows this transaction has put an item into: a second item of the same identity is a
  // repeat within what is being written. Kept in the file's temporary store, not in memory, as
  // a file may hold millions of items.
  if (!putRows_) {
    // Created once per connection. IF NOT EXISTS lets a later transaction try again when the table
    // was made but preparing the statement below failed.
    if (!Execute(db(),
                 "CREATE TEMP TABLE IF NOT EXISTS put_rows"
                 " (folder INTEGER, id INTEGER, PRIMARY KEY (folder, id)) WITHOUT ROWID",
                 &error)) {
      return false;
    }
    // OR IGNORE turns a row noted twice into an insert that changes nothing, which is how NotePut
    // recognises a repeat.
    putRows_ = Prepare(db(), "INSERT OR IGNORE INTO temp.put_rows VALUES (?1, ?2)", &error);
    if (!putRows_)
      return false;
  }
  return Execute(db(), "DELETE FROM temp.put_rows", &error);
}

bool PimStoreWriter::FileBegan(std::string& error) {
  // A repeat is one within the file: the batch's other files may hold the same items.
  return !putRows_ || Execute(db(), "DELETE FROM temp.put_rows", &error);
}

PimStoreWriter::FolderStatements* PimStoreWriter::StatementsFor(PimFolderKind kind,
                                                                std::string& error) {
  if (PimTableName(kind) == nullptr) {
    error = "unknown folder kind " + std::to_string(kind);
    return nullptr;
  }
  std::unique_ptr<FolderStatements>& slot = folders_[SlotOf(kind)];
  if (!slot) {
    auto statements = std::make_unique<FolderStatements>();
    const std::string table = PimTableName(kind);
    statements->insert = Prepare(db(), InsertSql(kind), &error);
    // Add can leave several rows of one identity; ordering by id makes the earliest of them the
    // one that is found.
    statements->find = Prepare(db(),
                               "SELECT id, revision, " + ColumnList(kind) + " FROM " + table +
                                   " WHERE identity = ?1 ORDER BY id",
                               &error);
    statements->update = Prepare(db(), UpdateSql(kind), &error);
    statements->identify = Prepare(
        db(), "UPDATE " + table + " SET identity = ?2, revision = ?3 WHERE id = ?1", &error);
    // The slot is filled once all four statements are ready, so after a failure the next call
    // prepares them afresh.
    if (!statements->insert || !statements->find || !statements->update || !statements->identify) {
      return nullptr;
    }
    slot = std::move(statements);
  }
  return slot.get();
}

bool PimStoreWriter::Insert(FolderStatements& statements, const PimItemValues& item,
                            std::string& error) {
  // Kept in a local because the statement holds a pointer into it until Run has stepped.
  const std::string identity = StoredIdentityOf(item);
  sqlite3_stmt* insert = statements.insert.get();
  BindValues(insert, item);
  const int count = static_cast<int>(PimFolderProperties(item.kind).size());
  BindIdentity(insert, count + 1, identity);
  BindIdentity(insert, count + 2, item.revision);
  return Run(db(), insert, error);
}

// The new row is not noted as put, so the first Put that later finds it reports no repeat.
bool PimStoreWriter::Add(const PimItemValues& item, std::string& error) {
  FolderStatements* statements = StatementsFor(item.kind, error);
  return statements != nullptr && Insert(*statements, item, error);
}

sqlite3_int64 PimStoreWriter::Find(FolderStatements& statements, const std::string& identity,
                                   const PimItemValues& item, bool sameValuesOnly, bool& sameValues,
                                   std::string& storedRevision, std::string& error) {
  sqlite3_stmt* find = statements.find.get();
  BindIdentity(find, 1, identity);
  sqlite3_int64 found = 0;
  int rc;
  while ((rc = sqlite3_step(find)) == SQLITE_ROW) {
    PimItemValues stored(item.kind);
    // The folder's columns start at 2, after the id and the revision.
    ReadColumns(find, 2, stored);
    // Two different items can share a digest, so a row found by digest counts only if its values
    // are equal too.
    sameValues = stored.SameValues(item);
    if (sameValues || !sameValuesOnly) {
      found = sqlite3_column_int64(find, 0);
      storedRevision = ColumnText(find, 1);
      break;
    }
  }
  // Leaving the loop by break keeps rc at SQLITE_ROW, so here any code but that and SQLITE_DONE is
  // a failure.
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db());
    found = -1;
  }
  // Ends the read before the caller goes on to change the row, and lets go of the bound identity.
  sqlite3_reset(find);
  sqlite3_clear_bindings(find);
  return found;
}

bool PimStoreWriter::NotePut(PimFolderKind kind, sqlite3_int64 id, bool* repeat,
                             std::string& error) {
  if (!putRows_)
    return true;  // no transaction of this writer's: nothing to repeat
  sqlite3_stmt* note = putRows_.get();
  sqlite3_bind_int(note, 1, kind);
  sqlite3_bind_int64(note, 2, id);
  if (!Run(db(), note, error))
    return false;
  // If "uid:7" is put twice, the first Put adds, say, row 12 and notes it. The second finds row
  // 12, its note is ignored, the change count is 0 and repeat becomes true.
  if (repeat != nullptr)
    *repeat = sqlite3_changes(db()) == 0;
  return true;
}

WriteOutcome PimStoreWriter::Put(const PimItemValues& item, std::string& error,
                                 PutFindings* findings) {
  PutFindings found;
  const WriteOutcome outcome = Store(item, found, error);
  // Filled in on failure as well, with whatever was found up to then.
  if (findings != nullptr)
    *findings = found;
  return outcome;
}

WriteOutcome PimStoreWriter::Store(const PimItemValues& item, PutFindings& found,
                                   std::string& error) {
  FolderStatements* statements = StatementsFor(item.kind, error);
  if (statements == nullptr)
    return WriteOutcome::kFailed;
  bool sameValues = false;
  std::string storedRevision;
  if (!item.identity.empty()) {
    const sqlite3_int64 id =
        Find(*statements, item.identity, item, false, sameValues, storedRevision, error);
    // Noted before the outcome is decided, so an item that changes nothing still counts as a
    // repeat the second time.
    if (id < 0 || (id > 0 && !NotePut(item.kind, id, &found.repeat, error)))
      return WriteOutcome::kFailed;
    // With "3" stored, a copy marked "2" stops here even if its values differ.
    if (id > 0 && IsOlderRevision(item.revision, storedRevision)) {
      found.keptNewer = true;
      return WriteOutcome::kUnchanged;
    }
    // Equal values with another revision go on to the update, so that later copies are compared
    // with the revision read last.
    if (id > 0 && sameValues && item.revision == storedRevision)
      return WriteOutcome::kUnchanged;
    if (id > 0) {
      sqlite3_stmt* update = statements->update.get();
      const int count = static_cast<int>(PimFolderProperties(item.kind).size());
      BindValues(update, item);
      BindIdentity(update, count + 1, item.identity);
      BindIdentity(update, count + 2, item.revision);
      sqlite3_bind_int64(update, count + 3, id);
      if (!Run(db(), update, error))
        return WriteOutcome::kFailed;
      // A newer revision of the same values changes nothing a search sees.
      return sameValues ? WriteOutcome::kUnchanged : WriteOutcome::kUpdated;
    }
  }
  // Known by its values: stored without an identity of its own, or the source gives none.
  const sqlite3_int64 id =
      Find(*statements, ValuesDigest(item), item, true, sameValues, storedRevision, error);
  // Rows stored without an identity carry their digest in the identity column, so the same query
  // finds them.
  if (id < 0 || (id > 0 && !NotePut(item.kind, id, &found.repeat, error)))
    return WriteOutcome::kFailed;
  if (id > 0) {
    if (item.identity.empty())
      return WriteOutcome::kUnchanged;
    sqlite3_stmt* identify = statements->identify.get();
    // From here on the row answers to the item's own identity and no longer to its digest. Its
    // values are equal already, so the outcome is kUnchanged.
    sqlite3_bind_int64(identify, 1, id);
    BindIdentity(identify, 2, item.identity);
    BindIdentity(identify, 3, item.revision);
    return Run(db(), identify, error) ? WriteOutcome::kUnchanged : WriteOutcome::kFailed;
  }
  if (!Insert(*statements, item, error))
    return WriteOutcome::kFailed;
  // The id is read before NotePut runs its own insert. A row just added cannot be a repeat, hence
  // the null, but it must be noted so that the next item of this identity is one.
  return NotePut(item.kind, sqlite3_last_insert_rowid(db()), nullptr, error)
             ? WriteOutcome::kAdded
             : WriteOutcome::kFailed;
}

}  // namespace kovra::pim
