#include "tools/sync/source_walk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>
#include <thread>

#include "tools/import/mail_files.h"
#include "tools/import/messaging_import.h"
#include "tools/import/pim/pim_import.h"
#include "tools/import/programs/program_import.h"
#include "tools/import/source_folder.h"
#include "tools/sync/folder_entries.h"

namespace kovra::sync {
namespace {

namespace fs = std::filesystem;

// Deeper than any mail program nests its folders; a loop of bind mounts ends here.
constexpr int kDeepestFolder = 64;

// What a file's name says of it: a unit's kind; for a file without an ending or with a Maildir's
// flags, maybe a message or an mbox (its first bytes tell); for a database, maybe a program's
// (its name and folder tell); nothing for the rest. Looked at for every file of a walk, so
// without making a string.
enum class NameSays { kNothing, kIndex, kPim, kMessaging, kMaybeMessage, kMaybeProgram };

// An ending of up to seven bytes as one number, its bytes in order from the lowest, so that a
// file's ending is told from the known ones by comparing numbers.
constexpr std::uint64_t EndingKey(std::string_view ending) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < ending.size(); ++i)
    key |= static_cast<std::uint64_t>(static_cast<unsigned char>(ending[i])) << (8 * i);
  return key;
}

NameSays WhatNameSays(std::string_view name) {
  // Names that start with a dot are the file system's or a program's own (".DS_Store").
  if (name.starts_with('.'))
    return NameSays::kNothing;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos)
    return NameSays::kMaybeMessage;
  // The longest ending known is "sqlite": a longer one is none of them. ASCII letters alone,
  // without the C library's locale.
  const std::string_view extension = name.substr(dot + 1);
  if (!extension.empty() && extension.size() <= 6) {
    std::uint64_t key = 0;
    for (std::size_t k = 0; k < extension.size(); ++k) {
      const char c = extension[k];
      const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      key |= static_cast<std::uint64_t>(static_cast<unsigned char>(lower)) << (8 * k);
    }
    switch (key) {
      case EndingKey("msf"):
        return NameSays::kIndex;
      case EndingKey("vcf"):
      case EndingKey("vcard"):
      case EndingKey("ics"):
      case EndingKey("ical"):
      case EndingKey("vcs"):
        return NameSays::kPim;
      case EndingKey("eml"):
      case EndingKey("emlx"):
      case EndingKey("xml"):
      case EndingKey("mbox"):
      case EndingKey("mbx"):
        return NameSays::kMessaging;
      case EndingKey("db"):
      case EndingKey("sqlite"):
        return NameSays::kMaybeProgram;
      default:
        break;
    }
  }
  if (name.find(":2,") != std::string_view::npos)
    return NameSays::kMaybeMessage;
  return NameSays::kNothing;
}

// The unit a folder is on its own, if it is one.
bool FolderUnit(const fs::path& folder, ImportUnit& unit) {
  if (import::IsMaildir(folder)) {
    unit = {UnitKind::kMaildir, folder, std::nullopt, std::nullopt};
    return true;
  }
  if (import::IsMboxBundle(folder) || import::IsAppleMailbox(folder) ||
      import::IsMhFolder(folder)) {
    unit = {UnitKind::kMessaging, folder, std::nullopt, std::nullopt};
    return true;
  }
  return false;
}

// Mail programs nest mailboxes inside mailboxes: an Apple Mail bundle or mailbox in another
// ("Archive.mbox/2013.mbox/"), an MH folder in a folder. A Maildir lists its own.
bool HoldsMoreMailboxes(const ImportUnit& unit) {
  return unit.kind == UnitKind::kMessaging;
}

bool FileUnit(const fs::path& file, ImportUnit& unit) {
  if (import::ProgramSourceOf(file) != import::ProgramSource::kNone) {
    unit = {UnitKind::kProgram, file, std::nullopt, std::nullopt};
    return true;
  }
  if (import::PimSourceOf(file) != import::PimSource::kNone) {
    unit = {UnitKind::kPim, file, std::nullopt, std::nullopt};
    return true;
  }
  if (import::MessagingSourceOf(file) != import::MessagingSource::kNone) {
    unit = {UnitKind::kMessaging, file, std::nullopt, std::nullopt};
    return true;
  }
  return false;
}

// The stamp of a file through its folder: one stat call, a size of -1 when it fails or the
// file is no longer a regular one.
FileStamp StampThrough(int folderFd, const char* name) {
  struct stat info {};
  if (fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
    return FileStamp{-1, 0, 0, 0, 0};
  return StampOfInfo(info);
}

std::optional<import::FileIdentity> IdentityOf(const FileStamp& stamp) {
  if (stamp.size < 0)
    return std::nullopt;
  return import::FileIdentity{stamp.device, stamp.inode};
}

// From this many files on, a folder's files are stamped in two halves at once when a core is
// free: the stat calls are the walk's cost, and a second core takes half of them.
constexpr std::size_t kFilesWorthASecondThread = 512;

// The tasks running or waiting for a core at this moment, this one among them (the fourth
// field of /proc/loadavg, "running/all"); 0 when it cannot be read.
unsigned RunnableTasks() {
  const int fd = open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return 0;
  char text[128];
  const ssize_t got = read(fd, text, sizeof text - 1);
  close(fd);
  if (got <= 0)
    return 0;
  text[got] = '\0';
  const char* field = text;
  for (int skipped = 0; skipped < 3 && field != nullptr; ++skipped) {
    field = std::strchr(field, ' ');
    if (field != nullptr)
      ++field;
  }
  return field != nullptr ? static_cast<unsigned>(std::strtoul(field, nullptr, 10)) : 0;
}

// Whether a second thread would find a core of its own. On a busy machine it only waits for
// one, and two threads stamping through the same folder cost more than one (each stat call
// of a process with threads takes and drops its folder's descriptor). The count of this
// moment, not the load average: a sync started right after other work (or another sync)
// would see that work's load for a minute after it ended.
bool CoreToSpare() {
  const unsigned cores = std::thread::hardware_concurrency();
  const unsigned runnable = RunnableTasks();
  return cores >= 2 && runnable >= 1 && runnable < cores;
}

void StampFiles(int folderFd, const FolderEntries& listing, const std::vector<std::uint32_t>& which,
                bool twoThreads, std::vector<FileStamp>& stamps) {
  const auto stampRange = [&](int fd, std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k)
      stamps[which[k]] = StampThrough(fd, listing.CNameOf(listing.entries()[which[k]]));
  };
  std::size_t half = which.size();
  std::thread second;
  int secondFd = -1;
  if (twoThreads && which.size() >= kFilesWorthASecondThread) {
    half = which.size() / 2;
    // A descriptor of its own, so that the two threads do not take and drop the same one.
    secondFd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    try {
      second = std::thread(stampRange, secondFd >= 0 ? secondFd : folderFd, half, which.size());
    } catch (const std::system_error&) {
      half = which.size();  // no thread to be had: all in this one
    }
  }
  stampRange(folderFd, 0, half);
  if (second.joinable())
    second.join();
  if (secondFd >= 0)
    close(secondFd);
}

// What the walk keeps of one folder while it walks the folders inside it; kept from one folder
// to the next at the same depth, so that a walk of many folders allocates little.
struct FolderScratch {
  FolderEntries listing;
  std::vector<NameSays> says;
  std::vector<std::uint32_t> toStamp;
  std::vector<FileStamp> stamps;
  // The entries that give a unit or a note, or are walked into: taken by name.
  std::vector<std::uint32_t> byName;
  std::string path;
};

class FolderWalk {
 public:
  FolderWalk(const UnchangedCheck& unchanged, SourceWalk& walk)
      : unchanged_(unchanged), walk_(walk), twoThreads_(CoreToSpare()) {}

  // Walks `folder`; with `foldersOnly` (inside a unit), only the folders in it and below, the
  // files being the unit's own.
  void Walk(const import::SourceFolder& folder, int depth, bool foldersOnly) {
    FolderScratch& scratch = ScratchAt(depth);
    const FolderEntries& listing = scratch.listing;
    if (!scratch.listing.Read(folder)) {
      walk_.notes.push_back(folder.path().string() + ": cannot be listed: " +
                            std::error_code(errno, std::system_category()).message());
      if (listing.entries().empty())
        return;
    }
    const std::vector<FolderEntries::Entry>& entries = listing.entries();
    // What each file's name says, and the stamps of those the importers may read, taken
    // through the folder before any is looked up.
    scratch.says.assign(entries.size(), NameSays::kNothing);
    scratch.toStamp.clear();
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
      if (entries[i].type != DT_REG || foldersOnly)
        continue;
      scratch.says[i] = WhatNameSays(listing.NameOf(entries[i]));
      if (scratch.says[i] != NameSays::kNothing && scratch.says[i] != NameSays::kIndex)
        scratch.toStamp.push_back(i);
    }
    scratch.stamps.resize(entries.size());
    StampFiles(folder.fd(), listing, scratch.toStamp, twoThreads_, scratch.stamps);
    // The path of each file is made in one buffer, over the folder's own.
    std::string& path = scratch.path;
    path.assign(folder.path().native());
    path += '/';
    const std::size_t folderLength = path.size();
    // Files that are only counted (unchanged, or of no kind the importers read) are settled in
    // the listing's order; the rest gives units and notes by name, as a user reads them.
    scratch.byName.clear();
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
      const unsigned char type = entries[i].type;
      if (type == DT_LNK || type == DT_DIR) {
        scratch.byName.push_back(i);
      } else if (type == DT_REG && !foldersOnly) {
        path.resize(folderLength);
        path += listing.NameOf(entries[i]);
        if (!SettledByCount(scratch.says[i], path, scratch.stamps[i]))
          scratch.byName.push_back(i);
      }
      // Sockets, pipes and devices are nobody's export: passed over without a read.
    }
    std::sort(scratch.byName.begin(), scratch.byName.end(),
              [&listing, &entries](std::uint32_t a, std::uint32_t b) {
                return listing.NameOf(entries[a]) < listing.NameOf(entries[b]);
              });
    for (const std::uint32_t i : scratch.byName) {
      const FolderEntries::Entry& entry = entries[i];
      path.resize(folderLength);
      path += listing.NameOf(entry);
      if (entry.type == DT_LNK) {
        walk_.notes.push_back(path + ": a symbolic link: passed over");
      } else if (entry.type == DT_DIR) {
        EnterFolder(folder, std::string(listing.NameOf(entry)), path, depth, foldersOnly);
      } else {
        TakeFile(scratch.says[i], path, scratch.stamps[i]);
      }
    }
  }

 private:
  FolderScratch& ScratchAt(int depth) {
    const auto at = static_cast<std::size_t>(depth);
    while (scratch_.size() <= at)
      scratch_.push_back(std::make_unique<FolderScratch>());
    return *scratch_[at];
  }

  void EnterFolder(const import::SourceFolder& parent, const std::string& name,
                   const std::string& path, int depth, bool foldersOnly) {
    ImportUnit unit;
    const import::SourceFolder child = parent.OpenChild(name);
    if (child.linkPassedOver()) {
      // Made a link since it was listed.
      walk_.notes.push_back(path + ": a symbolic link: passed over");
      return;
    }
    const bool isUnit = FolderUnit(path, unit);
    const bool walkInside = !isUnit || HoldsMoreMailboxes(unit);
    if (isUnit)
      walk_.units.push_back(std::move(unit));
    if (!walkInside)
      return;
    if (!child.opened()) {
      walk_.notes.push_back(
          path + ": cannot be listed: " + std::error_code(errno, std::system_category()).message());
    } else if (depth < kDeepestFolder) {
      Walk(child, depth + 1, foldersOnly || isUnit);
    } else {
      walk_.notes.push_back(path + ": nested too deep: passed over");
    }
  }

  // True when the file is only counted: an index, a file of no kind the importers read, or one
  // the device took unchanged, which is neither opened nor looked at again.
  bool SettledByCount(NameSays says, const std::string& path, const FileStamp& stamp) {
    if (says == NameSays::kIndex)
      return true;
    if (says == NameSays::kNothing) {
      ++walk_.passedOver;
      return true;
    }
    // A program's database is stamped with its log by the sync, not here.
    if (says != NameSays::kMaybeProgram && unchanged_ && unchanged_(path, stamp)) {
      ++walk_.unchanged;
      return true;
    }
    return false;
  }

  // A file SettledByCount left: a program's database, or a file changed since the device took it.
  void TakeFile(NameSays says, const std::string& path, const FileStamp& stamp) {
    if (says == NameSays::kMaybeProgram) {
      // The file found is the one read.
      if (import::ProgramSourceOf(path) != import::ProgramSource::kNone)
        walk_.units.push_back({UnitKind::kProgram, path, std::nullopt, IdentityOf(stamp)});
      else
        ++walk_.passedOver;
      return;
    }
    if (says == NameSays::kMaybeMessage &&
        import::MessagingSourceOf(path) == import::MessagingSource::kNone) {
      ++walk_.passedOver;
      return;
    }
    // The file the listing found: its import reads that one and no other.
    walk_.units.push_back({says == NameSays::kPim ? UnitKind::kPim : UnitKind::kMessaging, path,
                           stamp, IdentityOf(stamp)});
  }

  const UnchangedCheck& unchanged_;
  SourceWalk& walk_;
  const bool twoThreads_;
  // One for each depth of the walk so far.
  std::vector<std::unique_ptr<FolderScratch>> scratch_;
};

}  // namespace

SourceWalk WalkSource(const fs::path& source, const UnchangedCheck& unchanged) {
  SourceWalk walk;
  std::error_code ec;
  const fs::file_status status = fs::status(source, ec);
  ImportUnit unit;
  if (fs::is_directory(status)) {
    const bool isUnit = FolderUnit(source, unit);
    const bool walkInside = !isUnit || HoldsMoreMailboxes(unit);
    if (isUnit)
      walk.units.push_back(std::move(unit));
    if (walkInside) {
      const import::SourceFolder folder = import::SourceFolder::OpenNamed(source);
      FolderWalk(unchanged, walk).Walk(folder, 0, isUnit);
    }
  } else if (fs::is_regular_file(status) && FileUnit(source, unit)) {
    walk.units.push_back(std::move(unit));
  } else {
    ++walk.passedOver;
  }
  return walk;
}

}  // namespace kovra::sync
