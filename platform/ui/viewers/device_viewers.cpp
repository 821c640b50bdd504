/*
 * Creates the three viewers over one shell and installs them where messages, items and the call
 * log key reach them, then withdraws them when destroyed.
 */
#include "platform/ui/viewers/device_viewers.h"

#include "platform/ui/qt_shell.h"
#include "platform/ui/viewers/call_log_window.h"
#include "platform/ui/viewers/message_viewer.h"
#include "platform/ui/viewers/pim_item_viewer.h"

namespace kovra {

DeviceViewers::DeviceViewers(QtShell& shell)
    : shell_(shell),
      messages_(std::make_unique<QtMessageViewer>(shell)),
      items_(std::make_unique<QtPimViewer>(shell)),
      callLog_(std::make_unique<CallLogViewer>(shell)) {
  InstallMessageViewer(messages_.get());
  InstallPimViewer(items_.get());
  shell_.SetCallLogOpener([this] { callLog_->Open(); });
}

DeviceViewers::~DeviceViewers() {
  // The installed pointers and the captured `this` refer to this object's members, so they are
  // withdrawn here, before the members are destroyed.
  shell_.SetCallLogOpener(nullptr);
  InstallPimViewer(nullptr);
  InstallMessageViewer(nullptr);
}

}  // namespace kovra
