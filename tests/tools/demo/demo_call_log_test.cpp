/*
 * Checks that the generated demo calls are repeatable, varied and newest first, and that a
 * device's call log keeps their order. The first test compares two generated lists with each
 * other. The second writes a log, reads it back through the store and compares it, position by
 * position, with a newly generated list.
 */
#include "tools/demo/demo_call_log.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/calls/call_log_store.h"
#include "platform/calls/sqlite_call_log.h"
#include "tests/support/temp_dir.h"

namespace kovra::demo {
namespace {

TEST(DemoCallLogTest, GivesTheSameVariedCallsEveryTime) {
  const std::vector<calls::CallRecord> calls = DemoCalls(300);
  ASSERT_EQ(calls.size(), 300u);
  const std::vector<calls::CallRecord> again = DemoCalls(300);
  std::set<std::uint32_t> directions;
  std::size_t named = 0, unnamed = 0, withPunctuation = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    const calls::CallRecord& call = calls[i];
    EXPECT_EQ(call.startTime, again[i].startTime);
    EXPECT_EQ(call.number, again[i].number);
    EXPECT_GE(call.endTime, call.startTime);
    if (call.direction == kCallMissed) {
      EXPECT_EQ(call.endTime, call.startTime);
    }
    if (i > 0) {
      // Strictly earlier, so two calls with the same start time fail too.
      EXPECT_LT(call.startTime, calls[i - 1].startTime) << "most recent first";
    }
    directions.insert(call.direction);
    (call.name ? named : unnamed)++;
    if (call.number.find_first_of(u"()- +") != std::u16string::npos)
      ++withPunctuation;
  }
  EXPECT_EQ(directions, (std::set<std::uint32_t>{kCallMissed, kCallIncoming, kCallOutgoing}));
  EXPECT_GT(named, 0u);
  EXPECT_GT(unnamed, 0u);
  EXPECT_GT(withPunctuation, 0u);
}

TEST(DemoCallLogTest, FillsTheLogOfADeviceInTheOrderGenerated) {
  testing::TempDir device;
  std::string error;
  ASSERT_TRUE(WriteDemoCallLog(device.path(), 50, error)) << error;
  const std::vector<calls::CallRecord> calls = DemoCalls(50);

  calls::SqliteCallLog log(calls::CallLogDatabasePath(device.path()));
  auto open = log.Open();
  ASSERT_NE(open, nullptr);
  std::uint32_t position = 0;
  for (; open->SeekFromBeginning(position); ++position) {
    CallLogEntry entry{};
    entry.size = sizeof entry;
    ASSERT_TRUE(open->Read(entry));
    // Guards the index below: a log of more than 50 entries stops the test here instead of reading
    // past the end of calls.
    ASSERT_LT(position, calls.size());
    EXPECT_EQ(entry.startTime, calls[position].startTime);
    EXPECT_EQ(std::u16string(entry.number), calls[position].number);
  }
  // The loop ends at the first position that cannot be sought, so this catches a log with too few
  // entries.
  EXPECT_EQ(position, 50u);
}

}  // namespace
}  // namespace kovra::demo
