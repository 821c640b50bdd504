/*
 * Maps backslash paths to a host folder and the names below it. Resolve and HostPath split the
 * path, then let BaseFor pick the deepest mount that leads it, or the root. Resolve opens that
 * folder and keeps its descriptor for later calls, while HostPath only joins names and opens
 * nothing. BaseFor relies on the order the constructor sorts the mounts into.
 */
#include "platform/device/device_tree.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "platform/device/host_error.h"
#include "platform/device/name_mapping.h"

namespace kovra {
namespace {

bool StartsWith(const std::vector<std::string>& path, const std::vector<std::string>& prefix) {
  // The size test comes first, as equal would otherwise read past the end of a shorter path.
  return prefix.size() <= path.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

}  // namespace

bool SplitDevicePath(std::u16string_view devicePath, std::vector<std::string>& components) {
  components.clear();
  if (devicePath.empty() || devicePath.front() != u'\\')
    return false;
  std::size_t start = 1;
  // "\Temp\" gives just "Temp": the empty stretch after the last backslash is skipped like a
  // doubled one.
  while (start <= devicePath.size()) {
    std::size_t end = devicePath.find(u'\\', start);
    if (end == std::u16string_view::npos)
      end = devicePath.size();
    if (end > start) {
      components.emplace_back();
      if (!DeviceNameToHostName(devicePath.substr(start, end - start), components.back())) {
        components.clear();
        return false;
      }
    }
    start = end + 1;
  }
  return true;
}

DeviceTree::DeviceTree(std::filesystem::path root, const std::vector<MountPoint>& mounts) {
  root_.hostFolder = std::move(root);
  for (const MountPoint& mount : mounts) {
    Base base;
    base.hostFolder = mount.hostFolder;
    // Mount points are checked when the settings are read; one that still does not split is
    // of no use and is left out.
    if (!SplitDevicePath(mount.devicePath, base.components) || base.components.empty())
      continue;
    mounts_.push_back(std::move(base));
  }
  // Longest first, so the first prefix that matches is the deepest mount.
  std::stable_sort(mounts_.begin(), mounts_.end(), [](const Base& a, const Base& b) {
    // Equal depths keep their given order, so of two mounts on the same folder the earlier one is
    // used.
    return a.components.size() > b.components.size();
  });
}

DeviceTree::~DeviceTree() {
  if (root_.fd >= 0)
    close(root_.fd);
  for (const Base& mount : mounts_) {
    if (mount.fd >= 0)
      close(mount.fd);
  }
}

const DeviceTree::Base* DeviceTree::BaseFor(const std::vector<std::string>& components) const {
  for (const Base& mount : mounts_) {
    if (StartsWith(components, mount.components))
      return &mount;
  }
  return &root_;
}

// A failed open leaves fd at -1, so the next call tries again. The tree owns the descriptor, and
// callers only borrow it.
int DeviceTree::OpenBase(const Base& base) {
  if (base.fd < 0) {
    base.fd = open(base.hostFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  return base.fd;
}

bool DeviceTree::Resolve(std::u16string_view devicePath, HostLocation& out) {
  if (!SplitDevicePath(devicePath, out.components)) {
    RecordHostError(EINVAL);
    return false;
  }
  const Base& base = *BaseFor(out.components);
  out.baseFd = OpenBase(base);
  if (out.baseFd < 0) {
    RecordHostError(errno);
    return false;
  }
  out.relative.clear();
  // Skips the names the base stands for: with a mount at "\Storage Card", "\Storage
  // Card\Mail\a.txt" becomes "Mail/a.txt".
  for (std::size_t i = base.components.size(); i < out.components.size(); ++i) {
    if (!out.relative.empty())
      out.relative += '/';
    out.relative += out.components[i];
  }
  if (out.relative.empty())
    out.relative = ".";
  return true;
}

std::optional<std::filesystem::path> DeviceTree::HostPath(std::u16string_view devicePath) const {
  std::vector<std::string> components;
  if (!SplitDevicePath(devicePath, components))
    return std::nullopt;
  const Base& base = *BaseFor(components);
  std::filesystem::path path = base.hostFolder;
  for (std::size_t i = base.components.size(); i < components.size(); ++i)
    path /= components[i];
  return path;
}

std::vector<std::u16string> DeviceTree::MountedNamesIn(
    const std::vector<std::string>& folder) const {
  std::vector<std::u16string> names;
  for (const Base& mount : mounts_) {
    // Only mounts strictly below the folder pass, which keeps the index below in range.
    if (mount.components.size() <= folder.size() || !StartsWith(mount.components, folder))
      continue;
    std::u16string name = HostNameToDeviceName(mount.components[folder.size()]);
    // Mounts at "\Cards\One" and "\Cards\Two" both give "Cards" for the root, which is listed
    // once.
    if (std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(name);
  }
  return names;
}

}  // namespace kovra
