#include "app/about_page.h"

#include "app/open_result.h"
#include "core/program_folder.h"
#include "core/text.h"
#include "layout/menu_bar.h"
#include "layout/relayout_page.h"
#include "platform/shell.h"

namespace kovra {

void AboutPage::OnInit(Page& page) {
  TheShell().InitFullScreenPage(page);
  CreateMenuBar(page, DONE_MENU_BAR);
}

bool AboutPage::OnCommand(Page& page, std::int32_t command) {
  // Escape leaves the page as Done does: it only shows information.
  if (command != OK_COMMAND && command != DONE_COMMAND && command != kEscapeCommand)
    return false;
  TheShell().LowerInputPanel();
  Ui().EndPage(page, command);
  return true;
}

void AboutPage::OnSize(Page& page) {
  RelayoutPage(page, ChooseTemplate(kAboutPageLayout));
}

void ShowAboutPage(Page& mainPage) {
  TheShell().LowerInputPanel();
  AboutPage about;
  Ui().RunModalPage(ChooseTemplate(kAboutPageLayout), &mainPage, about);
}

void OpenUserManual(Page& mainPage) {
  TheShell().LowerInputPanel();
  char16_t path[kModulePathUnits + std::size(kUserManualName)];
  CopyText(path, programFolder);
  AppendText(path, kUserManualName);
  StartDeviceProgram(mainPage, kBrowserProgram, path);
}

}  // namespace kovra
