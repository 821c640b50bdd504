#pragma once
// The one shape of the three store writers: how a writer opens its store's file, begins and
// commits its transaction, keeps or takes back one file's writes, and tells what an item did.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/sqlite/sqlite_handles.h"
#include "platform/sqlite/store_file.h"
#include "platform/sqlite/transaction.h"

namespace kovra::sqlite {

// What a writer did with one item.
enum class WriteOutcome {
  kAdded,      // new to the store
  kUpdated,    // the store held it under the same identity with other values: changed in place
  kUnchanged,  // the store held it already, or a newer copy of it, and keeps what it held
  kFailed,     // the reason is in the error
};

// How a store keeps its texts; chosen when its file is created.
enum class StoreTexts { kUtf8, kUtf16 };

// Given the layout a file holds, inside the transaction that opens it: creates the store's
// layout in an empty file, brings an older one up to date, accepts the current one, and refuses
// anything else. False, with the reason, to refuse; the file is then left as it was.
using PrepareLayout =
    std::function<bool(sqlite3* db, const StoreLayout& found, std::string& error)>;

// `prepare`, with the file's path before each reason it gives, as before the open's own.
PrepareLayout NamingTheFile(const std::filesystem::path& file, PrepareLayout prepare);

// Opens a store's file for writing, creating it and its folder when missing; makes its layout
// ready in a transaction of its own, committed before any item is written; and shares it with
// the searches for the rest of the run (platform/sqlite/shared_writing.h). Null, with the
// reason, when it cannot: the reasons of the open itself name the file, those of `prepare` are
// given as it wrote them.
ConnectionHandle OpenStoreWithLayout(const std::filesystem::path& file, StoreTexts texts,
                                     const PrepareLayout& prepare, std::string& error);

// The base of every store writer. Everything written between Begin and Commit lands together
// or not at all; a writer destroyed before Commit takes it back. Errors come back as a reason in
// the caller's string, and every call that takes one sets it whenever it fails.
class StoreWriter {
 public:
  virtual ~StoreWriter();
  StoreWriter(const StoreWriter&) = delete;
  StoreWriter& operator=(const StoreWriter&) = delete;

  // Takes the store's write lock at once. False, with the reason, when the store stays busy or
  // a transaction is already running.
  bool Begin(std::string& error);
  // False, with the reason, when the commit fails; the writes are then taken back.
  bool Commit(std::string& error);
  // Takes back everything written since Begin; nothing happens when no transaction runs.
  void Rollback();
  bool InTransaction() const { return transaction_.running(); }

  // Between Begin and Commit: the writes of one file, kept or taken back alone while the
  // transaction goes on.
  bool BeginFile(std::string& error);
  bool EndFile(bool keep, std::string& error);

 protected:
  explicit StoreWriter(ConnectionHandle db);
  sqlite3* db() const { return db_.get(); }
  // Moves on whenever the transaction ends or a file's writes are taken back: rows a writer
  // looked up or made hold as long as it stays the same.
  std::uint64_t writesEpoch() const { return writesEpoch_; }

  // What a writer does once its transaction, or a file within it, has begun. False, with the
  // reason, ends what began.
  virtual bool TransactionBegan(std::string& error);
  virtual bool FileBegan(std::string& error);

 private:
  ConnectionHandle db_;
  std::uint64_t writesEpoch_ = 0;
  // Both end before the connection closes.
  Transaction transaction_;
  FileSavepoint fileSavepoint_;
};

}  // namespace kovra::sqlite
