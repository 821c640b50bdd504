/*
 * Lays out a device folder on the host, opens a HostDevice over it, and lets a test write and read
 * its files. Calls that take a device path go through HostPath, which asks the open device for the
 * mapping; WriteHostFile bypasses it and joins its path to fs/. Setup errors are thrown, so a test
 * does not go on with a half-made device.
 */
#include "tests/support/temp_device.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>

#include "core/utf.h"

namespace kovra::testing {
namespace {

void WriteWhole(const std::filesystem::path& path, std::string_view content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out)
    throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

TempDevice::TempDevice() {
  std::filesystem::create_directories(fsRoot());
  std::filesystem::create_directories(storesFolder());
  device_ = std::make_unique<HostDevice>(folder());
}

TempDevice::TempDevice(std::string_view deviceToml) {
  std::filesystem::create_directories(fsRoot());
  std::filesystem::create_directories(storesFolder());
  // The text has to be on disk before the HostDevice is constructed over the folder.
  WriteWhole(folder() / "device.toml", deviceToml);
  device_ = std::make_unique<HostDevice>(folder());
}

TempDevice::~TempDevice() {
  // The device goes first, while its folder still exists; dir_ removes the folder afterwards.
  device_.reset();
}

std::filesystem::path TempDevice::HostPath(std::u16string_view devicePath) const {
  auto path = device_->core().HostPathOf(devicePath);
  if (!path)
    throw std::invalid_argument("not a device path: " + Utf16ToUtf8(devicePath));
  return *path;
}

void TempDevice::MakeFolder(std::u16string_view devicePath) const {
  std::filesystem::create_directories(HostPath(devicePath));
}

void TempDevice::WriteFile(std::u16string_view devicePath, std::string_view content) const {
  WriteWhole(HostPath(devicePath), content);
}

void TempDevice::WriteHostFile(const std::filesystem::path& relativeToFs,
                               std::string_view content) const {
  WriteWhole(fsRoot() / relativeToFs, content);
}

void TempDevice::SetLastWriteTime(std::u16string_view devicePath, FileTime universal) const {
  const std::int64_t seconds = UnixSecondsFromFileTime(universal);
  // The time is split into whole Unix seconds and a rest in ticks of 100 ns: a rest of 5,000,000
  // ticks becomes 500,000,000 ns. The first entry is the access time, in whole seconds; the second
  // is the modification time, with the fraction.
  const timespec times[2] = {
      {static_cast<time_t>(seconds), 0},
      {static_cast<time_t>(seconds), static_cast<long>(universal % kFileTimeTicksPerSecond * 100)},
  };
  // With AT_SYMLINK_NOFOLLOW a link gets the time itself and its target keeps its own.
  if (utimensat(AT_FDCWD, HostPath(devicePath).c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    throw std::runtime_error("cannot set the time of " + HostPath(devicePath).string());
  }
}

std::string TempDevice::ReadFile(std::u16string_view devicePath) const {
  std::ifstream in(HostPath(devicePath), std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + HostPath(devicePath).string());
  std::ostringstream content;
  // An empty file inserts nothing and sets the fail bit of `content`, but str() still gives the
  // empty string.
  content << in.rdbuf();
  return content.str();
}

}  // namespace kovra::testing
