#include "tools/import/programs/program_database.h"

#include <sys/stat.h>

#include <cstring>
#include <utility>

#include "tools/import/file_reading.h"
#include "tools/import/programs/rollback_snapshot.h"

namespace kovra::import {
namespace {

namespace fs = std::filesystem;

// The files SQLite opens beside a database. A FIFO or device under one of these names would
// block the open or feed it anything; a program never makes one.
constexpr const char* kCompanionEndings[] = {"-journal", "-wal", "-shm"};

bool IsRegularOrMissing(const fs::path& file, std::string& error) {
  struct stat info {};
  // Not followed: a link in a companion's place would have SQLite read or write elsewhere.
  if (lstat(file.c_str(), &info) != 0)
    return true;
  if (S_ISREG(info.st_mode))
    return true;
  error = file.string() + ": not a regular file";
  return false;
}

// The file's path through its folder as it resolves now, so that SQLite, which refuses any link
// on the way, still opens a source the user named through a link of their own.
fs::path ResolvedFolderOf(const fs::path& file) {
  std::error_code ec;
  const fs::path folder = fs::canonical(file.parent_path().empty() ? "." : file.parent_path(), ec);
  return ec ? file : folder / file.filename();
}

// True when the path still leads, without a link, to the file that was opened.
bool StillThere(const fs::path& file, const struct stat& opened) {
  struct stat now {};
  return lstat(ResolvedFolderOf(file).c_str(), &now) == 0 && S_ISREG(now.st_mode) &&
         now.st_dev == opened.st_dev && now.st_ino == opened.st_ino;
}

std::string BusyReason(std::string_view program) {
  return "busy: " + std::string(program) + " was writing it; the next sync reads it again";
}

std::string CutOffReason(std::string_view program) {
  return "left half-written by " + std::string(program) +
         " (a write was cut off); it is read once the program has opened it again";
}

// Why a read failed, in the words a user acts on: wait, or let the program open it first.
std::string Failure(sqlite3* db, int code, std::string_view program) {
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return BusyReason(program);
    case SQLITE_NOTADB:
      return "not a database";
    case SQLITE_CORRUPT:
      return "damaged (" + std::string(sqlite3_errmsg(db)) + ")";
    default:
      break;
  }
  if (code == SQLITE_READONLY_ROLLBACK || code == SQLITE_READONLY_RECOVERY)
    return CutOffReason(program);
  if (code == SQLITE_CANTOPEN)
    return "cannot be opened (" + std::string(sqlite3_errmsg(db)) + ")";
  return sqlite3_errmsg(db);
}

}  // namespace

ProgramDatabase::ProgramDatabase(sqlite::ConnectionHandle db, std::string program)
    : db_(std::move(db)), program_(std::move(program)) {}

ProgramDatabase::~ProgramDatabase() {
  // Ends the read transaction; nothing was written.
  if (db_)
    sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

std::unique_ptr<ProgramDatabase> ProgramDatabase::Open(const fs::path& file,
                                                       std::string_view program,
                                                       std::string& error) {
  // Opened as every file of a source is: never through a link in its place, and only the file
  // its folder's listing found there.
  struct stat info {};
  const FileDescriptor opened(OpenForReading(file, error, &info));
  if (opened.get() < 0) {
    if (error.starts_with("cannot be opened") || error == "no such file")
      error = "cannot be read";
    return nullptr;
  }
  for (const char* ending : kCompanionEndings) {
    if (!IsRegularOrMissing(fs::path(file.native() + ending), error))
      return nullptr;
  }
  sqlite3* raw = nullptr;
  std::string bytes;
  switch (TakeSnapshot(file, opened.get(), kProgramWaitMilliseconds, bytes, error)) {
    case SnapshotOutcome::kTaken: {
      // Read from memory: the program's writes never wait for this reader.
      if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(raw);
        error = "out of memory";
        return nullptr;
      }
      auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
      if (copy != nullptr)
        std::memcpy(copy, bytes.data(), bytes.size());
      const auto size = static_cast<sqlite3_int64>(bytes.size());
      if (copy == nullptr || sqlite3_deserialize(raw, "main", copy, size, size,
                                                 SQLITE_DESERIALIZE_FREEONCLOSE |
                                                     SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
        sqlite3_close_v2(raw);
        error = "out of memory";
        return nullptr;
      }
      break;
    }
    case SnapshotOutcome::kBusy:
      error = BusyReason(program);
      return nullptr;
    case SnapshotOutcome::kCutOff:
      error = CutOffReason(program);
      return nullptr;
    case SnapshotOutcome::kFailed:
      error = "cannot be read (" + error + ")";
      return nullptr;
    case SnapshotOutcome::kNotRollbackMode:
      // In WAL mode readers never hold off a writer: SQLite's read-only open reads it, by its
      // path. That path is the file's folder resolved now, which SQLite refuses to open when
      // any part of it has become a symbolic link since; once read, the file there is checked
      // to be the one opened above.
      // No URI: the path is taken as it is, whatever characters it holds.
      if (sqlite3_open_v2(ResolvedFolderOf(file).c_str(), &raw,
                          SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
        error =
            raw != nullptr ? Failure(raw, sqlite3_extended_errcode(raw), program) : "out of memory";
        sqlite3_close_v2(raw);
        return nullptr;
      }
      break;
  }
  sqlite::ConnectionHandle db(raw);
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kProgramWaitMilliseconds);
  // The first read takes the snapshot that every query of this source then sees.
  int status = sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
  if (status == SQLITE_OK)
    status = sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if (status != SQLITE_OK) {
    error = Failure(raw, sqlite3_extended_errcode(raw), program);
    return nullptr;
  }
  if (!StillThere(file, info)) {
    error = "replaced since its folder was listed: passed over";
    return nullptr;
  }
  return std::unique_ptr<ProgramDatabase>(new ProgramDatabase(std::move(db), std::string(program)));
}

std::int64_t ProgramDatabase::UserVersion() const {
  return sqlite::QueryInteger(db_.get(), "PRAGMA user_version").value_or(0);
}

bool ProgramDatabase::HasTable(std::string_view table) const {
  sqlite::StatementHandle statement =
      sqlite::Prepare(db_.get(), "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  if (!statement)
    return false;
  sqlite3_bind_text(statement.get(), 1, table.data(), static_cast<int>(table.size()),
                    SQLITE_TRANSIENT);
  return sqlite3_step(statement.get()) == SQLITE_ROW;
}

bool ProgramDatabase::HasColumns(std::string_view table, std::string_view columns) const {
  sqlite::StatementHandle statement =
      sqlite::Prepare(db_.get(), "SELECT 1 FROM pragma_table_info(?) WHERE name = ?");
  if (!statement)
    return false;
  while (!columns.empty()) {
    const std::size_t comma = columns.find(',');
    const std::string_view column = columns.substr(0, comma);
    columns.remove_prefix(comma == std::string_view::npos ? columns.size() : comma + 1);
    sqlite::StatementUse use(statement.get());
    sqlite3_bind_text(statement.get(), 1, table.data(), static_cast<int>(table.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_text(statement.get(), 2, column.data(), static_cast<int>(column.size()),
                      SQLITE_TRANSIENT);
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
      return false;
  }
  return true;
}

sqlite::StatementHandle ProgramDatabase::Query(std::string_view sql, std::string& error) const {
  return sqlite::Prepare(db_.get(), sql, &error);
}

std::string ProgramDatabase::StepFailure() const {
  return Failure(db_.get(), sqlite3_extended_errcode(db_.get()), program_);
}

std::string ColumnUtf8(sqlite3_stmt* statement, int column) {
  const auto* text = sqlite3_column_text(statement, column);
  if (text == nullptr)
    return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

}  // namespace kovra::import
