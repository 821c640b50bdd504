#pragma once
// Reading the user's files for the importers.

#include <filesystem>
#include <fstream>
#include <string>

#include "core/file_time.h"

namespace kovra::import {

// The whole content of a regular file. False, with the reason, when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& file, std::string& out, std::string& error);

// Opens a regular file to be read as a stream of bytes. False, with the reason, when it cannot.
bool OpenFileForReading(const std::filesystem::path& file, std::ifstream& in, std::string& error);

// The file's last-write time in universal time; 0 when it cannot be read.
FileTime FileModifiedTime(const std::filesystem::path& file);

// A file descriptor, closed when done; negative when the open failed (errno tells why).
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The file opened for reading only.
int OpenForReading(const std::filesystem::path& file);

}  // namespace kovra::import
