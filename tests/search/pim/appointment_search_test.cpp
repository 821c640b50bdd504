/*
 * Checks the appointment search over a calendar written to a store: the date limit, the option for
 * notes, the cut texts and the way start and end are written out. A test builds items with
 * Appointment, stores them with Write, sets the global options and calls Run, then reads
 * appointmentResultCount and appointmentResults. A result names its item by itemIndex, the item's
 * place in the store counted from 1. The last test calls FormatAppointmentTimes directly and needs
 * no store.
 */
#include "search/pim/appointment_search.h"

#include "tests/search/pim/pim_search_fixture.h"

namespace kovra::testing {
namespace {

using P = PimProperty;

double Ole(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour = 0,
           std::uint16_t minute = 0) {
  double ole = 0;
  // The third field is the day of the week, left at 0 here.
  EXPECT_TRUE(SystemTimeToOleDate({year, month, 0, day, hour, minute, 0, 0}, ole));
  return ole;
}

pim::PimItemValues Appointment(std::u16string subject, double start, double end = kNoDateOle) {
  pim::PimItemValues item(kPimFolderCalendar);
  item.SetText(P::kSubject, std::move(subject));
  item.SetDate(P::kStart, start);
  // Dates count in days, so an end left out falls one hour, 1.0 / 24, after the start. kNoDateOle
  // marks the missing end and so cannot itself be stored as an end through this helper.
  item.SetDate(P::kEnd, end == kNoDateOle ? start + 1.0 / 24 : end);
  return item;
}

using AppointmentSearchTest = PimSearchTest;

TEST_F(AppointmentSearchTest, TheDateLimitLooksAtTheStartDayOnly) {
  pim::PimItemValues late = Appointment(u"Budget", Ole(2008, 3, 7, 23, 0));
  pim::PimItemValues next = Appointment(u"Budget", Ole(2008, 3, 8, 0, 0));
  next.SetText(P::kSubject, u"Review");
  next.SetText(P::kLocation, u"Budget room");  // found through its location
  Write({late, next});
  // The limit is noon on 7 March, yet the item at 23:00 that day passes before and the one at
  // midnight on the 8th passes after: the time of day plays no part.
  const SystemTime limitDay{2008, 3, 5, 7, 12, 0, 0, 0};
  struct Case {
    std::int32_t limit;
    std::int32_t mode;
    std::vector<std::int32_t> positions;
  };
  // With the limit at 0 the mode is ignored, even 7. The limits 2 and -1 find nothing, and neither
  // does limit 1 with mode 2.
  const Case cases[] = {
      {0, kDateLimitBefore, {1, 2}}, {0, 7, {1, 2}}, {1, kDateLimitBefore, {1}},
      {1, kDateLimitAfter, {2}},     {1, 2, {}},     {2, kDateLimitBefore, {}},
      {-1, kDateLimitAfter, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "limit " << c.limit << " mode " << c.mode);
    searchOptions.appointmentDateLimit = c.limit;
    searchOptions.appointmentDateMode = static_cast<DateLimitMode>(c.mode);
    searchOptions.appointmentDate = limitDay;
    Run(SearchAppointments, u"budget");
    std::vector<std::int32_t> positions;
    for (std::int32_t i = 0; i < appointmentResultCount; ++i) {
      positions.push_back(appointmentResults[i].itemIndex);
    }
    EXPECT_EQ(positions, c.positions);
  }
}

TEST_F(AppointmentSearchTest, NotesAreSearchedOnlyWhenTheOptionSaysSo) {
  pim::PimItemValues item = Appointment(u"Lunch", Ole(2008, 3, 7, 12));
  item.SetText(P::kBody, u"bring the quarterly figures");
  item.SetText(P::kCategories, u"Business, Food");
  Write({item});
  // Each case gives the text option, the query and the expected count. Only the notes hang on the
  // option: with it off, food is still found in the categories and lunch in the subject.
  const std::tuple<std::int32_t, const char16_t*, std::int32_t> cases[] = {
      {0, u"quarterly", 0}, {1, u"quarterly", 1}, {0, u"food", 1}, {0, u"lunch", 1}};
  for (const auto& [text, query, count] : cases) {
    SCOPED_TRACE(::testing::Message() << "text option " << text << " query " << Utf16ToUtf8(query));
    searchOptions.appointmentText = text;
    Run(SearchAppointments, query);
    EXPECT_EQ(appointmentResultCount, count);
  }
}

TEST_F(AppointmentSearchTest, RecordsCarryTextsCutAndTheTimes) {
  pim::PimItemValues item = Appointment(u"Quarterly planning meeting with the whole team",
                                        Ole(2008, 3, 7, 9, 5), Ole(2008, 3, 7, 10, 30));
  item.SetText(P::kLocation, u"Room 4");
  item.SetText(P::kCategories, u"Business");
  Write({Appointment(u"Other", Ole(2008, 1, 1)), item});
  searchRequest.matchCase = 1;
  Run(SearchAppointments, u"planning");
  ASSERT_EQ(appointmentResultCount, 1);
  const AppointmentResult& r = appointmentResults[0];
  // The subject is cut to 29 characters, in the middle of a word.
  EXPECT_EQ(Str(r.subject), u"Quarterly planning meeting wi");
  EXPECT_EQ(Str(r.location), u"Room 4");
  EXPECT_EQ(Str(r.categories), u"Business");
  EXPECT_EQ(Str(r.whenText), u"3/7/2008 9:05  to  3/7/2008  10:30");
  EXPECT_EQ(r.itemIndex, 2);
  Run(SearchAppointments, u"Planning");
  EXPECT_EQ(appointmentResultCount, 0);
}

TEST_F(AppointmentSearchTest, AStartTheCalendarCannotHoldIsListedWithZeroes) {
  // A foreign store may hold any number as a date: the search must neither fail nor show
  // what a previous item left behind.
  Write({Appointment(u"Broken", 1e12, -1e12), Appointment(u"Fine", Ole(2008, 3, 7, 9, 5))});
  Run(SearchAppointments, u"broken");
  ASSERT_EQ(appointmentResultCount, 1);
  // A count of 1e12 days, forward or back, gives no calendar date, so each field is written as 0,
  // the minutes still with two digits.
  EXPECT_EQ(Str(appointmentResults[0].whenText), u"0/0/0 0:00  to  0/0/0  0:00");
}

TEST(FormatAppointmentTimesTest, WritesMinutesWithTwoDigitsAndNothingElsePadded) {
  struct Case {
    SystemTime start, end;
    const char16_t* expected;
  };
  // The hour is not padded but the minutes are, as in 0:09, and two spaces stand before the end
  // time where the start has one.
  const Case cases[] = {
      {{2008, 3, 5, 7, 9, 5, 0, 0},
       {2008, 3, 5, 7, 10, 30, 0, 0},
       u"3/7/2008 9:05  to  3/7/2008  10:30"},
      {{2008, 3, 5, 7, 9, 0, 0, 0},
       {2008, 3, 5, 7, 9, 0, 0, 0},
       u"3/7/2008 9:00  to  3/7/2008  9:00"},
      {{2008, 12, 5, 31, 14, 30, 0, 0},
       {2009, 1, 5, 1, 0, 9, 0, 0},
       u"12/31/2008 14:30  to  1/1/2009  0:09"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.expected));
    char16_t out[50];
    FormatAppointmentTimes(c.start, c.end, out);
    EXPECT_EQ(std::u16string(out), c.expected);
  }
  // Eight units hold seven characters and the closing zero, so the text must be cut to fit.
  char16_t small[8];
  FormatAppointmentTimes({2008, 3, 5, 7, 9, 5, 0, 0}, {2008, 3, 5, 7, 9, 5, 0, 0}, small);
  EXPECT_EQ(std::u16string(small), u"3/7/200");
}

}  // namespace
}  // namespace kovra::testing
