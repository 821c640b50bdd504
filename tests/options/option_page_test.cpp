/*
 * Opens the option pages one after another, turns the screen under them and compares the place of
 * their controls with the dialog template for that orientation. The table supplies a factory, both
 * template ids and one control whose text must survive the turn. The expected places come from
 * parsing the template again, so a layout change in the resources needs no change here.
 */
#include "options/option_page.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QWidget>

#include "options/check_box_pages.h"
#include "options/date_limit_pages.h"
#include "options/file_option_page.h"
#include "options/reset_confirm_page.h"
#include "platform/dialog_template/dialog_template.h"
#include "resources/resource_ids.h"
#include "tests/options/option_page_fixture.h"

namespace kovra {
namespace {

struct OptionPageCase {
  const char* name;
  // Makes a new page for its row, so no page object exists before its test round starts.
  std::function<std::unique_ptr<OptionPage>()> make;
  std::uint16_t portrait;
  std::uint16_t landscape;
  std::int32_t textControl;  // a control whose text the page keeps across a turn
};

// A new option page is covered by adding a row here; the ids must be given portrait first, as both
// are plain 16-bit numbers that the compiler cannot tell apart.
const OptionPageCase kOptionPages[] = {
    {"reset", [] { return std::make_unique<ResetConfirmPage>(); }, RESET_CONFIRM_PAGE_PORTRAIT,
     RESET_CONFIRM_PAGE_LANDSCAPE, RESET_QUESTION},
    {"tasks", [] { return std::make_unique<TaskOptionPage>(); }, TASK_OPTION_PAGE_PORTRAIT,
     TASK_OPTION_PAGE_LANDSCAPE, TASK_TEXT_CHECK},
    {"contact", [] { return std::make_unique<ContactOptionPage>(); }, CONTACT_OPTION_PAGE_PORTRAIT,
     CONTACT_OPTION_PAGE_LANDSCAPE, CONTACT_PERSONAL_CHECK},
    {"call", [] { return std::make_unique<CallOptionPage>(); }, CALL_OPTION_PAGE_PORTRAIT,
     CALL_OPTION_PAGE_LANDSCAPE, CALL_INCOMING_CHECK},
    {"email", [] { return std::make_unique<EmailOptionPage>(); }, EMAIL_OPTION_PAGE_PORTRAIT,
     EMAIL_OPTION_PAGE_LANDSCAPE, EMAIL_DATE_LIMIT_CHECK},
    {"sms", [] { return std::make_unique<SmsOptionPage>(); }, SMS_OPTION_PAGE_PORTRAIT,
     SMS_OPTION_PAGE_LANDSCAPE, SMS_SENDER_CHECK},
    {"appointment", [] { return std::make_unique<AppointmentOptionPage>(); },
     APPOINTMENT_OPTION_PAGE_PORTRAIT, APPOINTMENT_OPTION_PAGE_LANDSCAPE,
     APPOINTMENT_DATE_LIMIT_CHECK},
    {"file", [] { return std::make_unique<FileOptionPage>(); }, FILE_OPTION_PAGE_PORTRAIT,
     FILE_OPTION_PAGE_LANDSCAPE, FILE_PHOTO_CHECK},
};

class OptionPageTurnTest : public testing::OptionPageTest {
 protected:
  // Each control stands at the rectangle that `templateId` gives it. Drop-down lists keep
  // their closed height.
  void ExpectControlsAt(Page& page, std::uint16_t templateId) {
    auto layout =
        ParseDialogTemplate(ui().windowServices().LoadResource(ResourceType::kDialog, templateId));
    ASSERT_TRUE(layout.has_value());
    for (const TemplateItem& item : layout->items) {
      // Unnamed controls share one id, so they cannot be looked up singly.
      if (item.id == UNNAMED_CONTROL)
        continue;
      SCOPED_TRACE("control " + std::to_string(item.id));
      QWidget* widget = ui().windowServices().ControlWidget(page, item.id);
      ASSERT_NE(widget, nullptr);
      // A copy, because DialogUnitsToPixels converts the rectangle in place, from dialog units to
      // pixels of this page.
      PageRect rect = item.rect;
      ASSERT_TRUE(ui().windowServices().DialogUnitsToPixels(page, rect));
      EXPECT_EQ(widget->x(), rect.x);
      EXPECT_EQ(widget->y(), rect.y);
      EXPECT_EQ(widget->width(), rect.width);
    }
  }
};

TEST_F(OptionPageTurnTest, AnOpenPageFollowsATurnOfTheScreenAndKeepsItsTexts) {
  for (const OptionPageCase& c : kOptionPages) {
    SCOPED_TRACE(c.name);
    // Puts the screen back to portrait at 240 by 320 for each row, so the first Rotate gives
    // landscape even if an earlier row stopped halfway.
    ui().screen().SetSize(240, 320);
    auto page = c.make();
    RunOpen(*page, [&](Page& open) {
      std::u16string text = Text(open, c.textControl);
      ui().screen().Rotate();
      ExpectControlsAt(open, c.landscape);
      EXPECT_EQ(Text(open, c.textControl), text);
      // The second turn checks that the way back works too, and that landscape places do not
      // stick.
      ui().screen().Rotate();
      ExpectControlsAt(open, c.portrait);
    });
  }
}

}  // namespace
}  // namespace kovra
