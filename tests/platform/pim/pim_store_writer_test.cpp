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

PimItemValues Contact(std::u16string first, std::string identity = "", std::string revision = "") {
  PimItemValues item(kPimFolderContacts);
  item.SetText(P::kFirstName, std::move(first));
  item.identity = std::move(identity);
  item.revision = std::move(revision);
  return item;
}

std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PimStoreWriterTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return dir_.path() / "pim.db"; }

  // The outcome of each Put; the items whose newer stored copy was kept go to keptNewer_.
  std::vector<sqlite::WriteOutcome> Put(const std::vector<PimItemValues>& items) {
    std::string error;
    auto writer = PimStoreWriter::Open(File(), error);
    EXPECT_TRUE(writer) << error;
    std::vector<sqlite::WriteOutcome> results;
    keptNewer_.clear();
    if (!writer || !writer->Begin(error))
      return results;
    for (const PimItemValues& item : items) {
      PutFindings found;
      results.push_back(writer->Put(item, error, &found));
      EXPECT_NE(results.back(), sqlite::WriteOutcome::kFailed) << error;
      if (found.keptNewer)
        keptNewer_.push_back(item.Text(P::kFirstName));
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

  // With `leaveLog`, the connection ends without folding a write-ahead log into the file, as a
  // program that was killed leaves it.
  void Sql(const char* sql, bool leaveLog = false) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << message;
    sqlite3_free(message);
    if (leaveLog)
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
  }

  kovra::testing::TempDir dir_;
  std::vector<std::u16string> keptNewer_;
};

using R = sqlite::WriteOutcome;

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

// An old export in a source folder used to put its 2020 values back over the 2024 ones stored
// from a newer export: the writer replaced whatever it found under the identity.
TEST_F(PimStoreWriterTest, AnOlderCopyNeverReplacesANewerOne) {
  struct Case {
    const char* why;
    PimItemValues stored, incoming;
    R result;
    bool keptNewer;
    const char16_t* kept;
  };
  const Case cases[] = {
      {"older by revision: the stored copy stays", Contact(u"New", "uid:a", "20240101000000"),
       Contact(u"Old", "uid:a", "20200101000000"), R::kUnchanged, true, u"New"},
      {"newer by revision", Contact(u"Old", "uid:a", "20200101000000"),
       Contact(u"New", "uid:a", "20240101000000"), R::kUpdated, false, u"New"},
      {"same revision, other values: the later read wins",
       Contact(u"One", "uid:a", "20240101000000"), Contact(u"Two", "uid:a", "20240101000000"),
       R::kUpdated, false, u"Two"},
      {"no revision in the copy read: cannot tell, the later read wins",
       Contact(u"Stored", "uid:a", "20240101000000"), Contact(u"Read", "uid:a"), R::kUpdated, false,
       u"Read"},
      {"no revision stored (an older layout): the later read wins", Contact(u"Stored", "uid:a"),
       Contact(u"Read", "uid:a", "20200101000000"), R::kUpdated, false, u"Read"},
      {"a newer revision of the same values changes nothing a search sees",
       Contact(u"Same", "uid:a", "20200101000000"), Contact(u"Same", "uid:a", "20240101000000"),
       R::kUnchanged, false, u"Same"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::filesystem::remove(File());
    EXPECT_EQ(Put({c.stored}), std::vector{R::kAdded});
    EXPECT_EQ(Put({c.incoming}), std::vector{c.result});
    EXPECT_EQ(keptNewer_.size(), c.keptNewer ? 1u : 0u);
    EXPECT_EQ(FirstNames(), std::vector<std::u16string>{c.kept});
  }
  // The revision stored is the one of the copy kept: an older copy after a newer update still
  // loses.
  std::filesystem::remove(File());
  Put({Contact(u"A", "uid:a", "2020"), Contact(u"B", "uid:a", "2024"),
       Contact(u"C", "uid:a", "2022")});
  EXPECT_EQ(FirstNames(), std::vector<std::u16string>{u"B"});
}

TEST_F(PimStoreWriterTest, APutTellsWhenItFillsARowAlreadyPutInTheTransaction) {
  EXPECT_EQ(Put({Contact(u"Ann", "uid:a")}), std::vector{R::kAdded});
  std::string error;
  auto writer = PimStoreWriter::Open(File(), error);
  ASSERT_TRUE(writer && writer->Begin(error)) << error;
  PutFindings found{.repeat = true};
  // Stored by an earlier transaction: no repeat, however many times it was stored before.
  EXPECT_EQ(writer->Put(Contact(u"Annie", "uid:a"), error, &found), R::kUpdated);
  EXPECT_FALSE(found.repeat);
  EXPECT_EQ(writer->Put(Contact(u"Anna", "uid:a"), error, &found), R::kUpdated);
  EXPECT_TRUE(found.repeat);
  EXPECT_EQ(writer->Put(Contact(u"Bob", "uid:b"), error, &found), R::kAdded);
  EXPECT_FALSE(found.repeat);
  EXPECT_EQ(writer->Put(Contact(u"Bob", "uid:b"), error, &found), R::kUnchanged);
  EXPECT_TRUE(found.repeat);
  ASSERT_TRUE(writer->Commit(error)) << error;
  // A new transaction starts afresh.
  ASSERT_TRUE(writer->Begin(error)) << error;
  EXPECT_EQ(writer->Put(Contact(u"Bob", "uid:b"), error, &found), R::kUnchanged);
  EXPECT_FALSE(found.repeat);
  writer->Rollback();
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

TEST_F(PimStoreWriterTest, AFileOfLayoutTwoIsUpgradedAndItsItemsKnownAgain) {
  EXPECT_EQ(Put({Contact(u"Ann", "uid:a"), Contact(u"Bob")}), (std::vector{R::kAdded, R::kAdded}));
  // What a writer of layout 2 left: the tables without the revision.
  Sql("ALTER TABLE contacts DROP COLUMN revision; ALTER TABLE appointments DROP COLUMN revision;"
      "ALTER TABLE tasks DROP COLUMN revision; PRAGMA user_version = 2;");
  EXPECT_EQ(Put({Contact(u"Bob"), Contact(u"Ann", "uid:a", "2024")}),
            (std::vector{R::kUnchanged, R::kUnchanged}));
  EXPECT_EQ(Put({Contact(u"Annie", "uid:a", "2020")}), std::vector{R::kUnchanged});
  EXPECT_EQ(keptNewer_, std::vector<std::u16string>{u"Annie"});
  EXPECT_EQ(FirstNames(), (std::vector<std::u16string>{u"Ann", u"Bob"}));
}

// A failed import used to give another program's database this store's tables and version.
TEST_F(PimStoreWriterTest, AFileOfAnotherLayoutIsRefusedAndLeftAsItWas) {
  struct Case {
    const char* why;
    const char* sql;  // null: the file is not a database
    bool logLeft = false;
  };
  const Case cases[] = {
      {"another program's tables", "CREATE TABLE notes (x); INSERT INTO notes VALUES (1);"},
      {"a later layout", "CREATE TABLE contacts (x); PRAGMA user_version = 9;"},
      {"layout 1 by version, other tables", "CREATE TABLE contacts (x); PRAGMA user_version = 1;"},
      {"not a database", nullptr},
      {"another program's last writes in its log",
       "PRAGMA journal_mode = WAL; CREATE TABLE notes (x); INSERT INTO notes VALUES (1);", true},
  };
  const std::filesystem::path log = File().string() + "-wal";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::filesystem::remove(File());
    std::filesystem::remove(log);
    if (c.sql != nullptr)
      Sql(c.sql, c.logLeft);
    else
      std::ofstream(File(), std::ios::binary) << std::string(3000, 'z');
    ASSERT_EQ(std::filesystem::exists(log), c.logLeft);
    const std::string before = FileBytes(File());
    const std::string logBefore = c.logLeft ? FileBytes(log) : "";
    std::string error;
    EXPECT_EQ(PimStoreWriter::Open(File(), error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(FileBytes(File()) == before) << "the file changed";
    ASSERT_EQ(std::filesystem::exists(log), c.logLeft);
    if (c.logLeft) {
      EXPECT_TRUE(FileBytes(log) == logBefore) << "the log changed";
    }
  }
}

}  // namespace
}  // namespace kovra::pim
