#include "tools/sync/source_walk.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>
#include <thread>

#include "tools/import/mail_files.h"
#include "tools/import/messaging_import.h"
#include "tools/import/pim/pim_import.h"
#include "tools/import/programs/program_import.h"
#include "tools/import/source_folder.h"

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

NameSays WhatNameSays(std::string_view name) {
  // Names that start with a dot are the file system's or a program's own (".DS_Store").
  if (name.starts_with('.'))
    return NameSays::kNothing;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos)
    return NameSays::kMaybeMessage;
  const std::string_view extension = name.substr(dot);
  const auto is = [&extension](std::string_view known) {
    // ASCII letters alone, without the C library's locale.
    return extension.size() == known.size() &&
           std::equal(extension.begin(), extension.end(), known.begin(), [](char a, char b) {
             return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
  };
  if (is(".msf"))
    return NameSays::kIndex;
  if (is(".vcf") || is(".vcard") || is(".ics") || is(".ical") || is(".vcs"))
    return NameSays::kPim;
  if (is(".eml") || is(".emlx") || is(".xml") || is(".mbox") || is(".mbx"))
    return NameSays::kMessaging;
  if (is(".db") || is(".sqlite"))
    return NameSays::kMaybeProgram;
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
FileStamp StampThrough(int folderFd, const std::string& name) {
  struct stat info {};
  if (fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
    return FileStamp{-1, 0, 0, 0, 0};
  return StampOfInfo(info);
}

std::optional<import::FileIdentity> IdentityOf(const FileStamp& stamp) {
  if (stamp.size < 0)
    return std::nullopt;
  return import::FileIdentity{stamp.device, stamp.inode};
}

// From this many files on, a folder's files are stamped in two halves at once: the stat calls
// are the walk's cost, and a second core takes half of them.
constexpr std::size_t kFilesWorthASecondThread = 512;

void StampFiles(int folderFd, const std::vector<import::SourceFolder::Entry>& entries,
                const std::vector<std::size_t>& which, std::vector<FileStamp>& stamps) {
  const auto stampRange = [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k)
      stamps[which[k]] = StampThrough(folderFd, entries[which[k]].name);
  };
  std::size_t half = which.size();
  std::thread second;
  if (which.size() >= kFilesWorthASecondThread) {
    half = which.size() / 2;
    try {
      second = std::thread(stampRange, half, which.size());
    } catch (const std::system_error&) {
      half = which.size();  // no thread to be had: all in this one
    }
  }
  stampRange(0, half);
  if (second.joinable())
    second.join();
}

class FolderWalk {
 public:
  FolderWalk(const UnchangedCheck& unchanged, SourceWalk& walk)
      : unchanged_(unchanged), walk_(walk) {}

  // Walks `folder`; with `foldersOnly` (inside a unit), only the folders in it and below, the
  // files being the unit's own.
  void Walk(const import::SourceFolder& folder, int depth, bool foldersOnly) {
    std::vector<import::SourceFolder::Entry> entries;
    if (!folder.List(entries)) {
      walk_.notes.push_back(folder.path().string() + ": cannot be listed: " +
                            std::error_code(errno, std::system_category()).message());
      if (entries.empty())
        return;
    }
    // What each file's name says, and the stamps of those the importers may read, taken
    // through the folder before any is looked up.
    std::vector<NameSays> says(entries.size(), NameSays::kNothing);
    std::vector<std::size_t> toStamp;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].type != DT_REG || foldersOnly)
        continue;
      says[i] = WhatNameSays(entries[i].name);
      if (says[i] != NameSays::kNothing && says[i] != NameSays::kIndex)
        toStamp.push_back(i);
    }
    std::vector<FileStamp> stamps(entries.size());
    StampFiles(folder.fd(), entries, toStamp, stamps);
    // The path of each file is made in one buffer, over the folder's own.
    std::string path = folder.path().native() + '/';
    const std::size_t folderLength = path.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const import::SourceFolder::Entry& entry = entries[i];
      path.resize(folderLength);
      path += entry.name;
      if (entry.type == DT_LNK) {
        walk_.notes.push_back(path + ": a symbolic link: passed over");
      } else if (entry.type == DT_DIR) {
        EnterFolder(folder, entry.name, path, depth, foldersOnly);
      } else if (entry.type == DT_REG && !foldersOnly) {
        TakeFile(says[i], path, stamps[i]);
      }
      // Sockets, pipes and devices are nobody's export: passed over without a read.
    }
  }

 private:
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

  void TakeFile(NameSays says, const std::string& path, const FileStamp& stamp) {
    if (says == NameSays::kIndex)
      return;
    if (says == NameSays::kNothing) {
      ++walk_.passedOver;
      return;
    }
    if (says == NameSays::kMaybeProgram) {
      // A program's database is stamped with its log by the sync, not here; the file found is
      // the one read.
      if (import::ProgramSourceOf(path) != import::ProgramSource::kNone)
        walk_.units.push_back({UnitKind::kProgram, path, std::nullopt, IdentityOf(stamp)});
      else
        ++walk_.passedOver;
      return;
    }
    // A file the device took unchanged is neither opened nor looked at again.
    if (unchanged_ && unchanged_(path, stamp)) {
      ++walk_.unchanged;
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
