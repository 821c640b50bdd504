#pragma once
// What a device remembers of the source files it has taken: for each, the size, last-write and
// status-change times and identity (device and inode) it had when its import committed. A file
// that still shows the same is skipped by the next sync without being read.

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kovra::sync {

struct FileStamp {
  std::int64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;
  // The inode's change time: a rewrite whose last-write time was set back still moves it.
  std::int64_t changedNanoseconds = 0;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileStamp&) const = default;
};

using StampedPaths = std::vector<std::pair<std::filesystem::path, FileStamp>>;

// The last block of an mbox as the device took it: where the read ended (the file's size then)
// and a digest of the block before that point. An mbox that only grew holds the same block there.
struct MboxTail {
  std::int64_t end = 0;
  std::string digest;
};

using MboxTails = std::vector<std::pair<std::filesystem::path, MboxTail>>;

// A file the device refused, with the stamp it had then: while it keeps that stamp, reading it
// again would refuse it again.
struct RefusedFile {
  FileStamp stamp;
  std::int64_t refusedAtSeconds = 0;  // Unix time
  std::string reason;
};

// The stamp of a file as it is now; false when it cannot be read.
bool StampOf(const std::filesystem::path& file, FileStamp& out);

// The stamp of what a stat call gave.
FileStamp StampOfInfo(const struct stat& info);

// <device>/stores/sync.db
std::filesystem::path SyncStatePath(const std::filesystem::path& device);

// The path with its folder's links, "." and ".." resolved (the file itself may be missing):
// the key of a file in the record, however its source was named. The path as it is when its
// folder cannot be resolved.
std::string ResolvedPath(std::string_view path);

class SyncState {
 public:
  // Opens the device's record, creating it when missing; the files it holds are read folder by
  // folder as they are asked for. Null, with the reason, when it cannot be opened or is not
  // such a record.
  static std::unique_ptr<SyncState> Open(const std::filesystem::path& file, std::string& error);
  ~SyncState();
  SyncState(const SyncState&) = delete;
  SyncState& operator=(const SyncState&) = delete;

  // True when the file, by the bytes of its path, was taken with this very stamp.
  bool Unchanged(std::string_view file, const FileStamp& stamp) const;

  // The stamp the file was taken with; null when it was not.
  const FileStamp* Taken(std::string_view file) const;
  // The last block of an mbox taken; null when none is known.
  const MboxTail* TailOf(std::string_view file) const;
  // The file's last refusal; null when it was not refused since it was last taken.
  const RefusedFile* Refused(std::string_view file) const;

  // True when every file of the folder was taken while the folder had this very stamp, which
  // it keeps until an entry is added, removed or renamed: its listing is then known.
  bool FolderUnchanged(std::string_view folder, const FileStamp& stamp) const;

  // The files taken directly inside the folder (no subfolders), by name, with their stamps.
  void ForEachFileIn(
      std::string_view folder,
      const std::function<void(std::string_view name, const FileStamp& stamp)>& visit) const;

  // Remembers the files as taken and the folders as wholly taken, all at once. Called only
  // after their import committed: a sync killed in between takes them again, and the stores
  // keep one copy of each item.
  // A file taken is no longer refused; an mbox's tail is kept beside it.
  bool Record(const StampedPaths& files, const StampedPaths& folders, const MboxTails& tails,
              std::string& error);

  // Writes the compact form of the record (each folder's files in one row) for the folders this
  // sync read or took files in, so that the next sync reads each folder in one step. Nothing is
  // lost when it fails or is never called: the next sync reads those folders' rows.
  bool WriteCompactRecord(std::string& error);

  // Remembers that the file, with this stamp, was refused, and why.
  bool RecordRefused(const std::filesystem::path& file, const RefusedFile& refused,
                     std::string& error);

 private:
  struct Impl;
  explicit SyncState(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace kovra::sync
