/*
 * Maps a menu command to its option page and runs that page over the main page. PageOf creates the
 * page and tells what it needs around it; RunOptionsCommand opens the store session and lowers the
 * input panel before the page runs, and ends the session after it.
 */
#include "app/option_commands.h"

#include <memory>

#include "app/main_page.h"
#include "options/check_box_pages.h"
#include "options/date_limit_pages.h"
#include "options/file_option_page.h"
#include "options/reset_confirm_page.h"
#include "resources/resource_ids.h"
#include "search/pim/pim_session.h"

namespace kovra {
namespace {

struct OptionsCommandPage {
  std::unique_ptr<OptionPage> page;
  bool storeSession;  // a personal-information store session stays open around the page
  bool lowerInputPanel;
};

OptionsCommandPage PageOf(std::int32_t command) {
  switch (command) {
    case FILE_OPTION_COMMAND:
      return {std::make_unique<FileOptionPage>(), false, true};
    case SMS_OPTION_COMMAND:
      return {std::make_unique<SmsOptionPage>(), true, false};
    case TASK_OPTION_COMMAND:
      return {std::make_unique<TaskOptionPage>(), false, true};
    case APPOINTMENT_OPTION_COMMAND:
      return {std::make_unique<AppointmentOptionPage>(), true, true};
    case CONTACT_OPTION_COMMAND:
      return {std::make_unique<ContactOptionPage>(), false, true};
    case CALL_OPTION_COMMAND:
      return {std::make_unique<CallOptionPage>(), false, false};
    case EMAIL_OPTION_COMMAND:
      return {std::make_unique<EmailOptionPage>(), true, true};
    case DEFAULT_OPTIONS_COMMAND:
      return {std::make_unique<ResetConfirmPage>(), false, true};
    // The null page is the sign for a command that is not an option command; MainPage::OnCommand
    // passes on whatever it does not handle itself.
    default:
      return {nullptr, false, false};
  }
}

}  // namespace

bool RunOptionsCommand(Page& mainPage, MenuBar* menuBar, std::int32_t command) {
  OptionsCommandPage entry = PageOf(command);
  if (!entry.page)
    return false;
  // Only a session that was begun is ended: a store that refused the logon has none to end.
  bool inSession = entry.storeSession && OpenPimSession() == 1;
  if (entry.lowerInputPanel)
    InstalledShell().LowerInputPanel();
  // The page runs even when the store session could not be opened.
  entry.page->Run(&mainPage);
  char16_t findText[kFindEditUnits];
  InstalledWindowServices().GetText(mainPage, FIND_EDIT, findText, kFindEditUnits);
  // Changed options can give other hits for the same text, so Go is offered again.
  if (findText[0] != u'\0')
    InstalledShell().SetButtonEnabled(menuBar, GO_COMMAND, true);
  if (inSession)
    ClosePimSession();
  return true;
}

}  // namespace kovra
