/*
 * Runs ImportPimSource on real files and checks both what it reports and what it leaves in the
 * SQLite store. A test writes vCard or iCalendar text into its temporary directory, imports it
 * into a device directory beneath, and compares the ImportResult: ok, reason, notes and the
 * Summary line. Where stored data matters, the test then opens a store of its own on the same
 * database path and reads the folders back. Imports within one test share that database, so their
 * order decides what is counted as new, updated or unchanged.
 */
#include "tools/import/pim/pim_import.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/pim/pim_database.h"
#include "platform/pim/sqlite_pim_store.h"
#include "tests/support/temp_dir.h"

namespace kovra::import {
namespace {

class PimImportTest : public ::testing::Test {
 protected:
  // Binary mode keeps the CRLF line ends as the tests spell them. The stream is a temporary, so
  // the file is flushed and closed before the path is returned to the importer. Writing a name a
  // second time replaces the old content.
  std::filesystem::path WriteFile(const std::string& name, std::string_view content) {
    std::filesystem::path file = dir_.path() / name;
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }

  // Nothing in the fixture creates this directory. It lies beside the source files, so the
  // database never mixes with them.
  std::filesystem::path Device() const { return dir_.path() / "device"; }

  // Opens the database afresh on each call, so the number reflects what the import wrote to disk.
  // A failed logon, a missing folder or missing items give -1, which no test can mistake for an
  // empty folder's 0.
  std::int32_t Count(PimFolderKind kind) {
    pim::SqlitePimStore store(pim::PimDatabasePath(Device()));
    if (!store.Logon())
      return -1;
    auto folder = store.GetDefaultFolder(kind);
    auto items = folder ? folder->Items() : nullptr;
    return items ? items->Count() : -1;
  }

  // GoogleTest builds a new fixture object for each test, so no test sees another's files or
  // store.
  kovra::testing::TempDir dir_;
  std::ostringstream out_, err_;
};

constexpr std::string_view kTwoCards =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ray;Bob\r\nEND:VCARD\r\n";

TEST_F(PimImportTest, EachFileGoesToItsReaderAndIsCounted) {
  // The upper-case extension must work like ".vcf".
  ImportResult people = ImportPimSource(Device(), WriteFile("people.VCF", kTwoCards));
  ASSERT_TRUE(people.ok) << people.reason;
  EXPECT_EQ(Summary(people), "2 contacts imported");
  // One calendar holds a good event, an event without a start and a task without any date. Two
  // entries are stored, and since they are of different kinds the summary says "items", not
  // "appointments".
  ImportResult work = ImportPimSource(
      Device(),
      WriteFile("work.ics",
                "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                "BEGIN:VEVENT\r\nUID:1\r\nSUMMARY:Review\r\nDTSTART:20080307T090000\r\n"
                "END:VEVENT\r\n"
                "BEGIN:VEVENT\r\nUID:3\r\nSUMMARY:No start\r\nEND:VEVENT\r\n"
                "BEGIN:VTODO\r\nUID:2\r\nSUMMARY:Taxes\r\nEND:VTODO\r\nEND:VCALENDAR\r\n"));
  // A skipped entry does not fail the import: ok stays true and the note explains the skip.
  ASSERT_TRUE(work.ok) << work.reason;
  EXPECT_EQ(Summary(work), "2 items imported, 1 skipped");
  EXPECT_EQ(work.notes, std::vector<std::string>{
                            "VEVENT on line 8 (UID \"3\") skipped: it has no start (DTSTART)"});
  EXPECT_EQ(Count(kPimFolderContacts), 2);
  // One, not two: the event without a start must not reach the calendar.
  EXPECT_EQ(Count(kPimFolderCalendar), 1);
  EXPECT_EQ(Count(kPimFolderTasks), 1);
}

TEST_F(PimImportTest, AFileThatDoesNotReadWholeAddsNothingAndNamesItsReason) {
  // Fills the store first, so the final count also shows that the refused files removed nothing.
  ASSERT_TRUE(ImportPimSource(Device(), WriteFile("first.vcf", kTwoCards)).ok);
  // The first two files are written while the table is built; for the missing one only a path is
  // formed.
  struct Case {
    const char* why;
    std::filesystem::path file;
    const char* reason;
  };
  // Two good cards, then one cut off: none of the three may reach the store.
  const Case cases[] = {
      {"a card cut off",
       WriteFile("broken.vcf",
                 std::string(kTwoCards) + "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Orr;Cy\r\n"),
       "the card that begins on line 9 has no END:VCARD"},
      {"not a kind this importer reads", WriteFile("notes.txt", "hello"),
       "neither a vCard nor an iCalendar file"},
      {"missing", dir_.path() / "missing.ics", "no such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ImportResult result = ImportPimSource(Device(), c.file);
    EXPECT_FALSE(result.ok);
    // Compared whole, so the wording and the line number are both part of what is checked.
    EXPECT_EQ(result.reason, c.reason);
  }
  EXPECT_EQ(Count(kPimFolderContacts), 2);
}

// Importing the same export again stored every card and event a second time.
TEST_F(PimImportTest, ImportingAgainStoresEachItemOnceAndUpdatesInPlace) {
  // Ann and Bob have UIDs and Cy has none. The second import must still find Cy unchanged, so a
  // card without a UID has to be recognised too.
  const std::string cards =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann\r\nN:Lee;Ann\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:bob\r\nN:Ray;Bob\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Orr;Cy\r\nEND:VCARD\r\n";
  ASSERT_EQ(Summary(ImportPimSource(Device(), WriteFile("a.vcf", cards))), "3 contacts imported");
  EXPECT_EQ(Summary(ImportPimSource(Device(), WriteFile("a.vcf", cards))),
            "0 contacts imported, 3 unchanged");
  // A newer export: Ann moved; Dee is new.
  std::string newer = cards;
  // 9 is the length of "N:Lee;Ann". The replacement repeats the name and adds an ADR line, whose
  // end is the CRLF that followed the name. Oslo is the fourth part of the address, the city.
  newer.replace(newer.find("N:Lee;Ann"), 9, "N:Lee;Ann\r\nADR;TYPE=home:;;1 Elm St;Oslo;;;");
  // Dee is the one imported and Ann the one updated, which leaves Bob and Cy as the two unchanged.
  newer += "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:dee\r\nN:Fox;Dee\r\nEND:VCARD\r\n";
  EXPECT_EQ(Summary(ImportPimSource(Device(), WriteFile("b.vcf", newer))),
            "1 contact imported, 1 updated, 2 unchanged");

  pim::SqlitePimStore store(pim::PimDatabasePath(Device()));
  ASSERT_TRUE(store.Logon());
  auto items = store.GetDefaultFolder(kPimFolderContacts)->Items();
  ASSERT_EQ(items->Count(), 4);
  // Ann keeps her position, with her new address.
  EXPECT_EQ(items->Item(1)->Text(PimProperty::kHomeAddressCity), u"Oslo");
  // Items are numbered from 1. The new contact comes after the three stored earlier.
  EXPECT_EQ(items->Item(4)->Text(PimProperty::kFirstName), u"Dee");
}

// An old export in a source folder put its 2020 values back over the 2024 ones stored before.
TEST_F(PimImportTest, AnOlderExportLeavesTheNewerItemsAndSaysSo) {
  // Both versions carry the same UID, so they are one item and REV has to decide between them.
  const auto card = [](const char* rev, const char* name) {
    return std::string("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann\r\nREV:") + rev + "\r\nN:" + name +
           "\r\nEND:VCARD\r\n";
  };
  const auto event = [](const char* sequence, const char* summary) {
    return std::string("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:e\r\nSEQUENCE:") + sequence +
           "\r\nDTSTART:20240307T090000\r\nSUMMARY:" + summary +
           "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  };
  struct Case {
    const char* why;
    std::string newer, older;
    const char* note;
  };
  const Case cases[] = {
      {"a card by REV", card("2024-05-01T10:00:00Z", "Lee;Ann"),
       card("2020-01-01T10:00:00Z", "Lee;Old"),
       "card on line 1 (UID \"ann\"): older than the copy in the store (by its REV); the store's "
       "copy is kept"},
      {"an event by SEQUENCE", event("4", "Moved"), event("1", "Old"),
       "VEVENT on line 2 (UID \"e\"): older than the copy in the store (by its SEQUENCE and "
       "LAST-MODIFIED); the store's copy is kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The ending has to match the content, because a mismatch adds a note of its own and the
    // comparison of notes below is exact.
    const std::string ending = c.newer.starts_with("BEGIN:VCARD") ? ".vcf" : ".ics";
    ASSERT_TRUE(ImportPimSource(Device(), WriteFile("newer" + ending, c.newer)).ok);
    // An older copy is no error. It counts as unchanged, not as skipped, and the note tells the
    // user why nothing was taken from it.
    const ImportResult older = ImportPimSource(Device(), WriteFile("older" + ending, c.older));
    ASSERT_TRUE(older.ok) << older.reason;
    EXPECT_EQ(Summary(older), std::string("0 ") + (ending == ".vcf" ? "contacts" : "appointments") +
                                  " imported, 1 unchanged");
    EXPECT_EQ(older.notes, std::vector<std::string>{c.note});
  }
  // Read after both cases have run. Each case stored one item in its own folder, so Item(1) is
  // that item and must still show the newer text.
  pim::SqlitePimStore store(pim::PimDatabasePath(Device()));
  ASSERT_TRUE(store.Logon());
  EXPECT_EQ(
      store.GetDefaultFolder(kPimFolderContacts)->Items()->Item(1)->Text(PimProperty::kFirstName),
      u"Ann");
  EXPECT_EQ(
      store.GetDefaultFolder(kPimFolderCalendar)->Items()->Item(1)->Text(PimProperty::kSubject),
      u"Moved");
}

TEST_F(PimImportTest, EachFileSaysWhatItIsAndWhyInItsOwnLines) {
  struct Case {
    const char* why;
    std::string name, content;
    bool ok;
    std::string summary;  // or the reason
    std::vector<std::string> notes;
  };
  // The event has no UID, yet its second import below must be recognised as unchanged.
  const std::string vCalendar =
      "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nDTSTART:20240307T090000\r\n"
      "SUMMARY:Dentist\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  const Case cases[] = {
      // Was refused as "line 1: text outside a card".
      {"a vCalendar 1.0 file saved as .vcf",
       "phone.vcf",
       vCalendar,
       true,
       "1 appointment imported",
       {"read as a calendar: it holds one, not cards", "a vCalendar 1.0 file, read as iCalendar"}},
      {"a vCalendar 1.0 file as .vcs",
       "phone.vcs",
       vCalendar,
       true,
       "0 appointments imported, 1 unchanged",
       {"a vCalendar 1.0 file, read as iCalendar"}},
      {"cards saved as .ics",
       "cards.ics",
       std::string(kTwoCards),
       true,
       "2 contacts imported",
       {"read as cards: it holds them, not a calendar"}},
      // The vCard library printed one line per fault on stderr.
      {"a card the parser complains about",
       "odd.vcf",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Orr;Cy\r\nX BAD:1\r\nX\\BAD:2\r\nEND:VCARD\r\n",
       true,
       "1 contact imported",
       {"the parser complained 2 times (the first: libebook-contacts: invalid character found in "
        "attribute group/name)"}},
      {"a refused file keeps the parser's line",
       "cut.vcf",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nX BAD:1\r\nEND:VCARD\r\nhello\r\n",
       false,
       "line 5: text outside a card",
       {"the parser complained 1 time (the first: libebook-contacts: invalid character found in "
        "attribute group/name)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ::testing::internal::CaptureStderr();
    // No ASSERT may stand between starting and ending the capture: leaving early would keep it
    // active, and GoogleTest aborts when a second one is started.
    const ImportResult result = ImportPimSource(Device(), WriteFile(c.name, c.content));
    // The parser's complaints must appear in the notes and not on stderr as well.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(result.ok, c.ok);
    EXPECT_EQ(result.ok ? Summary(result) : result.reason, c.summary);
    // Checked for refused files too, since the notes can help to explain the refusal.
    EXPECT_EQ(result.notes, c.notes);
  }
}

}  // namespace
}  // namespace kovra::import
