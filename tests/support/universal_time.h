#pragma once
// Calendar fields and universal file times written as numbers, for tests of times.

#include "core/file_time.h"

namespace kovra::testing {

// Calendar fields from numbers, the day of the week left 0.
SystemTime CalendarFields(int year, int month, int day, int hour = 0, int minute = 0,
                          int second = 0);

// A universal FILETIME from universal calendar fields; fails the test when they are no date.
FileTime UniversalTime(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);

}  // namespace kovra::testing
