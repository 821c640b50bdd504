/*
 * Carries a modal option page from opening to closing: Run picks the template, OnInit dresses the
 * page and calls ShowOptions, and OnCommand ends it once StoreOptions agrees. The check box
 * helpers move flags between controls and searchOptions through binding tables.
 */
#include "options/option_page.h"

#include "layout/menu_bar.h"
#include "layout/relayout_page.h"
#include "platform/shell.h"
#include "resources/resource_ids.h"

namespace kovra {

OptionPage::OptionPage(const PageLayout& layout, std::uint16_t menuBar)
    : layout_(layout), menuBar_(menuBar) {}

std::intptr_t OptionPage::Run(Page* owner) {
  return InstalledWindowServices().RunModalPage(ChooseTemplate(layout_), owner, *this);
}

void OptionPage::OnInit(Page& page) {
  InstalledShell().InitFullScreenPage(page);
  CreateMenuBar(page, menuBar_);
  ShowOptions(page);
}

bool OptionPage::OnCommand(Page& page, std::int32_t command) {
  if (command != OK_COMMAND && command != DONE_COMMAND && command != kEscapeCommand)
    return false;
  // The command becomes the result of Run. When the rule fails the page stays open, yet the
  // command still counts as handled.
  if (StoreOptions(page)) {
    InstalledShell().LowerInputPanel();
    InstalledWindowServices().EndPage(page, command);
  }
  return true;
}

bool OptionPage::OnNotify(Page&, const Notification&) {
  return false;
}

void OptionPage::OnSize(Page& page) {
  RelayoutPage(page, ChooseTemplate(layout_));
}

bool OptionPage::OnClose(Page&) {
  return false;
}

// Any nonzero flag shows as checked, and StoreChecks writes it back as 1: a 5 read from the file
// becomes 1 at Done.
void ShowChecks(Page& page, std::span<const CheckBinding> checks) {
  for (const CheckBinding& check : checks)
    InstalledWindowServices().SetChecked(page, check.id, searchOptions.*check.field != 0);
}

void StoreChecks(Page& page, std::span<const CheckBinding> checks) {
  for (const CheckBinding& check : checks)
    searchOptions.*check.field = InstalledWindowServices().IsChecked(page, check.id) ? 1 : 0;
}

bool AnyFlagSet(std::span<const CheckBinding> checks) {
  for (const CheckBinding& check : checks) {
    if (searchOptions.*check.field != 0)
      return true;
  }
  return false;
}

void ShowPrompt(Page& page, const char16_t* text, MessageIcon icon) {
  InstalledWindowServices().ShowMessage(&page, text, u"Prompt", icon);
}

}  // namespace kovra
