/*
 * Answers from directory lookups alone, without reading a file or reporting an error: a lookup
 * that fails counts as not found.
 */
#include "platform/host/device_folder_check.h"

#include <system_error>

#include "platform/device/device_toml.h"

namespace kovra {

bool IsDeviceFolder(const std::filesystem::path& folder) {
  std::error_code ignored;
  return std::filesystem::is_directory(folder, ignored) &&
         (std::filesystem::is_directory(folder / "fs", ignored) ||
          std::filesystem::is_regular_file(folder / kDeviceSettingsFile, ignored));
}

bool IsEmptyFolder(const std::filesystem::path& folder) {
  std::error_code error;
  // is_empty also accepts a regular file of zero length, hence the directory test before it.
  return std::filesystem::is_directory(folder, error) && std::filesystem::is_empty(folder, error) &&
         !error;
}

}  // namespace kovra
