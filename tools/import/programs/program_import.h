#pragma once
// Imports what the programs of a Linux desktop or phone keep in files of their own, read where
// they lie while the programs may keep running: GNOME Calls' call history, Chatty's text
// messages, the address books of Evolution Data Server, Thunderbird's address books and local
// calendars. Each file is known by its name and the folders around it, and written in one
// transaction like any other source. The layouts are in docs/program-sources.md.

#include <filesystem>
#include <optional>

#include "tools/import/import_result.h"
#include "tools/import/messaging_import.h"

namespace kovra::import {

enum class ProgramSource {
  kNone,
  kGnomeCalls,              // calls/records.db
  kChatty,                  // chatty-history.db
  kEdsAddressBook,          // addressbook/SOURCE/contacts.db
  kThunderbirdAddressBook,  // abook.sqlite, abook-N.sqlite
  kThunderbirdCalendar,     // calendar-data/local.sqlite, calendar-data/cache.sqlite
};

// What a file is by its name and its folders'; kNone for any other file.
ProgramSource ProgramSourceOf(const std::filesystem::path& file);

// Imports one program file. Refused whole, with the reason, when the program holds it busy
// past a short wait, left it half-written, or it is not of the layout its name promises; the
// next sync tries it again.
ImportResult ImportProgramSource(const std::filesystem::path& device,
                                 const std::filesystem::path& file,
                                 const MessagingImportOptions& options);

// The write-ahead log beside a program's database, when there is one that holds anything: a
// database in WAL mode takes its newest rows there first, so a sync must look at both files to
// see a change.
std::optional<std::filesystem::path> WriteAheadLogOf(const std::filesystem::path& database);

}  // namespace kovra::import
