/*
 * Makes SQLite databases for the import tests and acts as the program that owns them.
 * MakeProgramDatabase runs a fixture's SQL through a short-lived RunningProgram, while tests can
 * keep one open to write between reads. CutOffWrite leaves an interrupted transaction behind, and
 * FileDigest shows whether a file's bytes changed.
 */
#include "tests/tools/import/programs/program_fixture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace kovra::import {

namespace fs = std::filesystem;

void MakeProgramDatabase(const fs::path& file, std::string_view fixture, bool writeAheadLog) {
  std::ifstream in(fs::path(KOVRA_PROGRAM_FIXTURES) / (std::string(fixture) + ".sql"));
  ASSERT_TRUE(in) << fixture;
  std::stringstream sql;
  sql << in.rdbuf();
  fs::create_directories(file.parent_path());
  RunningProgram program(file);
  program.Run(sql.str());
  // The mode is stored in the file, so later connections use the log too.
  if (writeAheadLog)
    program.Run("PRAGMA journal_mode = WAL");
}

RunningProgram::RunningProgram(const fs::path& file) {
  fs::create_directories(file.parent_path());
  EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
  // As a program that keeps its log until it closes.
  Run("PRAGMA wal_autocheckpoint = 0");
}

RunningProgram::~RunningProgram() {
  sqlite3_close(db_);
}

void RunningProgram::Run(std::string_view sql) {
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &message), SQLITE_OK)
      << (message != nullptr ? message : "") << "\n"
      << sql;
  sqlite3_free(message);
}

void CutOffWrite(const fs::path& file) {
  const pid_t child = fork();
  if (child == 0) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // At 4096 bytes a page, 200000 bytes need about 49 pages, so a cache of one page must spill to
    // the file before any commit.
    sqlite3_exec(db,
                 "PRAGMA cache_size = 1; BEGIN; CREATE TABLE spill (b);"
                 "INSERT INTO spill VALUES (randomblob(200000))",
                 nullptr, nullptr, nullptr);
    // Skips sqlite3_close, which would roll the transaction back and delete the journal.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(fs::exists(file.native() + "-journal")) << "no hot journal was left";
}

std::string FileDigest(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::uint64_t hash = 14695981039346656037ull;
  // Without the cast a negative char would be sign-extended and flip the upper bits of hash too.
  for (char c; in.get(c);)
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return std::to_string(hash) + ":" + std::to_string(fs::file_size(file));
}

}  // namespace kovra::import
