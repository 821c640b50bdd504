#include "platform/device/local_time.h"

#include <ctime>
#include <initializer_list>

namespace kovra {
namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;

// Seconds east of universal time in effect at a moment.
std::int64_t OffsetAt(std::int64_t unixSeconds) {
  const auto t = static_cast<std::time_t>(unixSeconds);
  std::tm fields{};
  if (localtime_r(&t, &fields) == nullptr)
    return 0;
  return fields.tm_gmtoff;
}

// Shifts a file time by a time zone offset (well within a day), staying within what a file
// time can hold.
FileTime Shift(FileTime time, std::int64_t seconds) {
  const FileTime ticks =
      static_cast<FileTime>(seconds < 0 ? -seconds : seconds) * kFileTimeTicksPerSecond;
  if (seconds < 0)
    return time < ticks ? 0 : time - ticks;
  return time > ~FileTime{0} - ticks ? ~FileTime{0} : time + ticks;
}

}  // namespace

FileTime UniversalToLocalTime(FileTime universal) {
  return Shift(universal, OffsetAt(UnixSecondsFromFileTime(universal)));
}

FileTime LocalToUniversalTime(FileTime local) {
  const std::int64_t localSeconds = UnixSecondsFromFileTime(local);
  // The offsets that may apply: those a day before and after, and the one found by a first
  // guess. A candidate is right when the moment it gives has that very offset.
  const std::int64_t before = OffsetAt(localSeconds - kSecondsPerDay);
  const std::int64_t after = OffsetAt(localSeconds + kSecondsPerDay);
  const std::int64_t guess = OffsetAt(localSeconds - OffsetAt(localSeconds));
  bool found = false;
  std::int64_t best = 0;
  for (const std::int64_t offset : {before, guess, after}) {
    const std::int64_t universal = localSeconds - offset;
    if (OffsetAt(universal) == offset && (!found || universal < best)) {
      best = universal;
      found = true;
    }
  }
  const std::int64_t offset = found ? localSeconds - best : before;
  return Shift(local, -offset);
}

}  // namespace kovra
