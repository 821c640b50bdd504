#pragma once
// The device folder a store benchmark works in: the one given with --device, or a new temporary
// one that the program removes when it is done.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace kovra::bench {

// The given folder when there is one; else a new folder "<prefix>-XXXXXX" in the temporary
// folder, and `temporary` set. Empty, with the reason on stderr, when that cannot be made.
inline std::filesystem::path BenchDeviceFolder(const std::filesystem::path& given,
                                               const char* prefix, bool& temporary) {
  temporary = given.empty();
  if (!temporary)
    return given;
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return {};
  }
  return pattern;
}

}  // namespace kovra::bench
