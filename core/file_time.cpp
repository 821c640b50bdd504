/*
 * Converts between 100-nanosecond counts from 1601, Unix seconds and calendar fields. The calendar
 * conversions work on whole days: DaysFromCivil and CivilFromDays are inverses counting from 1970,
 * and both directions use the day number of 1 January 1601, -134774, to move between that count
 * and the 1601 one. The time of day is split off or added separately. A conversion that gives
 * false leaves its output untouched.
 */
#include "core/file_time.h"

namespace kovra {
namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;

// Days since 1970-01-01 of a civil date (Howard Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so that a leap day comes last: 1 January 1601 becomes day 306 of
  // year 1600.
  y -= m <= 2;
  // Rounds down for negative years too (-1 gives era -1), which keeps yoe within 0 to 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365; the last term keeps day 146096, the era's
  // closing 29 February, in year 399 rather than 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

bool IsLeapYear(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(unsigned y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

}  // namespace

FileTime FileTimeFromUnixSeconds(std::int64_t seconds, std::uint32_t nanoseconds) {
  return static_cast<FileTime>(seconds + kFileTimeUnixEpochSeconds) * kFileTimeTicksPerSecond +
         nanoseconds / 100;
}

std::int64_t UnixSecondsFromFileTime(FileTime time) {
  // Dividing before the shift rounds down on both sides of 1970: half a second before it gives -1,
  // not 0.
  return static_cast<std::int64_t>(time / kFileTimeTicksPerSecond) - kFileTimeUnixEpochSeconds;
}

bool FileTimeToSystemTime(FileTime time, SystemTime& out) {
  const std::int64_t totalSeconds = static_cast<std::int64_t>(time / kFileTimeTicksPerSecond);
  const std::int64_t days1601 = totalSeconds / kSecondsPerDay;
  const std::int64_t secondOfDay = totalSeconds % kSecondsPerDay;
  std::int64_t year = 0;
  unsigned month = 0;
  unsigned day = 0;
  CivilFromDays(days1601 + DaysFromCivil(1601, 1, 1), year, month, day);
  if (year > 30827) return false;
  out.year = static_cast<std::uint16_t>(year);
  out.month = static_cast<std::uint16_t>(month);
  out.day = static_cast<std::uint16_t>(day);
  // 1 January 1601 was a Monday.
  out.dayOfWeek = static_cast<std::uint16_t>((days1601 + 1) % 7);
  out.hour = static_cast<std::uint16_t>(secondOfDay / 3600);
  out.minute = static_cast<std::uint16_t>(secondOfDay / 60 % 60);
  out.second = static_cast<std::uint16_t>(secondOfDay % 60);
  out.milliseconds = static_cast<std::uint16_t>(time % kFileTimeTicksPerSecond / 10'000);
  return true;
}

bool SystemTimeToFileTime(const SystemTime& time, FileTime& out) {
  // The month must be tested before DaysInMonth, which indexes its table with it unchecked.
  if (time.year < 1601 || time.year > 30827 || time.month < 1 || time.month > 12 ||
      time.day < 1 || time.day > DaysInMonth(time.year, time.month) || time.hour > 23 ||
      time.minute > 59 || time.second > 59 || time.milliseconds > 999) {
    return false;
  }
  const std::int64_t days = DaysFromCivil(time.year, time.month, time.day) -
                            DaysFromCivil(1601, 1, 1);
  const std::int64_t seconds =
      days * kSecondsPerDay + time.hour * 3600 + time.minute * 60 + time.second;
  // 1601-01-02 00:00:01.500 gives 86401 * 10,000,000 + 500 * 10,000 = 864,015,000,000.
  out = static_cast<FileTime>(seconds) * kFileTimeTicksPerSecond +
        static_cast<FileTime>(time.milliseconds) * 10'000;
  return true;
}

}  // namespace kovra
