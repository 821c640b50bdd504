/*
 * Reads a Thunderbird address book by turning all its cards into one vCard text and giving that to
 * the vCard reader. The table holds one named value per row, so the rows are first gathered by
 * card id. A card that has a stored vCard uses it, with the id added as UID if it has none; for
 * any other card a vCard is built from the named values. Parsing starts only after every row has
 * been read without error.
 */
#include "tools/import/programs/thunderbird_address_book.h"

#include <map>
#include <vector>

#include "tools/import/pim/vcard_reader.h"
#include "tools/import/programs/escaped_text.h"
#include "tools/import/programs/program_database.h"

namespace kovra::import {
namespace {

constexpr const char* kAddressBookProgram = "Thunderbird";

using CardValues = std::map<std::string, std::string>;

// A missing name and an empty value look the same to the callers, which leave out both.
std::string Value(const CardValues& values, const char* name) {
  const auto found = values.find(name);
  return found == values.end() ? std::string() : found->second;
}

// The vCard of a card that Thunderbird kept as named values only, before it kept vCards.
std::string CardOfValues(const std::string& id, const CardValues& values) {
  std::string card = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:" + EscapedText(id) + "\r\n";
  // Takes the value already escaped, because the semicolons between the parts of N, ORG and ADR
  // must stay bare. Properties without a value are left out.
  const auto add = [&](std::string_view property, const std::string& value) {
    if (!value.empty())
      card += std::string(property) + ":" + value + "\r\n";
  };
  add("FN", EscapedText(Value(values, "DisplayName")));
  // Tested here because add would not see an empty name as empty: the separators alone make
  // ";;;;". Last name Lee and first name Ann give "N:Lee;Ann;;;".
  if (!Value(values, "FirstName").empty() || !Value(values, "LastName").empty()) {
    add("N", EscapedText(Value(values, "LastName")) + ";" +
                 EscapedText(Value(values, "FirstName")) + ";;;");
  }
  add("NICKNAME", EscapedText(Value(values, "NickName")));
  add("EMAIL;PREF=1", EscapedText(Value(values, "PrimaryEmail")));
  add("EMAIL", EscapedText(Value(values, "SecondEmail")));
  add("TEL;TYPE=work", EscapedText(Value(values, "WorkPhone")));
  add("TEL;TYPE=home", EscapedText(Value(values, "HomePhone")));
  add("TEL;TYPE=cell", EscapedText(Value(values, "CellularNumber")));
  add("TEL;TYPE=fax", EscapedText(Value(values, "FaxNumber")));
  add("TEL;TYPE=pager", EscapedText(Value(values, "PagerNumber")));
  if (!Value(values, "Company").empty() || !Value(values, "Department").empty())
    add("ORG",
        EscapedText(Value(values, "Company")) + ";" + EscapedText(Value(values, "Department")));
  add("TITLE", EscapedText(Value(values, "JobTitle")));
  add("NOTE", EscapedText(Value(values, "Notes")));
  add("URL", EscapedText(Value(values, "WebPage1")));
  // The prefix selects the columns, such as HomeCity or WorkCity, and the kind becomes the TYPE.
  for (const auto& [kind, prefix] : {std::pair{"home", "Home"}, std::pair{"work", "Work"}}) {
    const std::string p = prefix;
    const std::string street = Value(values, (p + "Address").c_str());
    const std::string city = Value(values, (p + "City").c_str());
    const std::string region = Value(values, (p + "State").c_str());
    const std::string code = Value(values, (p + "ZipCode").c_str());
    const std::string country = Value(values, (p + "Country").c_str());
    // One filled part is enough, and the others keep their places. The two leading semicolons
    // leave the post office box and extended address empty, so a home city of Oslo alone gives
    // "ADR;TYPE=home:;;;Oslo;;;".
    if (!(street + city + region + code + country).empty()) {
      add(std::string("ADR;TYPE=") + kind, ";;" + EscapedText(street) + ";" + EscapedText(city) +
                                               ";" + EscapedText(region) + ";" + EscapedText(code) +
                                               ";" + EscapedText(country));
    }
  }
  return card + "END:VCARD\r\n";
}

// The card's vCard with its id as its UID, when the vCard names none: the id is what
// Thunderbird knows the card by, also when its vCard changes.
std::string WithUid(std::string card, const std::string& id) {
  // Property names are case-insensitive in vCards, so the search runs on an upper-case copy. Only
  // ASCII letters change and the length stays the same, so a position found in the copy is valid
  // in card.
  std::string upper = card;
  for (char& c : upper)
    c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  // The line break in front keeps names that merely end in UID, such as X-UID, from matching; the
  // semicolon form is a UID with parameters.
  if (upper.find("\nUID:") != std::string::npos || upper.find("\nUID;") != std::string::npos)
    return card;
  // Without an end line there is no place to insert the UID, and the card goes to the vCard reader
  // as it is.
  const std::size_t end = upper.rfind("END:VCARD");
  if (end == std::string::npos)
    return card;
  std::string line = "UID:" + EscapedText(id) + "\r\n";
  // An end marker that does not start its own line gets a line break first, or the UID would be
  // glued to the property before it.
  if (end > 0 && card[end - 1] != '\n')
    line = "\r\n" + line;
  return card.insert(end, line);
}

}  // namespace

bool ReadThunderbirdAddressBook(const std::filesystem::path& file, PimItemsRead& read,
                                std::string& error) {
  const auto database = ProgramDatabase::Open(file, kAddressBookProgram, error);
  if (database == nullptr)
    return false;
  // A table that does not exist has no columns, so this one check covers a missing table too.
  if (!database->HasColumns("properties", "card,name,value")) {
    error = "not a Thunderbird address book: no properties table of its layout";
    return false;
  }
  // The cards in the order they were first stored, each with its values.
  std::vector<std::pair<std::string, CardValues>> cards;
  // Index into cards by card id, since the rows of one card need not be adjacent. Rows for a, b, a
  // fill positions 0, 1 and 0 again.
  std::map<std::string, std::size_t> positionOf;
  const sqlite::StatementHandle rows =
      database->Query("SELECT card, name, value FROM properties ORDER BY rowid", error);
  if (!rows)
    return false;
  int status;
  while ((status = sqlite3_step(rows.get())) == SQLITE_ROW) {
    const std::string id = ColumnUtf8(rows.get(), 0);
    // The size before the append is the index the new card will get, so the append has to follow
    // at once. For a known id emplace changes nothing and found points to its first position.
    const auto [found, added] = positionOf.emplace(id, cards.size());
    if (added)
      cards.emplace_back(id, CardValues());
    // When a card has the same name twice, the row with the higher rowid wins.
    cards[found->second].second[ColumnUtf8(rows.get(), 1)] = ColumnUtf8(rows.get(), 2);
  }
  if (status != SQLITE_DONE) {
    error = database->StepFailure();
    return false;
  }
  std::string text;
  for (const auto& [id, values] : cards) {
    // A stored vCard takes precedence over the card's other values, which are then not looked at.
    const std::string vCard = Value(values, "_vCard");
    text += vCard.empty() ? CardOfValues(id, values) : WithUid(vCard, id);
    // Each card adds at least some text, so back() is valid here. The line break keeps the next
    // BEGIN:VCARD off this card's last line.
    if (text.back() != '\n')
      text += "\r\n";
  }
  return ReadVCards(std::move(text), read, error);
}

}  // namespace kovra::import
