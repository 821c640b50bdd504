#pragma once
// Adds calls to a device's call log: what the demo generator and the importers use. All the
// calls given to one writer land together or not at all, so a file that fails halfway
// through an import leaves the log as it was.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/file_time.h"
#include "platform/call_log.h"

namespace kovra {

struct CallRecord {
  FileTime startTime = 0;  // universal time
  FileTime endTime = 0;    // universal time
  CallDirection direction = kCallIncoming;
  std::u16string number;
  std::optional<std::u16string> name;      // the caller's name from the contacts
  std::optional<std::u16string> nameType;  // which of the contact's numbers: "w", "h", "m", ...
  std::optional<std::u16string> note;
};

enum class CallAddResult {
  kAdded,
  // The log already holds a call with the same start, end, direction and number, as when a
  // later backup that repeats the earlier calls is imported again.
  kAlreadyInLog,
  kFailed,
};

class CallLogWriter {
 public:
  // Opens the call log database, creating it (and its folder) when missing, and begins the
  // writer's transaction. Null with a reason in `error` when that fails, and for a file that
  // holds a database of another layout, which is left untouched.
  static std::unique_ptr<CallLogWriter> Open(const std::filesystem::path& database,
                                             std::string& error);

  // Discards every call added since Open unless Commit succeeded.
  ~CallLogWriter();
  CallLogWriter(const CallLogWriter&) = delete;
  CallLogWriter& operator=(const CallLogWriter&) = delete;

  // Puts the call at its place in log order. kFailed with a reason in `error` for a call the
  // log cannot hold (a direction other than missed, incoming or outgoing; a time past the
  // year 30827) or a store that fails.
  CallAddResult Add(const CallRecord& call, std::string& error);

  // Makes the calls added so far part of the log. The writer takes no calls after it.
  bool Commit(std::string& error);

 private:
  struct State;
  explicit CallLogWriter(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace kovra
