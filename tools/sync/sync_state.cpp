#include "tools/sync/sync_state.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/sqlite/store_file.h"
#include "platform/sqlite/transaction.h"

namespace kovra::sync {
namespace {

constexpr int kLayoutVersion = 1;

constexpr const char* kCreateLayout =
    "CREATE TABLE IF NOT EXISTS synced_files ("
    " path BLOB PRIMARY KEY,"  // the host path's bytes: any name a file system allows
    " size INTEGER NOT NULL,"
    " modified_ns INTEGER NOT NULL,"
    " device INTEGER NOT NULL,"
    " inode INTEGER NOT NULL"
    ") WITHOUT ROWID";

}  // namespace

struct SyncState::Impl {
  sqlite::ConnectionHandle db;
  std::unordered_map<std::string, FileStamp> files;
};

namespace {

FileStamp StampOfInfo(const struct stat& info) {
  return FileStamp{
      info.st_size,
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
      info.st_dev, info.st_ino};
}

}  // namespace

bool StampOf(const std::filesystem::path& file, FileStamp& out) {
  struct stat info {};
  if (stat(file.c_str(), &info) != 0)
    return false;
  out = StampOfInfo(info);
  return true;
}

bool StampAt(int folder, const char* name, FileStamp& out) {
  struct stat info {};
  if (fstatat(folder, name, &info, 0) != 0)
    return false;
  out = StampOfInfo(info);
  return true;
}

std::filesystem::path SyncStatePath(const std::filesystem::path& device) {
  return device / "stores" / "sync.db";
}

std::unique_ptr<SyncState> SyncState::Open(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  auto impl = std::make_unique<Impl>();
  impl->db = sqlite::OpenStoreForWriting(file, error);
  if (impl->db == nullptr)
    return nullptr;
  sqlite3* db = impl->db.get();
  const auto version = sqlite::Prepare(db, "PRAGMA user_version");
  if (version == nullptr || sqlite3_step(version.get()) != SQLITE_ROW) {
    error = file.string() + ": not a sync record: " + sqlite3_errmsg(db);
    return nullptr;
  }
  const int found = sqlite3_column_int(version.get(), 0);
  if (found > kLayoutVersion) {
    error = file.string() + ": made by a newer program (layout " + std::to_string(found) + ")";
    return nullptr;
  }
  if (found == 0 && (!sqlite::Execute(db, kCreateLayout, &error) ||
                     !sqlite::Execute(db, "PRAGMA user_version = 1", &error))) {
    error = file.string() + ": " + error;
    return nullptr;
  }
  // Sized once: a record of many files is read without growing the table step by step.
  const auto count = sqlite::Prepare(db, "SELECT count(*) FROM synced_files");
  if (count != nullptr && sqlite3_step(count.get()) == SQLITE_ROW)
    impl->files.reserve(static_cast<std::size_t>(sqlite3_column_int64(count.get(), 0)));
  const auto rows =
      sqlite::Prepare(db, "SELECT path, size, modified_ns, device, inode FROM synced_files");
  if (rows == nullptr) {
    error = file.string() + ": not a sync record: " + sqlite3_errmsg(db);
    return nullptr;
  }
  int step;
  while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(rows.get(), 0));
    std::string path(bytes == nullptr ? "" : bytes,
                     static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), 0)));
    impl->files[std::move(path)] =
        FileStamp{sqlite3_column_int64(rows.get(), 1), sqlite3_column_int64(rows.get(), 2),
                  static_cast<std::uint64_t>(sqlite3_column_int64(rows.get(), 3)),
                  static_cast<std::uint64_t>(sqlite3_column_int64(rows.get(), 4))};
  }
  if (step != SQLITE_DONE) {
    error = file.string() + ": cannot be read: " + sqlite3_errmsg(db);
    return nullptr;
  }
  return std::unique_ptr<SyncState>(new SyncState(std::move(impl)));
}

SyncState::SyncState(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SyncState::~SyncState() = default;

bool SyncState::Unchanged(const std::filesystem::path& file, const FileStamp& stamp) const {
  const auto found = impl_->files.find(file.native());
  return found != impl_->files.end() && found->second == stamp;
}

bool SyncState::Record(const std::vector<std::pair<std::filesystem::path, FileStamp>>& files,
                       std::string& error) {
  sqlite3* db = impl_->db.get();
  sqlite::Transaction transaction(db);
  if (!transaction.Begin(error))
    return false;
  const auto insert = sqlite::Prepare(
      db,
      "INSERT OR REPLACE INTO synced_files (path, size, modified_ns, device, inode) "
      "VALUES (?1, ?2, ?3, ?4, ?5)");
  bool ok = insert != nullptr;
  for (auto it = files.begin(); ok && it != files.end(); ++it) {
    const std::string& path = it->first.native();
    const FileStamp& stamp = it->second;
    sqlite3_bind_blob64(insert.get(), 1, path.data(), path.size(), SQLITE_STATIC);
    sqlite3_bind_int64(insert.get(), 2, stamp.size);
    sqlite3_bind_int64(insert.get(), 3, stamp.modifiedNanoseconds);
    sqlite3_bind_int64(insert.get(), 4, static_cast<sqlite3_int64>(stamp.device));
    sqlite3_bind_int64(insert.get(), 5, static_cast<sqlite3_int64>(stamp.inode));
    ok = sqlite3_step(insert.get()) == SQLITE_DONE;
    sqlite3_reset(insert.get());
  }
  if (!ok) {
    error = sqlite3_errmsg(db);
    return false;
  }
  if (!transaction.Commit(error))
    return false;
  for (const auto& [file, stamp] : files)
    impl_->files[file.native()] = stamp;
  return true;
}

}  // namespace kovra::sync
