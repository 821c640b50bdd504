/*
 * Shows the About page modally over the main page and opens the manual in the browser. Both entry
 * points lower the input panel first, and OnInit and OnSize keep the page fitted to the screen.
 */
#include "app/about_page.h"

#include "app/open_result.h"
#include "core/program_folder.h"
#include "core/text.h"
#include "layout/menu_bar.h"
#include "layout/relayout_page.h"
#include "platform/shell.h"

namespace kovra {

void AboutPage::OnInit(Page& page) {
  InstalledShell().InitFullScreenPage(page);
  CreateMenuBar(page, DONE_MENU_BAR);
}

bool AboutPage::OnCommand(Page& page, std::int32_t command) {
  // Escape leaves the page as Done does: it only shows information.
  if (command != OK_COMMAND && command != DONE_COMMAND && command != kEscapeCommand)
    return false;
  InstalledShell().LowerInputPanel();
  InstalledWindowServices().EndPage(page, command);
  return true;
}

void AboutPage::OnSize(Page& page) {
  RelayoutPage(page, ChooseTemplate(kAboutPageLayout));
}

void ShowAboutPage(Page& mainPage) {
  InstalledShell().LowerInputPanel();
  // The handler lives on this stack frame, so the page has to be modal: it must end before the
  // function returns.
  AboutPage about;
  InstalledWindowServices().RunModalPage(ChooseTemplate(kAboutPageLayout), &mainPage, about);
}

void OpenUserManual(Page& mainPage) {
  InstalledShell().LowerInputPanel();
  // std::size counts the closing null, so a folder of kModulePathUnits units still fits with the
  // name.
  char16_t path[kModulePathUnits + std::size(kUserManualName)];
  CopyText(path, programFolder);
  AppendText(path, kUserManualName);
  StartDeviceProgram(mainPage, kBrowserProgram, path);
}

}  // namespace kovra
