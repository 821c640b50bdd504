#pragma once
// The option pages with a date limit: Email, SMS and Appointment. Besides their check boxes
// they have a limit switch, a "Before"/"After" list and a date picker. The switch and the
// list write searchOptions at once; the limit day is stored only at Done and only while the
// switch is on. The picker always opens on today, never on the stored day.

#include "options/option_page.h"

namespace kovra {

// The controls of one date-limited page and the fields they show.
struct DateLimitControls {
  std::span<const CheckBinding> checks;      // every check box, the limit switch included
  std::span<const CheckBinding> ruleChecks;  // at least one of them at Done; empty: no rule
  MessageIcon promptIcon;
  std::int32_t limitSwitch;
  std::int32_t modeList;
  std::int32_t datePicker;
  std::int32_t SearchOptions::*dateLimit;
  DateLimitMode SearchOptions::*dateMode;
  SystemTime SearchOptions::*date;
};

class DateLimitOptionPage : public OptionPage {
 public:
  bool OnNotify(Page& page, const Notification& notification) override;

 protected:
  DateLimitOptionPage(const PageLayout& layout, const DateLimitControls& controls);
  void ShowOptions(Page& page) override;
  bool StoreOptions(Page& page) override;

 private:
  void EnableLimitControls(Page& page, bool enabled);
  void StoreSelectedMode(Page& page);

  const DateLimitControls& controls_;
};

// Sender, recipients, subject, content, and the delivery day; the prompt has the information
// icon.
class EmailOptionPage final : public DateLimitOptionPage {
 public:
  EmailOptionPage();
};

// Sender and content, and the delivery day; the prompt has the exclamation icon.
class SmsOptionPage final : public DateLimitOptionPage {
 public:
  SmsOptionPage();
};

// The appointment's text and its day. No rule: Done always closes.
class AppointmentOptionPage final : public DateLimitOptionPage {
 public:
  AppointmentOptionPage();
};

}  // namespace kovra
