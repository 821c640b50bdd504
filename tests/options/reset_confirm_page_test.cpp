/*
 * Drives the reset confirmation page through the option page fixture and checks both of its
 * outcomes against the shared searchOptions and option.dat. Tests first move the options away from
 * the defaults, then act on the open page inside the callback given to RunOpen, whose return value
 * tells which command closed it. A confirmed reset must show in memory and in the file, while a
 * cancel must leave both as they were.
 */
#include "options/reset_confirm_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <QTest>
#include <QWidget>

#include "core/program_folder.h"
#include "core/text.h"
#include "options/options_image.h"
#include "resources/resource_ids.h"
#include "tests/options/option_page_fixture.h"

namespace kovra {
namespace {

constexpr SystemTime kSomeDay = {2025, 11, 2, 4, 9, 30, 0, 0};

class ResetConfirmPageTest : public testing::OptionPageTest {
 protected:
  std::u16string OptionsPath() { return std::u16string(programFolder) + u"\\option.dat"; }
  // The path is a device path, so it has to be mapped to the host before std::filesystem can look
  // for it.
  bool OptionsFileExists() { return std::filesystem::exists(device_.HostPath(OptionsPath())); }

  // Options far from the defaults, with a typed ending and three limit days.
  void ChangeOptions() {
    // Each flag and mode checked after a reset gets a value other than its default here, so a
    // reset that skips one of them fails the test.
    searchOptions.fileWord = 0;
    searchOptions.fileAllFiles = 1;
    searchOptions.fileCustomType = 1;
    CopyText(searchOptions.fileCustomTypeText, u".txt");
    searchOptions.emailDateLimit = 1;
    searchOptions.emailDateMode = kDateLimitAfter;
    searchOptions.emailDate = kSomeDay;
    searchOptions.appointmentDate = kSomeDay;
    searchOptions.smsDate = kSomeDay;
    searchOptions.contactPersonal = 0;
    searchOptions.callMissed = 0;
  }
};

TEST_F(ResetConfirmPageTest, TheTextsAskTheQuestion) {
  ResetConfirmPage page;
  RunOpen(page, [&](Page& open) {
    EXPECT_EQ(Text(open, RESET_TITLE), u" Confirm !!");
    EXPECT_EQ(Text(open, RESET_QUESTION), u"Reset options for all item types to default ?? ");
  });
}

TEST_F(ResetConfirmPageTest, YesAndTheTitleBarOkResetKeepingTheEndingAndTheDaysAndWriteTheFile) {
  struct Case {
    const char* name;
    bool titleBarOk;
    std::intptr_t result;
  };
  for (const Case& c : {Case{"YES", false, YES_COMMAND}, Case{"title-bar OK", true, OK_COMMAND}}) {
    SCOPED_TRACE(c.name);
    // Without this, the second round could pass on the file that the first one wrote.
    std::filesystem::remove(device_.HostPath(OptionsPath()));
    // Needed in each round, since the reset of the round before has put the defaults back.
    ChangeOptions();
    ResetConfirmPage page;
    std::intptr_t result = RunOpen(page, [&](Page& open) {
      if (c.titleBarOk) {
        PressOk(open);
      } else {
        PressBarButton(open, YES_COMMAND);
      }
    });
    // The two ways to confirm return different commands, though their effect on the options and
    // the file is the same.
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(searchOptions.fileWord, 1);
    EXPECT_EQ(searchOptions.fileAllFiles, 0);
    EXPECT_EQ(searchOptions.fileCustomType, 0);
    EXPECT_EQ(searchOptions.emailDateLimit, 0);
    EXPECT_EQ(searchOptions.emailDateMode, kDateLimitBefore);
    EXPECT_EQ(searchOptions.contactPersonal, 1);
    EXPECT_EQ(searchOptions.callMissed, 1);
    EXPECT_EQ(std::u16string(searchOptions.fileCustomTypeText), u".txt");
    for (const SystemTime* day :
         {&searchOptions.emailDate, &searchOptions.appointmentDate, &searchOptions.smsDate}) {
      EXPECT_EQ(day->year, kSomeDay.year);
      EXPECT_EQ(day->day, kSomeDay.day);
    }
    // The reset reaches the file at once.
    OptionsImage image = EncodeOptions(searchOptions);
    // The size is passed along because a zero byte in the image would otherwise end the string
    // early.
    EXPECT_EQ(device_.ReadFile(OptionsPath()),
              std::string(reinterpret_cast<const char*>(image.data()), image.size()));
  }
}

// A close gesture used to reach the page as its title-bar OK, which is YES here: a person who
// meant to cancel lost every option and option.dat was rewritten.
TEST_F(ResetConfirmPageTest, NoAndEveryCloseGestureChangeNothing) {
  struct Case {
    const char* why;
    std::function<void(Page&)> leave;
  };
  const Case cases[] = {
      {"the NO button", [&](Page& open) { PressBarButton(open, NO_COMMAND); }},
      {"Escape is a cancel",
       [&](Page& open) {
         QTest::keyClick(ui().windowServices().PageWidget(open), Qt::Key_Escape);
       }},
      {"the window's close button is a cancel",
       [&](Page& open) { ui().windowServices().PageWidget(open)->close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ChangeOptions();
    // Taken after the change, so the image differs from the defaults and an unwanted reset would
    // show up in the comparison.
    OptionsImage before = EncodeOptions(searchOptions);
    ResetConfirmPage page;
    EXPECT_EQ(RunOpen(page, c.leave), NO_COMMAND);
    EXPECT_EQ(EncodeOptions(searchOptions), before);
    // No step of this test creates the file, so its mere presence means that a cancel wrote it.
    EXPECT_FALSE(OptionsFileExists());
  }
}

}  // namespace
}  // namespace kovra
