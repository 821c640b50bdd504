/*
 * Creates folders and files relative to open folder descriptors, so only a root writer resolves a
 * whole path. A subfolder writer needs its parent only while being constructed. Both add to the
 * root's WrittenCounts, which must outlive them, and report failures by throwing WriteError.
 */
#include "tools/demo/file_tree_writer.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kovra::demo {
namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, int error) {
  throw WriteError("cannot write " + path.string() + ": " + std::strerror(error));
}

int OpenFolder(int parentFd, const std::filesystem::path& path, const char* name) {
  int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    // EEXIST means the folder appeared since the first open; the second open then settles whether
    // it can be used.
    if (mkdirat(parentFd, name, 0755) != 0 && errno != EEXIST)
      Fail(path, errno);
    fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (fd < 0)
    Fail(path, errno);
  return fd;
}

}  // namespace

FolderWriter::FolderWriter(const std::filesystem::path& folder, WrittenCounts& counts)
    : path_(folder), counts_(counts) {
  std::error_code error;
  // An error is left to OpenFolder, which throws if the folder is still unusable. Several levels
  // made at once count as one.
  if (std::filesystem::create_directories(folder, error))
    ++counts_.folders;
  fd_ = OpenFolder(AT_FDCWD, folder, folder.c_str());
}

FolderWriter::FolderWriter(const FolderWriter& parent, std::string_view name)
    : path_(parent.path_ / name), counts_(parent.counts_) {
  const std::string ownName(name);
  // Asked before OpenFolder, which does not tell whether it made the folder.
  const bool existed = faccessat(parent.fd_, ownName.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0;
  fd_ = OpenFolder(parent.fd_, path_, ownName.c_str());
  if (!existed)
    ++counts_.folders;
}

FolderWriter::~FolderWriter() {
  if (fd_ >= 0)
    close(fd_);
}

void FolderWriter::WriteFile(std::string_view name, std::string_view content,
                             std::int64_t unixSeconds) {
  const std::string ownName(name);
  const int fd =
      openat(fd_, ownName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0)
    Fail(path_ / name, errno);
  std::size_t written = 0;
  while (written < content.size()) {
    const ssize_t n = write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      // A write of 0 bytes sets no errno, so EIO stands for it; errno is saved before close can
      // change it.
      const int error = n < 0 ? errno : EIO;
      close(fd);
      Fail(path_ / name, error);
    }
    written += static_cast<std::size_t>(n);
  }
  // Set after the last write, which would otherwise move the modification time again.
  const timespec times[2] = {{static_cast<time_t>(unixSeconds), 0},
                             {static_cast<time_t>(unixSeconds), 0}};
  const bool timed = futimens(fd, times) == 0;
  const int timeError = errno;
  if (close(fd) != 0)
    Fail(path_ / name, errno);
  if (!timed)
    Fail(path_ / name, timeError);
  ++counts_.files;
  counts_.bytes += content.size();
}

}  // namespace kovra::demo
