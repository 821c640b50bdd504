#pragma once
// Temporary folders for tests, and reading back the files written in them.

#include <filesystem>
#include <string>

namespace kovra::testing {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The bytes of a host file; empty when it cannot be read.
std::string ReadHostBytes(const std::filesystem::path& file);

}  // namespace kovra::testing
