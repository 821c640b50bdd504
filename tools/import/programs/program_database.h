#pragma once
// Opens the SQLite database of another program (a call history, a message history, an address
// book) for reading while that program may keep running. Nothing is ever written to it, and it
// is never taken as unchanging: a database in WAL mode is read through SQLite's own locks, one
// in rollback-journal mode from a copy taken while no write was under way (a reader of such a
// file holds off the program's writes, and a program that does not wait then fails to save),
// so a write the program commits meanwhile is either wholly seen or not at all.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/sqlite/sqlite_handles.h"

namespace kovra::import {

// How long a read waits for the program to finish a write before this source's turn is given
// up; the next sync tries again.
inline constexpr int kProgramWaitMilliseconds = 2000;

class ProgramDatabase {
 public:
  // Opens the file read-only (or its copy) and begins one read transaction, so that every
  // query sees the same moment of the database. Null, with the reason, when the file is not a
  // regular file, is no database, is damaged, stays busy past kProgramWaitMilliseconds, or was left
  // half-written (a hot journal that only the program may roll back). `program` names the
  // owner in the reason ("GNOME Calls").
  static std::unique_ptr<ProgramDatabase> Open(const std::filesystem::path& file,
                                               std::string_view program, std::string& error);
  ~ProgramDatabase();
  ProgramDatabase(const ProgramDatabase&) = delete;
  ProgramDatabase& operator=(const ProgramDatabase&) = delete;

  sqlite3* db() const { return db_.get(); }

  // PRAGMA user_version.
  std::int64_t UserVersion() const;
  // True when the database has a table of that name.
  bool HasTable(std::string_view table) const;
  // True when the table has every one of the columns, given as "a,b,c".
  bool HasColumns(std::string_view table, std::string_view columns) const;

  // Prepares a query; null, with the reason, when it does not compile.
  sqlite::StatementHandle Query(std::string_view sql, std::string& error) const;
  // The reason a step of one of its queries failed, naming the owner as Open does.
  std::string StepFailure() const;

 private:
  ProgramDatabase(sqlite::ConnectionHandle db, std::string program);

  sqlite::ConnectionHandle db_;
  std::string program_;
};

// A column's text as UTF-8; empty for NULL.
std::string ColumnUtf8(sqlite3_stmt* statement, int column);

}  // namespace kovra::import
