#include "platform/pim/sqlite_pim_store.h"

#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/pim/pim_database.h"
#include "platform/pim_viewer.h"
#include "platform/sqlite/store_file.h"

namespace kovra::pim {

struct SqlitePimStore::Session {
  Connection db;
};

namespace {

using Session = SqlitePimStore::Session;

// The current row of a collection's walk, read column by column as the caller asks.
class SqlitePimItem final : public PimItem {
 public:
  explicit SqlitePimItem(PimFolderKind kind) : kind_(kind) {
    columnOf_.fill(-1);
    int column = 0;
    for (const PimPropertyInfo& info : PimFolderProperties(kind)) {
      columnOf_[static_cast<std::size_t>(info.property)] = static_cast<std::int8_t>(column);
      isDate_[static_cast<std::size_t>(info.property)] = info.isDate;
      ++column;
    }
  }

  void Attach(sqlite3_stmt* row) { row_ = row; }

  std::u16string_view Text(PimProperty property) override {
    int column = columnOf_[static_cast<std::size_t>(property)];
    if (column < 0 || isDate_[static_cast<std::size_t>(property)])
      return u"";
    // SQLite terminates every text it hands out, so the view is a zero-terminated text.
    const void* text = sqlite3_column_text16(row_, column);
    if (text == nullptr)
      return u"";
    auto units = static_cast<std::size_t>(sqlite3_column_bytes16(row_, column)) / 2;
    return {static_cast<const char16_t*>(text), units};
  }

  double Date(PimProperty property) override {
    int column = columnOf_[static_cast<std::size_t>(property)];
    if (column < 0 || !isDate_[static_cast<std::size_t>(property)])
      return kNoDateOle;
    if (sqlite3_column_type(row_, column) == SQLITE_NULL)
      return kNoDateOle;
    return sqlite3_column_double(row_, column);
  }

  bool Display() override {
    PimViewer* viewer = InstalledPimViewer();
    return viewer != nullptr && viewer->Show(kind_, *this);
  }

 private:
  PimFolderKind kind_;
  sqlite3_stmt* row_ = nullptr;
  std::array<std::int8_t, kPimPropertyCount> columnOf_{};
  std::array<bool, kPimPropertyCount> isDate_{};
};

class SqlitePimItemCollection final : public PimItemCollection {
 public:
  static std::unique_ptr<PimItemCollection> Open(std::shared_ptr<Session> session,
                                                 PimFolderKind kind) {
    auto collection = std::unique_ptr<SqlitePimItemCollection>(
        new SqlitePimItemCollection(std::move(session), kind));
    if (!collection->Start())
      return nullptr;
    return collection;
  }

  ~SqlitePimItemCollection() override {
    walk_.reset();
    if (ownsTransaction_)
      Execute(db(), "COMMIT");
  }

  std::int32_t Count() override { return count_; }

  PimItem* Item(std::int32_t position) override {
    if (broken_ || position < 1 || position > count_)
      return nullptr;
    if (position != cursor_ + 1) {
      // Out of order (opening one hit, or after a failed read): restart the walk at the
      // position. Rising positions just step on.
      sqlite3_reset(walk_.get());
      sqlite3_bind_int64(walk_.get(), 1, position - 1);
    }
    int rc = sqlite3_step(walk_.get());
    if (rc != SQLITE_ROW) {
      cursor_ = -1;
      // A damaged file fails the same way at every later position: give up at once rather
      // than rescanning the table for each of them.
      if (rc != SQLITE_DONE)
        broken_ = true;
      return nullptr;
    }
    cursor_ = position;
    item_.Attach(walk_.get());
    return &item_;
  }

 private:
  SqlitePimItemCollection(std::shared_ptr<Session> session, PimFolderKind kind)
      : session_(std::move(session)), kind_(kind), item_(kind) {}

  sqlite3* db() { return session_->db.get(); }

  bool Start() {
    // The count and the walk must see the same items, whatever a writer does meanwhile.
    if (sqlite3_get_autocommit(db()) != 0) {
      if (!Execute(db(), "BEGIN"))
        return false;
      ownsTransaction_ = true;
    }
    Statement count = Prepare(db(), std::string("SELECT count(*) FROM ") + PimTableName(kind_));
    if (!count || sqlite3_step(count.get()) != SQLITE_ROW)
      return false;
    sqlite3_int64 total = sqlite3_column_int64(count.get(), 0);
    count_ = static_cast<std::int32_t>(
        std::min<sqlite3_int64>(total, std::numeric_limits<std::int32_t>::max()));
    walk_ = Prepare(db(), SelectColumnsSql(kind_) + " ORDER BY id LIMIT -1 OFFSET ?1");
    if (!walk_)
      return false;
    sqlite3_bind_int64(walk_.get(), 1, 0);
    return true;
  }

  std::shared_ptr<Session> session_;
  PimFolderKind kind_;
  Statement walk_;
  SqlitePimItem item_;
  std::int32_t count_ = 0;
  std::int32_t cursor_ = 0;  // the position of the walk's current row; -1 when unknown
  bool broken_ = false;
  bool ownsTransaction_ = false;
};

class SqlitePimFolder final : public PimFolder {
 public:
  SqlitePimFolder(std::shared_ptr<Session> session, PimFolderKind kind)
      : session_(std::move(session)), kind_(kind) {}

  PimFolderKind Kind() const override { return kind_; }

  std::unique_ptr<PimItemCollection> Items() override {
    return SqlitePimItemCollection::Open(session_, kind_);
  }

 private:
  std::shared_ptr<Session> session_;
  PimFolderKind kind_;
};

}  // namespace

SqlitePimStore::SqlitePimStore(std::filesystem::path databaseFile)
    : databaseFile_(std::move(databaseFile)) {}

SqlitePimStore::~SqlitePimStore() = default;

bool SqlitePimStore::Logon() {
  if (session_)
    return true;
  Connection db = sqlite::OpenStoreForReading(databaseFile_);
  if (!db)
    return false;
  session_ = std::make_shared<Session>(Session{std::move(db)});
  return true;
}

void SqlitePimStore::Logoff() {
  session_.reset();
}

std::unique_ptr<PimFolder> SqlitePimStore::GetDefaultFolder(PimFolderKind kind) {
  if (!session_ || PimTableName(kind) == nullptr)
    return nullptr;
  return std::make_unique<SqlitePimFolder>(session_, kind);
}

}  // namespace kovra::pim
