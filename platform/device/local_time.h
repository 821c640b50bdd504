#pragma once
// Conversions between universal and local file times with the host's time zone (TZ honoured),
// using the offset in effect at the moment converted.

#include "core/file_time.h"

namespace kovra {

FileTime UniversalToLocalTime(FileTime universal);

// A local time that occurs twice (the hour repeated when clocks go back) is read as the
// earlier of its two moments. A local time that never occurs (the hour skipped when clocks go
// forward) is read with the offset in effect before the jump, so 02:30 on a day that jumps
// from 02:00 to 03:00 becomes the moment shown as 03:30.
FileTime LocalToUniversalTime(FileTime local);

}  // namespace kovra
