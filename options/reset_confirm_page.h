#pragma once
// The confirmation of "Default options": "YES" (or the title-bar OK button) restores the
// defaults of every type and writes option.dat at once; "NO" leaves everything as it was.
// The gestures that mean "leave" (Escape, the window's close button) answer NO: the title-bar
// OK button is the page's own YES, but a person who closes the window has not confirmed.

#include "options/option_page.h"

namespace kovra {

class ResetConfirmPage final : public OptionPage {
 public:
  ResetConfirmPage();
  bool OnCommand(Page& page, std::int32_t command) override;
  bool OnClose(Page& page) override;

 protected:
  void ShowOptions(Page& page) override;
  bool StoreOptions(Page& page) override;
};

}  // namespace kovra
