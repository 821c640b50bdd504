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
  EXPECT_TRUE(ImportPimSource(Device(), WriteFile("people.VCF", kTwoCards), out_, err_));
  EXPECT_TRUE(ImportPimSource(
      Device(),
      WriteFile("work.ics",
                "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                "BEGIN:VEVENT\r\nUID:1\r\nSUMMARY:Review\r\nDTSTART:20080307T090000\r\n"
                "END:VEVENT\r\n"
                "BEGIN:VTODO\r\nUID:2\r\nSUMMARY:Taxes\r\nEND:VTODO\r\nEND:VCALENDAR\r\n"),
      out_, err_));
  EXPECT_EQ(err_.str(), "");
  EXPECT_NE(out_.str().find("people.VCF: 2 contacts, 0 appointments, 0 tasks"), std::string::npos)
      << out_.str();
  EXPECT_NE(out_.str().find("work.ics: 0 contacts, 1 appointments, 1 tasks"), std::string::npos)
      << out_.str();
  EXPECT_EQ(Count(kPimFolderContacts), 2);
  EXPECT_EQ(Count(kPimFolderCalendar), 1);
  EXPECT_EQ(Count(kPimFolderTasks), 1);
}

TEST_F(PimImportTest, AFileThatDoesNotReadWholeAddsNothingAndNamesItsReason) {
  ASSERT_TRUE(ImportPimSource(Device(), WriteFile("first.vcf", kTwoCards), out_, err_));
  // Two good cards, then one cut off: none of the three may reach the store.
  std::string broken = std::string(kTwoCards) + "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Orr;Cy\r\n";
  EXPECT_FALSE(ImportPimSource(Device(), WriteFile("broken.vcf", broken), out_, err_));
  EXPECT_FALSE(ImportPimSource(Device(), WriteFile("notes.txt", "hello"), out_, err_));
  EXPECT_FALSE(ImportPimSource(Device(), dir_.path() / "missing.ics", out_, err_));
  std::string errors = err_.str();
  EXPECT_NE(errors.find("broken.vcf: not imported: the card that begins on line 9 has no "
                        "END:VCARD"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("notes.txt: not imported"), std::string::npos) << errors;
  EXPECT_NE(errors.find("missing.ics: not imported"), std::string::npos) << errors;
  EXPECT_EQ(Count(kPimFolderContacts), 2);
  // The files after a failed one still import.
  EXPECT_TRUE(ImportPimSource(Device(), WriteFile("later.vcf", kTwoCards), out_, err_));
  EXPECT_EQ(Count(kPimFolderContacts), 4);
}

}  // namespace
}  // namespace kovra::import
