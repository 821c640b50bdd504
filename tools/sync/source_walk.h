#pragma once
// What a source the user names holds for the importers: a file of a kind they read, a Maildir,
// a mail program's mbox bundle, or a folder walked for those (a folder of calendar and card
// exports, a Thunderbird profile with its .sbd subfolders).

#include <filesystem>
#include <string>
#include <vector>

namespace kovra::sync {

enum class UnitKind {
  kPim,        // a .vcf or .ics file
  kMessaging,  // a message, mbox or phone backup file; an mbox bundle, Apple Mail mailbox or
               // MH folder
  kMaildir,    // a Maildir folder with its Maildir++ subfolders
  kProgram,    // a program's own database: a call history, an address book, ...
};

// One thing an importer takes whole, in one transaction.
struct ImportUnit {
  UnitKind kind = UnitKind::kPim;
  std::filesystem::path path;
};

struct SourceWalk {
  std::vector<ImportUnit> units;  // in walk order: by name, depth first
  // Files of no kind the importers read, inside a walked folder.
  std::size_t passedOver = 0;
  // One line each: a symbolic link passed over, a folder that cannot be listed.
  std::vector<std::string> notes;
};

// A source that is itself a file of a known kind, a Maildir, a bundle, an Apple Mail mailbox or
// an MH folder gives one unit (the mailboxes nested in all but a Maildir give theirs); any other
// folder is walked, without following symbolic links out of it. The index files of mail programs
// (.msf) are passed over without a word.
SourceWalk WalkSource(const std::filesystem::path& source);

}  // namespace kovra::sync
