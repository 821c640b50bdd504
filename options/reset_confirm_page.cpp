/*
 * Asks before the defaults are restored. OnCommand replaces the base class's version: OK and YES
 * store and close, NO and Escape only close.
 */
#include "options/reset_confirm_page.h"

#include "options/options_file.h"
#include "resources/resource_ids.h"

namespace kovra {

ResetConfirmPage::ResetConfirmPage()
    : OptionPage(
          {RESET_CONFIRM_PAGE_SQUARE, RESET_CONFIRM_PAGE_PORTRAIT, RESET_CONFIRM_PAGE_LANDSCAPE},
          RESET_MENU_BAR) {}

bool ResetConfirmPage::OnCommand(Page& page, std::int32_t command) {
  if (command == OK_COMMAND || command == YES_COMMAND) {
    StoreOptions(page);
    InstalledWindowServices().EndPage(page, command);
    return true;
  }
  if (command == NO_COMMAND || command == kEscapeCommand) {
    // Escape is reported as NO, so the caller of Run sees one id for a refusal.
    InstalledWindowServices().EndPage(page, NO_COMMAND);
    return true;
  }
  return false;
}

bool ResetConfirmPage::OnClose(Page& page) {
  InstalledWindowServices().EndPage(page, NO_COMMAND);
  return true;
}

void ResetConfirmPage::ShowOptions(Page&) {
  // The page asks a question and shows no options.
}

bool ResetConfirmPage::StoreOptions(Page&) {
  // Must come before SaveOptions, which writes searchOptions as it stands.
  ApplyDefaultOptions();
  SaveOptions();
  return true;
}

}  // namespace kovra
