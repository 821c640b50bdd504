#pragma once
// The write transaction of a store writer: what it adds lands together or not at all.

#include <string>
#include <string_view>

#include "platform/sqlite/sqlite_handles.h"

struct sqlite3;

namespace kovra::sqlite {

// Rolls back when it ends uncommitted, so a writer that fails or is destroyed half-way leaves
// the store as it was.
class Transaction {
 public:
  explicit Transaction(sqlite3* db) : db_(db) {}
  ~Transaction() { Rollback(); }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Takes the store's write lock at once (BEGIN IMMEDIATE), so that a busy store fails here
  // rather than in the middle of the writes. False, with the reason, when it cannot, or when
  // the transaction is already running.
  bool Begin(std::string& error);
  // False, with the reason, when the commit fails; the transaction is then rolled back.
  bool Commit(std::string& error);
  // Nothing happens when the transaction is not running.
  void Rollback();
  bool running() const { return running_; }

 private:
  sqlite3* db_;
  bool running_ = false;
};

// The writes of one file inside a running transaction (a savepoint named "file"): a file that
// fails is taken back alone while the transaction goes on. Its statements are compiled once per
// connection, since a sync begins and ends one for every small file it reads.
class FileSavepoint {
 public:
  explicit FileSavepoint(sqlite3* db) : db_(db) {}

  // False, with the reason, on failure.
  bool Begin(std::string& error);
  // Keeps the file's writes, or takes them back; the savepoint ends either way.
  bool End(bool keep, std::string& error);

 private:
  bool Run(StatementHandle& statement, std::string_view sql, std::string& error);

  sqlite3* db_;
  StatementHandle begin_;
  StatementHandle release_;
  StatementHandle rollback_;
};

}  // namespace kovra::sqlite
