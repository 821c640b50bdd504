/*
 * Parses one timestamp from left to right and turns it into UTC file time ticks. A shared position
 * moves through the text as small helpers consume digits and separators, so the order of their
 * calls is the grammar. The fraction and the zone offset are kept aside and applied to the
 * converted wall clock at the end; the result is written only on success.
 */
#include "tools/import/programs/iso_time.h"

#include <cstdint>

#include "core/system_time.h"

namespace kovra::import {
namespace {

// Reads `digits` decimal digits at pos; false when there are fewer.
bool Number(std::string_view text, std::size_t& pos, int digits, int& out) {
  if (pos + static_cast<std::size_t>(digits) > text.size())
    return false;
  out = 0;
  for (int i = 0; i < digits; ++i) {
    const char c = text[pos++];
    if (c < '0' || c > '9')
      return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

// Leaves pos where it is on a mismatch, so a caller can try another character or treat this one as
// optional.
bool Expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c)
    return false;
  ++pos;
  return true;
}

}  // namespace

bool ParseIsoTime(std::string_view text, FileTime& out) {
  std::size_t pos = 0;
  int year, month, day, hour, minute, second;
  if (!Number(text, pos, 4, year) || !Expect(text, pos, '-') || !Number(text, pos, 2, month) ||
      !Expect(text, pos, '-') || !Number(text, pos, 2, day) ||
      !(Expect(text, pos, 'T') || Expect(text, pos, ' ')) || !Number(text, pos, 2, hour) ||
      !Expect(text, pos, ':') || !Number(text, pos, 2, minute) || !Expect(text, pos, ':') ||
      !Number(text, pos, 2, second)) {
    return false;
  }
  std::int64_t fraction = 0;  // in 100 ns ticks
  if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
    ++pos;
    // The first digit is worth a tenth of a second, 1,000,000 ticks, and each next one a tenth of
    // that: .850026 gives 8,500,260. From the eighth digit on the scale is 0, so finer digits are
    // accepted and dropped.
    std::int64_t scale = 1'000'000;
    const std::size_t first = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      fraction += (text[pos] - '0') * scale;
      scale /= 10;
      ++pos;
    }
    if (pos == first)
      return false;
  }
  std::int64_t offsetSeconds = 0;
  if (Expect(text, pos, 'Z')) {
  } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    const int sign = text[pos++] == '-' ? -1 : 1;
    int hours = 0, minutes = 0;
    if (!Number(text, pos, 2, hours))
      return false;
    // Text that ends after the hours is the +HH form; otherwise two minute digits must follow,
    // with or without the colon.
    if (pos < text.size()) {
      Expect(text, pos, ':');
      if (!Number(text, pos, 2, minutes))
        return false;
    }
    if (hours > 23 || minutes > 59)
      return false;
    offsetSeconds = sign * (hours * 3600 + minutes * 60);
  } else {
    return false;
  }
  // Text left over after the zone fails the whole parse, and so does a leap second written as 60.
  if (pos != text.size() || second > 59)
    return false;
  const SystemTime fields{static_cast<std::uint16_t>(year),
                          static_cast<std::uint16_t>(month),
                          0,
                          static_cast<std::uint16_t>(day),
                          static_cast<std::uint16_t>(hour),
                          static_cast<std::uint16_t>(minute),
                          static_cast<std::uint16_t>(second),
                          0};
  FileTime wallClock = 0;
  if (!SystemTimeToFileTime(fields, wallClock))
    return false;
  // A zone ahead of UTC has a positive offset, which is taken off: 13:30 at +02:00 shifts by 7200
  // seconds to 11:30 UTC. The check below keeps that subtraction from going under zero.
  const std::int64_t shift = offsetSeconds * static_cast<std::int64_t>(kFileTimeTicksPerSecond);
  if (shift > 0 && wallClock < static_cast<FileTime>(shift))
    return false;
  out = wallClock - static_cast<FileTime>(shift) + static_cast<FileTime>(fraction);
  return true;
}

}  // namespace kovra::import
