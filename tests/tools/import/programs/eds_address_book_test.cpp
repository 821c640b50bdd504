/*
 * Reads Evolution Data Server address books with ReadEdsAddressBook and checks both outcomes. A
 * database made from the eds-3.46/contacts fixture must give two contacts whose fields match a
 * table, in order. A contacts.db with a foreign schema must be refused with the reason.
 */
#include "tools/import/programs/eds_address_book.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/tools/import/programs/program_fixture.h"

namespace kovra::import {
namespace {

namespace fs = std::filesystem;

TEST(EdsAddressBookTest, ReadsEveryContactsVCardWithItsUid) {
  testing::TempDir dir;
  const fs::path file = dir.path() / "addressbook" / "system" / "contacts.db";
  MakeProgramDatabase(file, "eds-3.46/contacts");
  PimItemsRead read;
  std::string error;
  ASSERT_TRUE(ReadEdsAddressBook(file, read, error)) << error;
  // Ends the test on any other count, because the loop below indexes items by the two rows of
  // expected.
  ASSERT_EQ(read.items.size(), 2u);
  struct Expected {
    const char* why;
    std::string identity;
    std::u16string lastName, phone, note;
    PimProperty phoneProperty;
  };
  const Expected expected[] = {
      {"as added, with the E.164 form EDS puts on its number",
       "uid:pas-id-cf99516877743f0303ce6295015ae22c86a2c829", u"Lovelace", u"+44 20 7946 0018",
       u"Met at the Babbage lecture", PimProperty::kMobileTelephoneNumber},
      {"as changed after it was added", "uid:pas-id-409cadbb49f5a234a9e85676691baf97d7e76287",
       u"Hopper", u"+1 555 0100", u"Changed in GNOME Contacts",
       PimProperty::kBusinessTelephoneNumber},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].why);
    const pim::PimItemValues& values = read.items[i].values;
    EXPECT_EQ(values.kind, kPimFolderContacts);
    EXPECT_EQ(values.identity, expected[i].identity);
    EXPECT_EQ(values.Text(PimProperty::kLastName), expected[i].lastName);
    // The property to look up differs by row: the first contact's number is expected as a mobile
    // number, the second's as a business one.
    EXPECT_EQ(values.Text(expected[i].phoneProperty), expected[i].phone);
    EXPECT_EQ(values.Text(PimProperty::kBody), expected[i].note);
  }
}

TEST(EdsAddressBookTest, AContactsDbOfAnotherProgramIsRefusedWithTheReason) {
  testing::TempDir dir;
  const fs::path file = dir.path() / "addressbook" / "work" / "contacts.db";
  // No fixture is needed: RunningProgram makes the folders, and SQLite creates the missing file
  // when the table is written.
  RunningProgram(file).Run("CREATE TABLE contacts (name TEXT)");
  PimItemsRead read;
  std::string error;
  EXPECT_FALSE(ReadEdsAddressBook(file, read, error));
  EXPECT_EQ(error, "not an Evolution Data Server address book: no folders table");
}

}  // namespace
}  // namespace kovra::import
