#pragma once
// Real window services and shell over Qt, with the program's own resources, installed for one
// test.

#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <vector>

#include <QString>

#include "platform/shell.h"
#include "platform/ui/qt_front_end.h"
#include "platform/window_services.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << text.toStdString();
}
QT_END_NAMESPACE

namespace kovra::testing {

class UiFixture {
 public:
  // A screen of the given size; `resources` defaults to the program's own.
  explicit UiFixture(int width = 240, int height = 320,
                     std::span<const std::uint8_t> resources = {});
  ~UiFixture();

  QtFrontEnd& ui() { return *ui_; }

 private:
  std::unique_ptr<QtFrontEnd> ui_;
};

// A page handler that records what reaches it and runs a test body once the page is open.
class RecordingPage : public PageHandler {
 public:
  std::function<void(Page&)> onInit;
  std::vector<std::int32_t> commands;
  std::vector<Notification> notifications;
  int sizeMessages = 0;
  int closeMessages = 0;
  bool handleClose = false;

  void OnInit(Page& page) override;
  bool OnCommand(Page& page, std::int32_t command) override;
  bool OnNotify(Page& page, const Notification& notification) override;
  void OnSize(Page& page) override;
  bool OnClose(Page& page) override;
};

// A control of an open page by its symbolic id (FIND_EDIT, CONTACT_PERSONAL_CHECK...), as the
// widget class the page built for it; null when the page has none or it is of another class.
template <class Widget>
Widget* ControlOf(QtFrontEnd& ui, Page& page, std::int32_t id) {
  return qobject_cast<Widget*>(ui.windowServices().ControlWidget(page, id));
}

// Runs a page from a template; `body` runs once the page's modal run has started. The page
// ends with `result` after the body unless the body ended it. Gives the modal run's result.
std::intptr_t RunPage(std::uint16_t templateId, RecordingPage& handler,
                      std::function<void(Page&)> body, std::intptr_t result = 7,
                      Page* owner = nullptr);

// Answers the next message box with OK once it shows; gives its caption, text and icon
// through the arguments when it was answered.
void AnswerNextMessageBox(QString* caption, QString* text, int* icon);

}  // namespace kovra::testing
