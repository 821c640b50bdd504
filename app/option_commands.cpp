#include "app/option_commands.h"

#include <memory>

#include "app/main_page.h"
#include "options/check_box_pages.h"
#include "options/date_limit_pages.h"
#include "options/file_option_page.h"
#include "options/reset_confirm_page.h"
#include "resources/resource_ids.h"

namespace kovra {
namespace {

struct OptionsCommandPage {
  std::unique_ptr<OptionPage> page;
  bool lowerInputPanel;
};

OptionsCommandPage PageOf(std::int32_t command) {
  switch (command) {
    case FILE_OPTION_COMMAND:
      return {std::make_unique<FileOptionPage>(), true};
    case SMS_OPTION_COMMAND:
      return {std::make_unique<SmsOptionPage>(), false};
    case TASK_OPTION_COMMAND:
      return {std::make_unique<TaskOptionPage>(), true};
    case APPOINTMENT_OPTION_COMMAND:
      return {std::make_unique<AppointmentOptionPage>(), true};
    case CONTACT_OPTION_COMMAND:
      return {std::make_unique<ContactOptionPage>(), true};
    case CALL_OPTION_COMMAND:
      return {std::make_unique<CallOptionPage>(), false};
    case EMAIL_OPTION_COMMAND:
      return {std::make_unique<EmailOptionPage>(), true};
    case DEFAULT_OPTIONS_COMMAND:
      return {std::make_unique<ResetConfirmPage>(), true};
    default:
      return {nullptr, false};
  }
}

}  // namespace

bool RunOptionsCommand(Page& mainPage, MenuBar* menuBar, std::int32_t command) {
  OptionsCommandPage entry = PageOf(command);
  if (!entry.page)
    return false;
  if (entry.lowerInputPanel)
    TheShell().LowerInputPanel();
  entry.page->Run(&mainPage);
  char16_t findText[kFindEditUnits];
  Ui().GetText(mainPage, FIND_EDIT, findText, kFindEditUnits);
  if (findText[0] != u'\0')
    TheShell().SetButtonEnabled(menuBar, GO_COMMAND, true);
  return true;
}

}  // namespace kovra
