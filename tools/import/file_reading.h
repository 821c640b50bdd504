#pragma once
// Reading the user's files for the importers: never through a symbolic link in a file's place,
// never a FIFO, socket or device, and, where a folder's listing vouches for a file, only the
// very file the listing saw.

#include <cstdint>
#include <filesystem>
#include <istream>
#include <streambuf>

#include <sys/stat.h>
#include <string>

#include "core/file_time.h"

namespace kovra::import {

// Which file a path led to: its device and inode.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// While it lives, the file its listing found at `file` is the only one the reads of this thread
// open at that path: a file put in its place since (a link to elsewhere, or the same name
// reached through a folder that was replaced by a link) is refused. The listing opened each
// folder through its parent without following a link, and took the identity from there.
class ListedFile {
 public:
  ListedFile(const std::filesystem::path& file, FileIdentity identity);
  ~ListedFile();
  ListedFile(const ListedFile&) = delete;
  ListedFile& operator=(const ListedFile&) = delete;

  // The identity the innermost live listing gives `file`; null when none speaks of it.
  static const FileIdentity* Of(const std::filesystem::path& file);

 private:
  std::filesystem::path file_;  // a copy: the caller's path may be a temporary
  FileIdentity identity_;
  const ListedFile* outer_;
};

// What an open of a symbolic link in a file's place is refused with, as a linked folder is
// named.
inline constexpr const char* kLinkPassedOver = "a symbolic link: passed over";

// A file descriptor, closed when done; negative when the open failed.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Hands the descriptor over; this one then owns none.
  int Release();

 private:
  int fd_;
};

// A user's regular file opened for reading only: a symbolic link at its place is not followed
// (kLinkPassedOver), a FIFO, socket or device is not waited on ("not a regular file"), and a file
// other than the one a live ListedFile found there is refused. Negative, with the reason, when
// refused or when it cannot be opened; `info` holds the open file's status when given.
int OpenForReading(const std::filesystem::path& file, std::string& error,
                   struct stat* info = nullptr);

// A stream of bytes over a file opened by OpenForReading.
class FileStream : public std::istream {
 public:
  FileStream();
  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // False, with the reason, as OpenForReading.
  bool Open(const std::filesystem::path& file, std::string& error);

 private:
  class Buffer : public std::streambuf {
   public:
    int fd = -1;

   protected:
    int_type underflow() override;
    pos_type seekoff(off_type offset, std::ios::seekdir from, std::ios::openmode) override;
    pos_type seekpos(pos_type position, std::ios::openmode which) override;

   private:
    char bytes_[64 * 1024];
  };
  Buffer buffer_;
};

// Opens a regular file to be read as a stream of bytes. False, with the reason, when it cannot.
bool OpenFileForReading(const std::filesystem::path& file, FileStream& in, std::string& error);

// The whole content of an open file from its start; `expectedSize` (its size when opened) spares
// a call to find it, and the file is read to its end whatever it holds by then.
bool ReadWholeFile(int fd, std::string& out, std::int64_t expectedSize = -1);

// The whole content of a regular file. False, with the reason, when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& file, std::string& out, std::string& error);

// A file's last-write time in universal time, from its status.
FileTime ModifiedTimeOf(const struct stat& info);

// The file's last-write time in universal time; 0 when it cannot be read.
FileTime FileModifiedTime(const std::filesystem::path& file);

}  // namespace kovra::import
