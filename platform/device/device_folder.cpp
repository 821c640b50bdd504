#include "platform/device/device_folder.h"

#include <cerrno>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/text.h"
#include "platform/device/beneath.h"
#include "platform/device/host_error.h"
#include "platform/device/host_file.h"
#include "platform/device/host_listing.h"
#include "platform/device/local_time.h"
#include "platform/device/upper_case.h"

namespace kovra {

DeviceFolder::DeviceFolder(const DeviceConfig& config)
    : modulePath_(config.modulePath), tree_(config.root, config.mounts) {
  // Read TZ once now: localtime_r alone does not promise to look at it.
  tzset();
}

void DeviceFolder::GetModulePath(char16_t* out, std::size_t units) {
  CopyText(out, units, modulePath_.c_str());
}

std::unique_ptr<FolderListing> DeviceFolder::FindFirst(const char16_t* pattern, FindEntry& first) {
  // "\Temp\*": the folder, then a name pattern for its entries.
  const std::u16string_view text(pattern);
  const std::size_t cut = text.rfind(u'\\');
  if (cut == std::u16string_view::npos || cut + 1 == text.size()) {
    RecordHostError(EINVAL);
    return nullptr;
  }
  const std::u16string_view folder = cut == 0 ? std::u16string_view(u"\\") : text.substr(0, cut);
  HostLocation location;
  if (!tree_.Resolve(folder, location))
    return nullptr;

  DIR* dir = nullptr;
  const int fd = OpenBeneath(location.baseFd, location.relative,
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  int openError = errno;
  if (fd >= 0) {
    dir = fdopendir(fd);
    if (dir == nullptr) {
      openError = errno;
      close(fd);
    }
  }
  std::vector<std::u16string> mounted;
  if (tree_.HasMounts())
    mounted = tree_.MountedNamesIn(location.components);
  if (dir == nullptr && mounted.empty()) {
    RecordHostError(openError);
    return nullptr;
  }
  auto listing = std::make_unique<HostFolderListing>(dir, std::u16string(text.substr(cut + 1)),
                                                     std::move(mounted));
  if (!listing->Next(first)) {
    // An empty folder answers "no such file"; a folder that failed while read keeps its error.
    if (listing->readError() == 0)
      RecordHostError(ENOENT);
    return nullptr;
  }
  return listing;
}

std::unique_ptr<OpenFile> DeviceFolder::Open(const char16_t* path, FileOpenMode mode) {
  HostLocation location;
  if (!tree_.Resolve(path, location))
    return nullptr;
  // Non-blocking, so that opening a pipe or a device node returns at once; it is then refused
  // as not being a regular file.
  const int flags = mode == FileOpenMode::kReadExisting
                        ? O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY
                        : O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  const int fd = OpenBeneath(location.baseFd, location.relative, flags, 0644);
  if (fd < 0) {
    RecordHostError(errno);
    return nullptr;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    RecordHostError(S_ISDIR(info.st_mode) ? EISDIR : ENXIO);
    close(fd);
    return nullptr;
  }
  return std::make_unique<HostOpenFile>(fd);
}

bool DeviceFolder::DeleteFile(const char16_t* path) {
  HostLocation location;
  if (!tree_.Resolve(path, location))
    return false;
  if (location.relative == ".") {
    // The root or a mount point itself.
    RecordHostError(EISDIR);
    return false;
  }
  const std::size_t cut = location.relative.rfind('/');
  const std::string parent = cut == std::string::npos ? "." : location.relative.substr(0, cut);
  const std::string name =
      cut == std::string::npos ? location.relative : location.relative.substr(cut + 1);
  const int parentFd = OpenBeneath(location.baseFd, parent, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (parentFd < 0) {
    RecordHostError(errno);
    return false;
  }
  // Without AT_REMOVEDIR a folder is never removed; a symbolic link goes, not what it names.
  const bool removed = unlinkat(parentFd, name.c_str(), 0) == 0;
  if (!removed)
    RecordHostError(errno);
  close(parentFd);
  return removed;
}

FileTime DeviceFolder::UniversalToLocal(FileTime universal) {
  return UniversalToLocalTime(universal);
}

FileTime DeviceFolder::LocalToUniversal(FileTime local) {
  return LocalToUniversalTime(local);
}

void DeviceFolder::UpperCaseInPlace(char16_t* text) {
  UpperCaseUnits(text);
}

std::uint32_t DeviceFolder::LastError() {
  return LastHostError();
}

}  // namespace kovra
