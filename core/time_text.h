#pragma once
// Dates and times as the results show them. Each kind of result keeps the form its users know
// (they differ on purpose: the separators, the padding, which fields), all built from the same
// pieces. None knows time zones: callers convert first. `Format*` replaces what the buffer
// held, `Append*` adds to it; all cut to the buffer and always terminate it.

#include <cstddef>

#include "core/system_time.h"

namespace kovra {

// The longest text FormatDateTime writes (six numbers of up to 5 digits and six separator
// characters) and its terminator.
inline constexpr std::size_t kDateTimeTextUnits = 37;

// True when the day is the PIM store's "no date", 1 January 4501.
bool IsNoDateDay(const SystemTime& day);

// A text message's time: "month/day/year  hour:minute:second", plain decimal, no padding.
void FormatDateTime(const SystemTime& time, char16_t* out, std::size_t outUnits);

// A file's last-write time: appends "month\day\year hour:minute", the minute with two digits.
void AppendFileTime(const SystemTime& local, char16_t* out, std::size_t outUnits);

// A call's start and end: "month/day hour:minute:second to month/day hour:minute:second", no
// year and no padding.
void FormatCallPeriod(const SystemTime& start, const SystemTime& end, char16_t* out,
                      std::size_t outUnits);

// A task's dates: "StartDate:month/day/year  DueDate:month/day/year", leaving out a date that
// is the store's "no date" (and the two spaces with it).
void FormatTaskDates(const SystemTime& start, const SystemTime& due, char16_t* out,
                     std::size_t outUnits);

// An appointment's start and end: "month/day/year hour:minute  to  month/day/year  hour:minute",
// the minutes with two digits; the end's time stands two spaces after its day.
void FormatAppointmentTimes(const SystemTime& start, const SystemTime& end, char16_t* out,
                            std::size_t outUnits);

template <std::size_t N>
void FormatDateTime(const SystemTime& time, char16_t (&out)[N]) {
  FormatDateTime(time, out, N);
}

template <std::size_t N>
void FormatCallPeriod(const SystemTime& start, const SystemTime& end, char16_t (&out)[N]) {
  FormatCallPeriod(start, end, out, N);
}

template <std::size_t N>
void FormatTaskDates(const SystemTime& start, const SystemTime& due, char16_t (&out)[N]) {
  FormatTaskDates(start, due, out, N);
}

template <std::size_t N>
void FormatAppointmentTimes(const SystemTime& start, const SystemTime& end, char16_t (&out)[N]) {
  FormatAppointmentTimes(start, end, out, N);
}

}  // namespace kovra
