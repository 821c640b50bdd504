/*
 * Checks the conversion between Unix seconds, file times and calendar fields in both directions,
 * along with the values that each direction refuses.
 */
#include "core/file_time.h"

#include <gtest/gtest.h>

namespace kovra {
namespace {

struct SplitCase {
  std::int64_t unixSeconds;
  SystemTime expected;
};

TEST(FileTimeTest, SplitsIntoCalendarFields) {
  // Fields are year, month, weekday, day, then the time, with Sunday as 0: the first case, 1
  // January 1970, is a Thursday, so 4. The last case is the start of file time, value 0.
  const SplitCase cases[] = {
      {0, {1970, 1, 4, 1, 0, 0, 0, 0}},
      {951782400, {2000, 2, 2, 29, 0, 0, 0, 0}},  // leap day of a year divisible by 400
      {1205571900, {2008, 3, 6, 15, 9, 5, 0, 0}},
      {1230767999, {2008, 12, 3, 31, 23, 59, 59, 0}},
      {-11644473600, {1601, 1, 1, 1, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unixSeconds);
    SystemTime t{};
    ASSERT_TRUE(FileTimeToSystemTime(FileTimeFromUnixSeconds(c.unixSeconds), t));
    EXPECT_EQ(t, c.expected);

    FileTime back = 0;
    ASSERT_TRUE(SystemTimeToFileTime(t, back));
    EXPECT_EQ(UnixSecondsFromFileTime(back), c.unixSeconds);
  }
}

TEST(FileTimeTest, KeepsMilliseconds) {
  SystemTime t{};
  // The fraction is in nanoseconds; 123,456,789 of them are 123 milliseconds, with the rest cut
  // off.
  ASSERT_TRUE(FileTimeToSystemTime(FileTimeFromUnixSeconds(0, 123'456'789), t));
  EXPECT_EQ(t.milliseconds, 123);
}

TEST(FileTimeTest, RejectsFieldsOutOfRange) {
  FileTime out = 0;
  // In turn: 29 February in a year that is not a leap year, month 13, the day before file time
  // begins, and all fields zero.
  EXPECT_FALSE(SystemTimeToFileTime({2007, 2, 0, 29, 0, 0, 0, 0}, out));
  EXPECT_FALSE(SystemTimeToFileTime({2008, 13, 0, 1, 0, 0, 0, 0}, out));
  EXPECT_FALSE(SystemTimeToFileTime({1600, 12, 0, 31, 0, 0, 0, 0}, out));
  EXPECT_FALSE(SystemTimeToFileTime({0, 0, 0, 0, 0, 0, 0, 0}, out));
  SystemTime t{};
  EXPECT_FALSE(FileTimeToSystemTime(~FileTime{0}, t));
}

}  // namespace
}  // namespace kovra
