#pragma once
// The stores a run of imports writes into, each opened once and kept in one transaction for a
// batch of files. Each file's writes are still kept or taken back whole (a savepoint per file);
// a run killed before a commit loses the files of that batch, never part of a file.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "tools/import/import_result.h"

namespace kovra {
namespace messaging {
class MessagingStoreWriter;
}
namespace pim {
class PimStoreWriter;
}
}  // namespace kovra

namespace kovra::import {

class StoreSession {
 public:
  explicit StoreSession(std::filesystem::path device);
  // What was not committed is rolled back.
  ~StoreSession();
  StoreSession(const StoreSession&) = delete;
  StoreSession& operator=(const StoreSession&) = delete;

  const std::filesystem::path& device() const { return device_; }

  // The writer of a store, opened on first use, its batch begun and, within a file, the file's
  // savepoint set. Null, with the reason, when it cannot be.
  messaging::MessagingStoreWriter* Messaging(std::string& error);
  pim::PimStoreWriter* Pim(std::string& error);

  // Bracket the writes of one file: EndFile(true) keeps them in the batch, EndFile(false) takes
  // them back. False, with the reason, when kept writes cannot be (they are taken back then).
  void BeginFile();
  bool EndFile(bool keep, std::string& error, std::uint64_t bytesRead = 0);

  // True when the batch holds enough to be committed: 2,000 files, 64 MiB read or two seconds
  // of work, whichever comes first. A kill loses at most that much, and the fsyncs of a commit
  // are paid once for many small files.
  bool BatchFull() const;

  // Commits the files kept since the last commit into every store they wrote. False, with the
  // reason, when a store cannot commit: its writes of the batch are lost.
  bool Commit(std::string& error);

 private:
  struct Writers;
  std::filesystem::path device_;
  std::unique_ptr<Writers> writers_;
  bool inFile_ = false;
  std::size_t filesInBatch_ = 0;
  std::uint64_t bytesInBatch_ = 0;
  std::chrono::steady_clock::time_point batchBegan_;
};

// Runs one file's import as one file of the session: its writes are kept in the batch when it is
// taken and taken back when it is refused. `bytesRead`, what the import reads of the file,
// counts towards the batch's 64 MiB.
ImportResult ImportFileInSession(StoreSession& session,
                                 const std::function<ImportResult(StoreSession&)>& import,
                                 std::uint64_t bytesRead);

// The same in a session of its own, committed at once.
ImportResult ImportFileAlone(const std::filesystem::path& device,
                             const std::function<ImportResult(StoreSession&)>& import);

}  // namespace kovra::import
