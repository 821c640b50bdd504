#pragma once
// The About page (the program's name, version and a short description) and the user
// manual, both from the main page's "Menu".

#include "layout/screen_shape.h"
#include "platform/window_services.h"
#include "resources/resource_ids.h"

namespace kovra {

inline constexpr PageLayout kAboutPageLayout{ABOUT_PAGE_SQUARE, ABOUT_PAGE_PORTRAIT,
                                             ABOUT_PAGE_LANDSCAPE};
inline constexpr char16_t kUserManualName[] = u"\\Kovra Find For PPC_user_manual.htm";

class AboutPage final : public PageHandler {
 public:
  void OnInit(Page& page) override;
  bool OnCommand(Page& page, std::int32_t command) override;
  bool OnNotify(Page&, const Notification&) override { return false; }
  void OnSize(Page& page) override;
  bool OnClose(Page&) override { return false; }
};

// Runs the About page over the main page; the main page is left as it was.
void ShowAboutPage(Page& mainPage);

// Opens programFolder + "\Kovra Find For PPC_user_manual.htm" in the device's browser.
void OpenUserManual(Page& mainPage);

}  // namespace kovra
