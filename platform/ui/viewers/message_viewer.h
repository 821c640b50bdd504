#pragma once
// The messaging application's read-only view of one message: where it lives (store and
// folder), its subject, sender and delivery time, then its header lines and its body decoded
// for reading. One window shows the message opened last.

#include <QPointer>

#include "platform/message_store.h"
#include "platform/ui/viewers/viewer_window.h"

namespace kovra {

class QtMessageViewer final : public MessageViewer {
 public:
  explicit QtMessageViewer(QtShell& shell) : shell_(shell) {}
  ~QtMessageViewer() override;

  void ShowMessage(const DisplayedMessage& message) override;

  // The open window, null when none.
  ViewerWindow* window() const { return window_; }

 private:
  QtShell& shell_;
  QPointer<ViewerWindow> window_;
};

}  // namespace kovra
