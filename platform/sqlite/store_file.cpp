#include "platform/sqlite/store_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace kovra::sqlite {
namespace {

std::vector<StoreLeftOut>& StoresLeftOut() {
  static std::vector<StoreLeftOut> stores;
  return stores;
}

void NoteStoreLeftOut(const std::filesystem::path& file, std::string reason) {
  std::vector<StoreLeftOut>& stores = StoresLeftOut();
  if (std::none_of(stores.begin(), stores.end(),
                   [&file](const StoreLeftOut& store) { return store.file == file; })) {
    stores.push_back({file, std::move(reason)});
  }
}

constexpr const char* kBusy = "is busy (another program holds it)";

void NoteBusyStore(sqlite3* db) {
  const char* name = sqlite3_db_filename(db, "main");
  if (name != nullptr)
    NoteStoreLeftOut(name, kBusy);
}

// Why a reader could not read a store that is there, for a person who has to act on it.
std::string ReadFailure(sqlite3* db) {
  switch (sqlite3_extended_errcode(db)) {
    case SQLITE_READONLY_ROLLBACK:
      return "an import that was cut off left its -journal, which only a user who may write to "
             "the stores folder can roll back";
    case SQLITE_READONLY_DIRECTORY:
    case SQLITE_READONLY_CANTINIT:
    case SQLITE_READONLY_RECOVERY:
      return "it is in write-ahead mode without its -wal and -shm files, which only a user who "
             "may write to the stores folder can make";
    case SQLITE_CANTOPEN:
      if (const int error = sqlite3_system_errno(db); error != 0)
        return std::strerror(error);
      break;
    default:
      break;
  }
  return sqlite3_errmsg(db);
}

// A reader's busy handler: waits with growing pauses, then gives up and notes the store.
int WaitBriefly(void* context, int attempts) {
  static constexpr std::array<int, 12> kPauses = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
  int waited = 0;
  for (int i = 0; i < attempts; ++i)
    waited += i < static_cast<int>(kPauses.size()) ? kPauses[static_cast<std::size_t>(i)] : 100;
  if (waited >= kReaderWaitMilliseconds) {
    NoteBusyStore(static_cast<sqlite3*>(context));
    return 0;
  }
  const int pause = attempts < static_cast<int>(kPauses.size())
                        ? kPauses[static_cast<std::size_t>(attempts)]
                        : 100;
  sqlite3_sleep(std::min(pause, kReaderWaitMilliseconds - waited));
  return 1;
}

// SQLite opens the file and, beside it, its journal or write-ahead log; a FIFO or a device
// under any of those names would block it. Gives the reason when one is there; a missing file
// is no such reason.
std::string NonRegularFileReason(const std::filesystem::path& file) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    std::filesystem::path path = file;
    path += suffix;
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
      return path.string() + ": not a regular file";
  }
  return {};
}

ConnectionHandle Open(const std::filesystem::path& file, int flags, std::string& error) {
  sqlite3* raw = nullptr;
  const int status = sqlite3_open_v2(file.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  ConnectionHandle db(raw);
  if (status != SQLITE_OK) {
    error = file.string() + ": " + (raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(status));
    return nullptr;
  }
  sqlite3_extended_result_codes(raw, 1);
  return db;
}

}  // namespace

ConnectionHandle OpenStoreForReading(const std::filesystem::path& file) {
  if (const std::string failure = NonRegularFileReason(file); !failure.empty()) {
    NoteStoreLeftOut(file, "cannot be read (" + failure + ")");
    return nullptr;
  }
  // Read-write without create: a missing store stays missing, and a hot journal can be rolled
  // back (a read-only connection cannot, and then reads nothing at all). A user who may not
  // write the file gets a read-only connection all the same.
  sqlite3* raw = nullptr;
  const int status =
      sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  ConnectionHandle db(raw);
  if (status != SQLITE_OK) {
    if (raw != nullptr && sqlite3_system_errno(raw) != ENOENT)
      NoteStoreLeftOut(file, "cannot be read (" + ReadFailure(raw) + ")");
    return nullptr;
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_handler(db.get(), WaitBriefly, db.get());
  // The open is lazy: read the schema now, so that a file that is no database, or one another
  // program keeps locked, fails here rather than in every later call.
  if (!Execute(db.get(), "PRAGMA query_only = 1; SELECT count(*) FROM sqlite_schema")) {
    const bool busy = (sqlite3_extended_errcode(db.get()) & 0xff) == SQLITE_BUSY;
    NoteStoreLeftOut(file, busy ? kBusy : "cannot be read (" + ReadFailure(db.get()) + ")");
    return nullptr;
  }
  return db;
}

ConnectionHandle OpenStoreForWriting(const std::filesystem::path& file, std::string& error) {
  if (file.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
      error = file.parent_path().string() + ": " + ec.message();
      return nullptr;
    }
  }
  if (error = NonRegularFileReason(file); !error.empty())
    return nullptr;
  ConnectionHandle db = Open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
  if (db)
    sqlite3_busy_timeout(db.get(), kWriterWaitMilliseconds);
  return db;
}

bool ReadStoreLayout(sqlite3* db, StoreLayout& layout, std::string& error) {
  const std::optional<std::int64_t> version = QueryInteger(db, "PRAGMA user_version", &error);
  const std::optional<std::int64_t> objects =
      version ? QueryInteger(db, "SELECT count(*) FROM sqlite_schema", &error) : std::nullopt;
  if (!version || !objects)
    return false;
  layout = {*version, *objects};
  return true;
}

void LeaveAsItIs(sqlite3* db) {
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

std::vector<StoreLeftOut> TakeStoresLeftOut() {
  return std::exchange(StoresLeftOut(), {});
}

}  // namespace kovra::sqlite
