#include "platform/ui/viewers/device_viewers.h"

#include <QApplication>
#include <QKeyEvent>

#include "platform/ui/viewers/call_log_window.h"
#include "platform/ui/viewers/message_viewer.h"

namespace kovra {

DeviceViewers::DeviceViewers(QtUi& ui)
    : messages_(std::make_unique<QtMessageViewer>(ui)),
      callLog_(std::make_unique<CallLogViewer>(ui)) {
  InstallMessageViewer(messages_.get());
  // The shell's keys work on every page, whichever control has the focus, so they are
  // caught before any control sees them.
  qApp->installEventFilter(this);
}

DeviceViewers::~DeviceViewers() {
  qApp->removeEventFilter(this);
  InstallMessageViewer(nullptr);
}

bool DeviceViewers::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_L && key->modifiers() == Qt::ControlModifier) {
      callLog_->Open();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace kovra
