#pragma once
// The settings of one device folder, from its device.toml (every key optional).

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/device_tree.h"

namespace kovra {

inline constexpr char16_t kDefaultModulePath[] = u"\\Program Files\\Kovra Find\\Kovra Find.exe";
inline constexpr int kDefaultScreenWidth = 240;
inline constexpr int kDefaultScreenHeight = 320;

// One telephony line device, in device order.
struct LineDevice {
  std::u16string name;
  bool opens = true;        // the line can be opened
  bool statusReads = true;  // its status can be read once open
};

// A device program ("\windows\fexplore.exe") and the host program that stands in for it.
struct ProgramMapping {
  std::u16string deviceProgram;
  std::string hostProgram;  // a name looked up in PATH, or a path; never run through a shell
};

// A host file or folder that `kovra-device sync` imports from ([[source]] in device.toml).
struct SyncSource {
  std::string written;         // as device.toml gives it, for messages
  std::filesystem::path path;  // "~" and a path relative to the device folder resolved
  std::string mailStore;       // the message store e-mail goes into; empty for the default
};

struct DeviceConfig {
  std::filesystem::path folder;  // the device folder itself
  std::u16string modulePath = kDefaultModulePath;
  int screenWidth = kDefaultScreenWidth;
  int screenHeight = kDefaultScreenHeight;
  double screenZoom = 1.0;     // how much larger the desktop draws the screen, 1 to 4
  std::filesystem::path root;  // the host folder of "\"
  std::vector<MountPoint> mounts;
  std::vector<LineDevice> lines;
  std::vector<ProgramMapping> programs;
  std::vector<SyncSource> sources;
  // [[source]] entries refused (reported with the settings' errors): a sync that cannot take
  // every source it was given has failed.
  std::size_t sourcesRefused = 0;

  std::filesystem::path StoresFolder() const { return folder / "stores"; }

  // The host program that stands in for a device program; null when none does.
  const std::string* HostProgramFor(std::u16string_view deviceProgram) const;
};

// Device program paths are compared ignoring ASCII case, as the handheld's file system does.
bool SameDeviceProgram(std::u16string_view a, std::u16string_view b);

// The settings of a device folder without device.toml: root fs/, one cellular line that opens
// and reports its status, and both device programs opened with xdg-open.
DeviceConfig DefaultDeviceConfig(const std::filesystem::path& folder);

}  // namespace kovra
