/*
 * Groups the imports of many files into shared batches on two stores, the message store and the
 * personal-information store. A store is opened, and its batch and file scope begun, only when an
 * import first asks for its writer. The order is BeginFile, the import, EndFile, and Commit
 * between files; BatchFull only reports that a commit is due. Each store is ended and committed on
 * its own, so a failure in one does not keep the other from being finished.
 */
#include "tools/import/store_session.h"

#include <utility>

#include "platform/messaging/messaging_schema.h"
#include "platform/messaging/messaging_store_writer.h"
#include "platform/pim/pim_database.h"
#include "platform/pim/pim_store_writer.h"

namespace kovra::import {

// The flags record what is open on each writer. A file scope is begun only inside a batch, and
// EndFile and Commit pass over a store whose flag is unset.
struct StoreSession::Writers {
  std::unique_ptr<messaging::MessagingStoreWriter> messaging;
  bool messagingInBatch = false;
  bool messagingInFile = false;
  std::unique_ptr<pim::PimStoreWriter> pim;
  bool pimInBatch = false;
  bool pimInFile = false;
};

StoreSession::StoreSession(std::filesystem::path device)
    : device_(std::move(device)), writers_(std::make_unique<Writers>()) {}

StoreSession::~StoreSession() = default;

// Each flag is set only after its step succeeded, so a call after a failure resumes at the step
// that failed, and further calls within one file just return the writer. The session keeps
// ownership of it.
messaging::MessagingStoreWriter* StoreSession::Messaging(std::string& error) {
  Writers& w = *writers_;
  if (w.messaging == nullptr) {
    w.messaging =
        messaging::MessagingStoreWriter::Open(messaging::MessagingDatabasePath(device_), error);
    if (w.messaging == nullptr)
      return nullptr;
  }
  if (!w.messagingInBatch) {
    if (!w.messaging->Begin(error))
      return nullptr;
    w.messagingInBatch = true;
  }
  if (inFile_ && !w.messagingInFile) {
    if (!w.messaging->BeginFile(error))
      return nullptr;
    w.messagingInFile = true;
  }
  return w.messaging.get();
}

pim::PimStoreWriter* StoreSession::Pim(std::string& error) {
  Writers& w = *writers_;
  if (w.pim == nullptr) {
    w.pim = pim::PimStoreWriter::Open(pim::PimDatabasePath(device_), error);
    if (w.pim == nullptr)
      return nullptr;
  }
  if (!w.pimInBatch) {
    if (!w.pim->Begin(error))
      return nullptr;
    w.pimInBatch = true;
  }
  if (inFile_ && !w.pimInFile) {
    if (!w.pim->BeginFile(error))
      return nullptr;
    w.pimInFile = true;
  }
  return w.pim.get();
}

namespace {

constexpr std::size_t kFilesPerBatch = 2000;
// 67,108,864 bytes: three files of 30,000,000 bytes each fill a batch, two do not.
constexpr std::uint64_t kBytesPerBatch = 64 << 20;
constexpr std::chrono::seconds kBatchTime{2};

}  // namespace

void StoreSession::BeginFile() {
  // The time limit runs from the first file of a batch, not from the last commit, so idle time
  // between batches does not count.
  if (filesInBatch_ == 0)
    batchBegan_ = std::chrono::steady_clock::now();
  inFile_ = true;
}

// A limit can be overshot by the file that reaches it, since the totals grow only in EndFile.
// Without the test for a file count above zero, the start time of an earlier batch could make an
// empty one look full.
bool StoreSession::BatchFull() const {
  return filesInBatch_ >= kFilesPerBatch || bytesInBatch_ >= kBytesPerBatch ||
         (filesInBatch_ > 0 && std::chrono::steady_clock::now() - batchBegan_ >= kBatchTime);
}

// A file counts towards the batch even when it is not kept or touched no store. If both stores
// fail, error holds the reason of the second.
bool StoreSession::EndFile(bool keep, std::string& error, std::uint64_t bytesRead) {
  Writers& w = *writers_;
  inFile_ = false;
  ++filesInBatch_;
  bytesInBatch_ += bytesRead;
  bool kept = true;
  if (w.messagingInFile) {
    w.messagingInFile = false;
    std::string reason;
    if (!w.messaging->EndFile(keep, reason)) {
      error = reason;
      kept = false;
      // A savepoint that cannot be released leaves the batch in doubt: it is given up.
      w.messaging->Rollback();
      // With the flag cleared, Commit skips this store until the next Messaging call begins a new
      // batch.
      w.messagingInBatch = false;
    }
  }
  if (w.pimInFile) {
    w.pimInFile = false;
    std::string reason;
    if (!w.pim->EndFile(keep, reason)) {
      error = reason;
      kept = false;
      w.pim->Rollback();
      w.pimInBatch = false;
    }
  }
  return kept;
}

bool StoreSession::Commit(std::string& error) {
  Writers& w = *writers_;
  // Totals and flags are reset before the outcome is known, so a failed commit is not repeated by
  // the next call.
  filesInBatch_ = 0;
  bytesInBatch_ = 0;
  bool committed = true;
  if (w.messagingInBatch) {
    w.messagingInBatch = false;
    std::string reason;
    if (!w.messaging->Commit(reason)) {
      error = "the message store cannot be written: " + reason;
      committed = false;
    }
  }
  if (w.pimInBatch) {
    w.pimInBatch = false;
    std::string reason;
    if (!w.pim->Commit(reason)) {
      error = "the personal-information store cannot be written: " + reason;
      committed = false;
    }
  }
  return committed;
}

ImportResult ImportFileInSession(StoreSession& session,
                                 const std::function<ImportResult(StoreSession&)>& import,
                                 std::uint64_t bytesRead) {
  session.BeginFile();
  ImportResult result = import(session);
  std::string error;
  // When the import itself failed, its own result is returned, not the store's error.
  if (!session.EndFile(result.ok, error, bytesRead) && result.ok)
    return ImportResult::StoreFailed("the store cannot be written: " + error);
  return result;
}

ImportResult ImportFileAlone(const std::filesystem::path& device,
                             const std::function<ImportResult(StoreSession&)>& import) {
  StoreSession session(device);
  // Committed at once: what it read is no bound to keep.
  ImportResult result = ImportFileInSession(session, import, 0);
  std::string error;
  // A failed import returns without a commit.
  if (result.ok && !session.Commit(error))
    return ImportResult::StoreFailed(error);
  return result;
}

}  // namespace kovra::import
