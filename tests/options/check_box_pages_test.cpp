/*
 * Opens the option pages made of check boxes and drives them as a user would, checking that boxes
 * and the global searchOptions agree. A table binds each page's control ids to its flags and says
 * whether Done demands at least one checked box. RunOpen opens a page, runs the given steps while
 * it is open and returns the command that closed it, or kLeftOpen. Prompts are collected in
 * messages_ instead of being answered by hand, so tests that count them depend on when that list
 * was last cleared.
 */
#include "options/check_box_pages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include "resources/resource_ids.h"
#include "tests/options/option_page_fixture.h"

namespace kovra {
namespace {

using testing::kLeftOpen;

// One page and what is expected of it. `make` builds a fresh page for each run, so no state of an
// earlier page object carries over; searchOptions does.
struct CheckBoxPageCase {
  const char* name;
  std::function<std::unique_ptr<OptionPage>()> make;
  // A box's control id with the flag it must show and write. The order matters: the last box is
  // the one checked again to satisfy the rule.
  std::vector<std::pair<std::int32_t, std::int32_t SearchOptions::*>> checks;
  bool needsOneCheck;
  // Looked at only where needsOneCheck is true; the Tasks page shows no prompt to compare.
  int promptIcon;  // QMessageBox::Icon
};

// Built at the first call and kept until the program ends, so the returned reference stays valid
// for the tests that loop over it.
const std::vector<CheckBoxPageCase>& CheckBoxPages() {
  static const std::vector<CheckBoxPageCase> pages = {
      {"Tasks",
       [] { return std::make_unique<TaskOptionPage>(); },
       {{TASK_TEXT_CHECK, &SearchOptions::taskText}},
       false,
       QMessageBox::NoIcon},
      {"Contact",
       [] { return std::make_unique<ContactOptionPage>(); },
       {{CONTACT_PERSONAL_CHECK, &SearchOptions::contactPersonal},
        {CONTACT_HOME_CHECK, &SearchOptions::contactHome},
        {CONTACT_WORK_CHECK, &SearchOptions::contactWork},
        {CONTACT_EMAIL_WEB_CHECK, &SearchOptions::contactEmailWeb},
        {CONTACT_NOTES_CHECK, &SearchOptions::contactNotes},
        {CONTACT_CATEGORIES_CHECK, &SearchOptions::contactCategories}},
       true,
       QMessageBox::Information},
      {"Phone Call",
       [] { return std::make_unique<CallOptionPage>(); },
       {{CALL_MISSED_CHECK, &SearchOptions::callMissed},
        {CALL_INCOMING_CHECK, &SearchOptions::callIncoming},
        {CALL_OUTGOING_CHECK, &SearchOptions::callOutgoing}},
       true,
       QMessageBox::Warning},
  };
  return pages;
}

class CheckBoxPagesTest : public testing::OptionPageTest {};

TEST_F(CheckBoxPagesTest, EachBoxShowsItsFlagWhenThePageOpens) {
  for (const CheckBoxPageCase& c : CheckBoxPages()) {
    SCOPED_TRACE(c.name);
    // Every other box on, starting with the first, so that a box bound to the wrong flag shows.
    for (std::size_t i = 0; i < c.checks.size(); ++i)
      searchOptions.*c.checks[i].second = i % 2 == 0 ? 1 : 0;
    // Made after the flags are set, so the page opens on this pattern: for Contact the six boxes
    // read on, off, on, off, on, off.
    auto page = c.make();
    RunOpen(*page, [&](Page& open) {
      for (std::size_t i = 0; i < c.checks.size(); ++i)
        EXPECT_EQ(Checked(open, c.checks[i].first), i % 2 == 0) << "box " << c.checks[i].first;
    });
  }
}

TEST_F(CheckBoxPagesTest, DoneWithNoBoxCheckedPromptsOnPagesWithARuleAndTheUserMustCorrectIt) {
  for (const CheckBoxPageCase& c : CheckBoxPages()) {
    SCOPED_TRACE(c.name);
    // The list outlives a turn of the loop. Without this, Contact's prompt would still be there
    // when Phone Call expects exactly one.
    messages_.shown.clear();
    auto page = c.make();
    std::intptr_t result = RunOpen(*page, [&](Page& open) {
      // A click toggles, so only boxes that are on are clicked; clicking one that is off would
      // check it.
      for (const auto& [id, field] : c.checks) {
        if (Checked(open, id))
          Click(open, id);
      }
      PressDone(open);
      if (!c.needsOneCheck) {
        EXPECT_FALSE(IsOpen(open));
        // Leaves the steps for this page, not the test; the checks after RunOpen still run.
        return;
      }
      // Guards the shown[0] reads below. When it fails it returns from the lambda alone.
      ASSERT_EQ(messages_.shown.size(), 1u);
      EXPECT_EQ(messages_.shown[0].caption, "Prompt");
      EXPECT_EQ(messages_.shown[0].text, "Invalid choice, please choose again.");
      EXPECT_EQ(messages_.shown[0].icon, c.promptIcon);
      EXPECT_TRUE(IsOpen(open));
      // The boxes were written before the rule was tested.
      for (const auto& [id, field] : c.checks)
        EXPECT_EQ(searchOptions.*field, 0) << "box " << id;

      // The last box alone satisfies the rule.
      Click(open, c.checks.back().first);
      // One box is checked now, so this second Done closes the page and adds no prompt: the count
      // stays at 1.
      PressDone(open);
      EXPECT_FALSE(IsOpen(open));
      EXPECT_EQ(messages_.shown.size(), 1u);
    });
    EXPECT_EQ(result, DONE_COMMAND);
    // Stops before the last box, the one that was checked again. For Tasks, with a single box, the
    // loop does not run.
    for (std::size_t i = 0; i + 1 < c.checks.size(); ++i)
      EXPECT_EQ(searchOptions.*c.checks[i].second, 0);
    // On a page without a rule the steps returned before the last box was clicked again, so its
    // flag stays 0.
    EXPECT_EQ(searchOptions.*c.checks.back().second, c.needsOneCheck ? 1 : 0);
  }
}

TEST_F(CheckBoxPagesTest, TheTitleBarOkButtonActsAsDone) {
  searchOptions.taskText = 0;
  TaskOptionPage tasks;
  EXPECT_EQ(RunOpen(tasks,
                    [&](Page& open) {
                      Click(open, TASK_TEXT_CHECK);
                      PressOk(open);
                    }),
            OK_COMMAND);
  EXPECT_EQ(searchOptions.taskText, 1);

  // Closing the window is no way around the rule either.
  CallOptionPage calls;
  // The three clicks toggle, so they leave no box checked only because the flags are on when the
  // page opens. The page then refuses to close, and RunOpen reports it as left open.
  EXPECT_EQ(
      RunOpen(
          calls,
          [&](Page& open) {
            for (std::int32_t id : {CALL_MISSED_CHECK, CALL_INCOMING_CHECK, CALL_OUTGOING_CHECK})
              Click(open, id);
            PressOk(open);
            EXPECT_TRUE(IsOpen(open));
            InstalledWindowServices().SendClose(open);
            EXPECT_TRUE(IsOpen(open));
            // Escape leaves an option page as Done does: the rule holds it too.
            QTest::keyClick(ui().windowServices().PageWidget(open), Qt::Key_Escape);
            EXPECT_TRUE(IsOpen(open));
          }),
      kLeftOpen);
  // One prompt for each refused way out: the OK button, the close request and Escape. The Tasks
  // page before added none.
  EXPECT_EQ(messages_.shown.size(), 3u);
  // The same page object is opened again. Its flags were written as 0 by the refused attempts, so
  // one click checks the missed calls box and Escape may now leave.
  EXPECT_EQ(RunOpen(calls,
                    [&](Page& open) {
                      Click(open, CALL_MISSED_CHECK);
                      QTest::keyClick(ui().windowServices().PageWidget(open), Qt::Key_Escape);
                    }),
            kEscapeCommand);
  // Escape stores the boxes too; it does not discard the change.
  EXPECT_EQ(searchOptions.callMissed, 1);
}

TEST_F(CheckBoxPagesTest, TextsFollowTheTemplateOfTheScreenShape) {
  struct Case {
    bool contactPage;  // else the Phone Call page
    int width;
    int height;
    std::int32_t id;
    std::u16string text;
  };
  // Taller than wide, square and wider than tall each have their own wording. The personal
  // information box breaks the line at 240x320, uses a colon at 240x240 and two blanks at 320x240.
  const Case cases[] = {
      {true, 240, 320, CONTACT_PERSONAL_CHECK,
       u"Personal information\nFirstname, Lastname, title, spouse, children..."},
      {true, 240, 240, CONTACT_PERSONAL_CHECK,
       u"Personal information: Firstname, Lastname, title, spouse, children..."},
      {true, 320, 240, CONTACT_PERSONAL_CHECK,
       u"Personal information  Firstname, Lastname, title, spouse, children..."},
      {true, 240, 320, CONTACT_WORK_CHECK,
       u"Work information\nCompany, work address, assistant..."},
      {true, 240, 240, CONTACT_WORK_CHECK,
       u"Work information Company,work address,assistant......."},
      {true, 320, 240, CONTACT_HOME_CHECK, u"Home information  Home and other address"},
      {false, 240, 320, CALL_INCOMING_CHECK, u"Incoming calls"},
      {false, 320, 240, CALL_OUTGOING_CHECK, u"Outgoing calls"},
      {false, 240, 240, CALL_INCOMING_CHECK, u"Coming calls"},
      {false, 240, 240, CALL_OUTGOING_CHECK, u"Outing calls"},
      {false, 240, 240, CALL_LABEL, u"Searching include:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.contactPage ? "contact " : "call ") + std::to_string(c.width) + "x" +
                 std::to_string(c.height) + " control " + std::to_string(c.id));
    // The size is set before the page is made and opened, so the page meets this shape from the
    // start.
    ui().screen().SetSize(c.width, c.height);
    std::unique_ptr<OptionPage> page;
    if (c.contactPage) {
      page = std::make_unique<ContactOptionPage>();
    } else {
      page = std::make_unique<CallOptionPage>();
    }
    RunOpen(*page, [&](Page& open) { EXPECT_EQ(Text(open, c.id), c.text); });
  }
}

}  // namespace
}  // namespace kovra
