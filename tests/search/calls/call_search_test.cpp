/*
 * Checks the search of the call history by writing calls to a temporary device's log, running
 * SearchCallHistory and reading the hits from callResults and callResultCount. Those two, like
 * searchRequest and searchOptions, are globals, so the fixture resets the options before each test
 * and a test changes them just before it searches. The fixture also switches the process to a
 * fixed time zone and puts the old one back. The last test calls FormatCallPeriod directly with
 * times already split into fields, so it needs neither a log nor a zone.
 */
#include "search/calls/call_search.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/search_request.h"
#include "core/text.h"
#include "core/utf.h"
#include "options/search_options.h"
#include "platform/calls/call_log_store.h"
#include "tests/support/call_log_fill.h"
#include "tests/support/temp_device.h"
#include "tests/support/universal_time.h"

namespace kovra {
namespace {

constexpr FileTime kSecond = kFileTimeTicksPerSecond;

calls::CallRecord Call(FileTime start, CallDirection direction, std::u16string number,
                       std::optional<std::u16string> name = std::nullopt) {
  return testing::MakeCall(start, direction, std::move(number), std::move(name));
}

// The searches show local time: every test here runs in New York (UTC-5, in summer UTC-4).
class CallSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* zone = getenv("TZ");
    // Copied into a string because setenv may invalidate the pointer that getenv gave. hadZone_
    // keeps an unset TZ apart from an empty one, since TearDown must unset the first and restore
    // the second.
    savedZone_ = zone != nullptr ? zone : "";
    hadZone_ = zone != nullptr;
    setenv("TZ", "America/New_York", 1);
    // Makes the C library read the changed TZ; TearDown calls it again for the same reason.
    tzset();
    // Other tests leave these globals changed, for example matchCase at 1 or callMissed at 2.
    ApplyDefaultOptions();
    searchRequest.matchCase = 0;
  }
  void TearDown() override {
    if (hadZone_) {
      setenv("TZ", savedZone_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

  void AddCalls(const std::vector<calls::CallRecord>& calls) {
    testing::AddCalls(device_.folder(), calls);
  }

  // Runs the search with a working copy of the query, as Go does; gives the hits' numbers.
  std::vector<std::u16string> Search(const std::u16string& query) {
    // SearchCallHistory folds the query in place, so it needs a writable buffer. Being a member,
    // the buffer also lets a test see what the search left in it.
    CopyText(query_, query.c_str());
    SearchCallHistory(query_);
    std::vector<std::u16string> numbers;
    for (std::int32_t i = 0; i < callResultCount; ++i)
      numbers.push_back(callResults[i].number);
    return numbers;
  }

  testing::TempDevice device_;
  char16_t query_[kQueryUnits] = {};

 private:
  std::string savedZone_;
  bool hadZone_ = false;
};

using Numbers = std::vector<std::u16string>;

TEST_F(CallSearchTest, FindsByNameOrByTheDigitsOfTheNumber) {
  const FileTime t = testing::UniversalTime(2008, 4, 3, 13, 0, 0);
  // The start times fall from one call to the next, so this is also the order of the hits, most
  // recent first.
  AddCalls({Call(t + 3 * kSecond, kCallIncoming, u"+1 (555) 010-2000", u"ALICE Smith"),
            Call(t + 2 * kSecond, kCallMissed, u"555-0199"),
            Call(t + 1 * kSecond, kCallOutgoing, u"0201", u"Bob 0199")});
  struct Case {
    const char16_t* query;
    int matchCase;
    Numbers hits;
  };
  // A number is compared by its digits alone: "+1 (555) 010-2000" is searched as 15550102000,
  // while the query is taken as typed.
  const Case cases[] = {
      {u"alice", 0, {u"+1 (555) 010-2000"}},
      {u"alice", 1, {}},
      {u"ALICE", 1, {u"+1 (555) 010-2000"}},
      {u"smith", 0, {u"+1 (555) 010-2000"}},
      {u"15550102000", 0, {u"+1 (555) 010-2000"}},
      {u"0199", 0, {u"555-0199", u"0201"}},  // a number, and a name that holds the digits
      {u"555-0199", 0, {}},                  // the query keeps its hyphen, the number loses it
      {u"carol", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.query) + (c.matchCase ? " matching case" : ""));
    searchRequest.matchCase = c.matchCase;
    EXPECT_EQ(Search(c.query), c.hits);
  }
}

TEST_F(CallSearchTest, AHitKeepsTheNameAsLoggedAndTheQueryIsLeftFolded) {
  AddCalls(
      {Call(testing::UniversalTime(2008, 4, 3, 13, 0, 0), kCallIncoming, u"555", u"ALICE Smith")});
  Search(u"alice");
  ASSERT_EQ(callResultCount, 1);
  // Folding is for the comparison only; the hit shows the name as it was logged.
  EXPECT_EQ(std::u16string(callResults[0].name), u"ALICE Smith");
  EXPECT_EQ(std::u16string(query_), u"ALICE");
}

TEST_F(CallSearchTest, OnlyTheKindsOfCallTheOptionsSelectAreHits) {
  const FileTime t = testing::UniversalTime(2008, 4, 3, 13, 0, 0);
  AddCalls({Call(t + 2 * kSecond, kCallMissed, u"100"), Call(t + kSecond, kCallIncoming, u"200"),
            Call(t, kCallOutgoing, u"300")});
  struct Case {
    std::int32_t missed, incoming, outgoing;
    Numbers hits;
  };
  // The query "00" is in all three numbers, so the options alone decide the hits. An option
  // selects its kind only when it is exactly 1: with 2, missed calls are left out.
  const Case cases[] = {
      {1, 1, 1, {u"100", u"200", u"300"}},
      {0, 1, 1, {u"200", u"300"}},
      {1, 0, 1, {u"100", u"300"}},
      {1, 1, 0, {u"100", u"200"}},
      {0, 0, 0, {}},
      {2, 1, 1, {u"200", u"300"}},  // a damaged option
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.missed << c.incoming << c.outgoing);
    searchOptions.callMissed = c.missed;
    searchOptions.callIncoming = c.incoming;
    searchOptions.callOutgoing = c.outgoing;
    EXPECT_EQ(Search(u"00"), c.hits);
  }
}

TEST_F(CallSearchTest, ShowsTheCallPeriodInLocalTime) {
  struct Case {
    const char* name;
    FileTime start, end;
    const char16_t* text;
  };
  // In April local time is four hours behind, so 13:05:07 becomes 9:5:7, without leading zeros. In
  // January it is five hours, so 17:00 becomes 12:0:0. At 03:59 on 4 April the local date is still
  // 4/3, and each end of the period gets its own date.
  const Case cases[] = {
      {"summer time", testing::UniversalTime(2008, 4, 3, 13, 5, 7),
       testing::UniversalTime(2008, 4, 3, 13, 6, 30), u"4/3 9:5:7 to 4/3 9:6:30"},
      {"winter time", testing::UniversalTime(2008, 1, 15, 17, 0, 0),
       testing::UniversalTime(2008, 1, 15, 17, 0, 9), u"1/15 12:0:0 to 1/15 12:0:9"},
      {"a universal day later than the local one", testing::UniversalTime(2008, 4, 4, 3, 59, 0),
       testing::UniversalTime(2008, 4, 4, 4, 1, 0), u"4/3 23:59:0 to 4/4 0:1:0"},
      // A store filled by another tool may hold any number: it is listed, with no date.
      {"a time past the calendar", FileTime{0x7FFF'FFFF'FFFF'FFFF}, FileTime{0x7FFF'FFFF'FFFF'FFFF},
       u"0/0 0:0:0 to 0/0 0:0:0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a device of its own, which the search uses in place of device_, so the log
    // holds exactly one call.
    testing::TempDevice device;
    calls::CallRecord call = Call(c.start, kCallIncoming, u"123");
    call.endTime = c.end;
    testing::AddCalls(device.folder(), {call});

    ASSERT_EQ(Search(u"123").size(), 1u);
    EXPECT_EQ(std::u16string(callResults[0].timeText), c.text);
  }
}

TEST_F(CallSearchTest, CutsLongTextsToTheirFieldsButMatchesThemWhole) {
  calls::CallRecord call =
      Call(testing::UniversalTime(2008, 4, 3, 13, 0, 0), kCallIncoming,
           u"0044 20 7946 0018 ext 12345", u"Maximilian Alexander Featherstonehaugh");
  call.nameType = u"work";
  calls::CallRecord astral = Call(testing::UniversalTime(2008, 4, 3, 12, 0, 0), kCallIncoming, u"9",
                                  u"Eighteen letters..\U0001F600 and more");
  AddCalls({call, astral});

  // The query lies beyond the part of the name that is kept, so the match must use the whole
  // logged name. Name and number are each cut to 19 units, and the name type to one.
  ASSERT_EQ(Search(u"featherstone"), Numbers{u"0044 20 7946 0018 e"});
  EXPECT_EQ(std::u16string(callResults[0].name), u"Maximilian Alexande");
  EXPECT_EQ(std::u16string(callResults[0].nameType), u"w");
  // The 19th unit would be the first half of a character: it is left out.
  ASSERT_EQ(Search(u"and more").size(), 1u);
  // "Eighteen letters.." takes 18 units and the next character needs two, so the name ends one
  // unit short of its limit.
  EXPECT_EQ(std::u16string(callResults[0].name), u"Eighteen letters..");
  EXPECT_EQ(std::u16string(callResults[0].nameType), u"");
}

TEST_F(CallSearchTest, StopsAtAHundredHitsInLogOrder) {
  std::vector<calls::CallRecord> calls;
  const FileTime t = testing::UniversalTime(2008, 4, 3, 13, 0, 0);
  for (int i = 0; i < 150; ++i) {
    calls.push_back(Call(t + static_cast<FileTime>(i) * 60 * kSecond, kCallIncoming,
                         u"555 " + Utf8ToUtf16(std::to_string(1000 + i))));
  }
  AddCalls(calls);

  // The calls are a minute apart and numbered 1000 to 1149. Starting from the newest, the
  // hundredth hit is 1149 - 99 = 1050, and the 50 oldest are dropped.
  Numbers hits = Search(u"555");
  ASSERT_EQ(hits.size(), 100u);
  EXPECT_EQ(hits.front(), u"555 1149") << "the most recent call comes first";
  EXPECT_EQ(hits.back(), u"555 1050");
}

TEST_F(CallSearchTest, ALogThatCannotBeReadGivesNoHits) {
  struct Case {
    const char* name;
    const char* content;  // null: no call log at all
  };
  const Case cases[] = {{"missing", nullptr}, {"not a database", "this is not SQLite"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDevice device;
    if (c.content != nullptr) {
      // The temporary stream is destroyed at the end of this statement, so the content is written
      // and the file closed before the search opens it.
      std::ofstream(calls::CallLogDatabasePath(device.folder()), std::ios::binary) << c.content;
    }
    // The search must set the count to 0 even when it cannot read the log, or Search would return
    // seven leftover entries.
    callResultCount = 7;  // hits of an earlier search
    EXPECT_EQ(Search(u"5"), Numbers{});
  }
}

TEST(FormatCallPeriodTest, WritesMonthDayAndTimeOfBothEnds) {
  struct Case {
    SystemTime start, end;
    std::size_t units;
    const char16_t* text;
  };
  // The third number of each time is the day of the week, which is not printed. The limit counts
  // the terminator: with 10 units, "4/3 9:5:7" just fits with its 9. In the last case the text is
  // cut after 39 units, in the middle of the second date.
  const Case cases[] = {
      {{2008, 4, 4, 3, 9, 5, 7, 0}, {2008, 4, 4, 3, 9, 6, 30, 0}, 40, u"4/3 9:5:7 to 4/3 9:6:30"},
      {{2007, 12, 1, 31, 23, 59, 59, 999},
       {2008, 1, 2, 1, 0, 0, 0, 0},
       40,
       u"12/31 23:59:59 to 1/1 0:0:0"},
      {{2008, 4, 4, 3, 9, 5, 7, 0}, {2008, 4, 4, 3, 9, 6, 30, 0}, 10, u"4/3 9:5:7"},
      {{65535, 65535, 0, 65535, 65535, 65535, 65535, 0},
       {65535, 65535, 0, 65535, 65535, 65535, 65535, 0},
       40,
       u"65535/65535 65535:65535:65535 to 65535/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.text));
    char16_t out[40];
    // Old content in the buffer must not show behind a shorter result.
    CopyText(out, u"stale text");
    FormatCallPeriod(c.start, c.end, out, c.units);
    EXPECT_EQ(std::u16string(out), c.text);
  }
}

}  // namespace
}  // namespace kovra
