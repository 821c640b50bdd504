/*
 * Tests the SQLite call log from both ends: CallLogWriter adds records to a database in a
 * temporary device folder, and SqliteCallLog reads them back by position, most recent first. A
 * writer is opened, begun, given calls and committed, and without the commit its calls never reach
 * the log. A reader must seek successfully before it can read an entry. The remaining tests cover
 * input and files that either side must refuse, down to leaving a foreign file's bytes unchanged.
 */
#include "platform/calls/sqlite_call_log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/calls/call_log_store.h"
#include "platform/calls/call_log_writer.h"
#include "tests/support/call_log_fill.h"
#include "tests/support/temp_dir.h"

namespace kovra {
namespace {

constexpr FileTime kSecond = kFileTimeTicksPerSecond;
constexpr FileTime kMorning = FileTime{133'000'000'000'000'000};

calls::CallRecord Call(FileTime start, CallDirection direction, std::u16string number,
                       std::optional<std::u16string> name = std::nullopt) {
  return testing::MakeCall(start, direction, std::move(number), std::move(name));
}

class CallLogStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path database() const { return calls::CallLogDatabasePath(device_.path()); }

  void Write(const std::vector<calls::CallRecord>& calls) {
    testing::AddCalls(device_.path(), calls);
  }

  // The numbers of the log, read position by position as a search reads them.
  std::vector<std::u16string> NumbersInLogOrder() {
    // A log that does not open gives the same empty list as a log without calls, so tests that
    // expect calls fail in either case.
    std::vector<std::u16string> numbers;
    // Opened anew on each call, so the list shows what is committed at that moment.
    calls::SqliteCallLog log(database());
    auto open = log.Open();
    if (open == nullptr)
      return numbers;
    // The walk has no count to go by: it ends at the first position where the seek fails.
    for (std::uint32_t position = 0; open->SeekFromBeginning(position); ++position) {
      CallLogEntry entry{};
      // Read refuses an entry whose size does not match, so this must be set beforehand.
      entry.size = sizeof entry;
      if (!open->Read(entry))
        break;
      numbers.push_back(entry.number);
    }
    return numbers;
  }

  testing::TempDir device_;
};

TEST_F(CallLogStoreTest, WalksTheMostRecentCallFirstWhateverTheOrderOfAdding) {
  // Added in the order 2, 3, 1 with starts at 10, 30 and 0 seconds, which must come back as 3, 2,
  // 1.
  Write({Call(kMorning + 10 * kSecond, kCallIncoming, u"2"),
         Call(kMorning + 30 * kSecond, kCallOutgoing, u"3"), Call(kMorning, kCallMissed, u"1")});
  // Two calls of the same moment: the one added later is the more recent.
  Write({Call(kMorning + 30 * kSecond, kCallMissed, u"4")});

  EXPECT_EQ(NumbersInLogOrder(), (std::vector<std::u16string>{u"4", u"3", u"2", u"1"}));
}

TEST_F(CallLogStoreTest, ReadGivesEveryFieldAsAdded) {
  // The emoji takes two UTF-16 units, so the name also checks that surrogate pairs survive the
  // storage.
  calls::CallRecord call = Call(kMorning, kCallOutgoing, u"+44 (20) 7946-0018", u"Zoë 😀 Åberg");
  call.endTime = kMorning + 83 * kSecond;
  call.nameType = u"w";
  call.note = u"call back";
  // One second earlier than the other call, which puts it at position 1.
  calls::CallRecord unnamed = Call(kMorning - kSecond, kCallMissed, u"");
  Write({call, unnamed});

  calls::SqliteCallLog log(database());
  auto open = log.Open();
  ASSERT_NE(open, nullptr);
  CallLogEntry entry{};
  entry.size = sizeof entry;
  ASSERT_TRUE(open->SeekFromBeginning(0));
  ASSERT_TRUE(open->Read(entry));
  EXPECT_EQ(entry.startTime, kMorning);
  EXPECT_EQ(entry.endTime, kMorning + 83 * kSecond);
  EXPECT_EQ(entry.direction, kCallOutgoing);
  EXPECT_EQ(std::u16string(entry.number), call.number);
  ASSERT_NE(entry.name, nullptr);
  EXPECT_EQ(std::u16string(entry.name), *call.name);
  ASSERT_NE(entry.nameType, nullptr);
  EXPECT_EQ(std::u16string(entry.nameType), u"w");
  ASSERT_NE(entry.note, nullptr);
  EXPECT_EQ(std::u16string(entry.note), u"call back");

  ASSERT_TRUE(open->SeekFromBeginning(1));
  // Reuses the entry filled by the first call, so Read has to set the name, its type and the note
  // back to null rather than leave the old pointers.
  ASSERT_TRUE(open->Read(entry));
  EXPECT_EQ(entry.direction, kCallMissed);
  EXPECT_EQ(std::u16string(entry.number), u"");
  EXPECT_EQ(entry.name, nullptr);
  EXPECT_EQ(entry.nameType, nullptr);
  EXPECT_EQ(entry.note, nullptr);
}

TEST_F(CallLogStoreTest, SeeksAnywhereAndFailsPastTheLastCall) {
  Write({Call(kMorning + 2 * kSecond, kCallIncoming, u"a"),
         Call(kMorning + kSecond, kCallIncoming, u"b"), Call(kMorning, kCallIncoming, u"c")});
  calls::SqliteCallLog log(database());
  auto open = log.Open();
  ASSERT_NE(open, nullptr);

  struct Step {
    std::uint32_t position;
    const char16_t* number;  // null: the seek fails
  };
  // Mixes backward, repeated and failing seeks. With three calls the last position is 2, so 3 is
  // the first to fail, and a later valid seek must work again.
  const Step steps[] = {{2, u"c"}, {0, u"a"},    {0, u"a"}, {3, nullptr},
                        {1, u"b"}, {7, nullptr}, {2, u"c"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.position);
    CallLogEntry entry{};
    entry.size = sizeof entry;
    if (step.number == nullptr) {
      EXPECT_FALSE(open->SeekFromBeginning(step.position));
      // The step before position 3 read position 0 successfully, so a failed seek must also drop
      // the earlier position.
      EXPECT_FALSE(open->Read(entry)) << "a failed seek leaves no entry to read";
    } else {
      ASSERT_TRUE(open->SeekFromBeginning(step.position));
      ASSERT_TRUE(open->Read(entry));
      EXPECT_EQ(std::u16string(entry.number), step.number);
    }
  }
}

TEST_F(CallLogStoreTest, ReadRefusesAnEntryOfAnotherSizeAndAReadBeforeAnySeek) {
  Write({Call(kMorning, kCallIncoming, u"1")});
  calls::SqliteCallLog log(database());
  auto open = log.Open();
  ASSERT_NE(open, nullptr);
  CallLogEntry entry{};
  entry.size = sizeof entry;
  // The size is already right here, so the missing seek is the only ground for refusal.
  EXPECT_FALSE(open->Read(entry));
  ASSERT_TRUE(open->SeekFromBeginning(0));
  entry.size = 48;
  EXPECT_FALSE(open->Read(entry));
  entry.size = sizeof entry;
  // No new seek comes in between: a read refused for its size keeps the position.
  EXPECT_TRUE(open->Read(entry));
}

TEST_F(CallLogStoreTest, ALogThatCannotBeReadDoesNotOpen) {
  struct Case {
    const char* name;
    std::string content;  // written as the database file; "-" leaves it missing
  };
  // The cut header is given with its length because it holds zero bytes. Its 19 bytes include the
  // literal's closing zero and fall well short of the 100 bytes of a full SQLite header.
  const Case cases[] = {
      {"missing", "-"},
      {"empty file", ""},
      {"not a database", std::string(4096, 'x')},
      {"cut SQLite header", std::string("SQLite format 3\0\x10\0", 19)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir device;
    std::filesystem::path path = calls::CallLogDatabasePath(device.path());
    if (c.content != "-") {
      std::filesystem::create_directories(path.parent_path());
      // The temporary stream closes at the end of the statement, so the bytes are in the file
      // before the log is opened.
      std::ofstream(path, std::ios::binary) << c.content;
    }
    calls::SqliteCallLog log(path);
    EXPECT_EQ(log.Open(), nullptr);
  }
}

TEST_F(CallLogStoreTest, AWriterThatDoesNotCommitLeavesTheLogAsItWas) {
  Write({Call(kMorning, kCallIncoming, u"kept")});
  {
    std::string error;
    auto writer = calls::CallLogWriter::Open(database(), error);
    ASSERT_TRUE(writer && writer->Begin(error)) << error;
    // Succeeds inside the open transaction, which the end of this block drops together with the
    // writer.
    ASSERT_EQ(writer->Add(Call(kMorning + kSecond, kCallIncoming, u"lost"), error),
              sqlite::WriteOutcome::kAdded);
    // A search while the import runs sees only what is committed.
    EXPECT_EQ(NumbersInLogOrder(), std::vector<std::u16string>{u"kept"});
    calls::CallRecord bad = Call(kMorning, kCallIncoming, u"bad");
    // The cast brings in a value that is not a valid direction, which Add must catch itself.
    bad.direction = static_cast<CallDirection>(3);
    EXPECT_EQ(writer->Add(bad, error), sqlite::WriteOutcome::kFailed);
    EXPECT_NE(error.find("direction"), std::string::npos) << error;
  }
  // The writer is gone by now, and neither its added call nor its failed one may have left a
  // trace.
  EXPECT_EQ(NumbersInLogOrder(), std::vector<std::u16string>{u"kept"});
}

TEST_F(CallLogStoreTest, ACallAlreadyInTheLogIsNotAddedTwice) {
  calls::CallRecord call = Call(kMorning, kCallIncoming, u"555", u"Ann");
  Write({call});
  std::string error;
  auto writer = calls::CallLogWriter::Open(database(), error);
  ASSERT_TRUE(writer && writer->Begin(error)) << error;
  call.name = u"Ann Lee";  // renamed in the contacts since: still the same call
  EXPECT_EQ(writer->Add(call, error), sqlite::WriteOutcome::kUnchanged);
  // Same moment and number but the other direction, which makes it a different call.
  calls::CallRecord returned = Call(kMorning, kCallOutgoing, u"555");
  EXPECT_EQ(writer->Add(returned, error), sqlite::WriteOutcome::kAdded) << error;
  ASSERT_TRUE(writer->Commit(error)) << error;
  EXPECT_EQ(NumbersInLogOrder().size(), 2u);
}

TEST_F(CallLogStoreTest, AWriterRefusesWhatTheLogCannotHold) {
  struct Case {
    const char* name;
    FileTime start;
    // A plain number, so that a row can hold a direction the log does not know.
    std::uint32_t direction;
  };
  // The refused time is 2 to the power of 63, one more than the largest signed 64-bit integer that
  // SQLite can store.
  const Case cases[] = {
      {"unknown direction", kMorning, 7},
      {"time past the last storable one", FileTime{0x8000'0000'0000'0000}, kCallIncoming},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto writer = calls::CallLogWriter::Open(database(), error);
    ASSERT_TRUE(writer && writer->Begin(error)) << error;
    calls::CallRecord call = Call(c.start, static_cast<CallDirection>(c.direction), u"1");
    // Opening and beginning succeed for these rows: the refusal belongs to the single call, not to
    // the database.
    EXPECT_EQ(writer->Add(call, error), sqlite::WriteOutcome::kFailed);
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(CallLogStoreTest, AWriterRefusesAFileItCannotUseAndLeavesItAlone) {
  struct Case {
    const char* why;
    std::string content;  // the file's bytes, when sql is null
    const char* sql;      // run on a new database to make the file
    const char* reason;
  };
  // The last two rows show that neither a database with other tables nor a matching version number
  // alone is enough to be taken for a call log.
  const Case cases[] = {
      {"not a database", std::string(4096, 'x'), nullptr, "not a database"},
      {"newer layout", "", "PRAGMA user_version = 9", "newer"},
      // Regression: another program's database got the call table and version before the
      // import failed.
      {"another program's tables", "", "CREATE TABLE notes (x); INSERT INTO notes VALUES (1)",
       "not a call log"},
      {"another program's version", "", "PRAGMA user_version = 1", "not a call log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    testing::TempDir device;
    std::filesystem::path path = calls::CallLogDatabasePath(device.path());
    std::filesystem::create_directories(path.parent_path());
    if (c.sql != nullptr) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
      // Closed before the bytes are read, so that the snapshot is of a finished file.
      sqlite3_close(db);
    } else {
      std::ofstream(path, std::ios::binary) << c.content;
    }
    const std::string before = testing::ReadHostBytes(path);

    std::string error;
    EXPECT_EQ(calls::CallLogWriter::Open(path, error), nullptr);
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // Compares the whole file, so even a changed version number or an added table would be
    // noticed.
    EXPECT_EQ(testing::ReadHostBytes(path), before);
  }
}

}  // namespace
}  // namespace kovra
