#pragma once
// What every option page and the reset confirmation share: a modal page over the main page,
// opened from its template for the screen's shape, full-screen with the title-bar OK button,
// its soft-key menu bar, and a relayout when the screen turns. An option page shows its part
// of searchOptions when it opens and writes it back at OK or Done; it has no cancel and
// cannot be left while its rule fails.

#include <cstdint>
#include <span>

#include "layout/screen_shape.h"
#include "options/search_options.h"
#include "platform/window_services.h"

namespace kovra {

class OptionPage : public PageHandler {
 public:
  // Runs the page modally over `owner` until it closes; gives the id of the command that
  // closed it (-1 when its template is missing).
  std::intptr_t Run(Page* owner);

  void OnInit(Page& page) final;
  // OK (1) and Done close the page when StoreOptions lets it. Escape acts as Done: the page
  // has no cancel, and its rule still holds it.
  bool OnCommand(Page& page, std::int32_t command) override;
  bool OnNotify(Page& page, const Notification& notification) override;
  void OnSize(Page& page) final;
  // Unanswered: the window's close button acts as the title-bar OK button, so the rule still
  // holds the page.
  bool OnClose(Page& page) override;

 protected:
  OptionPage(const PageLayout& layout, std::uint16_t menuBar);

  // Sets the controls from searchOptions.
  virtual void ShowOptions(Page& page) = 0;
  // Writes the controls into searchOptions and applies the page's rule. False when the rule
  // fails: the prompt has been shown and the page stays open.
  virtual bool StoreOptions(Page& page) = 0;

 private:
  PageLayout layout_;
  std::uint16_t menuBar_;
};

// A check box of a page and the flag of searchOptions it shows.
struct CheckBinding {
  std::int32_t id;
  std::int32_t SearchOptions::*field;
};

void ShowChecks(Page& page, std::span<const CheckBinding> checks);
void StoreChecks(Page& page, std::span<const CheckBinding> checks);
// True when at least one of the flags is set in searchOptions.
bool AnyFlagSet(std::span<const CheckBinding> checks);

// The message box of a broken rule: caption "Prompt", the single OK button.
void ShowPrompt(Page& page, const char16_t* text, MessageIcon icon);
inline constexpr const char16_t* kInvalidChoiceText = u"Invalid choice, please choose again.";

}  // namespace kovra
