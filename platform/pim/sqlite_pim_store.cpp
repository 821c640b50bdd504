#include "platform/pim/sqlite_pim_store.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/pim/pim_database.h"
#include "platform/pim_viewer.h"
#include "platform/sqlite/store_file.h"

namespace kovra::pim {

struct SqlitePimStore::Session {
  Connection db;
};

namespace {

using Session = SqlitePimStore::Session;

// A text longer than this many bytes is left out of the walk's row and read alone when it is
// asked for: SQLite holds every column of a row it steps to, so a row of large texts would
// otherwise be held whole, all its texts at once.
constexpr int kWalkTextBytes = 64 * 1024;

// The walk of a folder: the row id, then every property in store column order, texts
// longer than kWalkTextBytes read as NULL.
std::string WalkSql(PimFolderKind kind) {
  std::string sql = "SELECT id";
  for (const PimPropertyInfo& info : PimFolderProperties(kind)) {
    const std::string column = info.column;
    sql += ", ";
    sql += info.isDate
               ? column
               : "CASE WHEN length(CAST(" + column +
                     " AS BLOB)) <= " + std::to_string(kWalkTextBytes) + " THEN " + column + " END";
  }
  return sql + " FROM " + PimTableName(kind) + " ORDER BY id LIMIT -1 OFFSET ?1";
}

std::u16string_view TextAt(sqlite3_stmt* statement, int column) {
  // SQLite terminates every text it hands out, so the view is a zero-terminated text.
  const void* text = sqlite3_column_text16(statement, column);
  if (text == nullptr)
    return u"";
  const auto units = static_cast<std::size_t>(sqlite3_column_bytes16(statement, column)) / 2;
  return {static_cast<const char16_t*>(text), units};
}

// The current row of a collection's walk, read column by column as the caller asks. A text
// the walk left out is read by a statement of its own and held until the next text is asked
// for, so an item never holds more than one large text.
class SqlitePimItem final : public PimItem {
 public:
  SqlitePimItem(sqlite3* db, PimFolderKind kind) : db_(db), kind_(kind) {
    columnOf_.fill(-1);
    int column = 0;
    for (const PimPropertyInfo& info : PimFolderProperties(kind)) {
      columnOf_[static_cast<std::size_t>(info.property)] = static_cast<std::int8_t>(column);
      isDate_[static_cast<std::size_t>(info.property)] = info.isDate;
      ++column;
    }
    wholeTexts_.resize(static_cast<std::size_t>(column));
  }

  void Attach(sqlite3_stmt* row) {
    ReleaseWholeText();
    row_ = row;
  }

  void ReleaseWholeText() {
    if (heldText_ != nullptr)
      sqlite3_reset(std::exchange(heldText_, nullptr));
  }

  std::u16string_view Text(PimProperty property) override {
    const int column = columnOf_[static_cast<std::size_t>(property)];
    if (column < 0 || isDate_[static_cast<std::size_t>(property)])
      return u"";
    ReleaseWholeText();
    if (sqlite3_column_type(row_, column + 1) != SQLITE_NULL)
      return TextAt(row_, column + 1);
    // Too long for the walk (or NULL): read it alone.
    sqlite3_stmt* whole = WholeText(column);
    if (whole == nullptr)
      return u"";
    sqlite3_bind_int64(whole, 1, sqlite3_column_int64(row_, 0));
    if (sqlite3_step(whole) != SQLITE_ROW) {
      sqlite3_reset(whole);
      return u"";
    }
    heldText_ = whole;
    return TextAt(whole, 0);
  }

  double Date(PimProperty property) override {
    const int column = columnOf_[static_cast<std::size_t>(property)];
    if (column < 0 || !isDate_[static_cast<std::size_t>(property)])
      return kNoDateOle;
    if (sqlite3_column_type(row_, column + 1) == SQLITE_NULL)
      return kNoDateOle;
    return sqlite3_column_double(row_, column + 1);
  }

  bool Display() override {
    PimViewer* viewer = InstalledPimViewer();
    return viewer != nullptr && viewer->Show(kind_, *this);
  }

 private:
  sqlite3_stmt* WholeText(int column) {
    Statement& statement = wholeTexts_[static_cast<std::size_t>(column)];
    if (!statement) {
      const PimPropertyInfo& info = PimFolderProperties(kind_)[static_cast<std::size_t>(column)];
      statement = Prepare(db_, std::string("SELECT ") + info.column + " FROM " +
                                   PimTableName(kind_) + " WHERE id = ?1");
    }
    return statement.get();
  }

  sqlite3* db_;
  PimFolderKind kind_;
  sqlite3_stmt* row_ = nullptr;
  std::array<std::int8_t, kPimPropertyCount> columnOf_{};
  std::array<bool, kPimPropertyCount> isDate_{};
  std::vector<Statement> wholeTexts_;  // by column, prepared when first needed
  sqlite3_stmt* heldText_ = nullptr;   // the statement that holds the last text read alone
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
    item_.ReleaseWholeText();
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
      : session_(std::move(session)), kind_(kind), item_(session_->db.get(), kind) {}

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
    walk_ = Prepare(db(), WalkSql(kind_));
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
