#pragma once
// Reading a device folder's device.toml. Every key is optional; a missing file gives the
// defaults. A file that does not parse is reported as "FILE:LINE:COL: message" and gives the
// defaults; a key of the wrong kind or out of range is reported the same way and keeps its
// default. Unknown keys are ignored. A file larger than kLargestSettingsFile, or one that nests
// tables, keys and arrays deeper than kDeepestSettingsNesting levels, is refused the same way
// before it is parsed: no device needs either, and the parser's recursion must stay bounded.

#include <filesystem>
#include <ostream>
#include <string_view>

#include "platform/device/device_config.h"

namespace kovra {

inline constexpr char kDeviceSettingsFile[] = "device.toml";
inline constexpr std::size_t kLargestSettingsFile = 1024 * 1024;
inline constexpr std::size_t kDeepestSettingsNesting = 32;

DeviceConfig LoadDeviceConfig(const std::filesystem::path& folder, std::ostream& errors);

// The settings that `text`, read from the device.toml of `folder`, gives.
DeviceConfig ReadDeviceSettings(std::string_view text, const std::filesystem::path& folder,
                                std::ostream& errors);

}  // namespace kovra
