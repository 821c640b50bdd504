#pragma once
// The device's own read-only viewers that hits open in: the messaging application's message
// page, and the phone's call log window, which registers the class "MSClog" while it is open
// so that the program can bring it forward. Each is one top-level window, reused.

#include <QPointer>

#include "platform/message_store.h"

class QWidget;

namespace kovra {

class QtUi;

inline constexpr char16_t kCallLogWindowClass[] = u"MSClog";

class QtMessageViewer final : public MessageViewer {
 public:
  QtMessageViewer() = default;
  ~QtMessageViewer() override;
  QtMessageViewer(const QtMessageViewer&) = delete;
  QtMessageViewer& operator=(const QtMessageViewer&) = delete;

  void ShowMessage(const DisplayedMessage& message) override;

 private:
  QPointer<QWidget> window_;
};

// The call log window of the device shell: opened by the shell's call log key (Ctrl+L),
// listing the calls of the device's log, the most recent first.
class CallLogViewer {
 public:
  explicit CallLogViewer(QtUi& ui) : ui_(ui) {}
  ~CallLogViewer();
  CallLogViewer(const CallLogViewer&) = delete;
  CallLogViewer& operator=(const CallLogViewer&) = delete;
  // Opens the window, or brings it forward with its list read again.
  void Open();

 private:
  QtUi& ui_;
  QPointer<QWidget> window_;
};

}  // namespace kovra
