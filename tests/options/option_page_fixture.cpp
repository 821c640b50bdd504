/*
 * Runs an option page in its own event loop while a test body acts on it from inside that loop.
 * RunOpen queues the body and then blocks in Run; clicks go to the real Qt widgets, and a polling
 * timer answers message boxes that would otherwise hold the body up.
 */
#include "tests/options/option_page_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "core/program_folder.h"
#include "platform/core_services.h"
#include "resources/resource_ids.h"
#include "tests/support/ui_names.h"

namespace kovra::testing {

MessageBoxLog::MessageBoxLog() : timer_(new QTimer) {
  timer_->setInterval(5);
  // Polls because a modal box runs its own event loop, in which this timer still fires. The
  // contents are copied before the click, since the click closes the box.
  QObject::connect(timer_, &QTimer::timeout, [this] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr)
      return;
    shown.push_back({box->windowTitle(), box->text(), box->icon()});
    box->button(QMessageBox::Ok)->click();
  });
  timer_->start();
}

MessageBoxLog::~MessageBoxLog() {
  delete timer_;
}

// device_ is built before this body runs, so the module path can be read here; the folder can be
// made only once DeriveProgramFolder has filled programFolder.
OptionPageTest::OptionPageTest() {
  searchOptions = {};
  ApplyDefaultOptions();
  char16_t modulePath[kModulePathUnits];
  InstalledCoreServices().GetModulePath(modulePath, kModulePathUnits);
  DeriveProgramFolder(modulePath);
  device_.MakeFolder(programFolder);
}

std::intptr_t OptionPageTest::RunOpen(OptionPage& page, const std::function<void(Page&)>& body) {
  // The zero timer fires once Run is processing events. Capturing by reference works because Run
  // does not return until the page has ended.
  QTimer::singleShot(0, [&] {
    Page* open = ui().screen().TopPage();
    ASSERT_NE(open, nullptr);
    body(*open);
    if (IsOpen(*open))
      InstalledWindowServices().EndPage(*open, kLeftOpen);
  });
  return page.Run(nullptr);
}

void OptionPageTest::Click(Page& page, std::int32_t id) {
  auto* button = qobject_cast<QAbstractButton*>(ui().windowServices().ControlWidget(page, id));
  ASSERT_NE(button, nullptr) << "control " << id;
  // QAbstractButton::click does nothing on a disabled button, so without this check a test could
  // pass over a click that had no effect.
  ASSERT_TRUE(button->isEnabled()) << "control " << id;
  button->click();
}

void OptionPageTest::PressBarButton(Page& page, std::int32_t command) {
  auto* button =
      ui().windowServices().PageWidget(page)->findChild<QToolButton*>(testing::ButtonName(command));
  ASSERT_NE(button, nullptr) << "button " << command;
  button->click();
}

void OptionPageTest::PressDone(Page& page) {
  PressBarButton(page, DONE_COMMAND);
}

void OptionPageTest::PressOk(Page& page) {
  auto* ok =
      ui().windowServices().PageWidget(page)->findChild<QToolButton*>(QStringLiteral("okButton"));
  ASSERT_NE(ok, nullptr);
  ASSERT_TRUE(ok->isVisible());
  ok->click();
}

bool OptionPageTest::IsOpen(Page& page) {
  return ui().windowServices().PageWidget(page)->isVisible();
}

std::u16string OptionPageTest::Text(Page& page, std::int32_t id) {
  char16_t text[200];
  ui().windowServices().GetText(page, id, text, std::size(text));
  return text;
}

}  // namespace kovra::testing
