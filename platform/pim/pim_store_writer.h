#pragma once
// Fills a device's personal-information store: the demo data, the importers and the tests
// write through it. Everything added between Begin and Commit lands together or not at all.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/pim/pim_database.h"
#include "platform/pim/pim_item_values.h"
#include "platform/pim_store.h"
#include "platform/sqlite/store_writer.h"

namespace kovra::pim {

// What Put found, beside its outcome.
struct PutFindings {
  // The item went to a row that an earlier Put of this transaction (or of this file, within
  // one) already filled: the same item twice in what is being written.
  bool repeat = false;
  // The folder held a newer copy (by revision), which is kept as it is: the outcome is
  // kUnchanged.
  bool keptNewer = false;
};

class PimStoreWriter final : public sqlite::StoreWriter {
 public:
  // Opens the store file for writing, creating it (and the stores folder) and its tables when
  // missing and bringing an older layout up to date. Null, with the reason in error, when that
  // fails; a file that is not this program's store is then left untouched.
  static std::unique_ptr<PimStoreWriter> Open(const std::filesystem::path& databaseFile,
                                              std::string& error);
  ~PimStoreWriter() override;

  // Appends the item at the end of its folder, whatever the folder holds.
  bool Add(const PimItemValues& item, std::string& error);

  // Stores the item once. An item with an identity of its own replaces the values of the
  // folder's item of that identity, keeping its position; one without is added unless an item
  // of the same values is there. An item stored without its identity (by an older layout, or
  // from a file that gave none) but with the same values is recognised and takes it on. A copy
  // older than the stored one (IsOlderRevision) changes nothing. When findings is given, it
  // tells what the Put found.
  sqlite::WriteOutcome Put(const PimItemValues& item, std::string& error,
                           PutFindings* findings = nullptr);

 private:
  struct FolderStatements;

  explicit PimStoreWriter(Connection db);
  bool TransactionBegan(std::string& error) override;
  bool FileBegan(std::string& error) override;
  FolderStatements* StatementsFor(PimFolderKind kind, std::string& error);
  bool Insert(FolderStatements& statements, const PimItemValues& item, std::string& error);
  // The id of the folder's first item of this identity whose values equal the item's (or of any
  // values, when sameValuesOnly is false); 0 when there is none, -1 on an error.
  sqlite3_int64 Find(FolderStatements& statements, const std::string& identity,
                     const PimItemValues& item, bool sameValuesOnly, bool& sameValues,
                     std::string& storedRevision, std::string& error);
  // What Put does, with what it found always gathered.
  sqlite::WriteOutcome Store(const PimItemValues& item, PutFindings& found, std::string& error);
  // Marks the row as put in this transaction; repeat tells whether it was already.
  bool NotePut(PimFolderKind kind, sqlite3_int64 id, bool* repeat, std::string& error);

  std::unique_ptr<FolderStatements> folders_[3];
  Statement putRows_;  // notes a row put in this transaction
};

}  // namespace kovra::pim
