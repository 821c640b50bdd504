// The writer of the personal-information store: one copy of each item, updates in place, the
// upgrade of files written before items had an identity, and files it must not touch.

#include "platform/pim/pim_store_writer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/pim/sqlite_pim_store.h"
#include "tests/support/temp_dir.h"

namespace kovra::pim {
namespace {

using P = PimProperty;

PimItemValues Contact(std::u16string first, std::string identity = "") {
  PimItemValues item(kPimFolderContacts);
  item.SetText(P::kFirstName, std::move(first));
  item.identity = std::move(identity);
  return item;
}

std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PimStoreWriterTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return dir_.path() / "pim.db"; }

  std::vector<PimPutResult> Put(const std::vector<PimItemValues>& items) {
    std::string error;
    auto writer = PimStoreWriter::Open(File(), error);
    EXPECT_TRUE(writer) << error;
    std::vector<PimPutResult> results;
    if (!writer || !writer->Begin(error))
      return results;
    for (const PimItemValues& item : items) {
      results.push_back(writer->Put(item, error));
      EXPECT_NE(results.back(), PimPutResult::kFailed) << error;
    }
    EXPECT_TRUE(writer->Commit(error)) << error;
    return results;
  }

  // The first names of the contacts folder in position order.
  std::vector<std::u16string> FirstNames() {
    SqlitePimStore store(File());
    std::vector<std::u16string> names;
    if (!store.Logon())
      return names;
    auto items = store.GetDefaultFolder(kPimFolderContacts)->Items();
    for (std::int32_t position = 1; items && position <= items->Count(); ++position)
      names.emplace_back(items->Item(position)->Text(P::kFirstName));
    return names;
  }

  void Sql(const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << message;
    sqlite3_free(message);
    sqlite3_close(db);
  }

  kovra::testing::TempDir dir_;
};

using R = PimPutResult;

TEST_F(PimStoreWriterTest, AnItemIsStoredOnceAndUpdatedInPlace) {
  EXPECT_EQ(Put({Contact(u"Ann", "uid:a"), Contact(u"Bob", "uid:b"), Contact(u"Cy")}),
            (std::vector{R::kAdded, R::kAdded, R::kAdded}));
  // Again, unchanged: nothing is written.
  EXPECT_EQ(Put({Contact(u"Ann", "uid:a"), Contact(u"Bob", "uid:b"), Contact(u"Cy")}),
            (std::vector{R::kUnchanged, R::kUnchanged, R::kUnchanged}));
  // Bob changed his name under the same identity: he keeps position 2. A contact without an
  // identity whose values changed is another contact.
  EXPECT_EQ(Put({Contact(u"Robert", "uid:b"), Contact(u"Cyrus"), Contact(u"Dee", "uid:d")}),
            (std::vector{R::kUpdated, R::kAdded, R::kAdded}));
  EXPECT_EQ(FirstNames(),
            (std::vector<std::u16string>{u"Ann", u"Robert", u"Cy", u"Cyrus", u"Dee"}));
}

TEST_F(PimStoreWriterTest, AnItemStoredWithoutItsIdentityIsRecognisedByItsValues) {
  EXPECT_EQ(Put({Contact(u"Ann")}), std::vector{R::kAdded});
  // The same contact, now from a file that names it: it takes the name on.
  EXPECT_EQ(Put({Contact(u"Ann", "uid:a")}), std::vector{R::kUnchanged});
  EXPECT_EQ(Put({Contact(u"Annie", "uid:a")}), std::vector{R::kUpdated});
  EXPECT_EQ(FirstNames(), std::vector<std::u16string>{u"Annie"});
}

TEST_F(PimStoreWriterTest, AFileOfLayoutOneIsUpgradedAndItsItemsKnownAgain) {
  // The layout of the first release: no identity column.
  Sql("PRAGMA encoding = 'UTF-16le';"
      "CREATE TABLE contacts (id INTEGER PRIMARY KEY, first_name TEXT NOT NULL DEFAULT '',"
      " middle_name TEXT NOT NULL DEFAULT '', last_name TEXT NOT NULL DEFAULT '',"
      " title TEXT NOT NULL DEFAULT '', suffix TEXT NOT NULL DEFAULT '',"
      " children TEXT NOT NULL DEFAULT '', spouse TEXT NOT NULL DEFAULT '',"
      " home_telephone_number TEXT NOT NULL DEFAULT '',"
      " home2_telephone_number TEXT NOT NULL DEFAULT '',"
      " home_fax_number TEXT NOT NULL DEFAULT '', home_address_street TEXT NOT NULL DEFAULT '',"
      " home_address_city TEXT NOT NULL DEFAULT '', home_address_state TEXT NOT NULL DEFAULT '',"
      " home_address_postal_code TEXT NOT NULL DEFAULT '',"
      " home_address_country TEXT NOT NULL DEFAULT '', company_name TEXT NOT NULL DEFAULT '',"
      " department TEXT NOT NULL DEFAULT '', job_title TEXT NOT NULL DEFAULT '',"
      " office_location TEXT NOT NULL DEFAULT '',"
      " business_telephone_number TEXT NOT NULL DEFAULT '',"
      " business2_telephone_number TEXT NOT NULL DEFAULT '',"
      " business_fax_number TEXT NOT NULL DEFAULT '',"
      " business_address_street TEXT NOT NULL DEFAULT '',"
      " business_address_city TEXT NOT NULL DEFAULT '',"
      " business_address_state TEXT NOT NULL DEFAULT '',"
      " business_address_postal_code TEXT NOT NULL DEFAULT '',"
      " business_address_country TEXT NOT NULL DEFAULT '',"
      " assistant_name TEXT NOT NULL DEFAULT '',"
      " assistant_telephone_number TEXT NOT NULL DEFAULT '',"
      " mobile_telephone_number TEXT NOT NULL DEFAULT '', pager_number TEXT NOT NULL DEFAULT '',"
      " car_telephone_number TEXT NOT NULL DEFAULT '', email1_address TEXT NOT NULL DEFAULT '',"
      " email2_address TEXT NOT NULL DEFAULT '', email3_address TEXT NOT NULL DEFAULT '',"
      " web_page TEXT NOT NULL DEFAULT '', body TEXT NOT NULL DEFAULT '',"
      " categories TEXT NOT NULL DEFAULT '');"
      "CREATE TABLE appointments (id INTEGER PRIMARY KEY, subject TEXT NOT NULL DEFAULT '',"
      " location TEXT NOT NULL DEFAULT '', categories TEXT NOT NULL DEFAULT '',"
      " start REAL NOT NULL DEFAULT 949998.0, end REAL NOT NULL DEFAULT 949998.0,"
      " body TEXT NOT NULL DEFAULT '');"
      "CREATE TABLE tasks (id INTEGER PRIMARY KEY, subject TEXT NOT NULL DEFAULT '',"
      " start_date REAL NOT NULL DEFAULT 949998.0, due_date REAL NOT NULL DEFAULT 949998.0,"
      " categories TEXT NOT NULL DEFAULT '', body TEXT NOT NULL DEFAULT '');"
      "INSERT INTO contacts (first_name) VALUES ('Ann'), ('Bob');"
      "PRAGMA user_version = 1;");
  // Imported again after the upgrade: the cards stored before are found, not doubled.
  EXPECT_EQ(Put({Contact(u"Bob", "uid:b"), Contact(u"Ann"), Contact(u"Cy")}),
            (std::vector{R::kUnchanged, R::kUnchanged, R::kAdded}));
  EXPECT_EQ(FirstNames(), (std::vector<std::u16string>{u"Ann", u"Bob", u"Cy"}));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* version = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr);
  ASSERT_EQ(sqlite3_step(version), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(version, 0), kPimLayoutVersion);
  sqlite3_finalize(version);
  sqlite3_close(db);
}

// A failed import used to give another program's database this store's tables and version.
TEST_F(PimStoreWriterTest, AFileOfAnotherLayoutIsRefusedAndLeftAsItWas) {
  struct Case {
    const char* why;
    const char* sql;  // null: the file is not a database
  };
  const Case cases[] = {
      {"another program's tables", "CREATE TABLE notes (x); INSERT INTO notes VALUES (1);"},
      {"a later layout", "CREATE TABLE contacts (x); PRAGMA user_version = 9;"},
      {"layout 1 by version, other tables", "CREATE TABLE contacts (x); PRAGMA user_version = 1;"},
      {"not a database", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::filesystem::remove(File());
    if (c.sql != nullptr)
      Sql(c.sql);
    else
      std::ofstream(File(), std::ios::binary) << std::string(3000, 'z');
    const std::string before = FileBytes(File());
    std::string error;
    EXPECT_EQ(PimStoreWriter::Open(File(), error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(FileBytes(File()), before);
  }
}

}  // namespace
}  // namespace kovra::pim
