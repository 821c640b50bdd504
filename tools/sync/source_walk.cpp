#include "tools/sync/source_walk.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "tools/import/mail_files.h"
#include "tools/import/messaging_import.h"
#include "tools/import/pim/pim_import.h"
#include "tools/import/programs/program_import.h"

namespace kovra::sync {
namespace {

namespace fs = std::filesystem;

// Deeper than any mail program nests its folders; a loop of bind mounts ends here.
constexpr int kDeepestFolder = 64;

bool IsIndexFile(const fs::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".msf";
}

// The unit a folder is on its own, if it is one.
bool FolderUnit(const fs::path& folder, ImportUnit& unit) {
  if (import::IsMaildir(folder)) {
    unit = {UnitKind::kMaildir, folder};
    return true;
  }
  if (import::IsMboxBundle(folder) || import::IsAppleMailbox(folder) ||
      import::IsMhFolder(folder)) {
    unit = {UnitKind::kMessaging, folder};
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
    unit = {UnitKind::kProgram, file};
    return true;
  }
  if (import::PimSourceOf(file) != import::PimSource::kNone) {
    unit = {UnitKind::kPim, file};
    return true;
  }
  if (import::MessagingSourceOf(file) != import::MessagingSource::kNone) {
    unit = {UnitKind::kMessaging, file};
    return true;
  }
  return false;
}

// Walks `folder`; with `foldersOnly` (inside a unit), only the folders in it and below, the
// files being the unit's own.
void WalkFolder(const fs::path& folder, int depth, SourceWalk& walk, bool foldersOnly = false) {
  std::vector<fs::directory_entry> entries;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(*it);
  if (ec) {
    walk.notes.push_back(folder.string() + ": cannot be listed: " + ec.message());
    return;
  }
  std::sort(entries.begin(), entries.end());
  for (const fs::directory_entry& entry : entries) {
    std::error_code typeError;
    const fs::file_status status = entry.symlink_status(typeError);
    const fs::path& path = entry.path();
    ImportUnit unit;
    if (fs::is_symlink(status)) {
      walk.notes.push_back(path.string() + ": a symbolic link: passed over");
    } else if (fs::is_directory(status)) {
      const bool isUnit = FolderUnit(path, unit);
      const bool walkInside = !isUnit || HoldsMoreMailboxes(unit);
      if (isUnit)
        walk.units.push_back(std::move(unit));
      if (walkInside && depth < kDeepestFolder)
        WalkFolder(path, depth + 1, walk, foldersOnly || isUnit);
      else if (walkInside)
        walk.notes.push_back(path.string() + ": nested too deep: passed over");
    } else if (foldersOnly) {
      continue;
    } else if (fs::is_regular_file(status)) {
      if (FileUnit(path, unit))
        walk.units.push_back(std::move(unit));
      else if (!IsIndexFile(path))
        ++walk.passedOver;
    }
    // Sockets, pipes and devices are nobody's export: passed over without a read.
  }
}

}  // namespace

SourceWalk WalkSource(const fs::path& source) {
  SourceWalk walk;
  std::error_code ec;
  const fs::file_status status = fs::status(source, ec);
  ImportUnit unit;
  if (fs::is_directory(status)) {
    const bool isUnit = FolderUnit(source, unit);
    const bool walkInside = !isUnit || HoldsMoreMailboxes(unit);
    if (isUnit)
      walk.units.push_back(std::move(unit));
    if (walkInside)
      WalkFolder(source, 0, walk, isUnit);
  } else if (fs::is_regular_file(status) && FileUnit(source, unit)) {
    walk.units.push_back(std::move(unit));
  } else {
    ++walk.passedOver;
  }
  return walk;
}

}  // namespace kovra::sync
