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
  std::filesystem::path WriteFile(const std::string& name, std::string_view content) {
    std::filesystem::path file = dir_.path() / name;
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }

  std::filesystem::path Device() const { return dir_.path() / "device"; }

  std::int32_t Count(PimFolderKind kind) {
    pim::SqlitePimStore store(pim::PimDatabasePath(Device()));
    if (!store.Logon())
      return -1;
    auto folder = store.GetDefaultFolder(kind);
    auto items = folder ? folder->Items() : nullptr;
    return items ? items->Count() : -1;
  }

  kovra::testing::TempDir dir_;
  std::ostringstream out_, err_;
};

constexpr std::string_view kTwoCards =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ray;Bob\r\nEND:VCARD\r\n";

TEST_F(PimImportTest, EachFileGoesToItsReaderAndIsCounted) {
  ImportResult people = ImportPimSource(Device(), WriteFile("people.VCF", kTwoCards));
  ASSERT_TRUE(people.ok) << people.reason;
  EXPECT_EQ(Summary(people), "2 contacts imported");
  ImportResult work = ImportPimSource(
      Device(),
      WriteFile("work.ics",
                "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                "BEGIN:VEVENT\r\nUID:1\r\nSUMMARY:Review\r\nDTSTART:20080307T090000\r\n"
                "END:VEVENT\r\n"
                "BEGIN:VEVENT\r\nUID:3\r\nSUMMARY:No start\r\nEND:VEVENT\r\n"
                "BEGIN:VTODO\r\nUID:2\r\nSUMMARY:Taxes\r\nEND:VTODO\r\nEND:VCALENDAR\r\n"));
  ASSERT_TRUE(work.ok) << work.reason;
  EXPECT_EQ(Summary(work), "2 items imported, 1 skipped");
  EXPECT_EQ(work.notes, std::vector<std::string>{
                            "VEVENT on line 8 (UID \"3\") skipped: it has no start (DTSTART)"});
  EXPECT_EQ(Count(kPimFolderContacts), 2);
  EXPECT_EQ(Count(kPimFolderCalendar), 1);
  EXPECT_EQ(Count(kPimFolderTasks), 1);
}

TEST_F(PimImportTest, AFileThatDoesNotReadWholeAddsNothingAndNamesItsReason) {
  ASSERT_TRUE(ImportPimSource(Device(), WriteFile("first.vcf", kTwoCards)).ok);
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
    EXPECT_EQ(result.reason, c.reason);
  }
  EXPECT_EQ(Count(kPimFolderContacts), 2);
}

// Importing the same export again stored every card and event a second time.
TEST_F(PimImportTest, ImportingAgainStoresEachItemOnceAndUpdatesInPlace) {
  const std::string cards =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann\r\nN:Lee;Ann\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:bob\r\nN:Ray;Bob\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Orr;Cy\r\nEND:VCARD\r\n";
  ASSERT_EQ(Summary(ImportPimSource(Device(), WriteFile("a.vcf", cards))), "3 contacts imported");
  EXPECT_EQ(Summary(ImportPimSource(Device(), WriteFile("a.vcf", cards))),
            "0 contacts imported, 3 unchanged");
  // A newer export: Ann moved; Dee is new.
  std::string newer = cards;
  newer.replace(newer.find("N:Lee;Ann"), 9, "N:Lee;Ann\r\nADR;TYPE=home:;;1 Elm St;Oslo;;;");
  newer += "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:dee\r\nN:Fox;Dee\r\nEND:VCARD\r\n";
  EXPECT_EQ(Summary(ImportPimSource(Device(), WriteFile("b.vcf", newer))),
            "1 contact imported, 1 updated, 2 unchanged");

  pim::SqlitePimStore store(pim::PimDatabasePath(Device()));
  ASSERT_TRUE(store.Logon());
  auto items = store.GetDefaultFolder(kPimFolderContacts)->Items();
  ASSERT_EQ(items->Count(), 4);
  // Ann keeps her position, with her new address.
  EXPECT_EQ(items->Item(1)->Text(PimProperty::kHomeAddressCity), u"Oslo");
  EXPECT_EQ(items->Item(4)->Text(PimProperty::kFirstName), u"Dee");
}

}  // namespace
}  // namespace kovra::import
