#pragma once
// The program databases the tests read, made from the SQL of fixtures/: each the schema that
// the program itself created (Debian 12's version) with rows it wrote, dumped by sqlite3.

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace kovra::import {

// Makes `file` (and the folders above it) from fixtures/<name>.sql, in WAL mode when asked, as
// GNOME Calls keeps its history.
void MakeProgramDatabase(const std::filesystem::path& file, std::string_view fixture,
                         bool writeAheadLog = false);

// A connection of the owning program, open for as long as the object lives: what it writes
// while it runs, and the locks it holds.
class RunningProgram {
 public:
  explicit RunningProgram(const std::filesystem::path& file);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // Runs the statements; fails the test when they fail.
  void Run(std::string_view sql);

 private:
  sqlite3* db_ = nullptr;
};

// Cuts a write of the program off half-way, as a crash does: a child process begins a
// transaction that writes past its page cache and exits without a commit, leaving the database
// changed and its hot journal beside it.
void CutOffWrite(const std::filesystem::path& file);

// A hash of the file's bytes: what a read-only reader must leave as it was.
std::string FileDigest(const std::filesystem::path& file);

}  // namespace kovra::import
