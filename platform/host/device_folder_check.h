#pragma once
// Telling a device folder from any other folder, before a program reads it as one or writes
// into it.

#include <filesystem>

namespace kovra {

// True for a folder that holds a device's file system (fs/) or its settings (device.toml), as
// every device that kovra-device makes does.
bool IsDeviceFolder(const std::filesystem::path& folder);

// True for a folder that exists and holds nothing: one that may become a device.
bool IsEmptyFolder(const std::filesystem::path& folder);

}  // namespace kovra
