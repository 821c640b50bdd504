#pragma once
// FILETIME: 100-nanosecond intervals since 1 January 1601, in universal time unless a name
// says local.

#include <cstdint>

#include "core/system_time.h"

namespace kovra {

using FileTime = std::uint64_t;

inline constexpr FileTime kFileTimeTicksPerSecond = 10'000'000;
// Seconds between 1601-01-01 and the Unix epoch 1970-01-01.
inline constexpr std::int64_t kFileTimeUnixEpochSeconds = 11'644'473'600;

// Splits a file time into calendar fields, day of week included (proleptic Gregorian).
// Gives false for a time past the year 30827, which the fields cannot hold.
bool FileTimeToSystemTime(FileTime time, SystemTime& out);

// The reverse; day of week is ignored. Gives false for fields out of range.
bool SystemTimeToFileTime(const SystemTime& time, FileTime& out);

FileTime FileTimeFromUnixSeconds(std::int64_t seconds, std::uint32_t nanoseconds = 0);
std::int64_t UnixSecondsFromFileTime(FileTime time);

}  // namespace kovra
