#pragma once
// A generated call log of the demo device and of the benchmarks: the same calls for the same
// count, every run.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/calls/call_log_writer.h"

namespace kovra::demo {

// `count` calls of all three directions, one every few hours back from 1 December 2026:
// callers from the contacts (with a name and a name type) and unknown numbers (without),
// numbers written with and without blanks, brackets, hyphens and a country code.
std::vector<calls::CallRecord> DemoCalls(std::size_t count);

// Adds DemoCalls(count) to the call log of the device at deviceFolder, in one transaction.
bool WriteDemoCallLog(const std::filesystem::path& deviceFolder, std::size_t count,
                      std::string& error);

}  // namespace kovra::demo
