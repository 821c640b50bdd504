#include "platform/device/host_listing.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/byte_words.h"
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

// The length of a listed host name, and whether its device name is its bytes unit for unit: no
// byte at or above 0x80 and no "\" (which the mapping escapes). Run on every name a search
// lists, so eight bytes at a time: the name ends with a zero byte within its record, and the
// listing's buffer has a word of room after its last record (kListingBufferSlack), so whole
// words are read; the bytes after the zero are not the name's and are left out.
std::size_t ListedNameLength(const char* name, bool& plainAscii) {
  constexpr std::uint64_t kBackslashes = EveryByte('\\');
  std::uint64_t any = 0;
  std::uint64_t backslash = 0;
  std::size_t at = 0;
  for (;; at += kWordBytes) {
    std::uint64_t word = LoadWord(name + at);
    const std::uint64_t zero = AnyZeroByte(word);
    if (zero != 0) {
      const std::size_t used = FirstMarkedByte(zero);
      word &= BytesBelow(used);
      any |= word;
      backslash |= AnyByteOf(word, kBackslashes);
      plainAscii = ((any & kHighBits) | backslash) == 0;
      return at + used;
    }
    any |= word;
    backslash |= AnyByteOf(word, kBackslashes);
  }
}

}  // namespace

HostFolderListing::HostFolderListing(int folderFd, std::u16string_view pattern,
                                     std::vector<std::u16string> mountedNames)
    : fd_(folderFd),
      pattern_(pattern == u"*" ? std::u16string_view() : pattern),
      mountedNames_(std::move(mountedNames)),
      mountedNameSeen_(mountedNames_.size(), false),
      namesAreHostNames_(pattern_.empty() && mountedNames_.empty()) {}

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
  return NextHostEntry(entry) || NextMountedName(entry);
}

bool HostFolderListing::NextWithAsciiName(FindEntry& entry, AsciiName& ascii) {
  lastHostName_ = nullptr;
  ascii = {};
  if (!namesAreHostNames_)
    return NextHostEntry(entry) || NextMountedName(entry);
  // The hot path of every file-system search: a plain ASCII name is handed over as its bytes;
  // nothing is allocated, and nothing is asked of the file system unless it does not give the
  // entry's type.
  const dirent64* host = NextDirent();
  if (host == nullptr)
    return false;
  const char* name = host->d_name;
  bool plainAscii = false;
  const std::size_t length = ListedNameLength(name, plainAscii);
  if (plainAscii) {
    ascii.bytes = name;
    ascii.length = length;
  } else {
    HostNameToDeviceName(std::string_view(name, length), entry.name, kFindNameUnits);
  }
  lastHostName_ = name;
  lastIsFolder_ = IsFolder(*host);
  entry.attributes = lastIsFolder_ ? kFileAttributeDirectory : kFileAttributeNormal;
  return true;
}

int HostFolderListing::OpenLastEntry(int flags) const {
  if (lastHostName_ == nullptr || fd_ < 0) {
    errno = ENOENT;
    return -1;
  }
  return openat(fd_, lastHostName_, flags);
}

bool HostFolderListing::ReadMore() {
  const ssize_t got = getdents64(fd_, buffer_.bytes(), kListingBufferBytes);
  if (got <= 0) {
    if (got < 0) {
      readError_ = errno;
      RecordHostError(errno);
    }
    CloseFolder();
    return false;
  }
  bufferUsed_ = static_cast<std::size_t>(got);
  bufferNext_ = 0;
  return true;
}

inline const dirent64* HostFolderListing::NextDirent() {
  while (fd_ >= 0) {
    if (bufferNext_ >= bufferUsed_ && !ReadMore())
      return nullptr;
    const auto* host = reinterpret_cast<const dirent64*>(buffer_.bytes() + bufferNext_);
    bufferNext_ += host->d_reclen;
    // The walk has no use for "." and ".."; they are never listed.
    if (!IsDotOrDotDot(host->d_name))
      return host;
  }
  return nullptr;
}

inline bool HostFolderListing::IsFolder(const dirent64& host) const {
  if (host.d_type != DT_UNKNOWN)
    return host.d_type == DT_DIR;
  struct stat info {};
  return fstatat(fd_, host.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

bool HostFolderListing::NextHostEntry(FindEntry& entry) {
  while (const dirent64* host = NextDirent()) {
    HostNameToDeviceName(host->d_name, entry.name, kFindNameUnits);
    if (!Matches(entry.name))
      continue;
    bool isFolder = IsFolder(*host);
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
