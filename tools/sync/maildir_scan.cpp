#include "tools/sync/maildir_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "tools/import/source_folder.h"

namespace kovra::sync {
namespace {

namespace fs = std::filesystem;

// How long a folder must have stood still before its stamp vouches for its listing. File times
// come from a clock that ticks every few milliseconds: an entry added in the same tick as the
// last change would leave the stamp as it was. Two seconds also cover the coarsest file systems'
// times and a little drift of a file server's clock.
constexpr std::int64_t kSettledNanoseconds = 2'000'000'000;

std::int64_t NowNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// A listing of one folder, closed when done.
class FolderListing {
 public:
  // Lists the folder opened as `folderFd`, which stays open for its owner.
  explicit FolderListing(int folderFd) {
    const int fd = folderFd < 0 ? -1 : openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
      return;
    dir_ = fdopendir(fd);
    if (dir_ == nullptr) {
      const int error = errno;
      close(fd);
      errno = error;
    }
  }
  ~FolderListing() {
    if (dir_ != nullptr)
      closedir(dir_);
  }
  FolderListing(const FolderListing&) = delete;
  FolderListing& operator=(const FolderListing&) = delete;

  bool opened() const { return dir_ != nullptr; }
  int fd() const { return dirfd(dir_); }
  // Null at the end, or on an error with errno set.
  const dirent* Next() {
    errno = 0;
    return readdir(dir_);
  }

 private:
  DIR* dir_ = nullptr;
};

struct ChangedFile {
  std::string name;
  FileStamp stamp;
};

class PartScan {
 public:
  PartScan(const fs::path& part, const SyncState& state, MaildirScan& scan)
      : part_(part), state_(state), scan_(scan) {}

  // The regular files of one of a Maildir's "new" or "cur" folders, stamped and compared with
  // what the device took; the links in it are noted.
  void Run(const import::SourceFolder& partFolder, bool inNew, import::MailFolder mailFolder) {
    const std::int64_t settledBefore = NowNanoseconds() - kSettledNanoseconds;
    if (partFolder.linkPassedOver()) {
      scan_.problems.push_back({part_, "a symbolic link: passed over"});
      return;
    }
    FolderListing listing(partFolder.fd());
    struct stat folderInfo {};
    if (!listing.opened() || fstat(listing.fd(), &folderInfo) != 0) {
      // A copy of a Maildir leaves out its empty folders.
      if (errno != ENOENT)
        scan_.problems.push_back({part_, std::string("cannot be listed: ") + std::strerror(errno)});
      return;
    }
    ScannedFolder folder{part_, StampOfInfo(folderInfo)};
    folder.trusted = state_.FolderUnchanged(part_.native(), folder.stamp);
    if (folder.trusted)
      StampTakenFiles(listing.fd());
    else
      folder.vouches = ListFiles(listing) && folder.stamp.changedNanoseconds < settledBefore &&
                       folder.stamp.modifiedNanoseconds < settledBefore;
    std::sort(changed_.begin(), changed_.end(),
              [](const ChangedFile& a, const ChangedFile& b) { return a.name < b.name; });
    folder.firstChanged = scan_.changed.size();
    for (const ChangedFile& file : changed_) {
      scan_.changed.push_back({part_ / file.name, mailFolder,
                               import::MaildirFlags(file.name, inNew, mailFolder), std::nullopt});
      if (file.stamp.size >= 0)
        scan_.changed.back().listed = import::FileIdentity{file.stamp.device, file.stamp.inode};
      scan_.stamps.push_back(file.stamp);
    }
    folder.endChanged = scan_.changed.size();
    scan_.folders.push_back(std::move(folder));
  }

 private:
  void Compare(std::string_view name, const struct stat* info, bool unchanged) {
    if (unchanged)
      ++scan_.unchanged;
    else
      changed_.push_back(
          {std::string(name), info != nullptr ? StampOfInfo(*info) : FileStamp{-1, 0, 0, 0, 0}});
  }

  // The folder is as it was when all its files were taken: those are its files still.
  void StampTakenFiles(int fd) {
    std::string name;
    state_.ForEachFileIn(part_.native(), [&](std::string_view taken, const FileStamp& stamp) {
      name.assign(taken);
      struct stat info {};
      if (fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        // Taken once and gone before the folder was vouched for: not in its listing.
        if (errno != ENOENT)
          Compare(name, nullptr, false);
        return;
      }
      if (S_ISREG(info.st_mode))
        Compare(name, &info, StampOfInfo(info) == stamp);
    });
  }

  // True when the folder was listed whole and held nothing a note is made of.
  bool ListFiles(FolderListing& listing) {
    std::vector<fs::path> links;
    // The path of each file is made in one buffer, over the folder's own.
    std::string path = part_.native() + '/';
    const std::size_t folderLength = path.size();
    const dirent* entry;
    while ((entry = listing.Next()) != nullptr) {
      const char* name = entry->d_name;
      // Names starting with a dot are never messages (".DS_Store", "new/.noindex").
      if (name[0] == '.')
        continue;
      struct stat info {};
      bool stamped = false;
      unsigned char type = entry->d_type;
      // Some file systems leave the type to a stat call.
      if (type == DT_UNKNOWN && fstatat(listing.fd(), name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
        type = S_ISLNK(info.st_mode) ? DT_LNK : S_ISREG(info.st_mode) ? DT_REG : DT_DIR;
        stamped = true;
      }
      if (type == DT_LNK) {
        links.push_back(part_ / name);
        continue;
      }
      if (type != DT_REG)
        continue;
      if (!stamped)
        stamped =
            fstatat(listing.fd(), name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
      path.resize(folderLength);
      path += name;
      Compare(name, stamped ? &info : nullptr,
              stamped && state_.Unchanged(path, StampOfInfo(info)));
    }
    const bool whole = errno == 0;
    if (!whole)
      scan_.problems.push_back({part_, std::string("cannot be listed: ") + std::strerror(errno)});
    std::sort(links.begin(), links.end());
    for (fs::path& link : links)
      scan_.problems.push_back({std::move(link), "a symbolic link: passed over"});
    return whole && links.empty();
  }

  const fs::path& part_;
  const SyncState& state_;
  MaildirScan& scan_;
  std::vector<ChangedFile> changed_;
};

}  // namespace

MaildirScan ScanMaildir(const fs::path& maildir, const SyncState& state) {
  MaildirScan scan;
  std::vector<import::FileProblem> folderProblems;
  const std::vector<import::MaildirFolder> folders =
      import::MaildirFolders(maildir, folderProblems);
  // Each folder below the Maildir is opened through its parent, never through a link.
  const import::SourceFolder root = import::SourceFolder::OpenNamed(maildir);
  for (const import::MaildirFolder& folder : folders) {
    const import::SourceFolder mailFolder =
        root.OpenBelow(folder.folder.lexically_relative(maildir));
    if (!mailFolder.opened()) {
      // Made a link, or gone, since the Maildir was listed.
      scan.problems.push_back(
          {folder.folder, mailFolder.linkPassedOver()
                              ? std::string("a symbolic link: passed over")
                              : "cannot be listed: " + std::string(std::strerror(errno))});
      continue;
    }
    // "tmp" holds deliveries still being written; they show up in "new" when whole.
    for (const bool inNew : {true, false}) {
      const char* part = inNew ? "new" : "cur";
      PartScan(folder.folder / part, state, scan)
          .Run(mailFolder.OpenChild(part), inNew, folder.mailFolder);
    }
  }
  scan.problems.insert(scan.problems.end(), folderProblems.begin(), folderProblems.end());
  return scan;
}

}  // namespace kovra::sync
