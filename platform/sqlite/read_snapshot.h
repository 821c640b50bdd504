#pragma once
// The read transaction of a search: every statement it runs sees one state of a store.

#include <string>

struct sqlite3;

namespace kovra::sqlite {

// Holds a read transaction on a connection from Begin until End (or the destructor): what the
// search counts and what it walks are the same items, whatever a writer commits meanwhile, and
// SQLite takes its lock and checks the file once instead of for every statement.
class ReadSnapshot {
 public:
  explicit ReadSnapshot(sqlite3* db) : db_(db) {}
  ~ReadSnapshot() { End(); }
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;

  // Begins the transaction and reads the schema at once: a deferred BEGIN takes no lock until
  // the first read, and the snapshot is the state of the store at that read. A connection
  // already inside a transaction keeps it, and the snapshot is that one's. False, with the
  // reason, when the store cannot be read.
  bool Begin(std::string& error);
  // Ends a transaction that Begin began; nothing happens otherwise.
  void End();

 private:
  sqlite3* db_;
  bool owned_ = false;
};

}  // namespace kovra::sqlite
