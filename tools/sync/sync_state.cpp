#include "tools/sync/sync_state.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/sqlite/store_file.h"
#include "platform/sqlite/transaction.h"

namespace kovra::sync {
namespace {

// 2 added the status-change time of files and the folders wholly taken; 3 keys every path by
// its resolved form, and adds the tails of mboxes and the files refused; 4 adds each folder's
// files in one compact row.
constexpr int kLayoutVersion = 4;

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

// The files directly inside a folder as synced_files holds them, by name, in one row: what a
// sync reads of the record for a folder it walks. Written at the end of a sync for the folders
// it looked up or took files in, and dropped in the same transaction as any file of the folder
// is recorded, so that it never says less than synced_files.
constexpr const char* kCreateFolderFiles =
    "CREATE TABLE IF NOT EXISTS folder_files ("
    " folder BLOB PRIMARY KEY,"
    " files BLOB NOT NULL"  // per file: name length (4 bytes), name, then the stamp (5 × 8)
    ")";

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

// How many folders' files the record keeps at hand at once.
constexpr std::size_t kFoldersKept = 16;

// A name's hash for a folder's index, eight bytes at a time: a file's name is short, and the
// walk hashes every name of the folders it reads.
std::uint64_t NameHash(std::string_view name) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  std::uint64_t hash = name.size() * kMultiplier;
  std::size_t at = 0;
  for (; at + 8 <= name.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, name.data() + at, sizeof word);
    hash = (hash ^ word) * kMultiplier;
  }
  std::uint64_t tail = 0;
  for (std::size_t k = 0; at + k < name.size(); ++k)
    tail |= static_cast<std::uint64_t>(static_cast<unsigned char>(name[at + k])) << (8 * k);
  hash = (hash ^ tail) * kMultiplier;
  // The index takes the low bits: the high ones, mixed best, are folded down.
  return hash ^ (hash >> 32);
}

// One remembered file: its name lies in its folder's arena of name bytes.
struct SyncedFile {
  std::size_t offset = 0;
  std::size_t length = 0;
  FileStamp stamp;
};

// The files the record holds directly inside one folder, by the bytes of their names, with an
// index by name: the walk asks for them in the order its listing gives, which is not theirs.
struct FolderFiles {
  std::string names;
  std::vector<SyncedFile> files;
  // Open addressing: each slot holds the place of a file plus one, 0 when empty; a power of two
  // at least twice the files.
  std::vector<std::uint32_t> slots;

  std::string_view NameOf(const SyncedFile& file) const {
    return std::string_view(names).substr(file.offset, file.length);
  }
  void Add(std::string_view name, const FileStamp& stamp) {
    files.push_back(SyncedFile{names.size(), name.size(), stamp});
    names += name;
  }

  void MakeIndex() {
    std::size_t size = 8;
    while (size < files.size() * 2)
      size *= 2;
    slots.assign(size, 0);
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < files.size(); ++i) {
      std::size_t slot = NameHash(NameOf(files[i])) & mask;
      while (slots[slot] != 0)
        slot = (slot + 1) & mask;
      slots[slot] = static_cast<std::uint32_t>(i + 1);
    }
  }

  const SyncedFile* Lookup(std::string_view name) const {
    if (files.empty())
      return nullptr;
    const std::size_t mask = slots.size() - 1;
    for (std::size_t slot = NameHash(name) & mask; slots[slot] != 0; slot = (slot + 1) & mask) {
      const SyncedFile& file = files[slots[slot] - 1];
      if (NameOf(file) == name)
        return &file;
    }
    return nullptr;
  }
};

// The compact row's numbers are little-endian, whatever machine wrote them.
void PutNumber(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The number of sizeof(Number) bytes at `at`, little-endian; the caller has checked that they
// are there. One load where the machine is little-endian.
template <typename Number>
std::uint64_t LoadNumber(const char* at) {
  if constexpr (std::endian::native == std::endian::little) {
    Number value;
    std::memcpy(&value, at, sizeof value);
    return value;
  } else {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < sizeof(Number); ++i)
      value |= static_cast<std::uint64_t>(static_cast<unsigned char>(at[i])) << (8 * i);
    return value;
  }
}

std::string PackFolder(const FolderFiles& folder) {
  std::string out;
  out.reserve(folder.names.size() + folder.files.size() * 44);
  for (const SyncedFile& file : folder.files) {
    const FileStamp& stamp = file.stamp;
    PutNumber(out, file.length, 4);
    out += folder.NameOf(file);
    for (const std::uint64_t value :
         {static_cast<std::uint64_t>(stamp.size),
          static_cast<std::uint64_t>(stamp.modifiedNanoseconds),
          static_cast<std::uint64_t>(stamp.changedNanoseconds), stamp.device, stamp.inode})
      PutNumber(out, value, 8);
  }
  return out;
}

// False when the row is not one PackFolder wrote; the folder is then read from synced_files.
// The names stay where they are in the row, which becomes the folder's arena.
bool UnpackFolder(std::string_view in, FolderFiles& folder) {
  constexpr std::size_t kLengthBytes = 4;
  constexpr std::size_t kStampBytes = 5 * 8;
  folder.names.assign(in);
  folder.files.clear();
  // Each file takes 44 bytes of the row and a name of a few bytes: room for all at once.
  folder.files.reserve(in.size() / 48);
  const char* row = folder.names.data();
  const std::size_t end = folder.names.size();
  std::size_t at = 0;
  while (at < end) {
    if (end - at < kLengthBytes)
      return false;
    const std::uint64_t length = LoadNumber<std::uint32_t>(row + at);
    at += kLengthBytes;
    if (end - at < length || end - at - length < kStampBytes)
      return false;
    const SyncedFile file{
        at, static_cast<std::size_t>(length),
        FileStamp{static_cast<std::int64_t>(LoadNumber<std::uint64_t>(row + at + length)),
                  static_cast<std::int64_t>(LoadNumber<std::uint64_t>(row + at + length + 8)),
                  static_cast<std::int64_t>(LoadNumber<std::uint64_t>(row + at + length + 16)),
                  LoadNumber<std::uint64_t>(row + at + length + 24),
                  LoadNumber<std::uint64_t>(row + at + length + 32)}};
    if (!folder.files.empty() && !(folder.NameOf(folder.files.back()) < folder.NameOf(file)))
      return false;  // not in order: ForEachFileIn gives the files by name
    folder.files.push_back(file);
    at += length + kStampBytes;
  }
  return true;
}

// Runs a statement that gives no rows, made ready for its next bindings.
bool StepAndReset(sqlite3_stmt* statement) {
  const bool done = sqlite3_step(statement) == SQLITE_DONE;
  sqlite3_reset(statement);
  return done;
}

// Splits a path into its folder and its name at the last slash.
std::pair<std::string_view, std::string_view> FolderAndName(std::string_view path) {
  const void* slash = path.empty() ? nullptr : memrchr(path.data(), '/', path.size());
  if (slash == nullptr)
    return {std::string_view(), path};
  const auto at = static_cast<std::size_t>(static_cast<const char*>(slash) - path.data());
  return {path.substr(0, at), path.substr(at + 1)};
}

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

bool Migrate(sqlite3* db, std::int64_t found, std::string& error) {
  sqlite::Transaction transaction(db);
  if (!transaction.Begin(error))
    return false;
  if (found == 0 && !sqlite::Execute(db, kCreateLayout, &error))
    return false;
  if (found == 1 && !sqlite::Execute(db, kAddChangeTime, &error))
    return false;
  if (!sqlite::Execute(db, kCreateFolders, &error) || !sqlite::Execute(db, kCreateTails, &error) ||
      !sqlite::Execute(db, kCreateRefused, &error) ||
      !sqlite::Execute(db, kCreateFolderFiles, &error))
    return false;
  PathResolver resolver;
  if (found > 0 && found < 3 &&
      (!RekeyByResolvedPath(db, "synced_files", resolver, error) ||
       !RekeyByResolvedPath(db, "synced_folders", resolver, error)))
    return false;
  // Layout 3 gains only the compact rows, written by the next sync for each folder it reads.
  return sqlite::Execute(db, "PRAGMA user_version = 4", &error) && transaction.Commit(error);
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

// The record, read folder by folder as the sync asks for them: a folder's files come from its
// compact row in one step (or from synced_files when it has none), each name in one arena, so
// that looking a file up allocates nothing. The walk asks for the files of one folder after
// another, in the order of the folder's listing: the last folder is kept at hand, and each
// folder's files are indexed by name.
// Files taken during this sync are kept aside, in `taken`.
struct SyncState::Impl {
  sqlite::ConnectionHandle db;
  sqlite::StatementHandle compactRow;
  sqlite::StatementHandle folderRows;
  std::unordered_map<std::string, FolderFiles, PathHash, std::equal_to<>> byFolder;
  std::string lastFolderPath;
  const FolderFiles* lastFolder = nullptr;
  // Folders with files recorded during this sync: their compact rows were dropped.
  std::unordered_set<std::string, PathHash, std::equal_to<>> touched;
  // Folders read from synced_files for want of a compact row, which is then written.
  std::unordered_set<std::string> withoutCompactRow;
  std::unordered_map<std::string, FileStamp, PathHash, std::equal_to<>> taken;
  std::unordered_map<std::string, FileStamp, PathHash, std::equal_to<>> folders;
  std::unordered_map<std::string, MboxTail, PathHash, std::equal_to<>> tails;
  std::unordered_map<std::string, RefusedFile, PathHash, std::equal_to<>> refused;

  // The files of the folder as synced_files holds them; false when it cannot be read.
  bool ReadRows(std::string_view folder, FolderFiles& out) {
    sqlite3_stmt* rows = folderRows.get();
    // Every path below the folder lies between "FOLDER/" and "FOLDER0" ('0' follows '/').
    std::string low(folder), high(folder);
    low += '/';
    high += '0';
    sqlite3_bind_blob64(rows, 1, low.data(), low.size(), SQLITE_STATIC);
    sqlite3_bind_blob64(rows, 2, high.data(), high.size(), SQLITE_STATIC);
    int step;
    while ((step = sqlite3_step(rows)) == SQLITE_ROW) {
      const std::string_view name = PathInRow(rows).substr(low.size());
      if (name.find('/') == std::string_view::npos)
        out.Add(name, StampInRow(rows, 1));
    }
    sqlite3_reset(rows);
    sqlite3_clear_bindings(rows);
    return step == SQLITE_DONE;
  }

  const FolderFiles& FolderOf(std::string_view folder) {
    if (lastFolder != nullptr && folder == lastFolderPath)
      return *lastFolder;
    auto found = byFolder.find(folder);
    if (found == byFolder.end()) {
      FolderFiles files;
      sqlite3_stmt* row = compactRow.get();
      sqlite3_bind_blob64(row, 1, folder.data(), folder.size(), SQLITE_STATIC);
      bool read = false;
      if (sqlite3_step(row) == SQLITE_ROW) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, 0));
        read =
            UnpackFolder(std::string_view(bytes == nullptr ? "" : bytes,
                                          static_cast<std::size_t>(sqlite3_column_bytes(row, 0))),
                         files);
      }
      sqlite3_reset(row);
      sqlite3_clear_bindings(row);
      if (!read) {
        // No compact row yet (or one this program did not write): the rows, and the compact
        // row written at the end of the sync. A folder that cannot be read is taken as empty:
        // its files are read again, never skipped on a guess.
        files = FolderFiles();
        if (!ReadRows(folder, files))
          files = FolderFiles();
        if (!files.files.empty())
          withoutCompactRow.emplace(folder);
        // SQLite orders blobs as memcmp does, as string_view does; checked all the same, since
        // ForEachFileIn gives the files by name.
        const auto byName = [&files](const SyncedFile& a, const SyncedFile& b) {
          return files.NameOf(a) < files.NameOf(b);
        };
        if (!std::is_sorted(files.files.begin(), files.files.end(), byName))
          std::sort(files.files.begin(), files.files.end(), byName);
      }
      // The walk is done with a folder once it goes on to others: only a few are kept, so that
      // a large record is held one folder at a time and its memory used again. One asked for
      // again is read again.
      if (byFolder.size() >= kFoldersKept) {
        lastFolder = nullptr;
        byFolder.clear();
      }
      files.MakeIndex();
      found = byFolder.emplace(std::string(folder), std::move(files)).first;
    }
    lastFolderPath.assign(folder);
    lastFolder = &found->second;
    return found->second;
  }

  const FileStamp* Find(std::string_view path) {
    if (!taken.empty()) {
      const auto found = taken.find(path);
      if (found != taken.end())
        return &found->second;
    }
    const auto [folderPath, name] = FolderAndName(path);
    const FolderFiles& folder = FolderOf(folderPath);
    const SyncedFile* file = folder.Lookup(name);
    return file == nullptr ? nullptr : &file->stamp;
  }

  // Writes the compact row of each folder read from synced_files or with files recorded
  // during this sync, from synced_files as it stands now.
  bool WriteCompactRows(std::string& error) {
    std::vector<std::string> stale(touched.begin(), touched.end());
    for (const std::string& folder : withoutCompactRow) {
      if (!touched.contains(folder))
        stale.push_back(folder);
    }
    if (stale.empty())
      return true;
    sqlite3* raw = db.get();
    sqlite::Transaction transaction(raw);
    const auto insert =
        sqlite::Prepare(raw, "INSERT OR REPLACE INTO folder_files (folder, files) VALUES (?1, ?2)");
    if (insert == nullptr || !transaction.Begin(error)) {
      if (error.empty())
        error = sqlite3_errmsg(raw);
      return false;
    }
    for (const std::string& folder : stale) {
      FolderFiles files;
      if (!ReadRows(folder, files)) {
        error = sqlite3_errmsg(raw);
        return false;
      }
      const std::string packed = PackFolder(files);
      sqlite3_bind_blob64(insert.get(), 1, folder.data(), folder.size(), SQLITE_STATIC);
      sqlite3_bind_blob64(insert.get(), 2, packed.data(), packed.size(), SQLITE_STATIC);
      if (!StepAndReset(insert.get())) {
        error = sqlite3_errmsg(raw);
        return false;
      }
    }
    if (!transaction.Commit(error))
      return false;
    touched.clear();
    withoutCompactRow.clear();
    return true;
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
  sqlite::StoreLayout layout;
  if (!sqlite::ReadStoreLayout(db, layout, error)) {
    error = file.string() + ": not a sync record: " + error;
    return nullptr;
  }
  const std::int64_t found = layout.version;
  // Layout 0 is a file this program has not written yet: only an empty one is ours to fill.
  // Another program's database keeps its tables and its user_version as they are.
  if (found == 0 && !layout.empty()) {
    sqlite::LeaveAsItIs(db);
    error = file.string() + ": not a sync record (another program's database; left as it is)";
    return nullptr;
  }
  if (found > kLayoutVersion) {
    sqlite::LeaveAsItIs(db);
    error = file.string() + ": made by a newer program (layout " + std::to_string(found) + ")";
    return nullptr;
  }
  if (found < kLayoutVersion && !Migrate(db, found, error)) {
    error = file.string() + ": " + error;
    return nullptr;
  }
  // The files are read folder by folder, as the sync asks for them.
  impl->folderRows =
      sqlite::Prepare(db,
                      "SELECT path, size, modified_ns, changed_ns, device, inode "
                      "FROM synced_files WHERE path > ?1 AND path < ?2 ORDER BY path");
  impl->compactRow = sqlite::Prepare(db, "SELECT files FROM folder_files WHERE folder = ?1");
  if (impl->folderRows == nullptr || impl->compactRow == nullptr) {
    error = file.string() + ": not a sync record: " + sqlite3_errmsg(db);
    return nullptr;
  }
  int step = SQLITE_DONE;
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
  Impl& impl = *impl_;
  const FolderFiles& files = impl.FolderOf(folder);
  std::string path(folder);
  path += '/';
  const std::size_t folderLength = path.size();
  for (const SyncedFile& file : files.files) {
    const std::string_view name = files.NameOf(file);
    auto latest = impl.taken.end();
    if (!impl.taken.empty()) {
      path.resize(folderLength);
      path += name;
      latest = impl.taken.find(path);
    }
    visit(name, latest != impl.taken.end() ? latest->second : file.stamp);
  }
}

bool SyncState::Record(const StampedPaths& files, const StampedPaths& folders,
                       const MboxTails& tails, std::string& error) {
  sqlite3* db = impl_->db.get();
  sqlite::Transaction transaction(db);
  if (!transaction.Begin(error) || !InsertStamped(db, "synced_files", files, error) ||
      !InsertStamped(db, "synced_folders", folders, error))
    return false;
  // The compact row of a folder that gains or changes a file no longer says all: dropped with
  // the same commit, written again at the end of the sync.
  std::unordered_set<std::string_view> newlyTouched;
  {
    const auto drop = sqlite::Prepare(db, "DELETE FROM folder_files WHERE folder = ?1");
    bool dropped = drop != nullptr;
    for (auto it = files.begin(); dropped && it != files.end(); ++it) {
      const std::string_view folder = FolderAndName(it->first.native()).first;
      if (impl_->touched.contains(folder) || !newlyTouched.insert(folder).second)
        continue;
      sqlite3_bind_blob64(drop.get(), 1, folder.data(), folder.size(), SQLITE_STATIC);
      dropped = StepAndReset(drop.get());
    }
    if (!dropped) {
      error = sqlite3_errmsg(db);
      return false;
    }
  }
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
  for (const std::string_view folder : newlyTouched)
    impl_->touched.emplace(folder);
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

bool SyncState::WriteCompactRecord(std::string& error) {
  return impl_->WriteCompactRows(error);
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
