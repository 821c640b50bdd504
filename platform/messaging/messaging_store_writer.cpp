#include "platform/messaging/messaging_store_writer.h"

#include <system_error>

#include "platform/messaging/sqlite_handles.h"

namespace kovra {

using messaging::StatementHandle;
using messaging::StatementUse;

struct MessagingStoreWriter::Impl {
  messaging::ConnectionHandle db;
  StatementHandle begin;
  StatementHandle commit;
  StatementHandle rollback;
  StatementHandle findStore;
  StatementHandle insertStore;
  StatementHandle insertFolder;
  StatementHandle findFolder;
  StatementHandle insertMessage;
  bool inBatch = false;

  bool Run(sqlite3_stmt* statement) {
    StatementUse use(statement);
    return sqlite3_step(statement) == SQLITE_DONE;
  }
};

namespace {

// A search holds its snapshot until it ends, which takes seconds on a large store; a commit
// waits for it rather than fail an import.
constexpr int kWriterWaitsForSearchesMs = 60'000;

bool Execute(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    error = message != nullptr ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<MessagingStoreWriter> MessagingStoreWriter::Open(
    const std::filesystem::path& databaseFile, std::string& error) {
  std::error_code ignored;
  if (databaseFile.has_parent_path()) {
    std::filesystem::create_directories(databaseFile.parent_path(), ignored);
  }
  auto impl = std::make_unique<Impl>();
  impl->db = messaging::OpenDatabase(
      databaseFile, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
      kWriterWaitsForSearchesMs, error);
  if (!impl->db) {
    error = databaseFile.string() + ": " + error;
    return nullptr;
  }
  sqlite3* db = impl->db.get();

  // The layout is made once, in one transaction, and only in a file that is empty or already
  // of this layout.
  std::string reason;
  if (!Execute(db, "PRAGMA foreign_keys = ON; BEGIN IMMEDIATE", reason)) {
    error = databaseFile.string() + ": " + reason;
    return nullptr;
  }
  int version = -1;
  int tables = -1;
  {
    StatementHandle versionQuery = messaging::Prepare(db, "PRAGMA user_version");
    StatementHandle tablesQuery = messaging::Prepare(db, "SELECT count(*) FROM sqlite_schema");
    if (versionQuery && sqlite3_step(versionQuery.get()) == SQLITE_ROW) {
      version = sqlite3_column_int(versionQuery.get(), 0);
    }
    if (tablesQuery && sqlite3_step(tablesQuery.get()) == SQLITE_ROW) {
      tables = sqlite3_column_int(tablesQuery.get(), 0);
    }
  }
  if (version == 0 && tables == 0) {
    if (!Execute(db, messaging::kSchemaSql, reason) ||
        !Execute(db, ("PRAGMA user_version = " + std::to_string(messaging::kSchemaVersion)).c_str(),
                 reason)) {
      Execute(db, "ROLLBACK", reason);
      error = databaseFile.string() + ": cannot create the messaging store: " + reason;
      return nullptr;
    }
  } else if (version != messaging::kSchemaVersion) {
    Execute(db, "ROLLBACK", reason);
    error = databaseFile.string() + (version < 0
                                         ? std::string(": not a database: ") + sqlite3_errmsg(db)
                                         : ": not a messaging store of layout " +
                                               std::to_string(messaging::kSchemaVersion));
    return nullptr;
  }
  if (!Execute(db, "COMMIT", reason)) {
    error = databaseFile.string() + ": " + reason;
    return nullptr;
  }

  impl->begin = messaging::Prepare(db, "BEGIN IMMEDIATE");
  impl->commit = messaging::Prepare(db, "COMMIT");
  impl->rollback = messaging::Prepare(db, "ROLLBACK");
  impl->findStore = messaging::Prepare(
      db, "SELECT id FROM message_store WHERE display_name = ?1 ORDER BY id LIMIT 1");
  impl->insertStore =
      messaging::Prepare(db, "INSERT INTO message_store (display_name) VALUES (?1)");
  impl->insertFolder =
      messaging::Prepare(db, "INSERT INTO folder (store_id, kind) VALUES (?1, ?2)");
  impl->findFolder =
      messaging::Prepare(db, "SELECT id FROM folder WHERE store_id = ?1 AND kind = ?2");
  impl->insertMessage = messaging::Prepare(
      db,
      "INSERT INTO message (folder_id, subject, sender_name, sender_address, delivery_time, "
      "flags, raw_text) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  if (!impl->begin || !impl->commit || !impl->rollback || !impl->findStore || !impl->insertStore ||
      !impl->insertFolder || !impl->findFolder || !impl->insertMessage) {
    error = databaseFile.string() + ": " + sqlite3_errmsg(db);
    return nullptr;
  }
  return std::unique_ptr<MessagingStoreWriter>(new MessagingStoreWriter(std::move(impl)));
}

MessagingStoreWriter::MessagingStoreWriter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

MessagingStoreWriter::~MessagingStoreWriter() {
  if (impl_->inBatch)
    RollbackBatch();
}

bool MessagingStoreWriter::Fail(const char* what) {
  lastError_ = std::string(what) + ": " + sqlite3_errmsg(impl_->db.get());
  return false;
}

bool MessagingStoreWriter::BeginBatch() {
  if (impl_->inBatch) {
    lastError_ = "a batch is already open";
    return false;
  }
  if (!impl_->Run(impl_->begin.get()))
    return Fail("cannot begin a batch");
  impl_->inBatch = true;
  return true;
}

bool MessagingStoreWriter::CommitBatch() {
  if (!impl_->inBatch) {
    lastError_ = "no batch is open";
    return false;
  }
  if (!impl_->Run(impl_->commit.get())) {
    Fail("cannot commit the batch");
    RollbackBatch();
    return false;
  }
  impl_->inBatch = false;
  return true;
}

void MessagingStoreWriter::RollbackBatch() {
  if (!impl_->inBatch)
    return;
  // SQLite may already have rolled back on its own after an error; that is fine.
  impl_->Run(impl_->rollback.get());
  impl_->inBatch = false;
}

std::optional<std::int64_t> MessagingStoreWriter::OpenOrCreateStore(
    std::u16string_view displayName) {
  {
    sqlite3_stmt* find = impl_->findStore.get();
    StatementUse use(find);
    messaging::BindText(find, 1, displayName);
    const int status = sqlite3_step(find);
    if (status == SQLITE_ROW)
      return sqlite3_column_int64(find, 0);
    if (status != SQLITE_DONE) {
      Fail("cannot look up the store");
      return std::nullopt;
    }
  }
  // The store and its five folders appear together.
  const bool ownBatch = !impl_->inBatch;
  if (ownBatch && !BeginBatch())
    return std::nullopt;
  auto fail = [&](const char* what) -> std::optional<std::int64_t> {
    Fail(what);
    if (ownBatch)
      RollbackBatch();
    return std::nullopt;
  };
  sqlite3_stmt* insert = impl_->insertStore.get();
  {
    StatementUse use(insert);
    messaging::BindText(insert, 1, displayName);
    if (sqlite3_step(insert) != SQLITE_DONE)
      return fail("cannot create the store");
  }
  const std::int64_t storeId = sqlite3_last_insert_rowid(impl_->db.get());
  for (int kind = 1; kind <= messaging::kFolderKindCount; ++kind) {
    sqlite3_stmt* folder = impl_->insertFolder.get();
    StatementUse use(folder);
    sqlite3_bind_int64(folder, 1, storeId);
    sqlite3_bind_int(folder, 2, kind);
    if (sqlite3_step(folder) != SQLITE_DONE)
      return fail("cannot create the store's folders");
  }
  if (ownBatch && !CommitBatch())
    return std::nullopt;
  return storeId;
}

bool MessagingStoreWriter::AddMessage(std::int64_t storeId, messaging::FolderKind folder,
                                      const NewMessage& message) {
  std::int64_t folderId = 0;
  {
    sqlite3_stmt* find = impl_->findFolder.get();
    StatementUse use(find);
    sqlite3_bind_int64(find, 1, storeId);
    sqlite3_bind_int(find, 2, static_cast<int>(folder));
    const int status = sqlite3_step(find);
    if (status == SQLITE_DONE) {
      lastError_ = "no such store or folder";
      return false;
    }
    if (status != SQLITE_ROW)
      return Fail("cannot look up the folder");
    folderId = sqlite3_column_int64(find, 0);
  }

  sqlite3_stmt* insert = impl_->insertMessage.get();
  StatementUse use(insert);
  sqlite3_bind_int64(insert, 1, folderId);
  // Unbound parameters stay NULL: the property is absent.
  if (message.subject)
    messaging::BindText(insert, 2, *message.subject);
  if (message.senderName)
    messaging::BindText(insert, 3, *message.senderName);
  if (message.senderAddress)
    messaging::BindText(insert, 4, *message.senderAddress);
  if (message.deliveryTime) {
    if (*message.deliveryTime > static_cast<FileTime>(INT64_MAX)) {
      lastError_ = "delivery time out of range";
      return false;
    }
    sqlite3_bind_int64(insert, 5, static_cast<sqlite3_int64>(*message.deliveryTime));
  }
  if (message.flags)
    sqlite3_bind_int(insert, 6, *message.flags);
  if (message.rawText) {
    // A zero-length blob, not NULL, for an empty raw text; SQLite binds a null pointer as NULL.
    static constexpr std::uint8_t kNoBytes = 0;
    const std::uint8_t* bytes = message.rawText->empty() ? &kNoBytes : message.rawText->data();
    sqlite3_bind_blob64(insert, 7, bytes, message.rawText->size(), SQLITE_STATIC);
  }
  if (sqlite3_step(insert) != SQLITE_DONE)
    return Fail("cannot add the message");
  return true;
}

}  // namespace kovra
