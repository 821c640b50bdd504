#pragma once
// Adds calls to a device's call log: what the demo generator and the importers use. The calls
// added between Begin and Commit land together or not at all, so a file that fails halfway
// through an import leaves the log as it was.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/file_time.h"
#include "platform/call_log.h"
#include "platform/sqlite/store_writer.h"

namespace kovra::calls {

struct CallRecord {
  FileTime startTime = 0;  // universal time
  FileTime endTime = 0;    // universal time
  CallDirection direction = kCallIncoming;
  std::u16string number;
  std::optional<std::u16string> name;      // the caller's name from the contacts
  std::optional<std::u16string> nameType;  // which of the contact's numbers: "w", "h", "m", ...
  std::optional<std::u16string> note;
};

class CallLogWriter final : public sqlite::StoreWriter {
 public:
  // Opens the call log database, creating it (and its folder) when missing. Null with a reason
  // in `error` when that fails, and for a file that holds a database of another layout, which
  // is left untouched.
  static std::unique_ptr<CallLogWriter> Open(const std::filesystem::path& database,
                                             std::string& error);
  ~CallLogWriter() override;

  // Between Begin and Commit: puts the call at its place in log order. kUnchanged when the log
  // already holds a call with the same start, end, direction and number, as when a later
  // backup that repeats the earlier calls is imported again. kFailed with a reason in `error`
  // outside a transaction, for a call the log cannot hold (a direction other than missed,
  // incoming or outgoing; a time past the year 30827), or a store that fails.
  sqlite::WriteOutcome Add(const CallRecord& call, std::string& error);

 private:
  explicit CallLogWriter(sqlite::ConnectionHandle db);
  bool TransactionBegan(std::string& error) override;

  sqlite::StatementHandle find_;
  sqlite::StatementHandle insert_;
  std::int64_t lastSeq_ = 0;  // read when the transaction begins
};

}  // namespace kovra::calls
