#pragma once
// The phone's call log window: every call of the log in log order, with its direction, the
// caller's name, the number, the local start time and the duration. While it is open it is
// registered with the shell under the class "MSClog", which is how the search finds it to
// bring it forward; a closed log is not found.

#include <QPointer>
#include <QString>

#include "platform/ui/viewers/viewer_window.h"

class QTreeWidget;

namespace kovra {

class QtShell;

inline constexpr char16_t kCallLogWindowClass[] = u"MSClog";

// "1:02:03" for an hour or more, else "2:03"; a call that ends before it begins lasted 0:00.
QString CallDurationText(std::int64_t seconds);

class CallLogViewer {
 public:
  explicit CallLogViewer(QtShell& shell) : shell_(shell) {}
  ~CallLogViewer();
  CallLogViewer(const CallLogViewer&) = delete;
  CallLogViewer& operator=(const CallLogViewer&) = delete;

  // Opens the window (or brings it forward) with the log as it is now.
  void Open();

  // The open window and its list, null when closed.
  ViewerWindow* window() const { return window_; }
  QTreeWidget* list() const { return window_ ? list_ : nullptr; }

 private:
  void Reload();

  QtShell& shell_;
  QPointer<ViewerWindow> window_;
  QTreeWidget* list_ = nullptr;  // a child of the window
};

}  // namespace kovra
