#pragma once
// Finds the files of a Maildir that changed since the device last took them, with one stat call
// per file through its open folder and no path made for a file that did not change. A "new" or
// "cur" folder that has not changed since all its files were taken is not even listed: its
// files are the ones the device took, and only their own stamps are looked at, since a file
// rewritten in place leaves its folder as it was.

#include <cstddef>
#include <filesystem>
#include <vector>

#include "tools/import/import_result.h"
#include "tools/import/mail_files.h"
#include "tools/sync/sync_state.h"

namespace kovra::sync {

// A "new" or "cur" folder as the scan found it.
struct ScannedFolder {
  std::filesystem::path path;
  FileStamp stamp;
  // Every regular file was listed and nothing else worth a note was there, and the folder last
  // changed long enough ago that any later change shows in its stamp: once its files are
  // taken, the folder's stamp vouches for its listing.
  bool vouches = false;
  // Listed from the device's record, its stamp being the one recorded.
  bool trusted = false;
  // Its files in `changed` are [firstChanged, endChanged).
  std::size_t firstChanged = 0;
  std::size_t endChanged = 0;
};

struct MaildirScan {
  // New and changed message files, in the order the importer lists them (folder by folder,
  // "new" before "cur", by name), each with the stamp it had when looked at; a file that could
  // not be stamped has a size of -1, and its import tells why it fails.
  std::vector<import::MaildirMessage> changed;
  std::vector<FileStamp> stamps;
  std::size_t unchanged = 0;
  std::vector<ScannedFolder> folders;
  // Symbolic links passed over and folders that cannot be listed, as the importer names them.
  std::vector<import::FileProblem> problems;
};

MaildirScan ScanMaildir(const std::filesystem::path& maildir, const SyncState& state);

}  // namespace kovra::sync
