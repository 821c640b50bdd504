/*
 * Walks a folder tree by descriptors instead of paths. Each object owns one descriptor and opens a
 * child relative to it, so a parent that is renamed or replaced cannot divert the walk. The stored
 * path follows along but opens nothing below the named folder. A failed open comes back as an
 * object whose descriptor is -1, with the reason in errno, to be read before another call changes
 * it.
 */
#include "tools/import/source_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

namespace kovra::import {

namespace {

// O_NOFOLLOW is left out because OpenNamed may follow a link; OpenChild adds it.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

}  // namespace

SourceFolder SourceFolder::OpenNamed(const std::filesystem::path& folder) {
  SourceFolder opened;
  opened.path_ = folder;
  opened.fd_ = open(folder.c_str(), kFolderFlags);
  return opened;
}

SourceFolder::~SourceFolder() {
  if (fd_ >= 0)
    close(fd_);
}

SourceFolder::SourceFolder(SourceFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), link_(other.link_), path_(std::move(other.path_)) {}

SourceFolder& SourceFolder::operator=(SourceFolder&& other) noexcept {
  // Without this test a self-move would close the descriptor and then keep its number.
  if (this != &other) {
    if (fd_ >= 0)
      close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    link_ = other.link_;
    path_ = std::move(other.path_);
  }
  return *this;
}

SourceFolder SourceFolder::OpenChild(const std::string& name) const {
  SourceFolder child;
  child.path_ = path_ / name;
  if (fd_ < 0) {
    errno = EBADF;
    return child;
  }
  child.fd_ = openat(fd_, name.c_str(), kFolderFlags | O_NOFOLLOW);
  if (child.fd_ < 0) {
    // O_NOFOLLOW with O_DIRECTORY answers ENOTDIR or ELOOP for a link: ask what it is.
    const int error = errno;
    struct stat info {};
    child.link_ =
        fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
    errno = error;
  }
  return child;
}

SourceFolder SourceFolder::OpenBelow(const std::filesystem::path& relative) const {
  SourceFolder folder;
  folder.path_ = path_;
  // A duplicate, so that the result can be closed without closing this folder; an empty relative
  // path yields just that duplicate.
  folder.fd_ = fd_ < 0 ? -1 : fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  for (const std::filesystem::path& name : relative) {
    if (!folder.opened())
      break;
    // A trailing slash gives an empty last name: "cur/" iterates as "cur" and "".
    if (name.empty() || name == ".")
      continue;
    // O_NOFOLLOW does not stop "..", and openat ignores its descriptor for an absolute name, so
    // both are refused. errno is set last, since the assignment closes a descriptor.
    if (name == ".." || name.has_root_path()) {
      folder = SourceFolder();
      errno = EINVAL;
      break;
    }
    folder = folder.OpenChild(name.native());
  }
  return folder;
}

bool SourceFolder::ForEachEntry(
    const std::function<void(const char* name, unsigned char type)>& visit) const {
  // A descriptor of its own: the listing's offset is not the folder's.
  const int listingFd = fd_ < 0 ? -1 : openat(fd_, ".", kFolderFlags);
  if (listingFd < 0)
    return false;
  // Read in large blocks: a folder of a thousand files in one or two calls.
  constexpr std::size_t kBlockBytes = 256 * 1024;
  const std::unique_ptr<char[]> block(new char[kBlockBytes]);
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
      // Only the fixed part is copied: a record is as long as its name needs, and a whole dirent64
      // could reach past the block.
      dirent64 entry;
      std::memcpy(&entry, block.get() + at, offsetof(dirent64, d_name));
      const char* name = block.get() + at + offsetof(dirent64, d_name);
      at += entry.d_reclen;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
        continue;
      unsigned char type = entry.d_type;
      // If the lookup fails too, the type stays DT_UNKNOWN; kinds other than link, file and
      // folder, a socket for instance, are passed on as DT_FIFO.
      if (type == DT_UNKNOWN) {
        struct stat info {};
        if (fstatat(fd_, name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
          type = S_ISLNK(info.st_mode)   ? DT_LNK
                 : S_ISREG(info.st_mode) ? DT_REG
                 : S_ISDIR(info.st_mode) ? DT_DIR
                                         : DT_FIFO;
        }
      }
      // The name points into the block, which the next getdents64 overwrites, so a visitor that
      // keeps it must copy it.
      visit(name, type);
    }
  }
  close(listingFd);
  errno = error;
  return error == 0;
}

bool SourceFolder::List(std::vector<Entry>& entries) const {
  // Entries already in the vector keep their places; only those added here are sorted.
  const std::size_t first = entries.size();
  const bool whole = ForEachEntry([&entries](const char* name, unsigned char type) {
    entries.push_back(Entry{name, type});
  });
  const int error = errno;
  std::sort(entries.begin() + static_cast<std::ptrdiff_t>(first), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  errno = error;
  return whole;
}

}  // namespace kovra::import
