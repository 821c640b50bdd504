#include "tools/import/programs/rollback_snapshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "tools/import/file_reading.h"

namespace kovra::import {
namespace {

namespace fs = std::filesystem;

// The SQLite file format: the header's magic text, its write and read versions (1 rollback
// journal, 2 WAL) and its change counter, which every commit in rollback-journal mode moves.
constexpr char kMagic[] = "SQLite format 3";
constexpr std::size_t kHeaderBytes = 100;
constexpr std::size_t kWriteVersionAt = 18, kChangeCounterAt = 24;
// SQLite's locks are POSIX locks on the bytes from 2^30 on: PENDING, RESERVED and the SHARED
// range. A writer holds RESERVED from before it makes the journal until it has removed it.
constexpr off_t kLockBytesStart = 0x40000000;
constexpr off_t kLockBytesLength = 2 + 510;

bool ReadAt(int fd, char* out, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = pread(fd, out + done, size - done, offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

// True when some process, this one included, holds one of SQLite's locks on the file.
bool LockHeld(int fd) {
  struct flock query {};
  query.l_type = F_WRLCK;
  query.l_whence = SEEK_SET;
  query.l_start = kLockBytesStart;
  query.l_len = kLockBytesLength;
  // An open file description lock conflicts with every record lock, also with those of this
  // very process, which F_GETLK would not report.
  return fcntl(fd, F_OFD_GETLK, &query) == 0 && query.l_type != F_UNLCK;
}

enum class JournalState { kNone, kPresent };

// A journal that holds a transaction: there, not empty, its header not zeroed.
JournalState JournalOf(const fs::path& file) {
  const FileDescriptor journal(
      open((file.native() + "-journal").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (journal.get() < 0)
    return JournalState::kNone;
  struct stat info {};
  if (fstat(journal.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0)
    return JournalState::kNone;
  std::array<char, 8> header{};
  if (!ReadAt(journal.get(), header.data(), header.size(), 0))
    return JournalState::kPresent;  // being written
  for (const char c : header) {
    if (c != 0)
      return JournalState::kPresent;
  }
  return JournalState::kNone;
}

bool SameStamp(const struct stat& a, const struct stat& b) {
  return a.st_size == b.st_size && a.st_ino == b.st_ino && a.st_dev == b.st_dev &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

SnapshotOutcome TakeSnapshot(const fs::path& file, int fd, int waitMilliseconds, std::string& bytes,
                             std::string& error) {
  struct stat before {};
  if (fstat(fd, &before) != 0) {
    error = std::strerror(errno);
    return SnapshotOutcome::kFailed;
  }
  char header[kHeaderBytes];
  if (!S_ISREG(before.st_mode) || before.st_size < static_cast<off_t>(kHeaderBytes) ||
      !ReadAt(fd, header, kHeaderBytes, 0) || std::memcmp(header, kMagic, sizeof kMagic) != 0 ||
      header[kWriteVersionAt] != 1) {
    return SnapshotOutcome::kNotRollbackMode;
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
  for (;; std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
    if (std::chrono::steady_clock::now() > deadline)
      return SnapshotOutcome::kBusy;
    if (JournalOf(file) == JournalState::kPresent) {
      // Looked at twice: a writer removes its journal before it lets go of its lock, and may
      // have done both between the first look and the lock's.
      if (!LockHeld(fd) && JournalOf(file) == JournalState::kPresent && !LockHeld(fd))
        return SnapshotOutcome::kCutOff;
      continue;
    }
    if (fstat(fd, &before) != 0) {
      error = std::strerror(errno);
      return SnapshotOutcome::kFailed;
    }
    bytes.resize(static_cast<std::size_t>(before.st_size));
    if (!ReadAt(fd, bytes.data(), bytes.size(), 0))
      continue;  // cut short by a write
    struct stat after {};
    char counter[4];
    if (fstat(fd, &after) != 0 || !SameStamp(before, after) ||
        JournalOf(file) == JournalState::kPresent ||
        !ReadAt(fd, counter, sizeof counter, kChangeCounterAt) ||
        std::memcmp(counter, bytes.data() + kChangeCounterAt, sizeof counter) != 0) {
      continue;
    }
    return SnapshotOutcome::kTaken;
  }
}

}  // namespace kovra::import
