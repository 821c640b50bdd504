#pragma once
// Universal file times written as calendar fields, for tests that set a file's time.

#include "core/file_time.h"

namespace kovra::testing {

// A universal FILETIME from universal calendar fields; fails the test when they are no date.
FileTime UniversalTime(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);

}  // namespace kovra::testing
