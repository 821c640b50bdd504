#include "platform/device/host_listing.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

#include "core/text.h"
#include "platform/device/host_error.h"
#include "platform/device/name_mapping.h"
#include "platform/device/wildcard.h"

namespace kovra {
namespace {

constexpr std::uint32_t kFileAttributeNormal = 0x80;

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

}  // namespace

HostFolderListing::HostFolderListing(DIR* dir, std::u16string pattern,
                                     std::vector<std::u16string> mountedNames)
    : dir_(dir),
      pattern_(pattern == u"*" ? std::u16string() : std::move(pattern)),
      mountedNames_(std::move(mountedNames)),
      mountedNameSeen_(mountedNames_.size(), false) {}

HostFolderListing::~HostFolderListing() {
  if (dir_ != nullptr)
    closedir(dir_);
}

bool HostFolderListing::Matches(const char16_t* name) const {
  return pattern_.empty() || MatchesWildcard(pattern_.c_str(), name);
}

bool HostFolderListing::Next(FindEntry& entry) {
  lastHostName_ = nullptr;
  return NextHostEntry(entry) || NextMountedName(entry);
}

int HostFolderListing::OpenLastEntry(int flags) const {
  if (lastHostName_ == nullptr || dir_ == nullptr) {
    errno = ENOENT;
    return -1;
  }
  return openat(dirfd(dir_), lastHostName_, flags);
}

// The hot path of every file-system search: no allocation and no stat per entry unless the
// file system does not give the entry's type.
bool HostFolderListing::NextHostEntry(FindEntry& entry) {
  while (dir_ != nullptr) {
    errno = 0;
    const dirent* host = readdir(dir_);
    if (host == nullptr) {
      if (errno != 0) {
        readError_ = errno;
        RecordHostError(errno);
      }
      closedir(dir_);
      dir_ = nullptr;
      break;
    }
    // The walk has no use for "." and ".."; they are never listed.
    if (IsDotOrDotDot(host->d_name))
      continue;
    HostNameToDeviceName(host->d_name, entry.name, kFindNameUnits);
    if (!Matches(entry.name))
      continue;

    bool isFolder = host->d_type == DT_DIR;
    if (host->d_type == DT_UNKNOWN) {
      struct stat info {};
      isFolder = fstatat(dirfd(dir_), host->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                 S_ISDIR(info.st_mode);
    }
    bool hiddenByMount = false;
    for (std::size_t i = 0; i < mountedNames_.size(); ++i) {
      if (!mountedNameSeen_[i] && TextEquals(entry.name, mountedNames_[i].c_str())) {
        // A host entry under a mount point is hidden by the mounted folder.
        mountedNameSeen_[i] = true;
        hiddenByMount = true;
        isFolder = true;
      }
    }
    if (!hiddenByMount) {
      lastHostName_ = host->d_name;
      lastIsFolder_ = isFolder;
    }
    entry.attributes = isFolder ? kFileAttributeDirectory : kFileAttributeNormal;
    return true;
  }
  return false;
}

bool HostFolderListing::NextMountedName(FindEntry& entry) {
  while (nextMountedName_ < mountedNames_.size()) {
    const std::size_t i = nextMountedName_++;
    if (mountedNameSeen_[i] || !Matches(mountedNames_[i].c_str()))
      continue;
    CopyText(entry.name, mountedNames_[i].c_str());
    entry.attributes = kFileAttributeDirectory;
    return true;
  }
  return false;
}

}  // namespace kovra
