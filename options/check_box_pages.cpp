/*
 * Ties check boxes to SearchOptions members through tables of control ids and member pointers, so
 * one base class can show and store any of these pages. Each concrete page supplies only its
 * templates, its table, whether one box must stay checked, and the prompt's icon.
 */
#include "options/check_box_pages.h"

#include "resources/resource_ids.h"

namespace kovra {
namespace {

constexpr CheckBinding kTaskChecks[] = {
    {TASK_TEXT_CHECK, &SearchOptions::taskText},
};

constexpr CheckBinding kContactChecks[] = {
    {CONTACT_PERSONAL_CHECK, &SearchOptions::contactPersonal},
    {CONTACT_HOME_CHECK, &SearchOptions::contactHome},
    {CONTACT_WORK_CHECK, &SearchOptions::contactWork},
    {CONTACT_EMAIL_WEB_CHECK, &SearchOptions::contactEmailWeb},
    {CONTACT_NOTES_CHECK, &SearchOptions::contactNotes},
    {CONTACT_CATEGORIES_CHECK, &SearchOptions::contactCategories},
};

constexpr CheckBinding kCallChecks[] = {
    {CALL_MISSED_CHECK, &SearchOptions::callMissed},
    {CALL_INCOMING_CHECK, &SearchOptions::callIncoming},
    {CALL_OUTGOING_CHECK, &SearchOptions::callOutgoing},
};

}  // namespace

// The span does not copy the bindings, so the table must outlive the page; the ones here are
// constants that last for the whole run.
CheckBoxOptionPage::CheckBoxOptionPage(const PageLayout& layout,
                                       std::span<const CheckBinding> checks, bool needsOneCheck,
                                       MessageIcon promptIcon)
    : OptionPage(layout, DONE_MENU_BAR),
      checks_(checks),
      needsOneCheck_(needsOneCheck),
      promptIcon_(promptIcon) {}

void CheckBoxOptionPage::ShowOptions(Page& page) {
  ShowChecks(page, checks_);
}

bool CheckBoxOptionPage::StoreOptions(Page& page) {
  // Storing comes first because AnyFlagSet is given only the bindings, not the page, and judges
  // the stored flags. When it refuses, the cleared flags are therefore already in the options.
  StoreChecks(page, checks_);
  if (needsOneCheck_ && !AnyFlagSet(checks_)) {
    ShowPrompt(page, kInvalidChoiceText, promptIcon_);
    return false;
  }
  return true;
}

// The single box may be left clear, so the prompt is never shown and its icon does not matter.
TaskOptionPage::TaskOptionPage()
    : CheckBoxOptionPage(
          {TASK_OPTION_PAGE_SQUARE, TASK_OPTION_PAGE_PORTRAIT, TASK_OPTION_PAGE_LANDSCAPE},
          kTaskChecks, false, MessageIcon::kNone) {}

ContactOptionPage::ContactOptionPage()
    : CheckBoxOptionPage(
          {CONTACT_OPTION_PAGE_SQUARE, CONTACT_OPTION_PAGE_PORTRAIT, CONTACT_OPTION_PAGE_LANDSCAPE},
          kContactChecks, true, MessageIcon::kInformation) {}

CallOptionPage::CallOptionPage()
    : CheckBoxOptionPage(
          {CALL_OPTION_PAGE_SQUARE, CALL_OPTION_PAGE_PORTRAIT, CALL_OPTION_PAGE_LANDSCAPE},
          kCallChecks, true, MessageIcon::kExclamation) {}

}  // namespace kovra
