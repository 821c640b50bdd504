/*
 * Drives the option pages that limit results by date: Email, SMS and Appointment. A table gives
 * each page's switch, mode list and picker with the fields of searchOptions behind them, so one
 * set of steps runs on all three. The switch and the list write to searchOptions at once, while
 * the picked day is stored at Done and only with the limit on. The picker opens on today rather
 * than on the stored day, so the tests use a stored day that differs from kToday.
 */
#include "options/date_limit_pages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QMessageBox>
#include <QTest>

#include "resources/resource_ids.h"
#include "tests/options/option_page_fixture.h"

namespace kovra {
namespace {

using testing::kToday;

// One page with its three date controls and, as member pointers, the fields they must write. Used
// as searchOptions.*c.date, a pointer reaches the field of the page under test.
struct DateLimitPageCase {
  const char* name;
  std::function<std::unique_ptr<OptionPage>()> make;
  std::int32_t limitSwitch;
  std::int32_t modeList;
  std::int32_t datePicker;
  std::int32_t SearchOptions::*dateLimit;
  DateLimitMode SearchOptions::*dateMode;
  SystemTime SearchOptions::*date;
};

const DateLimitPageCase kDateLimitPages[] = {
    {"Email", [] { return std::make_unique<EmailOptionPage>(); }, EMAIL_DATE_LIMIT_CHECK,
     EMAIL_DATE_MODE_LIST, EMAIL_DATE_PICKER, &SearchOptions::emailDateLimit,
     &SearchOptions::emailDateMode, &SearchOptions::emailDate},
    {"SMS", [] { return std::make_unique<SmsOptionPage>(); }, SMS_DATE_LIMIT_CHECK,
     SMS_DATE_MODE_LIST, SMS_DATE_PICKER, &SearchOptions::smsDateLimit, &SearchOptions::smsDateMode,
     &SearchOptions::smsDate},
    {"Appointment", [] { return std::make_unique<AppointmentOptionPage>(); },
     APPOINTMENT_DATE_LIMIT_CHECK, APPOINTMENT_DATE_MODE_LIST, APPOINTMENT_DATE_PICKER,
     &SearchOptions::appointmentDateLimit, &SearchOptions::appointmentDateMode,
     &SearchOptions::appointmentDate},
};

// The third value is the weekday, ahead of the day: Wednesday 10 July 2024, 8:00.
constexpr SystemTime kStoredDay = {2024, 7, 3, 10, 8, 0, 0, 0};

// Leaves out the weekday and the milliseconds, which SystemTime's own equality compares, so a
// difference in those two alone does not fail a test.
bool SameMoment(const SystemTime& a, const SystemTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second;
}

std::string Describe(const SystemTime& t) {
  return std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day) +
         " " + std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" +
         std::to_string(t.second);
}

class DateLimitPagesTest : public testing::OptionPageTest {
 protected:
  // A failed read is recorded as a test failure but does not stop the caller, which goes on with
  // whatever `shown` holds.
  SystemTime PickerDate(Page& page, std::int32_t id) {
    SystemTime shown{};
    EXPECT_TRUE(ui().windowServices().GetDate(page, id, shown));
    return shown;
  }
  // Chooses an entry of a drop-down list as the user does, with the keyboard.
  void ChooseEntry(Page& page, std::int32_t id, int position) {
    // The cast gives null if the control is no combo box. The assertions here leave this helper
    // only; the calling steps carry on.
    auto* list = qobject_cast<QComboBox*>(ui().windowServices().ControlWidget(page, id));
    ASSERT_NE(list, nullptr);
    // A disabled list takes no keys, so its index would stay put and the loops below would not
    // end.
    ASSERT_TRUE(list->isEnabled());
    // A key press moves one entry, so at most one of the two loops does anything. `position` must
    // be an existing entry, or the index would stop at the end of the list and the loop would run
    // on.
    while (list->currentIndex() < position)
      QTest::keyClick(list, Qt::Key_Down);
    while (list->currentIndex() > position)
      QTest::keyClick(list, Qt::Key_Up);
  }
};

TEST_F(DateLimitPagesTest, TheLimitOpensAsStoredButThePickerOpensOnToday) {
  for (const DateLimitPageCase& c : kDateLimitPages) {
    for (bool limitOn : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (limitOn ? " limit on" : " limit off"));
      searchOptions.*c.dateLimit = limitOn ? 1 : 0;
      // "After" is the second entry, so a list that merely opened on its first one would fail.
      searchOptions.*c.dateMode = kDateLimitAfter;
      searchOptions.*c.date = kStoredDay;
      auto page = c.make();
      RunOpen(*page, [&](Page& open) {
        EXPECT_EQ(Checked(open, c.limitSwitch), limitOn);
        // The stored mode is shown even while the limit is off; the list is then only disabled.
        EXPECT_EQ(Text(open, c.modeList), u"After");
        EXPECT_EQ(Enabled(open, c.modeList), limitOn);
        EXPECT_EQ(Enabled(open, c.datePicker), limitOn);
        SystemTime shown = PickerDate(open, c.datePicker);
        EXPECT_TRUE(SameMoment(shown, kToday)) << Describe(shown);
        auto* list =
            qobject_cast<QComboBox*>(ui().windowServices().ControlWidget(open, c.modeList));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 2);
        // The order is part of the contract: ChooseEntry is given a DateLimitMode as the position,
        // so the entries must stand in the order of its values.
        EXPECT_EQ(list->itemText(0), "Before");
        EXPECT_EQ(list->itemText(1), "After");
      });
    }
  }
}

TEST_F(DateLimitPagesTest, DoneStoresThePickedDayOnlyWhileTheLimitIsOn) {
  for (const DateLimitPageCase& c : kDateLimitPages) {
    SCOPED_TRACE(c.name);
    searchOptions.*c.dateLimit = 0;
    searchOptions.*c.date = kStoredDay;
    // Thursday 12 March 2026, 9:15; the weekday again comes before the day.
    const SystemTime threeDaysBack = {2026, 3, 4, 12, 9, 15, 0, 0};

    auto first = c.make();
    RunOpen(*first, [&](Page& open) {
      Click(open, c.limitSwitch);
      EXPECT_EQ(searchOptions.*c.dateLimit, 1) << "the switch writes at once";
      EXPECT_TRUE(Enabled(open, c.datePicker));
      // Changes the picker alone. The stored day follows at Done, since the click above turned the
      // limit on.
      ui().windowServices().SetDate(open, c.datePicker, threeDaysBack);
      PressDone(open);
    });
    SystemTime stored = searchOptions.*c.date;
    EXPECT_TRUE(SameMoment(stored, threeDaysBack)) << Describe(stored);

    // Opened again, the picker shows today, and Done at once stores today.
    auto second = c.make();
    // The limit is still on from the first run, so Done stores even though nobody touched the
    // picker. Merely opening the page and pressing Done thus replaces an earlier choice with
    // today.
    RunOpen(*second, [&](Page& open) {
      SystemTime shown = PickerDate(open, c.datePicker);
      EXPECT_TRUE(SameMoment(shown, kToday)) << Describe(shown);
      PressDone(open);
    });
    stored = searchOptions.*c.date;
    EXPECT_TRUE(SameMoment(stored, kToday)) << Describe(stored);

    // With the limit off, Done keeps the stored day whatever the picker shows.
    searchOptions.*c.dateLimit = 0;
    // The second run left today here. With that value, a day wrongly stored at Done could not be
    // told from one that was kept.
    searchOptions.*c.date = kStoredDay;
    auto third = c.make();
    RunOpen(*third, [&](Page& open) { PressDone(open); });
    stored = searchOptions.*c.date;
    EXPECT_TRUE(SameMoment(stored, kStoredDay)) << Describe(stored);
  }
}

TEST_F(DateLimitPagesTest, TheModeChosenWhileTheSwitchWasOnStaysAfterItIsSwitchedOff) {
  for (const DateLimitPageCase& c : kDateLimitPages) {
    SCOPED_TRACE(c.name);
    searchOptions.*c.dateLimit = 0;
    searchOptions.*c.dateMode = kDateLimitBefore;
    searchOptions.*c.date = kStoredDay;
    auto page = c.make();
    RunOpen(*page, [&](Page& open) {
      // The switch has to come first: it enables the list, and ChooseEntry refuses a disabled one.
      Click(open, c.limitSwitch);
      ChooseEntry(open, c.modeList, kDateLimitAfter);
      EXPECT_EQ(searchOptions.*c.dateMode, kDateLimitAfter) << "the list writes at once";
      // The second click turns the limit off again. It disables both controls but does not take
      // back the mode already written.
      Click(open, c.limitSwitch);
      EXPECT_EQ(searchOptions.*c.dateLimit, 0);
      EXPECT_FALSE(Enabled(open, c.modeList));
      EXPECT_FALSE(Enabled(open, c.datePicker));
      PressDone(open);
    });
    EXPECT_EQ(searchOptions.*c.dateLimit, 0);
    EXPECT_EQ(searchOptions.*c.dateMode, kDateLimitAfter);
    // The limit was off at Done, so the day the picker showed was not stored.
    EXPECT_TRUE(SameMoment(searchOptions.*c.date, kStoredDay));
  }
}

TEST_F(DateLimitPagesTest, TheRuleAtDoneIgnoresTheLimitSwitch) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<OptionPage>()> make;
    std::vector<std::int32_t> uncheck;  // every box but the limit switch
    // -1 leaves the switch alone.
    std::int32_t limitSwitch;
    bool prompts;
    int icon;  // QMessageBox::Icon
  };
  // The first two rows turn the limit on while the listed boxes are off, and Done still prompts: a
  // date limit does not count as a choice of what to search. The Appointment page has no such rule
  // and closes.
  const Case cases[] = {
      {"Email, four content boxes off",
       [] { return std::make_unique<EmailOptionPage>(); },
       {EMAIL_SENDER_CHECK, EMAIL_RECIPIENTS_CHECK, EMAIL_SUBJECT_CHECK, EMAIL_CONTENT_CHECK},
       EMAIL_DATE_LIMIT_CHECK,
       true,
       QMessageBox::Information},
      {"SMS, only delivered",
       [] { return std::make_unique<SmsOptionPage>(); },
       {SMS_SENDER_CHECK, SMS_CONTENT_CHECK},
       SMS_DATE_LIMIT_CHECK,
       true,
       QMessageBox::Warning},
      {"Appointment, both off",
       [] { return std::make_unique<AppointmentOptionPage>(); },
       {APPOINTMENT_TEXT_CHECK},
       -1,
       false,
       QMessageBox::NoIcon},
  };
  // These three start on so that the steps have to clear them, and the zeros expected at the end
  // come from the pages.
  searchOptions.emailContent = 1;
  searchOptions.smsContent = 1;
  searchOptions.appointmentText = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.shown.clear();
    auto page = c.make();
    RunOpen(*page, [&](Page& open) {
      for (std::int32_t id : c.uncheck) {
        if (Checked(open, id))
          Click(open, id);
      }
      // A click toggles, so the limit must be off when the page opens for this to turn it on; the
      // check of emailDateLimit at the end depends on it.
      if (c.limitSwitch >= 0)
        Click(open, c.limitSwitch);
      PressDone(open);
      EXPECT_EQ(IsOpen(open), c.prompts);
      // Stops before shown[0] is read from an empty list, and also catches a prompt on the page
      // without a rule.
      ASSERT_EQ(messages_.shown.size(), c.prompts ? 1u : 0u);
      if (c.prompts) {
        EXPECT_EQ(messages_.shown[0].caption, "Prompt");
        EXPECT_EQ(messages_.shown[0].text, "Invalid choice, please choose again.");
        EXPECT_EQ(messages_.shown[0].icon, c.icon);
        // Checks the first listed box again, the sender for Email and SMS. That one box satisfies
        // the rule, so the next Done closes the page.
        Click(open, c.uncheck.front());
        PressDone(open);
        EXPECT_FALSE(IsOpen(open));
      }
    });
  }
  // What the corrected pages stored: the sender box checked again is 1, and the content box left
  // off is 0.
  EXPECT_EQ(searchOptions.emailSender, 1);
  EXPECT_EQ(searchOptions.emailContent, 0);
  EXPECT_EQ(searchOptions.emailDateLimit, 1);
  EXPECT_EQ(searchOptions.smsSender, 1);
  EXPECT_EQ(searchOptions.smsContent, 0);
  EXPECT_EQ(searchOptions.appointmentText, 0);
}

}  // namespace
}  // namespace kovra
