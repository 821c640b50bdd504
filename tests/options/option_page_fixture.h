#pragma once
// What the option page tests share: a temporary device (option.dat and the program folder),
// real window services on a portrait screen, a fixed "today", the record at its defaults, and
// helpers that drive an open page as a user would.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QString>

#include "options/option_page.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/temp_device.h"
#include "tests/support/ui_fixture.h"

class QTimer;

namespace kovra::testing {

// 2026-03-15 (a Sunday), 10:20:30.400.
inline constexpr SystemTime kToday = {2026, 3, 0, 15, 10, 20, 30, 400};

// What a message box showed.
struct ShownMessage {
  QString caption;
  QString text;
  int icon;  // QMessageBox::Icon
};

// Answers every message box with OK while it lives, and keeps what each showed.
class MessageBoxLog {
 public:
  MessageBoxLog();
  ~MessageBoxLog();
  MessageBoxLog(const MessageBoxLog&) = delete;
  MessageBoxLog& operator=(const MessageBoxLog&) = delete;

  std::vector<ShownMessage> shown;

 private:
  QTimer* timer_;
};

// The result of a page that the test body left open; the driver then ends it.
inline constexpr std::intptr_t kLeftOpen = -2;

class OptionPageTest : public ::testing::Test {
 protected:
  OptionPageTest();

  // Runs the page over no owner; `body` runs once the page is open. A page still open after
  // the body is ended with kLeftOpen. Gives the page's result.
  std::intptr_t RunOpen(OptionPage& page, const std::function<void(Page&)>& body);

  QtFrontEnd& ui() { return screen_.ui(); }
  void Click(Page& page, std::int32_t id);
  // Presses a button of the page's menu bar.
  void PressBarButton(Page& page, std::int32_t command);
  void PressDone(Page& page);
  void PressOk(Page& page);
  bool IsOpen(Page& page);
  bool Checked(Page& page, std::int32_t id) { return ui().windowServices().IsChecked(page, id); }
  bool Enabled(Page& page, std::int32_t id) {
    return ui().windowServices().IsControlEnabled(page, id);
  }
  std::u16string Text(Page& page, std::int32_t id);

  TempDevice device_;
  UiFixture screen_;
  FixedClock clock_{kToday};
  MessageBoxLog messages_;
};

}  // namespace kovra::testing
