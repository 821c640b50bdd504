#pragma once
// What a source the user names holds for the importers: a file of a kind they read, a Maildir,
// a mail program's mbox bundle, or a folder walked for those (a folder of calendar and card
// exports, a Thunderbird profile with its .sbd subfolders).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/import/file_reading.h"
#include "tools/sync/sync_state.h"

namespace kovra::sync {

enum class UnitKind {
  kPim,        // a .vcf or .ics file
  kMessaging,  // a message, mbox or phone backup file; an mbox bundle, Apple Mail mailbox or
               // MH folder
  kMaildir,    // a Maildir folder with its Maildir++ subfolders
  kProgram,    // a program's own database: a call history, an address book, ...
};

// One thing an importer takes whole.
struct ImportUnit {
  UnitKind kind = UnitKind::kPim;
  std::filesystem::path path;
  // The stamp of a file the walk looked at for the sync, taken through its folder.
  std::optional<FileStamp> stamp;
  // The file the walk found in its folder, when it is a file: its import reads no other.
  std::optional<import::FileIdentity> listed;
};

// Asked by the walk of a folder for each file of a kind the importers read, before anything of
// the file is read: true when the sync's record shows it unchanged, so that it is passed over.
// Given the file's path and the stamp the walk took through its folder with one stat call
// (a size of -1 when the file could not be stamped, or is no longer a regular file).
using UnchangedCheck = std::function<bool(const std::string& path, const FileStamp& stamp)>;

struct SourceWalk {
  std::vector<ImportUnit> units;  // in walk order: by name, depth first
  // Files of no kind the importers read, inside a walked folder.
  std::size_t passedOver = 0;
  // Files the check found unchanged.
  std::size_t unchanged = 0;
  // One line each: a symbolic link passed over, a folder that cannot be listed.
  std::vector<std::string> notes;
};

// A source that is itself a file of a known kind, a Maildir, a bundle, an Apple Mail mailbox or
// an MH folder gives one unit (the mailboxes nested in all but a Maildir give theirs); any other
// folder is walked, each subfolder opened through its parent and never through a symbolic link.
// The index files of mail programs (.msf) are passed over without a word.
SourceWalk WalkSource(const std::filesystem::path& source, const UnchangedCheck& unchanged = {});

}  // namespace kovra::sync
