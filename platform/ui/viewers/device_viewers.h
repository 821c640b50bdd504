#pragma once
// The device's own applications that Kovra Find hands its hits to: the messaging
// application's message view, the personal-information application's item view and the
// phone's call log. Installing them is what lets MailDisplayMessage and an item's Display show
// something; the call log opens with the shell's call log key (Ctrl+L
// on any page), and the search finds it by its class while it is open.

#include <memory>

namespace kovra {

class QtShell;
class QtMessageViewer;
class CallLogViewer;
class QtPimViewer;

class DeviceViewers {
 public:
  // Installs the viewers over these window services; they stay installed for the lifetime of
  // this object.
  explicit DeviceViewers(QtShell& shell);
  ~DeviceViewers();
  DeviceViewers(const DeviceViewers&) = delete;
  DeviceViewers& operator=(const DeviceViewers&) = delete;

  QtMessageViewer& messages() { return *messages_; }
  QtPimViewer& items() { return *items_; }
  CallLogViewer& callLog() { return *callLog_; }

 private:
  QtShell& shell_;
  std::unique_ptr<QtMessageViewer> messages_;
  std::unique_ptr<QtPimViewer> items_;
  std::unique_ptr<CallLogViewer> callLog_;
};

}  // namespace kovra
