/*
 * Reads the host's real-time clock and converts it to local calendar fields.
 */
#include "platform/device/host_clock.h"

#include <ctime>

namespace kovra {

SystemTime HostClock::LocalNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm fields{};
  // Fills the caller's struct, so threads share no result buffer.
  localtime_r(&now.tv_sec, &fields);
  SystemTime out{};
  // The C library counts years from 1900 and months from 0: 124 and 0 mean January 2024.
  out.year = static_cast<std::uint16_t>(fields.tm_year + 1900);
  out.month = static_cast<std::uint16_t>(fields.tm_mon + 1);
  out.dayOfWeek = static_cast<std::uint16_t>(fields.tm_wday);
  out.day = static_cast<std::uint16_t>(fields.tm_mday);
  out.hour = static_cast<std::uint16_t>(fields.tm_hour);
  out.minute = static_cast<std::uint16_t>(fields.tm_min);
  // A leap second reads as the last second of its minute.
  out.second = static_cast<std::uint16_t>(fields.tm_sec > 59 ? 59 : fields.tm_sec);
  out.milliseconds = static_cast<std::uint16_t>(now.tv_nsec / 1'000'000);
  return out;
}

}  // namespace kovra
