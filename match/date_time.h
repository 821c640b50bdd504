#pragma once
// Calendar-day comparison for the date limits of the options, and the date-time text shown
// with a text message. Neither knows time zones: callers convert first.

#include <cstddef>

#include "core/system_time.h"

namespace kovra {

// The longest text FormatDateTime writes (six numbers of up to 5 digits and six separator
// characters) and its terminator.
inline constexpr std::size_t kDateTimeTextUnits = 37;

// 1 when the calendar day of a (the item's date) is later than that of b (the limit day);
// 0 when it is the same day or earlier. Only year, month and day take part.
int IsLaterDay(SystemTime a, SystemTime b);

// Writes "month/day/year  hour:minute:second" in plain decimal, no padding, replacing what out
// held; cut to outUnits - 1 characters and always terminated.
void FormatDateTime(const SystemTime& time, char16_t* out, std::size_t outUnits);

template <std::size_t N>
void FormatDateTime(const SystemTime& time, char16_t (&out)[N]) {
  FormatDateTime(time, out, N);
}

}  // namespace kovra
