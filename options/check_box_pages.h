#pragma once
// The option pages made only of check boxes: Tasks, Contact and Phone Call. Each shows its
// flags of searchOptions and stores them at OK or Done; Contact and Phone Call ask for at
// least one box.

#include "options/option_page.h"

namespace kovra {

class CheckBoxOptionPage : public OptionPage {
 protected:
  // `needsOneCheck`: Done asks for at least one checked box, with `promptIcon` on the prompt.
  CheckBoxOptionPage(const PageLayout& layout, std::span<const CheckBinding> checks,
                     bool needsOneCheck, MessageIcon promptIcon);
  void ShowOptions(Page& page) override;
  bool StoreOptions(Page& page) override;

 private:
  std::span<const CheckBinding> checks_;
  bool needsOneCheck_;
  MessageIcon promptIcon_;
};

// Check box 1040 "Text": the task search also looks in the task's text. No rule.
class TaskOptionPage final : public CheckBoxOptionPage {
 public:
  TaskOptionPage();
};

// Six groups of contact fields; at least one, else the prompt with the information icon.
class ContactOptionPage final : public CheckBoxOptionPage {
 public:
  ContactOptionPage();
};

// Missed, incoming and outgoing calls; at least one, else the prompt with the exclamation
// icon.
class CallOptionPage final : public CheckBoxOptionPage {
 public:
  CallOptionPage();
};

}  // namespace kovra
