/*
 * Builds each result's date text by appending small pieces in display order. The Format functions
 * first empty the buffer, since every piece finds its place by looking for the terminator;
 * AppendFileTime skips that and continues the text already there. When the buffer fills up, the
 * pieces that follow are cut by the append helpers, so no step here checks for room. Fields are
 * printed as given, without range checks.
 */
#include "core/time_text.h"

#include "core/text.h"

namespace kovra {
namespace {

// A text that each Format* function builds anew.
void Clear(char16_t* out, std::size_t outUnits) {
  // A buffer of no units has no place even for a terminator, so it is left alone.
  if (outUnits > 0)
    out[0] = 0;
}

void AppendMonthDay(char16_t* out, std::size_t outUnits, const SystemTime& day,
                    const char16_t* separator) {
  AppendDecimal(out, outUnits, day.month);
  AppendText(out, outUnits, separator);
  AppendDecimal(out, outUnits, day.day);
}

void AppendMonthDayYear(char16_t* out, std::size_t outUnits, const SystemTime& day,
                        const char16_t* separator) {
  AppendMonthDay(out, outUnits, day, separator);
  AppendText(out, outUnits, separator);
  AppendDecimal(out, outUnits, day.year);
}

// "hour:minute", the minute with two digits.
void AppendHourMinute(char16_t* out, std::size_t outUnits, const SystemTime& time) {
  AppendDecimal(out, outUnits, time.hour);
  // AppendDecimal never pads, so the zero comes with the colon: 9 and 5 give "9:05", 9 and 15 give
  // "9:15".
  AppendText(out, outUnits, time.minute < 10 ? u":0" : u":");
  AppendDecimal(out, outUnits, time.minute);
}

// "hour:minute:second", no padding.
void AppendHourMinuteSecond(char16_t* out, std::size_t outUnits, const SystemTime& time) {
  AppendDecimal(out, outUnits, time.hour);
  AppendText(out, outUnits, u":");
  AppendDecimal(out, outUnits, time.minute);
  AppendText(out, outUnits, u":");
  AppendDecimal(out, outUnits, time.second);
}

}  // namespace

bool IsNoDateDay(const SystemTime& day) {
  // The time of day is not compared, so any hour of that day counts as no date.
  return day.year == 4501 && day.month == 1 && day.day == 1;
}

void FormatDateTime(const SystemTime& time, char16_t* out, std::size_t outUnits) {
  Clear(out, outUnits);
  AppendMonthDayYear(out, outUnits, time, u"/");
  AppendText(out, outUnits, u"  ");
  AppendHourMinuteSecond(out, outUnits, time);
}

// The buffer must already hold a terminated text, if only an empty one.
void AppendFileTime(const SystemTime& local, char16_t* out, std::size_t outUnits) {
  AppendMonthDayYear(out, outUnits, local, u"\\");
  AppendText(out, outUnits, u" ");
  AppendHourMinute(out, outUnits, local);
}

void FormatCallPeriod(const SystemTime& start, const SystemTime& end, char16_t* out,
                      std::size_t outUnits) {
  // A call from 9:05:00 to 9:07:30 on 15 March reads "3/15 9:5:0 to 3/15 9:7:30".
  Clear(out, outUnits);
  AppendMonthDay(out, outUnits, start, u"/");
  AppendText(out, outUnits, u" ");
  AppendHourMinuteSecond(out, outUnits, start);
  AppendText(out, outUnits, u" to ");
  AppendMonthDay(out, outUnits, end, u"/");
  AppendText(out, outUnits, u" ");
  AppendHourMinuteSecond(out, outUnits, end);
}

void FormatTaskDates(const SystemTime& start, const SystemTime& due, char16_t* out,
                     std::size_t outUnits) {
  Clear(out, outUnits);
  const bool hasStart = !IsNoDateDay(start);
  const bool hasDue = !IsNoDateDay(due);
  if (hasStart) {
    AppendText(out, outUnits, u"StartDate:");
    AppendMonthDayYear(out, outUnits, start, u"/");
  }
  // The gap belongs to neither date, so a single date stands without stray spaces; with both
  // missing the text stays empty.
  if (hasStart && hasDue)
    AppendText(out, outUnits, u"  ");
  if (hasDue) {
    AppendText(out, outUnits, u"DueDate:");
    AppendMonthDayYear(out, outUnits, due, u"/");
  }
}

void FormatAppointmentTimes(const SystemTime& start, const SystemTime& end, char16_t* out,
                            std::size_t outUnits) {
  Clear(out, outUnits);
  AppendMonthDayYear(out, outUnits, start, u"/");
  AppendText(out, outUnits, u" ");
  AppendHourMinute(out, outUnits, start);
  AppendText(out, outUnits, u"  to  ");
  AppendMonthDayYear(out, outUnits, end, u"/");
  AppendText(out, outUnits, u"  ");
  AppendHourMinute(out, outUnits, end);
}

}  // namespace kovra
