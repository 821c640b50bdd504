/*
 * Logs calls on a temporary device, searches, and compares the composed rows with exact text.
 * AddCall must come before RunSearch, which fills the result tables that Rows then reads.
 * RunSearch and Rows are each told whether there is a phone line, while the last test asks the
 * device itself.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "app/phone_line.h"
#include "app/search_dispatch.h"
#include "tests/app/app_fixture.h"
#include "tests/support/call_log_fill.h"

namespace kovra {
namespace {

class CallRowsTest : public testing::AppFixture {
 protected:
  // 3 April 2008, 7:05:07 universal time: 9:05:07 in Berlin (summer time).
  static constexpr std::int64_t kCalled = 1207206307;

  void AddCall(CallDirection direction, std::u16string number,
               std::optional<std::u16string> name = std::nullopt,
               std::optional<std::u16string> nameType = std::nullopt) {
    calls::CallRecord call =
        testing::MakeCall(FileTimeFromUnixSeconds(kCalled), direction, std::move(number),
                          std::move(name), std::move(nameType));
    // 83 seconds after 9:05:07 is 9:06:30. The rows print both times without leading zeros, as
    // 9:5:7 and 9:6:30.
    call.endTime = FileTimeFromUnixSeconds(kCalled + 83);
    testing::AddCalls(device_.folder(), {call});
  }
};

TEST_F(CallRowsTest, ComposesNameThenNumberNameTypeAndPeriod) {
  AddCall(kCallIncoming, u"555 0123", u"Ann Lee", u"w");
  // A call without a name is found by its number alone and leaves the Subject empty, so its row
  // begins with the tab.
  AddCall(kCallMissed, u"(555) 0199");
  ASSERT_EQ(RunSearch(SearchType::kPhoneCall, u"555", true), SearchOutcome::kDone);
  // Of two calls at the same moment the one logged later is listed first.
  EXPECT_EQ(Rows(SearchType::kPhoneCall, true),
            (std::vector<std::string>{"\t(555) 0199  4/3 9:5:7 to 4/3 9:6:30  ",
                                      "Ann Lee\t555 0123w  4/3 9:5:7 to 4/3 9:6:30  "}));
}

TEST_F(CallRowsTest, AllItemsListsCallsLastAndOnlyWithAPhoneLine) {
  WriteFile(u"\\Ann notes.doc", "");
  AddCall(kCallOutgoing, u"555 0123", u"Ann Lee", u"m");

  ASSERT_EQ(RunSearch(SearchType::kAllItems, u"ann", true), SearchOutcome::kDone);
  std::vector<std::string> rows = Rows(SearchType::kAllItems, true);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), "Ann notes.doc\t\\Ann notes.doc");
  EXPECT_EQ(rows.back(), "Ann Lee\t555 0123m  4/3 9:5:7 to 4/3 9:6:30  ");

  // Clears the count left by the first search, so that a zero afterwards shows that the second
  // search added no call.
  callResultCount = 0;
  ASSERT_EQ(RunSearch(SearchType::kAllItems, u"ann", false), SearchOutcome::kDone);
  EXPECT_EQ(callResultCount, 0) << "the call log is not searched without a phone line";
  rows = Rows(SearchType::kAllItems, false);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Ann Lee\t555 0123m  4/3 9:5:7 to 4/3 9:6:30  "),
            0);
}

TEST(PhoneLineTest, FollowsTheLinesOfTheDevice) {
  struct Case {
    const char* name;
    const char* toml;
    bool hasPhone;
  };
  const Case cases[] = {
      {"a cellular line", "[[line]]\nname = 'Cellular Line'\n", true},
      {"a modem only", "[[line]]\nname = 'Modem Line'\n", false},
      {"no lines", "line = []\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // DeviceHasPhoneLine takes no argument, so this case's device must still exist when it is
    // asked.
    testing::TempDevice device(c.toml);
    EXPECT_EQ(DeviceHasPhoneLine(), c.hasPhone);
  }
}

}  // namespace
}  // namespace kovra
