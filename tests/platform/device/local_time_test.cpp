/*
 * Checks conversion between universal and local FileTime values under time zones the tests choose
 * themselves. A scoped object switches the process's TZ, calendar fields are turned into FileTime
 * values, and the results are compared in both directions, around clock changes and at the ends of
 * the range. TZ belongs to the whole process, so these tests must not run beside other threads
 * that use it.
 */
#include "platform/device/local_time.h"

#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

namespace kovra {
namespace {

// Sets the host's time zone for one test and restores the one before.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    // The old value is copied before setenv can invalidate it. hadZone_ keeps an unset TZ apart
    // from an empty one, so the destructor restores the right state.
    if (const char* old = std::getenv("TZ"))
      saved_ = old, hadZone_ = true;
    setenv("TZ", zone, 1);
    // The C library may keep using the zone it read earlier until tzset is called, so each change
    // of TZ is followed by one.
    tzset();
  }
  ~TimeZone() {
    if (hadZone_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::string saved_;
  bool hadZone_ = false;
};

// Builds a FileTime from calendar fields alone, applying no zone, so one helper serves for
// universal and local times.
FileTime At(int year, int month, int day, int hour, int minute) {
  SystemTime t{static_cast<std::uint16_t>(year),
               static_cast<std::uint16_t>(month),
               0,
               static_cast<std::uint16_t>(day),
               static_cast<std::uint16_t>(hour),
               static_cast<std::uint16_t>(minute),
               0,
               0};
  FileTime out = 0;
  EXPECT_TRUE(SystemTimeToFileTime(t, out));
  return out;
}

struct ZoneCase {
  const char* label;
  const char* zone;
  FileTime universal;
  FileTime local;
};

TEST(LocalTimeTest, ConvertsWithTheOffsetInEffectAtThatMoment) {
  // No moment here lies at a clock change, so each pair must convert both ways. Berlin is one hour
  // ahead in March and two in July, and New York's five hours back from 03:30 cross into the
  // previous year.
  const ZoneCase cases[] = {
      {"Berlin winter", "Europe/Berlin", At(2008, 3, 15, 8, 5), At(2008, 3, 15, 9, 5)},
      {"Berlin summer", "Europe/Berlin", At(2008, 7, 1, 12, 0), At(2008, 7, 1, 14, 0)},
      {"New York, day before", "America/New_York", At(2008, 1, 1, 3, 30), At(2007, 12, 31, 22, 30)},
      {"Kolkata half hour", "Asia/Kolkata", At(2008, 1, 1, 0, 0), At(2008, 1, 1, 5, 30)},
      {"POSIX rule", "EST5EDT,M3.2.0,M11.1.0", At(2008, 7, 1, 16, 0), At(2008, 7, 1, 12, 0)},
      {"UTC", "UTC", At(2008, 7, 1, 16, 0), At(2008, 7, 1, 16, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TimeZone zone(c.zone);
    EXPECT_EQ(UniversalToLocalTime(c.universal), c.local);
    EXPECT_EQ(LocalToUniversalTime(c.local), c.universal);
  }
}

TEST(LocalTimeTest, LocalTimesAroundClockChangesHaveOneDocumentedAnswer) {
  TimeZone zone("Europe/Berlin");
  // 30 March 2008 the clocks jumped from 02:00 to 03:00: 02:30 never happened and is read with
  // the winter offset, the moment shown as 03:30.
  EXPECT_EQ(LocalToUniversalTime(At(2008, 3, 30, 2, 30)), At(2008, 3, 30, 1, 30));
  EXPECT_EQ(UniversalToLocalTime(At(2008, 3, 30, 1, 30)), At(2008, 3, 30, 3, 30));
  // 26 October 2008 02:30 happened twice; the earlier moment, still in summer time, is chosen.
  EXPECT_EQ(LocalToUniversalTime(At(2008, 10, 26, 2, 30)), At(2008, 10, 26, 0, 30));
  // The later 02:30, already in winter time, shows the same local time, so converting it back
  // gives 00:30 and not 01:30.
  EXPECT_EQ(UniversalToLocalTime(At(2008, 10, 26, 1, 30)), At(2008, 10, 26, 2, 30));
}

TEST(LocalTimeTest, StaysWithinWhatAFileTimeHolds) {
  TimeZone zone("America/New_York");
  // New York is behind universal time, so the exact results would fall below zero here and above
  // the largest value on the next line. Both stop at the limit instead of wrapping round.
  EXPECT_EQ(UniversalToLocalTime(0), 0u);
  EXPECT_EQ(LocalToUniversalTime(~FileTime{0}), ~FileTime{0});
  // Tokyo is ahead, so the opposite direction now falls below zero. This object saved New York as
  // its previous zone and is destroyed first, so the two restore in the right order.
  TimeZone east("Asia/Tokyo");
  EXPECT_EQ(LocalToUniversalTime(0), 0u);
}

}  // namespace
}  // namespace kovra
