#pragma once
// A fresh device folder for one test: fs/ and stores/ in a temporary folder, opened as a
// HostDevice so that its core services are installed while the test runs.

#include <filesystem>
#include <memory>
#include <string_view>

#include "core/file_time.h"
#include "platform/host/host_device.h"
#include "tests/support/temp_dir.h"

namespace kovra::testing {

class TempDevice {
 public:
  TempDevice();
  // A device whose device.toml holds this text.
  explicit TempDevice(std::string_view deviceToml);
  ~TempDevice();
  TempDevice(const TempDevice&) = delete;
  TempDevice& operator=(const TempDevice&) = delete;

  const std::filesystem::path& folder() const { return dir_.path(); }
  std::filesystem::path fsRoot() const { return dir_.path() / "fs"; }
  std::filesystem::path storesFolder() const { return dir_.path() / "stores"; }
  HostDevice& device() { return *device_; }

  // The host path of a device path ("\Temp\a.txt"); throws for a path that maps nowhere.
  std::filesystem::path HostPath(std::u16string_view devicePath) const;

  // Makes a folder and the folders above it, by device path.
  void MakeFolder(std::u16string_view devicePath) const;
  // Writes a file by device path, making the folders above it; replaces any content.
  void WriteFile(std::u16string_view devicePath, std::string_view content) const;
  // Writes a file by host path relative to fs/, for names a device path cannot spell.
  void WriteHostFile(const std::filesystem::path& relativeToFs, std::string_view content) const;
  void SetLastWriteTime(std::u16string_view devicePath, FileTime universal) const;
  std::string ReadFile(std::u16string_view devicePath) const;

 private:
  TempDir dir_;
  std::unique_ptr<HostDevice> device_;
};

}  // namespace kovra::testing
