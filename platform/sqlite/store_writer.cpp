#include "platform/sqlite/store_writer.h"

#include <utility>

#include "platform/sqlite/shared_writing.h"

namespace kovra::sqlite {

ConnectionHandle OpenStoreWithLayout(const std::filesystem::path& file, StoreTexts texts,
                                     const PrepareLayout& prepare, std::string& error) {
  ConnectionHandle db = OpenStoreForWriting(file, error);
  if (!db)
    return nullptr;
  std::string reason;
  auto fail = [&](const std::string& what) {
    error = file.string() + ": " + what;
    return nullptr;
  };
  // Texts kept in UTF-16, the form the searches compare, cost no conversion when read. The
  // encoding can only be chosen before the first table exists; on a filled file this does
  // nothing.
  if (texts == StoreTexts::kUtf16 && !Execute(db.get(), "PRAGMA encoding = 'UTF-16le'", &reason))
    return fail(reason);
  // The layout is made, changed or refused in one transaction: a refused file stays as it was.
  Transaction setUp(db.get());
  if (!setUp.Begin(reason))
    return fail("cannot begin writing: " + reason);
  StoreLayout layout;
  if (!ReadStoreLayout(db.get(), layout, reason))
    return fail("not a database: " + reason);
  if (!prepare(db.get(), layout, error)) {
    LeaveAsItIs(db.get());
    return nullptr;
  }
  // The layout stands on its own, so that the items are written with searches beside them.
  if (!setUp.Commit(reason) || !ShareWithSearches(db.get(), reason))
    return fail(reason);
  return db;
}

PrepareLayout NamingTheFile(const std::filesystem::path& file, PrepareLayout prepare) {
  return [file, prepare = std::move(prepare)](sqlite3* db, const StoreLayout& found,
                                              std::string& error) {
    if (prepare(db, found, error))
      return true;
    error = file.string() + ": " + error;
    return false;
  };
}

StoreWriter::StoreWriter(ConnectionHandle db)
    : db_(std::move(db)), transaction_(db_.get()), fileSavepoint_(db_.get()) {}

StoreWriter::~StoreWriter() = default;

bool StoreWriter::Begin(std::string& error) {
  ++writesEpoch_;
  if (!transaction_.Begin(error))
    return false;
  if (!TransactionBegan(error)) {
    transaction_.Rollback();
    return false;
  }
  return true;
}

bool StoreWriter::Commit(std::string& error) {
  ++writesEpoch_;
  return transaction_.Commit(error);
}

void StoreWriter::Rollback() {
  ++writesEpoch_;
  transaction_.Rollback();
}

bool StoreWriter::BeginFile(std::string& error) {
  if (!transaction_.running()) {
    error = "no transaction is running";
    return false;
  }
  if (!fileSavepoint_.Begin(error))
    return false;
  if (!FileBegan(error)) {
    ++writesEpoch_;
    std::string ignored;
    fileSavepoint_.End(false, ignored);
    return false;
  }
  return true;
}

bool StoreWriter::EndFile(bool keep, std::string& error) {
  const bool ended = fileSavepoint_.End(keep, error);
  if (!keep || !ended)
    ++writesEpoch_;
  return ended;
}

bool StoreWriter::TransactionBegan(std::string&) {
  return true;
}

bool StoreWriter::FileBegan(std::string&) {
  return true;
}

}  // namespace kovra::sqlite
