#pragma once
// The calendar fields of one moment, and the date limit modes of the options.

#include <cstdint>
#include <iosfwd>

namespace kovra {

// Calendar fields of one moment, as the platform hands them out.
struct SystemTime {
  std::uint16_t year;
  std::uint16_t month;      // 1 to 12
  std::uint16_t dayOfWeek;  // 0 Sunday to 6 Saturday
  std::uint16_t day;        // 1 to 31
  std::uint16_t hour;
  std::uint16_t minute;
  std::uint16_t second;
  std::uint16_t milliseconds;

  bool operator==(const SystemTime&) const = default;
};

// "2008-03-15 09:05:00.000 (day 6 of the week)": how a failed test shows a time.
void PrintTo(const SystemTime& time, std::ostream* out);

// 0 "Before", 1 "After": the index of the entry in an option page's mode list.
enum DateLimitMode : std::int32_t { kDateLimitBefore = 0, kDateLimitAfter = 1 };

}  // namespace kovra
