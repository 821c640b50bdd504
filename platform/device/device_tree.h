#pragma once
// Where device paths lie on the host: "\" is the root folder, and each mount point puts a host
// folder into the tree the way a handheld mounts a storage card. A device path is resolved
// against the mount with the longest matching prefix of whole names (compared exactly, as host
// names are case-sensitive), or else the root, and never leads outside that folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovra {

struct MountPoint {
  std::u16string devicePath;  // "\Storage Card"
  std::filesystem::path hostFolder;
};

// A device path as host names: the folder it starts from and the path below it.
struct HostLocation {
  int baseFd = -1;
  std::string relative;                 // "Temp/a.txt"; "." for the base folder itself
  std::vector<std::string> components;  // the whole device path, one host name each
};

// Splits a device path ("\Temp\a.txt") into host names. Doubled backslashes are tolerated;
// false for a path that does not start with "\" or has a name that cannot be a host name.
bool SplitDevicePath(std::u16string_view devicePath, std::vector<std::string>& components);

class DeviceTree {
 public:
  DeviceTree(std::filesystem::path root, const std::vector<MountPoint>& mounts);
  ~DeviceTree();
  DeviceTree(const DeviceTree&) = delete;
  DeviceTree& operator=(const DeviceTree&) = delete;

  // False (with the host error recorded) when the path is not a valid device path or the
  // folder it lies in cannot be opened.
  bool Resolve(std::u16string_view devicePath, HostLocation& out);

  // The host path of a device path, for tools and tests; nullopt when the path is not valid.
  std::optional<std::filesystem::path> HostPath(std::u16string_view devicePath) const;

  // Device names of the mount points directly inside a folder, and of the folders that lead to
  // deeper ones: a listing shows them as folders whether or not the root holds them.
  std::vector<std::u16string> MountedNamesIn(const std::vector<std::string>& folder) const;

  bool HasMounts() const { return !mounts_.empty(); }

 private:
  struct Base {
    std::filesystem::path hostFolder;
    std::vector<std::string> components;
    mutable int fd = -1;  // opened when first needed, so a card inserted later is found
  };

  const Base* BaseFor(const std::vector<std::string>& components) const;
  static int OpenBase(const Base& base);

  Base root_;
  std::vector<Base> mounts_;
};

}  // namespace kovra
