// The read transaction of a search: one state of the store from its first read to its end.

#include "platform/sqlite/read_snapshot.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/sqlite/sqlite_handles.h"
#include "tests/support/temp_dir.h"

namespace kovra::sqlite {
namespace {

class ReadSnapshotTest : public ::testing::Test {
 protected:
  ReadSnapshotTest() {
    // A store in write-ahead mode, as while a run writes it: a writer commits beside the reader.
    writer_ = Connect();
    EXPECT_TRUE(Execute(writer_.get(),
                        "PRAGMA journal_mode = WAL; CREATE TABLE item (id INTEGER PRIMARY KEY);"
                        "INSERT INTO item DEFAULT VALUES"));
    reader_ = Connect();
  }

  ConnectionHandle Connect() {
    sqlite3* db = nullptr;
    sqlite3_open((dir_.path() / "store.db").c_str(), &db);
    return ConnectionHandle(db);
  }

  std::int64_t Items() {
    return QueryInteger(reader_.get(), "SELECT count(*) FROM item").value_or(-1);
  }
  void AddItem() { EXPECT_TRUE(Execute(writer_.get(), "INSERT INTO item DEFAULT VALUES")); }

  kovra::testing::TempDir dir_;
  ConnectionHandle writer_;
  ConnectionHandle reader_;
};

TEST_F(ReadSnapshotTest, WhatIsCommittedAfterItsBeginIsSeenOnlyAfterItsEnd) {
  {
    ReadSnapshot snapshot(reader_.get());
    std::string error;
    ASSERT_TRUE(snapshot.Begin(error)) << error;
    // Committed before any read of the search's own: the snapshot is already taken.
    AddItem();
    EXPECT_EQ(Items(), 1);
    snapshot.End();
    EXPECT_EQ(Items(), 2);
    ASSERT_TRUE(snapshot.Begin(error)) << error;
    AddItem();
    EXPECT_EQ(Items(), 2);
  }
  // The destructor ended it.
  EXPECT_EQ(Items(), 3);
}

TEST_F(ReadSnapshotTest, ATransactionAlreadyRunningIsKeptAndLeftToWhoBeganIt) {
  ASSERT_TRUE(Execute(reader_.get(), "BEGIN; SELECT count(*) FROM item"));
  {
    ReadSnapshot snapshot(reader_.get());
    std::string error;
    ASSERT_TRUE(snapshot.Begin(error)) << error;
    AddItem();
  }
  EXPECT_EQ(Items(), 1) << "the outer transaction still runs";
  ASSERT_TRUE(Execute(reader_.get(), "COMMIT"));
  EXPECT_EQ(Items(), 2);
}

}  // namespace
}  // namespace kovra::sqlite
