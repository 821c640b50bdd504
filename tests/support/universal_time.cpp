/*
 * Turns plain numbers into the time types that tests compare: the calendar fields come first, and
 * the universal file time is converted from them.
 */
#include "tests/support/universal_time.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace kovra::testing {

SystemTime CalendarFields(int year, int month, int day, int hour, int minute, int second) {
  SystemTime fields{};
  fields.year = static_cast<std::uint16_t>(year);
  fields.month = static_cast<std::uint16_t>(month);
  fields.day = static_cast<std::uint16_t>(day);
  fields.hour = static_cast<std::uint16_t>(hour);
  fields.minute = static_cast<std::uint16_t>(minute);
  fields.second = static_cast<std::uint16_t>(second);
  return fields;
}

FileTime UniversalTime(int year, int month, int day, int hour, int minute, int second) {
  // EXPECT_TRUE records a failed conversion and goes on, so starting at 0 keeps the returned value
  // defined.
  FileTime time = 0;
  EXPECT_TRUE(SystemTimeToFileTime(CalendarFields(year, month, day, hour, minute, second), time));
  return time;
}

}  // namespace kovra::testing
