#include "platform/device/host_file.h"

#include <cerrno>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/device/host_error.h"

namespace kovra {

HostOpenFile::~HostOpenFile() {
  close(fd_);
}

// A regular file gives all it holds, but one call moves at most about 2 GiB: go on until the
// request is filled or the file ends.
std::int64_t HostOpenFile::Read(void* buffer, std::size_t bytes) {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < bytes) {
    const ssize_t n = read(fd_, out + done, bytes - done);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      RecordHostError(errno);
      return -1;
    }
    if (n == 0)
      break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

std::int64_t HostOpenFile::Write(const void* buffer, std::size_t bytes) {
  const auto* in = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < bytes) {
    const ssize_t n = write(fd_, in + done, bytes - done);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      RecordHostError(errno);
      return -1;
    }
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

bool HostOpenFile::SeekTo(std::uint64_t position) {
  if (position > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    RecordHostError(EINVAL);
    return false;
  }
  if (lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) {
    RecordHostError(errno);
    return false;
  }
  return true;
}

bool HostOpenFile::Flush() {
  if (fsync(fd_) != 0) {
    RecordHostError(errno);
    return false;
  }
  return true;
}

std::uint64_t HostOpenFile::Size() {
  struct stat info {};
  if (fstat(fd_, &info) != 0) {
    RecordHostError(errno);
    return 0;
  }
  return static_cast<std::uint64_t>(info.st_size);
}

FileTime HostOpenFile::LastWriteTime() {
  struct stat info {};
  if (fstat(fd_, &info) != 0) {
    RecordHostError(errno);
    return 0;
  }
  // Before 1601 a file time cannot say; such a file reads as written at its start.
  if (info.st_mtim.tv_sec < -kFileTimeUnixEpochSeconds)
    return 0;
  return FileTimeFromUnixSeconds(info.st_mtim.tv_sec,
                                 static_cast<std::uint32_t>(info.st_mtim.tv_nsec));
}

}  // namespace kovra
