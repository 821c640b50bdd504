#include "platform/messaging/sqlite_message_store.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "platform/messaging/messaging_schema.h"
#include "platform/sqlite/read_snapshot.h"
#include "platform/sqlite/sqlite_handles.h"
#include "platform/sqlite/sqlite_utf8.h"
#include "platform/sqlite/store_file.h"

namespace kovra::messaging {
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

// The text of a column written over `out`, whose memory is reused; false for NULL (out empty).
// The type is asked only when there is no text: NULL gives none, and so may a value that is
// there (an empty blob, a conversion that ran out of memory), which counts as empty.
bool AssignColumnText(sqlite3_stmt* statement, int column, std::u16string& out) {
  const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(statement, column));
  if (text == nullptr) {
    out.clear();
    return sqlite3_column_type(statement, column) != SQLITE_NULL;
  }
  const int bytes = sqlite3_column_bytes16(statement, column);
  out.assign(text, static_cast<std::size_t>(bytes) / sizeof(char16_t));
  return true;
}

// A message as one row of the message table gives it.
struct MessageRow {
  std::int64_t id = 0;
  std::int64_t folderId = 0;
  std::optional<std::int64_t> storeId;
  std::u16string subject, senderName, senderAddress;
  bool hasSubject = false, hasSenderName = false, hasSenderAddress = false;
  std::optional<FileTime> deliveryTime;
  std::optional<std::int32_t> flags;

  // Reads subject, sender_name, sender_address, delivery_time and flags from the statement's
  // columns first to first + 4; the texts as UTF-8 when the database keeps them so.
  void ReadColumns(sqlite3_stmt* statement, int first, bool utf8) {
    const auto assign = utf8 ? sqlite::AssignUtf8ColumnAsUtf16 : AssignColumnText;
    hasSubject = assign(statement, first, subject);
    hasSenderName = assign(statement, first + 1, senderName);
    hasSenderAddress = assign(statement, first + 2, senderAddress);
    // A time before 1601 cannot be a FILETIME; such a value is taken as absent.
    deliveryTime.reset();
    if (sqlite3_column_type(statement, first + 3) == SQLITE_INTEGER &&
        sqlite3_column_int64(statement, first + 3) >= 0) {
      deliveryTime = static_cast<FileTime>(sqlite3_column_int64(statement, first + 3));
    }
    flags.reset();
    if (sqlite3_column_type(statement, first + 4) == SQLITE_INTEGER)
      flags = static_cast<std::int32_t>(sqlite3_column_int64(statement, first + 4));
  }
};

// The message row a contents table handed out last, kept for the other logons on the same
// connection: opening the message just fetched then needs no second lookup. A message that ends
// leaves its row as the spare, so the next row's texts reuse its memory.
struct ReadAhead {
  std::optional<MessageRow> row;
  MessageRow spare;
};

// Which file a connection reads, to tell a store replaced on disk from the one still open.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0)
    return std::nullopt;
  return FileIdentity{status.st_dev, status.st_ino};
}

// False for a write-ahead log, and when the mode cannot be read.
bool HasRollbackJournal(sqlite3* db) {
  StatementHandle mode = sqlite::Prepare(db, "PRAGMA journal_mode");
  if (!mode || sqlite3_step(mode.get()) != SQLITE_ROW)
    return false;
  const unsigned char* name = sqlite3_column_text(mode.get(), 0);
  return name != nullptr && std::string_view(reinterpret_cast<const char*>(name)) != "wal";
}

// One open database and the statements every logon needs. Tables, stores, messages and streams
// share it, so it lives until the last of them ends.
class Connection {
 public:
  static std::shared_ptr<Connection> Open(const std::filesystem::path& file) {
    const std::optional<FileIdentity> before = IdentityOf(file);
    sqlite::ConnectionHandle db = sqlite::OpenStoreForReading(file);
    if (!db)
      return nullptr;
    auto connection = std::shared_ptr<Connection>(new Connection(std::move(db)));
    std::string error;
    if (!connection->PrepareAll() || !connection->snapshot_.Begin(error))
      return nullptr;
    // A file swapped while it was being opened has no identity to trust.
    if (before && IdentityOf(file) == before)
      connection->identity_ = before;
    connection->rollbackJournal_ = HasRollbackJournal(connection->db());
    connection->textsAreUtf8_ = sqlite::KeepsTextAsUtf8(connection->db());
    return connection;
  }

  // Whether a logon that opened `file` now would see the very state this connection sees. With
  // a rollback journal, the shared lock of this connection's read transaction keeps every
  // writer from committing until it ends; with a write-ahead log, writers go on, and a file
  // put in the store's place is another store.
  bool HoldsStateOf(const FileIdentity& file) const {
    return identity_ && *identity_ == file && rollbackJournal_;
  }

  // The logons that read through this connection.
  void AddLogon() { ++logons_; }
  void EndLogon() { --logons_; }

  ReadAhead& readAhead() { return readAhead_; }
  bool textsAreUtf8() const { return textsAreUtf8_; }
  // Whether another logon can open the messages this one's contents tables hand out.
  bool readAheadShared() const { return logons_ > 1; }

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
  explicit Connection(sqlite::ConnectionHandle db) : db_(std::move(db)), snapshot_(db_.get()) {}

  bool PrepareAll() {
    // A database of another layout is not this store.
    sqlite::StoreLayout layout;
    if (std::string error; !sqlite::ReadStoreLayout(db(), layout, error) ||
                           layout.version < messaging::kOldestReadableSchemaVersion ||
                           layout.version > messaging::kSchemaVersion) {
      return false;
    }
    storeById_ = sqlite::Prepare(db(), "SELECT display_name FROM message_store WHERE id = ?1");
    foldersOfStore_ = sqlite::Prepare(db(), "SELECT kind, id FROM folder WHERE store_id = ?1");
    folderById_ = sqlite::Prepare(db(), "SELECT store_id FROM folder WHERE id = ?1");
    messageById_ = sqlite::Prepare(
        db(),
        "SELECT subject, sender_name, sender_address, delivery_time, flags, folder_id, "
        "(SELECT store_id FROM folder WHERE folder.id = message.folder_id) FROM message "
        "WHERE id = ?1");
    return storeById_ && foldersOfStore_ && folderById_ && messageById_;
  }

  sqlite::ConnectionHandle db_;
  // One read transaction for the whole logon, ended after the statements below are finalized.
  sqlite::ReadSnapshot snapshot_;
  StatementHandle storeById_;
  StatementHandle foldersOfStore_;
  StatementHandle folderById_;
  StatementHandle messageById_;
  sqlite3_blob* spareBlob_ = nullptr;
  std::optional<FileIdentity> identity_;
  bool rollbackJournal_ = false;
  bool textsAreUtf8_ = false;
  int logons_ = 0;
  ReadAhead readAhead_;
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

// A folder's messages in id order. Each row also reads the message's columns, and while
// another logon shares this one's state of the store (Connection::SharesSnapshotWith), the
// row fetched last is left for it to open without a second lookup.
class MessageContentsTable final : public MessageTable {
 public:
  MessageContentsTable(std::shared_ptr<Connection> connection, StatementHandle statement,
                       std::int64_t folderId, std::int64_t storeId)
      : connection_(std::move(connection)),
        statement_(std::move(statement)),
        folderId_(folderId),
        storeId_(storeId) {}

  bool QueryRow(TableRow& row) override {
    // The entry id of the row handed out last lends its memory to this row's.
    if (!row.columns.empty())
      entryIdBytes_ = std::move(row.columns[0].bytes);
    row.columns.clear();
    if (done_)
      return false;
    sqlite3_stmt* statement = statement_.get();
    if (sqlite3_step(statement) != SQLITE_ROW) {
      done_ = true;
      return false;
    }
    const std::int64_t id = sqlite3_column_int64(statement, 0);
    messaging::AssignEntryId(entryIdBytes_, EntryKind::kMessage, id);
    row.columns.push_back(BinaryValue(PR_ENTRYID, std::move(entryIdBytes_)));
    if (connection_->readAheadShared()) {
      ReadAhead& readAhead = connection_->readAhead();
      std::optional<MessageRow>& ahead = readAhead.row;
      if (!ahead)
        ahead.emplace(std::move(readAhead.spare));
      ahead->id = id;
      ahead->folderId = folderId_;
      ahead->storeId = storeId_;
      ahead->ReadColumns(statement, 1, connection_->textsAreUtf8());
    }
    return true;
  }

 private:
  std::shared_ptr<Connection> connection_;  // outlives the statement below
  StatementHandle statement_;
  std::int64_t folderId_;
  std::int64_t storeId_;
  std::vector<std::uint8_t> entryIdBytes_;
  bool done_ = false;
};

class SqliteFolder final : public MessageFolder {
 public:
  SqliteFolder(std::shared_ptr<Connection> connection, std::int64_t id, std::int64_t storeId)
      : connection_(std::move(connection)), id_(id), storeId_(storeId) {}

  std::unique_ptr<MessageTable> GetContentsTable() override {
    StatementHandle statement = sqlite::Prepare(
        connection_->db(),
        "SELECT id, subject, sender_name, sender_address, delivery_time, flags FROM message "
        "WHERE folder_id = ?1 ORDER BY id");
    if (!statement || sqlite3_bind_int64(statement.get(), 1, id_) != SQLITE_OK)
      return nullptr;
    return std::make_unique<MessageContentsTable>(connection_, std::move(statement), id_, storeId_);
  }

 private:
  std::shared_ptr<Connection> connection_;
  std::int64_t id_;
  std::int64_t storeId_;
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
    return std::make_unique<SqliteFolder>(connection_, *id, sqlite3_column_int64(statement, 0));
  }

 private:
  std::shared_ptr<Connection> connection_;
  std::vector<PropertyValue> properties_;
};

// Reads of a raw text are answered from a block read ahead of them, ten reads long: what the
// Email search takes of every message. One read of the database across the block costs far less
// than ten: SQLite reads the overflow pages a read spans from their first byte straight into
// the caller's buffer, where a read that starts inside a page takes the whole page through its
// page cache.
constexpr std::size_t kRawTextReadAheadBytes = 10 * kRawTextReadBytes;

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
    if (offset_ + count <= aheadEnd_ || ReadAhead()) {
      std::memcpy(buffer, ahead_.data() + (offset_ - aheadStart_), count);
    } else if (sqlite3_blob_read(blob_, buffer, static_cast<int>(count),
                                 static_cast<int>(offset_)) != SQLITE_OK) {
      // A block that cannot be read whole is read a chunk at a time, up to the chunk that fails.
      return -1;
    }
    offset_ += count;
    return static_cast<std::int64_t>(count);
  }

  // Straight into the caller's buffer: no block read ahead, no copy out of it.
  bool ReadStart(void* buffer, std::size_t bytes, std::size_t& got) override {
    got = 0;
    if (offset_ != 0)
      return false;
    const std::size_t count = std::min(bytes, size_);
    if (count > 0 && sqlite3_blob_read(blob_, buffer, static_cast<int>(count), 0) != SQLITE_OK) {
      return false;
    }
    got = count;
    offset_ = count;
    return true;
  }

 private:
  bool ReadAhead() {
    // The block is made at the first read that needs it: a stream read from its start at once
    // never does.
    if (ahead_.empty())
      ahead_.resize(kRawTextReadAheadBytes);
    const std::size_t bytes = std::min(ahead_.size(), size_ - offset_);
    if (sqlite3_blob_read(blob_, ahead_.data(), static_cast<int>(bytes),
                          static_cast<int>(offset_)) != SQLITE_OK) {
      return false;
    }
    aheadStart_ = offset_;
    aheadEnd_ = offset_ + bytes;
    return true;
  }

  std::shared_ptr<Connection> connection_;
  sqlite3_blob* blob_;
  std::size_t size_;
  std::size_t offset_ = 0;
  // The block read ahead: bytes aheadStart_ to aheadEnd_ of the raw text.
  std::vector<std::uint8_t> ahead_;
  std::size_t aheadStart_ = 0;
  std::size_t aheadEnd_ = 0;
};

class SqliteMessage final : public Message {
 public:
  SqliteMessage(std::shared_ptr<Connection> connection, MessageRow row)
      : connection_(std::move(connection)), row_(std::move(row)) {}
  // The row's texts keep their memory for the next row a contents table reads.
  ~SqliteMessage() override { connection_->readAhead().spare = std::move(row_); }
  SqliteMessage(const SqliteMessage&) = delete;
  SqliteMessage& operator=(const SqliteMessage&) = delete;

  // Values already in the list are written over, their memory reused.
  bool GetProps(std::span<const PropertyTag> tags, std::vector<PropertyValue>& values) override {
    values.resize(tags.size());
    for (std::size_t i = 0; i < tags.size(); ++i) {
      if (!Has(tags[i]))
        values[i] = Absent(tags[i]);
      else
        Fill(tags[i], values[i]);
    }
    return true;
  }

  bool GetOne(PropertyTag tag, PropertyValue& value) override {
    if (!Has(tag))
      return false;
    Fill(tag, value);
    return true;
  }

  std::unique_ptr<RawTextStream> OpenRawText() override {
    sqlite3_blob* blob = connection_->OpenRawText(row_.id);
    if (blob == nullptr)
      return nullptr;
    return std::make_unique<SqliteRawText>(connection_, blob);
  }

 private:
  bool Has(PropertyTag tag) const {
    switch (tag) {
      case PR_ENTRYID:
      case PR_PARENT_ENTRYID:
        return true;
      case PR_SUBJECT_W:
        return row_.hasSubject;
      case PR_SENDER_NAME_W:
        return row_.hasSenderName;
      case PR_SENDER_EMAIL_ADDRESS_W:
        return row_.hasSenderAddress;
      case PR_MESSAGE_DELIVERY_TIME:
        return row_.deliveryTime.has_value();
      case PR_MESSAGE_FLAGS:
        return row_.flags.has_value();
      case PR_STORE_ENTRYID:
        return row_.storeId.has_value();
      default:
        return false;
    }
  }

  // The value of a tag Has gives, every other member cleared as in a value made new.
  void Fill(PropertyTag tag, PropertyValue& value) const {
    value.tag = tag;
    value.number = 0;
    value.time = 0;
    value.text.clear();
    value.bytes.clear();
    switch (tag) {
      case PR_ENTRYID:
        messaging::AssignEntryId(value.bytes, EntryKind::kMessage, row_.id);
        return;
      case PR_SUBJECT_W:
        value.text = row_.subject;
        return;
      case PR_SENDER_NAME_W:
        value.text = row_.senderName;
        return;
      case PR_SENDER_EMAIL_ADDRESS_W:
        value.text = row_.senderAddress;
        return;
      case PR_MESSAGE_DELIVERY_TIME:
        value.time = *row_.deliveryTime;
        return;
      case PR_MESSAGE_FLAGS:
        value.number = *row_.flags;
        return;
      // Where the message lives, for the viewer that names its store and folder.
      case PR_PARENT_ENTRYID:
        messaging::AssignEntryId(value.bytes, EntryKind::kFolder, row_.folderId);
        return;
      case PR_STORE_ENTRYID:
        messaging::AssignEntryId(value.bytes, EntryKind::kStore, *row_.storeId);
        return;
      default:
        return;
    }
  }

  std::shared_ptr<Connection> connection_;
  MessageRow row_;
};

class SqliteSession final : public MessageSession {
 public:
  explicit SqliteSession(std::shared_ptr<Connection> connection)
      : connection_(std::move(connection)) {
    connection_->AddLogon();
  }
  ~SqliteSession() override { connection_->EndLogon(); }
  SqliteSession(const SqliteSession&) = delete;
  SqliteSession& operator=(const SqliteSession&) = delete;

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
    // The message a contents table of the same state of the store has just handed out.
    std::optional<MessageRow>& ahead = connection_->readAhead().row;
    if (ahead && ahead->id == *id) {
      auto message = std::make_unique<SqliteMessage>(connection_, std::move(*ahead));
      ahead.reset();
      return message;
    }
    sqlite3_stmt* statement = connection_->messageById();
    StatementUse use(statement);
    sqlite3_bind_int64(statement, 1, *id);
    if (sqlite3_step(statement) != SQLITE_ROW)
      return nullptr;
    MessageRow row;
    row.id = *id;
    row.ReadColumns(statement, 0, connection_->textsAreUtf8());
    row.folderId = sqlite3_column_int64(statement, 5);
    if (sqlite3_column_type(statement, 6) == SQLITE_INTEGER)
      row.storeId = sqlite3_column_int64(statement, 6);
    return std::make_unique<SqliteMessage>(connection_, std::move(row));
  }

 private:
  std::shared_ptr<Connection> connection_;
};

}  // namespace

// The logons of this store that are still open.
struct SqliteMessageStore::OpenLogons {
  std::vector<std::weak_ptr<Connection>> connections;
};

SqliteMessageStore::SqliteMessageStore(std::filesystem::path databaseFile)
    : databaseFile_(std::move(databaseFile)), openLogons_(std::make_shared<OpenLogons>()) {}

std::unique_ptr<MessageSession> SqliteMessageStore::Logon() {
  std::vector<std::weak_ptr<Connection>>& open = openLogons_->connections;
  std::erase_if(open, [](const std::weak_ptr<Connection>& logon) { return logon.expired(); });
  // A logon while another one holds this very file under a rollback journal reads through that
  // one's connection: opening the file again (its layout read, its statements prepared) would
  // give the same state at a far greater cost. The searches log on once per folder.
  if (const std::optional<FileIdentity> file = IdentityOf(databaseFile_)) {
    for (const std::weak_ptr<Connection>& logon : open) {
      std::shared_ptr<Connection> earlier = logon.lock();
      if (earlier && earlier->HoldsStateOf(*file))
        return std::make_unique<SqliteSession>(std::move(earlier));
    }
  }
  std::shared_ptr<Connection> connection = Connection::Open(databaseFile_);
  if (!connection)
    return nullptr;
  open.push_back(connection);
  return std::make_unique<SqliteSession>(std::move(connection));
}

}  // namespace kovra::messaging
