#include "tools/import/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace kovra::import {
namespace {

// The listings that vouch for files on this thread, innermost first.
thread_local const ListedFile* innermostListing = nullptr;

}  // namespace

ListedFile::ListedFile(const std::filesystem::path& file, FileIdentity identity)
    : file_(file), identity_(identity), outer_(innermostListing) {
  innermostListing = this;
}

ListedFile::~ListedFile() {
  innermostListing = outer_;
}

const FileIdentity* ListedFile::Of(const std::filesystem::path& file) {
  for (const ListedFile* listing = innermostListing; listing != nullptr;
       listing = listing->outer_) {
    if (listing->file_.native() == file.native())
      return &listing->identity_;
  }
  return nullptr;
}

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0)
    close(fd_);
}

int FileDescriptor::Release() {
  return std::exchange(fd_, -1);
}

int OpenForReading(const std::filesystem::path& file, std::string& error, struct stat* info) {
  // O_NONBLOCK: a FIFO put in the file's place would otherwise hold the open until a writer
  // comes. It changes nothing for a regular file.
  FileDescriptor fd(open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    const int why = errno;
    struct stat link {};
    // O_NOFOLLOW answers ELOOP for a link in the file's place.
    if (why == ELOOP && lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
      error = kLinkPassedOver;
    else if (why == ENOENT)
      error = "no such file";
    else
      error = std::string("cannot be opened: ") + std::strerror(why);
    errno = why;
    return -1;
  }
  struct stat opened {};
  if (fstat(fd.get(), &opened) != 0) {
    error = std::string("cannot be read: ") + std::strerror(errno);
    return -1;
  }
  if (!S_ISREG(opened.st_mode)) {
    error = "not a regular file";
    return -1;
  }
  const FileIdentity* listed = ListedFile::Of(file);
  if (listed != nullptr && !(*listed == FileIdentity{static_cast<std::uint64_t>(opened.st_dev),
                                                     static_cast<std::uint64_t>(opened.st_ino)})) {
    error = "replaced since its folder was listed: passed over";
    return -1;
  }
  if (info != nullptr)
    *info = opened;
  return fd.Release();
}

FileStream::FileStream() : std::istream(&buffer_) {
  setstate(std::ios::badbit);
}

FileStream::~FileStream() {
  if (buffer_.fd >= 0)
    close(buffer_.fd);
}

bool FileStream::Open(const std::filesystem::path& file, std::string& error) {
  buffer_.fd = OpenForReading(file, error);
  if (buffer_.fd < 0)
    return false;
  clear();
  return true;
}

FileStream::Buffer::int_type FileStream::Buffer::underflow() {
  if (gptr() < egptr())
    return traits_type::to_int_type(*gptr());
  ssize_t got;
  do {
    got = ::read(fd, bytes_, sizeof bytes_);
  } while (got < 0 && errno == EINTR);
  if (got <= 0)
    return traits_type::eof();
  setg(bytes_, bytes_, bytes_ + got);
  return traits_type::to_int_type(*gptr());
}

FileStream::Buffer::pos_type FileStream::Buffer::seekoff(off_type offset, std::ios::seekdir from,
                                                         std::ios::openmode) {
  // Where the next byte handed out lies: the descriptor's offset less what the buffer holds.
  const off_t read = lseek(fd, 0, SEEK_CUR);
  if (read < 0)
    return pos_type(off_type(-1));
  const off_type next = read - (egptr() - gptr());
  if (from == std::ios::cur && offset == 0)
    return pos_type(next);
  const off_t target = from == std::ios::beg   ? offset
                       : from == std::ios::cur ? next + offset
                                               : lseek(fd, offset, SEEK_END);
  if (target < 0 || lseek(fd, target, SEEK_SET) < 0)
    return pos_type(off_type(-1));
  setg(bytes_, bytes_, bytes_);
  return pos_type(target);
}

FileStream::Buffer::pos_type FileStream::Buffer::seekpos(pos_type position,
                                                         std::ios::openmode which) {
  return seekoff(off_type(position), std::ios::beg, which);
}

bool OpenFileForReading(const std::filesystem::path& file, FileStream& in, std::string& error) {
  return in.Open(file, error);
}

bool ReadWholeFile(int fd, std::string& out, std::int64_t expectedSize) {
  if (expectedSize < 0) {
    struct stat info {};
    if (fstat(fd, &info) != 0)
      return false;
    expectedSize = info.st_size;
  }
  // The size is a first guess: a file that grows meanwhile is read to its end. One byte more
  // is asked for, so that a read that stops short of it is known to be the end.
  out.resize(static_cast<std::size_t>(expectedSize) + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == out.size())
      out.resize(out.size() * 2);
    const std::size_t asked = out.size() - used;
    const ssize_t got = pread(fd, out.data() + used, asked, static_cast<off_t>(used));
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0) {
      out.clear();
      return false;
    }
    used += static_cast<std::size_t>(got);
    // A regular file reads short only at its end.
    if (got == 0 || static_cast<std::size_t>(got) < asked)
      break;
  }
  out.resize(used);
  return true;
}

bool ReadWholeFile(const std::filesystem::path& file, std::string& out, std::string& error) {
  const FileDescriptor fd(OpenForReading(file, error));
  if (fd.get() < 0)
    return false;
  if (!ReadWholeFile(fd.get(), out)) {
    error = "cannot be read";
    return false;
  }
  return true;
}

FileTime ModifiedTimeOf(const struct stat& info) {
  return FileTimeFromUnixSeconds(info.st_mtim.tv_sec,
                                 static_cast<std::uint32_t>(info.st_mtim.tv_nsec));
}

FileTime FileModifiedTime(const std::filesystem::path& file) {
  struct stat info {};
  if (stat(file.c_str(), &info) != 0)
    return 0;
  return ModifiedTimeOf(info);
}

}  // namespace kovra::import
