/*
 * Writes message stores, their folders and their messages into a device's SQLite messaging
 * database, creating or upgrading its tables first. Open settles the layout and then prepares the
 * statements that later calls share. A caller gets a store id from OpenOrCreateStore and passes it
 * to AddMessage or AddMessageOnce; both run Add, which finds the folder, computes the message's
 * identity, looks for an equal message if asked to, and inserts. The store and folder last looked
 * up are remembered to spare repeated queries, but count only while Remembers accepts their epoch.
 */
#include "platform/messaging/messaging_store_writer.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/messaging/message_identity.h"
#include "platform/sqlite/sqlite_handles.h"

namespace kovra::messaging {

using sqlite::StatementHandle;
using sqlite::StatementUse;
using sqlite::WriteOutcome;

// Prepared once in Open and reused for every call, so each use is wrapped in a StatementUse: a
// parameter left unbound must read as NULL, not as the previous message's value.
struct MessagingStoreWriter::Statements {
  StatementHandle findStore;
  StatementHandle insertStore;
  StatementHandle insertFolder;
  StatementHandle findFolder;
  StatementHandle insertMessage;
  StatementHandle findSameMessage;
};

namespace {

bool Execute(sqlite3* db, std::string_view sql, std::string& error) {
  return sqlite::Execute(db, sql, &error);
}

// A zero-length blob, not NULL, for an empty raw text; SQLite binds a null pointer as NULL.
void BindRawText(sqlite3_stmt* statement, int index,
                 const std::optional<std::span<const std::uint8_t>>& rawText) {
  // Absent raw text leaves the parameter unbound, hence NULL, which keeps it distinct from raw
  // text that is present but empty.
  if (!rawText)
    return;
  // Static because SQLITE_STATIC makes SQLite keep the pointer beyond this call. The byte itself
  // is not read, since the bound length is 0.
  static constexpr std::uint8_t kNoBytes = 0;
  const std::uint8_t* bytes = rawText->empty() ? &kNoBytes : rawText->data();
  sqlite3_bind_blob64(statement, index, bytes, rawText->size(), SQLITE_STATIC);
}

// The store the searches take for text messages.
constexpr char kIsTextMessageStore[] = "message_store.display_name IS 'SMS'";

// Layout 1 to 2, inside the open transaction: the identity of every message already stored,
// so that an import after the upgrade knows the messages imported before it.
bool AddIdentities(sqlite3* db, std::string& error) {
  if (!Execute(db, messaging::kAddIdentitySql, error))
    return false;
  // Keys are gathered first and written after the SELECT is finalized, so the table is not updated
  // while it is being walked. Only ids and keys stay in memory, not the raw texts.
  std::vector<std::pair<std::int64_t, std::string>> identities;
  {
    // IS gives 0 rather than NULL for a store without a name, so its messages count as e-mail. The
    // inner joins pass over a message whose folder or store row is missing; its identity stays
    // NULL, which no key lookup matches.
    StatementHandle rows =
        sqlite::Prepare(db, std::string("SELECT message.id, ") + kIsTextMessageStore +
                                ", subject, sender_address, delivery_time, raw_text FROM message "
                                "JOIN folder ON folder.id = message.folder_id "
                                "JOIN message_store ON message_store.id = folder.store_id");
    if (!rows) {
      error = sqlite3_errmsg(db);
      return false;
    }
    sqlite3_stmt* row = rows.get();
    int status;
    while ((status = sqlite3_step(row)) == SQLITE_ROW) {
      bool present = false;
      const std::u16string subject = sqlite::ColumnText(row, 2, present);
      NewMessage message;
      if (present)
        message.subject = subject;
      const std::u16string address = sqlite::ColumnText(row, 3, present);
      if (present)
        message.senderAddress = address;
      // A negative time is no time: the searches take it as absent.
      if (sqlite3_column_type(row, 4) != SQLITE_NULL && sqlite3_column_int64(row, 4) >= 0)
        message.deliveryTime = static_cast<FileTime>(sqlite3_column_int64(row, 4));
      const auto* raw = static_cast<const std::uint8_t*>(sqlite3_column_blob(row, 5));
      // SQLite returns a null pointer for a zero-length blob too, so the column type, not the
      // pointer, tells empty raw text from absent.
      if (sqlite3_column_type(row, 5) != SQLITE_NULL) {
        message.rawText = std::span(raw, static_cast<std::size_t>(sqlite3_column_bytes(row, 5)));
      }
      // The key is computed before the next step, because the raw text span points into the
      // current row's memory.
      identities.emplace_back(sqlite3_column_int64(row, 0),
                              messaging::IdentityOf(sqlite3_column_int(row, 1) != 0, message).key);
    }
    // The loop also stops on a read error. Going on then would mark the store as upgraded with
    // some messages lacking their identity.
    if (status != SQLITE_DONE) {
      error = sqlite3_errmsg(db);
      return false;
    }
  }
  StatementHandle update = sqlite::Prepare(db, "UPDATE message SET identity = ?2 WHERE id = ?1");
  if (!update) {
    error = sqlite3_errmsg(db);
    return false;
  }
  // Equal messages already in a folder get the same key and all stay, which works because the
  // index made below is not UNIQUE.
  for (const auto& [id, key] : identities) {
    StatementUse use(update.get());
    sqlite3_bind_int64(update.get(), 1, id);
    sqlite3_bind_text(update.get(), 2, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(update.get()) != SQLITE_DONE) {
      error = sqlite3_errmsg(db);
      return false;
    }
  }
  // The version is raised last, after the column, the keys and the index are in place, since a
  // store marked 2 is accepted without looking at them again.
  return Execute(db, messaging::kIndexIdentitySql, error) &&
         Execute(db, "PRAGMA user_version = 2", error);
}

// Creates the layout in an empty file, brings layout 1 up to this one, and accepts this one.
bool PrepareMessagingLayout(sqlite3* db, const sqlite::StoreLayout& found, std::string& error) {
  if (found.empty()) {
    if (Execute(db, messaging::kSchemaSql, error) &&
        Execute(db, "PRAGMA user_version = " + std::to_string(messaging::kSchemaVersion), error)) {
      return true;
    }
    error = "cannot create the messaging store: " + error;
    return false;
  }
  if (found.version == 1) {
    if (AddIdentities(db, error))
      return true;
    error = "cannot bring the messaging store up to layout " +
            std::to_string(messaging::kSchemaVersion) + ": " + error;
    return false;
  }
  // Any other version is refused, an unmarked 0 as well as a later 3, rather than written to by
  // rules that may not fit it.
  if (found.version != messaging::kSchemaVersion) {
    error = "not a messaging store of layout " + std::to_string(messaging::kSchemaVersion);
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<MessagingStoreWriter> MessagingStoreWriter::Open(
    const std::filesystem::path& databaseFile, std::string& error) {
  sqlite::ConnectionHandle connection = sqlite::OpenStoreWithLayout(
      databaseFile, sqlite::StoreTexts::kUtf8,
      sqlite::NamingTheFile(databaseFile, PrepareMessagingLayout), error);
  if (!connection)
    return nullptr;
  sqlite3* db = connection.get();
  std::string reason;
  if (!Execute(db, "PRAGMA foreign_keys = ON", reason)) {
    error = databaseFile.string() + ": " + reason;
    return nullptr;
  }

  auto statements = std::make_unique<Statements>();
  // Nothing in the schema makes display names unique; of several stores with one name, the lowest
  // id is taken.
  statements->findStore = sqlite::Prepare(
      db, "SELECT id FROM message_store WHERE display_name = ?1 ORDER BY id LIMIT 1");
  statements->insertStore =
      sqlite::Prepare(db, "INSERT INTO message_store (display_name) VALUES (?1)");
  statements->insertFolder =
      sqlite::Prepare(db, "INSERT INTO folder (store_id, kind) VALUES (?1, ?2)");
  // Also tells whether the folder belongs to the text message store, because IdentityOf needs that
  // to choose the kind of key.
  statements->findFolder = sqlite::Prepare(
      db, std::string("SELECT folder.id, ") + kIsTextMessageStore +
              " FROM folder JOIN message_store ON message_store.id = folder.store_id "
              "WHERE folder.store_id = ?1 AND folder.kind = ?2");
  statements->insertMessage = sqlite::Prepare(
      db,
      "INSERT INTO message (folder_id, subject, sender_name, sender_address, delivery_time, "
      "flags, raw_text, identity) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  // ?3 says what confirms a match of the key: 1 the raw text, 2 the text and number.
  statements->findSameMessage = sqlite::Prepare(
      db,
      "SELECT 1 FROM message WHERE folder_id = ?1 AND identity = ?2 AND CASE ?3 "
      "WHEN 1 THEN raw_text IS ?4 WHEN 2 THEN subject IS ?5 AND sender_address IS ?6 ELSE 1 END "
      "LIMIT 1");
  if (!statements->findStore || !statements->insertStore || !statements->insertFolder ||
      !statements->findFolder || !statements->insertMessage || !statements->findSameMessage) {
    error = databaseFile.string() + ": " + sqlite3_errmsg(db);
    return nullptr;
  }
  return std::unique_ptr<MessagingStoreWriter>(
      new MessagingStoreWriter(std::move(connection), std::move(statements)));
}

// The connection goes to the base class while the statements are a member here, so they are
// destroyed first, as SQLite wants before a connection closes.
MessagingStoreWriter::MessagingStoreWriter(sqlite::ConnectionHandle db,
                                           std::unique_ptr<Statements> statements)
    : StoreWriter(std::move(db)), statements_(std::move(statements)) {}

MessagingStoreWriter::~MessagingStoreWriter() = default;

// Must be called before anything else uses the connection, as sqlite3_errmsg describes the most
// recent call.
std::string MessagingStoreWriter::Failure(const char* what) const {
  return std::string(what) + ": " + sqlite3_errmsg(db());
}

// True while a remembered id may stand in for a query: the epoch is still the one it was read in,
// and both this writer and SQLite have a transaction open. Autocommit reads 0 only inside a
// transaction.
bool MessagingStoreWriter::Remembers(std::uint64_t epoch) const {
  // SQLite ends a transaction on its own after some failures.
  return epoch == writesEpoch() && InTransaction() && sqlite3_get_autocommit(db()) == 0;
}

std::optional<std::int64_t> MessagingStoreWriter::OpenOrCreateStore(std::u16string_view displayName,
                                                                    std::string& error) {
  if (store_ && Remembers(store_->epoch) && store_->displayName == displayName)
    return store_->id;
  {
    sqlite3_stmt* find = statements_->findStore.get();
    StatementUse use(find);
    sqlite::BindText(find, 1, displayName);
    const int status = sqlite3_step(find);
    if (status == SQLITE_ROW) {
      const std::int64_t id = sqlite3_column_int64(find, 0);
      store_ = RememberedStore{writesEpoch(), std::u16string(displayName), id};
      return id;
    }
    if (status != SQLITE_DONE) {
      error = Failure("cannot look up the store");
      return std::nullopt;
    }
  }
  // The store and its five folders appear together.
  const bool ownTransaction = !InTransaction();
  // Inside a caller's transaction nothing is begun, committed or rolled back here; after a failure
  // the caller must roll back, or a store lacking some folders could be committed.
  if (ownTransaction && !Begin(error))
    return std::nullopt;
  // The error text is taken before the rollback, which would replace SQLite's message.
  auto fail = [&](const char* what) -> std::optional<std::int64_t> {
    error = Failure(what);
    if (ownTransaction)
      Rollback();
    return std::nullopt;
  };
  sqlite3_stmt* insert = statements_->insertStore.get();
  {
    StatementUse use(insert);
    sqlite::BindText(insert, 1, displayName);
    if (sqlite3_step(insert) != SQLITE_DONE)
      return fail("cannot create the store");
  }
  // Read before the folder inserts, each of which changes the last row id.
  const std::int64_t storeId = sqlite3_last_insert_rowid(db());
  // Runs over 1 to 5, the values of FolderKind and of the table's CHECK, so Add can find any kind
  // in a store made here.
  for (int kind = 1; kind <= messaging::kFolderKindCount; ++kind) {
    sqlite3_stmt* folder = statements_->insertFolder.get();
    StatementUse use(folder);
    sqlite3_bind_int64(folder, 1, storeId);
    sqlite3_bind_int(folder, 2, kind);
    if (sqlite3_step(folder) != SQLITE_DONE)
      return fail("cannot create the store's folders");
  }
  if (ownTransaction && !Commit(error))
    return std::nullopt;
  return storeId;
}

bool MessagingStoreWriter::AddMessage(std::int64_t storeId, messaging::FolderKind folder,
                                      const NewMessage& message, std::string& error) {
  return Add(storeId, folder, message, false, error) == WriteOutcome::kAdded;
}

// The identity index does not enforce uniqueness; the lookup in Add is what keeps a second copy
// out, and only for messages added through this method.
WriteOutcome MessagingStoreWriter::AddMessageOnce(std::int64_t storeId,
                                                  messaging::FolderKind folder,
                                                  const NewMessage& message, std::string& error) {
  return Add(storeId, folder, message, true, error);
}

WriteOutcome MessagingStoreWriter::Add(std::int64_t storeId, messaging::FolderKind folder,
                                       const NewMessage& message, bool once, std::string& error) {
  std::int64_t folderId = 0;
  bool textMessage = false;
  if (folder_ && Remembers(folder_->epoch) && folder_->storeId == storeId &&
      folder_->kind == folder) {
    folderId = folder_->id;
    textMessage = folder_->textMessage;
  } else {
    sqlite3_stmt* find = statements_->findFolder.get();
    StatementUse use(find);
    sqlite3_bind_int64(find, 1, storeId);
    sqlite3_bind_int(find, 2, static_cast<int>(folder));
    const int status = sqlite3_step(find);
    if (status == SQLITE_DONE) {
      error = "no such store or folder";
      return WriteOutcome::kFailed;
    }
    if (status != SQLITE_ROW) {
      error = Failure("cannot look up the folder");
      return WriteOutcome::kFailed;
    }
    folderId = sqlite3_column_int64(find, 0);
    textMessage = sqlite3_column_int(find, 1) != 0;
    folder_ = RememberedFolder{writesEpoch(), storeId, folder, folderId, textMessage};
  }
  // A larger time would turn negative in the signed column, and the searches take a negative time
  // as absent: 9223372036854775808 would be stored as -9223372036854775808.
  if (message.deliveryTime && *message.deliveryTime > static_cast<FileTime>(INT64_MAX)) {
    error = "delivery time out of range";
    return WriteOutcome::kFailed;
  }
  // Computed even when duplicates are allowed, so that a later AddMessageOnce recognizes this
  // message. Declared ahead of the StatementUse objects below, it outlives them, as the
  // SQLITE_STATIC key bindings require.
  const messaging::MessageIdentity identity = messaging::IdentityOf(textMessage, message);

  if (once) {
    sqlite3_stmt* find = statements_->findSameMessage.get();
    StatementUse use(find);
    sqlite3_bind_int64(find, 1, folderId);
    sqlite3_bind_text(find, 2, identity.key.data(), static_cast<int>(identity.key.size()),
                      SQLITE_STATIC);
    // Selects the CASE branch: kRawText (1) compares ?4, kTextAndParty (2) compares ?5 and ?6, and
    // kKeyAlone (0) falls to ELSE 1, where the key suffices. The comparisons use IS, so an absent
    // subject equals an absent one but not an empty one.
    sqlite3_bind_int(find, 3, static_cast<int>(identity.check));
    BindRawText(find, 4, message.rawText);
    if (message.subject)
      sqlite::BindText(find, 5, *message.subject);
    if (message.senderAddress)
      sqlite::BindText(find, 6, *message.senderAddress);
    const int status = sqlite3_step(find);
    if (status == SQLITE_ROW)
      return WriteOutcome::kUnchanged;
    if (status != SQLITE_DONE) {
      error = Failure("cannot look for the message in its folder");
      return WriteOutcome::kFailed;
    }
  }

  sqlite3_stmt* insert = statements_->insertMessage.get();
  StatementUse use(insert);
  sqlite3_bind_int64(insert, 1, folderId);
  // Unbound parameters stay NULL: the property is absent.
  if (message.subject)
    sqlite::BindText(insert, 2, *message.subject);
  if (message.senderName)
    sqlite::BindText(insert, 3, *message.senderName);
  if (message.senderAddress)
    sqlite::BindText(insert, 4, *message.senderAddress);
  if (message.deliveryTime)
    sqlite3_bind_int64(insert, 5, static_cast<sqlite3_int64>(*message.deliveryTime));
  if (message.flags)
    sqlite3_bind_int(insert, 6, *message.flags);
  // Bound without a copy, so the caller's bytes must stay valid until Add returns.
  BindRawText(insert, 7, message.rawText);
  sqlite3_bind_text(insert, 8, identity.key.data(), static_cast<int>(identity.key.size()),
                    SQLITE_STATIC);
  if (sqlite3_step(insert) != SQLITE_DONE) {
    error = Failure("cannot add the message");
    return WriteOutcome::kFailed;
  }
  return WriteOutcome::kAdded;
}

}  // namespace kovra::messaging
