/*
 * Runs ReadICalendar on calendars put together in memory and compares the items, the notes and the
 * count of skipped components. Calendar and Event wrap the lines a case is about in a fixed frame,
 * which also fixes the line numbers the notes are expected to name. The fixture sets the host's
 * zone to Berlin before each test and puts the old one back afterwards, since zoned times are
 * stored as local time. ReadAll expects the read to succeed and hands on the values; tests of
 * refused text call ReadICalendar directly. Dates are compared as text through Day.
 */
#include "tools/import/pim/icalendar_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "core/utf.h"

namespace kovra::import {
namespace {

using P = PimProperty;
using namespace std::string_literals;

// The calendar fields of a stored date, "2008-03-07 15:05" or "none".
std::string Day(double ole) {
  // The value for no date is tested before the conversion, so that a missing date ("none") and one
  // that cannot be converted ("invalid") show up as different failures.
  if (ole == kNoDateOle)
    return "none";
  SystemTime t{};
  if (!OleDateToSystemTime(ole, t))
    return "invalid";
  char text[32];
  // Seconds are left out, so dates are compared to the minute and the rounding of a date held as a
  // double does not matter beyond that.
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", t.year, t.month, t.day, t.hour,
                t.minute);
  return text;
}

// Holds the process-wide TZ variable for the length of one test and gives it back in the
// destructor, so that other tests in the same program see the zone they started with.
class ICalendarReaderTest : public ::testing::Test {
 protected:
  // Times with a zone are turned into the host's local time: Berlin here, UTC+1 in March
  // 2008, while New York is still UTC-5 (its summer time began on 9 March 2008).
  ICalendarReaderTest() {
    // The pointer from getenv may become stale once setenv runs, so the text is copied into
    // savedTz_ first.
    const char* tz = std::getenv("TZ");
    if (tz != nullptr)
      savedTz_ = tz;
    hadTz_ = tz != nullptr;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
  }
  ~ICalendarReaderTest() override {
    // A TZ that was not set has to be removed, not set to an empty string: the C library reads an
    // empty TZ as UTC and a missing one as the system's zone.
    if (hadTz_) {
      setenv("TZ", savedTz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // Without this call the C library could go on using Berlin after the variable has changed
    // back.
    tzset();
  }

  static std::vector<pim::PimItemValues> Read(std::string_view text) { return ReadAll(text).items; }

  // What one read gave, with the items reduced to their values; skipped counts the components that
  // were not stored.
  struct Values {
    std::vector<pim::PimItemValues> items;
    std::vector<std::string> notes;
    std::size_t skipped = 0;
  };
  // An ASSERT macro returns without a value and so cannot stand in this function. A failed read is
  // recorded and the test goes on with whatever was read, which is why callers assert the number
  // of items before they index them.
  static Values ReadAll(std::string_view text) {
    PimItemsRead read;
    std::string error;
    EXPECT_TRUE(ReadICalendar(text, read, error)) << error;
    Values values{{}, read.notes, read.skipped};
    for (ReadPimItem& item : read.items)
      values.items.push_back(std::move(item.values));
    return values;
  }

  // Has a meaning only while hadTz_ is true.
  std::string savedTz_;
  bool hadTz_ = false;
};

// Standard time (UTC-5) starts on the first Sunday of November and summer time (UTC-4) on the
// second Sunday of March. In 2008 that Sunday was 9 March, so the 7 March of most cases is still
// at UTC-5.
constexpr std::string_view kNewYorkZone =
    "BEGIN:VTIMEZONE\r\n"
    "TZID:America/New_York\r\n"
    "BEGIN:STANDARD\r\n"
    "DTSTART:20071104T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\n"
    "TZOFFSETFROM:-0400\r\n"
    "TZOFFSETTO:-0500\r\n"
    "TZNAME:EST\r\n"
    "END:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\n"
    "DTSTART:20070311T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
    "TZOFFSETFROM:-0500\r\n"
    "TZOFFSETTO:-0400\r\n"
    "TZNAME:EDT\r\n"
    "END:DAYLIGHT\r\n"
    "END:VTIMEZONE\r\n";

std::string Calendar(std::string_view body, std::string_view zones = "") {
  return std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Test//EN\r\n") +
         std::string(zones) + std::string(body) + "END:VCALENDAR\r\n";
}

// The UID is made from the summary, so two events with one summary count as the same item unless a
// RECURRENCE-ID tells them apart. Each line in times needs its own CRLF, because END:VEVENT
// follows directly.
std::string Event(std::string_view summary, std::string_view times) {
  return "BEGIN:VEVENT\r\nUID:" + std::string(summary) +
         "@test\r\nSUMMARY:" + std::string(summary) + "\r\n" + std::string(times) +
         "END:VEVENT\r\n";
}

TEST_F(ICalendarReaderTest, TimesBecomeTheHostsLocalTime) {
  struct Case {
    const char* name;
    std::string times;
    bool withZone;
    const char* start;
    const char* end;
  };
  // 09:05 in New York at UTC-5 is 14:05 universal and 15:05 in Berlin, whichever way the zone is
  // named. A floating time and one in an unknown zone keep their digits. Without DTEND or DURATION
  // a timed event ends when it starts, while a whole day ends at the next midnight. 23:00
  // universal falls on the next day in Berlin.
  const Case cases[] = {
      {"zone defined in the file",
       "DTSTART;TZID=America/New_York:20080307T090500\r\n"
       "DTEND;TZID=America/New_York:20080307T103000\r\n",
       true, "2008-03-07 15:05", "2008-03-07 16:30"},
      {"zone known by name only",
       "DTSTART;TZID=America/New_York:20080307T090500\r\nDURATION:PT1H\r\n", false,
       "2008-03-07 15:05", "2008-03-07 16:05"},
      {"zone behind a vendor prefix",
       "DTSTART;TZID=/mozilla.org/20050126_1/America/New_York:20080307T090500\r\n"
       "DTEND;TZID=/mozilla.org/20050126_1/America/New_York:20080307T100000\r\n",
       false, "2008-03-07 15:05", "2008-03-07 16:00"},
      {"Windows zone name",
       "DTSTART;TZID=\"Eastern Standard Time\":20080307T090500\r\n"
       "DTEND;TZID=\"Eastern Standard Time\":20080307T100000\r\n",
       false, "2008-03-07 15:05", "2008-03-07 16:00"},
      {"universal time", "DTSTART:20080307T080500Z\r\nDTEND:20080307T230000Z\r\n", false,
       "2008-03-07 09:05", "2008-03-08 00:00"},
      {"floating time", "DTSTART:20080307T090500\r\nDTEND:20080307T100000\r\n", false,
       "2008-03-07 09:05", "2008-03-07 10:00"},
      {"whole day", "DTSTART;VALUE=DATE:20080307\r\n", false, "2008-03-07 00:00",
       "2008-03-08 00:00"},
      {"unknown zone kept as written", "DTSTART;TZID=Mars/Olympus:20080307T090500\r\n", false,
       "2008-03-07 09:05", "2008-03-07 09:05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto items = Read(Calendar(Event("Call", c.times), c.withZone ? kNewYorkZone : ""));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, kPimFolderCalendar);
    EXPECT_EQ(Day(items[0].Date(P::kStart)), c.start);
    EXPECT_EQ(Day(items[0].Date(P::kEnd)), c.end);
  }
}

TEST_F(ICalendarReaderTest, ReadsTextsOfEventsAndTasksInFileOrder) {
  // The SUMMARY is folded inside "board": the line break and the one space after it belong to the
  // fold and must vanish together. The backslashes before the comma, the semicolon and the n are
  // escapes. Two CATEGORIES lines are joined into one list.
  std::string calendar = Calendar(
      "BEGIN:VEVENT\r\n"
      "UID:1@test\r\n"
      "SUMMARY:Quarterly review with the finance team\\, the auditors and the boa\r\n"
      " rd\r\n"
      "LOCATION:Room 4\\; east wing\r\n"
      "DESCRIPTION:Bring the figures.\\nAsk about Q3.\r\n"
      "CATEGORIES:Business,Finance\r\n"
      "CATEGORIES:VIP\r\n"
      "DTSTART:20080307T090500\r\n"
      "END:VEVENT\r\n"
      "BEGIN:VTODO\r\n"
      "UID:2@test\r\n"
      "SUMMARY:File taxes\r\n"
      "DESCRIPTION:forms in the drawer\r\n"
      "DTSTART;VALUE=DATE:20080307\r\n"
      "DUE;VALUE=DATE:20080314\r\n"
      "END:VTODO\r\n"
      "BEGIN:VTODO\r\n"
      "UID:3@test\r\n"
      "SUMMARY:Someday\r\n"
      "END:VTODO\r\n"
      "BEGIN:VTODO\r\n"
      "UID:4@test\r\n"
      "SUMMARY:Call back\r\n"
      "DUE:20081201T170000Z\r\n"
      "END:VTODO\r\n");
  auto items = Read(calendar);
  ASSERT_EQ(items.size(), 4u);
  const pim::PimItemValues& review = items[0];
  EXPECT_EQ(Utf16ToUtf8(review.Text(P::kSubject)),
            "Quarterly review with the finance team, the auditors and the board");
  EXPECT_EQ(review.Text(P::kLocation), u"Room 4; east wing");
  EXPECT_EQ(review.Text(P::kBody), u"Bring the figures.\nAsk about Q3.");
  EXPECT_EQ(review.Text(P::kCategories), u"Business, Finance, VIP");

  // The tasks cover both dates, neither date, and a due date alone. 17:00 universal on 1 December
  // is 18:00 in Berlin, which is at UTC+1 in winter.
  const std::tuple<const char*, const char*, const char*> tasks[] = {
      {"File taxes", "2008-03-07 00:00", "2008-03-14 00:00"},
      {"Someday", "none", "none"},
      {"Call back", "none", "2008-12-01 18:00"},
  };
  for (std::size_t i = 0; i < std::size(tasks); ++i) {
    const auto& [subject, start, due] = tasks[i];
    SCOPED_TRACE(subject);
    // The event comes first in the file and takes items[0], so task i is at i + 1.
    const pim::PimItemValues& task = items[i + 1];
    EXPECT_EQ(task.kind, kPimFolderTasks);
    EXPECT_EQ(Utf16ToUtf8(task.Text(P::kSubject)), subject);
    EXPECT_EQ(Day(task.Date(P::kStartDate)), start);
    EXPECT_EQ(Day(task.Date(P::kDueDate)), due);
  }
  EXPECT_EQ(items[1].Text(P::kBody), u"forms in the drawer");
}

// Every BEGIN has its END, so depth is the only thing a reader can object to.
std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i)
    text += "BEGIN:VCALENDAR\r\n";
  for (int i = 0; i < depth; ++i)
    text += "END:VCALENDAR\r\n";
  return text;
}

TEST_F(ICalendarReaderTest, RefusesTextThatIsNotAWholeCalendar) {
  struct Case {
    const char* why;
    std::string text;
    std::string_view reason;
  };
  const Case cases[] = {
      {"cut before its END lines",
       "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nSUMMARY:Cut\r\n", "END"},
      {"empty", "", "no calendar"},
      {"no iCalendar at all", "just some text\r\n", "no calendar"},
      // Crashed: the name of an unknown component was read from a null pointer.
      {"a component of no iCalendar kind", "BEGIN:MYCOMP\r\nEND:MYCOMP\r\n", "outside a VCALENDAR"},
      // Crashed: 4,000 nested components overflowed the parser's recursion.
      {"components nested 4,000 deep", Nested(4000), "nested"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    PimItemsRead read;
    std::string error;
    EXPECT_FALSE(ReadICalendar(c.text, read, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // A refused text leaves no items behind, not even from the file that was cut inside its event.
    EXPECT_TRUE(read.items.empty());
  }
  // Real nesting is well below the bound.
  PimItemsRead read;
  std::string error;
  // The bound is inclusive: exactly kMaxCalendarNesting levels, the outermost counted, must still
  // be read.
  EXPECT_TRUE(ReadICalendar(Nested(kMaxCalendarNesting), read, error)) << error;
}

// A whole file used to be refused for a fault the parser marked in any property, kept or not.
TEST_F(ICalendarReaderTest, AFaultyPropertyNeverRefusesTheFile) {
  struct Case {
    const char* why;
    std::string lines;
    std::size_t stored;
    const char* note;  // empty: nothing to say
  };
  // A property whose value is not stored (RDATE, SEQUENCE, GEO, ATTENDEE here) may be unreadable
  // without a note. An unreadable DTEND costs only that property and is reported; an unreadable or
  // missing DTSTART costs the event, because there is nothing to place it by.
  const Case cases[] = {
      {"empty DESCRIPTION", "DTSTART:20080307T090000\r\nDESCRIPTION:\r\n", 1, ""},
      {"a date where RDATE wants a date-time", "DTSTART:20080307T090000\r\nRDATE:20131210Z\r\n", 1,
       ""},
      {"SEQUENCE without a value", "DTSTART:20080307T090000\r\nSEQUENCE:\r\n", 1, ""},
      {"empty GEO", "DTSTART:20080307T090000\r\nGEO:\r\n", 1, ""},
      {"ATTENDEE with a bad parameter",
       "DTSTART:20080307T090000\r\nATTENDEE;RSVP=maybe;=x:mailto:a@example.org\r\n", 1, ""},
      {"unreadable DTEND, a kept property", "DTSTART:20080307T090000\r\nDTEND:tomorrow\r\n", 1,
       "VEVENT on line 4 (UID \"Call@test\"): DTEND dropped: "},
      // Hung: looking for the property reset the walk over the parser's errors.
      {"an unreadable DTEND after a readable one",
       "DTSTART:20080307T090000\r\nDTEND:20080307T100000\r\nDTEND:tomorrow\r\n", 1,
       "VEVENT on line 4 (UID \"Call@test\"): DTEND: "},
      {"unreadable DTSTART: nothing to store", "DTSTART:soon\r\n", 0,
       "VEVENT on line 4 (UID \"Call@test\") skipped: it has no start"},
      {"no DTSTART at all", "LOCATION:Room 4\r\n", 0,
       "VEVENT on line 4 (UID \"Call@test\") skipped: it has no start (DTSTART)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Values read = ReadAll(Calendar(Event("Call", c.lines)));
    EXPECT_EQ(read.items.size(), c.stored);
    // Each calendar holds one event, so it is either stored or skipped.
    EXPECT_EQ(read.skipped, 1 - c.stored);
    if (*c.note == 0) {
      // The streamed text is evaluated only when the check fails, so front() is not called on an
      // empty list.
      EXPECT_TRUE(read.notes.empty()) << read.notes.front();
    } else {
      ASSERT_FALSE(read.notes.empty());
      // The last note is the one compared; others may stand before it.
      EXPECT_NE(read.notes.back().find(c.note), std::string::npos) << read.notes.back();
    }
  }
}

TEST_F(ICalendarReaderTest, ExportersShapesRead) {
  // A byte-order mark before BEGIN:VCALENDAR was taken for text outside a calendar.
  EXPECT_EQ(Read("\xEF\xBB\xBF" + Calendar(Event("Call", "DTSTART:20080307T090000\r\n"))).size(),
            1u);
  // A bare event, as pasted from a mail, is a calendar of one event.
  EXPECT_EQ(Read(Event("Call", "DTSTART:20080307T090000\r\n")).size(), 1u);
}

// A time in the hour New York skips (2008-03-09, 02:00 to 03:00) was converted one hour early.
TEST_F(ICalendarReaderTest, ATimeInTheSkippedHourIsReadWithTheOffsetBeforeIt) {
  // The two ways take different rules, those written in the file and those the host knows by the
  // zone's name, and must agree on the hour that does not exist.
  const std::pair<const char*, bool> zones[] = {{"defined in the file", true},
                                                {"known by name", false}};
  for (const auto& [why, defined] : zones) {
    SCOPED_TRACE(why);
    // The start takes the offset before the change and the end the one after it, so an event
    // written as 02:30 to 04:00 lasts only half an hour.
    auto items = Read(Calendar(Event("Call",
                                     "DTSTART;TZID=America/New_York:20080309T023000\r\n"
                                     "DTEND;TZID=America/New_York:20080309T040000\r\n"),
                               defined ? kNewYorkZone : ""));
    ASSERT_EQ(items.size(), 1u);
    // 02:30 at UTC-5 is 07:30 universal, 08:30 in Berlin; 04:00 at UTC-4 is 09:00 in Berlin.
    EXPECT_EQ(Day(items[0].Date(P::kStart)), "2008-03-09 08:30");
    EXPECT_EQ(Day(items[0].Date(P::kEnd)), "2008-03-09 09:00");
  }
}

// A zone rule repeating every second from 1601 made the zone expansion run for minutes.
TEST_F(ICalendarReaderTest, AZoneRuleFinerThanARealZoneIsDropped) {
  // The first rule fires every second. The second gives 3 days x 6 hours x 2 minutes = 36 changes
  // a year, also too many. The third lists seven dates in a row, which hold just one Sunday, so it
  // gives one change a year and must not be mistaken for the second kind.
  constexpr std::string_view kZone =
      "BEGIN:VTIMEZONE\r\nTZID:Fast\r\n"
      "BEGIN:STANDARD\r\nDTSTART:16010101T000000\r\nRRULE:FREQ=SECONDLY\r\n"
      "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\n"
      "BEGIN:DAYLIGHT\r\nDTSTART:16010101T000000\r\n"
      "RRULE:FREQ=YEARLY;BYMONTH=1;BYMONTHDAY=1,2,3;BYHOUR=0,1,2,3,4,5;BYMINUTE=0,30\r\n"
      "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0500\r\nEND:DAYLIGHT\r\n"
      // Kept: the last Sunday of October, written as a Sunday among seven days.
      "BEGIN:DAYLIGHT\r\nDTSTART:16011021T020000\r\n"
      "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=SU;BYMONTHDAY=21,22,23,24,25,26,27\r\n"
      "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0500\r\nEND:DAYLIGHT\r\n"
      "END:VTIMEZONE\r\n";
  Values read = ReadAll(Calendar(Event("Call", "DTSTART;TZID=Fast:20080307T090000\r\n"), kZone));
  ASSERT_EQ(read.items.size(), 1u);
  // All three parts have the offset -0500, so the time comes out the same whichever of them
  // applies: 09:00 is 14:00 universal and 15:00 in Berlin.
  EXPECT_EQ(Day(read.items[0].Date(P::kStart)), "2008-03-07 15:00");
  // One note for each of the two dropped rules; the kept rule is not mentioned.
  ASSERT_EQ(read.notes.size(), 2u);
  EXPECT_NE(read.notes[0].find("time zone \"Fast\": the rule FREQ=SECONDLY"), std::string::npos)
      << read.notes[0];
}

TEST_F(ICalendarReaderTest, ItemsAreNamedByUidAndRecurrenceId) {
  Values read = ReadAll(
      Calendar(Event("Call", "DTSTART:20080307T090000\r\n") +
               Event("Call", "DTSTART:20080314T090000\r\nRECURRENCE-ID:20080314T090000\r\n") +
               "BEGIN:VTODO\r\nSUMMARY:No name\r\nEND:VTODO\r\n" +
               // The same event again: the later one is kept, in the place of the first.
               Event("Call", "DTSTART:20080307T100000\r\n")));
  // Four components give three items: the last event has the identity of the first and takes its
  // place, which its start of 10:00 shows.
  ASSERT_EQ(read.items.size(), 3u);
  EXPECT_EQ(read.items[0].identity, "uid:Call@test");
  EXPECT_EQ(Day(read.items[0].Date(P::kStart)), "2008-03-07 10:00");
  // The same UID with a RECURRENCE-ID is an item of its own, so a changed occurrence does not
  // replace the series.
  EXPECT_EQ(read.items[1].identity, "uid:Call@test\nrecurrence-id::20080314T090000");
  // A task without a UID has no identity, yet it is stored.
  EXPECT_EQ(read.items[2].identity, "");
  ASSERT_EQ(read.notes.size(), 1u);
  EXPECT_NE(read.notes[0].find("the same item as the VEVENT on line 4"), std::string::npos)
      << read.notes[0];
}

// Bytes the parser could not take: a Latin-1 SUMMARY became U+FFFD, and a NUL byte ended the
// line for the parser (a SUMMARY cut short, two UIDs that differed after it read as one).
TEST_F(ICalendarReaderTest, BytesThatAreNoUtf8TextAreRepairedAndCounted) {
  struct Case {
    const char* why;
    std::string lines;
    const char* subject;
    const char* reported;  // the start of the one line that counts the repairs; "" for none
  };
  const Case cases[] = {
      {"Latin-1 SUMMARY", "SUMMARY:Caf\xE9 M\xFCller\r\n", "Café Müller",
       "1 value not in UTF-8 and without a CHARSET, read as windows-1252 (the first: SUMMARY, "
       "line 6)"},
      {"a folded Latin-1 SUMMARY",
       "SUMMARY:Gr\xFC\r\n \xDF"
       "e\r\n",
       "Grüße", "1 value"},
      {"a NUL byte in a SUMMARY", "SUMMARY:Be\0fore\r\n"s, "Before",
       "1 NUL byte in values, dropped from texts and kept as U+FFFD in UIDs (the first: SUMMARY"},
      {"UTF-8 split by a fold", "SUMMARY:M\xC3\r\n \xBCller\r\n", "Müller", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Values read = ReadAll(
        Calendar("BEGIN:VEVENT\r\nDTSTART:20080307T090000\r\n" + c.lines + "END:VEVENT\r\n"));
    ASSERT_EQ(read.items.size(), 1u);
    EXPECT_EQ(Utf16ToUtf8(read.items[0].Text(P::kSubject)), c.subject);
    if (*c.reported == 0) {
      EXPECT_TRUE(read.notes.empty());
    } else {
      ASSERT_EQ(read.notes.size(), 1u);
      // The note is compared from its start, so the count at its head is checked and the text
      // after the given part may vary.
      EXPECT_TRUE(read.notes[0].starts_with(c.reported)) << read.notes[0];
    }
  }
  // UIDs compared whole: two events whose UIDs differ only after a NUL byte stay two.
  Values read =
      ReadAll(Calendar("BEGIN:VEVENT\r\nUID:e\0one\r\nDTSTART:20080307T090000\r\nEND:VEVENT\r\n"
                       "BEGIN:VEVENT\r\nUID:e\0two\r\nDTSTART:20080307T090000\r\nEND:VEVENT\r\n"s));
  ASSERT_EQ(read.items.size(), 2u);
  // The NUL becomes the three bytes of U+FFFD and is not dropped; dropping it would make this UID
  // equal to a plain "eone".
  EXPECT_EQ(read.items[0].identity, "uid:e\xEF\xBF\xBDone");
  EXPECT_EQ(read.items[1].identity, "uid:e\xEF\xBF\xBDtwo");
}

// Of two copies of an event in one file, the later was kept even when it was the older one.
TEST_F(ICalendarReaderTest, OfTwoCopiesTheNewerBySequenceAndLastModifiedIsKept) {
  struct Case {
    const char* why;
    const char* first;
    const char* second;
    const char* kept;
  };
  // SEQUENCE decides first, then LAST-MODIFIED, then the place in the file. In the third case the
  // second copy was modified four years later and still loses, because its SEQUENCE is lower. Two
  // copies without a SEQUENCE count as equal in it.
  const Case cases[] = {
      {"a lower SEQUENCE later", "SEQUENCE:3\r\n", "SEQUENCE:1\r\n", "First"},
      {"a higher SEQUENCE later", "SEQUENCE:1\r\n", "SEQUENCE:3\r\n", "Second"},
      {"SEQUENCE before LAST-MODIFIED", "SEQUENCE:2\r\nLAST-MODIFIED:20200101T000000Z\r\n",
       "SEQUENCE:1\r\nLAST-MODIFIED:20240101T000000Z\r\n", "First"},
      {"the same SEQUENCE, an earlier LAST-MODIFIED later", "LAST-MODIFIED:20240101T000000Z\r\n",
       "LAST-MODIFIED:20200101T000000Z\r\n", "First"},
      {"neither: the later is kept", "", "", "Second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Both copies share this head, and so the UID "u", which makes them one item.
    const std::string event = "BEGIN:VEVENT\r\nUID:u\r\nDTSTART:20080307T090000\r\n";
    Values read = ReadAll(Calendar(event + c.first + "SUMMARY:First\r\nEND:VEVENT\r\n" + event +
                                   c.second + "SUMMARY:Second\r\nEND:VEVENT\r\n"));
    ASSERT_EQ(read.items.size(), 1u);
    EXPECT_EQ(Utf16ToUtf8(read.items[0].Text(P::kSubject)), c.kept);
  }
}

TEST_F(ICalendarReaderTest, ReportsWhatItPassesOverInsteadOfThePrinting) {
  struct Case {
    const char* why;
    std::string text;
    std::size_t items;
    const char* note;
  };
  const Case cases[] = {
      // "0 items imported" and no word why.
      {"journal entries and free/busy only",
       Calendar("BEGIN:VJOURNAL\r\nSUMMARY:a\r\nEND:VJOURNAL\r\n"
                "BEGIN:VFREEBUSY\r\nEND:VFREEBUSY\r\nBEGIN:VJOURNAL\r\nEND:VJOURNAL\r\n"),
       0,
       "nothing to import: the calendar holds only 1 VFREEBUSY and 2 VJOURNAL, which no folder "
       "of the store keeps (only events and tasks are imported)"},
      {"an empty calendar", Calendar(""), 0,
       "nothing to import: the calendar holds no event (VEVENT) or task (VTODO)"},
      // The parser printed "icalparser.c:786: Encountered END before BEGIN" on stderr.
      {"an END that closes nothing",
       Calendar(Event("Kept", "DTSTART:20080307T090000\r\n")) + "END:VEVENT\r\n", 1,
       "line 10: END:VEVENT closes nothing; passed over"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ::testing::internal::CaptureStderr();
    Values read = ReadAll(c.text);
    // This call also ends the capture. It has to come before the next case, because only one
    // capture of stderr may be active at a time.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(read.items.size(), c.items);
    // The whole list is compared, so a second note would fail as well as a changed one.
    EXPECT_EQ(read.notes, std::vector<std::string>{c.note});
  }
}

// The calendar is read a component at a time, but a zone defined after the events that name
// it still applies to them.
TEST_F(ICalendarReaderTest, AZoneDefinedAfterItsEventsStillApplies) {
  // Built by hand because Calendar puts zones before the body. The zone has a single start in 1970
  // and no repeating rule, so +0500 holds from then on. Had the zone been missed, the name would
  // count as unknown and the time would stay at 09:00.
  const std::string zoneLast = std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n") +
                               Event("Before", "DTSTART;TZID=Custom:20080307T090000\r\n") +
                               "BEGIN:VTIMEZONE\r\nTZID:Custom\r\nBEGIN:STANDARD\r\n"
                               "DTSTART:19700101T000000\r\nTZOFFSETFROM:+0500\r\n"
                               "TZOFFSETTO:+0500\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
                               "END:VCALENDAR\r\n";
  std::vector<pim::PimItemValues> items = Read(zoneLast);
  ASSERT_EQ(items.size(), 1u);
  // 09:00 at UTC+5 is 04:00 UTC, 05:00 in Berlin.
  EXPECT_EQ(Day(items[0].Date(P::kStart)), "2008-03-07 05:00");
}

}  // namespace
}  // namespace kovra::import
