#include "platform/ui/viewers/device_viewers.h"

#include "platform/ui/qt_ui.h"
#include "platform/ui/viewers/call_log_window.h"
#include "platform/ui/viewers/message_viewer.h"
#include "platform/ui/viewers/pim_item_viewer.h"

namespace kovra {

DeviceViewers::DeviceViewers(QtUi& ui)
    : ui_(ui),
      messages_(std::make_unique<QtMessageViewer>(ui)),
      items_(std::make_unique<QtPimViewer>(ui)),
      callLog_(std::make_unique<CallLogViewer>(ui)) {
  InstallMessageViewer(messages_.get());
  InstallPimViewer(items_.get());
  ui_.SetCallLogOpener([this] { callLog_->Open(); });
}

DeviceViewers::~DeviceViewers() {
  ui_.SetCallLogOpener(nullptr);
  InstallPimViewer(nullptr);
  InstallMessageViewer(nullptr);
}

}  // namespace kovra
