/*
 * Checks the text form of times for each kind of search result, and the comparison and printing of
 * SystemTime itself. A table names a form, its times, the buffer's old content and its size; Write
 * turns the form into the matching formatter call, and the result is compared as a whole. A mark
 * placed just behind the given size shows a write past the end. A second test repeats the forms
 * with a size of zero.
 */
#include "core/time_text.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/utf.h"
#include "tests/support/universal_time.h"

namespace kovra {
namespace {

SystemTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return testing::CalendarFields(year, month, day, hour, minute, second);
}

// Names the formatter a table row runs, so that functions taking one time and functions taking two
// can share one table.
enum class Form { kMessage, kFile, kCall, kTask, kAppointment };

// Writes one form of `a` (and `b`, for the forms of two times) into `out` of `units`.
void Write(Form form, const SystemTime& a, const SystemTime& b, char16_t* out, std::size_t units) {
  // The message and file forms ignore `b`. The file form adds to what `out` holds, while the other
  // four replace it, which is why their rows start from "stale".
  switch (form) {
    case Form::kMessage:
      return FormatDateTime(a, out, units);
    case Form::kFile:
      return AppendFileTime(a, out, units);
    case Form::kCall:
      return FormatCallPeriod(a, b, out, units);
    case Form::kTask:
      return FormatTaskDates(a, b, out, units);
    case Form::kAppointment:
      return FormatAppointmentTimes(a, b, out, units);
  }
}

// Every form the results show, side by side: they differ on purpose, each as its users know it.
TEST(TimeTextTest, EachKindOfResultKeepsItsOwnForm) {
  // The task rows expect this day to mean "no date": the label and the value both disappear.
  const SystemTime noDate = At(4501, 1, 1);
  const SystemTime morning = At(2008, 3, 7, 9, 5, 7);
  const SystemTime evening = At(2008, 12, 31, 23, 59, 59);
  // The largest value of a 16-bit field, in six fields. Thirty digits, two slashes, two blanks and
  // two colons make 36 units, so kDateTimeTextUnits must be at least 37 to hold the terminator
  // too.
  const SystemTime huge = At(65535, 65535, 65535, 65535, 65535, 65535);
  struct Case {
    const char* why;
    Form form;
    SystemTime a, b;
    const char16_t* before;  // what the buffer held
    std::size_t units;
    const char16_t* expected;
  };
  // In the rows that cut, one unit goes to the terminator: 11 units keep the ten of "12/31/2008",
  // and 8 units keep seven of the file's time, ending inside the year.
  const Case cases[] = {
      {"a message's time: two blanks, seconds, nothing padded",
       Form::kMessage,
       morning,
       {},
       u"stale",
       40,
       u"3/7/2008  9:5:7"},
      {"a message at midnight writes zeros, not blanks",
       Form::kMessage,
       At(2008, 2, 29),
       {},
       u"",
       40,
       u"2/29/2008  0:0:0"},
      {"the widest message time fits kDateTimeTextUnits",
       Form::kMessage,
       huge,
       {},
       u"",
       kDateTimeTextUnits,
       u"65535/65535/65535  65535:65535:65535"},
      {"a message time is cut at its buffer", Form::kMessage, evening, {}, u"", 11, u"12/31/2008"},
      {"a file's time: backslashes, the minute padded, no seconds; added to the text",
       Form::kFile,
       morning,
       {},
       u"at ",
       20,
       u"at 3\\7\\2008 9:05"},
      {"a file's time at midnight pads only the minute",
       Form::kFile,
       At(2008, 7, 5),
       {},
       u"",
       20,
       u"7\\5\\2008 0:00"},
      {"a file's time is cut at its buffer",
       Form::kFile,
       At(2008, 3, 15, 9, 5),
       {},
       u"",
       8,
       u"3\\15\\20"},
      {"a call: no year, seconds, nothing padded", Form::kCall, morning, At(2008, 3, 7, 9, 6, 30),
       u"stale", 40, u"3/7 9:5:7 to 3/7 9:6:30"},
      {"a call over the new year", Form::kCall, evening, At(2009, 1, 1), u"", 40,
       u"12/31 23:59:59 to 1/1 0:0:0"},
      {"a task with both dates: labels, no times", Form::kTask, morning, evening, u"stale", 50,
       u"StartDate:3/7/2008  DueDate:12/31/2008"},
      {"a task's \"no date\" is left out with its label and the blanks", Form::kTask, noDate,
       evening, u"stale", 50, u"DueDate:12/31/2008"},
      {"a task with no dates writes nothing", Form::kTask, noDate, noDate, u"stale", 50, u""},
      {"an appointment: minutes padded, two blanks before the end's time", Form::kAppointment,
       morning, At(2008, 3, 7, 10, 30), u"stale", 50, u"3/7/2008 9:05  to  3/7/2008  10:30"},
      {"an appointment whose times the store could not read", Form::kAppointment, SystemTime{},
       SystemTime{}, u"", 50, u"0/0/0 0:00  to  0/0/0  0:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    char16_t out[64];
    // The mark sits one unit behind the size the formatter is told, so a row's `units` must stay
    // below the 64 of `out`.
    out[c.units] = u'#';
    // Filling the buffer obeys the same bound, so the old content cannot overwrite the mark.
    CopyText(out, c.units, c.before);
    Write(c.form, c.a, c.b, out, c.units);
    EXPECT_EQ(Utf16ToUtf8(out), Utf16ToUtf8(c.expected));
    EXPECT_EQ(out[c.units], u'#') << "wrote past the buffer";
  }
}

TEST(TimeTextTest, NoFormWritesIntoABufferOfNoUnits) {
  for (Form form : {Form::kMessage, Form::kFile, Form::kCall, Form::kTask, Form::kAppointment}) {
    char16_t untouched = u'#';
    // Both dates are real, so the task form has text to write as well. With a size of 0 even the
    // terminator has no room, and the single unit must keep its mark.
    Write(form, At(2007, 12, 31), At(2008, 1, 1), &untouched, 0);
    EXPECT_EQ(untouched, u'#');
  }
}

TEST(SystemTimeTest, ComparesEveryFieldAndPrintsThemAll) {
  SystemTime a = At(2008, 3, 7, 9, 5, 7);
  SystemTime b = a;
  EXPECT_EQ(a, b);
  // None of the text forms shows milliseconds, yet equality must count them.
  b.milliseconds = 1;
  EXPECT_NE(a, b);
  // `b` was a copy, so `a` still has 0 milliseconds and prints .000; the weekday is set by hand to
  // a value that can be recognized.
  a.dayOfWeek = 5;
  std::ostringstream printed;
  PrintTo(a, &printed);
  EXPECT_EQ(printed.str(), "2008-03-07 09:05:07.000 (day 5 of the week)");
}

}  // namespace
}  // namespace kovra
