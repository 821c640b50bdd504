/*
 * Checks that IsLaterDay answers 1 when the item's calendar day is after the limit's, and 0 when
 * it is the same or earlier. A table pairs times whose hours, weekdays or months could mislead a
 * comparison.
 */
#include "match/date_time.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/universal_time.h"

namespace kovra {
namespace {

SystemTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return testing::CalendarFields(year, month, day, hour, minute, second);
}

std::string Show(const SystemTime& t) {
  return std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day) +
         " " + std::to_string(t.hour) + ":" + std::to_string(t.minute);
}

TEST(DateTimeTest, IsLaterDayComparesCalendarDaysOnly) {
  struct Case {
    SystemTime item;
    SystemTime limit;
    int expected;
  };
  // Differs from midnight of the same day in the time, weekday and milliseconds, none of which may
  // count.
  SystemTime sameDayOtherFields = At(2008, 3, 15, 23, 59, 59);
  sameDayOtherFields.dayOfWeek = 6;
  sameDayOtherFields.milliseconds = 999;
  // Year decides before month and month before day: 1 April is later than 31 March although 1 is
  // less than 31. The year 65535 would be -1 as a signed 16-bit number and so look earlier than
  // 2008.
  const Case cases[] = {
      {At(2008, 3, 15, 10), At(2008, 3, 15, 8), 0},  // same day, later hour
      {At(2008, 3, 15, 8), At(2008, 3, 15, 10), 0},
      {sameDayOtherFields, At(2008, 3, 15), 0},
      {At(2008, 3, 16, 0), At(2008, 3, 15, 23, 59), 1},
      {At(2007, 12, 31), At(2008, 1, 1), 0},
      {At(2009, 1, 1), At(2008, 12, 31), 1},
      {At(2008, 4, 1), At(2008, 3, 31), 1},  // later month, smaller day
      {At(2008, 3, 31), At(2008, 4, 1), 0},
      {At(2008, 3, 15), SystemTime{}, 1},  // a limit never set: every real day is later
      {SystemTime{}, SystemTime{}, 0},
      {At(65535, 12, 31), At(2008, 1, 1), 1},  // fields compare as unsigned numbers
  };
  for (const Case& row : cases) {
    SCOPED_TRACE("item " + Show(row.item) + ", limit " + Show(row.limit));
    EXPECT_EQ(IsLaterDay(row.item, row.limit), row.expected);
  }
}

}  // namespace
}  // namespace kovra
