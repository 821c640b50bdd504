#include "tools/import/pim/icalendar_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "core/utf.h"

namespace kovra::import {
namespace {

using P = PimProperty;

// The calendar fields of a stored date, "2008-03-07 15:05" or "none".
std::string Day(double ole) {
  if (ole == kNoDateOle)
    return "none";
  SystemTime t{};
  if (!OleDateToSystemTime(ole, t))
    return "invalid";
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", t.year, t.month, t.day, t.hour,
                t.minute);
  return text;
}

class ICalendarReaderTest : public ::testing::Test {
 protected:
  // Times with a zone are turned into the host's local time: Berlin here, UTC+1 in March
  // 2008, while New York is still UTC-5 (its summer time began on 9 March 2008).
  ICalendarReaderTest() {
    const char* tz = std::getenv("TZ");
    if (tz != nullptr)
      savedTz_ = tz;
    hadTz_ = tz != nullptr;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
  }
  ~ICalendarReaderTest() override {
    if (hadTz_) {
      setenv("TZ", savedTz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

  static std::vector<pim::PimItemValues> Read(std::string_view text) {
    std::vector<pim::PimItemValues> items;
    std::string error;
    EXPECT_TRUE(ReadICalendar(text, items, error)) << error;
    return items;
  }

  std::string savedTz_;
  bool hadTz_ = false;
};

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

  const std::tuple<const char*, const char*, const char*> tasks[] = {
      {"File taxes", "2008-03-07 00:00", "2008-03-14 00:00"},
      {"Someday", "none", "none"},
      {"Call back", "none", "2008-12-01 18:00"},
  };
  for (std::size_t i = 0; i < std::size(tasks); ++i) {
    const auto& [subject, start, due] = tasks[i];
    SCOPED_TRACE(subject);
    const pim::PimItemValues& task = items[i + 1];
    EXPECT_EQ(task.kind, kPimFolderTasks);
    EXPECT_EQ(Utf16ToUtf8(task.Text(P::kSubject)), subject);
    EXPECT_EQ(Day(task.Date(P::kStartDate)), start);
    EXPECT_EQ(Day(task.Date(P::kDueDate)), due);
  }
  EXPECT_EQ(items[1].Text(P::kBody), u"forms in the drawer");
}

TEST_F(ICalendarReaderTest, RefusesTextThatIsNotAWholeCalendar) {
  const std::pair<std::string, std::string_view> cases[] = {
      {"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nSUMMARY:Cut\r\n", "END"},
      {"", "no calendar"},
      {"just some text\r\n", "no calendar"},
      {Calendar(Event("Bad", "DTSTART:2008-03-07 nine o'clock\r\n")), "Bad"},
  };
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(text);
    std::vector<pim::PimItemValues> items;
    std::string error;
    EXPECT_FALSE(ReadICalendar(text, items, error));
    EXPECT_NE(error.find(reason), std::string::npos) << error;
    EXPECT_TRUE(items.empty());
  }
}

}  // namespace
}  // namespace kovra::import
