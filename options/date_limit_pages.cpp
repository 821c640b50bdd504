/*
 * Drives the date-limited option pages from one class and a table per page, which names the page's
 * controls and the searchOptions fields behind them. ShowOptions fills the controls from the
 * record, OnNotify writes the limit flag and the mode while the page is open, and StoreOptions
 * writes the boxes again, checks the rule and adds the day. The record is edited in place, so
 * whatever OnNotify or a refused StoreOptions has written stays in it.
 */
#include "options/date_limit_pages.h"

#include "platform/clock.h"
#include "resources/resource_ids.h"

namespace kovra {
namespace {

// The limit switch stays last: kEmailControls takes the first four entries as the rule's boxes, so
// a date limit alone does not satisfy the rule. A search box added here goes before the switch and
// raises that count.
constexpr CheckBinding kEmailChecks[] = {
    {EMAIL_SENDER_CHECK, &SearchOptions::emailSender},
    {EMAIL_RECIPIENTS_CHECK, &SearchOptions::emailRecipients},
    {EMAIL_SUBJECT_CHECK, &SearchOptions::emailSubject},
    {EMAIL_CONTENT_CHECK, &SearchOptions::emailContent},
    {EMAIL_DATE_LIMIT_CHECK, &SearchOptions::emailDateLimit},
};
const DateLimitControls kEmailControls = {
    kEmailChecks,
    std::span(kEmailChecks).first(4),
    MessageIcon::kInformation,
    EMAIL_DATE_LIMIT_CHECK,
    EMAIL_DATE_MODE_LIST,
    EMAIL_DATE_PICKER,
    &SearchOptions::emailDateLimit,
    &SearchOptions::emailDateMode,
    &SearchOptions::emailDate,
};

constexpr CheckBinding kSmsChecks[] = {
    {SMS_SENDER_CHECK, &SearchOptions::smsSender},
    {SMS_CONTENT_CHECK, &SearchOptions::smsContent},
    {SMS_DATE_LIMIT_CHECK, &SearchOptions::smsDateLimit},
};
// As for email, first(2) leaves the limit switch out of the rule.
const DateLimitControls kSmsControls = {
    kSmsChecks,
    std::span(kSmsChecks).first(2),
    MessageIcon::kExclamation,
    SMS_DATE_LIMIT_CHECK,
    SMS_DATE_MODE_LIST,
    SMS_DATE_PICKER,
    &SearchOptions::smsDateLimit,
    &SearchOptions::smsDateMode,
    &SearchOptions::smsDate,
};

constexpr CheckBinding kAppointmentChecks[] = {
    {APPOINTMENT_TEXT_CHECK, &SearchOptions::appointmentText},
    {APPOINTMENT_DATE_LIMIT_CHECK, &SearchOptions::appointmentDateLimit},
};
// With no rule boxes StoreOptions skips the rule, so the kNone icon never reaches ShowPrompt.
const DateLimitControls kAppointmentControls = {
    kAppointmentChecks,
    {},
    MessageIcon::kNone,
    APPOINTMENT_DATE_LIMIT_CHECK,
    APPOINTMENT_DATE_MODE_LIST,
    APPOINTMENT_DATE_PICKER,
    &SearchOptions::appointmentDateLimit,
    &SearchOptions::appointmentDateMode,
    &SearchOptions::appointmentDate,
};

}  // namespace

// Keeps a reference to the controls, not a copy, so they must outlive the page; the tables above
// have static storage.
DateLimitOptionPage::DateLimitOptionPage(const PageLayout& layout,
                                         const DateLimitControls& controls)
    : OptionPage(layout, DONE_MENU_BAR), controls_(controls) {}

void DateLimitOptionPage::ShowOptions(Page& page) {
  ShowChecks(page, controls_.checks);
  // Entries at fixed positions: the selected index is the DateLimitMode.
  InstalledWindowServices().InsertListEntry(page, controls_.modeList, kDateLimitBefore, u"Before");
  InstalledWindowServices().InsertListEntry(page, controls_.modeList, kDateLimitAfter, u"After");
  InstalledWindowServices().SetListSelection(page, controls_.modeList,
                                             searchOptions.*controls_.dateMode);
  // Tests for nonzero as ShowChecks does, so a flag of 2 read from the file both checks the switch
  // and enables the list and picker.
  EnableLimitControls(page, searchOptions.*controls_.dateLimit != 0);
  // The stored day is not shown: Done with the limit on stores the day the picker shows,
  // today unless the user picks another.
  InstalledWindowServices().SetDate(page, controls_.datePicker, InstalledClock().LocalNow());
}

bool DateLimitOptionPage::OnNotify(Page& page, const Notification& notification) {
  if (notification.id == controls_.limitSwitch) {
    bool on = InstalledWindowServices().IsChecked(page, controls_.limitSwitch);
    searchOptions.*controls_.dateLimit = on ? 1 : 0;
    EnableLimitControls(page, on);
    // Turning the limit on takes the mode the list shows; turning it off leaves the last stored
    // mode in the record.
    if (on)
      StoreSelectedMode(page);
    return true;
  }
  if (notification.id == controls_.modeList) {
    StoreSelectedMode(page);
    return true;
  }
  return false;
}

bool DateLimitOptionPage::StoreOptions(Page& page) {
  // Must come before the rule, because AnyFlagSet reads searchOptions and not the controls.
  StoreChecks(page, controls_.checks);
  if (!controls_.ruleChecks.empty() && !AnyFlagSet(controls_.ruleChecks)) {
    ShowPrompt(page, kInvalidChoiceText, controls_.promptIcon);
    return false;
  }
  // The flag is fresh here: the limit switch is among the checks stored above. With the limit off,
  // the day already in the record is kept.
  if (searchOptions.*controls_.dateLimit != 0) {
    StoreSelectedMode(page);
    InstalledWindowServices().GetDate(page, controls_.datePicker, searchOptions.*controls_.date);
  }
  return true;
}

void DateLimitOptionPage::EnableLimitControls(Page& page, bool enabled) {
  InstalledWindowServices().EnableControl(page, controls_.modeList, enabled);
  InstalledWindowServices().EnableControl(page, controls_.datePicker, enabled);
}

void DateLimitOptionPage::StoreSelectedMode(Page& page) {
  searchOptions.*controls_.dateMode = static_cast<DateLimitMode>(
      InstalledWindowServices().GetListSelection(page, controls_.modeList));
}

EmailOptionPage::EmailOptionPage()
    : DateLimitOptionPage(
          {EMAIL_OPTION_PAGE_SQUARE, EMAIL_OPTION_PAGE_PORTRAIT, EMAIL_OPTION_PAGE_LANDSCAPE},
          kEmailControls) {}

SmsOptionPage::SmsOptionPage()
    : DateLimitOptionPage(
          {SMS_OPTION_PAGE_SQUARE, SMS_OPTION_PAGE_PORTRAIT, SMS_OPTION_PAGE_LANDSCAPE},
          kSmsControls) {}

AppointmentOptionPage::AppointmentOptionPage()
    : DateLimitOptionPage({APPOINTMENT_OPTION_PAGE_SQUARE, APPOINTMENT_OPTION_PAGE_PORTRAIT,
                           APPOINTMENT_OPTION_PAGE_LANDSCAPE},
                          kAppointmentControls) {}

}  // namespace kovra
