#pragma once
// The confirmation of "Default options": "YES" (or the title-bar OK button) restores the
// defaults of every type and writes option.dat at once; "NO" leaves everything as it was.

#include "options/option_page.h"

namespace kovra {

class ResetConfirmPage final : public OptionPage {
 public:
  ResetConfirmPage();
  bool OnCommand(Page& page, std::int32_t command) override;

 protected:
  void ShowOptions(Page& page) override;
  bool StoreOptions(Page& page) override;
};

}  // namespace kovra
