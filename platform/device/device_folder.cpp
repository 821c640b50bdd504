#include "platform/device/device_folder.h"

#include <cerrno>
#include <ctime>
#include <typeinfo>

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

namespace {

// "\Temp\*": the folder (up to the last "\") and a name pattern for its entries. False for a
// pattern with no "\" or no name pattern.
bool SplitPattern(std::u16string_view pattern, std::u16string_view& folder,
                  std::u16string_view& names) {
  const std::size_t cut = pattern.rfind(u'\\');
  if (cut == std::u16string_view::npos || cut + 1 == pattern.size()) {
    RecordHostError(EINVAL);
    return false;
  }
  folder = cut == 0 ? std::u16string_view(u"\\") : pattern.substr(0, cut);
  names = pattern.substr(cut + 1);
  return true;
}

// A listing of the folder open as `fd` (or -1, having failed with `openError`) and of the
// mounted names shown in it; null, with the error recorded, when it gives no first entry.
// With `firstAscii`, the first entry comes as NextWithAsciiName gives one.
std::unique_ptr<FolderListing> ListOpenFolder(int fd, int openError, std::u16string_view names,
                                              std::vector<std::u16string> mounted, FindEntry& first,
                                              AsciiName* firstAscii = nullptr) {
  if (fd < 0 && mounted.empty()) {
    RecordHostError(openError);
    return nullptr;
  }
  auto listing = std::make_unique<HostFolderListing>(fd, names, std::move(mounted));
  const bool listed =
      firstAscii != nullptr ? listing->NextWithAsciiName(first, *firstAscii) : listing->Next(first);
  if (!listed) {
    // An empty folder answers "no such file"; a folder that failed while read keeps its error.
    if (listing->readError() == 0)
      RecordHostError(ENOENT);
    return nullptr;
  }
  return listing;
}

constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;

}  // namespace

std::unique_ptr<FolderListing> DeviceFolder::FindFirst(const char16_t* pattern, FindEntry& first) {
  std::u16string_view folder;
  std::u16string_view names;
  if (!SplitPattern(pattern, folder, names))
    return nullptr;
  HostLocation location;
  if (!tree_.Resolve(folder, location))
    return nullptr;
  const int fd = OpenBeneath(location.baseFd, location.relative, kFolderOpenFlags);
  const int openError = errno;
  std::vector<std::u16string> mounted;
  if (tree_.HasMounts())
    mounted = tree_.MountedNamesIn(location.components);
  return ListOpenFolder(fd, openError, names, std::move(mounted), first);
}

std::unique_ptr<FolderListing> DeviceFolder::FindFirstInEntry(FolderListing& parent,
                                                              const char16_t* pattern,
                                                              FindEntry& first) {
  return ListEntryFolder(parent, pattern, first, nullptr);
}

std::unique_ptr<FolderListing> DeviceFolder::FindFirstInEntryWithAsciiName(FolderListing& parent,
                                                                           const char16_t* pattern,
                                                                           FindEntry& first,
                                                                           AsciiName& firstAscii) {
  firstAscii = {};
  return ListEntryFolder(parent, pattern, first, &firstAscii);
}

std::unique_ptr<FolderListing> DeviceFolder::ListEntryFolder(FolderListing& parent,
                                                             const char16_t* pattern,
                                                             FindEntry& first,
                                                             AsciiName* firstAscii) {
  // Only a host folder that no mount hides is opened through its parent: no mount point lies
  // in or below it, so its listing shows no mounted names. Anything else is resolved by path.
  // HostFolderListing is final: its type compared is a dynamic_cast without the search.
  if (typeid(parent) != typeid(HostFolderListing))
    return FindFirst(pattern, first);
  auto* hostParent = static_cast<HostFolderListing*>(&parent);
  if (!hostParent->lastEntryIsHostFolder())
    return FindFirst(pattern, first);
  std::u16string_view folder;
  std::u16string_view names;
  if (!SplitPattern(pattern, folder, names))
    return nullptr;
  // The entry's own host name, one component read from the folder: the open cannot leave the
  // parent, and O_NOFOLLOW refuses a link put in the folder's place since it was listed.
  const int fd = hostParent->OpenLastEntry(kFolderOpenFlags | O_NOFOLLOW);
  const int openError = errno;
  return ListOpenFolder(fd, openError, names, {}, first, firstAscii);
}

namespace {

// Non-blocking, so that opening a pipe or a device node returns at once; it is then refused
// as not being a regular file.
constexpr int kFileOpenFlags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// The file open as `fd` (or -1, having failed with errno) when it is a regular file; else
// null with the error recorded, and `fd` closed.
std::unique_ptr<OpenFile> RegularFileOf(int fd) {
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

}  // namespace

std::unique_ptr<OpenFile> DeviceFolder::Open(const char16_t* path, FileOpenMode mode) {
  HostLocation location;
  if (!tree_.Resolve(path, location))
    return nullptr;
  int flags = kFileOpenFlags;
  switch (mode) {
    case FileOpenMode::kReadExisting:
      flags |= O_RDONLY;
      break;
    case FileOpenMode::kReadWriteAlways:
      flags |= O_RDWR | O_CREAT;
      break;
    case FileOpenMode::kReadWriteExisting:
      flags |= O_RDWR;
      break;
    case FileOpenMode::kCreateNew:
      flags |= O_RDWR | O_CREAT | O_EXCL;
      break;
  }
  return RegularFileOf(OpenBeneath(location.baseFd, location.relative, flags, 0644));
}

std::unique_ptr<OpenFile> DeviceFolder::OpenEntryForReading(FolderListing& listing,
                                                            const char16_t* path) {
  if (typeid(listing) != typeid(HostFolderListing))
    return Open(path, FileOpenMode::kReadExisting);
  auto* hostListing = static_cast<HostFolderListing*>(&listing);
  if (!hostListing->lastEntryIsHostEntry())
    return Open(path, FileOpenMode::kReadExisting);
  // The entry's own host name, one component read from the folder, which the walk reached
  // through real folders only. O_NOFOLLOW leaves a link to the path open, which follows it as
  // far as it stays beneath the root or its mount point, and refuses it otherwise.
  const int fd = hostListing->OpenLastEntry(kFileOpenFlags | O_RDONLY | O_NOFOLLOW);
  if (fd < 0 && errno == ELOOP)
    return Open(path, FileOpenMode::kReadExisting);
  return RegularFileOf(fd);
}

namespace {

// The folder that holds a resolved path, opened with `flags`, and the path's last name; -1
// with the error recorded when there is none (the root or a mount point has no name to
// remove or replace).
int OpenParentFolder(const HostLocation& location, int flags, std::string& name) {
  if (location.relative == ".") {
    RecordHostError(EISDIR);
    return -1;
  }
  const std::size_t cut = location.relative.rfind('/');
  const std::string parent = cut == std::string::npos ? "." : location.relative.substr(0, cut);
  name = cut == std::string::npos ? location.relative : location.relative.substr(cut + 1);
  const int parentFd = OpenBeneath(location.baseFd, parent, flags | O_DIRECTORY | O_CLOEXEC);
  if (parentFd < 0)
    RecordHostError(errno);
  return parentFd;
}

}  // namespace

bool DeviceFolder::DeleteFile(const char16_t* path) {
  HostLocation location;
  if (!tree_.Resolve(path, location))
    return false;
  std::string name;
  const int parentFd = OpenParentFolder(location, O_PATH, name);
  if (parentFd < 0)
    return false;
  // Without AT_REMOVEDIR a folder is never removed; a symbolic link goes, not what it names.
  const bool removed = unlinkat(parentFd, name.c_str(), 0) == 0;
  if (!removed)
    RecordHostError(errno);
  close(parentFd);
  return removed;
}

bool DeviceFolder::ReplaceFile(const char16_t* from, const char16_t* to) {
  HostLocation fromLocation;
  HostLocation toLocation;
  if (!tree_.Resolve(from, fromLocation) || !tree_.Resolve(to, toLocation))
    return false;
  std::string fromName;
  std::string toName;
  const int fromFd = OpenParentFolder(fromLocation, O_PATH, fromName);
  if (fromFd < 0)
    return false;
  // Read access, so that the folder itself can be flushed once the name moved.
  const int toFd = OpenParentFolder(toLocation, O_RDONLY, toName);
  bool replaced = false;
  if (toFd >= 0) {
    replaced = renameat(fromFd, fromName.c_str(), toFd, toName.c_str()) == 0;
    if (!replaced)
      RecordHostError(errno);
    else
      fsync(toFd);  // the new name outlasts a crash; the move itself is done either way
    close(toFd);
  }
  close(fromFd);
  return replaced;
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
