#pragma once
// The phone of a demo device: a call log and the telephony lines, the cellular one among them.

#include <cstddef>
#include <filesystem>
#include <string>

namespace kovra::demo {

// Calls in a demo device of scale 0; each unit of scale adds kUnitCalls more.
inline constexpr std::size_t kShowcaseCalls = 120;
inline constexpr std::size_t kUnitCalls = 500;

// Adds the generated calls of `scale` to the device's call log; calls already there (from an
// earlier run) are kept once. Unless device.toml already lists lines, appends a modem line and
// a cellular line to it (making it when missing). False with a reason in `error`.
bool WriteDemoPhone(const std::filesystem::path& deviceFolder, unsigned scale,
                    std::size_t& callsInLog, std::string& error);

}  // namespace kovra::demo
