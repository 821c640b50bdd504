/*
 * Turns the contact database into one long vCard text and lets ReadVCards parse it. Folder names
 * come first, from the folders table; each then names a table whose vcard column is appended row
 * by row. A missing table or a failed query or step ends the read with false before a card is
 * parsed.
 */
#include "tools/import/programs/eds_address_book.h"

#include <vector>

#include "tools/import/pim/vcard_reader.h"
#include "tools/import/programs/program_database.h"

namespace kovra::import {
namespace {

constexpr const char* kEdsProgram = "Evolution Data Server";

// A table name as an SQL identifier, whatever it holds.
std::string QuotedName(std::string_view name) {
  // A double quote inside is doubled, so a"b becomes "a""b" and cannot end the identifier early.
  std::string quoted = "\"";
  for (const char c : name)
    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + '"';
}

}  // namespace

bool ReadEdsAddressBook(const std::filesystem::path& file, PimItemsRead& read, std::string& error) {
  const auto database = ProgramDatabase::Open(file, kEdsProgram, error);
  if (database == nullptr)
    return false;
  if (!database->HasColumns("folders", "folder_id")) {
    error = "not an Evolution Data Server address book: no folders table";
    return false;
  }
  // Each folder (EDS makes one, "folder_id") keeps its contacts in a table of its name.
  std::vector<std::string> folders;
  {
    const sqlite::StatementHandle rows = database->Query("SELECT folder_id FROM folders", error);
    if (!rows)
      return false;
    int status;
    while ((status = sqlite3_step(rows.get())) == SQLITE_ROW)
      folders.push_back(ColumnUtf8(rows.get(), 0));
    // The loop also ends on an error; only SQLITE_DONE shows that all rows were seen.
    if (status != SQLITE_DONE) {
      error = database->StepFailure();
      return false;
    }
  }
  std::string cards;
  for (const std::string& folder : folders) {
    if (!database->HasColumns(folder, "uid,vcard")) {
      error = "not an Evolution Data Server address book: folder \"" + folder +
              "\" has no table of contacts";
      return false;
    }
    const sqlite::StatementHandle rows =
        database->Query("SELECT uid, vcard FROM " + QuotedName(folder) + " ORDER BY rowid", error);
    if (!rows)
      return false;
    int status;
    while ((status = sqlite3_step(rows.get())) == SQLITE_ROW) {
      std::string card = ColumnUtf8(rows.get(), 1);
      if (card.empty()) {
        ++read.skipped;
        read.notes.push_back("contact " + ColumnUtf8(rows.get(), 0) +
                             ": no vCard kept for it: skipped");
        continue;
      }
      cards += card;
      // ReadVCards matches BEGIN:VCARD and END:VCARD as whole lines, so one card's end and the
      // next one's beginning must not share a line; blank lines between cards are passed over.
      cards += "\r\n";
    }
    if (status != SQLITE_DONE) {
      error = database->StepFailure();
      return false;
    }
  }
  return ReadVCards(std::move(cards), read, error);
}

}  // namespace kovra::import
