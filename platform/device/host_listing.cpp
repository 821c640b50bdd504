#include "platform/device/host_listing.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// True when a host name's device name is its bytes unit for unit: no byte at or above 0x80
// and no "\" (which the mapping escapes).
bool IsPlainAscii(const char* name, std::size_t length) {
  unsigned char any = 0;
  bool backslash = false;
  for (std::size_t i = 0; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    any |= byte;
    backslash |= byte == '\\';
  }
  return any < 0x80 && !backslash;
}

}  // namespace

HostFolderListing::HostFolderListing(int folderFd, std::u16string pattern,
                                     std::vector<std::u16string> mountedNames)
    : fd_(folderFd),
      pattern_(pattern == u"*" ? std::u16string() : std::move(pattern)),
      mountedNames_(std::move(mountedNames)),
      mountedNameSeen_(mountedNames_.size(), false) {}

HostFolderListing::~HostFolderListing() {
  CloseFolder();
}

void HostFolderListing::CloseFolder() {
  if (fd_ >= 0)
    close(fd_);
  fd_ = -1;
}

bool HostFolderListing::Matches(const char16_t* name) const {
  return pattern_.empty() || MatchesWildcard(pattern_.c_str(), name);
}

bool HostFolderListing::Next(FindEntry& entry) {
  lastHostName_ = nullptr;
  return NextHostEntry(entry, nullptr) || NextMountedName(entry);
}

bool HostFolderListing::NextWithAsciiName(FindEntry& entry, AsciiName& ascii) {
  lastHostName_ = nullptr;
  ascii = {};
  return NextHostEntry(entry, &ascii) || NextMountedName(entry);
}

int HostFolderListing::OpenLastEntry(int flags) const {
  if (lastHostName_ == nullptr || fd_ < 0) {
    errno = ENOENT;
    return -1;
  }
  return openat(fd_, lastHostName_, flags);
}

const char* HostFolderListing::NextHostName(std::size_t& length, unsigned char& type) {
  while (fd_ >= 0) {
    if (bufferNext_ >= bufferUsed_) {
      const ssize_t got = getdents64(fd_, buffer_.bytes(), kListingBufferBytes);
      if (got <= 0) {
        if (got < 0) {
          readError_ = errno;
          RecordHostError(errno);
        }
        CloseFolder();
        return nullptr;
      }
      bufferUsed_ = static_cast<std::size_t>(got);
      bufferNext_ = 0;
    }
    const auto* host = reinterpret_cast<const dirent64*>(buffer_.bytes() + bufferNext_);
    bufferNext_ += host->d_reclen;
    // The walk has no use for "." and ".."; they are never listed.
    if (IsDotOrDotDot(host->d_name))
      continue;
    type = host->d_type;
    length = std::strlen(host->d_name);
    return host->d_name;
  }
  return nullptr;
}

// The hot path of every file-system search: no allocation and no stat per entry unless the
// file system does not give the entry's type.
bool HostFolderListing::NextHostEntry(FindEntry& entry, AsciiName* ascii) {
  // A plain ASCII name is handed over as its bytes where the caller takes them and no name
  // test of the listing needs its units.
  const bool mayGiveBytes = ascii != nullptr && pattern_.empty() && mountedNames_.empty();
  std::size_t length = 0;
  unsigned char type = DT_UNKNOWN;
  while (const char* name = NextHostName(length, type)) {
    const bool givesBytes = mayGiveBytes && IsPlainAscii(name, length);
    if (!givesBytes) {
      HostNameToDeviceName(std::string_view(name, length), entry.name, kFindNameUnits);
      if (!Matches(entry.name))
        continue;
    }
    bool isFolder = type == DT_DIR;
    if (type == DT_UNKNOWN) {
      struct stat info {};
      isFolder = fstatat(fd_, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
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
      lastHostName_ = name;
      lastIsFolder_ = isFolder;
    }
    if (givesBytes) {
      ascii->bytes = name;
      ascii->length = length;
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
