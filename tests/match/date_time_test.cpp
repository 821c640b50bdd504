#include "match/date_time.h"

#include <gtest/gtest.h>

#include <string>

namespace kovra {
namespace {

SystemTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  SystemTime time{};
  time.year = static_cast<std::uint16_t>(year);
  time.month = static_cast<std::uint16_t>(month);
  time.day = static_cast<std::uint16_t>(day);
  time.hour = static_cast<std::uint16_t>(hour);
  time.minute = static_cast<std::uint16_t>(minute);
  time.second = static_cast<std::uint16_t>(second);
  return time;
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
  SystemTime sameDayOtherFields = At(2008, 3, 15, 23, 59, 59);
  sameDayOtherFields.dayOfWeek = 6;
  sameDayOtherFields.milliseconds = 999;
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

TEST(DateTimeTest, FormatDateTimeWritesPlainNumbers) {
  struct Case {
    SystemTime time;
    std::u16string expected;
  };
  const Case cases[] = {
      {At(2008, 1, 5, 9, 3, 7), u"1/5/2008  9:3:7"},
      {At(2007, 12, 31, 23, 59, 59), u"12/31/2007  23:59:59"},
      {At(2008, 2, 29), u"2/29/2008  0:0:0"},
      {At(65535, 65535, 65535, 65535, 65535, 65535), u"65535/65535/65535  65535:65535:65535"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(Show(row.time));
    char16_t out[kDateTimeTextUnits] = u"previous text is replaced";
    FormatDateTime(row.time, out);
    EXPECT_EQ(std::u16string(out), row.expected);
  }
}

TEST(DateTimeTest, FormatDateTimeNeverWritesPastTheCallersBuffer) {
  char16_t out[12];
  out[11] = u'#';
  FormatDateTime(At(2007, 12, 31, 23, 59, 59), out, 11);
  EXPECT_EQ(std::u16string(out), u"12/31/2007");
  EXPECT_EQ(out[11], u'#');

  char16_t untouched = u'#';
  FormatDateTime(At(2007, 12, 31), &untouched, 0);
  EXPECT_EQ(untouched, u'#');
}

}  // namespace
}  // namespace kovra
