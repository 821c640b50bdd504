/*
 * Picks the reader for a program's file from its path alone, then hands what was read to the
 * matching importer. Each import runs in two stages: the reader fills a local result, and only
 * when it succeeds is the device path passed on, so a failed read becomes a refusal with its
 * reason and imports nothing. What the call reader skipped or noted is merged into the importer's
 * own result afterwards. A separate helper finds the write-ahead log that belongs to a database.
 */
#include "tools/import/programs/program_import.h"

#include <system_error>

#include "tools/import/pim/pim_import.h"
#include "tools/import/programs/chatty_history.h"
#include "tools/import/programs/eds_address_book.h"
#include "tools/import/programs/gnome_calls.h"
#include "tools/import/programs/thunderbird_address_book.h"
#include "tools/import/programs/thunderbird_calendar.h"

namespace kovra::import {
namespace {

namespace fs = std::filesystem;

// The name of the folder that directly holds path: "calls" for calls/records.db. Given a folder
// instead of a file, it names the folder one level further up.
std::string FolderName(const fs::path& path) {
  return path.parent_path().filename().string();
}

bool IsAddressBookFileName(const std::string& name) {
  constexpr std::string_view kStem = "abook", kEnding = ".sqlite";
  // The length is checked first so that the stem and the ending cannot overlap and the
  // subtractions below cannot wrap around.
  if (name.size() < kStem.size() + kEnding.size() || name.compare(0, kStem.size(), kStem) != 0 ||
      name.compare(name.size() - kEnding.size(), kEnding.size(), kEnding) != 0) {
    return false;
  }
  const std::string_view middle =
      std::string_view(name).substr(kStem.size(), name.size() - kStem.size() - kEnding.size());
  if (middle.empty())
    return true;
  // What lies between must be a dash and at least one digit: "-12" in abook-12.sqlite passes,
  // while abook-.sqlite and abook-1a.sqlite do not.
  if (middle.size() < 2 || middle[0] != '-')
    return false;
  return middle.substr(1).find_first_not_of("0123456789") == std::string_view::npos;
}

// Adds what the reader passed over to what the importer counted itself. A refused result goes back
// unchanged, without the reader's notes.
ImportResult WithNotes(ImportResult result, std::size_t skipped, std::vector<std::string> notes) {
  if (!result.ok)
    return result;
  result.counts.skipped += skipped;
  for (std::string& note : notes)
    result.notes.push_back(std::move(note));
  return result;
}

ImportResult ImportGnomeCalls(const fs::path& device, const fs::path& file,
                              const MessagingImportOptions& options) {
  GnomeCallsRead read;
  std::string error;
  if (!ReadGnomeCalls(file, read, error))
    return ImportResult::Refused(error);
  // One note covers all such calls, and they stay out of the skipped count because they are only
  // postponed.
  if (read.inProgress > 0) {
    read.notes.push_back(Counted(read.inProgress, "call") +
                         " still going on: taken once it has ended");
  }
  // Only the notes are moved from; the calls and the count are separate members, so the order in
  // which the arguments are evaluated does not matter.
  return WithNotes(ImportCalls(device, read.calls, options.itemTaken), read.skipped,
                   std::move(read.notes));
}

ImportResult ImportChatty(const fs::path& device, const fs::path& file,
                          const MessagingImportOptions& options) {
  std::vector<ImportedMessage> messages;
  std::string error;
  if (!ReadChattyHistory(file, messages, error))
    return ImportResult::Refused(error);
  return ImportTextMessages(device, messages, options.itemTaken);
}

// An address book is counted in contacts, also when it holds none.
ImportResult ContactsTaken(ImportResult result) {
  if (result.ok)
    result.item = "contact";
  return result;
}

ImportResult ImportEdsAddressBook(const fs::path& device, const fs::path& file) {
  PimItemsRead read;
  std::string error;
  if (!ReadEdsAddressBook(file, read, error))
    return ImportResult::Refused(error);
  return ContactsTaken(ImportPimItems(device, std::move(read)));
}

ImportResult ImportThunderbirdAddressBook(const fs::path& device, const fs::path& file) {
  PimItemsRead read;
  std::string error;
  if (!ReadThunderbirdAddressBook(file, read, error))
    return ImportResult::Refused(error);
  return ContactsTaken(ImportPimItems(device, std::move(read)));
}

ImportResult ImportThunderbirdCalendar(const fs::path& device, const fs::path& file) {
  PimItemsRead read;
  std::string error;
  if (!ReadThunderbirdCalendar(file, read, error))
    return ImportResult::Refused(error);
  // Not passed through ContactsTaken, since these items are not contacts; the item name stays as
  // ImportPimItems left it.
  return ImportPimItems(device, std::move(read));
}

}  // namespace

ProgramSource ProgramSourceOf(const fs::path& file) {
  const std::string name = file.filename().string();
  if (name == "records.db" && FolderName(file) == "calls")
    return ProgramSource::kGnomeCalls;
  if (name == "chatty-history.db")
    return ProgramSource::kChatty;
  // The folder between the two is the address book's own and may have any name, so the check looks
  // one level higher: addressbook/system/contacts.db matches.
  if (name == "contacts.db" && FolderName(file.parent_path()) == "addressbook")
    return ProgramSource::kEdsAddressBook;
  if (IsAddressBookFileName(name))
    return ProgramSource::kThunderbirdAddressBook;
  if ((name == "local.sqlite" || name == "cache.sqlite") && FolderName(file) == "calendar-data")
    return ProgramSource::kThunderbirdCalendar;
  return ProgramSource::kNone;
}

ImportResult ImportProgramSource(const fs::path& device, const fs::path& file,
                                 const MessagingImportOptions& options) {
  // The path is classified again here, so a caller need not have called ProgramSourceOf first; a
  // file of no known kind is refused without being opened.
  switch (ProgramSourceOf(file)) {
    case ProgramSource::kGnomeCalls:
      return ImportGnomeCalls(device, file, options);
    case ProgramSource::kChatty:
      return ImportChatty(device, file, options);
    case ProgramSource::kEdsAddressBook:
      return ImportEdsAddressBook(device, file);
    case ProgramSource::kThunderbirdAddressBook:
      return ImportThunderbirdAddressBook(device, file);
    case ProgramSource::kThunderbirdCalendar:
      return ImportThunderbirdCalendar(device, file);
    case ProgramSource::kNone:
      break;
  }
  return ImportResult::Refused("not a program's file that kovra-device reads");
}

std::optional<fs::path> WriteAheadLogOf(const fs::path& database) {
  // The suffix goes after the full name and replaces no extension: records.db gives
  // records.db-wal.
  fs::path log(database.native() + "-wal");
  // Shared by both calls below. When file_size fails, because the log vanished after the first
  // look for instance, it returns a huge value and not 0, so ec has to be tested last. A symbolic
  // link is not followed and counts as no log.
  std::error_code ec;
  // An empty log holds nothing: SQLite makes one when a reader opens the database while its
  // program is not running.
  if (!fs::is_regular_file(fs::symlink_status(log, ec)) || fs::file_size(log, ec) == 0 || ec)
    return std::nullopt;
  return log;
}

}  // namespace kovra::import
