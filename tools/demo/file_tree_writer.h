#pragma once
// Writes many small files into a host folder quickly: every folder is opened once and files are
// created relative to it, with their last-write time set on the open file.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kovra::demo {

// What a generator wrote.
struct WrittenCounts {
  std::uint64_t folders = 0;
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
};

// Thrown with the host path and the reason when a folder or file cannot be written.
class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One open folder to write in. Its folders are made when missing, its files replaced.
class FolderWriter {
 public:
  // Opens (making it and the folders above it when missing) a host folder.
  FolderWriter(const std::filesystem::path& folder, WrittenCounts& counts);
  // Opens (making it when missing) the subfolder `name` of `parent`.
  FolderWriter(const FolderWriter& parent, std::string_view name);
  ~FolderWriter();
  FolderWriter(const FolderWriter&) = delete;
  FolderWriter& operator=(const FolderWriter&) = delete;

  // Writes a file of this folder with `content`, last written at `unixSeconds` (universal time).
  void WriteFile(std::string_view name, std::string_view content, std::int64_t unixSeconds);

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  WrittenCounts& counts_;
  int fd_ = -1;
};

}  // namespace kovra::demo
