/*
 * Installs a Qt front end as the window services and shell, and drives modal pages and message
 * boxes from within their own event loops. A modal call blocks its caller, so the test's steps are
 * put on timers beforehand and run while that call waits. RunPage works on the installed services,
 * so a UiFixture must be alive around it.
 */
#include "tests/support/ui_fixture.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "resources/embedded_resources.h"

namespace kovra::testing {

UiFixture::UiFixture(int width, int height, std::span<const std::uint8_t> resources) {
  ui_ = std::make_unique<QtFrontEnd>(resources.empty() ? EmbeddedResources() : resources, width,
                                     height);
  // The offscreen screen is smaller than a desktop's: the pages stand on a 1280x1024 one.
  ui_->screen().SetDesktopArea(QRect(0, 0, 1280, 1024));
  InstallWindowServices(&ui_->windowServices());
  InstallShell(&ui_->shell());
}

UiFixture::~UiFixture() {
  // The services are uninstalled while ui_, which owns them, still exists; members are destroyed
  // after this body.
  InstallWindowServices(nullptr);
  InstallShell(nullptr);
}

void RecordingPage::OnInit(Page& page) {
  if (onInit)
    onInit(page);
}

bool RecordingPage::OnCommand(Page&, std::int32_t command) {
  commands.push_back(command);
  return true;
}

bool RecordingPage::OnNotify(Page&, const Notification& notification) {
  notifications.push_back(notification);
  return true;
}

void RecordingPage::OnSize(Page&) {
  ++sizeMessages;
}

bool RecordingPage::OnClose(Page&) {
  ++closeMessages;
  return handleClose;
}

std::intptr_t RunPage(std::uint16_t templateId, RecordingPage& handler,
                      std::function<void(Page&)> body, std::intptr_t result, Page* owner) {
  // The handler's own onInit still runs first and is put back at the end, so one handler can serve
  // several pages.
  auto previous = handler.onInit;
  handler.onInit = [&, body, result](Page& page) {
    if (previous)
      previous(page);
    // A zero timer fires only once the event loop turns, so the body runs after OnInit has
    // returned.
    QTimer::singleShot(0, [&, body, result, pagePointer = &page] {
      body(*pagePointer);
      InstalledWindowServices().EndPage(*pagePointer, result);
    });
  };
  std::intptr_t answer = InstalledWindowServices().RunModalPage(templateId, owner, handler);
  handler.onInit = previous;
  return answer;
}

// Returns at once, so it must be called before the box opens. Null arguments are skipped; the
// others must stay valid until the box is answered, because the timer writes through them later.
void AnswerNextMessageBox(QString* caption, QString* text, int* icon) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr)
      return;
    timer->stop();
    // Deleting the timer here directly would destroy the lambda that is still running.
    timer->deleteLater();
    if (caption != nullptr)
      *caption = box->windowTitle();
    if (text != nullptr)
      *text = box->text();
    if (icon != nullptr)
      *icon = box->icon();
    // The click comes last, since it closes the box that the values above are read from.
    box->button(QMessageBox::Ok)->click();
  });
  timer->start();
}

}  // namespace kovra::testing
