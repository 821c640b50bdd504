/*
 * Builds call records and stores them through CallLogWriter in the order Begin, one Add for each
 * record, Commit. The first failure is reported to gtest and ends the fill before Commit.
 */
#include "tests/support/call_log_fill.h"

#include <gtest/gtest.h>

#include "platform/calls/call_log_store.h"

namespace kovra::testing {

calls::CallRecord MakeCall(FileTime start, CallDirection direction, std::u16string number,
                           std::optional<std::u16string> name,
                           std::optional<std::u16string> nameType) {
  calls::CallRecord call;
  call.startTime = start;
  // A tick is 100 ns, so the end lies 600,000,000 ticks after the start.
  call.endTime = start + 60 * kFileTimeTicksPerSecond;
  call.direction = direction;
  call.number = std::move(number);
  call.name = std::move(name);
  call.nameType = std::move(nameType);
  return call;
}

void AddCalls(const std::filesystem::path& deviceFolder,
              const std::vector<calls::CallRecord>& calls) {
  std::string error;
  auto writer = calls::CallLogWriter::Open(calls::CallLogDatabasePath(deviceFolder), error);
  if (writer == nullptr || !writer->Begin(error)) {
    // ADD_FAILURE marks the test as failed without stopping it, so the caller carries on after
    // this return.
    ADD_FAILURE() << error;
    return;
  }
  for (const calls::CallRecord& call : calls) {
    if (writer->Add(call, error) != sqlite::WriteOutcome::kAdded) {
      ADD_FAILURE() << "call not added: " << error;
      return;
    }
  }
  if (!writer->Commit(error))
    ADD_FAILURE() << error;
}

}  // namespace kovra::testing
