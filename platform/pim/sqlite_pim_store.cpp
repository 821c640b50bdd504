#include "platform/pim/sqlite_pim_store.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/pim/pim_database.h"
#include "platform/pim_viewer.h"
#include "platform/sqlite/read_snapshot.h"
#include "platform/sqlite/store_file.h"

namespace kovra::pim {

struct SqlitePimStore::Session {
  Connection db;
};

namespace {

using Session = SqlitePimStore::Session;

// A text longer than this many bytes is never taken into the walk's row: SQLite holds every
// column of a row it steps to, so a row of large texts would otherwise be held whole, all its
// texts at once. Such a text is read alone when it is asked for.
constexpr int kWalkTextBytes = 64 * 1024;

// The properties a walk reads, in the order of its row after the id: `walked` when given,
// else every property of the folder.
std::vector<PimPropertyInfo> WalkedProperties(PimFolderKind kind,
                                              std::span<const PimProperty> walked) {
  std::vector<PimPropertyInfo> properties;
  for (const PimPropertyInfo& info : PimFolderProperties(kind)) {
    if (walked.empty() || std::find(walked.begin(), walked.end(), info.property) != walked.end())
      properties.push_back(info);
  }
  return properties;
}

// The walk of a folder: the row id, then the walked properties. With `guarded`, texts longer
// than kWalkTextBytes read as NULL; without, the walk must be stepped by StepWithin.
std::string WalkSql(PimFolderKind kind, std::span<const PimPropertyInfo> properties, bool guarded) {
  std::string sql = "SELECT id";
  for (const PimPropertyInfo& info : properties) {
    const std::string column = info.column;
    sql += ", ";
    sql += info.isDate || !guarded
               ? column
               : "CASE WHEN length(CAST(" + column +
                     " AS BLOB)) <= " + std::to_string(kWalkTextBytes) + " THEN " + column + " END";
  }
  return sql + " FROM " + PimTableName(kind) + " ORDER BY id LIMIT -1 OFFSET ?1";
}

// Steps a walk that reads its texts as they are, with no value over kWalkTextBytes taken into
// its row: SQLite checks a value's length against the connection's length limit before it
// reads the value, and answers SQLITE_TOOBIG instead. The limit holds for this step alone, so
// that a text read alone, or turned into UTF-16, is not held to it.
int StepWithin(sqlite3* db, sqlite3_stmt* walk) {
  const int limit = sqlite3_limit(db, SQLITE_LIMIT_LENGTH, -1);
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, std::min(limit, kWalkTextBytes));
  const int rc = sqlite3_step(walk);
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, limit);
  return rc;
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
// the walk left out, or a property it does not walk, is read by a statement of its own and
// held until the next text is asked for, so an item never holds more than one large text.
class SqlitePimItem final : public PimItem {
 public:
  SqlitePimItem(sqlite3* db, PimFolderKind kind, std::span<const PimPropertyInfo> walked)
      : db_(db), kind_(kind) {
    storeColumnOf_.fill(-1);
    walkColumnOf_.fill(-1);
    int column = 0;
    for (const PimPropertyInfo& info : PimFolderProperties(kind)) {
      storeColumnOf_[static_cast<std::size_t>(info.property)] = static_cast<std::int8_t>(column);
      isDate_[static_cast<std::size_t>(info.property)] = info.isDate;
      ++column;
    }
    alone_.resize(static_cast<std::size_t>(column));
    // Column 0 of the walk's row is the id.
    int walkColumn = 1;
    for (const PimPropertyInfo& info : walked)
      walkColumnOf_[static_cast<std::size_t>(info.property)] =
          static_cast<std::int8_t>(walkColumn++);
  }

  // A guarded walk reads a long text as NULL; an unguarded one holds no long text.
  void Attach(sqlite3_stmt* row, bool guarded) {
    ReleaseWholeText();
    row_ = row;
    guarded_ = guarded;
  }

  void ReleaseWholeText() {
    if (heldText_ != nullptr)
      sqlite3_reset(std::exchange(heldText_, nullptr));
  }

  std::u16string_view Text(PimProperty property) override {
    const auto index = static_cast<std::size_t>(property);
    if (storeColumnOf_[index] < 0 || isDate_[index])
      return u"";
    ReleaseWholeText();
    if (const int column = walkColumnOf_[index]; column >= 0) {
      std::u16string_view text = TextAt(row_, column);
      if (!text.empty() || !guarded_ || sqlite3_column_type(row_, column) != SQLITE_NULL)
        return text;
    }
    // Too long for the walk, or not walked: read it alone.
    sqlite3_stmt* alone = ReadAlone(storeColumnOf_[index]);
    if (alone == nullptr)
      return u"";
    heldText_ = alone;
    return TextAt(alone, 0);
  }

  double Date(PimProperty property) override {
    const auto index = static_cast<std::size_t>(property);
    if (storeColumnOf_[index] < 0 || !isDate_[index])
      return kNoDateOle;
    sqlite3_stmt* row = row_;
    int column = walkColumnOf_[index];
    if (column < 0) {
      // A statement of the date's own column: a text read alone stays valid.
      row = ReadAlone(storeColumnOf_[index]);
      column = 0;
      if (row == nullptr)
        return kNoDateOle;
    }
    const double date = sqlite3_column_type(row, column) == SQLITE_NULL
                            ? kNoDateOle
                            : sqlite3_column_double(row, column);
    if (row != row_)
      sqlite3_reset(row);
    return date;
  }

  bool Display() override {
    PimViewer* viewer = InstalledPimViewer();
    return viewer != nullptr && viewer->Show(kind_, *this);
  }

 private:
  // The statement that reads one store column of the current item, stepped onto it; null when
  // the item cannot be read. The caller resets it.
  sqlite3_stmt* ReadAlone(int storeColumn) {
    Statement& statement = alone_[static_cast<std::size_t>(storeColumn)];
    if (!statement) {
      const PimPropertyInfo& info =
          PimFolderProperties(kind_)[static_cast<std::size_t>(storeColumn)];
      statement = Prepare(db_, std::string("SELECT ") + info.column + " FROM " +
                                   PimTableName(kind_) + " WHERE id = ?1");
      if (!statement)
        return nullptr;
    }
    sqlite3_bind_int64(statement.get(), 1, sqlite3_column_int64(row_, 0));
    if (sqlite3_step(statement.get()) != SQLITE_ROW) {
      sqlite3_reset(statement.get());
      return nullptr;
    }
    return statement.get();
  }

  sqlite3* db_;
  PimFolderKind kind_;
  sqlite3_stmt* row_ = nullptr;
  bool guarded_ = true;
  std::array<std::int8_t, kPimPropertyCount> storeColumnOf_{};
  std::array<std::int8_t, kPimPropertyCount> walkColumnOf_{};  // -1: not in the walk's row
  std::array<bool, kPimPropertyCount> isDate_{};
  std::vector<Statement> alone_;      // by store column, prepared when first needed
  sqlite3_stmt* heldText_ = nullptr;  // the statement that holds the last text read alone
};

class SqlitePimItemCollection final : public PimItemCollection {
 public:
  static std::unique_ptr<PimItemCollection> Open(std::shared_ptr<Session> session,
                                                 PimFolderKind kind,
                                                 std::span<const PimProperty> walked) {
    auto collection = std::unique_ptr<SqlitePimItemCollection>(
        new SqlitePimItemCollection(std::move(session), kind, WalkedProperties(kind, walked)));
    if (!collection->Start())
      return nullptr;
    return collection;
  }

  ~SqlitePimItemCollection() override {
    item_.ReleaseWholeText();
    walk_.reset();
    unguardedWalk_.reset();
    snapshot_.End();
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
    int rc = guarded_ ? sqlite3_step(walk_.get()) : StepWithin(db(), walk_.get());
    if (rc == SQLITE_TOOBIG && !guarded_)
      rc = GuardFrom(position);
    if (rc != SQLITE_ROW) {
      cursor_ = -1;
      // A damaged file fails the same way at every later position: give up at once rather
      // than rescanning the table for each of them.
      if (rc != SQLITE_DONE)
        broken_ = true;
      return nullptr;
    }
    cursor_ = position;
    item_.Attach(walk_.get(), guarded_);
    return &item_;
  }

 private:
  SqlitePimItemCollection(std::shared_ptr<Session> session, PimFolderKind kind,
                          std::vector<PimPropertyInfo> walked)
      : session_(std::move(session)),
        kind_(kind),
        walked_(std::move(walked)),
        item_(session_->db.get(), kind, walked_),
        snapshot_(session_->db.get()) {}

  sqlite3* db() { return session_->db.get(); }

  bool Start() {
    // The count and the walk must see the same items, whatever a writer does meanwhile.
    std::string error;
    if (!snapshot_.Begin(error))
      return false;
    const std::optional<std::int64_t> rows =
        sqlite::QueryInteger(db(), std::string("SELECT count(*) FROM ") + PimTableName(kind_));
    if (!rows)
      return false;
    count_ = static_cast<std::int32_t>(
        std::min<std::int64_t>(*rows, std::numeric_limits<std::int32_t>::max()));
    // Most tables hold no text over the limit: their walk reads every column as it is, and
    // turns to the guarded walk at the first row that holds such a text.
    walk_ = Prepare(db(), WalkSql(kind_, walked_, false));
    if (!walk_)
      return false;
    sqlite3_bind_int64(walk_.get(), 1, 0);
    return true;
  }

  // Goes on from the item at `position` with a walk that leaves every text over the limit out
  // of its row, a length test per column; gives the result of its first step.
  int GuardFrom(std::int32_t position) {
    Statement guarded = Prepare(db(), WalkSql(kind_, walked_, true));
    if (!guarded)
      return SQLITE_ERROR;
    // The item may still stand on the walk it leaves: that walk is kept, idle, to the end.
    sqlite3_reset(walk_.get());
    unguardedWalk_ = std::exchange(walk_, std::move(guarded));
    guarded_ = true;
    sqlite3_bind_int64(walk_.get(), 1, position - 1);
    return sqlite3_step(walk_.get());
  }

  std::shared_ptr<Session> session_;
  PimFolderKind kind_;
  std::vector<PimPropertyInfo> walked_;
  Statement walk_;
  bool guarded_ = false;  // the walk leaves texts over the limit out of its row
  Statement unguardedWalk_;
  SqlitePimItem item_;
  std::int32_t count_ = 0;
  std::int32_t cursor_ = 0;  // the position of the walk's current row; -1 when unknown
  bool broken_ = false;
  sqlite::ReadSnapshot snapshot_;  // ended by the destructor once the walks are finalized
};

class SqlitePimFolder final : public PimFolder {
 public:
  SqlitePimFolder(std::shared_ptr<Session> session, PimFolderKind kind)
      : session_(std::move(session)), kind_(kind) {}

  PimFolderKind Kind() const override { return kind_; }

  using PimFolder::Items;
  std::unique_ptr<PimItemCollection> Items(std::span<const PimProperty> walked) override {
    return SqlitePimItemCollection::Open(session_, kind_, walked);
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
