#include "tools/sync/sync_state.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "platform/sqlite/store_file.h"
#include "platform/sqlite/transaction.h"

namespace kovra::sync {
namespace {

// 2 added the status-change time of files and the folders wholly taken.
constexpr int kLayoutVersion = 2;

constexpr const char* kCreateLayout =
    "CREATE TABLE IF NOT EXISTS synced_files ("
    " path BLOB PRIMARY KEY,"  // the host path's bytes: any name a file system allows
    " size INTEGER NOT NULL,"
    " modified_ns INTEGER NOT NULL,"
    " device INTEGER NOT NULL,"
    " inode INTEGER NOT NULL,"
    " changed_ns INTEGER NOT NULL DEFAULT -1"
    ") WITHOUT ROWID";

// The Maildir folders whose every file was taken, with the stamp the folder then had.
constexpr const char* kCreateFolders =
    "CREATE TABLE IF NOT EXISTS synced_folders ("
    " path BLOB PRIMARY KEY,"
    " size INTEGER NOT NULL,"
    " modified_ns INTEGER NOT NULL,"
    " changed_ns INTEGER NOT NULL,"
    " device INTEGER NOT NULL,"
    " inode INTEGER NOT NULL"
    ") WITHOUT ROWID";

// Files taken before the change time was kept show -1, which no file has: each is read once
// more, and its items, already stored, stay single.
constexpr const char* kAddChangeTime =
    "ALTER TABLE synced_files ADD COLUMN changed_ns INTEGER NOT NULL DEFAULT -1";

// Looks a path up by its bytes without making a string of them.
struct PathHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view path) const {
    return std::hash<std::string_view>()(path);
  }
};

// One remembered file: its path lies in the record's arena of path bytes.
struct SyncedFile {
  std::size_t offset = 0;
  std::size_t length = 0;
  FileStamp stamp;
};

bool Migrate(sqlite3* db, int found, std::string& error) {
  sqlite::Transaction transaction(db);
  if (!transaction.Begin(error))
    return false;
  if (found == 0 && !sqlite::Execute(db, kCreateLayout, &error))
    return false;
  if (found == 1 && !sqlite::Execute(db, kAddChangeTime, &error))
    return false;
  if (!sqlite::Execute(db, kCreateFolders, &error))
    return false;
  return sqlite::Execute(db, "PRAGMA user_version = 2", &error) && transaction.Commit(error);
}

// The stamp in columns first..first+4 of a row: size, modified_ns, changed_ns, device, inode.
FileStamp StampInRow(sqlite3_stmt* row, int first) {
  return FileStamp{sqlite3_column_int64(row, first), sqlite3_column_int64(row, first + 1),
                   sqlite3_column_int64(row, first + 2),
                   static_cast<std::uint64_t>(sqlite3_column_int64(row, first + 3)),
                   static_cast<std::uint64_t>(sqlite3_column_int64(row, first + 4))};
}

std::string_view PathInRow(sqlite3_stmt* row) {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, 0));
  return bytes == nullptr
             ? std::string_view()
             : std::string_view(bytes, static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
}

bool InsertStamped(sqlite3* db, const char* table,
                   const std::vector<std::pair<std::filesystem::path, FileStamp>>& rows,
                   std::string& error) {
  const auto insert = sqlite::Prepare(
      db,
      std::string("INSERT OR REPLACE INTO ") + table +
          " (path, size, modified_ns, changed_ns, device, inode) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  bool ok = insert != nullptr;
  for (auto it = rows.begin(); ok && it != rows.end(); ++it) {
    const std::string& path = it->first.native();
    const FileStamp& stamp = it->second;
    sqlite3_bind_blob64(insert.get(), 1, path.data(), path.size(), SQLITE_STATIC);
    sqlite3_bind_int64(insert.get(), 2, stamp.size);
    sqlite3_bind_int64(insert.get(), 3, stamp.modifiedNanoseconds);
    sqlite3_bind_int64(insert.get(), 4, stamp.changedNanoseconds);
    sqlite3_bind_int64(insert.get(), 5, static_cast<sqlite3_int64>(stamp.device));
    sqlite3_bind_int64(insert.get(), 6, static_cast<sqlite3_int64>(stamp.inode));
    ok = sqlite3_step(insert.get()) == SQLITE_DONE;
    sqlite3_reset(insert.get());
  }
  if (!ok)
    error = sqlite3_errmsg(db);
  return ok;
}

}  // namespace

// The record as read at the start: all paths in one arena and the files sorted by their bytes,
// so that looking a file up allocates nothing and the record costs little more than its paths.
// Files taken during this sync are kept aside, in `taken`.
struct SyncState::Impl {
  sqlite::ConnectionHandle db;
  std::string paths;
  std::vector<SyncedFile> files;
  std::unordered_map<std::string, FileStamp, PathHash, std::equal_to<>> taken;
  std::unordered_map<std::string, FileStamp, PathHash, std::equal_to<>> folders;

  std::string_view PathOf(const SyncedFile& file) const {
    return std::string_view(paths).substr(file.offset, file.length);
  }

  const FileStamp* Find(std::string_view path) const {
    if (!taken.empty()) {
      const auto found = taken.find(path);
      if (found != taken.end())
        return &found->second;
    }
    const auto found = std::lower_bound(
        files.begin(), files.end(), path,
        [this](const SyncedFile& file, std::string_view wanted) { return PathOf(file) < wanted; });
    return found != files.end() && PathOf(*found) == path ? &found->stamp : nullptr;
  }
};

FileStamp StampOfInfo(const struct stat& info) {
  constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
  return FileStamp{
      info.st_size,
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * kNanosecondsPerSecond + info.st_mtim.tv_nsec,
      static_cast<std::int64_t>(info.st_ctim.tv_sec) * kNanosecondsPerSecond + info.st_ctim.tv_nsec,
      info.st_dev, info.st_ino};
}

bool StampOf(const std::filesystem::path& file, FileStamp& out) {
  struct stat info {};
  if (stat(file.c_str(), &info) != 0)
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
  // Layout 0 is a file this program has not written yet: only an empty one is ours to fill.
  // Another program's database keeps its tables and its user_version as they are.
  sqlite::StoreLayout layout;
  if (found == 0 && (!sqlite::ReadStoreLayout(db, layout, error) || !layout.empty())) {
    error = file.string() + ": not a sync record" +
            (error.empty() ? " (another program's database; left as it is)" : ": " + error);
    return nullptr;
  }
  if (found > kLayoutVersion) {
    error = file.string() + ": made by a newer program (layout " + std::to_string(found) + ")";
    return nullptr;
  }
  if (found < kLayoutVersion && !Migrate(db, found, error)) {
    error = file.string() + ": " + error;
    return nullptr;
  }
  // Sized once: a record of many files is read without growing step by step.
  const auto sizes = sqlite::Prepare(db, "SELECT count(*), total(length(path)) FROM synced_files");
  if (sizes != nullptr && sqlite3_step(sizes.get()) == SQLITE_ROW) {
    impl->files.reserve(static_cast<std::size_t>(sqlite3_column_int64(sizes.get(), 0)));
    impl->paths.reserve(static_cast<std::size_t>(sqlite3_column_double(sizes.get(), 1)));
  }
  // In the order of the key: no sort here.
  const auto rows = sqlite::Prepare(db,
                                    "SELECT path, size, modified_ns, changed_ns, device, inode "
                                    "FROM synced_files ORDER BY path");
  if (rows == nullptr) {
    error = file.string() + ": not a sync record: " + sqlite3_errmsg(db);
    return nullptr;
  }
  int step;
  while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
    const std::string_view path = PathInRow(rows.get());
    impl->files.push_back(SyncedFile{impl->paths.size(), path.size(), StampInRow(rows.get(), 1)});
    impl->paths += path;
  }
  const auto folders = sqlite::Prepare(
      db, "SELECT path, size, modified_ns, changed_ns, device, inode FROM synced_folders");
  if (step != SQLITE_DONE || folders == nullptr) {
    error = file.string() + ": cannot be read: " + sqlite3_errmsg(db);
    return nullptr;
  }
  while ((step = sqlite3_step(folders.get())) == SQLITE_ROW)
    impl->folders.emplace(PathInRow(folders.get()), StampInRow(folders.get(), 1));
  if (step != SQLITE_DONE) {
    error = file.string() + ": cannot be read: " + sqlite3_errmsg(db);
    return nullptr;
  }
  // SQLite orders blobs as memcmp does, as string_view does; checked all the same, since a
  // lookup in a misordered table would miss files and read them again each time.
  const Impl& read = *impl;
  const auto byPath = [&read](const SyncedFile& a, const SyncedFile& b) {
    return read.PathOf(a) < read.PathOf(b);
  };
  if (!std::is_sorted(impl->files.begin(), impl->files.end(), byPath))
    std::sort(impl->files.begin(), impl->files.end(), byPath);
  return std::unique_ptr<SyncState>(new SyncState(std::move(impl)));
}

SyncState::SyncState(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SyncState::~SyncState() = default;

bool SyncState::Unchanged(std::string_view file, const FileStamp& stamp) const {
  const FileStamp* taken = impl_->Find(file);
  return taken != nullptr && *taken == stamp;
}

bool SyncState::FolderUnchanged(std::string_view folder, const FileStamp& stamp) const {
  const auto found = impl_->folders.find(folder);
  return found != impl_->folders.end() && found->second == stamp;
}

void SyncState::ForEachFileIn(
    std::string_view folder,
    const std::function<void(std::string_view name, const FileStamp& stamp)>& visit) const {
  const Impl& impl = *impl_;
  std::string prefix(folder);
  prefix += '/';
  auto it = std::lower_bound(impl.files.begin(), impl.files.end(), std::string_view(prefix),
                             [&impl](const SyncedFile& file, std::string_view wanted) {
                               return impl.PathOf(file) < wanted;
                             });
  for (; it != impl.files.end(); ++it) {
    const std::string_view path = impl.PathOf(*it);
    if (!path.starts_with(prefix))
      break;
    const std::string_view name = path.substr(prefix.size());
    if (name.find('/') != std::string_view::npos)
      continue;
    const auto latest = impl.taken.empty() ? impl.taken.end() : impl.taken.find(path);
    visit(name, latest != impl.taken.end() ? latest->second : it->stamp);
  }
}

bool SyncState::Record(const StampedPaths& files, const StampedPaths& folders, std::string& error) {
  sqlite3* db = impl_->db.get();
  sqlite::Transaction transaction(db);
  if (!transaction.Begin(error) || !InsertStamped(db, "synced_files", files, error) ||
      !InsertStamped(db, "synced_folders", folders, error) || !transaction.Commit(error))
    return false;
  for (const auto& [file, stamp] : files)
    impl_->taken[file.native()] = stamp;
  for (const auto& [folder, stamp] : folders)
    impl_->folders[folder.native()] = stamp;
  return true;
}

}  // namespace kovra::sync
