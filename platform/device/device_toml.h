#pragma once
// Reading a device folder's device.toml. Every key is optional; a missing file gives the
// defaults. A file that does not parse is reported as "FILE:LINE:COL: message" and gives the
// defaults; a key of the wrong kind or out of range is reported the same way and keeps its
// default. Unknown keys are ignored.

#include <filesystem>
#include <ostream>

#include "platform/device/device_config.h"

namespace kovra {

inline constexpr char kDeviceSettingsFile[] = "device.toml";

DeviceConfig LoadDeviceConfig(const std::filesystem::path& folder, std::ostream& errors);

}  // namespace kovra
