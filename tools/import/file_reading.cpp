#include "tools/import/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace kovra::import {

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0)
    close(fd_);
}

int OpenForReading(const std::filesystem::path& file) {
  return open(file.c_str(), O_RDONLY | O_CLOEXEC);
}

bool OpenFileForReading(const std::filesystem::path& file, std::ifstream& in, std::string& error) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (!std::filesystem::is_regular_file(status)) {
    error = std::filesystem::exists(status) ? "not a regular file" : "no such file";
    return false;
  }
  in.open(file, std::ios::binary);
  if (!in) {
    error = std::string("cannot be opened: ") + std::strerror(errno);
    return false;
  }
  return true;
}

bool ReadWholeFile(const std::filesystem::path& file, std::string& out, std::string& error) {
  std::ifstream in;
  if (!OpenFileForReading(file, in, error))
    return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0);
  out.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
  if (!in.read(out.data(), static_cast<std::streamsize>(out.size()))) {
    error = "cannot be read";
    return false;
  }
  return true;
}

FileTime FileModifiedTime(const std::filesystem::path& file) {
  struct stat info {};
  if (stat(file.c_str(), &info) != 0)
    return 0;
  return FileTimeFromUnixSeconds(info.st_mtim.tv_sec,
                                 static_cast<std::uint32_t>(info.st_mtim.tv_nsec));
}

}  // namespace kovra::import
