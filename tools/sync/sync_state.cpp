#include "tools/sync/sync_state.h"

#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/sqlite/store_file.h"
#include "platform/sqlite/transaction.h"

namespace kovra::sync {
namespace {

// 2 added the status-change time of files and the folders wholly taken; 3 keys every path by
// its resolved form, and adds the tails of mboxes and the files refused.
constexpr int kLayoutVersion = 3;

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

constexpr const char* kCreateTails =
    "CREATE TABLE IF NOT EXISTS mbox_tails ("
    " path BLOB PRIMARY KEY,"
    " end_offset INTEGER NOT NULL,"
    " digest BLOB NOT NULL"
    ") WITHOUT ROWID";

constexpr const char* kCreateRefused =
    "CREATE TABLE IF NOT EXISTS refused_files ("
    " path BLOB PRIMARY KEY,"
    " size INTEGER NOT NULL,"
    " modified_ns INTEGER NOT NULL,"
    " changed_ns INTEGER NOT NULL,"
    " device INTEGER NOT NULL,"
    " inode INTEGER NOT NULL,"
    " refused_at INTEGER NOT NULL,"
    " reason TEXT NOT NULL"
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

// Resolves the folders of many paths, each folder once.
class PathResolver {
 public:
  std::string Resolve(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
      return std::string(path);
    const std::string folder(path.substr(0, slash == 0 ? 1 : slash));
    auto found = folders_.find(folder);
    if (found == folders_.end()) {
      std::unique_ptr<char, decltype(&free)> resolved(realpath(folder.c_str(), nullptr), &free);
      found = folders_.emplace(folder, resolved != nullptr ? std::string(resolved.get()) : folder)
                  .first;
    }
    std::string out = found->second;
    if (out != "/")
      out += '/';
    out += path.substr(slash + 1);
    return out;
  }

 private:
  std::unordered_map<std::string, std::string> folders_;
};

// Layout 2 kept a path as the source was named ("dev/src", "./dev/src", a link to it): each is
// keyed by its resolved form, so that a record kept the old way still vouches for its files.
// Where two spellings meet, one row stays.
bool RekeyByResolvedPath(sqlite3* db, const char* table, PathResolver& resolver,
                         std::string& error) {
  std::vector<std::pair<std::string, std::string>> moves;
  {
    const auto rows = sqlite::Prepare(db, std::string("SELECT path FROM ") + table);
    if (rows == nullptr) {
      error = sqlite3_errmsg(db);
      return false;
    }
    while (sqlite3_step(rows.get()) == SQLITE_ROW) {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(rows.get(), 0));
      const std::string path(bytes == nullptr ? "" : bytes,
                             static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), 0)));
      std::string resolved = resolver.Resolve(path);
      if (resolved != path)
        moves.emplace_back(path, std::move(resolved));
    }
  }
  const auto update = sqlite::Prepare(
      db, std::string("UPDATE OR REPLACE ") + table + " SET path = ?2 WHERE path = ?1");
  for (const auto& [from, to] : moves) {
    sqlite3_bind_blob64(update.get(), 1, from.data(), from.size(), SQLITE_STATIC);
    sqlite3_bind_blob64(update.get(), 2, to.data(), to.size(), SQLITE_STATIC);
    const bool done = sqlite3_step(update.get()) == SQLITE_DONE;
    sqlite3_reset(update.get());
    if (!done) {
      error = sqlite3_errmsg(db);
      return false;
    }
  }
  return true;
}

bool Migrate(sqlite3* db, int found, std::string& error) {
  sqlite::Transaction transaction(db);
  if (!transaction.Begin(error))
    return false;
  if (found == 0 && !sqlite::Execute(db, kCreateLayout, &error))
    return false;
  if (found == 1 && !sqlite::Execute(db, kAddChangeTime, &error))
    return false;
  if (!sqlite::Execute(db, kCreateFolders, &error) || !sqlite::Execute(db, kCreateTails, &error) ||
      !sqlite::Execute(db, kCreateRefused, &error))
    return false;
  PathResolver resolver;
  if (found > 0 && (!RekeyByResolvedPath(db, "synced_files", resolver, error) ||
                    !RekeyByResolvedPath(db, "synced_folders", resolver, error)))
    return false;
  return sqlite::Execute(db, "PRAGMA user_version = 3", &error) && transaction.Commit(error);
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
  std::unordered_map<std::string, MboxTail, PathHash, std::equal_to<>> tails;
  std::unordered_map<std::string, RefusedFile, PathHash, std::equal_to<>> refused;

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

std::string ResolvedPath(std::string_view path) {
  return PathResolver().Resolve(path);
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
  const auto tails = sqlite::Prepare(db, "SELECT path, end_offset, digest FROM mbox_tails");
  if (step != SQLITE_DONE || tails == nullptr) {
    error = file.string() + ": cannot be read: " + sqlite3_errmsg(db);
    return nullptr;
  }
  while ((step = sqlite3_step(tails.get())) == SQLITE_ROW) {
    const auto* digest = static_cast<const char*>(sqlite3_column_blob(tails.get(), 2));
    impl->tails.emplace(
        PathInRow(tails.get()),
        MboxTail{sqlite3_column_int64(tails.get(), 1),
                 std::string(digest == nullptr ? "" : digest,
                             static_cast<std::size_t>(sqlite3_column_bytes(tails.get(), 2)))});
  }
  const auto refused = sqlite::Prepare(
      db,
      "SELECT path, size, modified_ns, changed_ns, device, inode, refused_at, reason "
      "FROM refused_files");
  if (step != SQLITE_DONE || refused == nullptr) {
    error = file.string() + ": cannot be read: " + sqlite3_errmsg(db);
    return nullptr;
  }
  while ((step = sqlite3_step(refused.get())) == SQLITE_ROW) {
    const auto* reason = reinterpret_cast<const char*>(sqlite3_column_text(refused.get(), 7));
    impl->refused.emplace(
        PathInRow(refused.get()),
        RefusedFile{StampInRow(refused.get(), 1), sqlite3_column_int64(refused.get(), 6),
                    reason == nullptr ? "" : reason});
  }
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

const FileStamp* SyncState::Taken(std::string_view file) const {
  return impl_->Find(file);
}

const MboxTail* SyncState::TailOf(std::string_view file) const {
  const auto found = impl_->tails.find(file);
  return found == impl_->tails.end() ? nullptr : &found->second;
}

const RefusedFile* SyncState::Refused(std::string_view file) const {
  const auto found = impl_->refused.find(file);
  return found == impl_->refused.end() ? nullptr : &found->second;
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

bool SyncState::Record(const StampedPaths& files, const StampedPaths& folders,
                       const MboxTails& tails, std::string& error) {
  sqlite3* db = impl_->db.get();
  sqlite::Transaction transaction(db);
  if (!transaction.Begin(error) || !InsertStamped(db, "synced_files", files, error) ||
      !InsertStamped(db, "synced_folders", folders, error))
    return false;
  // A file taken is refused no more, and a tail kept for it before is replaced or dropped.
  const auto forget = [&](const char* table) {
    const auto remove =
        sqlite::Prepare(db, std::string("DELETE FROM ") + table + " WHERE path = ?1");
    bool done = remove != nullptr;
    for (auto it = files.begin(); done && it != files.end(); ++it) {
      const std::string& path = it->first.native();
      sqlite3_bind_blob64(remove.get(), 1, path.data(), path.size(), SQLITE_STATIC);
      done = sqlite3_step(remove.get()) == SQLITE_DONE;
      sqlite3_reset(remove.get());
    }
    if (!done)
      error = sqlite3_errmsg(db);
    return done;
  };
  if ((!impl_->refused.empty() && !forget("refused_files")) ||
      (!impl_->tails.empty() && !forget("mbox_tails")))
    return false;
  const auto insertTail = sqlite::Prepare(
      db, "INSERT OR REPLACE INTO mbox_tails (path, end_offset, digest) VALUES (?1, ?2, ?3)");
  bool ok = insertTail != nullptr;
  for (auto it = tails.begin(); ok && it != tails.end(); ++it) {
    const std::string& path = it->first.native();
    sqlite3_bind_blob64(insertTail.get(), 1, path.data(), path.size(), SQLITE_STATIC);
    sqlite3_bind_int64(insertTail.get(), 2, it->second.end);
    sqlite3_bind_blob64(insertTail.get(), 3, it->second.digest.data(), it->second.digest.size(),
                        SQLITE_STATIC);
    ok = sqlite3_step(insertTail.get()) == SQLITE_DONE;
    sqlite3_reset(insertTail.get());
  }
  if (!ok) {
    error = sqlite3_errmsg(db);
    return false;
  }
  if (!transaction.Commit(error))
    return false;
  for (const auto& [file, stamp] : files) {
    impl_->taken[file.native()] = stamp;
    if (!impl_->refused.empty())
      impl_->refused.erase(file.native());
    impl_->tails.erase(file.native());
  }
  for (const auto& [folder, stamp] : folders)
    impl_->folders[folder.native()] = stamp;
  for (const auto& [file, tail] : tails)
    impl_->tails[file.native()] = tail;
  return true;
}

bool SyncState::RecordRefused(const std::filesystem::path& file, const RefusedFile& refused,
                              std::string& error) {
  sqlite3* db = impl_->db.get();
  const auto insert = sqlite::Prepare(
      db,
      "INSERT OR REPLACE INTO refused_files (path, size, modified_ns, changed_ns, device, inode, "
      "refused_at, reason) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  if (insert == nullptr) {
    error = sqlite3_errmsg(db);
    return false;
  }
  const std::string& path = file.native();
  const FileStamp& stamp = refused.stamp;
  sqlite3_bind_blob64(insert.get(), 1, path.data(), path.size(), SQLITE_STATIC);
  sqlite3_bind_int64(insert.get(), 2, stamp.size);
  sqlite3_bind_int64(insert.get(), 3, stamp.modifiedNanoseconds);
  sqlite3_bind_int64(insert.get(), 4, stamp.changedNanoseconds);
  sqlite3_bind_int64(insert.get(), 5, static_cast<sqlite3_int64>(stamp.device));
  sqlite3_bind_int64(insert.get(), 6, static_cast<sqlite3_int64>(stamp.inode));
  sqlite3_bind_int64(insert.get(), 7, refused.refusedAtSeconds);
  sqlite3_bind_text(insert.get(), 8, refused.reason.data(), static_cast<int>(refused.reason.size()),
                    SQLITE_STATIC);
  if (sqlite3_step(insert.get()) != SQLITE_DONE) {
    error = sqlite3_errmsg(db);
    return false;
  }
  impl_->refused[path] = refused;
  return true;
}

}  // namespace kovra::sync
