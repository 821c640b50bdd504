#include "platform/messaging/sqlite_message_store.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "platform/messaging/messaging_schema.h"
#include "platform/sqlite/sqlite_handles.h"
#include "platform/sqlite/store_file.h"

namespace kovra {
namespace {

using messaging::EntryKind;
using sqlite::StatementHandle;
using sqlite::StatementUse;

// The store's folder properties, indexed by FolderKind - 1.
constexpr std::array<PropertyTag, messaging::kFolderKindCount> kFolderTags = {
    kInboxEntryIdTag, PR_IPM_OUTBOX_ENTRYID, kDraftsEntryIdTag, PR_IPM_SENTMAIL_ENTRYID,
    PR_IPM_WASTEBASKET_ENTRYID};

PropertyValue Absent(PropertyTag tag) {
  PropertyValue value;
  value.tag = ErrorTagOf(tag);
  return value;
}

PropertyValue TextValue(PropertyTag tag, std::u16string text) {
  PropertyValue value;
  value.tag = tag;
  value.text = std::move(text);
  return value;
}

PropertyValue BinaryValue(PropertyTag tag, std::vector<std::uint8_t> bytes) {
  PropertyValue value;
  value.tag = tag;
  value.bytes = std::move(bytes);
  return value;
}

// One open database and the statements every logon needs. Tables, stores, messages and streams
// share it, so it lives until the last of them ends.
class Connection {
 public:
  static std::shared_ptr<Connection> Open(const std::filesystem::path& file) {
    sqlite::ConnectionHandle db = sqlite::OpenStoreForReading(file);
    if (!db)
      return nullptr;
    auto connection = std::shared_ptr<Connection>(new Connection(std::move(db)));
    if (!connection->PrepareAll() || !connection->BeginSnapshot())
      return nullptr;
    return connection;
  }

  ~Connection() {
    if (spareBlob_ != nullptr)
      sqlite3_blob_close(spareBlob_);
  }

  sqlite3* db() const { return db_.get(); }
  sqlite3_stmt* storeById() const { return storeById_.get(); }
  sqlite3_stmt* foldersOfStore() const { return foldersOfStore_.get(); }
  sqlite3_stmt* folderById() const { return folderById_.get(); }
  sqlite3_stmt* messageById() const { return messageById_.get(); }

  // Raw-text reads reuse one blob handle: moving it to another row is far cheaper than opening
  // a new one for every message.
  sqlite3_blob* OpenRawText(std::int64_t messageId) {
    sqlite3_blob* blob = std::exchange(spareBlob_, nullptr);
    if (blob != nullptr) {
      if (sqlite3_blob_reopen(blob, messageId) == SQLITE_OK)
        return blob;
      sqlite3_blob_close(blob);
      blob = nullptr;
    }
    if (sqlite3_blob_open(db(), "main", "message", "raw_text", messageId, 0, &blob) != SQLITE_OK) {
      sqlite3_blob_close(blob);
      return nullptr;
    }
    return blob;
  }

  void ReturnRawText(sqlite3_blob* blob) {
    if (spareBlob_ != nullptr)
      sqlite3_blob_close(spareBlob_);
    spareBlob_ = blob;
  }

 private:
  explicit Connection(sqlite::ConnectionHandle db) : db_(std::move(db)) {}

  // One read transaction for the whole logon: the search sees one state of the store, and
  // SQLite takes its lock and checks the file once instead of for every message read.
  bool BeginSnapshot() {
    StatementHandle begin = sqlite::Prepare(db(), "BEGIN");
    StatementHandle anyRead = sqlite::Prepare(db(), "SELECT count(*) FROM message_store");
    return begin && anyRead && sqlite3_step(begin.get()) == SQLITE_DONE &&
           sqlite3_step(anyRead.get()) == SQLITE_ROW;
  }

  bool PrepareAll() {
    // A database of another layout is not this store.
    StatementHandle version = sqlite::Prepare(db(), "PRAGMA user_version");
    if (!version || sqlite3_step(version.get()) != SQLITE_ROW)
      return false;
    const int layout = sqlite3_column_int(version.get(), 0);
    if (layout < messaging::kOldestReadableSchemaVersion || layout > messaging::kSchemaVersion)
      return false;
    storeById_ = sqlite::Prepare(db(), "SELECT display_name FROM message_store WHERE id = ?1");
    foldersOfStore_ = sqlite::Prepare(db(), "SELECT kind, id FROM folder WHERE store_id = ?1");
    folderById_ = sqlite::Prepare(db(), "SELECT 1 FROM folder WHERE id = ?1");
    messageById_ = sqlite::Prepare(
        db(),
        "SELECT subject, sender_name, sender_address, delivery_time, flags, folder_id, "
        "(SELECT store_id FROM folder WHERE folder.id = message.folder_id) FROM message "
        "WHERE id = ?1");
    return storeById_ && foldersOfStore_ && folderById_ && messageById_;
  }

  sqlite::ConnectionHandle db_;
  StatementHandle storeById_;
  StatementHandle foldersOfStore_;
  StatementHandle folderById_;
  StatementHandle messageById_;
  sqlite3_blob* spareBlob_ = nullptr;
};

// A table over a statement of its own whose first column is a row id, handed out as the entry
// id of the given kind; a second column, when asked, as a display name.
class RowTable final : public MessageTable {
 public:
  RowTable(std::shared_ptr<Connection> connection, StatementHandle statement, EntryKind kind,
           bool withDisplayName)
      : connection_(std::move(connection)),
        statement_(std::move(statement)),
        kind_(kind),
        withDisplayName_(withDisplayName) {}

  bool QueryRow(TableRow& row) override {
    row.columns.clear();
    if (done_)
      return false;
    if (sqlite3_step(statement_.get()) != SQLITE_ROW) {
      done_ = true;
      return false;
    }
    row.columns.push_back(BinaryValue(
        PR_ENTRYID, messaging::MakeEntryId(kind_, sqlite3_column_int64(statement_.get(), 0))));
    if (withDisplayName_) {
      bool present = false;
      std::u16string name = sqlite::ColumnText(statement_.get(), 1, present);
      row.columns.push_back(present ? TextValue(PR_DISPLAY_NAME_W, std::move(name))
                                    : Absent(PR_DISPLAY_NAME_W));
    }
    return true;
  }

 private:
  std::shared_ptr<Connection> connection_;  // outlives the statement below
  StatementHandle statement_;
  EntryKind kind_;
  bool withDisplayName_;
  bool done_ = false;
};

// Gives, for each tag asked, the value among `known` with that tag, or the absent value.
void PickValues(std::span<const PropertyTag> tags, std::span<const PropertyValue> known,
                std::vector<PropertyValue>& values) {
  values.clear();
  values.reserve(tags.size());
  for (PropertyTag tag : tags) {
    auto it = std::find_if(known.begin(), known.end(),
                           [tag](const PropertyValue& value) { return value.tag == tag; });
    values.push_back(it != known.end() ? *it : Absent(tag));
  }
}

class SqliteFolder final : public MessageFolder {
 public:
  SqliteFolder(std::shared_ptr<Connection> connection, std::int64_t id)
      : connection_(std::move(connection)), id_(id) {}

  std::unique_ptr<MessageTable> GetContentsTable() override {
    StatementHandle statement = sqlite::Prepare(
        connection_->db(), "SELECT id FROM message WHERE folder_id = ?1 ORDER BY id");
    if (!statement || sqlite3_bind_int64(statement.get(), 1, id_) != SQLITE_OK)
      return nullptr;
    return std::make_unique<RowTable>(connection_, std::move(statement), EntryKind::kMessage,
                                      false);
  }

 private:
  std::shared_ptr<Connection> connection_;
  std::int64_t id_;
};

class SqliteStore final : public MessageStoreHandle {
 public:
  SqliteStore(std::shared_ptr<Connection> connection, std::vector<PropertyValue> properties)
      : connection_(std::move(connection)), properties_(std::move(properties)) {}

  bool GetProps(std::span<const PropertyTag> tags, std::vector<PropertyValue>& values) override {
    PickValues(tags, properties_, values);
    return true;
  }

  std::unique_ptr<MessageFolder> OpenFolder(std::span<const std::uint8_t> entryId) override {
    const std::optional<std::int64_t> id = messaging::ParseEntryId(EntryKind::kFolder, entryId);
    if (!id)
      return nullptr;
    sqlite3_stmt* statement = connection_->folderById();
    StatementUse use(statement);
    sqlite3_bind_int64(statement, 1, *id);
    if (sqlite3_step(statement) != SQLITE_ROW)
      return nullptr;
    return std::make_unique<SqliteFolder>(connection_, *id);
  }

 private:
  std::shared_ptr<Connection> connection_;
  std::vector<PropertyValue> properties_;
};

class SqliteRawText final : public RawTextStream {
 public:
  SqliteRawText(std::shared_ptr<Connection> connection, sqlite3_blob* blob)
      : connection_(std::move(connection)),
        blob_(blob),
        size_(static_cast<std::size_t>(sqlite3_blob_bytes(blob))) {}
  ~SqliteRawText() override { connection_->ReturnRawText(blob_); }
  SqliteRawText(const SqliteRawText&) = delete;
  SqliteRawText& operator=(const SqliteRawText&) = delete;

  std::int64_t Read(void* buffer, std::size_t bytes) override {
    const std::size_t count = std::min({bytes, kRawTextReadBytes, size_ - offset_});
    if (count == 0)
      return 0;
    if (sqlite3_blob_read(blob_, buffer, static_cast<int>(count), static_cast<int>(offset_)) !=
        SQLITE_OK) {
      return -1;
    }
    offset_ += count;
    return static_cast<std::int64_t>(count);
  }

 private:
  std::shared_ptr<Connection> connection_;
  sqlite3_blob* blob_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

class SqliteMessage final : public Message {
 public:
  SqliteMessage(std::shared_ptr<Connection> connection, std::int64_t id,
                std::vector<PropertyValue> properties)
      : connection_(std::move(connection)), id_(id), properties_(std::move(properties)) {}

  bool GetProps(std::span<const PropertyTag> tags, std::vector<PropertyValue>& values) override {
    PickValues(tags, properties_, values);
    return true;
  }

  std::unique_ptr<RawTextStream> OpenRawText() override {
    sqlite3_blob* blob = connection_->OpenRawText(id_);
    if (blob == nullptr)
      return nullptr;
    return std::make_unique<SqliteRawText>(connection_, blob);
  }

 private:
  std::shared_ptr<Connection> connection_;
  std::int64_t id_;
  std::vector<PropertyValue> properties_;
};

class SqliteSession final : public MessageSession {
 public:
  explicit SqliteSession(std::shared_ptr<Connection> connection)
      : connection_(std::move(connection)) {}

  std::unique_ptr<MessageTable> GetStoresTable() override {
    StatementHandle statement = sqlite::Prepare(
        connection_->db(), "SELECT id, display_name FROM message_store ORDER BY id");
    if (!statement)
      return nullptr;
    return std::make_unique<RowTable>(connection_, std::move(statement), EntryKind::kStore, true);
  }

  std::unique_ptr<MessageStoreHandle> OpenStore(std::span<const std::uint8_t> entryId) override {
    const std::optional<std::int64_t> id = messaging::ParseEntryId(EntryKind::kStore, entryId);
    if (!id)
      return nullptr;
    std::vector<PropertyValue> properties;
    {
      sqlite3_stmt* statement = connection_->storeById();
      StatementUse use(statement);
      sqlite3_bind_int64(statement, 1, *id);
      if (sqlite3_step(statement) != SQLITE_ROW)
        return nullptr;
      properties.push_back(BinaryValue(PR_ENTRYID, messaging::MakeEntryId(EntryKind::kStore, *id)));
      bool present = false;
      std::u16string name = sqlite::ColumnText(statement, 0, present);
      if (present)
        properties.push_back(TextValue(PR_DISPLAY_NAME_W, std::move(name)));
    }
    sqlite3_stmt* statement = connection_->foldersOfStore();
    StatementUse use(statement);
    sqlite3_bind_int64(statement, 1, *id);
    int status;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
      const int kind = sqlite3_column_int(statement, 0);
      if (kind < 1 || kind > messaging::kFolderKindCount)
        continue;
      properties.push_back(BinaryValue(
          kFolderTags[static_cast<std::size_t>(kind - 1)],
          messaging::MakeEntryId(EntryKind::kFolder, sqlite3_column_int64(statement, 1))));
    }
    if (status != SQLITE_DONE)
      return nullptr;
    return std::make_unique<SqliteStore>(connection_, std::move(properties));
  }

  std::unique_ptr<Message> OpenMessage(std::span<const std::uint8_t> entryId) override {
    const std::optional<std::int64_t> id = messaging::ParseEntryId(EntryKind::kMessage, entryId);
    if (!id)
      return nullptr;
    sqlite3_stmt* statement = connection_->messageById();
    StatementUse use(statement);
    sqlite3_bind_int64(statement, 1, *id);
    if (sqlite3_step(statement) != SQLITE_ROW)
      return nullptr;

    std::vector<PropertyValue> properties;
    properties.reserve(8);
    properties.push_back(BinaryValue(PR_ENTRYID, messaging::MakeEntryId(EntryKind::kMessage, *id)));
    static constexpr PropertyTag kTextColumns[] = {PR_SUBJECT_W, PR_SENDER_NAME_W,
                                                   PR_SENDER_EMAIL_ADDRESS_W};
    for (int column = 0; column < 3; ++column) {
      bool present = false;
      std::u16string text = sqlite::ColumnText(statement, column, present);
      if (present)
        properties.push_back(TextValue(kTextColumns[column], std::move(text)));
    }
    // A time before 1601 cannot be a FILETIME; such a value is taken as absent.
    if (sqlite3_column_type(statement, 3) == SQLITE_INTEGER &&
        sqlite3_column_int64(statement, 3) >= 0) {
      PropertyValue time;
      time.tag = PR_MESSAGE_DELIVERY_TIME;
      time.time = static_cast<FileTime>(sqlite3_column_int64(statement, 3));
      properties.push_back(std::move(time));
    }
    if (sqlite3_column_type(statement, 4) == SQLITE_INTEGER) {
      PropertyValue flags;
      flags.tag = PR_MESSAGE_FLAGS;
      flags.number = static_cast<std::int32_t>(sqlite3_column_int64(statement, 4));
      properties.push_back(std::move(flags));
    }
    // Where the message lives, for the viewer that names its store and folder.
    properties.push_back(BinaryValue(
        PR_PARENT_ENTRYID,
        messaging::MakeEntryId(EntryKind::kFolder, sqlite3_column_int64(statement, 5))));
    if (sqlite3_column_type(statement, 6) == SQLITE_INTEGER) {
      properties.push_back(BinaryValue(
          PR_STORE_ENTRYID,
          messaging::MakeEntryId(EntryKind::kStore, sqlite3_column_int64(statement, 6))));
    }
    return std::make_unique<SqliteMessage>(connection_, *id, std::move(properties));
  }

 private:
  std::shared_ptr<Connection> connection_;
};

}  // namespace

SqliteMessageStore::SqliteMessageStore(std::filesystem::path databaseFile)
    : databaseFile_(std::move(databaseFile)) {}

std::unique_ptr<MessageSession> SqliteMessageStore::Logon() {
  std::shared_ptr<Connection> connection = Connection::Open(databaseFile_);
  if (!connection)
    return nullptr;
  return std::make_unique<SqliteSession>(std::move(connection));
}

}  // namespace kovra
