#pragma once
// Fills the call log of a test's device through the writer the importers use.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/calls/call_log_writer.h"

namespace kovra::testing {

// A call of one minute.
calls::CallRecord MakeCall(FileTime start, CallDirection direction, std::u16string number,
                           std::optional<std::u16string> name = std::nullopt,
                           std::optional<std::u16string> nameType = std::nullopt);

// Adds the calls to the device's call log in one commit; a call the writer does not add fails
// the test with the writer's reason.
void AddCalls(const std::filesystem::path& deviceFolder,
              const std::vector<calls::CallRecord>& calls);

}  // namespace kovra::testing
