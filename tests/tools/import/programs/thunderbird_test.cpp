/*
 * Checks what the address book and calendar readers make of Thunderbird's SQLite files. Each test
 * creates its database from a named fixture in a fresh temporary folder, changes it with SQL where
 * it needs another case, and hands the path to the reader. Successful reads are compared with a
 * table by position, so the reader's order and the table's must agree; a refused read is judged by
 * its return value and error text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "tests/support/temp_dir.h"
#include "tests/tools/import/programs/program_fixture.h"
#include "tools/import/programs/thunderbird_address_book.h"
#include "tools/import/programs/thunderbird_calendar.h"

namespace kovra::import {
namespace {

namespace fs = std::filesystem;

TEST(ThunderbirdAddressBookTest, ReadsEachCardsVCardAndMakesOneOfTheValuesOfAnOlderCard) {
  testing::TempDir dir;
  const fs::path file = dir.path() / "profile" / "abook.sqlite";
  MakeProgramDatabase(file, "thunderbird-abook", true);
  // Cards as older Thunderbirds kept them: values without a vCard, and a vCard without a UID.
  RunningProgram(file).Run(
      "INSERT INTO properties VALUES ('legacy-1', 'DisplayName', 'Charles Babbage'),"
      " ('legacy-1', 'FirstName', 'Charles'), ('legacy-1', 'LastName', 'Babbage'),"
      " ('legacy-1', 'PrimaryEmail', 'charles@example.org'),"
      " ('legacy-1', 'WorkPhone', '+44 20 7946 0999'),"
      " ('legacy-1', 'Notes', 'Engines; difference, analytical' || char(10) || 'both'),"
      " ('plain-2', '_vCard', 'BEGIN:VCARD' || char(13, 10) || 'VERSION:4.0' || char(13, 10) ||"
      " 'FN:Alan Turing' || char(13, 10) || 'N:Turing;Alan;;;' || char(13, 10) || 'END:VCARD');");
  PimItemsRead read;
  std::string error;
  ASSERT_TRUE(ReadThunderbirdAddressBook(file, read, error)) << error;
  struct Expected {
    const char* why;
    std::string identity;
    std::u16string lastName, email, note;
  };
  // Rows stand in the order the reader returns the cards: the fixture's two first, then the two
  // inserted above.
  const Expected expected[] = {
      {"a card as Thunderbird keeps it", "uid:4f2d0a6e-1111-4c1e-9a52-0d3f5c9b7a01", u"Lovelace",
       u"ada@example.org", u"Met at the Babbage lecture"},
      {"a card changed after it was added", "uid:4f2d0a6e-2222-4c1e-9a52-0d3f5c9b7a02", u"Hopper",
       u"", u"Changed in Thunderbird"},
      {"values only: a vCard made of them, escapes and all", "uid:legacy-1", u"Babbage",
       u"charles@example.org", u"Engines; difference, analytical\nboth"},
      {"a vCard without a UID is known by the card's id", "uid:plain-2", u"Turing", u"", u""},
  };
  // Fatal, because the loop indexes read.items by the table's positions.
  ASSERT_EQ(read.items.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].why);
    const pim::PimItemValues& values = read.items[i].values;
    EXPECT_EQ(values.kind, kPimFolderContacts);
    EXPECT_EQ(values.identity, expected[i].identity);
    EXPECT_EQ(values.Text(PimProperty::kLastName), expected[i].lastName);
    EXPECT_EQ(values.Text(PimProperty::kEmail1Address), expected[i].email);
    // The note of legacy-1 holds a semicolon, a comma and a line break, which vCard text must
    // escape, so it comes back whole only if writing and reading agree on the escapes.
    EXPECT_EQ(values.Text(PimProperty::kBody), expected[i].note);
  }
  EXPECT_EQ(read.items[2].values.Text(PimProperty::kBusinessTelephoneNumber), u"+44 20 7946 0999");
}

TEST(ThunderbirdCalendarTest, ReadsEventsAndTasksWithTheirTimesDaysAndProperties) {
  // The expected event times are Berlin wall-clock times, so the zone must be in force before the
  // reader runs; tzset makes the C library take up the new TZ.
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  testing::TempDir dir;
  const fs::path file = dir.path() / "profile" / "calendar-data" / "local.sqlite";
  MakeProgramDatabase(file, "thunderbird-local", true);
  PimItemsRead read;
  std::string error;
  ASSERT_TRUE(ReadThunderbirdCalendar(file, read, error)) << error;
  struct Expected {
    const char* why;
    PimFolderKind kind;
    std::string identity;
    std::u16string subject, location, body;
    // Events are checked by start and end, tasks by due and start date, so each row names the
    // properties its two dates belong to.
    PimProperty first, second;
    double firstDate, secondDate;
  };
  // Dates are OLE dates: days since 30 December 1899, with the time of day as the fraction. 46371
  // + 14.0 / 24 is 15 December 2026 at 14:00, and 15.5 / 24 is 15:30. The whole-day event of 24
  // December, 46380, ends at 46381, the midnight that closes it.
  const Expected expected[] = {
      {"an event in a zone: the host's local time", kPimFolderCalendar,
       "uid:tb-event-1@example.org", u"Dentist", u"Hauptstrasse 5", u"Bring the insurance card",
       PimProperty::kStart, PimProperty::kEnd, 46371 + 14.0 / 24, 46371 + 15.5 / 24},
      {"a whole-day event: its days", kPimFolderCalendar, "uid:tb-event-2@example.org",
       u"Christmas Eve", u"", u"", PimProperty::kStart, PimProperty::kEnd, 46380, 46381},
      {"a task due on a day, without a start", kPimFolderTasks, "uid:tb-task-1@example.org",
       u"Renew passport", u"", u"Photos first", PimProperty::kDueDate, PimProperty::kStartDate,
       46402, kNoDateOle},
  };
  ASSERT_EQ(read.items.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].why);
    const pim::PimItemValues& values = read.items[i].values;
    EXPECT_EQ(values.kind, expected[i].kind);
    EXPECT_EQ(values.identity, expected[i].identity);
    EXPECT_EQ(values.Text(PimProperty::kSubject), expected[i].subject);
    EXPECT_EQ(values.Text(PimProperty::kLocation), expected[i].location);
    EXPECT_EQ(values.Text(PimProperty::kBody), expected[i].body);
    // 1e-6 of a day is about 0.09 seconds: room for rounding, but not for a wrong minute.
    EXPECT_NEAR(values.Date(expected[i].first), expected[i].firstDate, 1e-6);
    EXPECT_NEAR(values.Date(expected[i].second), expected[i].secondDate, 1e-6);
  }
}

TEST(ThunderbirdCalendarTest, ACalendarOfAnotherSchemaIsRefusedWithTheSchemaItHas) {
  testing::TempDir dir;
  const fs::path file = dir.path() / "calendar-data" / "local.sqlite";
  MakeProgramDatabase(file, "thunderbird-local");
  // Only the stored version number changes, so the refusal has to come from that number and not
  // from the layout of the tables.
  RunningProgram(file).Run("UPDATE cal_calendar_schema_version SET version = 24");
  PimItemsRead read;
  std::string error;
  EXPECT_FALSE(ReadThunderbirdCalendar(file, read, error));
  EXPECT_EQ(error, "a Thunderbird calendar of schema 24; schema 23 is read");
}

}  // namespace
}  // namespace kovra::import
