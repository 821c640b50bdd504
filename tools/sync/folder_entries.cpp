#include "tools/sync/folder_entries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kovra::sync {
namespace {

// A folder of a thousand files in one or two calls; one block for every listing of the walk.
constexpr std::size_t kBlockBytes = 256 * 1024;

}  // namespace

bool FolderEntries::Read(const import::SourceFolder& folder) {
  entries_.clear();
  names_.clear();
  // A descriptor of its own: the listing's offset is not the folder's.
  const int listingFd =
      folder.fd() < 0 ? -1 : openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listingFd < 0)
    return false;
  static thread_local std::unique_ptr<char[]> block;
  if (block == nullptr)
    block.reset(new char[kBlockBytes]);
  int error = 0;
  for (;;) {
    const ssize_t got = getdents64(listingFd, block.get(), kBlockBytes);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0) {
      error = got < 0 ? errno : 0;
      break;
    }
    for (ssize_t at = 0; at < got;) {
      dirent64 entry;
      std::memcpy(&entry, block.get() + at, offsetof(dirent64, d_name));
      const char* name = block.get() + at + offsetof(dirent64, d_name);
      at += entry.d_reclen;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
        continue;
      Entry listed{static_cast<std::uint32_t>(names_.size()),
                   static_cast<std::uint32_t>(std::strlen(name)), entry.d_type};
      if (listed.type == DT_UNKNOWN) {
        struct stat info {};
        if (fstatat(folder.fd(), name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
          listed.type = S_ISLNK(info.st_mode)   ? DT_LNK
                        : S_ISREG(info.st_mode) ? DT_REG
                        : S_ISDIR(info.st_mode) ? DT_DIR
                                                : DT_FIFO;
        }
      }
      names_.append(name, listed.length + 1);
      entries_.push_back(listed);
    }
  }
  close(listingFd);
  errno = error;
  return error == 0;
}

}  // namespace kovra::sync
