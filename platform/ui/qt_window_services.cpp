// The window services over Qt: the resources and the modal runs of the pages.
#include "platform/ui/qt_window_services.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QDialog>
#include <QResizeEvent>

#include "platform/ui/device_screen.h"
#include "platform/ui/page_builder.h"
#include "platform/ui/page_parts.h"
#include "platform/ui/resource_file.h"
#include "resources/resource_ids.h"

namespace kovra {
namespace {

// A page's top-level window. The desktop's close button delivers the page's close message;
// Escape delivers the cancel command, which closes only a page that handles it; resizing the
// window turns the screen.
class PageWindow final : public QDialog {
 public:
  PageWindow(QWidget* parent, Page* page, QtWindowServices* services)
      : QDialog(parent), page_(page), services_(services) {}

  void reject() override { services_->screen().DeliverCommand(*page_, kEscapeCommand); }

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    services_->SendClose(*page_);
  }

  void resizeEvent(QResizeEvent* event) override {
    QDialog::resizeEvent(event);
    DeviceScreen& screen = services_->screen();
    if (page_->running && !screen.Resizing())
      screen.PageResizedByUser(event->size().width(), event->size().height());
  }

 private:
  Page* page_;
  QtWindowServices* services_;
};

}  // namespace

QtWindowServices::QtWindowServices(const ResourceFile& resources, DeviceScreen& screen)
    : resources_(resources), screen_(screen), queue_(std::make_unique<QObject>()) {}

QtWindowServices::~QtWindowServices() = default;

std::span<const std::uint8_t> QtWindowServices::LoadResource(ResourceType type, std::uint16_t id) {
  return resources_.Find(static_cast<std::uint16_t>(type), id);
}

bool QtWindowServices::LoadString(std::uint16_t id, char16_t* out, std::size_t units) {
  std::u16string text;
  if (!resources_.FindString(id, text))
    return false;
  CopyOut(QString::fromStdU16String(text), out, units);
  return true;
}

void QtWindowServices::GetScreenSize(int& width, int& height) {
  width = screen_.width();
  height = screen_.height();
}

QWidget* QtWindowServices::PageWidget(Page& page) {
  return page.window;
}

QWidget* QtWindowServices::ControlWidget(Page& page, std::int32_t id) {
  Control* control = GetControl(page, id);
  return control == nullptr ? nullptr : control->widget;
}

std::intptr_t QtWindowServices::RunModalPage(std::uint16_t templateId, Page* owner,
                                             PageHandler& handler) {
  if (quitCode_)
    return *quitCode_;
  auto page = std::make_unique<Page>();
  page->handler = &handler;
  page->owner = owner;
  auto window =
      std::make_unique<PageWindow>(owner == nullptr ? nullptr : owner->window, page.get(), this);
  page->window = window.get();
  page->window->setWindowFlag(Qt::Window, true);
  page->window->resize(screen_.ScreenPixels());
  if (!BuildPage(*page, templateId, resources_, screen_))
    return -1;
  page->window->setMinimumSize(120, 120);
  page->deliveredSize = QSize(screen_.width(), screen_.height());
  if (owner != nullptr)
    page->window->move(owner->window->pos());
  screen_.OpenPage(*page);

  handler.OnInit(*page);
  if (!page->ended && !quitCode_) {
    page->running = true;
    page->window->exec();
    page->running = false;
  }

  screen_.ClosePage(*page);
  std::intptr_t result = page->ended ? page->result : quitCode_.value_or(0);
  if (screen_.OpenPages().empty())
    quitCode_.reset();
  window.reset();
  return result;
}

void QtWindowServices::EndPage(Page& page, std::intptr_t result) {
  page.ended = true;
  page.result = result;
  if (page.running)
    page.window->done(static_cast<int>(result));
}

void QtWindowServices::SendClose(Page& page) {
  if (page.handler->OnClose(page))
    return;
  // A page that does not answer the close message closes as its title-bar OK button would
  // close it: that is the only way out of a page on the device.
  if (page.handler->OnCommand(page, OK_COMMAND))
    return;
  EndPage(page, OK_COMMAND);
}

void QtWindowServices::PostQuit(int code) {
  quitCode_ = code;
  // A run that ends before the request is handled (its page ended with a result) takes the
  // request with it: a stale request must not end the pages of a later run.
  QMetaObject::invokeMethod(
      queue_.get(),
      [this, request = quitRequest_] {
        if (request != quitRequest_ || !quitCode_)
          return;
        const std::vector<Page*>& pages = screen_.OpenPages();
        for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
          if ((*it)->running)
            (*it)->window->done(0);
        }
      },
      Qt::QueuedConnection);
}

void QtWindowServices::Repaint(Page& page) {
  page.repainted = true;
  for (auto& control : page.controls) {
    if (auto* list = qobject_cast<QAbstractItemView*>(control->widget))
      list->doItemsLayout();
  }
  page.window->repaint();
}

void QtWindowServices::BringToForeground(Page& page) {
  page.window->show();
  page.window->raise();
  page.window->activateWindow();
}

}  // namespace kovra
